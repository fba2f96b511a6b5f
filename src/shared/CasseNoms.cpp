#include "shared/CasseNoms.h"

#include "shared/TextForms.h"

#include <QList>
#include <algorithm>
#include <initializer_list>

namespace orv {

namespace casse_noms {

bool separeMots(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'-'; }
bool finLigne(QChar c) { return c == u'\r' || c == u'\n'; }
bool estApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

// A word of a name or an address: a run between separators, or a one-letter word before the
// apostrophe of its elision ("l'", "d'", "N'"), the apostrophe left to the next word.
struct MotNom {
    qsizetype debut = 0;
    qsizetype fin = 0;   // one past its last character
    bool elide = false;  // "l", "d" or "N" of "l'Église", "d'Alsace", "N'Diaye"
    bool apresBlanc = false;  // a blank, not a hyphen, stands before it
    bool debutLigne = false;  // first word of the text or of a line
};

QList<MotNom> motsNom(QStringView t)
{
    QList<MotNom> mots;
    bool debutLigne = true;
    for (qsizetype i = 0; i < t.size();) {
        if (separeMots(t[i])) {
            debutLigne = debutLigne || finLigne(t[i]);
            ++i;
            continue;
        }
        MotNom m;
        m.debut = i;
        m.debutLigne = debutLigne;
        m.apresBlanc = i > 0 && separeMots(t[i - 1]) && t[i - 1] != u'-';
        if (i + 1 < t.size() && t[i].isLetter() && estApostrophe(t[i + 1])) {
            m.elide = true;
            ++i;
        } else {
            if (estApostrophe(t[i]))  // the apostrophe of the elided word before opens this one
                ++i;
            while (i < t.size() && !separeMots(t[i]))
                ++i;
        }
        m.fin = i;
        mots.append(m);
        debutLigne = false;
    }
    return mots;
}

// Capitals at each word's start (after a blank, a line break, a hyphen or the apostrophe of an
// elided one-letter word), every other letter small.
QString casseMots(QStringView text)
{
    const auto elision = [&](qsizetype i) {
        return i >= 2 && estApostrophe(text[i - 1]) && text[i - 2].isLetter() && (i == 2 || separeMots(text[i - 3]));
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool capital = i == 0 || separeMots(text[i - 1]) || elision(i);
        out += capital ? c.toUpper() : c.toLower();
    }
    return out;
}

// A word as written, without its elision's apostrophe, in small letters.
QString motMinuscule(QStringView text, const MotNom& m)
{
    QString w = text.sliced(m.debut, m.fin - m.debut).toString().toLower();
    if (w.startsWith(u'\'') || w.startsWith(u'\u2019'))
        w.remove(0, 1);
    return m.elide ? w + u'\'' : w;
}

bool parmi(const QString& mot, std::initializer_list<const char16_t*> liste)
{
    for (const char16_t* p : liste)
        if (mot == QStringView(p))
            return true;
    return false;
}

void enMinuscules(QString& out, const MotNom& m)
{
    for (qsizetype i = m.debut; i < m.fin; ++i)
        out[i] = out[i].toLower();
}

bool casseConnue(QStringView text)
{
    bool petite = false, grande = false;
    for (QChar c : text) {
        petite |= c.isLower();
        grande |= c.isUpper();
    }
    return petite && grande;
}

// The words someone wrote in both cases ("McDonald", "'Diaye" of N'Diaye, "Le" of "Rue Le
// Nôtre") put back as written over the proper case made of the whole text.
void garderMotsEcrits(QString& out, QStringView text, const QList<MotNom>& mots)
{
    for (const MotNom& m : mots) {
        const QStringView ecrit = text.sliced(m.debut, m.fin - m.debut);
        if (casseConnue(ecrit))
            std::copy(ecrit.begin(), ecrit.end(), out.begin() + m.debut);
    }
}

}  // namespace casse_noms

QString properName(QStringView text)
{
    using namespace casse_noms;
    QString out = casseMots(text);
    // The particles of a name that someone wrote in small letters stay so ("de La Fontaine",
    // "van Gogh"); a name stored all in capitals or all in small letters says nothing of them.
    const bool connue = casseConnue(text);
    const QList<MotNom> mots = motsNom(text);
    for (const MotNom& m : mots) {
        const QString mot = motMinuscule(text, m);
        const QStringView ecrit = text.sliced(m.debut, m.fin - m.debut);
        const bool ecritPetit = std::none_of(ecrit.begin(), ecrit.end(), [](QChar c) { return c.isUpper(); });
        const bool particule = parmi(mot, {u"de", u"d'", u"du", u"des", u"la", u"le", u"les", u"l'", u"et", u"van",
                                           u"von", u"der", u"den", u"da", u"di", u"del", u"della", u"do", u"dos",
                                           u"das", u"y", u"zu", u"ten", u"ter"});
        // As NomPropre writes them: " D ", " De ", " D'", " L'" and " Et " after a blank.
        const bool apresBlanc = m.apresBlanc && parmi(mot, {u"d", u"de", u"d'", u"l'", u"et"});
        if ((connue && particule && ecritPetit) || apresBlanc)
            enMinuscules(out, m);
    }
    garderMotsEcrits(out, text, mots);
    return out;
}

QString properAddress(QStringView text)
{
    using namespace casse_noms;
    QString out = casseMots(text);
    // Inside a street's name its articles and particles are small ("Impasse des Écoles",
    // "Place de l'Hôtel-de-Ville"); the first word of each line takes its capital, the house
    // number and its "bis" or "ter" aside ("12 bis Le Clos").
    bool premier = true;
    bool apresNumero = false;
    const QList<MotNom> mots = motsNom(text);
    for (const MotNom& m : mots) {
        if (m.debutLigne) {
            premier = true;
            apresNumero = false;
        }
        const QString mot = motMinuscule(text, m);
        const bool numero = std::any_of(mot.begin(), mot.end(), [](QChar c) { return c.isDigit(); });
        if (numero || (apresNumero && parmi(mot, {u"bis", u"ter", u"quater"}))) {
            if (!numero)
                enMinuscules(out, m);
            apresNumero = true;
            continue;
        }
        apresNumero = false;
        if (premier) {
            premier = false;
            continue;
        }
        if (parmi(mot, {u"de", u"d'", u"du", u"des", u"la", u"le", u"les", u"l'", u"et", u"à", u"au", u"aux",
                        u"en", u"sur", u"sous", u"lès", u"lez"}))
            enMinuscules(out, m);
    }
    garderMotsEcrits(out, text, mots);
    return out;
}

QString nomEnCapitales(QStringView nom)
{
    const QString capitales = nom.toString().toUpper();
    const QString petites = nom.toString().toLower();
    if (nom == petites || properName(capitales) == nom)
        return capitales;
    return nom.toString();
}

QString texteEcrit(QStringView text)
{
    return casse_noms::casseConnue(text) ? text.toString() : NomPropre(text);
}

}
