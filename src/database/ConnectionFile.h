#pragma once
#include <QString>
#include <functional>
#include <optional>

// The MySQL connection of this workstation, kept in "ConnexionODBC.txt" of the program's
// data folder: its text scrambled, its password in the protected form of stored secrets.
namespace orv {

// Loads the file into the setting "ODBCconnexion" and the main window's field
// "Principale.vMySQLSSLDSN". Without the file nothing changes.
void ChargerConnexionODBC();

// Turns a stored password back into the clear one: the clear password when `stored` is in
// the protected form, nothing when it is not (an older file holds it in clear). The module
// that owns the protected secrets installs it; until then values are used as they are.
using ProtectedSecretReader = std::function<std::optional<QString>(const QString& stored)>;
ProtectedSecretReader setProtectedSecretReader(ProtectedSecretReader reader);

}
