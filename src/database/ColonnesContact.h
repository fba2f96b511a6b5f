#pragma once
#include <span>

#include "database/ColonnesCV.h"

// The columns of the companies' contacts, `Contacts`, one line each, with the candidates'
// descriptor: how the base stores the column, the most characters the contact card writes
// (`coupe`), the card's save place (`edition`: the order the card writes, compares and asks
// about its columns in) and the field's name when a save meets another workstation's change.
// The schema's `Contacts` table and the contact card's load, save, insert, conflict captions
// and box lengths are read from here (companies/FicheContact), and the card window binds its
// box of the same name to each column it saves (`boitesContact`; `boite` marks one it holds
// without a box), so a new contact field is one line here, one member of the card's fields and
// its box.
//
// Two columns keep a rule of their own: `Titre` is read from its column but written at the
// head of `Remarques` ("Dr;remark"), so it has no save place; `Remarques` is written with
// that head.
namespace orv::contact {

using Colonne = cv::ColonneCV;

// Every column, in the table's order.
std::span<const Colonne> colonnes();

}
