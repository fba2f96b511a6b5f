#pragma once
#include <QString>

#include "users/SecretBox.h"

// Writing of "ConnexionODBC.txt" (the reading is ChargerConnexionODBC of the database layer):
// one line, the MySQL connection text with its PWD item in the protected form, scrambled by
// Brouiller, followed by CR LF. The password is sealed with the personal key: the file belongs
// to this workstation.
namespace orv {

// Deletes the old file and writes it anew from the connection text (password in clear or
// already protected). Returns false when the file could not be written; a password that
// cannot be sealed is never written in clear (the file is then not written either).
bool EcrireConnexionODBC(const QString& connectionText,
                         SecretScope scope = SecretScope::Personal);

}
