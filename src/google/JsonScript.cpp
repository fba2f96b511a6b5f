/*
 * Turns a JSON script into an output text. Eval parses the script and joins what its steps yield;
 * ExecCommand turns one value into text and hands the members of an object to runCommand, which
 * evaluates its own arguments through evalMember and so back through ExecCommand. Commands
 * therefore nest, with m_depth counting the ExecCommand calls still open. The commands set and get
 * share m_variables, and a value of a wrong kind leaves the whole recursion as a JsonScriptError.
 */
#include "google/JsonScript.h"

#include "shared/InputBox.h"
#include "shared/MessageBox.h"

namespace orv::google {

namespace {

[[noreturn]] void scriptRefuse(const char* what)
{
    throw JsonScriptError(what);
}

// The pointer returned is the script's own dictionary, not a copy, so reading an absent member
// through item() adds an empty one to the parsed script.
std::shared_ptr<JsonDictionary> scriptObjectArgument(const JsonValue& argument, const char* command)
{
    if (argument.kind() != JsonValue::Kind::Dictionary)
        scriptRefuse(command);
    return argument.dictionary();
}

// An absent member arrives as the empty value and gives ""; null and containers are refused. The
// value is taken as written and no command inside it is run.
QString scriptPlainText(const JsonValue& v, const char* what)
{
    QString out;
    if (!v.toText(out))
        scriptRefuse(what);
    return out;
}

// Only "eq" ignores case. The other types compare character codes, not numbers: "10" against "9"
// is "lt", because "1" comes before "9". An unknown type counts as false.
bool scriptCompare(const QString& a, const QString& b, const QString& type)
{
    const int order = QString::compare(a, b, Qt::CaseSensitive);
    if (type == u"eq")
        return a.toLower() == b.toLower();
    if (type == u"gt")
        return order > 0;
    if (type == u"lt")
        return order < 0;
    if (type == u"gte")
        return order >= 0;
    if (type == u"lte")
        return order <= 0;
    return false;
}

}  // namespace

// Steps take effect as they are reached: when a later one throws, the text built so far is lost,
// but variables already set and boxes already shown remain.
QString cJSONScript::Eval(const QString& script)
{
    const JsonValue read = ParseJson(script);
    const QString errors = JsonErrorText();
    // One reported problem is enough to reject the script, so a partly read one runs no step.
    if (!errors.isEmpty() || read.isEmpty()) {
        AfficherMessage(errors, 0);
        return QString();
    }
    // A script is an array of steps; an object at the top runs nothing.
    if (read.kind() != JsonValue::Kind::Collection)
        return QString();
    QString out;
    const auto steps = read.collection();
    const int count = steps->count();
    for (int i = 1; i <= count; ++i) {
        const JsonValue step = steps->item(i);
        switch (step.kind()) {
        case JsonValue::Kind::Null:
            out += QLatin1String("null");
            break;
        case JsonValue::Kind::Text:
            out += step.text();
            break;
        case JsonValue::Kind::Dictionary:
        case JsonValue::Kind::Collection:
            out += ExecCommand(step);
            break;
        case JsonValue::Kind::Empty:
            break;
        // The refusal holds for the top level only: [1] throws, while [[1]] goes through
        // ExecCommand and gives "1".
        default:
            scriptRefuse("a number or a Boolean as a step");
        }
    }
    return out;
}

QString cJSONScript::ExecCommand(const JsonValue& value)
{
    // The test comes before the increment, so 41 calls may be open and the 42nd returns the error.
    // That error is ordinary text joined to the output, and evaluation goes on after it.
    if (m_depth >= kMaxDepth)
        return kNestingError;
    // The destructor lowers the count on a throw as well, so the evaluator can be used again after
    // a refused script.
    struct DepthStep {
        int& d;
        explicit DepthStep(int& depth) : d(depth) { ++d; }
        ~DepthStep() { --d; }
    } step(m_depth);

    switch (value.kind()) {
    case JsonValue::Kind::Null:
        return QStringLiteral("null");
    case JsonValue::Kind::Text:
        return value.text();
    case JsonValue::Kind::Boolean:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case JsonValue::Kind::Number:
        return value.number().toString().replace(u',', u'.');
    case JsonValue::Kind::Collection: {
        QString out;
        for (const JsonValue& item : value.collection()->items())
            out += ExecCommand(item);
        return out;
    }
    case JsonValue::Kind::Dictionary: {
        QString out;
        // A copy: a command may read an absent member, which adds it.
        const auto entries = value.dictionary()->items();
        for (const auto& [name, argument] : entries)
            out += runCommand(name, argument);
        return out;
    }
    case JsonValue::Kind::Empty:
        return QString();
    }
    return QString();
}

// The member's value goes one nesting level deeper. An absent member gives "", and names must
// match in case: "Value1" is not "value1".
QString cJSONScript::evalMember(const std::shared_ptr<JsonDictionary>& args, const QString& name)
{
    return ExecCommand(args->item(name));
}

// The argument's kind is checked before the name, so an unknown command with a number is refused
// too. Command names ignore case.
QString cJSONScript::runCommand(const QString& name, const JsonValue& argument)
{
    switch (argument.kind()) {
    case JsonValue::Kind::Number:
    case JsonValue::Kind::Boolean:
    case JsonValue::Kind::Null:
    case JsonValue::Kind::Empty:
        scriptRefuse("a number, a Boolean or null as an argument");
    default:
        break;
    }
    const QString command = name.toLower();
    if (command == u"alert") {
        const auto args = scriptObjectArgument(argument, "alert");
        AfficherMessage(evalMember(args, QStringLiteral("message")), 0);
        return QString();
    }
    if (command == u"input") {
        const auto args = scriptObjectArgument(argument, "input");
        const QString prompt = evalMember(args, QStringLiteral("prompt"));
        evalMember(args, QStringLiteral("title"));  // evaluated in turn; the box has no title of its own
        const QString answer = evalMember(args, QStringLiteral("default"));
        return DemanderSaisie(prompt, answer);
    }
    if (command == u"switch") {
        const auto args = scriptObjectArgument(argument, "switch");
        // The default is evaluated first even when an item matches later, so commands inside it
        // take effect either way.
        const QString fallback = evalMember(args, QStringLiteral("default"));
        const QString chosen = evalMember(args, QStringLiteral("case")).toLower();
        // This local value keeps the collection alive during the loop; the pointer returned by
        // collection() is only a temporary.
        const JsonValue items = args->item(QStringLiteral("items"));
        if (items.kind() != JsonValue::Kind::Collection)
            scriptRefuse("switch without items");
        for (const JsonValue& item : items.collection()->items()) {
            if (item.kind() != JsonValue::Kind::Dictionary)
                scriptRefuse("switch item that is not an object");
            const auto entry = item.dictionary();
            // The first matching label wins, ignoring case, and only that item's "return" is
            // evaluated.
            if (scriptPlainText(entry->item(QStringLiteral("case")), "switch case").toLower() == chosen)
                return evalMember(entry, QStringLiteral("return"));
        }
        return fallback;
    }
    if (command == u"set") {
        const auto args = scriptObjectArgument(argument, "set");
        const QString variable = scriptPlainText(args->item(QStringLiteral("name")), "set name");
        // Noted before the value is evaluated, because a get inside it creates the variable.
        // Setting a new x from a get of x is refused; if x existed beforehand, it is allowed.
        const bool existed = m_variables.exists(variable);
        const QString v = evalMember(args, QStringLiteral("Value"));
        // A new variable that its own value has just created cannot be added a second time.
        if (!existed && m_variables.exists(variable))
            scriptRefuse("set of a variable its own value uses");
        m_variables.set(variable, JsonValue(v));
        return QString();
    }
    if (command == u"get") {
        const auto args = scriptObjectArgument(argument, "get");
        const QString variable = scriptPlainText(args->item(QStringLiteral("name")), "get name");
        // Reading an unknown variable leaves an empty one under its name. A variable holding "" is
        // treated like an unknown one: the default is returned, and it is not stored.
        const QString held = m_variables.item(variable).text();
        return held.isEmpty() ? evalMember(args, QStringLiteral("default")) : held;
    }
    if (command == u"if") {
        const auto args = scriptObjectArgument(argument, "if");
        const QString a = evalMember(args, QStringLiteral("Value1"));
        const QString b = evalMember(args, QStringLiteral("Value2"));
        const QString type = scriptPlainText(args->item(QStringLiteral("type")), "if type").toLower();
        // Both values have been evaluated by now, but only the chosen branch is, so commands in
        // the other one do not run.
        return evalMember(args, scriptCompare(a, b, type) ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (command == u"return") {
        if (argument.kind() != JsonValue::Kind::Text)
            scriptRefuse("return of something else than a text");
        return argument.text();
    }
    // Any other command is kept as a marker for a later merge.
    QString args;
    if (argument.kind() == JsonValue::Kind::Text) {
        args = argument.text();
    } else if (argument.kind() == JsonValue::Kind::Dictionary) {
        QStringList values;
        for (const auto& [k, v] : argument.dictionary()->items())
            values << scriptPlainText(v, "marker argument");
        args = values.join(u',');
    }
    // {"field": {"a": "x", "b": 2}} gives <%FIELD(x,2)%>: the member names are dropped and the
    // values keep their order. An array argument leaves the brackets empty.
    return QStringLiteral("<%") + name.toUpper() + u'(' + args + QStringLiteral(")%>");
}

}
