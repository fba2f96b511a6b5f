/*
 * Checks the normal forms that let differently written terms compare equal: capitals without
 * accents, endings folded, filler words dropped and known phrases replaced by a short code.
 * NormaliserTermes remembers its last result between calls, so the fixture and the table loops
 * call oublierDernierNormaliserTermes to have each case worked out anew. The last test covers
 * NormaliserIntitule, which returns an optional grouping form of a job title.
 */
#include "CvTestSupport.h"
#include "cvanalysis/NormaliserTermes.h"

#include <QStringList>

using namespace orv;

namespace {

class NormaliserTermesTest : public test::CvTest {
protected:
    void SetUp() override { oublierDernierNormaliserTermes(); }
};

struct Cas {
    const char* texte;
    const char* attendu;
};

TEST_F(NormaliserTermesTest, NormalForms)
{
    // Phrases match on exact wording: "Directeur de projet" becomes DP, but "du" gives DIRECTEUR
    // PROJET, and the plural "Chefs" keeps CHEFS PROJET from becoming CP. A number joins the word
    // before it, as in WINDOWS7. A text made only of dropped words, such as "Elles", ends up
    // empty.
    const Cas cas[] = {
        {"", ""},
        {"   ", ""},
        {"Développeur C++ et C#", "DEVELOPPEUR CPLUS CSHARP"},
        {"Chef de projet", "CP"},
        {"chef de projets", "CP"},
        {"CHEF DE PROJET", "CP"},
        {"Chefs de projet", "CHEFS PROJET"},
        {"Directeur administratif et financier", "DAF"},
        {"Assistant à maîtrise d'ouvrage", "AMO"},
        {"Chargé d'affaires", "CHARGEAFFAIRE"},
        {"Société Générale", "SOCGEN"},
        {"Directeur du projet", "DIRECTEUR PROJET"},
        {"Directeur de projet", "DP"},
        {"Base de données", "BASE"},
        {"Gestion de projets informatiques", "PROJET INFORMATIQUE"},
        {"Responsable des ventes", "RESPONSABLE VENTE"},
        {"formatrices", "FORMATEUR"},
        {"créative", "CREATIF"},
        {"ES", "E"},
        {"Elles", ""},
        {"Excel -débutant", "EXCEL"},
        {"10 ans d'expérience", "10"},
        {"Windows 7 / Server 2008", "WINDOWS7 SERVER2008"},
        {"de de projet", "DE PROJET"},
        {"Vendeuse en boulangerie", "COMMERCIAL BOULANGERIE"},
        {"Ingénieure d'études", "IED"},
        {"La Poste", "LAPOSTE"},
        {"- Excel\r\n- Word", "EXCEL WORD"},
    };
    for (const Cas& c : cas) {
        oublierDernierNormaliserTermes();
        EXPECT_EQ(NormaliserTermes(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu))
            << c.texte;
    }
}

TEST_F(NormaliserTermesTest, LineBreakOfALongTextLeavesAFullStopWord)
{
    const QString crlf = QStringLiteral("Compétences techniques\r\nExcel, Word, SQL Server 2008 et Oracle");
    // The full stop comes from the CRLF; the same text with a bare LF has none, and neither does
    // the short "- Excel\r\n- Word" above.
    EXPECT_EQ(NormaliserTermes(crlf), QStringLiteral("TECHNIQUE . EXCEL WORD SQL SERVER2008 ORACLE"));
    QString lf = crlf;
    lf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(NormaliserTermes(lf), QStringLiteral("TECHNIQUE EXCEL WORD SQL SERVER2008 ORACLE"));
}

TEST_F(NormaliserTermesTest, WithoutPairsOnlyFoldsEndings)
{
    // With true as second argument, phrases are not replaced and "de" is not dropped; only the
    // plural of "projets" goes.
    EXPECT_EQ(NormaliserTermes(QStringLiteral("Chef de projets"), true), QStringLiteral("CHEF DE PROJET"));
    // The remembered result of one mode is not served to the other.
    EXPECT_EQ(NormaliserTermes(QStringLiteral("Chef de projets"), false), QStringLiteral("CP"));
}

TEST_F(NormaliserTermesTest, OnlyTheFirst30000CharactersCount)
{
    const QString fin = QStringLiteral(" chef de projet");
    // The padding is 30000 - 15 = 29985 letters, so the phrase ends exactly on the last character
    // that counts.
    const QString juste = QString(30000 - fin.size(), QLatin1Char('x')) + fin;
    EXPECT_TRUE(NormaliserTermes(juste).endsWith(QLatin1String(" CP")));
    // One more letter in front pushes the final "t" out, leaving "PROJE", which no longer
    // completes the phrase.
    const QString trop = QLatin1Char('x') + juste;
    EXPECT_TRUE(NormaliserTermes(trop).endsWith(QLatin1String(" CHEF PROJE")));
}

TEST_F(NormaliserTermesTest, RepeatedTextIsServedFromTheLastResult)
{
    EXPECT_EQ(NormaliserTermes(QStringLiteral("chef de projet")), QStringLiteral("CP"));
    EXPECT_EQ(NormaliserTermes(QStringLiteral(" CHEF DE PROJET ")), QStringLiteral("CP"));
    // A blank text does not replace the remembered one.
    EXPECT_EQ(NormaliserTermes(QStringLiteral("  ")), QString());
    EXPECT_EQ(NormaliserTermes(QStringLiteral("Chef De Projet")), QStringLiteral("CP"));
    // A different text must get its own result, not the CP remembered from the calls before.
    EXPECT_EQ(NormaliserTermes(QStringLiteral("Directeur du projet")), QStringLiteral("DIRECTEUR PROJET"));
}

// Entries of the term table seen through the normal form, where their order shows: the
// first entry ("LA POSTE") before the dropped "LA", the dropped "DE" before "CHEF PROJET",
// the doubled blank folded, and the last entry ("NIVEAU", dropped).
TEST_F(NormaliserTermesTest, TermTableEntriesInTheirOrder)
{
    const Cas cas[] = {
        {"la poste", "LAPOSTE"},
        {"la direction", "DIRECTION"},
        {"chef  projet", "CP"},
        {"niveau anglais", "ANGLAIS"},
    };
    for (const Cas& c : cas) {
        oublierDernierNormaliserTermes();
        EXPECT_EQ(NormaliserTermes(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
    }
}

}

#include "cvanalysis/NormaliserIntitule.h"

TEST(NormaliserIntitule, ShortGroupingFormOfAJobTitle)
{
    using orv::NormaliserIntitule;
    // Here the code is expanded, CP to CHEF DE PROJET, the reverse of NormaliserTermes. value_or
    // turns a missing result into an empty string, so the comparison fails cleanly instead of
    // reading an empty optional.
    EXPECT_EQ(NormaliserIntitule(QStringLiteral("CP informatique")).value_or(QString()),
              QStringLiteral("CHEF DE PROJET INFORMATIQUE"));
    // COMPTABLE FOURNISSEUR is 21 characters long, so what becomes of "confirmé" after it is left
    // open.
    EXPECT_EQ(NormaliserIntitule(QStringLiteral("Comptable fournisseur confirmé")).value_or(QString()).left(21),
              QStringLiteral("COMPTABLE FOURNISSEUR"));
    // A title with no shorter grouping form gives no value rather than a copy of itself.
    EXPECT_FALSE(NormaliserIntitule(QStringLiteral("Comptable")).has_value());
    EXPECT_FALSE(NormaliserIntitule(QString()).has_value());
}
