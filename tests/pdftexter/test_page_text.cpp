// Page text by layout mode: the record parsing of the position modes, and each mode on a
// real page.
#include "PageText.h"
#include "PdfEngine.h"
#include "QtText.h"
#include "TestEnv.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv::pdftexter;
using orv::pdftexter::test::q;
using orv::pdftexter::test::u;

namespace {

QStringList split(const QString& text, char16_t escape = 0)
{
    TextList fields{u"left over"};
    SplitDelimited(u(text), u",", fields, escape, u"\"");
    return q(fields);
}

// Non-empty lines of a CR LF text.
QStringList lines(const QString& text)
{
    QStringList out;
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (!line.trimmed().isEmpty())
            out.append(line.trimmed());
    }
    return out;
}

QStringList lines(const Text& text)
{
    return lines(q(text));
}

PdfEngine& loaded(PdfEngine& engine, const char* fixture, int page = 1)
{
    EXPECT_TRUE(engine.load(u(orv::test::dataFile(QStringLiteral("pdf/") + QLatin1String(fixture)))));
    EXPECT_TRUE(engine.selectPage(page));
    return engine;
}

} // namespace

TEST(SplitDelimited, FieldsQuotesAndEscape)
{
    struct Case {
        const char* text;
        QStringList fields;
    } cases[] = {
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"a,b,", {"a", "b", ""}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\"", {"say hi"}},  // a doubled quote adds nothing
        {"ab\"c,d", {"abc,d"}},              // an unbalanced quote runs to the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(QString::fromUtf8(c.text)), c.fields) << c.text;

    // The list is cleared first.
    EXPECT_EQ(split(QStringLiteral("a")), QStringList{"a"});

    // An escape keeps the next character, a quote or a delimiter alike.
    EXPECT_EQ(split(QStringLiteral(R"("a \"b\" c",d\,e)"), u'\\'), (QStringList{R"(a "b" c)", "d,e"}));

    // A delimiter of several characters.
    TextList fields;
    SplitDelimited(u"a::b:c", u"::", fields, 0, u"\"");
    EXPECT_EQ(q(fields), (QStringList{"a", "b:c"}));
}

TEST(IsDecimalText, Cases)
{
    const std::pair<const char*, bool> cases[] = {
        {"", true}, {" 12.5 ", true}, {"-3", true}, {"-1-2", true}, {".", true}, {"-", true},
        {"12a", false}, {"1.2.3", false}, {"5-", false}, {"1-2", false}, {"1,5", false}, {"+1", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsDecimalText(FromLatin1(text)), expected) << text;
}

TEST(ParseDecimal, Cases)
{
    const std::pair<const char*, double> cases[] = {
        {"", 0},       {"-", 0},          {".", 0},     {"1.2.3", 0},           {"1-2", 0},
        {"-12", -12},  {"-0.5", -0.5},    {"72.5", 72.5}, {"3.14159265358", 3.141592653},
        {"12.3456789012", 12.345678901}, {" 700.25\t", 700.25}, {"5.", 5}, {"-1-2", 0},
        {"99999999999", 0},  // beyond 32 bits
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(ParseDecimal(FromLatin1(text)), expected) << text;
}

TEST(SplitLines, BreaksAndTheirOrder)
{
    EXPECT_EQ(q(SplitLines(u"a\r\nb")), (QStringList{"a", "b"}));
    EXPECT_EQ(q(SplitLines(u"a\n\rb")), (QStringList{"a", "", "b"}));  // LF CR: two breaks
    EXPECT_EQ(q(SplitLines(u"a\r\n\u2028b\u2028c\n")), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(q(SplitLines(u"")), QStringList());
    EXPECT_EQ(q(SplitLines(TextView(u"a\0b", 3))), QStringList{"a"});
}

TEST(PositionText, RecordsBecomePositionLines)
{
    const Text records = (
        u"\"F\",12,0,72.5,700.25,0,0,0,0,0,0,\"Hello\"\r\n"
        "\"F\",12,0,1,2,0,0,0,0,0,\"eleven fields\"\r\n"
        "\"F\",12,0,1,2,0,0,0,0,0,0,\"\"\r\n"
        "\"F\",12,0,-3.456,1e3,0,0,0,0,0,0,\"a, \\\"b\\\"\"\r\n");
    EXPECT_EQ(q(PositionText(records, u'.')),
              "@X=72.50,Y=700.25@Hello@ENDTEXT@\r\n"
              "@X=-3.46,Y=0.00@a, \"b\"@ENDTEXT@");
    EXPECT_EQ(q(PositionText(records, u',')),
              "@X=72,50,Y=700,25@Hello@ENDTEXT@\r\n"
              "@X=-3,46,Y=0,00@a, \"b\"@ENDTEXT@");
    EXPECT_EQ(PositionText(u"", u'.'), Text());
}

TEST(Position2Text, RecordAndWidthsPairs)
{
    const Text records = (
        u"\"F\",12,0,10,20,0,0,0,0,0,0,\"\"\r\n"   // no text: its widths line gives nothing
        "1,2,3\r\n"
        "\"F\",12,0,30,40,0,0,0,0,0,0,\"ab\"\r\n"
        "5.5,6.25\r\n"
        "\"F\",12,0,50,60,0,0,0,0,0,0,\"end\"\r\n");  // no widths line after it
    EXPECT_EQ(q(Position2Text(records, u'.')), "@X=30.00,Y=40.00@ab@5.5,6.25@ENDTEXT@");
}

TEST(ExtractPageText, SmartGivesTwoColumnsOneAfterTheOther)
{
    PdfEngine engine;
    const QStringList smart = lines(ExtractPageText(loaded(engine, "two_columns.pdf"), Smart, u'.'));
    EXPECT_EQ(smart, (QStringList{"Jean DUPONT", "Ingénieur d'études et développement",
                                  "COMPÉTENCES", "C++ et Qt", "SQL et MariaDB", "Gestion de projet",
                                  "LANGUES", "Anglais courant", "Espagnol lu",
                                  "EXPÉRIENCE", "2019-2023 Ingénieur logiciel", "Société Alpha, Lyon",
                                  "2015-2019 Développeur", "Société Beta, Paris", "FORMATION",
                                  "Master informatique"}));
    // A mode value outside the five is read as SMART.
    EXPECT_EQ(lines(ExtractPageText(engine, 9, u'.')), smart);
}

TEST(ExtractPageText, OtherModesOnTheTwoColumnPage)
{
    PdfEngine engine;
    loaded(engine, "two_columns.pdf");

    // The content order writes each row left cell then right cell.
    const QStringList original = lines(ExtractPageText(engine, Original, u'.'));
    EXPECT_TRUE(original.contains("COMPÉTENCES EXPÉRIENCE")) << original.join('|').toStdString();

    // The page's own layout keeps the columns side by side.
    const QString smart2 = q(ExtractPageText(engine, Smart2, u'.'));
    EXPECT_TRUE(smart2.contains(QRegularExpression("C\\+\\+ et Qt {5,}2019-2023 Ingénieur logiciel"))) << smart2.toStdString();

    // Lines end with CR LF and no line break closes the text.
    for (unsigned char mode : {Original, Smart, Smart2, Position, Position2}) {
        const QString text = q(ExtractPageText(engine, mode, u'.'));
        EXPECT_FALSE(text.contains(QRegularExpression("[^\\r]\\n|\\r[^\\n]|\\f"))) << int(mode);
        EXPECT_FALSE(text.endsWith(u'\n')) << int(mode);
    }

    // A run per line of one font; the right column starts at X = 320 points.
    const QStringList position = lines(ExtractPageText(engine, Position, u'.'));
    ASSERT_EQ(position.size(), 16);
    EXPECT_TRUE(position[0].startsWith("@X=50.00,Y=7")) << position[0].toStdString();
    EXPECT_TRUE(position[0].endsWith("@Jean DUPONT@ENDTEXT@"));
    EXPECT_TRUE(position.contains(QRegularExpression("^@X=320\\.00,Y=[0-9.]+@Société Alpha, Lyon@ENDTEXT@$")));

    // A word per line, with one width per character.
    const QStringList position2 = lines(ExtractPageText(engine, Position2, u'.'));
    ASSERT_FALSE(position2.isEmpty());
    const QRegularExpression word("^@X=[0-9.]+,Y=[0-9.]+@([^@]+)@([0-9.,]+)@ENDTEXT@$");
    for (const QString& line : position2) {
        const auto m = word.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_EQ(m.captured(2).split(u',').size(), m.captured(1).size()) << line.toStdString();
    }
    EXPECT_TRUE(position2[0].startsWith("@X=50.00,")) << position2[0].toStdString();
    EXPECT_TRUE(position2[0].contains("@Jean@"));
}

// A side column whose lines run between the text's baselines, which the reading order would
// give a line of each in turn: the column comes first, each line whole, then the text, its
// lines whole too, the dates with their line.
TEST(ExtractPageText, SmartKeepsALineBesideASideColumnWhole)
{
    PdfEngine engine;
    EXPECT_EQ(lines(ExtractPageText(loaded(engine, "cut_line.pdf"), Smart, u'.')),
              (QStringList{"Jean-Marc DUPUIS", "69003 Lyon", "M 06 12 34 56 78", "E jean-marc.dupuis@exemple.fr",
                           "Date de naissance", "14/11/1987", "EXPÉRIENCE PROFESSIONNELLE",
                           "Comptable, Groupe Hervé, Lyon. 2016 – 2024",
                           "Il a mené une équipe de six, suivi les budgets et les plannings, rendu compte au conseil.",
                           "Il a préparé les rapports mensuels et formé les nouveaux collègues."}));

    // Columns of a word a line stay columns, one after the other.
    EXPECT_EQ(lines(ExtractPageText(loaded(engine, "three_columns.pdf"), Smart, u'.')),
              (QStringList{"LANGUES", "Anglais", "Espagnol", "Allemand", "Italien", "LOGICIELS", "Excel", "Word",
                           "Access", "SAP", "LOISIRS", "Tennis", "Lecture", "Voyages", "Cinéma"}));
}

TEST(ExtractPageText, PositionKeepsQuotesAndBackslashes)
{
    PdfEngine engine;
    loaded(engine, "positions.pdf");
    const QStringList position = lines(ExtractPageText(engine, Position, u'.'));
    ASSERT_EQ(position.size(), 2);
    // The text starts at 72, 700 on the page; its box's lower edge lies a little below.
    EXPECT_TRUE(position[0].startsWith("@X=72.00,Y=69")) << position[0].toStdString();
    EXPECT_TRUE(position[1].endsWith(QStringLiteral("@Il dit \"oui, merci\" à C:\\temp@ENDTEXT@")))
        << position[1].toStdString();
}

TEST(ExtractPageText, PageWithoutTextIsEmptyInEveryMode)
{
    PdfEngine engine;
    loaded(engine, "positions.pdf", 2);
    for (unsigned char mode : {Original, Smart, Position, Position2, Smart2})
        EXPECT_EQ(ExtractPageText(engine, mode, u'.'), Text()) << int(mode);
}

TEST(FormatCoordinate, TwoDecimalsAndSeparator)
{
    EXPECT_EQ(q(FormatCoordinate(72.5, u'.')), "72.50");
    EXPECT_EQ(q(FormatCoordinate(700.256, u',')), "700,26");
    EXPECT_EQ(q(FormatCoordinate(-0.5, u',')), "-0,50");
    EXPECT_EQ(q(FormatCoordinate(123456.0, u'.')), "123456.00");
}
