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

// Phone lines are only gathered here: which country their national numbers belong to is
// known once the address and the e-mail have been read (numeros()).
void AnalyseIdentite::telephoneLigne(qsizetype i)
{
    step([&] {
        const QString& l = L(i);
        if (l.size() <= 5 || lignesTelephone_.size() >= 20)
            return;
        // No phone number is written without a digit: most lines stop here.
        if (std::none_of(l.begin(), l.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return;
        auto numero = [](QStringView t) {
            return leadingValue(formatPhoneForCountry(ExtraireTelephone(t, u"FR"), 1, u"FR")) > 0;
        };
        if (numero(l)) {
            lignesTelephone_.append(l);
            return;
        }
        // A number written after the town of a postal line is read on its own.
        if (!l[0].isDigit())
            return;
        const qsizetype coupe = debutNumeroApresVille(l);
        if (coupe > 0 && !ExtraireCPVille(trimBlanks(QStringView(l).first(coupe))).isEmpty()) {
            const QString suite = mid(l, coupe + 1);
            if (suite.size() > 5 && numero(suite))
                lignesTelephone_.append(suite);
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
                                      : l;
            const bool estMobile = numero.startsWith(QLatin1String("00336"))
                                   || numero.startsWith(QLatin1String("00337"))
                                   || numero.startsWith(QLatin1String("00447"));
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
