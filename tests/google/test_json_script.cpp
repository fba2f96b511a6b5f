// The JSON script evaluator: the commands, their order of evaluation, variables across runs,
// markers, and the failures that lose the output.
#include "google/GmailMessage.h"
#include "google/JsonScript.h"

#include "shared/InputBox.h"
#include "shared/MessageBox.h"

#include <gtest/gtest.h>

using namespace orv::google;

TEST(JsonScript, Outputs)
{
    struct Case {
        const char* script;
        const char* output;
    };
    // Equality ignores case, but order goes by character code: '10' comes before '9', and 'B'
    // before 'a'. An unknown comparison type counts as false, and a missing branch gives nothing.
    // In a switch the first match wins, so 'B' stops at 'b'. Command names may be in any case, yet
    // 'Value' may not: with 'value' nothing is stored and the get falls back on its default. An
    // unknown command becomes a marker with its name in capitals.
    const Case cases[] = {
        {"['a', null, 'b', ['c', 1.5]]", "anullbc1.5"},
        {"[{'price': '12'}, {'Tva': {'x': 'a', 'y': 'b'}}, {'vide': []}]", "<%PRICE(12)%><%TVA(a,b)%><%VIDE()%>"},
        {"[{'if': {'Value1': 'ABC', 'Value2': 'abc', 'type': 'EQ', 'true': 'yes', 'false': 'no'}}]", "yes"},
        {"[{'if': {'Value1': '10', 'Value2': '9', 'type': 'lt', 'true': 'yes', 'false': 'no'}}]", "yes"},
        {"[{'if': {'Value1': 'B', 'Value2': 'a', 'type': 'gte', 'true': 'yes', 'false': 'no'}}]", "no"},
        {"[{'if': {'Value1': 'a', 'Value2': 'a', 'type': 'lte', 'true': 'yes'}}]", "yes"},
        {"[{'if': {'Value1': 'a', 'Value2': 'b', 'type': 'eq', 'true': 'yes'}}]", ""},
        {"[{'if': {'Value1': 'a', 'Value2': 'a', 'type': 'other', 'true': 'yes', 'false': 'no'}}]", "no"},
        {"[{'switch': {'default': 'd', 'case': 'B', 'items': [{'case': 'a', 'return': '1'}, {'case': 'b', 'return': '2'},"
         " {'case': 'B', 'return': '3'}]}}]",
         "2"},
        {"[{'switch': {'default': 'd', 'case': '7', 'items': [{'case': 7, 'return': 'seven'}]}}]", "seven"},
        {"[{'switch': {'default': {'return': 'none'}, 'case': 'z', 'items': []}}]", "none"},
        {"[{'SET': {'name': 'v', 'Value': 'x'}}, {'get': {'name': 'v', 'default': 'd'}}]", "x"},
        {"[{'set': {'name': 'v', 'value': 'x'}}, {'get': {'name': 'v', 'default': 'd'}}]", "d"},
        {"[{'get': {'name': 'never', 'default': 'd'}}]", "d"},
        {"[{'return': 'raw'}]", "raw"},
        {"{'a': 'b'}", ""},
    };
    for (const Case& c : cases) {
        // A new evaluator for each script, since variables outlive a run: the 'v' set by one row
        // would otherwise be found by the next.
        cJSONScript s;
        EXPECT_EQ(s.Eval(QString::fromUtf8(c.script)), QString::fromUtf8(c.output)) << c.script;
    }
}

TEST(JsonScript, UserDialogsAndTheirOrder)
{
    // The recorders stand in for the dialogs, so they have to exist before Eval runs. Every input
    // box is answered with "typed".
    orv::MessageRecorder messages;
    orv::InputBoxRecorder inputs(QStringLiteral("typed"));
    cJSONScript s;
    // The switch's default runs, and shows its input box, even when an item matches.
    const QString out = s.Eval(QStringLiteral(
        "[{'alert': {'message': ['hello ', {'get': {'name': 'n', 'default': 'you'}}]}},"
        " {'switch': {'default': {'input': {'prompt': 'Q?', 'title': 'T', 'default': 'dflt'}},"
        "  'case': 'a', 'items': [{'case': 'a', 'return': 'matched'}]}},"
        " {'input': {'prompt': 'Second', 'default': 'x'}}, {'alert': {}}]"));
    // Two boxes are answered but "typed" comes out once: the answer given to the switch's default
    // is dropped because an item matched. An alert adds nothing to the output.
    EXPECT_EQ(out, QStringLiteral("matchedtyped"));
    // The alert without a message is shown too, with an empty text.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("hello you"));
    EXPECT_EQ(messages.shown[1].texte, QString());
    EXPECT_EQ(inputs.questions, (QStringList{"Q?", "Second"}));
}

