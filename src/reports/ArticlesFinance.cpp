/*
 * Builds the list of articles to pick from: those of the finance lines created in the last 100
 * days, the most used first, each article once with one price. An entry is plain text, the article
 * in a fixed-width column and the price after it; that text is searched by its beginning and split
 * again once chosen.
 */
#include "reports/ArticlesFinance.h"

#include "database/Database.h"
#include "shared/Clock.h"

namespace orv::finance {

namespace {

constexpr int kLargeurArticle = 60;
constexpr int kLargeurChoix = 50;

// The price as a number is written: no trailing zeros, a point, a blank before a number that
// is not negative.
QString textePrix(Montant prix)
{
    // "12.00" becomes "12" and "12.50" becomes "12.5"; "12.05" stays as it is.
    QString t = prix.texteSql();
    if (t.endsWith(QLatin1String(".00")))
        t.chop(3);
    else if (t.endsWith(u'0'))
        t.chop(1);
    return prix < Montant() ? t : QLatin1Char(' ') + t;
}

}

QString ElementArticle(const QString& article, Montant prix)
{
    return article.left(kLargeurArticle).leftJustified(kLargeurArticle, u' ') + textePrix(prix);
}

QStringList ChargerArticles(Database& db)
{
    QStringList items;
    if (!db.isOpen())
        return items;
    // Grouped and counted on both engines, so an article shows the price used most often.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT `Article1`, `Montant1`, COUNT(*) AS n FROM `Finance` WHERE `DateCreation` > ? "
                       "GROUP BY `Article1`, `Montant1` ORDER BY n DESC, `Article1`, `Montant1`"),
        {Clock::now().addDays(-100)}, ReadOnly | ForwardOnly | ExactDecimals, StatementForm::Native);
    QString vus;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QString article = rs.text(0);
        // The ";" on both sides makes the search match whole names: without them "Pain" would
        // count as seen inside "Pain complet".
        const QString cle = QLatin1Char(';') + article + QLatin1Char(';');
        if (vus.contains(cle))
            continue;
        vus += cle;
        items << ElementArticle(article, Montant::depuisBase(rs.value(1)));
    }
    return items;
}

int ChercherArticle(const QStringList& items, const QString& texte)
{
    // Every entry starts with an empty text, so without this test an empty search would give the
    // first entry.
    if (texte.isEmpty())
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].startsWith(texte, Qt::CaseInsensitive))
            return int(i);
    return -1;
}

ChoixArticle LireChoixArticle(const QString& item)
{
    return {item.left(kLargeurChoix).trimmed(), Montant::depuisTexte(QStringView(item).mid(kLargeurChoix - 1))};
}

}
