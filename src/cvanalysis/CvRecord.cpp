/*
 * Cuts a joined CV record and picks one field by enum value.
 */
#include "cvanalysis/CvRecord.h"

namespace orv {

QString champCV(const QString& resultat, ChampCV champ)
{
    // Empty parts are kept, so positions hold: "A||B" has B at 2.
    const QStringList fields = resultat.split(QLatin1Char('|'));
    const int i = static_cast<int>(champ);
    return i < fields.size() ? fields[i] : QString();
}

}
