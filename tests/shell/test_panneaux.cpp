/*
 * Checks how a company name is put into a search address, how a search site is written as one list
 * line and read back, which import panel numbers this copy accepts, and two queries on a base. The
 * first three tests are plain calls that need no database. The PanneauxBase tests take db from
 * EngineTest, insert their own rows and then read them back through the code under test.
 */
#include <gtest/gtest.h>

#include "../common/DbTestSupport.h"
#include "shell/PanneauxNavigation.h"

using namespace orv;
using namespace orv::panneaux;

TEST(Panneaux, SearchAddresses)
{
    // A "+" that belongs to the name comes out as %2B, because a bare "+" stands for a blank:
    // "A+B" gives A%2BB but "ACME Conseil" gives ACME+Conseil. A final "+" is dropped when it
    // comes from the template and kept when it comes from the name. A template without the token
    // is returned as it is.
    const QString google = QStringLiteral("https://www.google.fr/search?q=#raisonsociale#");
    struct Cas {
        QString modele;
        QString nom;
        QString attendu;
    } cas[] = {
        {google, QStringLiteral("ACME Conseil"), QStringLiteral("https://www.google.fr/search?q=ACME+Conseil")},
        // A trailing blank in the name ends the address with "+".
        {google, QStringLiteral("ACME "), QStringLiteral("https://www.google.fr/search?q=ACME+")},
        // The token in any letter case; "++" made "+"; one final "+" dropped.
        {QStringLiteral("https://s.test/?q=#RaisonSociale#++societe+"), QStringLiteral("Durand"),
         QStringLiteral("https://s.test/?q=Durand+societe")},
        {QStringLiteral("https://s.test/?q=#raisonsociale#++"), QStringLiteral("X"), QStringLiteral("https://s.test/?q=X")},
        // Accents and the characters that would change the address are encoded.
        {google, QStringLiteral("Électricité & Fils"), QStringLiteral("https://www.google.fr/search?q=%C3%89lectricit%C3%A9+%26+Fils")},
        {google, QStringLiteral("A+B#c?d=e"), QStringLiteral("https://www.google.fr/search?q=A%2BB%23c%3Fd%3De")},
        {QStringLiteral("https://s.test/sans-jeton"), QStringLiteral("X"), QStringLiteral("https://s.test/sans-jeton")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(adresseRecherche(c.modele, c.nom), c.attendu) << c.nom.toStdString();
}

TEST(Panneaux, SiteListLines)
{
    // The title is put in capitals and four tabs separate it from the template, which must come
    // back unchanged, letter case included.
    const SiteRecherche s{QStringLiteral("Pages jaunes"), QStringLiteral("https://pj.test/?q=#raisonsociale#")};
    const QString ligne = ligneSite(s);
    EXPECT_EQ(ligne, QStringLiteral("PAGES JAUNES\t\t\t\thttps://pj.test/?q=#raisonsociale#"));
    EXPECT_EQ(modeleDeLigne(ligne), s.modele);
    EXPECT_EQ(modeleDeLigne(QStringLiteral("sans tab")), QString());
}

TEST(Panneaux, CvImportCopy)
{
    EXPECT_FALSE(importPanneauDansCetteCopie(1));
    EXPECT_FALSE(importPanneauDansCetteCopie(2));
    EXPECT_TRUE(importPanneauDansCetteCopie(3));
}

class PanneauxBase : public test::EngineTest {};

TEST_P(PanneauxBase, TemplatesOfLiensJoinTheirContinuations)
{
    // ASSERT_TRUE inside a lambda leaves only the lambda: a failed insert marks the test failed,
    // but the lines after the call still run.
    auto lien = [&](const char* titre, const char* l) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Liens (TitreLien, Lien) values (?, ?)"),
                               {QString::fromUtf8(titre), QString::fromUtf8(l)}));
    };
    lien("Societe.com", "https://www.societe.com/cgi-bin/search?champs=#raisonsociale#");
    lien("Annuaire", "https://annuaire.test/recherche?pays=fr&");
    // Only this middle part holds the token, so the rows have to be joined before templates
    // without a token, such as Meteo's, are left out.
    lien("Annuaire-|-2", "nom=#RaisonSociale#");
    lien("Annuaire-|-3", "&tri=1");
    lien("Meteo", "https://meteo.test/");
    QList<SiteRecherche> sites;
    ASSERT_TRUE(sitesRecherche(db, sites));
    ASSERT_EQ(sites.size(), 2);
    // Annuaire was inserted after Societe.com and still comes first: the list is in title order.
    EXPECT_EQ(sites[0].titre, QStringLiteral("Annuaire"));
    EXPECT_EQ(sites[0].modele, QStringLiteral("https://annuaire.test/recherche?pays=fr&nom=#RaisonSociale#&tri=1"));
    EXPECT_EQ(sites[1].titre, QStringLiteral("Societe.com"));
}

TEST_P(PanneauxBase, BirthdayFilterComparesDayAndMonth)
{
    const QDate today = QDate::currentDate();
    auto cv = [&](const QDate& naissance) {
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, DateNaissance) values ('N', ?)"),
                               {QDateTime(naissance, QTime(0, 0))}));
    };
    cv(today.addYears(-30));
    cv(today.addYears(-41));
    // The two rows that must not count: one a day later, one a month later. The two before them
    // differ only in the year, which the filter ignores.
    cv(today.addYears(-30).addDays(1));
    cv(today.addYears(-30).addMonths(1));
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CV") + kFiltreAnniversaires).toInt(), 2);
}

ORV_BOTH_ENGINES(PanneauxBase);
