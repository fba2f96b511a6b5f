// The JSON node tree: its own reading rules, writing compact and indented, and the access
// rules that grow objects and arrays.
#include "google/JNode.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace orv::google;

namespace {

// Pins down JNode case by case: lenient reading, the exact text written, and access that creates
// what it is asked for. Refusals are exceptions carrying a number, so tests pass a lambda to a
// helper that returns this number, or 0 when nothing was thrown. readNode lets the exception
// escape, which is what makes it usable inside such a lambda. The last test replaces fixed
// expectations with a property checked on randomly edited texts.
JNodePtr readNode(const QString& text)
{
    auto n = std::make_shared<JNode>();
    n->setJSON(text);
    return n;
}

// Catches JNodeError alone, so another kind of exception escapes and fails the test instead of
// passing for a refusal.
int refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JNodeError& e) {
        return e.code();
    }
    return 0;
}

}  // namespace

TEST(JNode, ReadsAndWritesBack)
{
    struct Case {
        const char* in;
        const char* compact;  // written back without indenting
    };
    const Case cases[] = {
        {"[]", "[]"},
        {"{ }", "{}"},
        {"  junk before {\"\": 1}  \r\n\t", "{\"\":1}"},
        {"[1 x 2]", "[1]"},
        {"[True, 1]", "[1]"},
        {"{\"a\": 1, \"b\": [true, false, null], \"a\": \"late\"}", "{\"a\":\"late\",\"b\":[true,false,null]}"},
        {"[0.5, -0.25, 3, 1e20, 1.5e-7, -12abc]", "[0.5,-0.25,3,1E+20,1.5E-07,-12]"},
        {"[\"\\u00e9\\u41G\\u00411\\N\\/\"]", "[\"éAGA1\\n/\"]"},
        {"{1: \"one\", true: 2, null: 3}", "{\"1\":\"one\",\"True\":2,\"\":3}"},
        {"[[1,[2]],{\"k\":{}}]", "[[1,[2]],{\"k\":{}}]"},
        {"[1,2,3,4,5,6,7,8,9,10,11,12,13]", "[1,2,3,4,5,6,7,8,9,10,11,12,13]"},
    };
    for (const Case& c : cases) {
        auto n = readNode(QString::fromUtf8(c.in));
        EXPECT_EQ(n->JSON(), QString::fromUtf8(c.compact)) << c.in;
    }
    // "\u0041" followed by a fifth hexadecimal digit keeps it as text.
    EXPECT_EQ(readNode(QStringLiteral("[\"\\u00411\"]"))->value(0).text(), QStringLiteral("A1"));
}

TEST(JNode, ReadingRefusals)
{
    // The top must be an object or an array, so a bare 5 or true is refused. Junk is tolerated
    // before the opening bracket but not after the closing one. "[nul]" fails although "[True, 1]"
    // merely loses its word.
    for (const char* bad : {"", "5", "\"x\"", "true", "[1] x", "[1", "{\"a\" 1}", "[\"open", "[nul]", "[\"\\u\"]",
                            "{[1]: 2}", "{\"a\": 1"}) {
        EXPECT_EQ(refusal([&] { readNode(QString::fromUtf8(bad)); }), 5) << bad;
    }
    // What was read before the failure stays.
    JNode n;
    EXPECT_EQ(refusal([&] { n.setJSON(QStringLiteral("[1, 2, \"cut")); }), 5);
    // The numbers 1 and 2 were stored as they were read, and the unclosed string adds no third
    // element. A caller that catches the error therefore holds a partial tree.
    EXPECT_EQ(n.Count(), 2);
    // Deep texts are refused, not a stack exhausted.
    EXPECT_EQ(refusal([&] { readNode(QStringLiteral("[").repeated(100000)); }), 5);
    // Well formed but beyond the range of a double, hence a code other than the 5 of malformed
    // text.
    EXPECT_EQ(refusal([&] { readNode(QStringLiteral("[1e999]")); }), 6);
    // These brackets balance, so only the depth can cause the refusal; the unclosed run above
    // would be refused at any depth.
    EXPECT_EQ(refusal([&] { readNode(QStringLiteral("[").repeated(100000) + QStringLiteral("]").repeated(100000)); }),
              5);
}

TEST(JNode, Indented)
{
    auto n = readNode(QStringLiteral("{\"a\": [1, 2], \"b\": {}}"));
    // An empty object still breaks the line, and its closing brace sits one level deeper than its
    // key: four spaces here, against two for the filled array.
    EXPECT_EQ(n->JSON(QStringLiteral("  ")),
              QStringLiteral("{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ],\r\n  \"b\": {\r\n    }\r\n}"));
}

TEST(JNode, TextEscapes)
{
    JNode n;
    n.setValue(0, QString(QChar(0x01)) + QChar(0x7F) + QChar(0x9F) + QChar(0xA0) + QStringLiteral("\"\\/é\r\n\t")
                      + QChar(0x08) + QChar(0x0C));
    EXPECT_EQ(n.JSON(), QStringLiteral("[\"\\u0001\\u007F\\u009F") + QChar(0xA0) + QStringLiteral("\\\"\\\\/é\\r\\n\\t\\b\\f\"]"));
}

