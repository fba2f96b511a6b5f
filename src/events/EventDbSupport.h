#pragma once
#include <QString>
#include <optional>

#include "database/Database.h"

// Helpers of the event operations that use the database (not part of the module's API).
namespace orv::eventdb {

// The shared database object, opened when it is not, and stored in BaseCommune. A null
// object when the base cannot be opened.
Database openSharedBase();

// The company the company card shows (its field "FormProspect.Num"), or nothing when the
// card has published no company.
std::optional<qint32> companyCardNum();

// A date text of the program read as a date (the event card's day, a day panel's date).
QDate readDayText(const QString& jour);

// Logs a database failure of `label` and tells the user `message`, followed by the
// reason when the base gives one.
void reportFailure(const QString& label, const DbError& error, const QString& message);

}
