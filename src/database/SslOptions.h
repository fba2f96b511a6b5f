#pragma once
#include <QString>

// The SSL options of a MySQL connection as the main window keeps them (its fields
// "Principale.vMySQLSSLDSN", "Principale.vMySQLSSLCA"...), and how the SSL options dialog
// shows and saves them. Empty until the dialog or the settings page sets them.
namespace orv {

struct SslOptions {
    QString dsn, ca, caPath, cert, cipher, key, rsaKey, mode;
    QString verify, noTls10, noTls11, noTls12;  // "1", "0" or empty

    static SslOptions fromState();
    void toState() const;
};

// The modes the dialog offers.
inline constexpr const char* kSslModes[] = {"DISABLED", "PREFERRED", "REQUIRED", "VERIFY_CA",
                                            "VERIFY_IDENTITY"};

// The data-source name as the dialog shows it: the part after the first "=".
QString dsnShown(const QString& variable);
// A check box shows "1" checked and anything else unchecked.
inline bool flagChecked(const QString& variable) { return variable == QLatin1String("1"); }

}
