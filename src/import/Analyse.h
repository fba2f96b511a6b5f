#pragma once
// The analysis of an import file before anything is imported: its preview, separator, title
// line, columns, the target proposed for each column, the key columns and the category.
#include "import/DefinitionImport.h"

namespace orv::import {

// The header keywords: the text-file test takes its words, the workbook test searches it.
extern const QString kMotsEntete;

// Examines def.fic and sets what the analysis settles in def (the preview in def.previsu, the
// mapping list in def.mappage). def.modeCandidats is the caller's: the window sets it from
// the CV import assistant. A text file whose lines end with LF alone is analysed, and later
// imported, through a converted "-crlf.csv" copy that def.fic then names. A file that cannot
// be read gets a message and leaves def.previsu empty; a workbook that cannot be read also
// empties def.fic. Returns whether a preview was made.
bool AnalyserFichier(DefinitionImport& def);

// The workbook preview: def.previsu, def.nbCols, def.ligneEnteteExcel and def.separateur from
// the first sheet of def.fic.
bool ApercuExcel(DefinitionImport& def);

// The converted copy's path for a source path: the file name in lower case with ".csv" made
// "-crlf.csv" (or "-crlf.csv" added), in the same folder.
QString cheminCopieCrLf(const QString& source);

// Bytes with every LF that no CR precedes made CR LF.
QByteArray convertirEnCrLf(const QByteArray& octets);

}
