#pragma once
#include <span>

#include "database/ColonnesCV.h"

// The columns of the companies' table, `Societes`, one line each, with the candidates'
// descriptor: how the base stores the column, the company card's save place (`edition`: the
// order of the card's update, of its comparison with what was shown and of its questions
// about another workstation's change), the most characters the card writes (`coupe`, else the
// column's width) and the field's name in those questions and in a refusal. The schema's
// `Societes` table and the card's update, its cuts, kinds and captions are read from here
// (companies/EnregistrementSociete), and the card shows and saves each such column through its
// box of the same name (companies/ui/FormProspectDisposition.cpp), unless its `boite` says the
// card holds it without one: a new company field is one line here and its box.
//
// Rules of their own stay with the card: the free fields' captions come from the settings,
// an empty client date leaves its column out of the update.
namespace orv::societe {

using Colonne = cv::ColonneCV;

// Every column, in the table's order.
std::span<const Colonne> colonnes();
// The column of that name (case ignored); nullptr when `Societes` has none.
const Colonne* colonne(QStringView nom);

}
