/*
 * Guesses which field a column of an outside file holds, from a sample of values joined by ";"
 * with the title first. The title is tried against the alias table, as a whole title and then as
 * part of a row, and a match there ends the search. Otherwise the words of the whole sample are
 * sorted into kinds and counted, and their shares suggest a field. Title checks at the end can
 * still replace that suggestion.
 */
#include "import/Reconnaissance.h"

#include "shared/HtmlText.h"
#include "shared/TextForms.h"

#include <array>

namespace orv::import {

namespace {

// Each row: a target, then the titles that mean it, ";" between them; searched in order.
// Row 8 keeps its commas and rows 40 and 41 their last blank, as the lookup has always had
// them: the commas make "CODE NAF,CODE ACTIVITE,CODE_ACTIVITE" one title.
const std::array<const char16_t*, 55> kReconnaissanceAlias = {
    u"RAISONSOCIALE;SOCIETE;COMPANY;AGENCE;SIGLE;COMPANY;RAISON SOCIALE;ENTREPRISE;NOM ENTREPRISE;SOCIETES;INSTITUTION",
    u"STATUTJURIDIQUE;STATUT;FORME;JURIDIQUE;FORME JURIDIQUE",
    u"ADRESSE1;ADRESSE;ADDRESS;RUE;STREET;RUEBUREAU;ADR1;ADRESSE COMPACTEE;ADRESSE 1",
    u"ADRESSE2;ADRESSE2;ADR2;BP;ADRESSE 2",
    u"CP;CP;CODE POSTAL;ZIP CODE;ZIP;POSTAL CODE;POSTCODE;CODEPOSTALBUREAU;CODEPOST",
    u"VILLE;CITY;VILLEBUREAU;VILLE;COMMUNE POSTALE",
    u"PAYS;COUNTRY;STATE;PAYSBUREAU",
    u"APE;NAF;NAFCOD2008;CODE NAF,CODE ACTIVITE,CODE_ACTIVITE",
    u"SIRET;SIREN;RCS",
    u"MAISONMERE;FILIALE",
    u"EMAIL;ADRESSE ELECTRONIQUE;E-MAIL;MAIL;ADRESSE MAIL;ADRESSE EMAIL;DE;ADRESSE DE MESSAGERIE;COURRIEL;ADRESSEDEMESSAGERIE;INETADDR",
    u"TELEPHONE;TEL;PHONE;DOMICILE;BUREAU;PROFESSIONNEL;TELEPHONEMOBILE",
    u"FAX;NTELECOPIE;TELECOPIE",
    u"SITEWEB;PAGE WEB;SITE INTERNET;SITE WEB PERSONNEL;SITE WEB PROFESSIONNEL;SITE WEB;WWW",
    u"CA;CHIFFRE D AFFAIRE;CHIFFRE DAFFAIRE",
    u"CATEGORIE;CATEGORIES;STATUS",
    u"DATECREATION;CREATION DATE",
    u"DATECLIENT;DATE CLIENT",
    u"DATE EVENEMENT;DATEEVT;DATE",
    u"NOMCONTACT;NOM;FIRSTNAME;CONTACT;NOM DU CONTACT",
    u"NOM;SURNAME;FAMILY NAME;NAME;SECOND;SURNOM;MR;DE NOM;DIRNAME2",
    u"PRENOM;FIRSTNAME;PREMIER;DIRNAME1;PRENOMS",
    u"MOBILE;PORTABLE;TELEPHONE MOBILE;TELEPHONE PORTABLE;TEL MOBILE;CELULAIRE;CELULAR;CELLULAIRE",
    u"FONCTION;FUNCTION;TITRE1;DIRFONCT",
    u"TITRE;TITRE",
    u"FREE1;PERSO 1;UTILISATEUR 1;SAVOIRFAIRE;ACTIVITE;DOMAINE ACTIVITE;SECTEUR;LIBELLE NAF",
    u"FREE2;PERSO 2;UTILISATEUR 2",
    u"FREE3;PERSO 3;UTILISATEUR 3",
    u"FREE4;PERSO 4;UTILISATEUR 4",
    u"FREE5;PERSO 5;UTILISATEUR 5",
    u"FREE6;PERSO 6;UTILISATEUR 6",
    u"REMARQUES;NOTES;DIVERS;COMMENTAIRES;COMMENTAIRE;OBJET;CORPS;DESCRIPTION",
    u"EFFECTIF;EFFECTIF TOTAL;EFF",
    u"CA;CHIFFRE AFFAIRE;CHIFAFF",
    u"SITEWEB;WEB;SITE WEB;URL",
    u"MAISONMERE;MAISON MERE;HIERARCHIQUE",
    u"IP;IP",
    u"PROPRIETAIRE;UTILISATEUR;ATTRIBUE",
    u"DATENAISSANCE;DATENAISSANCE",
    u"LIEUNAISSANCE;LIEUNAISSANCE; ",
    u"CPAYS;CPAYS; ",
    u"NATIONALITE;NATIONALITE",
    u"SITUATION;SITUATION",
    u"NBENFANTS;NBENFANTS",
    u"SEXE;SEXE",
    u"NIVEAUBAC;NIVEAUBAC",
    u"DATEINTEGRATION;DATEINTEGRATION",
    u"DATEMODIFICATION;DATEMODIFICATION",
    u"MOBILITE;MOBILITE",
    u"DISPONIBILITE;DISPONIBILITE",
    u"PRETENTIONS;PRETENTIONS",
    u"STATUTJURIDIQUE;STATUTJURIDIQUE",
    u"NBEXP;NBEXP",
    u"STATUTCV;STATUTCV",
    u"ORIGINECV;ORIGINECV",
};

// The target is the text before the first ";", so the row "FAX;NTELECOPIE;TELECOPIE" gives "FAX".
QString cibleAlias(QStringView ligne)
{
    const qsizetype p = ligne.indexOf(u';');
    return (p < 0 ? ligne : ligne.left(p)).toString();
}

// The number formed by the digits at the start of a word.
long long valeurDebutMot(QStringView mot)
{
    // "75010" gives 75010, "4X4" gives 4, and a word that starts with no digit gives 0. Once the
    // value reaches 1000000000000 further digits are skipped, so a long run of digits cannot
    // overflow.
    long long v = 0;
    for (QChar c : mot) {
        if (c < u'0' || c > u'9')
            break;
        if (v < 1000000000000LL)
            v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

bool motParmi(QStringView mot, std::initializer_list<const char16_t*> liste)
{
    for (const char16_t* m : liste)
        if (mot == QStringView(m))
            return true;
    return false;
}

}

QString ReconnaitreChamp(const QString& echantillon)
{
    // 1. The title: the first value, a comma read as "é", cut before "(".
    QString t = echantillon;
    t.replace(u',', QStringLiteral("é"));
    const qsizetype pv = t.indexOf(u';');
    if (pv >= 0)
        t.truncate(pv);
    const qsizetype pp = t.indexOf(u'(');
    if (pp >= 0)
        t = t.left(pp).trimmed();
    // Normalised before any comparison, as the table is in capitals. "NOM" is then answered ahead
    // of the table, where the NOMCONTACT row also lists it and comes before the NOM row.
    t = NormaliserMajuscules(DecoderEntites(t));

    // 2. and 3. The title itself, then as one title of an alias row.
    if (t == QLatin1StringView("NOM"))
        return QStringLiteral("NOM");
    // The ";" on both sides makes only whole titles match: "TEL" is not found inside "TELEPHONE".
    // The first row wins when several list a title, so "FIRSTNAME" gives NOMCONTACT and not
    // PRENOM.
    const QString cle = u';' + t + u';';
    for (const char16_t* r : kReconnaissanceAlias) {
        const QString ligne = u';' + QString::fromUtf16(r) + u';';
        if (ligne.contains(cle))
            return cibleAlias(r);
    }
    // 4. The title inside an alias row, its 1, 2 and 3 left out.
    if (t.size() > 3) {
        // "TEL1" is no title of the table, but without its digit it is found in the TELEPHONE row.
        // The length is tested before the digits go, and the shortened title is the one the later
        // steps see.
        t.remove(u'1');
        t.remove(u'2');
        t.remove(u'3');
        t = t.trimmed();
        for (const char16_t* r : kReconnaissanceAlias)
            if (QStringView(r).contains(t))
                return cibleAlias(r);
    }

    // 5.
    QString resultat = t.contains(QLatin1StringView("SOCIETE")) ? QStringLiteral("RaisonSociale") : QString();

    // 6. The words of the values.
    QString tout = echantillon;
    tout.replace(u';', u' ');
    tout.replace(u'@', QStringLiteral(" ARO "));
    tout.replace(QStringLiteral("  "), QStringLiteral(" "));
    const QStringList mots = NormaliserMajuscules(tout).split(u' ');
    // The last piece of the split is left out of the count and of the loop. The words of the title
    // are counted with those of the values.
    const qsizetype n = mots.size() - 1;
    // Nine pieces or more are needed; a smaller sample keeps what step 5 found.
    if (n > 7) {
        int civilites = 0, prenoms = 0, postes = 0, zones = 0, boites = 0, rues = 0, web = 0,
            cedex = 0, arobases = 0, groupesTel = 0, codesPostaux = 0, societes = 0;
        // A title whose first word contains "NUM" announces numbers, so five-digit values are then
        // not counted as postal codes.
        const bool titreNum = mots.first().contains(QLatin1StringView("NUM"));
        for (qsizetype i = 0; i < n; ++i) {
            const QString& m = mots[i];
            if (motParmi(m, {u"MONSIEUR", u"M", u"MR", u"MME", u"MLLE", u"MLE", u"MADAME"}))
                ++civilites;
            if (m.size() > 3 && EstPrenom(m))
                ++prenoms;
            if (EstIntitulePoste(m))
                ++postes;
            if (motParmi(m, {u"ZI", u"ZA", u"PA", u"ZAC", u"IMMEUBLE"}))
                ++zones;
            if (m == QLatin1StringView("BP"))
                ++boites;
            if (motParmi(m, {u"RUE", u"BD", u"CHEMIN", u"ALLEE", u"AVENUE", u"BOULEVARD"}))
                ++rues;
            if (m == QLatin1StringView("WWW"))
                ++web;
            if (m == QLatin1StringView("CEDEX"))
                ++cedex;
            if (m == QLatin1StringView("ARO"))
                ++arobases;
            const long long v = valeurDebutMot(m);
            // Meant for numbers written in pairs: "06 12 34 56 78" adds five. "00" adds nothing,
            // its value being 0.
            if (m.size() == 2 && v > 0)
                ++groupesTel;
            // Only codes that end in 0 count: "75010" and "01200" do, "75011" does not.
            if (m.size() == 5 && m.endsWith(u'0') && v > 1000 && !titreNum)
                ++codesPostaux;
            if (motParmi(m, {u"SARL", u"SAS", u"SA"}))
                ++societes;
            // A word of three characters or more that starts with a number from 1 to 9, such as
            // "4X4", also counts as a sign of a company name.
            if (m.size() > 2 && v > 0 && v < 10)
                ++societes;
        }
        // The tests below do not exclude each other, and the last one that holds wins, so their
        // order is their priority. With 24 words, 4 "SARL" and 4 "RUE", the company test (above
        // 1.2) sets RaisonSociale, then the street test (above 3) replaces it with ADRESSE1.
        const double nd = double(n);
        if (prenoms > nd / 1.5)
            resultat = QStringLiteral("PRENOM");
        if (prenoms > nd / 5)
            resultat = QStringLiteral("NOMCONTACT");
        if (civilites > nd / 2)
            resultat = QStringLiteral("TITRE");
        if (postes > nd / 6)
            resultat = QStringLiteral("FONCTION");
        if (codesPostaux > nd / 2)
            resultat = QStringLiteral("CP");
        if (arobases > nd / 6)
            resultat = QStringLiteral("EMAIL");
        if (groupesTel > 0.8 * nd)
            resultat = QStringLiteral("TELEPHONE");
        if (societes > nd / 20)
            resultat = QStringLiteral("RaisonSociale");
        if (rues > nd / 8)
            resultat = QStringLiteral("ADRESSE1");
        if (zones > nd / 5)
            resultat = QStringLiteral("ADRESSE0");
        if (boites > nd / 5)
            resultat = QStringLiteral("ADRESSE2");
        if (web > nd / 4)
            resultat = QStringLiteral("SITEWEB");
        // With 40 words, 6 "CEDEX" are enough. 9 postal codes beside them give "CP VILLE", 8 or
        // fewer give "VILLE".
        if (cedex > nd / 8)
            resultat = codesPostaux > nd / 5 ? QStringLiteral("CP VILLE") : QStringLiteral("VILLE");
        // Codes mixed with town names fall between a third and a half of the words: 14 to 19 out
        // of 40. Above a half, the column was taken as "CP" earlier.
        if (codesPostaux > nd / 3 && codesPostaux < nd / 2)
            resultat = QStringLiteral("CP VILLE");

        // The title is searched for fragments only when neither step 5 nor the counts gave a
        // field. Here too the last match wins.
        if (resultat.isEmpty()) {
            if (t.startsWith(QLatin1StringView("TEL")))
                resultat = QStringLiteral("TELEPHONE");
            if (t.startsWith(QLatin1StringView("FAX")))
                resultat = QStringLiteral("FAX");
            if (t.contains(QLatin1StringView("ENTREPRISE")))
                resultat = QStringLiteral("RaisonSociale");
            if (t.contains(QLatin1StringView("TTC")))
                resultat = QStringLiteral("TotalTTC");
            if (t.contains(QLatin1StringView("HT")))
                resultat = QStringLiteral("TotalHT");
            if (t.contains(QLatin1StringView("ARTICLE")))
                resultat = QStringLiteral("Article");
            if (t.contains(QLatin1StringView("CORRESPONDANT")))
                resultat = QStringLiteral("NOMCONTACT");
            if (t.contains(QLatin1StringView("PRENOM")))
                resultat = QStringLiteral("PRENOM");
        }
        // Outside the block above, so it replaces even a field found by the counts: "LIBELLE
        // PRODUIT" gives FREE1 whatever its values look like.
        if (t.contains(QLatin1StringView("LIBELLE")))
            resultat = QStringLiteral("FREE1");
        if (t == QLatin1StringView("CODE NAF"))
            resultat = QStringLiteral("APE");
    }

    // 7.
    if (t.contains(QLatin1StringView("EMAIL CONTACT")))
        return QStringLiteral("EMAIL CONTACT");
    // Like the check before it, this applies to samples of any length and sets aside what the
    // counts suggested.
    if (t.contains(QLatin1StringView("LIGNE DIRECTE")))
        return QStringLiteral("LIGNE DIRECTE");
    // Empty when nothing was recognised. The spelling depends on the step that answered: the table
    // gives "RAISONSOCIALE", the later steps "RaisonSociale".
    return resultat;
}

}
