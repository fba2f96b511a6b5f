#pragma once
#include <QString>

namespace orv::test {

// Every test program runs inside its own throw-away folder: the private temporary folder,
// the data folder and the user's configuration all point there, so no test touches the
// machine's real files. The folder is removed when the program ends.
QString sandboxRoot();

// A fresh empty sub-folder of the sandbox, unique per call.
QString freshFolder(const QString& hint = QStringLiteral("t"));

// Reads a whole file (empty when missing).
QByteArray readAll(const QString& path);

// Path of a fixture under tests/data.
QString dataFile(const QString& relative);

}
