/*
 * Pins down how single CV lines are classified: section heading, period of work, bullet or label.
 * Each classifier gets one line of text, and the heading test also takes the line's position in
 * the document. A training flag set through setVLigneFormation outlives a call and changes later
 * heading answers, so the fixture clears it around each test.
 */
#include "CvTestSupport.h"
#include "cvanalysis/LignesCV.h"

using namespace orv;

namespace {

class LignesTest : public test::CvTest {
protected:
    void SetUp() override { setVLigneFormation(false); }
    // Clearing again afterwards keeps the true set by the training test from reaching other suites
    // in the same process.
    void TearDown() override { setVLigneFormation(false); }
};

TEST_F(LignesTest, SectionHeadingsDependOnWhereTheLineStands)
{
    // Some words count only in part of the range: "Divers" passes at 0.7 but not at 0.6,
    // "Objectif" at 0.1 but not at 0.3. "Compétences" passes at 0.0, 0.5 and 1.0.
    const struct {
        const char* ligne;
        double position;
        bool titre;
    } cas[] = {
        {"Compétences", 0.0, true},
        {"Compétences", 0.5, true},
        {"Compétences", 1.0, true},
        {"Divers", 0.7, true},
        {"Divers", 0.6, false},
        {"Loisirs", 0.9, true},
        {"Loisirs", 0.2, false},
        {"Objectif", 0.1, true},
        {"Objectif", 0.3, false},
        {"Centres d'intérêt", 0.5, true},
        {"Ses compétences", 0.5, true},
        {"Expérience professionnelle en milieu industriel", 0.5, true},
        {"Expérience professionnelle en milieu industriel très lourd", 0.5, false},
        {"Contacts", 0.9, false},
        {"Contact", 0.9, true},
        {"Informatique", 0.5, true},
        {"Technical skills", 0.5, true},
        {"Domaines d'expertise", 0.5, true},
        {"Domaine", 0.5, false},
        {"Langues étrangères", 0.5, true},
        {"", 0.0, false},
        {"Marie Dupont", 0.0, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(EstTitreSection(u8(c.ligne), c.position), c.titre) << c.ligne << " @" << c.position;
}

TEST_F(LignesTest, TrainingWordsFollowTheFlagOfTheLastRenderedCV)
{
    EXPECT_TRUE(EstTitreSection(u8("Formation"), 0.5));
    EXPECT_TRUE(EstTitreSection(u8("Études"), 0.5));
    // With the flag on, the bare word "Formation" still passes, while "Études", accepted two lines
    // earlier at the same position, no longer does.
    setVLigneFormation(true);
    EXPECT_TRUE(EstTitreSection(u8("Formation"), 0.5));
    EXPECT_FALSE(EstTitreSection(u8("Études"), 0.5));
    EXPECT_FALSE(EstTitreSection(u8("Formation continue"), 0.5));
}

TEST_F(LignesTest, PeriodLines)
{
    // Digits alone do not make a period: birth dates and phone numbers are refused, while
    // "Septembre octobre" passes without a digit.
    const struct {
        const char* ligne;
        bool periode;
    } cas[] = {
        {"Né le 12 mai 1980", false},
        {"Née le 12 mai 1980", false},
        {"Date de disponibilité : 2024", false},
        {"Depuis 2010 : chef de projet", true},
        {"2005 - 2008 Ingénieur", true},
        {"09/2010 Développeur", true},
        {"Tél. 06 12 34 56 78", false},
        {"Maîtrise d'Excel et de Word", false},
        {"3.5 ans de Windows", false},
        {"3.5 ans d'expérience", true},
        {"De janvier à mars 2019", true},
        {"Mars 2015 à aujourd'hui : Développeur", true},
        {"Stage de 6 mois chez Renault", true},
        {"Gestion de projet et suivi client", false},
        {"Windows 2000, Office, Outlook", false},
        {"Septembre octobre : vendanges", true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(EstLignePeriode(u8(c.ligne)), c.periode) << c.ligne;
    EXPECT_FALSE(EstLignePeriode(QString(1150, QLatin1Char('a'))));
}

TEST_F(LignesTest, BulletAndLabelLines)
{
    EXPECT_TRUE(EstLignePuce(u8("o Gestion de projet")));
    EXPECT_TRUE(EstLignePuce(u8("• Anglais courant")));
    EXPECT_TRUE(EstLignePuce(u8("* Anglais courant")));
    EXPECT_FALSE(EstLignePuce(u8("- Anglais courant")));
    EXPECT_FALSE(EstLignePuce(u8("A propos")));
    // A bullet needs a blank after the sign and then some text.
    EXPECT_FALSE(EstLignePuce(u8("• ")));
    EXPECT_FALSE(EstLignePuce(u8("•Anglais")));

    EXPECT_TRUE(EstLigneLibelle(u8("Adresse : 3 rue X")));
    // The colon may stand at index 48, counted from zero, but not at 49.
    EXPECT_FALSE(EstLigneLibelle(QString(49, QLatin1Char('a')) + u8(": valeur")));
    EXPECT_TRUE(EstLigneLibelle(QString(48, QLatin1Char('a')) + u8(": valeur")));
    EXPECT_FALSE(EstLigneLibelle(u8("Site : http://exemple.fr")));
    EXPECT_FALSE(EstLigneLibelle(u8("Sans deux-points")));
}

}
