#include "cvanalysis/AnalyseIdentite.h"

#include "cvanalysis/MotsIdentite.h"
#include "shared/Phone.h"

#include <algorithm>

// Telephone and mobile: the phone lines gathered in the line loop, read in the country of the
// CV's address once the address and the e-mail are known.
namespace orv::identitecv {

using namespace cvtext;

// A word made of digits, "+" and brackets: a phone number, or the start of one.
bool AnalyseIdentite::motNumero(QStringView mot)
{
    if (mot.isEmpty())
        return false;
    for (QChar c : mot) {
        if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'(' || c == u')'))
            return false;
    }
    return true;
}

// Where a phone number written after a town begins ("LYON 06 68 42 68 46"): the first
// word made of digits, "+" or "(" that follows a word holding a letter; 0 when none.
// Postcodes stand before the town, so "75 001 PARIS" has none.
qsizetype AnalyseIdentite::debutNumeroApresVille(QStringView ligne)
{
    return premierMotApresLettre(ligne, [](QStringView mot, bool) { return motNumero(mot); });
}

// The numbers a line holds, each as written: a run of words of digits, "+" and brackets. A
// word opening with "+" starts the next number, and so does a word opening with "0" once the
// run holds a whole national number of ten digits, or a French one after "+33", so that several
// numbers written on one line ("+33 6 11 22 33 44  +41 22 345 67 89", "06 33 22 11 00  05 63 12
// 34 56", "+33 7 69 29 53 97  04 86 08 33 52") stay apart;
// a label before a number ("M", "PORTABLE") is no part of it, and the number after the word
// FAX is a fax.
QStringList AnalyseIdentite::numerosDeLigne(QStringView ligne)
{
    QStringList r;
    QString numero;
    int chiffres = 0;
    bool fax = false;
    auto fin = [&] {
        if (!numero.isEmpty() && !fax)
            r.append(numero);
        if (!numero.isEmpty())
            fax = false;
        numero.clear();
        chiffres = 0;
    };
    for (QStringView mot : splitWords(ligne)) {
        if (!motNumero(mot)) {
            fin();
            if (mot == u"FAX" || mot == u"TELECOPIE")
                fax = true;
            continue;
        }
        // A French number written from abroad is whole with nine digits after "+33" or "0033".
        const bool entier = (numero.startsWith(u"0033") && chiffres >= 13)
                            || (numero.startsWith(u'0') && !numero.startsWith(u"00") && chiffres >= 10)
                            || (numero.startsWith(u"+33") && chiffres >= 11);
        const bool suivant = !numero.isEmpty() && (mot[0] == u'+' || (mot[0] == u'0' && entier));
        if (suivant)
            fin();
        if (!numero.isEmpty())
            numero += QLatin1Char(' ');
        numero += mot;
        for (QChar c : mot)
            chiffres += c.isDigit() ? 1 : 0;
    }
    fin();
    return r;
}

// Dates written in digits ("03 2016 09 2019", "2009 2012 2016"): two years, or a month
// before a year. No phone number is written so.
bool AnalyseIdentite::datesEnChiffres(QStringView numero) const
{
    int annees = 0;
    QStringView precedent;
    for (QStringView mot : splitWords(numero)) {
        const double v = leadingValue(mot);
        if (mot.size() == 4 && v >= 1950 && v <= annee_) {
            ++annees;
            const double mois = leadingValue(precedent);
            if (precedent.size() == 2 && mois >= 1 && mois <= 12)
                return true;
        }
        precedent = mot;
    }
    return annees >= 2;
}

