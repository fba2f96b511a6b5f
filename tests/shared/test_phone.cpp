#include "shared/Phone.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

class Phone : public ::testing::Test {
protected:
    void SetUp() override { state().reset(); }
    void TearDown() override { state().reset(); }

    // The candidate screen in front with a candidate of this country.
    static void candidateOf(const char* country)
    {
        state().setField(fields::Principale::FormCVPremPlan, true);
        state().setField(QStringLiteral("FormCV.CPays"), QString::fromUtf8(country));
    }
    // Any other screen in front with a company of this country.
    static void companyOf(const char* country)
    {
        state().setField(fields::Principale::FormCVPremPlan, false);
        state().setField(QStringLiteral("FormProspect.Pays"), QString::fromUtf8(country));
    }
};

QString q(const char* s) { return QString::fromUtf8(s); }
// Compared as UTF-8 so that a failure shows the texts.
std::string u8(const QString& s) { return s.toStdString(); }

}

// Every output form of numbers typed the usual ways, for the record's country on screen.
TEST_F(Phone, FormsByCountry)
{
    const struct {
        const char* typed;
        const char* country;
        const char* display;   // 0
        const char* normal;    // 1, 2, 3
        const char* dial;      // 4
        const char* national;  // 5
    } cases[] = {
        // France: national, international with "(0)", trunk typed after the code.
        {"06 39 98 12 34", "FR", "+33(0)6 39 98 12 34", "0033639981234", "0639981234", "06 39 98 12 34"},
        {"06.39.98.12.34", "FR", "+33(0)6 39 98 12 34", "0033639981234", "0639981234", "06 39 98 12 34"},
        {"+33 (0)1 99 00 12 34", "FR", "+33(0)1 99 00 12 34", "0033199001234", "0199001234", "01 99 00 12 34"},
        {"330639981234", "BE", "+33(0)6 39 98 12 34", "0033639981234", "0033639981234", "06 39 98 12 34"},
        {"0033 06 39 98 12 34", "BE", "+33(0)6 39 98 12 34", "0033639981234", "0033639981234", "06 39 98 12 34"},
        // Digits that look like a prefix further on stay as they are.
        {"01 00 34 12 34", "FR", "+33(0)1 00 34 12 34", "0033100341234", "0100341234", "01 00 34 12 34"},
        // Belgium.
        {"06 39 98 12 34", "BE", "+32(0)639 98 12 34", "0032639981234", "0639981234", "+32(0)639 98 12 34"},
        {"+32 2 123 45 67", "FR", "+32(0)21 23 45 67", "003221234567", "003221234567", "+32(0)21 23 45 67"},
        // Switzerland: a code typed with "00" or "+", or shown with "(0)", stays Swiss.
        {"021 123 45 67", "CH", "+41(0)21 123 45 67", "0041211234567", "0211234567", "+41(0)21 123 45 67"},
        {"+41 21 123 45 67", "FR", "+41(0)21 123 45 67", "0041211234567", "0041211234567", "+41(0)21 123 45 67"},
        {"0041 21 123 45 67", "FR", "+41(0)21 123 45 67", "0041211234567", "0041211234567", "+41(0)21 123 45 67"},
        {"+41(0)21 123 45 67", "FR", "+41(0)21 123 45 67", "0041211234567", "0041211234567", "+41(0)21 123 45 67"},
        // Great Britain: the national number has 11 characters with its trunk "0".
        {"+44 20 7946 0123", "FR", "+44(0)20 7946 0123", "00442079460123", "00442079460123", "+44(0)20 7946 0123"},
        {"020 7946 0123", "GB", "+44(0)20 7946 0123", "00442079460123", "00442079460123", "+44(0)20 7946 0123"},
        // Germany.
        {"+49 30 1234567", "FR", "+49(0) 301 234 567", "0049301234567", "0049301234567", "+49(0) 301 234 567"},
        {"030 1234567", "DE", "+49(0) 301 234 567", "0049301234567", "0301234567", "+49(0) 301 234 567"},
        // A short number typed with its code keeps it and gets no second prefix.
        {"+49 12 34 56", "FR", "+49 (0) 123 456", "0049123456", "0049123456", "+49 (0) 123 456"},
        // Spain.
        {"912 345 678", "ES", "+34(0)912 34 56 78", "0034912345678", "0912345678", "+34(0)912 34 56 78"},
        // Luxembourg: typed "352" is Luxembourg whatever the record; no trunk digit.
        {"352 26 12 34", "FR", "+352(0) 26 12 34", "00352261234", "00352261234", "+352(0) 26 12 34"},
        {"+352(0) 26 12 34", "DE", "+352(0) 26 12 34", "00352261234", "00352261234", "+352(0) 26 12 34"},
        {"26 12 34 56", "LU", "+352(0)26 12 34 56", "0035226123456", "026123456", "+352(0)26 12 34 56"},
        // Morocco, Tunisia, Algeria: codes typed without "00", "0212" read as Morocco.
        {"+212 6 12 34 56 78", "FR", "+212(0)612 34 56 78", "00212612345678", "00212612345678", "+212(0)612 34 56 78"},
        {"002120612345678", "FR", "+212(0)612 34 56 78", "00212612345678", "00212612345678", "+212(0)612 34 56 78"},
        {"06 12 34 56 78", "MO", "+212(0)612 34 56 78", "00212612345678", "00212612345678", "+212(0)612 34 56 78"},
        {"02 12 34 56 78", "FR", "+212(0) 34 56 78", "00212345678", "00212345678", "+212(0) 34 56 78"},
        {"216 71 123 456", "FR", "+216(0)71 12 34 56", "0021671123456", "0021671123456", "+216(0)71 12 34 56"},
        {"21 12 34 56", "AL", "+213(0)21 12 34 56", "0021321123456", "0021321123456", "+213(0)21 12 34 56"},
        // The overseas departments from abroad: Guadeloupe's "590" keeps its own "0".
        {"+590 690 12 34 56", "FR", "+590690 12 34 56", "00590690123456", "00590690123456", "+590690 12 34 56"},
        {"+262 (0)692 12 34 56", "FR", "+262692 12 34 56", "00262692123456", "00262692123456", "+262692 12 34 56"},
        {"(+33) 6 12 34 56 78", "BE", "+33(0)6 12 34 56 78", "0033612345678", "0033612345678", "06 12 34 56 78"},
        // Monaco and China.
        {"+377 93 12 34 56", "FR", "+37793 12 34 56", "0037793123456", "0037793123456", "+37793 12 34 56"},
        {"93 12 34 56", "MC", "+37793 12 34 56", "0037793123456", "0037793123456", "+37793 12 34 56"},
        {"010 1234 5678", "CN", "+86(0)1012 34 56 78", "00861012345678", "00861012345678", "+86(0)1012 34 56 78"},
        // North America: national numbers and "+1" give the same normal form.
        {"514 555 0123", "CA", "+15145 55 01 23", "0015145550123", "0015145550123", "+15145 55 01 23"},
        {"(415) 555-0123", "US", "+14155 55 01 23", "0014155550123", "0014155550123", "+14155 55 01 23"},
        {"+1 514 555 0123", "FR", "+15145 55 01 23", "0015145550123", "0015145550123", "+15145 55 01 23"},
        // A remark in brackets goes, the number stays; a number with nothing left is only
        // the prefix and too short to be grouped.
        {"06 39 98 12 34 (bureau)", "FR", "+33(0)6 39 98 12 34", "0033639981234", "0639981234", "06 39 98 12 34"},
        {"(standard) 01 99 00 12 34", "FR", "+33(0)1 99 00 12 34", "0033199001234", "0199001234", "01 99 00 12 34"},
        {"(remarque)", "FR", "+33(0)", "0033", "0", "0"},
        // Six characters are already a number to normalise.
        {"06 123", "FR", "+3 3( 0) 61 23", "00336123", "06123", "06123"},
    };
    for (const auto& c : cases) {
        candidateOf(c.country);
        const QString typed = q(c.typed);
        const std::string expected[6] = {c.display, c.normal, c.normal,
                                         c.normal,  c.dial,   c.national};
        for (int f = 0; f <= 5; ++f) {
            EXPECT_EQ(u8(FormaterTelephone(typed, f)), expected[f])
                << c.typed << " / " << c.country << " / format " << f;
            EXPECT_EQ(u8(formatPhoneForCountry(typed, f, QString::fromLatin1(c.country))), expected[f])
                << c.typed << " / " << c.country << " / format " << f;
        }
        // A display form reads back as the same number on any record.
        candidateOf("CH");
        EXPECT_EQ(u8(FormaterTelephone(q(c.display), PhoneNormal)), c.normal) << c.display;
    }
}

