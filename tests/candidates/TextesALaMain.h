#pragma once
// What a reader finds in a CV text by hand, for the keyword search tests to count the CVs they
// expect from the texts themselves: the text's words folded (accents off by Unicode
// decomposition, small letters, anything but a letter or a digit between words), then a word
// among given forms, a piece of a word inside one, or a phrase as words in a row.
#include <QString>
#include <QStringList>

#include <vector>

namespace orv::test {

inline QStringList motsALaMain(const QString& texte)
{
    QString plat;
    for (const QChar c : texte.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            plat += c.isLetterOrNumber() ? c.toLower() : QLatin1Char(' ');
    return plat.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One of the words is one of the forms (folded already).
inline bool tientMot(const QStringList& mots, const std::vector<const char*>& formes)
{
    for (const char* f : formes)
        if (mots.contains(QLatin1String(f)))
            return true;
    return false;
}

// One of the words holds the piece, folded as the words are, anywhere in it.
inline bool tientDedans(const QStringList& mots, const QString& morceau)
{
    const QStringList m = motsALaMain(morceau);
    if (m.size() != 1)
        return false;
    for (const QString& w : mots)
        if (w.contains(m.first()))
            return true;
    return false;
}

// The phrase's words, folded, stand in a row among the words.
inline bool tientPhrase(const QStringList& mots, const QString& phrase)
{
    const QStringList p = motsALaMain(phrase);
    if (p.isEmpty())
        return false;
    for (qsizetype k = 0; k + p.size() <= mots.size(); ++k)
        if (mots.mid(k, p.size()) == p)
            return true;
    return false;
}

}
