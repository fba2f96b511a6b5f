#include "database/ColonnesContact.h"

namespace orv::contact {

namespace {

constexpr ColumnKind Cle = ColumnKind::Key;
constexpr ColumnKind Nombre = ColumnKind::Integer;
constexpr ColumnKind TexteLong = ColumnKind::LongText;
constexpr cv::Boite SansBoite = cv::Boite::Aucune;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// The table's order is the order of the columns in a new base. The schema keeps its texts
// wide; `coupe` is what the card has always cut them to. Every column the card saves has its
// box there, named after it, except the company the contact belongs to, which the card holds.
const Colonne kColonnes[] = {
    {.nom = "Num", .kind = Cle},
    {.nom = "NumSoc", .kind = Nombre, .boite = SansBoite, .edition = 9, .libelleConflit = "Société"},
    {.nom = "Titre", .coupe = 5},
    {.nom = "Nom", .coupe = 30, .edition = 1},
    {.nom = "Prenom", .coupe = 30, .edition = 2, .libelleConflit = "Prénom"},
    {.nom = "Fonction", .coupe = 50, .edition = 3},
    {.nom = "Service", .coupe = 50, .edition = 4},
    {.nom = "Telephone", .coupe = 20, .edition = 5, .libelleConflit = "Téléphone"},
    {.nom = "Mobile", .coupe = 20, .edition = 6},
    {.nom = "Email", .coupe = 50, .edition = 7, .libelleConflit = "E-mail"},
    {.nom = "Remarques", .kind = TexteLong, .edition = 8, .libelleConflit = "Autres informations"},
};

#pragma GCC diagnostic pop

}

std::span<const Colonne> colonnes() { return kColonnes; }

}
