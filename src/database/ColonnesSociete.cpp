/*
 * Holds the companies' columns in one constant table and gives it out whole or one line at a time
 * by name. The same line carries two independent orders: `recherche` runs from 1 to 30 over the
 * whole table, `edition` from 1 to 28 over the columns the card's update writes. A width given
 * without a cut also limits what is written, so CP stops at 7 characters through
 * `cv::coupeSaisie`.
 */
#include "database/ColonnesSociete.h"

#include <limits>

namespace orv::societe {

namespace {

// Num alone is a key; having no `edition` place, it stays out of the columns the update writes.
constexpr ColumnKind Cle = ColumnKind::Key;
constexpr ColumnKind Nombre = ColumnKind::Integer;
constexpr ColumnKind Date = ColumnKind::DateTime;
// Remarques is the one column of this kind. It has a `recherche` place but no `edition` place, so
// a list built from `edition` leaves it out.
constexpr ColumnKind TexteLong = ColumnKind::LongText;
// Without this mark a column with an `edition` place is taken to have a box on the card, because
// `Boite::Saisie` is the default.
constexpr cv::Boite SansBoite = cv::Boite::Aucune;
// The owner's name is written whole, as the card has always written it.
constexpr int kEntier = std::numeric_limits<int>::max();

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The table's order is the order of the columns in a new base; the card's update has an
// order of its own. Every column the update writes has its box on the card, named after it,
// except the company's IP address (`IP`), which the card holds for its web links, unshown.
const Colonne kColonnes[] = {
    {.nom = "Num", .kind = Cle, .recherche = 1},
    {.nom = "RaisonSociale", .width = 50, .recherche = 2, .edition = 1, .libelleConflit = "Société"},
    {.nom = "StatutJuridique", .width = 5, .recherche = 3, .edition = 2, .libelleConflit = "Statut"},
    {.nom = "Adresse1", .width = 60, .recherche = 4, .edition = 3, .libelleConflit = "Adresse"},
    {.nom = "Adresse2", .width = 50, .recherche = 5, .edition = 4, .libelleConflit = "Adresse (suite)"},
    {.nom = "CP", .width = 7, .recherche = 6, .edition = 5},
    {.nom = "Ville", .width = 40, .recherche = 7, .edition = 6},
    {.nom = "Pays", .width = 25, .recherche = 8, .edition = 7},
    {.nom = "Telephone", .width = 20, .recherche = 13, .edition = 12, .libelleConflit = "Tél."},
    {.nom = "Fax", .width = 20, .recherche = 14, .edition = 13},
    {.nom = "Email", .width = 40, .recherche = 12, .edition = 11, .libelleConflit = "E-mail principal"},
    {.nom = "SiteWeb", .width = 80, .recherche = 15, .edition = 14, .libelleConflit = "Site web"},
    {.nom = "APE", .width = 10, .recherche = 9, .edition = 8},
    {.nom = "Siret", .width = 20, .recherche = 10, .edition = 9},
    {.nom = "CA", .kind = Nombre, .recherche = 17, .edition = 16, .libelleConflit = "CA"},
    {.nom = "Effectif", .kind = Nombre, .recherche = 16, .edition = 15},
    {.nom = "MaisonMere", .width = 30, .recherche = 11, .edition = 10, .libelleConflit = "Maison mère"},
    {.nom = "NomContact", .width = 50, .recherche = 22, .edition = 19, .libelleConflit = "Contact principal"},
    {.nom = "Categorie", .width = 50, .recherche = 18, .edition = 17, .libelleConflit = "Catégorie"},
    {.nom = "Proprietaire", .coupe = kEntier, .recherche = 30, .edition = 27, .libelleConflit = "Resp"},
    {.nom = "DateCreation", .kind = Date, .recherche = 20, .edition = 18, .libelleConflit = "Date création"},
    {.nom = "DateClient", .kind = Date, .recherche = 21, .edition = 28, .libelleConflit = "Date client"},
    {.nom = "IP", .width = 20, .boite = SansBoite, .recherche = 29, .edition = 26},
    {.nom = "Free1", .width = 50, .recherche = 23, .edition = 20},
    {.nom = "Free2", .width = 50, .recherche = 24, .edition = 21},
    {.nom = "Free3", .width = 50, .recherche = 25, .edition = 22},
    {.nom = "Free4", .width = 250, .recherche = 26, .edition = 23},
    {.nom = "Free5", .kind = Nombre, .recherche = 27, .edition = 24},
    {.nom = "Free6", .kind = Nombre, .recherche = 28, .edition = 25},
    {.nom = "Remarques", .kind = TexteLong, .recherche = 19},
};

#pragma GCC diagnostic pop

}

// A view of the constant table, valid as long as the program runs; `colonnes::placees` can take it
// to build an ordered list.
std::span<const Colonne> colonnes() { return kColonnes; }

const Colonne* colonne(QStringView nom)
{
    // The first match wins, so "siret" finds Siret. Two lines whose names differ by case alone
    // would hide the second.
    for (const Colonne& c : kColonnes)
        if (nom.compare(QLatin1String(c.nom), Qt::CaseInsensitive) == 0)
            return &c;
    // Callers must allow for this result when the name does not come from the table itself.
    return nullptr;
}

}
