#include "cvanalysis/NomComplet.h"

#include "cvanalysis/MotsIdentite.h"
#include "shared/TextForms.h"

#include <QStringList>

namespace orv {

namespace {

bool nomCompletCapitales(const QString& m)
{
    return m == m.toUpper() && m != m.toLower();
}

bool nomCompletPropre(const QString& m)
{
    return !m.isEmpty() && m.at(0).isUpper() && !nomCompletCapitales(m);
}

QString nomCompletJoindre(const QStringList& w, qsizetype debut, qsizetype fin)
{
    return w.mid(debut, fin - debut).join(QLatin1Char(' '));
}

}  // namespace

NomEtPrenom SeparerNomComplet(QStringView complet)
{
    const QStringList w = complet.toString().simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype n = w.size();
    NomEtPrenom r;
    if (n == 0)
        return r;
    r.nom = w.join(QLatin1Char(' '));
    if (n == 1)
        return r;
    auto prendre = [&](qsizetype debutPrenom, qsizetype finPrenom) {
        r.prenom = nomCompletJoindre(w, debutPrenom, finPrenom);
        r.nom = debutPrenom == 0 ? nomCompletJoindre(w, finPrenom, n) : nomCompletJoindre(w, 0, debutPrenom);
        return r;
    };

    // A particle: "Jean de Lattre" (first name, particle, surname) or "de Gaulle Charles".
    if (n == 3 && EstParticule(w[1]) && EstPrenom(w[0]))
        return prendre(0, 1);
    if (n == 3 && EstParticule(w[0]) && EstPrenom(w[2]))
        return prendre(2, 3);

    // Capitals tell the surname: "Anne MARTIN", "MARTIN Anne", "Anne Marie DUPONT".
    qsizetype capitales = 0;
    for (const QString& m : w)
        capitales += nomCompletCapitales(m) ? 1 : 0;
    if (capitales > 0 && capitales < n) {
        if (!nomCompletCapitales(w[0])) {
            qsizetype k = 0;
            while (k < n && nomCompletPropre(w[k]))
                ++k;
            if (k > 0 && k < n && nomCompletCapitales(w[k]))
                return prendre(0, k);
        } else {
            qsizetype k = 0;
            while (k < n && nomCompletCapitales(w[k]))
                ++k;
            if (k < n && nomCompletPropre(w[k]))
                return prendre(k, n);
        }
    }

    // Both in capitals: the known first name; the second one when both are ("MARTIN ANNE").
    if (capitales == n && n == 2) {
        if (EstPrenom(w[1]))
            return prendre(1, 2);
        if (EstPrenom(w[0]))
            return prendre(0, 1);
        return r;
    }

    // Known first names in front ("Anne Martin", "Jean Pierre Durand"), else one at the end
    // ("Martin Anne").
    qsizetype k = 0;
    while (k < n - 1 && EstPrenom(w[k]) && EstMotNom(w[k]))
        ++k;
    if (k > 0)
        return prendre(0, k);
    if (EstPrenom(w[n - 1]) && EstMotNom(w[n - 1]))
        return prendre(n - 1, n);
    return r;
}

}