TEST(JsonScript, VariablesLastAcrossRuns)
{
    cJSONScript s;
    s.Eval(QStringLiteral("[{'set': {'name': 'who', 'Value': 'Ana'}}]"));
    EXPECT_EQ(s.Eval(QStringLiteral("[{'get': {'name': 'who'}}]")), QStringLiteral("Ana"));
    // Storing an empty text amounts to clearing the variable: the next get takes its default.
    s.Eval(QStringLiteral("[{'set': {'name': 'who', 'Value': ''}}]"));
    EXPECT_EQ(s.Eval(QStringLiteral("[{'get': {'name': 'who', 'default': 'none'}}]")), QStringLiteral("none"));
}

TEST(JsonScript, RejectedScriptsAndFailures)
{
    orv::MessageRecorder messages;
    cJSONScript s;
    // A text the reader refuses is reported in a message box and gives an empty output. It does
    // not throw, unlike the scripts further down, which are valid JSON but wrong as commands.
    EXPECT_EQ(s.Eval(QStringLiteral("'just text'")), QString());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Invalid JSON"));
    // The unclosed array is refused as a whole: the 'a' already read is not output.
    EXPECT_EQ(s.Eval(QStringLiteral("['a', ")), QString());
    EXPECT_EQ(messages.shown.size(), 2);

    // A number directly in the top array is refused, although one in a nested array is written
    // out. The others give a command something of the wrong shape, leave out the items of a
    // switch, or read a variable that has neither a value nor a default.
    for (const char* bad : {"[1]", "[true]", "[{'alert': 3}]", "[{'alert': 'text'}]", "[{'set': ['x']}]",
                            "[{'return': {'a': 'b'}}]", "[{'switch': {'case': 'a'}}]",
                            "[{'switch': {'case': 'a', 'items': ['x']}}]", "[{'mark': {'a': ['x']}}]",
                            "[{'mark': {'a': null}}]", "[{'x': null}]",
                            "[{'set': {'name': 'n', 'Value': {'get': {'name': 'n'}}}}]"}) {
        cJSONScript fresh;
        EXPECT_THROW(fresh.Eval(QString::fromUtf8(bad)), JsonScriptError) << bad;
    }
}

TEST(JsonScript, NestingLimit)
{
    // Puts the text in `levels` arrays, plus the top one: nested(1) is [['x']].
    auto nested = [](int levels) {
        QString s = QStringLiteral("'x'");
        for (int i = 0; i < levels; ++i)
            s = QStringLiteral("[") + s + QStringLiteral("]");
        return QStringLiteral("[") + s + QStringLiteral("]");
    };
    cJSONScript s;
    // The top array is read by Eval itself; 40 arrays and the text make 41 evaluations.
    EXPECT_EQ(s.Eval(nested(40)), QStringLiteral("x"));
    // One array more makes 42 evaluations, which is over the limit. The error comes back as the
    // output and is not thrown, so a caller has to compare the result to notice it.
    EXPECT_EQ(s.Eval(nested(41)), cJSONScript::kNestingError);
}

TEST(GmailMessage, FromJson)
{
    gmailMessage m;
    m.fromJson(QStringLiteral(R"({"id": "m1", "threadId": "t1", "labelIds": ["INBOX", "UNREAD"]})"));
    EXPECT_EQ(m.id, QStringLiteral("m1"));
    EXPECT_EQ(m.threadId, QStringLiteral("t1"));
    ASSERT_EQ(m.labelIds.kind(), JsonValue::Kind::Collection);
    EXPECT_EQ(m.labelIds.collection()->item(1).text(), QStringLiteral("INBOX"));
    EXPECT_EQ(m.labelIds.collection()->item(2).text(), QStringLiteral("UNREAD"));

    gmailMessage bare;
    // Filled beforehand to show that a message without labels empties the field and does not keep
    // the old value.
    bare.labelIds = JsonValue(QStringLiteral("old"));
    bare.fromJson(QStringLiteral(R"({"id": "m2", "threadId": "t2"})"));
    EXPECT_TRUE(bare.labelIds.isEmpty());
    EXPECT_EQ(bare.threadId, QStringLiteral("t2"));

    gmailMessage bad;
    EXPECT_THROW(bad.fromJson(QStringLiteral("[1]")), std::runtime_error);
    EXPECT_THROW(bad.fromJson(QStringLiteral("nothing")), std::runtime_error);
    // The fields are filled one after the other, so a failure on threadId leaves the new id in
    // place: after a throw the object may be half updated.
    EXPECT_THROW(bad.fromJson(QStringLiteral(R"({"id": "m3", "threadId": null})")), std::runtime_error);
    EXPECT_EQ(bad.id, QStringLiteral("m3"));
}
