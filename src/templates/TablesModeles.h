#pragma once
#include <QDate>
#include <QString>
#include <QStringView>

namespace orv::platform {
class TextControl;
}

// The fixed rules of the template editor that need no window: the branch label of a type
// code, the type a template takes from the editor's type option, what a new template holds,
// the editor of each option, the SMS counter, the test for form elements, the name of a
// generated document, the default page of a new word-processing document and the
// conversion of old "#token#" texts into merge fields.
namespace orv {

// Type options of the editor's top bar, in order: "E-mails", "Document ", "Phoning",
// "Documents (html)", "SMS".
enum OptionType { OptionEmails = 0, OptionDocument = 1, OptionPhoning = 2, OptionDocumentsHtml = 3, OptionSms = 4 };
// Editors: the HTML page, the word-processing control, the SMS box.
enum ModeEditeur { EditeurHtml = 0, EditeurTx = 1, EditeurSms = 2 };

// Branch of the template tree: "E-mails", "Documents" (1, 2, 4, 5), "Support de phoning",
// "SMS"; any other code tells the user "Type de modele inconnu" and gives "".
QString LibelleTypeModele(int code);
// The same without a message ("" for an unknown code).
QString libelleTypeSansMessage(int code);

// The type a template takes back from the editor: by the recorded option and, for the
// document options, by the type of the saved copy so a document keeps its kind (2 and 5
// stay together); `typeCopie` -1 when there is no saved copy.
qint16 typeDepuisOption(int option, int typeCopie);
// The editor of a type option.
int modeEditeurDeOption(int option);
// The option a stored type opens in, -1 for a type outside 0..6.
int optionDeType(int type);

// A new template by the recorded option: its type and its first body.
struct ModeleNeuf {
    qint16 type = 0;
    QString corps;
};
ModeleNeuf modeleNeufParOption(int option);
// The empty page of HTML templates.
QString pageHtmlVide();

// "n Caractères - m SMS (160 car. = 1 SMS)", m the 160-character messages the text needs.
QString compteurSms(QStringView texte);
// Whether an HTML text holds form elements (checkbox, form, input, select, option tags).
bool ContientFormulaire(const QString& html);
// The proposed name of a generated document: "CV " + base + " " + yyyymmdd when the template's
// name holds "CV" in capitals, else the template's name + " " + base + " " + yyyymmdd (a blank
// letter, without a template: base + " " + yyyymmdd); the base name keeps only the characters
// FiltrerCaracteres allows.
QString nomFichierGenere(const QString& nomModele, const QString& nomFichier, const QDate& jour);

// The merge-field name an old token stands for ("#NbEnfants#" -> "nbenfantscv"); "" when
// the text is no token of the old kind (2 to 31 letters, é, è, ô, digits 1-9, comma or
// apostrophe between two "#").
QString nomChampAncien(QStringView jeton);
// Turns every old token of the document's active part into a merge field, each token
// everywhere it occurs; returns the number of fields made.
int TxReplaceOldFields(platform::TextControl& txte);
// Turns the merge's tokens that a word-processing document holds as typed text ("#Prenom#",
// "#nommaj#" from the editor's list of variables, or written by hand) into merge fields of
// the token's name in small letters, in the main text and every header and footer, so that a
// letter fills them as it fills its fields; a text between "#" signs that is no token of the
// merge stays as written. Returns the number of fields made.
int TxJetonsEnChamps(platform::TextControl& tx);
// A4 portrait, 11906 x 16837 twips, margins of 15 mm (850 twips).
void TxMisePageDefaut(platform::TextControl& tx);

}
