#pragma once
#include <QString>
#include <QStringList>

#include "shared/Montant.h"

// The article suggestions of the finance editor: the articles of the first line of the
// documents of the last 100 days, each listed once with its most used price, as items of
// the list `ListeArticles` (the article padded or cut to 60 characters, then the price).
// The editor fills its list with `ChargerArticles` once per opening, scrolls it with
// `ChercherArticle` while an article is typed, and fills a line from a picked item.
namespace orv {

class Database;

namespace finance {

// "Conseil" + 53 blanks + " 1250.5": the price with a point, no groups, a blank in front of
// a price that is not negative.
QString ElementArticle(const QString& article, Montant prix);

// The items, most used first; an empty list when they cannot be read.
QStringList ChargerArticles(Database& db);

// The index of the first item that begins with the text, case ignored; -1 when none does
// or the text is empty.
int ChercherArticle(const QStringList& items, const QString& texte);

// What a picked item puts into its line: the first 50 characters without the blanks around
// them, and the number read from the 50th character on.
struct ChoixArticle {
    QString article;
    Montant montant;
};
ChoixArticle LireChoixArticle(const QString& item);

}
}
