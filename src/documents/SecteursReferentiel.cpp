/*
 * Scores each sector row by how often the text uses the words of its synonyms, and writes the two
 * leading sectors with their shares. The database overload reads the rows, closes the recordset
 * and hands them to the overload that counts, which needs no database. Both refuse short texts,
 * the first before it opens anything.
 */
#include "documents/SecteursReferentiel.h"

#include "cvanalysis/NormaliserTermes.h"
#include "database/SharedDatabase.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

namespace orv {

QString percentText(double value, QChar decimalSeparator)
{
    QString s = QString::number(value, 'g', 15);
    s.replace(QLatin1Char('.'), decimalSeparator);
    return s;
}

QString CalculSecteursReferentiel(const QString& texte, const QList<LigneSecteur>& secteurs,
                                  QChar decimalSeparator)
{
    if (texte.size() <= 200 || secteurs.isEmpty())
        return QString();

    // Every word of the text counts as many times as it occurs.
    QHash<QString, int> occurrences;
    // Text and synonyms go through the same normalisation, without which their words would not
    // compare.
    for (const QString& word : NormaliserTermes(texte, false).split(u' ', Qt::SkipEmptyParts))
        ++occurrences[word];

    int best = 0, second = 0, third = 0;
    QString sector1, sector2;
    for (const LigneSecteur& row : secteurs) {
        const QString form = u' ' + NormaliserTermes(row.synonymes, false) + u' ';
        int count = 0;
        // A text word adds all its occurrences once per row, however often the synonyms repeat it.
        // The blanks prevent matches inside longer words, but one word of a synonym phrase is
        // enough.
        for (auto it = occurrences.cbegin(); it != occurrences.cend(); ++it)
            if (form.contains(u' ' + it.key() + u' '))
                count += it.value();
        // The former best is dropped, not moved down to second place.
        if (count > best) {
            best = count;
            sector1 = row.terme;
        } else if (count > second) {
            second = count;
            sector2 = row.terme;
        } else if (count > third) {
            third = count;
        }
    }

    // The third count weighs in the total though its sector is not named, so the two shares may
    // add up to less than 100: counts of 6, 3 and 1 give 60 and 30.
    const int total = best + second + third;
    // Also keeps the divisions below from dividing by zero.
    if (total == 0)
        return QString();
    const double p1 = double(best) / double(total) * 100.0;
    const double p2 = double(second) / double(total) * 100.0;
    return sector1 + u';' + sector2 + u';' + percentText(p1, decimalSeparator) + u';'
           + percentText(p2, decimalSeparator);
}

QString CalculSecteursReferentiel(const QString& texte)
{
    if (texte.size() <= 200)
        return QString();
    Database& db = BaseCommune();
    db = OuvrirBase();
    if (!db.isOpen())
        return QString();
    Recordset rs = db.openRecordset(QStringLiteral("select * from Referentiel where Famille = 'Secteur' and "
                                                   "Activite = 'INFORMATIONS COMMUNES'"),
                                    {}, ReadOnly);
    if (!rs.isOpen() || !rs.hasField(QStringLiteral("Terme")) || !rs.hasField(QStringLiteral("synonymes"))) {
        rs.Close();
        return QString();
    }
    QList<LigneSecteur> rows;
    for (; !rs.Eof(); rs.MoveNext())
        rows.append({rs.text(QStringLiteral("Terme")), rs.text(QStringLiteral("synonymes"))});
    // Read before the recordset is closed. Rows cut short by an error would give wrong shares, so
    // they are dropped and the result is empty.
    const bool failed = rs.error().isError();
    rs.Close();
    if (failed)
        return QString();
    const QString point = QLocale::system().decimalPoint();
    return CalculSecteursReferentiel(texte, rows, point.isEmpty() ? QChar(u',') : point.front());
}

}
