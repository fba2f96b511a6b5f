#pragma once
#include <QString>
#include <QStringList>

// The web link templates of the table `Liens`, as the links page of the settings window edits
// them. A link's key is the search form of its title; an address longer than 250 characters
// is cut into pieces of 250, the first in the row (key, piece 1) and piece n + 1 in the row
// (key "-|-" n, piece n + 1). Every reader joins the rows the way ChargerLiens does.
namespace orv {

class EditionParametres;

// The pieces of an address, in row order (one piece when it has at most 250 characters).
QStringList decouperLien(const QString& adresse);

// Fills ListeLiens: title, three TABs, the joined address.
void ChargerLiens(EditionParametres& e);
// A click on a link of the list fills TitreLien and Lien.
void choisirLien(EditionParametres& e);
// "Valider": stores the link of the two fields.
void validerLien(EditionParametres& e);
// "Supprimer": deletes the link of the title field, with its continuation rows.
void supprimerLien(EditionParametres& e);

}
