#pragma once
#include <QString>
#include <QVariantList>
#include <functional>

// The pages that list the stored documents of a record (MySQL file mode) for the candidate,
// company and vacancy cards: ficpj.html, ficpjsoc.html and ficpjao.html of the private
// temporary folder, newest document first, each with its links to view, delete and repair
// it, and a link to add files. Names are escaped for HTML; the links carry the row's number
// and the name URL-encoded, which lienPieceJointe turns back into an action for the cards.
// GenerateListePJSoc publishes the record as "Principale.NumSoc", so that "Rattacher un
// nouveau document" of the main window attaches to it.
namespace orv {

enum class PagePJ { Candidat, Societe, AppelOffre };

// The page's file in the private temporary folder.
QString fichierPagePJ(PagePJ page);
// The opening of the page, up to the table's start.
QString entetePagePJ(PagePJ page);

// The rows and the footer of a page from a statement (MySQL form, values bound) selecting
// Num, DateCreation and NomDocument; an empty text on failure (a query error is only
// logged, any other error is also told).
QString GenerateTablePJODBC(const QString& sql, const QVariantList& valeurs = {});

// Writes the page of a company (societe true, ficpjsoc.html) or a candidate (ficpj.html).
void GenerateListePJSoc(qint32 numero, bool societe);
// Writes the page of a vacancy (ficpjao.html).
void GenerateListePJAo(qint32 numero);

// What a link of a page asks for.
struct LienPieceJointe {
    enum Action { Aucune, Voir, Supprimer, Reparer, Ajouter };
    Action action = Aucune;
    qint32 numero = 0;  // the document's row
    QString nom;        // its name, decoded
};
// Reads an address followed in a page ("…#pj12;cv%2Epdf", "#pjDel12;…", "#pjFix…",
// "#pjAdd"); an address that is none of them, or whose number is not a number, is Aucune.
LienPieceJointe lienPieceJointe(const QString& adresse);

// Deletes a document of the record shown, the number bound: a link naming another record's
// document deletes nothing. False when nothing was deleted (a failure is logged).
bool SupprimerPieceJointe(qint32 numero, qint32 numSoc);
bool SupprimerPieceJointeAo(qint32 numero, qint32 numAo);

// The cards point their browser at a page rebuilt behind their back (after a repair):
// `fenetre` is "FormCV" or "FormProspect". The windows install the handler.
using PagePJHandler = std::function<void(const QString& fenetre, const QString& page)>;
PagePJHandler setPagePJHandler(PagePJHandler handler);
void afficherPagePJ(const QString& fenetre, const QString& page);

}
