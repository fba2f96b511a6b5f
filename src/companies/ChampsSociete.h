#pragma once
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "database/Database.h"

// The pickers and custom fields of the company card: the value list of the first custom
// field (the user's list, the file "listeFree1.txt" or the 99 divisions of the French
// activity nomenclature), the choice of an activity, of the main contact, of the owner and
// of the category.
namespace orv {

// The 99 built-in entries: the number, a tab and the INSEE title of the NAF rév. 2 division
// ("Réservé" for the numbers without a division).
const QStringList& listeNafIntegree();

// The value list of the first custom field at its opening, from the list it holds now, the
// user's collection ("FormProspect.ListeFree1Soc") and the file of the PJ folder.
QStringList valeursActivites(const QStringList& actuelle, const QStringList& collection, const QString& cheminFichier);

// What a chosen activity writes: Free1 and APE.
struct ChoixActivite {
    QString Free1;
    QString APE;
};
ChoixActivite choisirActivite(const QString& entree, int nbEntrees, const QString& apeActuel);

// A line of ListeUtilisateurs split into the main contact's name and e-mail; nothing for an
// empty line.
std::optional<QPair<QString, QString>> choisirContactPrincipal(const QString& ligne);

// Free6 after a key: at most 250 characters.
QString couperFree6(const QString& texte);

// The owner pick list: the owners already used, then the users' display names.
QStringList listeProprietaires(const QStringList& listeResp, const QStringList& utilisateurs);

// Whether choosing a category makes the company a new client (logged in the footer notices).
bool devientClient(const QString& choisie, const QString& actuelle);
// The private category, whatever its spelling.
bool estCategoriePrivee(const QString& categorie);

// Writes a chosen category on company `num` (and, for the private category, the user as
// owner), values bound. False when the statement failed.
bool ecrireCategorieSociete(Database db, qint32 num, const QString& categorie, const QString& utilisateur);

}
