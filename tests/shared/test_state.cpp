/*
 * These tests pin down how stored settings and window fields are read back, how the clock can be
 * held still, and what a message box answers when no user is there. The first tests each build a
 * ProgramState of their own, while the last works on the shared one returned by state(), which
 * readSetting consults without being handed a store, and so resets it at both ends. FixedClock and
 * MessageRecorder act only while their object lives, so inner braces end them and the lines after
 * check that normal behaviour is back.
 */
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/Key.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(ProgramState, SettingsIgnoreCase)
{
    ProgramState s;
    s.setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    s.setSetting(QStringLiteral("moderapide"), QStringLiteral("0"));
    EXPECT_EQ(s.setting(QStringLiteral("MODERAPIDE")), QStringLiteral("0"));
    EXPECT_TRUE(s.hasSetting(QStringLiteral("modeRAPIDE")));
    // An absent setting reads as an empty text, and QString equality does not tell null from
    // empty, so hasSetting is what shows that nothing is stored.
    EXPECT_EQ(s.setting(QStringLiteral("Absent")), QString());
    EXPECT_FALSE(s.hasSetting(QStringLiteral("Absent")));
}

TEST(ProgramState, CheckBoxValues)
{
    ProgramState s;
    // On is a short list of spellings, not "any number but zero": "-1" and "vrai" are on, yet "2"
    // is off.
    const struct {
        const char* value;
        bool on;
    } cases[] = {{"1", true}, {"-1", true}, {"True", true}, {"vrai", true}, {"0", false},
                 {"", false}, {"False", false}, {"2", false}};
    for (const auto& c : cases) {
        s.setSetting(QStringLiteral("X"), QString::fromLatin1(c.value));
        EXPECT_EQ(s.settingOn(QStringLiteral("X")), c.on) << c.value;
    }
    // Spaces around a number are ignored, so " 42 " gives 42, while a text that is no number gives
    // the caller's default, here -5.
    s.setSetting(QStringLiteral("N"), QStringLiteral(" 42 "));
    EXPECT_EQ(s.settingInt(QStringLiteral("N")), 42);
    s.setSetting(QStringLiteral("T"), QStringLiteral("abc"));
    EXPECT_EQ(s.settingInt(QStringLiteral("T"), -5), -5);
}

TEST(ProgramState, RemovingASettingKeepsTheOthersReachable)
{
    ProgramState s;
    // Each value is its own key in lower case, so a lookup that landed on a neighbour after the
    // removal would show the wrong letter.
    for (const char* k : {"A", "B", "C"})
        s.setSetting(QString::fromLatin1(k), QString::fromLatin1(k).toLower());
    s.removeSetting(QStringLiteral("a"));
    EXPECT_EQ(s.setting(QStringLiteral("B")), QStringLiteral("b"));
    EXPECT_EQ(s.setting(QStringLiteral("C")), QStringLiteral("c"));
    EXPECT_FALSE(s.hasSetting(QStringLiteral("A")));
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
        // The step is in milliseconds: 60'000 takes 9:30 to 9:31 and leaves the date alone.
        Clock::advance(60'000);
        EXPECT_EQ(Clock::time(), QTime(9, 31));
        EXPECT_EQ(Clock::today(), QDate(2024, 3, 5));
    }
    // Out of its scope the clock is the system's again.
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}

TEST(MessageBox, DefaultAnswersAndRecorder)
{
    // With no recorder alive the answer follows from the buttons argument: 0 and 4 give
    // ReponseNon, 3 gives ReponseAnnuler.
    EXPECT_EQ(AfficherMessage(QStringLiteral("notice"), 0), ReponseNon);
    EXPECT_EQ(AfficherMessage(QStringLiteral("question ?"), 4), ReponseNon);
    EXPECT_EQ(AfficherMessage(QStringLiteral("choix"), 3), ReponseAnnuler);
    {
        MessageRecorder rec(ReponseOui);
        EXPECT_EQ(AfficherMessage(QStringLiteral("Supprimer ?"), 4), ReponseOui);
        // The fatal check keeps shown[0] from being read on an empty list.
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.shown[0].texte, QStringLiteral("Supprimer ?"));
        EXPECT_EQ(rec.shown[0].boutons, 4);
    }
    EXPECT_EQ(AfficherMessage(QStringLiteral("again"), 4), ReponseNon);
}

