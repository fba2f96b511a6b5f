#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Drop-down lists of values that the users keep themselves for the custom fields: one for the
// first custom field of companies, three for the first three custom fields of candidates.
//
// Where they are kept:
// - attached files in the database (EstFichiersODBC): the stored document "OrvListeFree.txt"
//   of `Documents` under NumSoc -4, one section per list (sectioned text below), edited in the
//   window FormListeFree;
// - attached files in folders: "PJ/listeFree1.txt" of the data folder, the company list only,
//   one value per line, edited with the user's text editor; the company card reads it itself.
//
// The collections are fields of orv::state() (QStringList), kept by the screens that offer
// them: kChampListeFree1Soc ... kChampListeFree3CV; the company card's own list of values is
// kChampListeActivites.
namespace orv {

inline const QString kChampListeFree1Soc = QStringLiteral("FormProspect.ListeFree1Soc");
inline const QString kChampListeFree1CV = QStringLiteral("FormCV.ListeFree1CV");
inline const QString kChampListeFree2CV = QStringLiteral("FormCV.ListeFree2CV");
inline const QString kChampListeFree3CV = QStringLiteral("FormCV.ListeFree3CV");
inline const QString kChampListeActivites = QStringLiteral("FormProspect.ListeActivites");

// Name of the stored document and of its copy in the private temporary folder.
inline const QString kNomListeFree = QStringLiteral("OrvListeFree.txt");
constexpr qint32 kNumSocListeFree = -4;

// The four lists read from a sectioned text.
struct ListesFree {
    QStringList free1Soc;
    QStringList free1CV;
    QStringList free2CV;
    QStringList free3CV;
};

// Reads a sectioned text: a header line "ListeFree1Soc:", "ListeFree1CV:", "ListeFree2CV:" or
// "ListeFree3CV:" starts a section; each following line up to the first empty line is a value
// (a header met inside a section is a value of it). Lines outside sections are ignored; a
// section given twice adds its values again. Lines end at CR LF (a lone LF is taken as a line
// end too, for a text edited elsewhere).
ListesFree lireListesFree(const QString& texte);

// The text offered for a new document: the four headers, each followed by an empty line.
QString texteNouvelleListeFree();

// "PJ/listeFree1.txt" of the data folder.
QString cheminListeFree1();

// Refills the collections from the stored lists: in database mode all four from the stored
// document (empty when there is none); in folder mode only an empty company list when the
// file is missing (the company card reads the file itself).
void chargerlistefree();

// The lists opened for editing ("Contenu liste déroulante"). Database mode: the editor
// window gets the stored text, or the new-document text and an empty NumDoc when there is
// none. Folder mode: a missing "listeFree1.txt" is made from the company card's list
// kChampListeActivites, the file is opened with the user's editor, and the card's list is
// emptied so that the card reads the file again.
void editerListesFree();

// "Valider" of the editor: stores the text as the document and loads the lists again.
// Returns false when the temporary file could not be written (nothing is stored then).
bool enregistrerListesFree(const QString& texte);

// The window FormListeFree, installed by the window layer: shows `texteFree`; `numDoc` is the
// stored document's Num, empty for a new one. Without a window nothing is shown.
using ListeFreeEditor = std::function<void(const QString& texteFree, const QString& numDoc)>;
ListeFreeEditor setListeFreeEditor(ListeFreeEditor editor);

// Opens a file with the user's editor; platform::openPath unless replaced (tests).
using ListeFreeOpener = std::function<bool(const QString& chemin)>;
ListeFreeOpener setListeFreeOpener(ListeFreeOpener opener);

// Whether the lists are in the database; EstFichiersODBC unless replaced (tests).
std::function<bool()> setListeFreeModeBase(std::function<bool()> modeBase);

}
