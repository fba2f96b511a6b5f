// The lenient JSON reader: what it builds, the messages it leaves, and that hostile texts
// always come back.
#include "google/JsonReader.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRandomGenerator>

using namespace orv::google;

namespace {

// A failed conversion is recorded with the text that caused it, and d is returned anyway. EXPECT
// is needed here: the ASSERT forms return without a value, so they only compile in void functions.
JsonDecimal dec(const char* text)
{
    JsonDecimal d;
    EXPECT_EQ(JsonDecimal::fromText(QString::fromLatin1(text), d), JsonDecimal::Conversion::Ok) << text;
    return d;
}

// Never returns null: when the text gives no dictionary, the failure is recorded and an empty one
// stands in, so callers can dereference at once. JsonErrorText() afterwards speaks of this
// reading, until the next ParseJson.
std::shared_ptr<JsonDictionary> object(const QString& text)
{
    const JsonValue v = ParseJson(text);
    EXPECT_EQ(v.kind(), JsonValue::Kind::Dictionary) << qPrintable(text);
    return v.dictionary() ? v.dictionary() : std::make_shared<JsonDictionary>();
}

}  // namespace

TEST(JsonReader, EmptyContainersAndTopLevelChecks)
{
    EXPECT_EQ(object(QStringLiteral("{}"))->count(), 0);
    EXPECT_EQ(JsonErrorText(), QString());
    const JsonValue arr = ParseJson(QStringLiteral("[]"));
    ASSERT_EQ(arr.kind(), JsonValue::Kind::Collection);
    EXPECT_EQ(arr.collection()->count(), 0);
    EXPECT_EQ(JsonErrorText(), QString());

    // Only a container is accepted at the top. A number, a string or a literal is refused there,
    // with the same message as a text that is blank or holds nothing but a comment.
    for (const char* top : {"5", "'x'", "true", "", "   ", "/* only */"}) {
        EXPECT_TRUE(ParseJson(QString::fromLatin1(top)).isEmpty()) << top;
        EXPECT_EQ(JsonErrorText(), QStringLiteral("Invalid JSON")) << top;
    }
    // The next reading starts with an empty error text.
    ParseJson(QStringLiteral("{}"));
    EXPECT_EQ(JsonErrorText(), QString());
}

TEST(JsonReader, BlanksCommentsAndParentheses)
{
    // The opening parenthesis is passed over and the reading stops at the brace that closes the
    // object, so neither the ")" nor the unclosed "{" in the rest leaves a message.
    auto d = object(QStringLiteral("  /* a comment */ ({'a': 1}) trailing garbage {"));
    EXPECT_TRUE(d->value(QStringLiteral("a")).number() == dec("1"));
    EXPECT_EQ(JsonErrorText(), QString());

    d = object(QStringLiteral("// line comment\n{'a' : // here\n 2}"));
    EXPECT_TRUE(d->value(QStringLiteral("a")).number() == dec("2"));
    // "**/" does not end a block comment: the second star starts it again.
    EXPECT_TRUE(ParseJson(QStringLiteral("/* x **/ {}")).isEmpty());
    // The star and the slash need not touch: with " y " between them the comment is still over
    // before the braces.
    EXPECT_EQ(object(QStringLiteral("/* x * y / {}"))->count(), 0);
    // A star between the ends starts the comment again at the next star.
    EXPECT_TRUE(ParseJson(QStringLiteral("/* a * b */ {}")).isEmpty());
}

TEST(JsonReader, MemberNames)
{
    // The keys are compared as a list, so their order counts as well: they must come out in the
    // order of the text.
    struct Case {
        const char* text;
        QStringList keys;
    };
    const Case cases[] = {
        {"{a: 1, 'b' : 2}", {"a", "b"}},
        {"{\"first name\": 1}", {"firstname"}},
        {"{'a':1 'b':2}", {"a", "b"}},
        {"{,'a':1}", {"a"}},
        {"{'A':1,'a':2}", {"A", "a"}},
        // A quote of the other kind inside a name belongs to it.
        {"{\"it's\": 1, 'b': 2}", {"it's", "b"}},
        {"{'say \"hi\"': 1}", {"say\"hi\""}},
    };
    // Blanks inside a name are dropped, a missing comma or one too many at the start is let
    // through, and names differing only in case are two members. None of this may leave a message.
    for (const Case& c : cases) {
        const auto d = object(QString::fromUtf8(c.text));
        EXPECT_EQ(d->keys(), c.keys) << c.text;
        EXPECT_EQ(JsonErrorText(), QString()) << c.text;
    }
}