TEST_F(Phone, ShortTextsAndFormatCodes)
{
    for (const char* text : {"06 12", "0612", "", "+4", "(0)"})
        for (int f : {-1, 0, 1, 3, 4, 5, 6, 99})
            EXPECT_EQ(u8(FormaterTelephone(q(text), f)), text) << text << " / " << f;
    for (int f : {-1, 6, 42})
        EXPECT_EQ(FormaterTelephone(QStringLiteral("06 123"), f), QString()) << f;
    // The name that importers pass changes nothing.
    EXPECT_EQ(FormaterTelephone(QStringLiteral("06 39 98 12 34"), 1, QStringLiteral("Dupont")),
              QStringLiteral("0033639981234"));
}

// Which card's country applies, and how a country field is read.
TEST_F(Phone, CountryOfTheRecordOnScreen)
{
    state().setField(QStringLiteral("FormCV.CPays"), QStringLiteral("DE"));
    state().setField(QStringLiteral("FormProspect.Pays"), QStringLiteral("ES"));
    state().setField(fields::Principale::FormCVPremPlan, true);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("DE"));
    EXPECT_EQ(FormaterTelephone(QStringLiteral("0612345678"), 1), QStringLiteral("0049612345678"));
    state().setField(fields::Principale::FormCVPremPlan, false);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("ES"));
    EXPECT_EQ(FormaterTelephone(QStringLiteral("0612345678"), 1), QStringLiteral("0034612345678"));

    const struct {
        const char* field;
        const char* onCandidate;
        const char* onCompany;
    } cases[] = {
        {"Belgique", "BE", "BE"},       {"belgium", "BE", "BE"},
        {"BE", "BE", "BE"},             {"de", "DE", "DE"},
        {"Switzerland", "CH", "CH"},    {"united states of america", "US", "US"},
        {"Maroc", "MO", "MO"},          {"Spain", "ES", "ES"},
        {"ENGLAND", "FR", "GB"},        {"Royaume Uni", "FR", "GB"},
        {"UK", "GB", "GB"},             {"Italie", "FR", "FR"},
        {"Algérie", "FR", "FR"},        {"États-Unis", "FR", "FR"},
        {"Belgique ", "FR", "FR"},      {" BE", "FR", "FR"},
        // A piece of the list of codes is no code.
        {"R", "FR", "FR"},              {"FR LU", "FR", "FR"},
    };
    for (const auto& c : cases) {
        candidateOf(c.field);
        EXPECT_EQ(u8(phoneCountryCode()), c.onCandidate) << c.field << " (candidate)";
        companyOf(c.field);
        EXPECT_EQ(u8(phoneCountryCode()), c.onCompany) << c.field << " (company)";
    }
}

