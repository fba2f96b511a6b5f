#pragma once
#include "google/JsonReader.h"

#include <stdexcept>

// The JSON script evaluator (cJSONScript): a script is a JSON array of steps; texts are
// copied, a few commands talk to the user (message box, input box), keep named variables or
// choose between texts, and any other command is copied as a marker "<%NAME(args)%>".
// Variables live as long as the evaluator, across Eval calls.
namespace orv::google {

// A value of a kind its place does not allow: the whole Eval fails and its output is lost.
class JsonScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class cJSONScript {
public:
    // The script's output; a script the reader rejects shows its error text and gives "".
    QString Eval(const QString& script);
    // The output of one script value.
    QString ExecCommand(const JsonValue& value);

    // Evaluations that may be in progress at once; the next level gives kNestingError.
    static constexpr int kMaxDepth = 41;
    static inline const QString kNestingError = QStringLiteral("ERROR: Nesting level exceeded.");

private:
    QString runCommand(const QString& name, const JsonValue& argument);
    QString evalMember(const std::shared_ptr<JsonDictionary>& args, const QString& name);

    JsonDictionary m_variables;
    int m_depth = 0;
};

}