TEST(JsonReader, TrailingCommaReadsTheBraceAsAName)
{
    // After the comma a name is expected, so "}" becomes one. The text then ends without a value
    // or a closing brace: the member stays, empty, and the message quotes the whole text.
    const QString text = QStringLiteral("{'a':1,}");
    const auto d = object(text);
    EXPECT_EQ(d->keys(), (QStringList{"a", "}"}));
    EXPECT_TRUE(d->value(QStringLiteral("}")).isEmpty());
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Missing '}': ") + text + QStringLiteral("\r\n"));
}

TEST(JsonReader, FailuresCaughtByTheContainers)
{
    // After the comma "]" is tried as a number. Its failure ends the array without adding an item,
    // so the 1 already read is all there is. Items are counted from 1.
    JsonValue v = ParseJson(QStringLiteral("[1,]"));
    ASSERT_EQ(v.collection()->count(), 1);
    EXPECT_TRUE(v.collection()->item(1).number() == dec("1"));
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Type incompatible: ]\r\n"));

    // The first value of a repeated name wins, and the failure ends the object: 'b' is never
    // reached.
    auto d = object(QStringLiteral("{'a':1,'a':2,'b':3}"));
    EXPECT_EQ(d->keys(), QStringList{"a"});
    EXPECT_TRUE(d->value(QStringLiteral("a")).number() == dec("1"));
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Cette clé est déjà associée à un élément de cette collection: a\r\n"));

    // An inner failure ends the inner container only.
    d = object(QStringLiteral("{'in': {'x': 1-2, 'y': 3}, 'after': 4}"));
    // "1-2" is taken whole as one number and refused, so 'x' is not added and 'y' is not read. In
    // a dictionary the message names the member; in an array, as above, it quotes the text
    // refused.
    EXPECT_EQ(d->value(QStringLiteral("in")).dictionary()->count(), 0);
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Type incompatible: x\r\n"));

    // Too big for 96 bits.
    d = object(QStringLiteral("{'big': 79228162514264337593543950336}"));
    EXPECT_EQ(d->count(), 0);
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Dépassement de capacité: big\r\n"));

    // The text ends right behind the digit: the item is added but its number is lost, unlike the 1
    // of "[1,]", which a comma followed.
    v = ParseJson(QStringLiteral("[1"));
    ASSERT_EQ(v.collection()->count(), 1);
    EXPECT_TRUE(v.collection()->item(1).isEmpty());
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Missing ']': [1\r\n"));
}

TEST(JsonReader, BadLiterals)
{
    // In a dictionary the reading does not step past the bad word: 'k' stays empty, then "nul}" is
    // read as the next name and swallows the brace, hence the second message. Positions count from
    // 1: the "n" is the seventh character.
    const QString text = QStringLiteral("{'k': nul}");
    const auto d = object(text);
    EXPECT_EQ(d->keys(), (QStringList{"k", "nul}"}));
    EXPECT_TRUE(d->value(QStringLiteral("k")).isEmpty());
    EXPECT_EQ(JsonErrorText(), QStringLiteral("Invalid null Value at position 7 : nul}\r\nMissing '}': ") + text
                                   + QStringLiteral("\r\n"));

    // In an array the reading steps past the word and goes on.
    const JsonValue v = ParseJson(QStringLiteral("[tru, 1, nope, null, TRUE]"));
    const auto c = v.collection();
    ASSERT_TRUE(c);
    // Five elements are written and four kept: a misspelt Boolean counts as false, a misspelt null
    // as an empty value, while the correct null is a null value. Only "TRUE" adds nothing.
    ASSERT_EQ(c->count(), 4);
    EXPECT_EQ(c->item(1).kind(), JsonValue::Kind::Boolean);
    EXPECT_FALSE(c->item(1).toBool());
    EXPECT_TRUE(c->item(2).number() == dec("1"));
    EXPECT_TRUE(c->item(3).isEmpty());
    EXPECT_TRUE(c->item(4).isNull());
    EXPECT_TRUE(JsonErrorText().startsWith(QStringLiteral("Invalid Boolean at position 2 : tru, 1")));
    EXPECT_TRUE(JsonErrorText().contains(QStringLiteral("Invalid null Value at position 10 : nope")));
    // "TRUE" fails as a number and ends the array.
    EXPECT_TRUE(JsonErrorText().endsWith(QStringLiteral("Type incompatible: TRUE]\r\n")));
}

