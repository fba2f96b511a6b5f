#pragma once
#include <QChar>
#include <QString>

#include <array>

// The lines and totals of a finance document (quote, order form, proposal, invoice, credit
// note), computed from the texts of the editor's fields as the editor shows them. The editor
// `FormDetailFinance` runs `CalculerTotaux` every second on its fields and the invoice batch
// printing after loading each invoice; no database is touched. Amounts count in exact cents
// (`Montant`), and the document counts what it shows, as a person checking it by hand does:
// each number typed counts as it shows once the box is left (a price to the cent, a quantity,
// a rate and a percentage to the hundredth, a half away from zero: 10,125 is 10,13); each line
// is rounded to the cent as it shows; the totals are sums of the lines shown, less the
// discount rounded to the cent (a half away from zero) as it shows.
namespace orv::finance {

constexpr int kLignesFinance = 7;

// One article line: the texts of `Article`i, `Quantite`i, `Montant`i, `PUHT`i, `TVA`i, `TTC`i.
struct LigneFinance {
    QString article;
    QString quantite;
    QString montant;  // unit price excluding VAT
    QString puht;     // line total excluding VAT (computed)
    QString tva;      // VAT rate in percent
    QString ttc;      // line total including VAT (computed)
};

// The document's fields that the totals read and write, named after the editor's fields.
struct ChampsFinance {
    QString typeDocument;
    QString etat;
    QString devise;
    QString conditions;
    std::array<LigneFinance, kLignesFinance> lignes;
    QString pourcentage;  // discount in percent, typed
    QString remise;       // discount amount, derived from the percentage
    QString totalHT;
    QString totalTVA;
    QString totalTTC;
    QString tva;  // the hidden copy of `TotalTVA`
};

// The values of a document's fields.
inline const QString kTypeFacture = QStringLiteral("Facture");
inline const QString kEtatNonRegle = QStringLiteral("Non réglé");
inline const QString kDeviseParDefaut = QStringLiteral("EUR");
inline const QString kConditionsReception = QStringLiteral("A réception");
inline const QString kConditionsCommande = QStringLiteral("A la commande");

// Recomputes every line and total of the document and fills the defaults of a document being
// typed. `tauxDefaut` is the default VAT rate (the setting "TVA", "20" when unset) as text;
// `separateur` the decimal mark of the user's number settings. A step whose divisor is zero
// (no line total yet) or whose result is beyond what an amount holds is skipped.
void CalculerTotaux(ChampsFinance& d, const QString& tauxDefaut, QChar separateur = u',');

// The discount amount when a percentage is typed (key released in `Pourcentage`): the sum of
// the lines including VAT times the percentage, written unformatted ("20", "12,49875"); the
// next pass of CalculerTotaux shows it to the cent. Empty when it cannot be computed.
QString RemiseDepuisPourcentage(const ChampsFinance& d, QChar separateur = u',');

}
