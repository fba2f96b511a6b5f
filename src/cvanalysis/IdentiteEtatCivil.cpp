#include "cvanalysis/AnalyseIdentite.h"

#include "cvanalysis/PhraseSet.h"
#include "shared/TextForms.h"

#include <array>
#include <cmath>

// Marital status and children, birth date and place, nationality, and the CV's date from the
// latest year it names.
namespace orv::identitecv {

using namespace cvtext;

namespace {

// The words of the personal status, sought in one pass over the normalised text.
namespace etat {
enum : qsizetype {
    Celibataire, Single, Divorce, Divorced, Divorcee, Mariee, Maritale, Married, Veuf, Veuve,
    Pacse, Pacsee, Enfant4, Enfant3, Enfant2, Enfant1, Children, UnEnfant, Calle, Carrer, RcC,
    Espana, Espagne, Madrid, Barcelon};
}

const PhraseSet& phrasesEtat()
{
    static const QStringView p[] = {
        u"CELIBATAIRE", u"SINGLE", u"DIVORCE ", u"DIVORCED", u"DIVORCEE", u" MARIEE ", u" MARITALE ",
        u" MARRIED ", u" VEUF ", u" VEUVE ", u" PACSE ", u" PACSEE ", u"4 ENFANT", u"3 ENFANT",
        u"2 ENFANT", u"1 ENFANT", u" CHILDREN", u"UN ENFANT", u" CALLE ", u" CARRER ", u"RC C ",
        u" ESPANA ", u" ESPAGNE ", u" MADRID ", u" BARCELON"};
    static const PhraseSet set(p);
    return set;
}

}

void AnalyseIdentite::situationPersonnelle()
{
    const QString& t = travail_;
    const PhraseSet& set = phrasesEtat();
    const PhraseSet::Found trouve = set.scan(t);
    const auto a = [&](qsizetype k) { return trouve.has(k); };
    // Within the first `n` characters.
    const auto dans = [&](qsizetype k, qsizetype n) { return trouve.has(k) && trouve.first[k] + set.length(k) <= n; };
    step([&] {
        QString& s = f(C::Situation);
        if (a(etat::Celibataire) || a(etat::Single))
            s = QStringLiteral("C");
        // The feminine form too: "DIVORCEE" holds no "DIVORCE ".
        if (a(etat::Divorce) || a(etat::Divorced) || a(etat::Divorcee))
            s = QStringLiteral("D");
        if (a(etat::Mariee) || a(etat::Maritale) || a(etat::Married))
            s = QStringLiteral("M");
        if (holds(sourceMin_, u"marié"))
            s = QStringLiteral("M");
        if (a(etat::Veuf) || a(etat::Veuve))
            s = QStringLiteral("V");
        if (a(etat::Pacse) || a(etat::Pacsee))
            s = QStringLiteral("P");
    });
    step([&] {
        QString& e = f(C::NbEnfants);
        for (const auto& [k, n] : {std::pair<qsizetype, char16_t>{etat::Enfant4, u'4'}, {etat::Enfant3, u'3'},
                                   {etat::Enfant2, u'2'}, {etat::Enfant1, u'1'}})
            if (a(k))
                e = QString(QChar(n));
    });
    step([&] {
        // Only a digit counts: "TWO CHILDREN" would give "O".
        if (dans(etat::Children, 150)) {
            const QString n = mid(t, trouve.first[etat::Children], 1);
            if (!n.isEmpty() && n[0].isDigit())
                f(C::NbEnfants) = n;
        }
    });
    step([&] {
        if (dans(etat::UnEnfant, 150))
            f(C::NbEnfants) = QStringLiteral("1");
    });
    step([&] {
        if ((dans(etat::Calle, 300) || dans(etat::Carrer, 300) || dans(etat::RcC, 300))
            && (dans(etat::Espana, 300) || dans(etat::Espagne, 300) || dans(etat::Madrid, 300)
                || dans(etat::Barcelon, 300)))
            f(C::CPays) = QStringLiteral("ESPAGNE");
    });
}

// The positions of the three words of a date written from position k on, past the line
// marks a layout put between them ("NEE LE 12 FEVRIER RC 1994").
std::array<qsizetype, 3> AnalyseIdentite::motsDeDate(qsizetype k) const
{
    std::array<qsizetype, 3> r{};
    for (qsizetype& p : r) {
        while (k < mots_.size() && W(k) == QLatin1String("RC"))
            ++k;
        p = k++;
    }
    return r;
}

// The first day, month and year in digits among the words from k on, within a table's reach:
// where the labels of personal details stand in one column and their values in another, the
// reading order gives the labels first ("Date de naissance", "Emploi recherché", then the
// values), and a side column may set a line of the body between a label and its date.
QString AnalyseIdentite::dateApresEtiquette(qsizetype k) const
{
    auto jour = [&](qsizetype j) {
        const QStringView m = W(j);
        const double v = V(j);
        return m.size() <= 2 && v >= 1 && v <= 31;
    };
    for (qsizetype j = k; j < k + 60 && j + 2 < mots_.size(); ++j) {
        if (!jour(j))
            continue;
        const auto [a, b, c] = motsDeDate(j);
        const double m = V(b), y = V(c);
        if (W(b).size() <= 2 && m >= 1 && m <= 12 && W(c).size() == 4 && y > 1900 && y <= annee_ - 14) {
            const QString d = concat({W(a), u"/", W(b), u"/", W(c)});
            if (EstDate(d))
                return d;
        }
    }
    return QString();
}

// The birth date an age at word i counts from, written just before it ("06/12/1993 (32 ans)"),
// or an empty text.
QString AnalyseIdentite::dateAvantAge(qsizetype i) const
{
    const double v = V(i);
    qsizetype k = i - 1;
    while (k > 0 && W(k) == QLatin1String("RC"))
        --k;
    if (k >= 2 && V(k - 2) >= 1 && V(k - 2) <= 31 && V(k - 1) >= 1 && V(k - 1) <= 12 && W(k).size() == 4
        && std::abs(V(k) - (annee_ - v)) <= 1) {
        const QString d = concat({W(k - 2), u"/", W(k - 1), u"/", W(k)});
        if (EstDate(d))
            return d;
    }
    return QString();
}

void AnalyseIdentite::datesNaissance(qsizetype i, bool nee, bool dateNaissanceEcrite)
{
    QString& dn = f(C::DateNaissance);
    QString& lieu = f(C::LieuNaissance);
    auto mois = [](QStringView m) { return QString::number(NumeroMois(m)); };
    auto estNe = [&] { return W(i) == QLatin1String("NE") || W(i) == QLatin1String("NEE"); };
    // "Né(e)", the form's own way of writing both, reads as "NE RC E RC": the word after it.
    const qsizetype apresNe = W(i) == QLatin1String("NE") && W(i + 1) == QLatin1String("RC")
                                      && W(i + 2) == QLatin1String("E") && W(i + 3) == QLatin1String("RC")
                                  ? i + 4
                                  : i + 1;
    // A day after a birth label, written without a colon as tables of personal details do
    // ("Date de naissance 12/03/1988", "Date of birth 02/06/1986").
    auto jour = [&](qsizetype k) {
        const double v = V(k);
        return v >= 1 && v <= 31;
    };

    step([&] {  // BIRTH (or BORN), then day month year or month day year
        const bool naissance = W(i) == QLatin1String("BIRTH") || W(i) == QLatin1String("BORN");
        if (naissance && (W(i + 1) == QLatin1String("RC") || jour(i + 1))) {
            // A narrow column may wrap the date itself ("Born 22 September" / "1976").
            const auto [a, b, c] = motsDeDate(i + 1);
            QString d = concat({numberText(V(a)), u"/", mois(W(b)), u"/", W(c)});
            if (!EstDate(d))
                d = concat({numberText(V(b)), u"/", mois(W(a)), u"/", W(c)});
            // A label whose date is not after it takes the next date written in digits,
            // never the words that happen to follow it.
            dn = EstDate(d) ? d : dateApresEtiquette(i + 1);
        }
    });
    step([&] {
        if (W(i) == QLatin1String("NAISSANCE") && W(i + 1) == QLatin1String("RC")) {
            // The month in digits or in words ("Date de naissance : 6 mars 1978").
            const QString d = concat({W(i + 2), u"/", V(i + 3) > 0 ? W(i + 3).toString() : mois(W(i + 3)), u"/", W(i + 4)});
            dn = EstDate(d) ? d : dateApresEtiquette(i + 2);
        } else if (W(i) == QLatin1String("NAISSANCE") && jour(i + 1)) {
            const auto [a, b, c] = motsDeDate(i + 1);
            dn = concat({W(a), u"/", V(b) > 0 ? W(b).toString() : mois(W(b)), u"/", W(c)});
        }
    });
    step([&] {
        if (estNe() && W(apresNe) == QLatin1String("LE")) {
            const auto [a, b, c] = motsDeDate(apresNe + 1);
            // "Né le 1er avril 1993": the first of the month is written as an ordinal.
            const QStringView j = W(a) == QLatin1String("1ER") ? QStringView(u"1") : W(a);
            dn = concat({j, u"/", mois(W(b)), u"/", W(c)});
        }
    });
    step([&] {
        if (estNe() && W(apresNe) == QLatin1String("EN"))
            dn = concat({u"01/01/", W(apresNe + 1)});
    });
    step([&] {
        if (W(i) == QLatin1String("DOB") && V(i + 1) > 0)
            dn = concat({W(i + 1), u"/", mois(W(i + 2)), u"/", W(i + 3)});
    });
    step([&] {
        if (W(i) == QLatin1String("DOB") && V(i + 1) == 0)
            dn = concat({W(i + 2), u"/", mois(W(i + 3)), u"/", W(i + 4)});
    });
    step([&] {  // age
        const double v = V(i);
        if (!(v > 18 && v < 60 && W(i + 1) == QLatin1String("ANS") && W(i + 2) != QLatin1String("DANS")))
            return;
        if (const QString d = dateAvantAge(i); !d.isEmpty()) {
            dn = d;
            return;
        }
        if (i < 25 && !nee)
            dn = QStringLiteral("01/01/") + numberText(annee_ - v);
    });
    step([&] {
        const double v = V(i + 4);
        if (W(i + 5) == QLatin1String("A") && v > 1950 && v < 1990)
            lieu = W(i + 6).toString();
    });
    step([&] {  // a year alone near the top
        const double v = V(i);
        if (i < 21 && v > 1950 && v < annee_ - 17) {
            if (V(i - 1) > 0)
                dn = concat({W(i - 2), u"/", W(i - 1), u"/", W(i)});
            else
                dn = concat({u"01/01/", W(i)});
        }
    });
    step([&] {  // the year of the baccalaureate, minus 18
        if ((W(i) == QLatin1String("BAC") || W(i) == QLatin1String("BACCALAUREAT")) && i > 1
            && !dateNaissanceEcrite) {
            const double v1 = V(i - 1);
            if (v1 > 1950 && v1 < annee_)
                dn = QStringLiteral("01/01/") + numberText(v1 - 18);
            const double v2 = V(i - 2);
            if (v2 > 1950 && v2 < annee_)
                dn = QStringLiteral("01/01/") + numberText(v2 - 18);
        }
    });
    step([&] {
        if (!dn.isEmpty() && W(i + 5) == QLatin1String("A")) {
            lieu = W(i + 6).toString();
            if (lieu.size() < 3 && W(i + 7).size() > 2)
                lieu = concat({lieu, u" ", W(i + 7)});
        }
    });
}

void AnalyseIdentite::nationaliteEtDateCV(qsizetype i)
{
    step([&] {
        QString& nat = f(C::Nationalite);
        if (nat.isEmpty() && W(i).startsWith(u"NATIONALIT"))
            nat = (W(i + 1) == QLatin1String("RC") ? W(i + 2) : W(i + 1)).toString();
    });
    // Most words are no number: their value is read once.
    const double v = V(i);
    step([&] {
        if (W(i).size() == 4 && v > anneeMax_ && v <= annee_) {
            anneeMax_ = v;
            if (i > 0) {
                const double m = V(i - 1);
                f(C::DateModification) = (m > 0 && m <= 12)
                                              ? concat({u"01/", W(i - 1), u"/", W(i)})
                                              : concat({u"01/01/", W(i)});
            }
        }
    });
    step([&] {
        if (v < anneeMin_ && v > 1950)
            anneeMin_ = static_cast<int>(std::nearbyint(v));
    });
}

}