TEST(JsonReader, Strings)
{
    // The expected text is a QString because one of them starts with a code 0, where a const char*
    // would end. The JSON is in raw literals so that its backslashes reach the reader untouched.
    struct Case {
        const char* json;
        QString expected;
    };
    const Case cases[] = {
        {R"(['\u00e9'])", QStringLiteral("é")},
        {R"(['\uFFFF'])", QString(QChar(0xFFFF))},
        {R"(['\x'])", QStringLiteral("x")},
        {R"(['\''])", QStringLiteral("'")},
        {R"(['say "hi"'])", QStringLiteral("say \"hi\"")},
        {R"(["a\nb\tc\/\\"])", QStringLiteral("a\nb\tc/\\")},
        {R"(["\u41zz"])", QStringLiteral("A")},        // reads the hex digits present, skips four
        {R"(["\uzzzzok"])", QStringLiteral("\0ok")},   // no digit: code 0
        {R"(["\ud83d\ude00"])", QStringLiteral("😀")},  // a surrogate pair, unit by unit
        {R"(["unterminated)", QStringLiteral("unterminated")},
    };
    for (const Case& c : cases) {
        const JsonValue v = ParseJson(QString::fromUtf8(c.json));
        ASSERT_TRUE(v.collection()) << c.json;
        EXPECT_EQ(v.collection()->item(1).text(), c.expected) << c.json;
    }
}

TEST(JsonReader, Numbers)
{
    // The failure field is only looked at when expected is null.
    struct Case {
        const char* text;
        const char* expected;  // nullptr: the conversion fails
        JsonDecimal::Conversion failure;
    };
    using C = JsonDecimal::Conversion;
    // The largest coefficient is 79228162514264337593543950335. With one decimal, ...5032.56 gives
    // the coefficient ...50326, which fits; ...5033.56 would give ...50336, one too many, so it is
    // rounded to the whole number ...5034. At most 28 decimals are kept, which leaves only zeros
    // of 1e-40.
    const Case cases[] = {
        {"1.5", "1.5", C::Ok},
        {"1e3", "1000", C::Ok},
        {"+7", "7", C::Ok},
        {"-0.25", "-0.25", C::Ok},
        {".5", "0.5", C::Ok},
        {"2.5E-2", "0.025", C::Ok},
        {"79228162514264337593543950335", "79228162514264337593543950335", C::Ok},
        {"7922816251426433759354395032.56", "7922816251426433759354395032.6", C::Ok},
        {"7922816251426433759354395033.56", "7922816251426433759354395034", C::Ok},
        {"0.00000000000000000000000000015", "0.0000000000000000000000000002", C::Ok},  // half to even
        {"1e-40", "0.0000000000000000000000000000", C::Ok},
        {"-0", "0", C::Ok},
        {"1-2", nullptr, C::TypeMismatch},
        {"--", nullptr, C::TypeMismatch},
        {"e", nullptr, C::TypeMismatch},
        {"", nullptr, C::TypeMismatch},
        {"1e", nullptr, C::TypeMismatch},
        {"1.2.3", nullptr, C::TypeMismatch},
        {"79228162514264337593543950336", nullptr, C::Overflow},
        {"1e29", nullptr, C::Overflow},
        {"1e999999999999", nullptr, C::Overflow},
    };
    for (const Case& c : cases) {
        JsonDecimal d;
        const C got = JsonDecimal::fromText(QString::fromLatin1(c.text), d);
        if (c.expected) {
            EXPECT_EQ(got, C::Ok) << c.text;
            // Compared as text, so that the decimals kept count too, such as the 28 zeros of
            // 1e-40.
            EXPECT_EQ(d.toString(), QString::fromLatin1(c.expected)) << c.text;
        } else {
            EXPECT_EQ(got, c.failure) << c.text;
        }
    }
    // "." is the point whatever the regional settings.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    auto d = object(QStringLiteral("{'n': 1.5}"));
    EXPECT_DOUBLE_EQ(d->value(QStringLiteral("n")).number().toDouble(), 1.5);
    // The default locale belongs to the whole process: left French, it would reach the tests that
    // run after this one.
    QLocale::setDefault(QLocale::c());
}

