// The extractor's own text and path helpers, which stand where Qt's did.
#include "Extractor.h"
#include "Regional.h"
#include "Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace orv::pdftexter;

TEST(Text, Utf8BothWays)
{
    const std::pair<std::string_view, Text> cases[] = {
        {"", u""},
        {"Société", u"Société"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},            // beyond 16 bits: a surrogate pair
        {"a\xFF" "b", u"a\uFFFDb"},                        // not UTF-8
        {"\xC3", u"\uFFFD"},                              // cut short at the end
        {"\xC3(", u"\uFFFD("},                            // cut short by another character
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                    // an over-long "/" never becomes one
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},          // an encoded surrogate
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FromUtf8(bytes), text) << bytes;

    EXPECT_EQ(ToUtf8(u"Société \U0001F600"), "Société \xF0\x9F\x98\x80");
    EXPECT_EQ(ToUtf8(Text(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");  // a lone surrogate
}

TEST(Text, ReplaceInAnyCase)
{
    Text text = u"&P and &p, &&pp";
    ReplaceNoCase(text, u"&p", u"&p1");
    EXPECT_EQ(text, u"&p1 and &p1, &&p1p");  // inserted text is not searched again
    EXPECT_TRUE(ContainsNoCase(u"x&D", u"&d"));
    EXPECT_FALSE(ContainsNoCase(u"&", u"&d"));
    EXPECT_EQ(LowerAscii(u"ODD É"), u"odd É");
}

TEST(Extractor, AbsoluteCleanPath)
{
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    const Text here = FromUtf8(cwd);
    const std::pair<Text, Text> cases[] = {
        {u"/a/b/../c.pdf", u"/a/c.pdf"},
        {u"//a/./b//", u"/a/b"},
        {u"/..", u"/"},
        {u"cv.pdf", here + u"/cv.pdf"},
        {u".", here},
        {u"", u""},
    };
    for (const auto& [path, clean] : cases)
        EXPECT_EQ(AbsoluteCleanPath(path), clean) << ToUtf8(path);
}

TEST(Regional, FrenchFormsEvenWithoutTheSystemLocale)
{
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mon = 11;
    date.tm_mday = 6;
    const char* saved = std::getenv("LC_ALL");
    const std::string before = saved ? saved : "";

    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(ShortDate(date), u"06/12/2026");
    EXPECT_EQ(DecimalSeparator(), u',');
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(ShortDate(date), u"12/06/26");
    EXPECT_EQ(DecimalSeparator(), u'.');

    if (saved)
        ::setenv("LC_ALL", before.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}
