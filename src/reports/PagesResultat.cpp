/*
 * Cuts a finished result page into parts of 500 rows by copying byte ranges of it, without parsing
 * the HTML. The constructor checks the offsets once, and the other methods rely on them being
 * ordered and within the page. premiere and derniere turn a part number into row numbers, from
 * which partie picks its ranges and navigation its label and links.
 */
#include "PagesResultat.h"

#include "ReportPage.h"

#include <algorithm>

namespace orv::reports {

PagesResultat::PagesResultat(QByteArray page, PlanPage plan) : page_(std::move(page)), plan_(std::move(plan))
{
    // A plan that does not fit the bytes (a page changed since) is not cut.
    const qint64 taille = page_.size();
    bool sain = plan_.complet() && plan_.debutTableau <= plan_.finLignes && plan_.finLignes <= taille;
    qint64 avant = plan_.debutTableau;
    for (qint64 d : plan_.debutsLignes) {
        sain = sain && d >= avant && d <= plan_.finLignes;
        avant = d;
    }
    for (const PlanPage::Groupe& g : plan_.groupes)
        sain = sain && g.debut <= g.fin && g.fin <= taille && g.ligne >= 0 && g.ligne < nombreLignes();
    // An empty plan has no rows and is not complete, so nombreParties gives 1 and partie returns
    // the page whole.
    if (!sain)
        plan_ = PlanPage();
}

int PagesResultat::nombreParties() const
{
    if (!plan_.complet() || nombreLignes() <= kLignesParPartie)
        return 1;
    // Rounds up: 1001 rows give (1001 + 499) / 500 = 3 parts, the last holding one row.
    return (nombreLignes() + kLignesParPartie - 1) / kLignesParPartie;
}

int PagesResultat::premiere(int n) const
{
    n = std::clamp(n, 0, nombreParties() - 1);
    // Part 1 starts at row 501. With no rows this still gives 1, while derniere gives 0.
    return std::min(n * kLignesParPartie + 1, std::max(nombreLignes(), 1));
}

int PagesResultat::derniere(int n) const
{
    n = std::clamp(n, 0, nombreParties() - 1);
    return std::min((n + 1) * kLignesParPartie, nombreLignes());
}

QString PagesResultat::libelle(int n) const
{
    return QStringLiteral("Lignes %1 à %2 sur %3").arg(premiere(n)).arg(derniere(n)).arg(nombreLignes());
}

QByteArray PagesResultat::navigation(int n) const
{
    QString t = QStringLiteral("<p><font face='Arial' size=2>") + libelle(n)
                + QStringLiteral(" <i>(l'impression et l'export donnent toutes les lignes)</i>");
    if (n > 0)
        t += QStringLiteral("&nbsp;&nbsp; <a href='%1:%2'>‹ Précédentes</a>").arg(QLatin1String(kSchemaPartie)).arg(n - 1);
    if (n + 1 < nombreParties())
        t += QStringLiteral("&nbsp;&nbsp; <a href='%1:%2'>Suivantes &gt;</a>").arg(QLatin1String(kSchemaPartie)).arg(n + 1);
    t += QStringLiteral("</font></p>");
    return lignePage(t);
}

QByteArray PagesResultat::partie(int n) const
{
    if (!decoupee())
        return page_;
    n = std::clamp(n, 0, nombreParties() - 1);
    // `a` is the 0-based index of the first row and `b` the index after the last: part 1 of 1001
    // rows has a = 500 and b = 1000.
    const int a = premiere(n) - 1;
    const int b = derniere(n);
    const bool derniere = b == nombreLignes();
    const auto morceau = [this](qint64 debut, qint64 fin) { return page_.mid(debut, fin - debut); };

    QByteArray out;
    out.reserve(page_.size() / nombreParties() + 4096);
    out += morceau(0, plan_.debutTableau);
    out += navigation(n);
    out += morceau(plan_.debutTableau, plan_.debutsLignes[0]);
    // A part that starts inside a group repeats the group's heading.
    const auto g = std::find_if(plan_.groupes.rbegin(), plan_.groupes.rend(),
                                [a](const PlanPage::Groupe& gr) { return gr.ligne < a; });
    // The reverse search finds the nearest earlier group, which relies on groups being noted in
    // row order. When a group starts exactly at row `a`, its own heading is already in the bytes
    // copied below.
    if (a > 0 && g != plan_.groupes.rend()
        && std::none_of(plan_.groupes.begin(), plan_.groupes.end(), [a](const PlanPage::Groupe& gr) { return gr.ligne == a; }))
        out += morceau(g->debut, g->fin);
    // In the last part `b` equals the number of rows, so debutsLignes[b] does not exist and the
    // end of the rows is used instead.
    out += morceau(plan_.debutsLignes[a], derniere ? plan_.finLignes : plan_.debutsLignes[b]);
    if (derniere) {
        out += page_.mid(plan_.finLignes);
        out += navigation(n);
    } else {
        // The page's own closing tags lie after the last row, so an earlier part has to close the
        // table and the page itself.
        out += lignePage(u"</table>");
        out += navigation(n);
        out += lignePage(u"</body></html>");
    }
    return out;
}

}
