#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// The list export of the program: a query's result as a semicolon-separated file of its own in
// the temporary folder, opened with the desktop's program for CSV files (as a rule a
// spreadsheet). The database layer runs the statement and hands over its rows through a
// CsvRowSource; everything else (the right, the messages, the file, the opening) is here.
namespace orv {

// The rows of a query, as the database layer gives them.
class CsvRowSource {
public:
    enum class Fetch {
        Row,   // `values` holds the next row
        End,   // no more rows
        Lost,  // the source can no longer tell where it stands (connection lost)
    };

    virtual ~CsvRowSource() = default;
    // Runs the statement. False, with the database's own description in *error, on failure.
    virtual bool open(QString* error) = 0;
    // Number of rows of the result; nothing is exported unless it is above 0.
    virtual qint64 recordCount() = 0;
    // Field names, in the result's order.
    virtual QStringList fieldNames() = 0;
    // The next row: one text form per field (dates and numbers in the regional format, a
    // null text for Null). A value that cannot be read is given as an empty text.
    virtual Fetch next(QStringList& values) = 0;
};

struct CsvExportHooks {
    // Footer progress (FormBasDePage.AfficherInfo): receives the first 15 characters of
    // each line written. Empty: no progress shown.
    std::function<void(const QString&)> footer;
    // Opens the finished file; empty: the desktop's program (platform::openPath).
    std::function<bool(const QString&)> open;
};

// The first file names of the export, in the temporary folder; an export takes the first name
// no file bears yet, going on with "Lumacontact5.csv" and beyond.
inline constexpr const char* const CsvExportNames[] = {
    "Lumacontact.csv", "Lumacontact2.csv", "Lumacontact3.csv", "Lumacontact4.csv"};

// Appends one entry of a line: the value without ";", enclosed in double quotes when it
// held a CR LF pair, without any CR or LF, then ";".
void appendCsvEntry(QString& line, QStringView value);

// Whether the user holds the export right (right 5 of the rights text of the program state;
// an empty rights text grants every right).
bool csvExportAllowed();

// Whether another program holds the file: a spreadsheet's lock file beside it, or a lock
// (fcntl or flock) that another open file holds on it.
bool csvFileInUse(const QString& path);

// Exports the rows and opens the file. Returns the path of the file opened, or an empty text
// when the export stopped (no right, query refused, nothing to export, file not writable,
// source lost), after the message that the case calls for.
QString ExporterCSV(CsvRowSource& source, const CsvExportHooks& hooks = {});

}