TEST(JNode, Access)
{
    JNode fresh;
    EXPECT_EQ(fresh.Count(), 0);
    EXPECT_FALSE(fresh.IsArray());
    EXPECT_FALSE(fresh.IsObject());
    EXPECT_EQ(refusal([&] { fresh.JSON(); }), 5);
    EXPECT_NE(refusal([&] { fresh.Exists(QStringLiteral("a")); }), 0);

    // The first index chooses the kind; reading an absent key adds it.
    JNode obj;
    EXPECT_TRUE(obj.value(QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(obj.IsObject());
    EXPECT_EQ(obj.Count(), 1);
    EXPECT_EQ(obj.JSON(), QStringLiteral("{\"a\":null}"));
    obj.setValue(QStringLiteral("b"), 2);
    obj.setValue(QStringLiteral("a"), true);
    EXPECT_EQ(obj.Keys(), (QStringList{"a", "b"}));
    EXPECT_EQ(obj.VarType(QStringLiteral("b")), 5);
    // Asking for the type also adds an absent key, which is why the count goes from 2 to 3.
    EXPECT_EQ(obj.VarType(QStringLiteral("new")), 0);
    EXPECT_EQ(obj.Count(), 3);
    EXPECT_EQ(refusal([&] { obj.value(1); }), 5);
    // Unlike reading, removing an absent key is refused and does not create it, as the keys listed
    // below confirm.
    EXPECT_EQ(refusal([&] { obj.Remove(QStringLiteral("absent")); }), 32811);
    obj.Remove(QStringLiteral("a"));
    EXPECT_EQ(obj.Keys(), (QStringList{"b", "new"}));
    EXPECT_TRUE(obj.Exists(QStringLiteral("b")));

    JNode arr;
    EXPECT_TRUE(arr.value(2).isEmpty());  // reading grows the array
    // Index 2 on an empty array creates elements 0 to 2.
    EXPECT_EQ(arr.Count(), 3);
    EXPECT_EQ(refusal([&] { arr.value(-1); }), 5);
    // A double is refused as an index even when its value is whole.
    EXPECT_EQ(refusal([&] { arr.value(1.0); }), 5);
    EXPECT_EQ(refusal([&] { arr.value(QStringLiteral("k")); }), 5);
    // VarType does not grow an array: past the end it is refused with its own code, where value()
    // would add elements.
    EXPECT_EQ(refusal([&] { arr.VarType(9); }), 9);
    EXPECT_EQ(refusal([&] { arr.Keys(); }), 5);
    EXPECT_FALSE(arr.Exists(3));
    EXPECT_EQ(refusal([&] { JNode none; none.value(1.5); }), 5);

    // Children are shared by reference.
    auto child = std::make_shared<JNode>();
    child->MakeArray();
    arr.setValue(0, child);
    arr.setValue(1, child);
    // Written after the child was stored twice, yet it shows in both slots; copies would have
    // given [[],[],null]. The last null is left from the earlier growth to three elements.
    child->setValue(0, QStringLiteral("x"));
    EXPECT_EQ(arr.JSON(), QStringLiteral("[[\"x\"],[\"x\"],null]"));
    EXPECT_EQ(arr.VarType(0), 9);
    // Changing the kind discards the elements held.
    arr.MakeObject();
    EXPECT_EQ(arr.Count(), 0);
    EXPECT_TRUE(arr.IsObject());
}

// Mutated and cut texts (fixed seed): every read ends with a tree or a refusal, and a tree read
// writes back to a text that reads again.
TEST(JNode, HostileTextsAlwaysReturn)
{
    const QString seed = QStringLiteral(
        "{\"a\": [1, -2.5e3, \"t\\u00e9\\n\", true, false, null], \"b\": {\"c\": [[], {}]}, \"\": 0}");
    const QString alphabet = QStringLiteral("{}[]:,\"\\/tfnul0123456789.-eE x");
    QRandomGenerator rng(1712);
    for (int round = 0; round < 100000; ++round) {
        QString text = seed;
        // One to five edits. The loop stops once a cut at position 0 has emptied the text, because
        // bounded() needs a limit above zero.
        for (int e = 0, edits = 1 + rng.bounded(5); e < edits && !text.isEmpty(); ++e) {
            const int at = rng.bounded(int(text.size()));
            switch (rng.bounded(3)) {
            case 0:
                text[at] = alphabet.at(rng.bounded(int(alphabet.size())));
                break;
            case 1:
                text.insert(at, alphabet.at(rng.bounded(int(alphabet.size()))));
                break;
            default:
                text.truncate(at);
            }
        }
        JNode n;
        bool read = true;
        try {
            n.setJSON(text);
        } catch (const JNodeError&) {
            read = false;
        }
        if (read) {
            const QString out = n.JSON();
            JNode again;
            ASSERT_NO_THROW(again.setJSON(out)) << qPrintable(text) << " -> " << qPrintable(out);
            // Compares two writings, not the writing with the input, because reading is lenient:
            // "[1 x 2]" is written as "[1]", and it is "[1]" that must come back unchanged.
            ASSERT_EQ(again.JSON(), out);
        }
    }
}
