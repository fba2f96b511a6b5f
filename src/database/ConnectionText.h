#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"

// The MySQL connection text that the settings keep (`ODBCconnexion`): one line of items
// separated by ";", read by position first and then by key, as the settings page writes it:
//   ODBC;DRIVER=d;SERVER=h[;PORT=p];DATABASE=b;UID=u;PWD=w;OPTION=o[;further items]
// The further items carry the data-source name and the SSL options (DSN=, SSLCA=,
// SSLCAPATH=, SSLCERT=, SSLCIPHER=, SSLKEY=, RSAKEY=, SSLMODE=, SSLVERIFY=, NO_TLS_1_0=,
// NO_TLS_1_1=, NO_TLS_1_2=). Our layer reads it and reaches the server through the MariaDB
// client directly.
namespace orv {

struct MySqlConnectionText {
    bool hasPort = false;  // read with the layout that holds a PORT item
    QString driver, host, port, database, user, password, option;
    QString dsn, sslCa, sslCaPath, sslCert, sslCipher, sslKey, rsaKey, sslMode;
    QString sslVerify, noTls10, noTls11, noTls12;
    int passwordItem = -1;  // position of the password item
};

// The value of an item: its text after the first "=", or the whole item.
QString connectionItemValue(const QString& item);

// Reads the text. Returns false (and *error tells why) when it holds fewer items than its
// layout needs.
bool parseConnectionText(const QString& text, MySqlConnectionText* out,
                         QString* error = nullptr);

// How the MariaDB client reaches the server the text names: host, port, base, user,
// password and the TLS files. The SSL mode REQUIRED, VERIFY_CA or VERIFY_IDENTITY, and
// SSLVERIFY=1, make an unencrypted session fail; DISABLED drops the TLS files.
MySqlTarget mySqlTargetFrom(const MySqlConnectionText& text);

// The connection text with its password item replaced by `password` (same position).
QString withConnectionPassword(const QString& connectionText, const QString& password);

}