// Each kind of key reads its text one way wherever it is read: a number that is no number, or
// an emptied field, is the key's default, as the callers used to spell out one by one.
TEST(ProgramState, KeysReadByTheirKindWithTheirDefault)
{
    static constexpr keys::TextKey devise{"DeviseEssai", "Eur"};
    static constexpr keys::TextKey libre{"LibreEssai"};
    static constexpr keys::SwitchKey boite{"BoiteEssai"};
    static constexpr keys::IntKey port{"PortEssai", "25"};
    static constexpr keys::IntKey sansDefaut{"NombreEssai"};
    static constexpr keys::DecimalKey taux{"TauxEssai", "19.6"};
    ProgramState& st = state();
    st.reset();
    // One text is stored under all six keys, and each row gives what each kind makes of it. "20,5"
    // is 20.5 as a decimal but no whole number, so port falls back to 25; "5.5" is not cut to 5
    // either. For taux only the empty text gives 19.6: "Vrai" reads as 0.
    const struct {
        const char* valeur;
        QString texte;
        QString libre;
        bool boite;
        int port;
        int sansDefaut;
        double taux;
    } cas[] = {
        {"", QStringLiteral("Eur"), QString(), false, 25, 0, 19.6},
        {" 587 ", QStringLiteral(" 587 "), QStringLiteral(" 587 "), false, 587, 587, 587},
        {"-1", QStringLiteral("-1"), QStringLiteral("-1"), true, -1, -1, -1},
        {"Vrai", QStringLiteral("Vrai"), QStringLiteral("Vrai"), true, 25, 0, 0},
        {"20,5", QStringLiteral("20,5"), QStringLiteral("20,5"), false, 25, 0, 20.5},
        {"5.5", QStringLiteral("5.5"), QStringLiteral("5.5"), false, 25, 0, 5.5},
        {"0", QStringLiteral("0"), QStringLiteral("0"), false, 0, 0, 0},
    };
    for (const auto& c : cas) {
        // The list's type is spelled out because the keys have different types, and only as
        // pointers to their common base can one loop take them.
        for (const keys::Key* k : std::initializer_list<const keys::Key*>{&devise, &libre, &boite, &port, &sansDefaut, &taux})
            st.setSetting(*k, QString::fromUtf8(c.valeur));
        EXPECT_EQ(readSetting(devise), c.texte) << c.valeur;
        EXPECT_EQ(readSetting(libre), c.libre) << c.valeur;
        EXPECT_EQ(readSetting(boite), c.boite) << c.valeur;
        EXPECT_EQ(readSetting(port), c.port) << c.valeur;
        EXPECT_EQ(readSetting(sansDefaut), c.sansDefaut) << c.valeur;
        EXPECT_DOUBLE_EQ(readSetting(taux), c.taux) << c.valeur;
    }
    // A number shown or sent as typed keeps its text, and takes the default only when empty.
    st.setSetting(port, QStringLiteral("abc"));
    EXPECT_EQ(readSettingText(port), QStringLiteral("abc"));
    st.removeSetting(port);
    EXPECT_EQ(readSettingText(port), QStringLiteral("25"));
    // A key without a default reads as the stored text itself: an emptied field is the empty
    // text the rows' loader cut, not a null one that a query would bind as NULL.
    const QString vide = QStringLiteral("LibreEssai=").mid(11);
    // "LibreEssai=" has 11 characters, so mid(11) starts exactly at its end and gives an empty
    // text that is not null. The checks below mean nothing without that difference.
    ASSERT_TRUE(vide.isEmpty() && !vide.isNull());
    for (const keys::Key* k : std::initializer_list<const keys::Key*>{&libre, &sansDefaut}) {
        st.setSetting(*k, vide);
        EXPECT_FALSE(readSettingText(*k).isNull()) << k->name;
        st.removeSetting(*k);
        EXPECT_TRUE(readSettingText(*k).isNull()) << k->name;
    }
    // A key compares with and joins a text by its spelling, a non-ASCII one included.
    static constexpr keys::SwitchKey accentue{"CalendrierMasquéPourAutrui"};
    // Stored through a lower-case text and read through the key, the setting is found only if case
    // is ignored and both spellings are decoded as UTF-8.
    st.setSetting(QString::fromUtf8("calendriermasquépourautrui"), QStringLiteral("1"));
    EXPECT_TRUE(readSetting(accentue));
    EXPECT_TRUE(QString::fromUtf8("CalendrierMasquéPourAutrui") == accentue);
    EXPECT_EQ(QStringLiteral("[") + port + QStringLiteral("]"), QStringLiteral("[PortEssai]"));
    st.reset();
}
