#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Starting programs and opening documents. A program of the system is started from the
// program folder by absolute path with an argument list; nothing goes through a shell.
namespace orv::platform {

struct LaunchResult {
    bool started = false;
    qint64 pid = 0;
    QString error;
};

// Starts `program` (a name in the program folder, e.g. "pdftexter", or an absolute path)
// detached, in `workingFolder` (empty: the current folder).
LaunchResult startProgram(const QString& program, const QStringList& arguments,
                          const QString& workingFolder = QString());

// Starts a copy of the running program with the given arguments.
LaunchResult startSelf(const QStringList& arguments);

// Absolute path of a program of the system ("pdftexter" -> <program folder>/pdftexter).
QString programPath(const QString& program);

// Opens a file with its associated program, or a URL (http, mailto, tel...) with the
// desktop's handler. Returns false when nothing could open it.
bool openPath(const QString& path);
bool openUrl(const QString& url);

// Opens a file (one the program has just written, or a stored document) with the desktop's
// program for it (xdg-open, found on the PATH), without waiting. When nothing opens it (no xdg-open, or xdg-open ends
// in failure: no program for that kind of file), `failed` runs from the event loop, so the
// caller can tell the user where the file is.
void openWrittenFile(const QString& path, const std::function<void()>& failed);
// What opens such a file in place of xdg-open, answering whether something opened it: the
// tests' record of what the program opened. The previous one is given back (empty: xdg-open).
using DesktopFileOpener = std::function<bool(const QString& path)>;
DesktopFileOpener setDesktopFileOpener(DesktopFileOpener opener);

}
