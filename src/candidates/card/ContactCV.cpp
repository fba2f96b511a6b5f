/*
 * Builds the texts and SQL conditions used to reach candidates. A selection string goes through
 * numerosSelection to become checked integers, which conditionNumeros turns into a filter;
 * conditionStatut filters by status instead.
 */
#include "candidates/card/ContactCV.h"

#include "database/FilterLiteral.h"

#include <QSet>
#include <QStringList>

namespace orv::contact_cv {

QString destinataire(const QString& prenom, const QString& nom, const QString& email)
{
    // The joined name is trimmed as a whole, so a missing first name leaves no leading blank.
    return (prenom + QLatin1Char(' ') + nom).trimmed() + QLatin1Char('<') + email.trimmed() + QLatin1Char('>');
}

QString nomCourrier(const QString& nom, const QString& prenom)
{
    return QStringLiteral("Courrier ") + nom + QLatin1Char(' ') + prenom;
}

QString societeCandidat(const QString& prenom, const QString& nom) { return prenom + QLatin1Char(' ') + nom; }

QList<qint64> numerosSelection(const QString& selection)
{
    QList<qint64> nums;
    QSet<qint64> vus;
    for (const QString& m : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = m.toLongLong(&ok);
        // "12 abc -3 12 15" gives 12, 15: the set drops repeats while the list keeps the order.
        if (ok && n > 0 && !vus.contains(n)) {
            vus.insert(n);
            nums << n;
        }
    }
    return nums;
}

QString conditionNumeros(const QList<qint64>& numeros)
{
    // An empty list would give "in ()", which is not valid SQL.
    if (numeros.isEmpty())
        return QString();
    QStringList t;
    for (qint64 n : numeros)
        t << QString::number(n);
    return QStringLiteral(" NumSoc in (select NumSoc from CV where Num in (") + t.join(QLatin1Char(','))
           + QStringLiteral("))");
}

QString conditionStatut(const QString& statut)
{
    return QStringLiteral(" NumSoc in (select NumSoc from CV where StatutCV = ") + filterLiteral(statut)
           + QStringLiteral(")");
}

}
