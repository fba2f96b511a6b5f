#include "cvanalysis/EmailIntitule.h"

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

namespace orv {

using namespace cvtext;

namespace {

// Digits, letters without accents, "_", "@" and a few signs belong to an address; a blank,
// ",", ":", brackets and accented letters end it.
inline bool caractereAdresse(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'z' && u != u':') || u == u'.' || u == u'-';
}

}

QString ExtraireEmail(QStringView texte)
{
    qsizetype p = texte.indexOf(u'@');
    if (p < 0)
        return QString();
    if (p + 1 < texte.size() && texte[p + 1] == u' ') {
        const qsizetype suivant = texte.indexOf(u'@', p + 1);
        if (suivant >= 0)
            p = suivant;
    }
    while (p >= 0) {
        qsizetype debut = p;
        while (debut > 0 && caractereAdresse(texte[debut - 1]))
            --debut;
        qsizetype fin = p + 1;
        while (fin < texte.size() && caractereAdresse(texte[fin]))
            ++fin;
        if (fin - debut > 6)
            return texte.sliced(debut, fin - debut).toString();
        p = texte.indexOf(u'@', p + 1);
    }
    return QString();
}

bool EstEmail(QStringView mot)
{
    if (mot.contains(u' '))
        return false;
    const qsizetype arobase = mot.indexOf(u'@');
    if (arobase < 1 || !mot.contains(u'.'))
        return false;
    // Only the domain up to a second "@" counts: "a@b@c.fr" is not an address.
    QStringView domaine = mot.sliced(arobase + 1);
    if (const qsizetype second = domaine.indexOf(u'@'); second >= 0)
        domaine = domaine.first(second);
    return domaine.contains(u'.');
}

QString ExtraireIntitulePoste(const QString& texte)
{
    QString r;
    if (texte.size() < 50 && pos(upper(texte), u"H/F") > 10)
        r = texte;

    QString t = texte;
    qsizetype p = pos(t, u"(");
    if (p > 0)
        t = left(t, p - 1);
    // Small letters are put one for one: the text cut at the first word is the small-letter
    // text cut at the same place, and is not lowered again for the second.
    const QString minuscules = lower(t);
    QStringView petites(minuscules);
    for (QStringView coupe : {QStringView(u" chez "), QStringView(u" pour ")}) {
        p = pos(petites, coupe);
        if (p > 0) {
            t = left(t, p - 1);
            petites = petites.first(p - 1);
        }
    }

    // "Comptable (H/F)" cut before its bracket keeps no blank at its end.
    t = trimmed(t);
    BlankPieces mots;
    splitBlanks(t, mots);
    for (qsizetype i = 0; i < mots.size(); ++i) {
        if (!EstIntitulePoste(mots[i]))
            continue;
        QString titre = mots[i].toString();
        for (qsizetype k = i + 1; k <= i + 3 && k < mots.size(); ++k)
            if (k < i + 3 || mots[k].size() > 3)
                titre.append(QLatin1Char(' ')).append(mots[k]);
        return titre;
    }
    if (!EstIntitulePoste(t))
        return r;

    // The whole line reads as a title: drop dates, advertisement words and gender marks.
    const int annee = currentYear();
    for (int y = annee - 10; y <= annee; ++y) {
        p = pos(t, QString::number(y));
        if (p > 0)
            t = mid(t, p + 5);
    }
    replaceAll(t, u"OFFRE D EMPLOI", u"");
    for (QStringView mot : {QStringView(u" DETAIL "), QStringView(u" OFFRE "), QStringView(u" POSTE "),
                            QStringView(u" H F "), QStringView(u" H/F ")})
        replaceAll(t, mot, u" ");
    t = NomPropre(t);
    replaceAll(t, u" L ", u" l'");
    replaceAll(t, u" A ", u" à ");
    for (QStringView mot : {QStringView(u" Trice "), QStringView(u" Ve "), QStringView(u" Ere ")})
        replaceAll(t, mot, u" ");
    replaceAll(t, u"ee ", u"ée ");
    replaceAll(t, u" DIPLOME ", u" ", Qt::CaseInsensitive);
    t = left(trimmed(t), 100);
    for (int y = annee - 30; y <= annee; ++y)
        replaceAll(t, QString(QString::number(y) + QLatin1Char(' ')), u"");
    return t;
}

}
