/*
 * Builds web addresses from link templates and the company card. ChargerLiens reads the templates
 * in title order, assemblerModeles joins those spread over several rows, and trierLiens shares
 * them between company and contact lists as item texts. modeleDepuisItem takes the template back
 * out of an item, and one of the three remplirLien functions fills its placeholders. Values are
 * encoded before they enter a template, and blanks become "+" only at the end. adresseNavigable
 * separately turns a text into an http or https URL, and the start page goes through it.
 */
#include "companies/LiensWeb.h"

#include "shared/FormProspectFields.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QRegularExpression>
#include <QSettings>

namespace orv {

namespace {

const QString kSuite = QStringLiteral("-|-");

QString formeRecherche(const QString& t) { return NormaliserMajuscules(t).toLower(); }

// A value that is itself part of an address (a site, an IP): kept readable, only the
// characters that would end or change the address encoded.
QString partieAdresse(const QString& t)
{
    // "%" is among the characters left alone, so a value already encoded is not encoded twice; a
    // blank or "#" is encoded, "a b#c" giving "a%20b%23c".
    return QString::fromLatin1(QUrl::toPercentEncoding(t, QByteArrayLiteral("-._~:/?=&%@!$'()*+,;")));
}

QString domaine(const QString& site)
{
    const qsizetype www = site.indexOf(QStringLiteral("www"), 0, Qt::CaseInsensitive);
    return site.mid(www >= 0 ? www + 4 : 3);
}

QString remplirNoms(QString lien, const FicheLiens& f)
{
    lien.replace(QStringLiteral("#nom#"), EncoderURL(formeRecherche(f.NomContact)));
    lien.replace(QStringLiteral("#raisonsociale#"), EncoderURL(formeRecherche(f.RaisonSociale)));
    // The card has no separate first name, so this placeholder is simply removed.
    lien.replace(QStringLiteral("#prenom#"), QString());
    return lien;
}

// The company's name in a company link: the characters that would end or change the
// address are encoded first, then the name goes through `EncoderPourLien`.
QString raisonSocialePourLien(const QString& nom)
{
    QString t;
    t.reserve(nom.size());
    for (QChar c : nom) {
        // One pass, character by character, so that the "%" of a code just written is not encoded
        // again. It must also precede EncoderPourLien, whose "%E9" would otherwise become "%25E9".
        // "R&D" becomes "R%26D" here, then "r%26d".
        if (QStringView(u"%&#?=+").contains(c))
            t += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            t += c;
    }
    return EncoderPourLien(t);
}

}

FicheLiens ficheAffichee()
{
    namespace c = fields::FormProspect;
    const ProgramState& st = state();
    FicheLiens f;
    f.RaisonSociale = st.fieldText(c::RaisonSociale);
    f.NomContact = st.fieldText(c::NomContact);
    f.IP = st.fieldText(c::IP);
    f.Adresse1 = st.fieldText(c::Adresse1);
    f.Adresse2 = st.fieldText(c::Adresse2);
    f.CP = st.fieldText(c::CP);
    f.Ville = st.fieldText(c::Ville);
    f.SiteWeb = st.fieldText(c::SiteWeb);
    return f;
}

QList<ModeleLien> assemblerModeles(const QList<ModeleLien>& lignes)
{
    QList<ModeleLien> modeles;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        ModeleLien m = lignes.at(i);
        // The comparison is with the first row's title, so "Annuaire", "Annuaire-\|-2" and
        // "Annuaire-\|-3" join into one link. Moving `i` on here keeps the continuation rows from
        // becoming links of their own.
        while (i + 1 < lignes.size() && lignes.at(i + 1).titre.contains(m.titre + kSuite, Qt::CaseInsensitive))
            m.lien += lignes.at(++i).lien;
        modeles << m;
    }
    return modeles;
}

ListesLiens trierLiens(const QList<ModeleLien>& modeles, const FicheLiens& f)
{
    ListesLiens l;
    // Past this point the company name is known, which is why "#raisonsociale#" below needs no
    // test of its value.
    if (f.RaisonSociale.isEmpty())
        return l;
    for (const ModeleLien& m : modeles) {
        if (!m.lien.contains(QStringLiteral("#nom#"), Qt::CaseInsensitive)) {
            const QString bas = m.lien.toLower();
            auto tient = [&](const char* jeton) { return bas.contains(QLatin1String(jeton)); };
            // A company link is listed as soon as one of these placeholders has a value on the
            // card; it need not have them all. The template was lowered first, so "#IP#" is found
            // as "#ip#".
            const bool liste = (!f.IP.isEmpty() && tient("#ip#")) || (!f.Adresse1.isEmpty() && tient("#rue#"))
                               || (!f.CP.isEmpty() && tient("#cp#")) || (!f.SiteWeb.isEmpty() && tient("#domaine#"))
                               || (!f.SiteWeb.isEmpty() && tient("#siteweb#")) || tient("#raisonsociale#");
            if (liste)
                l.societe << itemLien(m);
        } else if (f.NomContact.trimmed().indexOf(QLatin1Char(' ')) >= 2) {
            // A first name of two letters or more before the surname.
            l.contact << itemLien(m);
        }
    }
    return l;
}

