#pragma once
#include <QString>

// Values of the installation rather than of the settings text, since they are needed before
// any base can be read. They live in the installation's settings (QSettings, organisation
// "Orvelle"), fall back to the values the program always had, and are never logged.
namespace orv {

// Password of the first engine's database file. The embedded SQLite file has no password;
// the value is kept for the tools that read older files.
QString MotDePasseBase();
// Password given with the user "admin" to the first engine's OLE DB provider.
QString MotDePasseOleDb();

}
