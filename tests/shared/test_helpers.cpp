/*
 * Checks the shared helpers: form visibility, date texts, reading of French numbers, the template
 * manager hook and text scrambling. The visibility test works on the global state(), which it
 * resets at both ends so that no field it published reaches another test. The hook test likewise
 * puts the earlier opener back when it is done.
 */
#include "TestEnv.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace orv;

TEST(Helpers, FormVisibleReadsThePublishedField)
{
    state().reset();
    EXPECT_FALSE(FormVisible(QStringLiteral("FormParametres")));  // never loaded
    state().setField(QStringLiteral("FormParametres.Visible"), false);
    EXPECT_FALSE(FormVisible(QStringLiteral("FormParametres")));  // loaded, hidden
    state().setField(QStringLiteral("FormParametres.Visible"), true);
    EXPECT_TRUE(FormVisible(QStringLiteral("FormParametres")));
    EXPECT_FALSE(FormVisible(QStringLiteral("FormCV")));
    state().reset();
}

TEST(Helpers, DateTexts)
{
    FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)));
    // DateDuJour reads the clock pinned above, so the result does not depend on the day of the
    // run; day and month are padded to two digits, the day first.
    EXPECT_EQ(DateDuJour(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(shortDateText(QDate(2026, 12, 15)), QStringLiteral("15/12/2026"));
    EXPECT_EQ(longTimeText(QTime(9, 5, 0)), QStringLiteral("09:05:00"));
    EXPECT_EQ(fullDateTimeText(QDateTime(QDate(2026, 12, 15), QTime(0, 0))), QStringLiteral("15/12/2026 00:00:00"));
    EXPECT_EQ(generalDateText(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 58))), QStringLiteral("15/12/2026 23:59:58"));
    // generalDateText leaves out a part that says nothing: midnight drops the time, and
    // 30/12/1899, day zero of OLE Automation dates, drops the date and leaves 10:30:00.
    EXPECT_EQ(generalDateText(QDateTime(QDate(2026, 12, 15), QTime(0, 0))), QStringLiteral("15/12/2026"));
    EXPECT_EQ(generalDateText(QDateTime(QDate(1899, 12, 30), QTime(10, 30))), QStringLiteral("10:30:00"));
}

TEST(Helpers, NumberWithDecimalCommaRoundsTiesToEven)
{
    // Rounding to two decimals goes by the decimal digits as typed, a tie going to the even
    // neighbour: 0,125 gives 0.12 and 0,375 gives 0.38. 2,675 must give 2.68 although the nearest
    // double lies just under it, so rounding the binary value would give 2.67.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0,125", 0.12}, {"0,375", 0.38}, {"2,675", 2.68}, {"2,665", 2.66}, {"1,005", 1.0},
        {"1 250,5", 1250.5}, {"\t3\n4", 34}, {"12,50 €", 12.5}, {"-2,5", -2.5}, {" - 7,126", -7.13},
        {"+3", 3}, {",5", 0.5}, {"1,2,3", 1.2}, {"1.5e2", 150}, {"25D-1", 2.5}, {"1e", 1},
        {"0,005", 0}, {"0,0051", 0.01}, {"9,999", 10}, {"0,015", 0.02}, {"abc", 0}, {"", 0},
        {"-", 0}, {",", 0}, {"1234567890123,456", 1234567890123.46},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValeurNumerique(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(Helpers, SmallOperations)
{
    for (const QString& t : {QString(), QStringLiteral("Entretien d'embauche")}) {
        EXPECT_EQ(Traduire(t), t);
        EXPECT_EQ(TraduireLibelle(t), t);
    }
}

TEST(Helpers, TemplateManagerHook)
{
    OuvrirGestionModeles();  // nobody registered: nothing happens
    int opened = 0;
    auto previous = setTemplateManagerOpener([&] { ++opened; });
    OuvrirGestionModeles();
    EXPECT_EQ(opened, 1);
    // An opener that throws must not take its caller down: the exception ends inside
    // OuvrirGestionModeles.
    setTemplateManagerOpener([] { throw std::runtime_error("fenêtre absente"); });
    EXPECT_NO_THROW(OuvrirGestionModeles());
    setTemplateManagerOpener(std::move(previous));
}

TEST(Helpers, ScrambleGivesTheTextBackThroughAFile)
{
    const QString path = test::freshFolder() + QStringLiteral("/ConnexionODBC.txt");
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("DRIVER={MySQL ODBC 5.1 Driver};SERVER=10.0.0.5;DATABASE=duranval;UID=rh;PWD=Été€2024!;OPTION=18451"),
        QStringLiteral("deux\r\nlignes\tet un emoji 😀 et \u0001"),
        QString(3000, u'x'),
    };
    for (const QString& t : texts) {
        const QString s = Brouiller(t);
        for (QChar c : s) {
            ASSERT_TRUE(c.isLetterOrNumber() || c == u'-' || c == u'_') << s.toStdString();
            ASSERT_LT(c.unicode(), 0x80);
        }
        // The empty text is left out because every string contains it.
        if (!t.isEmpty()) {
            EXPECT_FALSE(s.contains(t.left(8))) << t.toStdString();
        }
        ASSERT_TRUE(EcrireFichier(path, s, 0));
        EXPECT_EQ(Debrouiller(LireFichier(path)), t);
    }
    EXPECT_NE(Brouiller(QStringLiteral("PWD=abc")), Brouiller(QStringLiteral("PWD=abd")));
    EXPECT_EQ(Debrouiller(QStringLiteral("pas brouillé !")), QString());
}
