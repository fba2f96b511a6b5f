// Activity sectors of a CV text and the pure helpers of the intake.
#include "IntakeTestSupport.h"

#include "candidates/intake/Secteurs.h"

#include <QLocale>

using namespace orv;

TEST(CalculSecteurs, ShortTextScoresNothingAndSharesFollowTheBestThree)
{
    EXPECT_TRUE(CalculSecteurs(QString(100, u'a') + QStringLiteral(" sante ")).Secteur1.isEmpty());

    // SANTE alone: its own line scores 2 (name and first keyword), insurance scores 1.
    const QString filler = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do "
                                          "eiusmod tempor incididunt ut labore et dolore magna aliqua ");
    const SecteursCV s = CalculSecteurs(filler + QStringLiteral("santé ") + filler);
    EXPECT_EQ(s.Secteur1, QStringLiteral("SANTE"));
    EXPECT_EQ(s.Secteur2, QStringLiteral("ASSURANCE ET MUTUELLE"));
    // Written with the user's decimal separator ("66,6666666666667" on a French machine).
    const QString virgule = QLocale().decimalPoint();
    EXPECT_EQ(s.Pourcent1, QStringLiteral("66") + virgule + QStringLiteral("6666666666667"));
    EXPECT_EQ(s.Pourcent2, QStringLiteral("33") + virgule + QStringLiteral("3333333333333"));

    // A keyword at the very start or end has no blank on one side and does not count.
    const SecteursCV bord = CalculSecteurs(QStringLiteral("Java ") + filler + QStringLiteral(" Linux"));
    EXPECT_TRUE(bord.Secteur1.isEmpty());
    EXPECT_TRUE(bord.Pourcent1.isEmpty());

    // Equal best scores: the earlier line is first, the later one second.
    const SecteursCV egal = CalculSecteurs(filler + QStringLiteral(" banque credit java php ") + filler);
    EXPECT_EQ(egal.Secteur1, QStringLiteral("BANQUE ET FINANCE"));
    EXPECT_EQ(egal.Secteur2, QStringLiteral("INFORMATIQUE ET TELECOMMUNICATION"));
}

TEST(IntakeHelpers, CountryRuleOfTheCompanyRow)
{
    struct Cas {
        const char *cp, *ville, *pays, *cpAttendu, *paysAttendu;
    } cas[] = {
        {"75011", "Paris", "", "75011", "FRANCE"},
        {"1204", "Genève", "", "CH1204", "SUISSE"},
        {"2449", "Luxembourg", "", "LU2449", "LUXEMBOURG"},
        {"1000", "Bruxelles", "", "BE1000", "BELGIQUE"},
        {"1003", "Lausanne", "", "1003", ""},
        {"74100", "Genève", "", "74100", "FRANCE"},
        {"1204", "Genève", "Suisse", "1204", "Suisse"},
    };
    for (const Cas& c : cas) {
        QString cp = QString::fromUtf8(c.cp), pays = QString::fromUtf8(c.pays);
        intake::reglePays(cp, QString::fromUtf8(c.ville), pays);
        EXPECT_EQ(cp, QString::fromUtf8(c.cpAttendu)) << c.cp << " " << c.ville;
        EXPECT_EQ(pays, QString::fromUtf8(c.paysAttendu)) << c.cp << " " << c.ville;
    }
}

TEST(IntakeHelpers, NamesFromFilesWorkingTextAndResultLines)
{
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("CV Morvan.pdf")), QStringLiteral("MORVAN"));
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("CV Morvan 2019.pdf")), QStringLiteral("MORVAN 9"));
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("sans_point")), QString());

    EXPECT_EQ(intake::texteDeTravail(QStringLiteral("a|b \u00A7\u00F0 c")), QStringLiteral("a b - c"));

    const QString l = intake::ligneResultat(QStringLiteral("/cv/dossier/un_nom_de_fichier_vraiment_tres_long.pdf"),
                                            QStringLiteral("GARNIER"), QStringLiteral("Lucie"),
                                            statut::Cree);
    EXPECT_EQ(l.left(30), QStringLiteral("un_nom_de_fichier_vraiment_tre"));
    EXPECT_EQ(l.mid(30, 1), QStringLiteral(" "));
    EXPECT_EQ(l.mid(31, 25), QStringLiteral("GARNIER Lucie").leftJustified(25));
    EXPECT_EQ(l.mid(56), statut::Cree);

    EXPECT_EQ(intake::statutDepuisDossier(QStringLiteral("/cv/Commercial Paris/lefevre.doc")),
              QStringLiteral("COMMERCIAL PARIS"));
    EXPECT_EQ(intake::statutDepuisDossier(QStringLiteral("/cv/lefevre.doc")), QStringLiteral("CV"));
}

TEST(IntakeHelpers, LinkedInContactHeaderMovesToTheEnd)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString t = QStringLiteral("Contacter") + crlf + QStringLiteral("www.linkedin.com/in/anne-") + crlf
                      + QStringLiteral("morvan-12 (LinkedIn)") + crlf + QStringLiteral("Anne Morvan") + crlf
                      + QStringLiteral("Comptable") + crlf + QStringLiteral("Paris") + crlf + QStringLiteral("fin")
                      + crlf + QStringLiteral("fin2");
    ASSERT_TRUE(intake::estTexteLinkedIn(t));
    const QString r = intake::reconstruireLinkedIn(t);
    EXPECT_FALSE(r.startsWith(crlf + QStringLiteral("Contacter")));
    EXPECT_TRUE(r.endsWith(QStringLiteral("Contacter") + crlf
                           + QStringLiteral("www.linkedin.com/in/anne-morvan-12 (LinkedIn)")))
        << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("Anne Morvan")));
}
