#include "CartesContacts.h"

#include "companies/DevelopperFonction.h"
#include "shared/CasseNoms.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"
#include "shared/TreeNodes.h"

namespace orv {

QString nomDepuisEmail(const QString& email)
{
    const int at = email.indexOf(QLatin1Char('@'));
    if (at < 0)
        return QString();
    return NomPropre(NormaliserMajuscules(QStringView(email).left(at)));
}

QString nomCarte(const ContactSociete& c)
{
    QString nom = (c.Prenom + QLatin1Char(' ') + c.Nom.toUpper()).trimmed();
    if (nom.size() > 23)
        nom = c.Prenom.left(1) + QStringLiteral(". ") + c.Nom.left(23);
    if (nom.isEmpty() && !c.Email.isEmpty())
        nom = nomDepuisEmail(c.Email);
    return nom;
}

QString detailCarte(const ContactSociete& c)
{
    const QString crlf = QStringLiteral("\r\n");
    return DevelopperFonction(c.Service + QLatin1Char(';') + c.Fonction) + crlf
           + FormaterTelephone(c.Telephone, PhoneDisplay) + crlf + FormaterTelephone(c.Mobile, PhoneDisplay) + crlf
           + c.Email;
}

bool contactParti(const QString& remarques)
{
    const QString r = remarques.toLower();
    return r.contains(QLatin1String(" quitt")) || r.contains(QLatin1String(" plus "));
}

QString ligneListeContacts(const ContactSociete& c)
{
    if (c.Nom.isEmpty() && !c.Email.isEmpty())
        return nomDepuisEmail(c.Email);
    return c.Nom.toUpper() + QLatin1Char(' ') + properName(c.Prenom);
}

QString ligneUtilisateur(const ContactSociete& c)
{
    return (c.Prenom + QLatin1Char(' ') + c.Nom).trimmed() + QStringLiteral(" - ") + c.Email;
}

int espacementCartes(int nbContacts, int hauteurFenetre)
{
    return 1800LL * nbContacts < hauteurFenetre - 1000LL ? 1800 : 500;
}

namespace {

bool mobileSelonBandeau(const QString& d)
{
    for (const char* m : {"(0)6", "(0)7", "336", "337", "\r\n06", "\r\n07"})
        if (d.contains(QLatin1String(m)))
            return true;
    return false;
}

bool mobileSelonMenu(const QString& d)
{
    for (const char* m : {"33(0)6", "33(0)7", "\r\n06", "\r\n07"})
        if (d.contains(QLatin1String(m)))
            return true;
    return false;
}

}

int hauteurBoutonsCarte(const QString& detail, const QString& telephoneSociete, const QString& adresse1,
                        const QString& cp, int ecartSuivante)
{
    int h = 300;
    if (detail.contains(QLatin1Char('@')))
        h = 630;
    if (!telephoneSociete.isEmpty() || detail.contains(QLatin1Char('0')))
        h = 945;
    if (mobileSelonBandeau(detail))
        h = 1260;
    if (!adresse1.isEmpty() && !cp.isEmpty())
        h = 1575;
    if (ecartSuivante >= 0 && ecartSuivante < 1000)
        h = 300;
    return h;
}

int boutonSousY(int y)
{
    if (y < 330)
        return 1;
    if (y > 330 && y < 650)
        return 2;
    if (y > 650 && y < 990)
        return 3;
    if (y > 990 && y < 1300)
        return 4;
    if (y > 1300)
        return 5;
    return 0;
}

QString emailDuDetail(const QString& detail)
{
    QString adresse;
    for (const QString& ligne : detail.split(QStringLiteral("\r\n")))
        if (ligne.contains(QLatin1Char('@')))
            adresse = ligne;
    return adresse.trimmed();
}

EtatsMenuContact etatsMenuContact(const CarteMenuContact& c, bool depuisNom)
{
    EtatsMenuContact e;
    e.email = c.detail.contains(QLatin1Char('@'));
    e.courrier = !c.cp.isEmpty() || (!depuisNom && !c.ville.isEmpty());
    e.collectif = !c.premierCollectif.isEmpty() && c.premierCollectif != QLatin1String("Evt");
    e.telephone = c.detail.contains(QLatin1Char('0')) || !c.telephoneSociete.isEmpty();
    e.sms = mobileSelonMenu(c.detail);
    e.supprimer = c.categorie != QLatin1String("CANDIDATS") && c.droitSuppression;
    e.google = !c.compteGoogle.isEmpty();
    return e;
}

QList<int> glissementCartes(int hautActuel)
{
    QList<int> etapes;
    int haut = hautActuel;
    // A column lowered to 3870 goes up again: a click that moved nothing left the cards
    // below the window out of reach.
    if (hautActuel >= 3800) {
        while (haut > 700) {
            haut -= 150;
            etapes << haut;
        }
        etapes << 700;
    } else {
        while (haut < 3870) {
            haut += 150;
            etapes << haut;
        }
        etapes << 3870;
    }
    return etapes;
}

bool evenementDuContact(const QString& texte, const QString& nom, const QString& prenom, const QString& email)
{
    const QString t = NormaliserMajuscules(texte);
    const QString n = NormaliserMajuscules(nom);
    const QString p = NormaliserMajuscules(prenom);
    const QString e = NormaliserMajuscules(email);
    const auto contient = [&t](const QString& s) { return !s.isEmpty() && t.contains(s); };
    if (contient(e))
        return true;
    if (!n.isEmpty() && !p.isEmpty())
        return contient(p + QLatin1Char(' ') + n);
    return contient(n) || contient(p);
}

QList<QString> surlignerMoisContact(TreeNodes& suivi, const QString& nom, const QString& prenom, const QString& email)
{
    QList<QString> colores;
    const int n = suivi.count();
    for (int i = 1; i <= n; ++i) {
        const QString cle = suivi.keyAt(i);
        if (suivi.childCount(cle) > 0)
            suivi.setBackColor(cle, kCouleurMoisBlanc);
    }
    if (nom.isEmpty() && prenom.isEmpty() && email.isEmpty())
        return colores;
    for (int i = n; i >= 1; --i) {
        const QString cle = suivi.keyAt(i);
        if (suivi.childCount(cle) > 0 || !evenementDuContact(suivi.text(cle), nom, prenom, email))
            continue;
        const QString mois = suivi.parentKey(cle);
        if (mois.isEmpty())
            continue;
        suivi.setBackColor(mois, kCouleurMoisSurligne);
        if (!colores.contains(mois))
            colores << mois;
    }
    return colores;
}

}