// With an empty country field the default country setting decides.
TEST_F(Phone, DefaultCountrySetting)
{
    const struct {
        const char* setting;  // nullptr: no setting
        const char* code;     // CodePaysSysteme
        const char* applied;  // the country of a record without country
    } cases[] = {
        {nullptr, "FR", "FR"}, {"", "FR", "FR"},          {"1036", "FR", "FR"},
        {"2060", "BE", "BE"},  {"0x080C", "BE", "BE"},    {" 4108 ", "CH", "CH"},
        {"2055", "CH", "CH"},  {"5132", "LU", "LU"},      {"6156", "MC", "MC"},
        {"6145", "MO", "MO"},  {"7169", "TU", "TU"},      {"5121", "AL", "AL"},
        {"3076", "CN", "CN"},  {"2057", "GB", "GB"},      {"1031", "DE", "DE"},
        {"1034", "ES", "ES"},  {"3082", "ES", "ES"},
        // Canadian and United States systems count as France.
        {"3084", "FR", "FR"},  {"4105", "FR", "FR"},      {"1033", "FR", "FR"},
        // Languages outside the table.
        {"1040", "", "FR"},    {"abc", "", "FR"},         {"0x", "", "FR"},
    };
    for (const auto& c : cases) {
        state().reset();
        if (c.setting)
            state().setSetting(QStringLiteral("PaysTelephone"), q(c.setting));
        EXPECT_EQ(u8(CodePaysSysteme()), c.code) << (c.setting ? c.setting : "(none)");
        candidateOf("");
        EXPECT_EQ(u8(phoneCountryCode()), c.applied) << (c.setting ? c.setting : "(none)");
        companyOf("");
        EXPECT_EQ(u8(phoneCountryCode()), c.applied) << (c.setting ? c.setting : "(none)");
    }
}
