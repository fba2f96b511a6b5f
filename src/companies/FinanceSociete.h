#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "database/Database.h"
#include "shared/Outcome.h"

// The finance page of the company card, without the window: the list of the company's
// finance documents (quotes, orders, proposals, invoices, credit notes) in the column format
// of the panel's width, and the quick entry of one document (a type and two totals) that
// writes the Finance row and its event in one transaction.
namespace orv::finance_soc {

// Column headers of ListeFinance.
QString enteteLarge();
QString enteteEtroite();
// The panel is wide above 6000 twips.
inline constexpr int LargeurEtroiteMax = 6000;

// The types of the quick entry's picker ListeTypeDoc, in order.
const QStringList& typesDocument();

struct LigneFinance {
    QString texte;
    qint32 num = 0;  // item data: the Finance row
};
struct ListeFinance {
    QList<LigneFinance> lignes;
    QString entete;  // empty when no line was built (the header stays as it was)
};

// One line of a row (Finance fields by name). An amount is written whole, right-aligned on
// at least 10 characters.
QString ligneFinance(const QVariantMap& ligne, bool large);
// InitFinance: the rows of the company in creation order; one retry on a fresh base
// object when the query fails; an empty list when it fails again or `numSoc` is 0.
ListeFinance InitFinance(Database& db, qint32 numSoc, int largeurTwips);

// The quick entry (ValiderFinance). The fields as typed; the result says what the window
// shows and what was written.
struct SaisieFinance {
    QString num;          // the card's Num
    QString raisonSociale;
    QString typeDocument;
    QString totalHT;
    QString totalTTC;
};
// `ok`: both rows stored; `message`: shown to the user (empty: none).
struct ResultatFinance : Outcome {
    qint32 numFinance = 0;
    qint32 numEvenement = 0;
    QString totalHT;      // the fields after the entry (completed, or emptied once written)
    QString totalTTC;
    QString typeDocument;
};
// Reads, completes and stores the entry: the totals read with "," or "." as the decimal
// point, each to the cent as it shows, the one left out computed from the other at the
// default rate as the finance window computes a line; the Finance row and its event written
// in one transaction, then journalled, the notice of a new proposal posted, trigger 5 fired.
// Refreshing the card is the caller's.
ResultatFinance ValiderFinance(Database& db, const SaisieFinance& s);

// A total typed with "," or "." as the decimal point; false when it is not a number.
bool lireMontant(const QString& texte, double& v);

// NouvelElementFinancier: the refusal to show, or an empty text when the editor may open.
QString refusNouvelElement(const QString& num);

}
