/*
 * Decides whether a word can belong to a name, and picks a street address, a postcode with its
 * town or a phone number out of a line. The word tests compare a folded form with fixed word
 * lists; the name test ends with the heading test of the line rules, so it also depends on that
 * module's per-thread flag. The line extractors split the text at blanks, judge the first few
 * words, and return an empty string when the line does not fit. For phones, `numeroEcrit`
 * recognises the number and `ExtraireTelephone` only groups and shortens it.
 */
#include "cvanalysis/MotsIdentite.h"

#include "cvanalysis/LignesCV.h"
#include "cvanalysis/TexteCV.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"

#include <QSet>

#include <cmath>

namespace orv {

using namespace cvtext;

namespace {

// Searched as one text, so a piece of a listed word is refused too: "PARC" stands inside
// "PARCOURS".
constexpr QStringView kMotsRefuses =
    u" DEPUIS JOBINGENIEUR PROFIL CV ACCUEIL PAGE WORK IDF PRENOM NOM COMPETENCES EXPERIENCE "
    u"PROFESSIONNELLE PARCOURS RESUME PERSONAL EDUCATION ACCOUNT NOMBRE INGÉNIEUR CVTHEQUE "
    u"CIVIL ENGINEER CONSULTANT FORMATEUR ";

// Matched as whole words only. "MARIEE" has to be here: in the list above it would refuse the
// first name "MARIE". "SOCIETE" and "SOCIÉTÉ" are both needed because `EstMotNom` compares an
// upper-case form that keeps its accents.
constexpr QStringView kMotsEntiersRefuses =
    u" CONTACT VITAE CURRICULUM TELEPHONE FAMILLE TECHNICIEN INGENIEUR CELIBATAIRE MARIEE TEL "
    u"MOBILE UTILISATEUR SOCIETE SOCIÉTÉ COM ENGINEERING IMG GESTION SYSTEME MADAME MONSIEUR "
    // The placeholders a template leaves where the name or the address goes.
    u"XYZ XXX XXXX UNKNOWN ADDRESS ADRESSE LOREM IPSUM ";

constexpr QStringView kVoies =
    u" RUE CITE RUELLE AVENUE QUAI ZA ZAC ZI AV R PARC RESIDENCE IMPASSE BOULEVARD SQUARE BD "
    u"BLV BVD BLD BV BAT ALLEE ESPLANADE PLACE BP ROUTE TSA CHEMIN LOT RN ALL ALLE COURS BIS "
    u"TER JARDINS JARDIN CORNICHE PASSAGE GALERIE VILLA BLOC LOTISSEMENT ";

// Whether " mot " stands in a list of words framed by blanks: a word of the list, or for a
// text holding blanks a run of its words. The words are looked up in a set made once.
class ListeEncadree {
public:
    // The set holds views into `liste`, not copies, so the text must outlive the object; the two
    // lists used are constants.
    explicit ListeEncadree(QStringView liste) : liste_(liste)
    {
        for (QStringView m : liste.split(u' ', Qt::SkipEmptyParts))
            mots_.insert(m);
    }
    bool tient(QStringView mot) const
    {
        if (!mot.isEmpty() && !mot.contains(u' '))
            return mots_.contains(mot);
        // A text with blanks must match neighbouring words in the list's order: "ZA ZAC" is found,
        // "RUE PARC" is not. An empty text makes a key of two blanks, which neither list holds.
        QString cle;
        cle.reserve(mot.size() + 2);
        cle += QLatin1Char(' ');
        cle += mot;
        cle += QLatin1Char(' ');
        return liste_.contains(cle);
    }

private:
    QStringView liste_;
    QSet<QStringView> mots_;
};

// Without a blank at each end, the first and last words of a list could not be found by a key
// framed with blanks.
static_assert(kVoies.front() == u' ' && kVoies.back() == u' ');
static_assert(kMotsEntiersRefuses.front() == u' ' && kMotsEntiersRefuses.back() == u' ');

const ListeEncadree& voies()
{
    // Built at the first call and only read afterwards; the language makes this first construction
    // safe between threads.
    static const ListeEncadree l(kVoies);
    return l;
}

const ListeEncadree& motsEntiersRefuses()
{
    static const ListeEncadree l(kMotsEntiersRefuses);
    return l;
}

}

bool EstGroupeChiffres(QStringView mot)
{
    if (mot.isEmpty())
        return false;
    for (QChar c : mot) {
        if (!((c >= u'0' && c <= u'9') || c == u'+'))
            return false;
    }
    return true;
}

bool EstParticule(QStringView mot)
{
    if (mot.size() != 2)
        return false;
    const QString u = upper(mot);
    return u == QLatin1String("EL") || u == QLatin1String("LE") || u == QLatin1String("DE");
}

bool EstMotVoie(QStringView mot)
{
    SearchForm tampon;
    const QStringView forme = NormaliserMajuscules(mot, tampon);
    return !forme.isEmpty() && voies().tient(forme);
}

bool EstMotNom(QStringView mot)
{
    QString u = upper(mot);
    // "JEAN-PIERRE" is judged on "JEAN". The cut comes before the length test, so a word starting
    // with a hyphen becomes empty and is refused.
    const qsizetype tiret = u.indexOf(QLatin1Char('-'));
    if (tiret >= 0)
        u.truncate(tiret);
    if (u.size() < 3 || u == QLatin1String("IDF") || u == QLatin1String("AND"))
        return false;
    if (leadingValue(u) != 0)
        return false;
    bool voyelle = false;
    for (QChar c : u) {
        switch (c.unicode()) {
        case u'E': case u'A': case u'\u00C9': case u'O': case u'I': case u'U': case u'Y':
            voyelle = true;
            break;
        case u'.': case u',': case u'/': case u';': case u'2': case u'1': case u':': case u'&':
        case u'@': case u')': case u'0':
            // One such sign refuses the word, even after a vowel has been found.
            return false;
        default:
            // Names written in another alphabet (Greek, Cyrillic…) have vowels of their own.
            if (c.unicode() >= 0x370 && c.isLetter())
                voyelle = true;
            break;
        }
    }
    if (!voyelle)
        return false;
    if (holds(kMotsRefuses, u) || motsEntiersRefuses().tient(u))
        return false;
    // Position 0 applies the rules for the top of a CV, where "OBJECTIF" is a heading. The heading
    // flag counts too: "DIPLOME" is refused while it is false and accepted once it is true.
    return !EstTitreSection(u, 0);
}

QString ExtraireAdresse(QStringView ligne)
{
    const qsizetype blanc = pos(ligne, u" ");
    if (blanc <= 1 || ligne.size() >= 40)
        return QString();
    QString w = ligne.toString();
    replaceAll(w, u"ADRESSE", u"");
    // "PLACE" is a street word, so "MISE EN PLACE SERVEURS" would otherwise be taken for an
    // address.
    replaceAll(w, u"MISE EN PLACE", u"");
    w = trimmed(w);
    BlankPieces mots;
    splitBlanks(w, mots);
    if (mots.isEmpty())
        return QString();
    // "PLACE OF BIRTH" also opens with a street word, hence the refusal in both rules below.
    const bool naissance = holds(w, u"BIRTH");
    if (mots.size() >= 3 && w.size() > 7 && !naissance) {
        if (EstMotVoie(mots[2]) || EstMotVoie(mots[1]) || EstMotVoie(mots[0])
            || (holds(w, u"DRIVE") && leadingValue(mots[0]) > 0))
            return w;
    }
    // Shorter lines pass only when the street word comes first, as in "RUE PASTEUR" or "BP 123".
    if (EstMotVoie(mots[0]) && !naissance)
        return w;
    return QString();
}

QString ExtraireCPVille(QStringView ligne)
{
    // Besides refusing short lines, this makes the index `l.size() - 6` below valid.
    if (ligne.size() <= 9)
        return QString();
    QString l = ligne.toString();
    // A postcode at the end of a line that does not start with a number goes first; the
    // last digits of a longer number ("T +33 270281967") are none.
    if (leadingValue(right(l, 5)) > 2050 && leadingValue(l) == 0 && !l[l.size() - 6].isDigit())
        l = trimmed(QString(right(l, 5) + QLatin1Char(' ') + left(l, l.size() - 6)));
    if (l.size() >= 38)
        return QString();
    BlankPieces mots;
    splitBlanks(l, mots);
    if (mots.size() < 2)
        return QString();
    const double n = leadingValue(l);
    const int annee = currentYear();
    // A number within 40 years of the current one is taken for a year, and digits in the second
    // word point to a longer number; "69003 LYON" passes.
    if (n > 1100 && n < 99999 && std::fabs(n - annee) > 40 && !EstGroupeChiffres(mots[1]))
        return l;
    // A postcode written in two pieces, "69 003 LYON". The third word must not be digits, or "06
    // 123 456" would pass.
    if (mots[0].size() == 2 && leadingValue(mots[0]) > 0 && mots[1].size() == 3
        && EstGroupeChiffres(mots[1]) && mots.size() >= 3 && !EstGroupeChiffres(mots[2]))
        return l;
    return QString();
}

QString numeroEcrit(QStringView ligne, bool* unMorceau)
{
    if (unMorceau)
        *unMorceau = false;
    // A line that ends with a year ("1998 2003") holds no number; the last digits of a number
    // written in one piece ("+33 270281967", "0612341975") are no year.
    const double fin = leadingValue(right(ligne, 4));
    if (fin > 1950 && fin <= currentYear() && (ligne.size() < 5 || !ligne[ligne.size() - 5].isDigit()))
        return QString();
    QString l = ligne.toString();
    // Done before the search for years, so that "12-2003 PARIS" becomes "12 2003 PARIS" and is
    // refused for its " 200".
    l.replace(QLatin1Char('-'), QLatin1Char(' '));
    const qsizetype fax = pos(l, u"FAX");
    if ((fax >= 1 && fax <= 10) || holds(l, u" 200") || holds(l, u" 199"))
        return QString();
    const qsizetype barre = pos(l, u"/");
    // Only the text before the first slash is read, so the first of two numbers is kept.
    if (barre > 0)
        l = left(l, barre - 1);
    // Longer labels go before the shorter ones they contain. With "TEL" first, "TELEPHONE" would
    // end as a stray "E", which as first word would make the digit-group test fail.
    for (QStringView etiquette : {QStringView(u"TELEPHONE"), QStringView(u"TEL"),
                                  QStringView(u"PHONE"), QStringView(u"CEL"),
                                  QStringView(u"MOBILE"), QStringView(u"MOB"), QStringView(u"FIXE"),
                                  QStringView(u"HOME"), QStringView(u"PORTABLE")})
        replaceAll(l, etiquette, u"");
    l = trimmed(l);
    BlankPieces mots;
    splitBlanks(l, mots);

    QString r;
    if (mots.size() < 4) {
        QString chiffres = l;
        chiffres.remove(QLatin1Char(' '));
        SearchForm forme;
        // Up to three pieces count as one: "06 12341975" is joined for the test and gives
        // 612341975, above 100000. The result keeps its blanks.
        if (leadingValue(NormaliserMajuscules(chiffres, forme)) > 100000) {
            r = l;
            if (unMorceau)
                *unMorceau = true;
        }
    } else if (EstGroupeChiffres(mots[0]) && EstGroupeChiffres(mots[1])
               && EstGroupeChiffres(mots[2]) && EstGroupeChiffres(mots[3])) {
        // Day, month and year: "12 05 1985 75" is a date, while "06 12 34 56" is not, as 34 is no
        // year.
        const bool date = leadingValue(mots[0]) < 32 && leadingValue(mots[1]) < 13
                          && leadingValue(mots[2]) > 1920;
        if (!date) {
            r = l;
            replaceAll(r, u"RIEN", u"");
            if (l.size() > 15) {
                // Cut before the first letter (or other sign above "9") from position 10 on.
                qsizetype coupe = 0;
                // "01 02 03 04 05 BUREAU" is cut at index 15, which leaves "01 02 03 04 05". As
                // the scan starts at 9, 0 can stand for nothing found.
                for (qsizetype i = 9; i < l.size(); ++i) {
                    if (l[i] != u' ' && l[i].unicode() > u'9') {
                        coupe = i;
                        break;
                    }
                }
                r = coupe > 0 ? trimmed(QStringView(l).first(coupe)) : trimmed(l);
            }
        }
    }
    return r;
}

QString ExtraireTelephone(QStringView ligne, QStringView pays)
{
    bool unMorceau = false;
    QString r = numeroEcrit(ligne, &unMorceau);
    // A number written in one piece is shown grouped.
    if (unMorceau)
        r = pays.isEmpty() ? FormaterTelephone(r, 0, QString()) : formatPhoneForCountry(r, 0, pays);
    // The cut comes after the grouping, so the blanks added count in the 20 characters.
    return r.left(20);
}

}
