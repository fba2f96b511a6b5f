#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

#include "database/ColumnKind.h"

// The columns of the candidates' table `CV`, one line each: how the base stores it and where
// the program shows, seeks, groups, edits and merges it. The schema's `CV` table, the
// candidate card's lists and rows, the candidate search, the grouping menu, the edit window
// and the templates' candidate variables are all read from here, so a new stored field is
// one line of this table. It lies beside the schema because the schema and the templates,
// which come before the candidate module, read it too.
//
// A list that shows columns in an order of its own keeps that order as a place (1, 2, …) in
// its attribute; 0 leaves the column out of it. The lists that write read the same places: the
// card gives every column with a `carte` place a box, which its panel save writes (the column
// needs a `panneau` place) unless its `boite` is `Affichee`, a box only shown, stored elsewhere
// (the identity the edit window keeps, the creation date); the edit window makes a box
// for, loads, inserts and updates every column with an `edition` place, each value cut to
// `coupeSaisie` and converted by the column's kind (candidates/card/ValeursCV), and the advanced
// search types a value by the kind too.
namespace orv::cv {

// How a card shows a column it places (the candidate card's "Autres informations", the company
// and contact cards' saved fields): a box whose text its save writes, a read-only box the save
// never writes, or no box at all (a value the card holds and its save writes back as held,
// never typed).
enum class Boite : unsigned char { Saisie, Affichee, Aucune };

// A column in one list: its place there and, for a list that names its columns, the name
// it shows.
struct Place {
    int rang = 0;
    const char* libelle = nullptr;
};

struct ColonneCV {
    const char* nom;                     // column of `CV`
    ColumnKind kind = ColumnKind::Text;
    int width = kDefaultTextWidth;       // a short text's most characters in the schema
    int coupe = 0;                       // the most characters the windows' saves write (0: `width`)
    Place carte;                         // the card's "Autres informations" rows, with their caption
    bool choix = false;                  // the card's box offers a pick list of values
    int panneau = 0;                     // the card's panel columns, saved as one text
    Boite boite = Boite::Saisie;         // how the card that places it shows it
    int recherche = 0;                   // the columns the advanced search offers
    bool rechercheEnTexte = false;       // a number the advanced search compares as a text
    Place groupement;                    // the candidate list's grouping menu, with its entry
    int edition = 0;                     // the edit window's fields read from the row
    const char* libelleConflit = nullptr;  // the field's name when a save meets another change
    Place modele;                        // the templates' candidate variables, with their label
};

// Every column, in the table's order.
std::span<const ColonneCV> colonnesCV();
// The column of that name (case ignored); nullptr when `CV` has none.
const ColonneCV* colonneCV(QStringView nom);

// The columns of one list, in its order: those with a place in `attribut`.
QStringList colonnesSelon(int ColonneCV::*attribut);
struct ColonneLibellee {
    QString nom;
    QString libelle;
    int rang = 0;
};
QList<ColonneLibellee> colonnesSelon(Place ColonneCV::*attribut);

// The most characters a window's save writes into a text column.
int coupeSaisie(const ColonneCV& c);

// The template token a column fills: "#<nom>CV#", or "#<nom>#" for a name ending in "CV".
QString jetonModele(const ColonneCV& c);

}