// Phone numbers are only gathered here: which country their national numbers belong to is
// known once the address and the e-mail have been read (numeros()).
void AnalyseIdentite::telephoneLigne(qsizetype i)
{
    step([&] {
        const QString& l = L(i);
        if (l.size() <= 5 || lignesTelephone_.size() >= 20 || i == suiteNumero_)
            return;
        // No phone number is written without a digit: most lines stop here.
        if (std::none_of(l.begin(), l.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return;
        QStringList numeros = numerosDeLigne(l);
        // A number the line's end cut ("+41 22 345 67" then "80 · +44 …" on the next line, as
        // a browser wraps a long contact line) takes the short groups that open the next line.
        step([&] {
            if (numeros.isEmpty() || !l.endsWith(numeros.last()))
                return;
            QString& dernier = numeros.last();
            const auto chiffres = [](QStringView t) {
                return std::count_if(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
            };
            // Digits of a whole French number: 10 at home, 11 after "+33", 13 after "0033".
            const qsizetype attendus = dernier.startsWith(u"0033") ? 13
                                       : dernier.startsWith(u"00")  ? 0
                                       : dernier.startsWith(u'+')   ? 11
                                       : dernier.startsWith(u'0')   ? 10
                                                                    : 0;
            qsizetype n = chiffres(dernier);
            if (n >= attendus)
                return;
            QString suite = dernier;
            const QList<QStringView> motsSuivants = splitWords(L(i + 1));
            qsizetype pris = 0;
            for (QStringView mot : motsSuivants) {
                if (mot.size() > 3 || !EstGroupeChiffres(mot) || mot.startsWith(u'+') || n >= attendus)
                    break;
                suite += QLatin1Char(' ');
                suite += mot;
                n += chiffres(mot);
                ++pris;
            }
            if (n == attendus && !datesEnChiffres(suite)) {
                dernier = suite;
                // A line holding only the number's last groups holds no number of its own.
                if (pris == motsSuivants.size())
                    suiteNumero_ = i + 1;
            }
        });
        for (const QString& numero : numeros) {
            if (numero.size() <= 5 || lignesTelephone_.size() >= 20 || datesEnChiffres(numero))
                continue;
            if (leadingValue(formatPhoneForCountry(ExtraireTelephone(numero, u"FR"), 1, u"FR")) > 0)
                lignesTelephone_.append(numero);
        }
    });
}

// The country of the CV's national phone numbers, and whether the address tells it: a
// country that the address lines named, France for a five-character postcode, the country
// of the e-mail address, and for a four-character postcode the shape of the first national
// number (Switzerland writes ten digits, Belgium nine, or ten for its 045 to 049 mobiles).
// Elsewhere the default country of the workstation, not told by the address.
std::pair<QString, bool> AnalyseIdentite::paysDesNumeros() const
{
    auto connu = [](const QString& champ) {
        return champ == QLatin1String("EN") ? QStringLiteral("GB") : phoneCountryOfField(champ, true);
    };
    const QString& cp = champs_[static_cast<int>(C::CP)];
    if (const QString p = connu(paysAdresse_); !p.isEmpty())
        return {p, true};
    if (cp.size() == 5)
        return {QStringLiteral("FR"), true};
    if (const QString p = connu(champs_[static_cast<int>(C::CPays)]); !p.isEmpty())
        return {p, true};
    if (cp.size() == 4) {
        for (const QString& l : lignesTelephone_) {
            const QString n = numeroEcrit(l);
            if (!estNational(n))
                continue;
            // The subscriber digits, without the trunk "0".
            const QString normal = formatPhoneForCountry(n, 1, u"FR");
            if (!normal.startsWith(QLatin1String("0033")))
                break;
            const QString abonne = normal.mid(4);
            if (abonne.size() == 8)
                return {QStringLiteral("BE"), true};
            if (abonne.size() == 9) {
                const bool mobileBelge = abonne[0] == u'4' && abonne[1] >= u'5';
                return {mobileBelge ? QStringLiteral("BE") : QStringLiteral("CH"), true};
            }
            break;
        }
    }
    const QString defaut = CodePaysSysteme();
    return {defaut.isEmpty() ? QStringLiteral("FR") : defaut, false};
}

// A mobile: French (06 or 07, "+33 6", "+33 7" in any writing), British (07), or of an overseas
// department, whose mobiles open with 06 too ("0692 …" in Réunion, "0690 …" in Guadeloupe) and
// whose international form puts the department's own code before them ("+262 692 …",
// "+590 690 …", "+596 696 …", "+594 694 …", "+262 639 …" in Mayotte).
bool AnalyseIdentite::mobileDeNumero(const QString& normal)
{
    if (normal.startsWith(QLatin1String("00336")) || normal.startsWith(QLatin1String("00337"))
        || normal.startsWith(QLatin1String("00447")))
        return true;
    static const QLatin1String kOutreMer[] = {QLatin1String("002626"), QLatin1String("005906"),
                                              QLatin1String("005966"), QLatin1String("005946")};
    return std::any_of(std::begin(kOutreMer), std::end(kOutreMer), [&](QLatin1String p) { return normal.startsWith(p); });
}

// "+33 06 12 34 56 78": a trunk zero written after the country code, which no one dials from
// abroad; the number is stored without it ("+33 6 12 34 56 78"), as one dials it. Only the
// French codes, whose national numbers all open with that zero: Italy's keep theirs.
QString AnalyseIdentite::sansZeroApresIndicatif(const QString& ecrit)
{
    for (QLatin1String code : {QLatin1String("+33 0"), QLatin1String("0033 0"), QLatin1String("+262 0"),
                               QLatin1String("+590 0"), QLatin1String("+596 0"), QLatin1String("+594 0")}) {
        if (!ecrit.startsWith(code))
            continue;
        const qsizetype chiffres = std::count_if(ecrit.begin() + code.size() - 1, ecrit.end(),
                                                 [](QChar c) { return c.isDigit(); });
        if (chiffres == 10)
            return ecrit.left(code.size() - 1) + ecrit.mid(code.size());
    }
    return ecrit;
}

// A number whose normal form depends on the country it is read in.
bool AnalyseIdentite::estNational(const QString& numero)
{
    return formatPhoneForCountry(numero, 1, u"FR") != formatPhoneForCountry(numero, 1, u"CH");
}

// Telephone and mobile from the phone lines, in the order of the text. A French mobile
// (06 or 07, "+33 6" or "+33 7" in any writing) or a British one is the mobile; any other
// number the telephone, so a landline written after the mobile is kept. A CV with a
// single mobile gives it to both fields. The line is kept as written, except that a
// four-character postcode asks for the display form, in the country of the address.
void AnalyseIdentite::numeros()
{
    step([&] {
        const auto [pays, sur] = paysDesNumeros();
        const bool affichage = f(C::CP).size() == 4;
        QString& tel = f(C::Telephone);
        QString& mobile = f(C::Mobile);
        for (const QString& l : lignesTelephone_) {
            if (!tel.isEmpty() && !mobile.isEmpty())
                break;
            const QString extrait = ExtraireTelephone(l, pays);
            const QString numero = formatPhoneForCountry(extrait, 1, pays);
            if (!(leadingValue(numero) > 0))
                continue;
            const QString garde = affichage && (sur || !estNational(numeroEcrit(l)))
                                      ? formatPhoneForCountry(numero, 0, pays)
                                      : sansZeroApresIndicatif(l);
            const bool estMobile = mobileDeNumero(numero);
            if (estMobile) {
                if (mobile.isEmpty())
                    mobile = garde;
            } else if (tel.isEmpty()) {
                tel = garde;
            }
        }
        if (tel.isEmpty())
            tel = mobile;
    });
}

}
