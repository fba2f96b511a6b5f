#pragma once
#include <QString>
#include <functional>

namespace orv::platform {
class TextControl;
}

// Merge fields of word-processing documents: a field shows "[name]" and holds the name as its
// data; names are compared without regard to case. The template editor inserts them, the
// template binder and the letter windows fill them, and what no merge filled is removed
// before the letter goes out. Also the document formats by file name, saving, pictures and
// the replace-all of the binder.
namespace orv {

using platform::TextControl;

// Inserts a merge field at the caret; with `ajouterBlanc` a blank always follows it.
void InsertFieldTo(TextControl& tx, const QString& nom, bool ajouterBlanc);
// The first field after `depuis` (0: from the first) of the active part named `nom`; -1 when none.
int FindField(TextControl& tx, int depuis, const QString& nom);
// Whether the name of some field of the document matches the pattern (a regular expression,
// without regard to case; a plain word is a search anywhere in the name).
bool DocContainsFieldSection(TextControl& tx, const QString& motif);
// Puts `valeur` in place of every field named `nom` in the main text and in each header and
// footer; the value takes the look of the field. The active part is left as it was.
void MergeField(TextControl& tx, const QString& nom, const QString& valeur);
void MergeFieldInActivePart(TextControl& tx, const QString& nom, const QString& valeur);
// Removes the fields left in every part: a field still showing "[name]" goes with its text,
// and with its line when nothing but up to three blanks stood beside it; a field showing
// another text leaves that text. Links stay (they are no merge fields). At most 1000 fields per
// call.
void RemoveUnmergedFields(TextControl& tx);

// The ids of the document's tables, joined by ";" ("" without tables).
QString TxListeTableaux(TextControl& tx);
// Puts an HTML value (CV sections, a signature, a table of candidates) in place of every field
// named `nom`, converted through the hidden control `brouillon`: it takes the field's font,
// colour and size, and its tables fit the cell that holds the field or else the page.
void MergeFieldWithHtml(TextControl& tx, TextControl& brouillon, const QString& nom, QString html);

// The format number of a file name by its last characters (1 text, 3 ours, 4 HTML, 5 RTF,
// 9 Word 97, 12 PDF, 13 DOCX), 0 when none applies.
qint16 getformatfromextension(const QString& nomFichier);
// Writes the whole document to a file in a format; false when it could not be written.
bool TxSauverFichier(TextControl& tx, const QString& chemin, int format);
// Asks for a picture (`choisir` gets the dialog title and the filter, and returns the chosen
// path, empty on a cancel) and inserts it at the caret.
using ImageChooser = std::function<QString(const QString& titre, const QString& filtre)>;
void TxInsererImage(TextControl& tx, const ImageChooser& choisir);
// Replaces every occurrence of `texte` (any case) in the active part by `remplacement`.
void RemplacerDansTexte(TextControl& tx, const QString& texte, const QString& remplacement);

}
