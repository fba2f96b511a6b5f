/*
 * Shortens a job title to two words of its term-table form.
 */
#include "cvanalysis/NormaliserIntitule.h"

#include "cvanalysis/NormaliserTermes.h"

#include <QStringList>

namespace orv {

std::optional<QString> NormaliserIntitule(const QString& intitule)
{
    QString t = NormaliserTermes(intitule, false);
    // Before the split, so this term alone yields two words, whereas a lone CP returns nothing.
    t.replace(QStringLiteral("CHARGEAFFAIRE"), QStringLiteral("CHARGE D'AFFAIRES"));
    QStringList mots = t.split(QLatin1Char(' '));
    if (mots.size() < 2)
        return std::nullopt;
    if (mots[0] == QLatin1String("CP"))
        mots[0] = QStringLiteral("CHEF DE PROJET");
    return mots[0] + QLatin1Char(' ') + mots[1];
}

}
