#pragma once
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include "reports/FinanceTotaux.h"
#include "shared/Outcome.h"

// A finance document as the editor `FormDetailFinance` holds it: the texts of its fields, one
// per column of `Finance` and named after it, plus the computed ones (`PUHT`i, `TTC`i,
// `TotalTVA`, `TVA`, `Soc`). This file reads a row into those texts, writes them back (a new
// row and its creation event in one transaction, an invoice numbered under the numbering
// lock), and holds the field rules of the editor: a type or a means of payment picked, the
// paid amount typed, an invoice or a credit note made from the document shown. The window
// only shows the texts; tests drive these functions on a base without it.
namespace orv {

class Database;

namespace finance {

// Field name -> text. A name the map lacks is a field left empty.
using Champs = QMap<QString, QString>;

// The editor's field names, in the window's order.
const QStringList& champsEditeur();

// The lists of the editor, in their order.
const QStringList& typesDocument();
const QStringList& modesReglement();
const QStringList& devises();

inline const QString kTypeAvoir = QStringLiteral("Avoir");
inline const QString kEtatRegle = QStringLiteral("Réglé");
inline const QString kEtatPartiel = QStringLiteral("Réglé partiellement");
inline const QString kEtatAccepte = QStringLiteral("Accepté");
inline const QString kEtatAnnulee = QStringLiteral("Annulée");
inline const QString kConditionsAvoir = QStringLiteral("Avoir relatif à facture ");

// Between the field texts and the totals' own record.
ChampsFinance versTotaux(const Champs& c);
void depuisTotaux(Champs& c, const ChampsFinance& t);

// The texts a stored row puts into the fields (the load of a document): a non-zero amount
// with two decimals, any other value that is neither zero nor null as its text (a date as
// dd/mm/yyyy, its time only when it has one), a zero or null value nothing; a line with an
// article and no rate gets the rate "0", so that a stored zero rate is not taken for a
// missing one. Nothing when the row is not found.
struct DocumentLu {
    bool trouve = false;
    Champs champs;
};
DocumentLu LireFinance(Database& db, qint32 num, QChar separateur = u',');

// Whether the fields hold what a save would store and `avant` (the fields as last loaded or
// saved) does not: a typed field changed; the computed ones (line totals, totals, discount
// amount, references, addressee) do not count, since they follow the typed ones.
bool modifieDepuis(const Champs& avant, const Champs& maintenant);

// Picking a type in `ListeTypeDoc`: the type, its state and default payment terms.
void ChoisirType(Champs& c, const QString& type);
// Picking a means of payment: nothing paid yet takes the total as paid. Returns true when
// `MontantRegle` changed (its rule then runs).
bool ChoisirMode(Champs& c, const QString& mode);
// The paid-amount rule, run at each change of `MontantRegle`: a payment date when none,
// "Réglé" or "Réglé partiellement" by the total. An amount of zero changes nothing.
void RegleMontantRegle(Champs& c, const QDate& aujourdhui);

// What a save needs beyond the fields.
struct ContexteEnregistrement {
    qint32 numSocCarte = 0;  // the company the company card shows
    QString raisonSociale;   // its name, for the notice of a new proposal
    QString utilisateur;     // the current user's display name
    QDateTime maintenant;
};

// `ok`: the row is stored; `message`: what to tell the user when nothing was stored.
struct ResultatEnregistrement : Outcome {
    bool nouveau = false;  // it was a new document: its event was written, trigger 5 fired
    bool mise_a_niveau_refusee = false;
    qint32 num = 0;
    qint32 numEvenement = 0;
};

// Writes the document (a new row when `Num` is empty, else its row), as the button "Valider"
// and the output commands do. A new "Facture" with no number gets the next one. A new
// document's row and its event are written in one transaction; the journal lines follow the
// commit, then trigger 5. An existing document keeps the company it was made for. On
// success `c` holds the stored `Num`, `NumSoc` and `Numero`. An older base without `Objet` or
// `Numero` is upgraded after the user's agreement; a refusal stores nothing.
ResultatEnregistrement EnregistrerFinance(Database& db, Champs& c, const ContexteEnregistrement& ctx);

// The invoice made from the document shown: the fields of a new "Facture" of today with the
// same lines, terms and payment fields.
void PreparerFacture(Champs& c, const QDate& aujourdhui);
// The credit note made from an invoice: a new "Avoir" of today, no number, terms naming the
// invoice's reference.
void PreparerAvoir(Champs& c, const QDate& aujourdhui);
// Marks the source document of an invoice accepted, whatever its state. False on failure.
bool MarquerAccepte(Database& db, qint32 num);
// Removes a stored document. False on failure.
bool SupprimerFinance(Database& db, qint32 num);

// Which "Créer" entries of the document menu are enabled for a type.
inline bool factureCreable(const QString& type) { return type != kTypeFacture && type != kTypeAvoir; }
inline bool avoirCreable(const QString& type) { return type == kTypeFacture; }

}
}
