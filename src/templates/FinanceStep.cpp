// The finance document in a template: the finance window's fields while it is open, else
// the latest stored document of the company card's company, with its line totals, total
// tax and address block. A template that needs a document the company does not have may
// have the user make one first; the merge then starts again on what it has merged.
#include "shared/FormDetailFinanceFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "templates/FormNewModelesFields.h"
#include "templates/MergeHooks.h"
#include "templates/MontantsFinance.h"
#include "templates/StepSupport.h"

#include <QRegularExpression>
#include <optional>

namespace orv {

namespace {

void fromWindow(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    const ProgramState& s = state();
    const double remise = ValeurNumerique(s.fieldText(champ::FormDetailFinanceRemise));
    if (remise > 0)
        t.replaceExact(u"#Pourcentage#", ctx.plain(s.fieldText(champ::FormDetailFinancePourcentage))
                                             + QStringLiteral(" %"));
    if (const auto& controls = mergeWindows().financeControls)
        for (const ControlText& c : controls())
            t.replace(merge::hashed(c.name), QStringLiteral("&nbsp;") + ctx.plainBr(c.text));
    if (remise == 0 && (t.containsExact(u"TotalHT") || t.containsExact(u"TTC"))) {
        if (t.containsExact(u"Remise exceptionnelle")) {
            t.replaceExact(u"Remise exceptionnelle", u"&nbsp;");
        } else {
            t.replaceExact(u"exceptionnelle", u"&nbsp;");
            t.replaceExact(u"Remise", u"&nbsp;");
        }
    }
}

bool isAmountColumn(const QString& name)
{
    return name.contains(QLatin1String("Montant")) || name.contains(QLatin1String("Total"))
           || name.contains(QLatin1String("TVA"));
}

std::optional<double> number(const Recordset& rs, const QString& column)
{
    if (!rs.hasField(column) || rs.isNull(column))
        return std::nullopt;
    return rs.toDouble(column);
}

// The company's latest document; with the template editor open, an invoice for the
// templates about invoices and payments, another document for the others.
Recordset latestDocument(MergeContext& ctx, qint32 numSoc, bool* asked)
{
    const QString base = QStringLiteral("Select * from Finance where NumSoc = ?%1 order by DateCreation desc, Num desc");
    if (FormVisible(fields::FormNewModeles::Window)) {
        const QString name = state().fieldText(champ::FormNewModelesListeModeles).toUpper();
        bool invoice = false;
        for (const char* w : {"FACTURE", "AVOIR", "RECOUVREMENT", "PAIEMENT", "IMPAY"})
            invoice = invoice || name.contains(QLatin1String(w));
        Recordset rs = ctx.rows(base.arg(invoice ? QStringLiteral(" and TypeDocument like '*FACTURE*'")
                                                 : QStringLiteral(" and TypeDocument not like '*FACTURE*'")),
                                {numSoc});
        if (rs.isOpen() && !rs.Eof())
            return rs;
        rs = ctx.rows(base.arg(QString()), {numSoc});
        if (rs.isOpen() && !rs.Eof())
            return rs;
        *asked = true;
        return {};
    }
    return ctx.rows(base.arg(QString()), {numSoc});
}

void fromDatabase(MergeContext& ctx)
{
    MergeText& t = ctx.texte;
    if (!(t.containsExact(u"TotalHT") || t.containsExact(u"TotalTTC")))
        return;
    ProgramState& s = state();
    const qint32 numSoc = leadingNumber32(s.fieldText(champ::FormProspectNum));
    bool ask = false;
    Recordset rs = latestDocument(ctx, numSoc, &ask);
    if (ask) {
        if (AfficherMessage(QStringLiteral("Ce modèle fait référence à un élément financier. Souhaitez-vous en "
                                           "créer un pour ce contact ?"),
                            4) != ReponseOui
            || !mergeWindows().showFinanceWindow)
            return;
        mergeWindows().showFinanceWindow(s.fieldText(champ::FormProspectRaisonSociale));
        while (FormVisible(fields::FormDetailFinance::Window))
            waitProcessingEvents(20);
        ctx.restart = true;
        return;
    }
    if (!rs.isOpen() || rs.Eof())
        return;

    merge::forEachColumn(rs, [&](const QString& name, const QVariant& v) {
        if (!t.contains(merge::hashed(name)))
            return;
        bool nul = false;
        const QString text = storedValueText(v, &nul);
        if (!nul)
            t.replace(merge::hashed(name), isAmountColumn(name) ? montantStocke(v) : ctx.plain(text));
        t.replaceExact(merge::hashed(name), u" ");
    });
    if (const auto remise = number(rs, QStringLiteral("Remise")); remise && *remise == 0) {
        t.replace(u"Remise exceptionnelle", u" ");
        t.replace(u"Remise \r\n", u" ");
        t.replace(u"  exceptionnelle", u" ");
        // A rate written "0,00 %" or "00 %" goes, not the end of "100 %" or "20,00 %".
        static const QRegularExpression zeroRate(QStringLiteral("(?<![0-9,.])00 %"),
                                                 QRegularExpression::CaseInsensitiveOption);
        QString text = t.text();
        if (text.contains(QLatin1String("00 %"))) {
            text.replace(zeroRate, QStringLiteral(" "));
            t.setText(text);
        }
    }
    // The line totals and the total tax, counted as the finance window counts them; the
    // total tax treats an empty price, quantity or rate as 0.
    const MontantsFinance m = lireMontantsFinance(rs);
    t.replace(u"#TVA#", m.tva.texteAffiche(u',', false));
    for (int i = 1; i <= 7; ++i) {
        const MontantsFinance::Ligne& l = m.lignes[size_t(i - 1)];
        if (!l.prix || !l.quantite)
            continue;
        t.replace(QStringLiteral("#PUHT%1#").arg(i), l.ht.texteAffiche(u',', false));
        if (l.taux)
            t.replace(QStringLiteral("#TTC%1#").arg(i), l.ttc.texteAffiche(u',', false));
    }
    for (const char16_t* cell : {u">0<", u">&nbsp;0<", u">0,00<", u">&nbsp;0,00<"})
        t.replace(QStringView(cell), u">&nbsp;<");
    t.replace(u"#Soc#", ctx.plain(s.fieldText(champ::FormProspectRaisonSociale)) + QStringLiteral("<br>")
                            + ctx.plain(s.fieldText(champ::FormProspectAdresse1)) + QStringLiteral("<br>")
                            + ctx.plain(s.fieldText(champ::FormProspectAdresse2)) + QStringLiteral("<br>")
                            + ctx.plain(s.fieldText(champ::FormProspectCP)) + u' '
                            + ctx.plain(s.fieldText(champ::FormProspectVille)));
}

}

void mergeFinance(MergeContext& ctx)
{
    if (FormVisible(fields::FormDetailFinance::Window))
        fromWindow(ctx);
    else
        fromDatabase(ctx);
}

}
