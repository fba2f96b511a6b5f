#pragma once
#include <QString>

namespace orv {

// The list export of every screen: runs `sql` (a SELECT in the system's dialect) on the
// shared base, leaving its record set in EnregCommun, and writes and opens the CSV file
// (the file rules, the right and the messages are those of the CSV export). Returns the path
// opened, or an empty text when the export stopped.
QString ExporterCSV(const QString& sql);

// The text of a value as the export writes it: dates and times in the French regional
// forms, numbers with a decimal comma, Null as an empty text.
QString csvValueText(const QVariant& value);

}
