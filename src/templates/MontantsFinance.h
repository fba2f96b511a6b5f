#pragma once
#include "shared/Montant.h"

#include <array>
#include <optional>

namespace orv {

class Recordset;

// The money a stored finance document shows in a template: its line totals and its total
// tax, counted by the rules the finance window counts with (shared/Montant.h), so that the
// merged quote shows the figures of the screen and of the stored totals, to the cent.
struct MontantsFinance {
    struct Ligne {
        bool prix = false, quantite = false, taux = false;  // the value is stored (not Null)
        Montant ht;   // price × quantity; an empty value counts as 0
        Montant ttc;  // ht with the rate
    };
    std::array<Ligne, 7> lignes;
    // The tax of the seven lines, each line's tax rounded once to the cent, before any
    // discount (an empty value counts as 0).
    Montant tva;
};

MontantsFinance lireMontantsFinance(const Recordset& rs);

// A value stored in an amount or rate column, written with two decimals and a decimal comma,
// rounded to the cent from its exact decimal form ("0,00" for a Null).
QString montantStocke(const QVariant& valeur);

}
