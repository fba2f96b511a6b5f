#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(ProgramState, SettingsIgnoreCaseAndKeepFirstSpelling)
{
    ProgramState s;
    s.setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    s.setSetting(QStringLiteral("moderapide"), QStringLiteral("0"));
    EXPECT_EQ(s.setting(QStringLiteral("MODERAPIDE")), QStringLiteral("0"));
    EXPECT_EQ(s.settingKeys(), QStringList{QStringLiteral("ModeRapide")});
    EXPECT_EQ(s.setting(QStringLiteral("Absent")), QString());
    EXPECT_FALSE(s.hasSetting(QStringLiteral("Absent")));
}

TEST(ProgramState, CheckBoxValues)
{
    ProgramState s;
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"-1", true}, {"True", true}, {"vrai", true}, {"0", false},
                 {"", false}, {"False", false}, {"2", false}};
    for (const auto& c : cases) {
        s.setSetting(QStringLiteral("X"), QString::fromLatin1(c.value));
        EXPECT_EQ(s.settingOn(QStringLiteral("X")), c.on) << c.value;
    }
    s.setSetting(QStringLiteral("N"), QStringLiteral(" 42 "));
    EXPECT_EQ(s.settingInt(QStringLiteral("N")), 42);
    s.setSetting(QStringLiteral("T"), QStringLiteral("abc"));
    EXPECT_EQ(s.settingInt(QStringLiteral("T"), -5), -5);
}

TEST(ProgramState, RemovingASettingKeepsTheOthersReachable)
{
    ProgramState s;
    for (const char* k : {"A", "B", "C"})
        s.setSetting(QString::fromLatin1(k), QString::fromLatin1(k).toLower());
    s.removeSetting(QStringLiteral("a"));
    EXPECT_EQ(s.setting(QStringLiteral("B")), QStringLiteral("b"));
    EXPECT_EQ(s.setting(QStringLiteral("C")), QStringLiteral("c"));
    EXPECT_EQ(s.settingKeys(), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
}

TEST(ProgramState, WindowFields)
{
    ProgramState s;
    s.setField(QStringLiteral("FormCV.Num"), 12);
    s.setField(QStringLiteral("FormCV.Visible"), true);
    EXPECT_EQ(s.fieldInt(QStringLiteral("formcv.num")), 12);
    EXPECT_TRUE(s.fieldOn(QStringLiteral("FormCV.Visible")));
    EXPECT_FALSE(s.fieldOn(QStringLiteral("FormProspect.Visible")));
    EXPECT_EQ(s.fieldInt(QStringLiteral("FormProspect.NumSoc"), -1), -1);
}

TEST(Clock, FixedAndAdvanced)
{
    const QDateTime at(QDate(2024, 3, 5), QTime(9, 30));
    {
        FixedClock fixed(at);
        EXPECT_EQ(Clock::now(), at);
        Clock::advance(60'000);
        EXPECT_EQ(Clock::time(), QTime(9, 31));
        EXPECT_EQ(Clock::today(), QDate(2024, 3, 5));
    }
    EXPECT_FALSE(Clock::isFixed());
}

TEST(MessageBox, DefaultAnswersAndRecorder)
{
    EXPECT_EQ(AfficherMessage(QStringLiteral("notice"), 0), ReponseNon);
    EXPECT_EQ(AfficherMessage(QStringLiteral("question ?"), 4), ReponseNon);
    EXPECT_EQ(AfficherMessage(QStringLiteral("choix"), 3), ReponseAnnuler);
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(AfficherMessage(QStringLiteral("Supprimer ?"), 4), ReponseOui);
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Supprimer ?"));
        EXPECT_EQ(rec.shown[0].boutons, 4);
    }
    EXPECT_EQ(AfficherMessage(QStringLiteral("again"), 4), ReponseNon);
}
