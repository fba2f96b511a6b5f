#pragma once
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace orv {

// The date literal that statements place between two "#": year-month-day on the embedded
// base, month/day/year on a MySQL base; today as month/day/year for a text that is not a
// date. Asks EstMySQL at every call.
QString DateSQL(const QString& date);

// A date (and time) as a French user types it: "15/03/2024", "15-03-24", "15.03.2024 10:30",
// "15 mars 2024", "15/03" (this year), "2024-03-15 10:30:00", or a time alone (on the zero
// date 30/12/1899). Invalid when the text is none of these.
QDateTime readRegionalDateTime(QStringView text);

}