TEST(JsonReader, DictionaryReadOfAnAbsentNameLeavesAnEmptyMember)
{
    auto d = object(QStringLiteral("{'a': 'x'}"));
    // item() adds the name it does not find, so a mere read changes keys(). The second read below
    // finds that empty member, which converts to an empty text without failing.
    EXPECT_TRUE(d->item(QStringLiteral("missing")).isEmpty());
    EXPECT_EQ(d->keys(), (QStringList{"a", "missing"}));
    QString text;
    EXPECT_TRUE(d->item(QStringLiteral("missing")).toText(text));
    EXPECT_EQ(text, QString());
}

TEST(JsonReader, DeepNestingEndsWithAMessage)
{
    // Both kinds of container are nested 100000 deep without being closed. The reader has to give
    // up at its own limit before the stack runs out, and still return the outer containers.
    for (const QString& open : {QStringLiteral("["), QStringLiteral("{'k':")}) {
        const QString text = open.repeated(100000);
        const JsonValue v = ParseJson(text);
        EXPECT_FALSE(v.isEmpty());
        EXPECT_TRUE(JsonErrorText().contains(QStringLiteral("Imbrication trop profonde"))) << qPrintable(open);
        // Each level left open could add its own message, so the total is held to the limit plus a
        // margin of 200 characters.
        EXPECT_LE(JsonErrorText().size(), kJsonMaxErrorText + 200);
    }
}

// Mutated, cut and shuffled texts (fixed seed): every call returns, with a bounded error text.
TEST(JsonReader, HostileTextsAlwaysReturn)
{
    const QString seeds[] = {
        QStringLiteral(R"({"kind": "calendar#event", "id": "abc", "start": {"dateTime": "2026-03-01T10:00:00Z"},)"
                       R"( "attendees": [{"email": "a@b.fr", "displayName": "A"}], "n": -1.5e3, "t": true, "z": null})"),
        QStringLiteral("[1, 'two', [3, {'four': 4}], /* c */ null, false, \"\\u00e9\\n\"]"),
        QStringLiteral("{a: {b: {c: [[[]]]}}}"),
    };
    QRandomGenerator rng(20261217);
    // Mostly characters that mean something to the reader, so that an edit tends to break the
    // syntax and not just the content of a string.
    const QString alphabet = QStringLiteral("{}[]:,'\"\\/*()tfnule0123456789.+-Ex \r\n");
    for (int round = 0; round < 100000; ++round) {
        QString text = seeds[rng.bounded(3)];
        const int edits = 1 + rng.bounded(6);
        // One to six edits. The check for an empty text matters: a cut at 0 or a removal can leave
        // nothing, and bounded() needs a size above zero to choose a place.
        for (int e = 0; e < edits && !text.isEmpty(); ++e) {
            const int at = rng.bounded(int(text.size()));
            switch (rng.bounded(4)) {
            case 0:
                text[at] = alphabet.at(rng.bounded(int(alphabet.size())));
                break;
            case 1:
                text.insert(at, alphabet.at(rng.bounded(int(alphabet.size()))));
                break;
            case 2:
                // One to three characters; QString::remove stops at the end of the text when fewer
                // are left.
                text.remove(at, 1 + rng.bounded(3));
                break;
            default:
                text.truncate(at);
                break;
            }
        }
        // The value is not looked at: any result will do as long as the call returns.
        ParseJson(text);
        // ASSERT stops at the first text that breaks the limit and prints it, instead of going on
        // through the remaining rounds.
        ASSERT_LE(JsonErrorText().size(), kJsonMaxErrorText + 200) << qPrintable(text);
    }
}
