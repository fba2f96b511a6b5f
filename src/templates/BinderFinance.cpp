// A quote, order or invoice template filled from a stored finance document: its columns,
// the discount's share, the line totals, the total tax and the company's address block.
#include "shared/FormDetailFinanceFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "templates/BinderSupport.h"
#include "templates/FormNewModelesFields.h"
#include "templates/MergeHooks.h"
#include "templates/ModelBinderOrv.h"
#include "templates/MontantsFinance.h"

namespace orv {

using binder::found;
using binder::rows;

namespace {

// The document to use, or a closed set. With the template editor open, the template's name
// tells an invoice from the other documents. `ask` tells that the company has none at all.
Recordset chooseDocument(qint32 numSoc, qint32 numFinance, bool* ask)
{
    *ask = false;
    // Newest document first; the number breaks a tie on the date. The caller reads just the first
    // row, so this order decides which document fills the template.
    const QString order = QStringLiteral(" order by DateCreation desc, Num desc");
    const QString byNum = QStringLiteral("Select * from Finance where Num = ?");
    const QString bySoc = QStringLiteral("Select * from Finance where NumSoc = ?");
    // With the editor open, the first try also filters on the kind of document. If it finds
    // nothing, the second takes the company's newest document of whatever kind and drops
    // numFinance. Only when that is empty too does `ask` become true.
    if (FormVisible(fields::FormNewModeles::Window)) {
        const QString name = state().fieldText(champ::FormNewModelesListeModeles).toUpper();
        bool invoice = false;
        // The name is already in capitals, so these words must be as well. "IMPAY" is cut short on
        // purpose to match the longer forms, such as "Relance impayés".
        for (const char* w : {"FACTURE", "AVOIR", "RECOUVREMENT", "PAIEMENT", "IMPAY"})
            invoice = invoice || name.contains(QLatin1String(w));
        const QString kind = invoice ? QStringLiteral(" and TypeDocument like '*FACTURE*'")
                                     : QStringLiteral(" and TypeDocument not like '*FACTURE*'");
        Recordset rs = rows((numFinance > 0 ? byNum : bySoc) + kind + order, {numFinance > 0 ? numFinance : numSoc});
        if (found(rs))
            return rs;
        rs = rows(bySoc + order, {numSoc});
        if (found(rs))
            return rs;
        *ask = true;
        return {};
    }
    // With the editor closed there is no filter on the kind, and `ask` stays false: a missing
    // document ends the merge without a question.
    return numFinance > 0 ? rows(byNum + order, {numFinance}) : rows(bySoc + order, {numSoc});
}

// Keeps a Null or absent column apart from a stored 0. The caller needs the difference: a Null
// discount leaves the "Remise exceptionnelle" wording alone, while a 0 removes it.
std::optional<double> number(const Recordset& rs, const QString& column)
{
    if (!rs.hasField(column) || rs.isNull(column))
        return std::nullopt;
    return rs.toDouble(column);
}

// Amounts are recognised by column name alone, with case respected. A new money column must
// contain one of these words to be shown through montantStocke.
bool isAmount(const QString& name)
{
    return name.contains(QLatin1String("Montant")) || name.contains(QLatin1String("Total"))
           || name.contains(QLatin1String("TVA"));
}

// An empty rate "00 %" goes; the end of "100 %" or of "20,00 %" stays.
void blankEmptyRates(TextControl& tx)
{
    const QString what = QStringLiteral("00 %");
    int from = 0;
    for (;;) {
        // In "20,00 %" the match is at 3 and follows a comma, in "100 %" it is at 1 and follows a
        // digit; both are skipped. A "00 %" after a space is replaced.
        const int p = tx.find(what, from, 88);
        if (p < 0)
            return;
        // At position 0 there is no character before the match. The null QChar used instead is
        // neither digit nor separator, so the rate is blanked.
        const QChar before = p > 0 ? tx.text().at(p - 1) : QChar();
        if (before.isDigit() || before == u',' || before == u'.') {
            from = p + 1;
            continue;
        }
        tx.setSelStart(p);
        tx.setSelLength(int(what.size()));
        tx.setSelText(QStringLiteral(" "));
        // Four characters have become one space, so the search resumes just after it. Both
        // branches move `from` forward, which is what ends the loop.
        from = p + 1;
    }
}

}

void RemplacerFinanceTX(TextControl& tx, qint32 NumSoc, qint32 NumFinance)
{
    ProgramState& s = state();
    if (NumSoc < 1)
        NumSoc = leadingNumber32(s.fieldText(champ::FormProspectNum));
    bool ask = false;
    Recordset rs = chooseDocument(NumSoc, NumFinance, &ask);
    // Refusing, or having no finance window hook, returns before a single field is merged.
    if (ask) {
        if (AfficherMessage(QStringLiteral("Ce modèle fait référence à un élément financier. Souhaitez-vous en "
                                           "créer un pour ce contact ?"),
                            4)
                != ReponseOui
            || !mergeWindows().showFinanceWindow)
            return;
        mergeWindows().showFinanceWindow(s.fieldText(champ::FormProspectRaisonSociale));
        // Events are processed until the window closes, so the second search runs after the user
        // has finished. If still nothing is found, the question is not put again and the found()
        // test below ends the merge.
        while (FormVisible(fields::FormDetailFinance::Window))
            waitProcessingEvents(20);
        // The document the user has just made is the one to use.
        rs = chooseDocument(NumSoc, 0, &ask);
    }
    if (!found(rs))
        return;

    // The share is taken on the total before discount, TotalTTC + Remise: a discount of 50 on a
    // TotalTTC of 450 gives 50 / 500 = 0.1. A Null or zero discount empties the field; a Null
    // total or a zero sum leaves it untouched, which also avoids a division by zero.
    const auto remise = number(rs, QStringLiteral("Remise"));
    const auto totalTTC = number(rs, QStringLiteral("TotalTTC"));
    if (!remise || *remise == 0)
        MergeField(tx, QStringLiteral("Pourcentage"), QString());
    else if (totalTTC && *totalTTC + *remise != 0)
        MergeField(tx, QStringLiteral("Pourcentage"), percentText(*remise / (*totalTTC + *remise)));

    // The first two columns are never merged. A Null empties its field rather than leaving the
    // field name visible in the document.
    for (int i = 2; i < rs.fieldCount(); ++i) {
        const QString name = rs.fieldName(i);
        bool nul = false;
        const QString text = storedValueText(rs.value(i), &nul);
        if (nul)
            MergeField(tx, name, QString());
        else
            MergeField(tx, name, isAmount(name) ? montantStocke(rs.value(i)) : text);
    }
    // Runs after the columns are merged, so that rates brought in by them are blanked as well. The
    // label is looked for both on one line and broken over two.
    if (remise && *remise == 0) {
        RemplacerDansTexte(tx, QStringLiteral("Remise exceptionnelle"), QStringLiteral(" "));
        RemplacerDansTexte(tx, QStringLiteral("Remise \n  exceptionnelle"), QStringLiteral(" "));
        blankEmptyRates(tx);
    }
    // The lines and the total tax, counted as the finance window counts them; an empty
    // price, quantity or rate counts as 0.
    const MontantsFinance m = lireMontantsFinance(rs);
    MergeField(tx, QStringLiteral("TVA"), m.tva.texteAffiche(u',', false));
    // Fields count from 1 and lines from 0: PUHT1 shows lignes[0]. An amount that is not above
    // zero gives an empty field, so unused lines of the template stay blank.
    for (int k = 1; k <= 7; ++k) {
        const Montant ht = m.lignes[size_t(k - 1)].ht;
        MergeField(tx, QStringLiteral("PUHT") + QString::number(k), ht > Montant() ? ht.texteAffiche(u',', false) : QString());
    }
    for (int k = 1; k <= 7; ++k) {
        const Montant ttc = m.lignes[size_t(k - 1)].ttc;
        MergeField(tx, QStringLiteral("TTC") + QString::number(k), ttc > Montant() ? ttc.texteAffiche(u',', false) : QString());
    }
    // The address comes from the company card's fields, not from the finance document, so it
    // follows what the card holds at the time of the merge.
    MergeField(tx, QStringLiteral("Soc"),
               s.fieldText(champ::FormProspectRaisonSociale) + u'\n' + s.fieldText(champ::FormProspectAdresse1) + u'\n'
                   + s.fieldText(champ::FormProspectAdresse2) + u'\n' + s.fieldText(champ::FormProspectCP) + u' '
                   + s.fieldText(champ::FormProspectVille));
}

}
