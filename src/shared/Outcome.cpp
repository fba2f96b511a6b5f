/*
 * Builds outcomes by aggregate initialisation, so the values must follow the order of the struct's
 * fields; the label alone separates a logged failure from a refusal.
 */
#include "shared/Outcome.h"

#include "shared/Logs.h"

namespace orv {

Outcome Outcome::success(const QString& message) { return {true, message, {}, 0, {}}; }

Outcome Outcome::refusal(const QString& message) { return {false, message, {}, 0, {}}; }

Outcome Outcome::failure(const QString& message, const QString& label, int errorNumber, const QString& errorText)
{
    return {false, message, label, errorNumber, errorText};
}

void Outcome::log() const
{
    if (!ok && !label.isEmpty())
        JournaliserErreur(label, errorNumber, errorText);
}

}
