#pragma once
// The company-and-contact block of a delimited-text import: the company a row belongs to, found
// or created with its fields, and the row's contact in it; the update mode of files of at most
// three columns.
#include "import/Execution.h"

namespace orv::import {

// The number a text begins with: leading blanks and blanks between digits skipped, a point as
// decimal mark, reading stopped at the first other character; 0 when no digit comes first.
double nombreEnTete(QStringView texte);

// The company name of a row of a text file, before any look-up (the candidate naming of the
// assistant comes later, see nommerParticulier).
QString nomSocieteTexte(const DefinitionImport& def, const LigneImport& ligne);

// The candidate naming while the CV import assistant is on screen.
QString nommerParticulier(const DefinitionImport& def, const LigneImport& ligne, const QString& nom);

// The text engine's blocks: company and contact rows (later blocks of the row are not part of
// this block). Values bound; column names only from the schema.
class BlocsSocietesTexte : public BlocsImport {
public:
    ResultatLigne traiterLigne(Database& db, const DefinitionImport& def, const LigneImport& ligne,
                               MoteurImport moteur) override;

    // What the last row left for the later blocks.
    qint64 numSoc = -1;
    qint64 numContact = -1;
    bool contactCreeAvecSociete = false;
};

}
