#pragma once
#include <QString>

// The outcome of an engine function, as its window and its log each need it: the French text
// the user is told, and for a failure the label the error log files it under with the base's
// own error. The engine logs (`log`), the window shows (`message`): neither does the other's
// part, so a save that fails is told once and logged once whoever calls it.
namespace orv {

struct Outcome {
    bool ok = false;
    QString message;      // shown as it stands; empty: nothing to show
    QString label;        // the error log's label of a failure ("FormModifCV.Valider"); empty: not logged
    int errorNumber = 0;  // the base's error number, when the base refused
    QString errorText;    // the base's own text of that error

    static Outcome success(const QString& message = QString());
    // A failure the user is told of and the log has no part in (a right missing, a duplicate).
    static Outcome refusal(const QString& message);
    // A failure of the base: logged under `label` with the base's number and text.
    static Outcome failure(const QString& message, const QString& label, int errorNumber,
                           const QString& errorText);

    // Files a failure that carries a label in the error log; a success or a refusal writes nothing.
    void log() const;
};

}