ListesLiens ChargerLiens(Database& db, const FicheLiens& fiche)
{
    if (fiche.RaisonSociale.isEmpty() || !db)
        return {};
    // The order is needed by assemblerModeles, which joins neighbouring rows only.
    Recordset rs = db.openRecordset(QStringLiteral("Select TitreLien, Lien from Liens order by TitreLien asc"), {},
                                    ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return {};
    QList<ModeleLien> lignes;
    for (; !rs.Eof(); rs.MoveNext())
        lignes << ModeleLien{rs.text(QStringLiteral("TitreLien")), rs.text(QStringLiteral("Lien"))};
    return trierLiens(assemblerModeles(lignes), fiche);
}

QString itemLien(const ModeleLien& m) { return m.titre + QString(50, QLatin1Char(' ')) + m.lien; }

// Holds for titles of up to 49 characters: position 49 then falls among the 50 blanks and the trim
// removes the rest. With "Annuaire" the template starts at 58, and the 9 blanks before it go.
QString modeleDepuisItem(const QString& item) { return item.mid(49).trimmed(); }

QString EncoderPourLien(QString& texte)
{
    // Lowering comes first, so that "É" is encoded as well and "%E9" keeps its capital. The
    // argument itself is changed, not only the result; callers pass a copy if they need the
    // original.
    texte = texte.trimmed().toLower().replace(QStringLiteral("é"), QStringLiteral("%E9"));
    return texte;
}

QString remplirLienCarte(const QString& modele, const FicheLiens& f)
{
    QString lien = modele;
    // A "#" in the name is encoded, so a name cannot pass for one of the placeholders replaced
    // after it. Its blanks stay until the last line, which makes them "+"; a real "+" was encoded
    // beforehand and stays distinct.
    lien.replace(QStringLiteral("#raisonsociale#"), raisonSocialePourLien(f.RaisonSociale));
    lien.replace(QStringLiteral("#domaine#"), partieAdresse(domaine(f.SiteWeb)));
    lien.replace(QStringLiteral("#IP#"), partieAdresse(f.IP));
    lien.replace(QStringLiteral("#siteweb#"), partieAdresse(QString(f.SiteWeb).remove(QStringLiteral("http://"))));
    lien.replace(QStringLiteral("#rue#"), EncoderURL(formeRecherche(f.Adresse1)));
    lien.replace(QStringLiteral("#cp#"), EncoderURL(f.CP));
    lien.replace(QStringLiteral("#ville#"), EncoderURL(formeRecherche(f.Ville)));
    return lien.trimmed().replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString remplirLienSociete(const QString& modele, const FicheLiens& f)
{
    // Unlike the card's links, the name here goes through EncoderURL in its search form, and both
    // address lines have placeholders of their own; "#rue#" and "#adresse1#" give the same value.
    QString lien = remplirNoms(modele, f);
    lien.replace(QStringLiteral("#domaine#"), partieAdresse(domaine(f.SiteWeb)));
    lien.replace(QStringLiteral("#IP#"), partieAdresse(f.IP));
    lien.replace(QStringLiteral("#siteweb#"), partieAdresse(QString(f.SiteWeb).remove(QStringLiteral("http://"))));
    lien.replace(QStringLiteral("#rue#"), EncoderURL(formeRecherche(f.Adresse1)));
    lien.replace(QStringLiteral("#adresse1#"), EncoderURL(formeRecherche(f.Adresse1)));
    lien.replace(QStringLiteral("#adresse2#"), EncoderURL(formeRecherche(f.Adresse2)));
    lien.replace(QStringLiteral("#cp#"), EncoderURL(f.CP));
    lien.replace(QStringLiteral("#ville#"), EncoderURL(formeRecherche(f.Ville)));
    return lien.trimmed().replace(QLatin1Char(' '), QLatin1Char('+'));
}

QString remplirLienContact(const QString& modele, const FicheLiens& f)
{
    QString lien = remplirNoms(modele, f);
    // Each "+" becomes a blank for the trim, then a "+" again. A template ending in
    // "#nom#+#prenom#" thus loses the "+" left hanging by the emptied first name.
    lien.replace(QLatin1Char('+'), QLatin1Char(' '));
    return lien.trimmed().replace(QLatin1Char(' '), QLatin1Char('+'));
}

QUrl adresseNavigable(const QString& texte)
{
    const QString t = texte.trimmed();
    if (t.isEmpty())
        return {};
    // A scheme written in front ("ftp:", "javascript:", "file:") must be http or https; a
    // host followed by a port ("localhost:8080") is no scheme.
    static const QRegularExpression schema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch m = schema.match(t);
    QUrl url;
    if (m.hasMatch()) {
        const QString s = m.captured(1).toLower();
        if (s != QLatin1String("http") && s != QLatin1String("https"))
            return {};
        url = QUrl(t, QUrl::StrictMode);
    } else {
        url = QUrl(QStringLiteral("http://") + t, QUrl::StrictMode);
    }
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

QUrl pageAccueilWeb()
{
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    const QUrl url = adresseNavigable(settings.value(QStringLiteral("Installation/PageAccueilWeb")).toString());
    // The blank page is built directly, as adresseNavigable would refuse the "about" scheme.
    return url.isEmpty() ? QUrl(QStringLiteral("about:blank")) : url;
}

}
