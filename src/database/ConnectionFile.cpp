/*
 * Reads the workstation's connection file, unscrambles it and puts the result in the program
 * state, with the password turned clear by an installed reader. The reader must be installed
 * before the load, or a protected password is stored as it stands.
 */
#include "database/ConnectionFile.h"

#include <QFile>
#include <QStringList>

#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"

namespace orv {

namespace {

// A static inside the function is built on first use, so a reader can be installed even while
// other static objects are being set up.
ProtectedSecretReader& secretReader()
{
    static ProtectedSecretReader reader;
    return reader;
}

// The connection text with its password in clear.
QString withClearPassword(const QString& text)
{
    if (!secretReader())
        return text;
    MySqlConnectionText c;
    if (!parseConnectionText(text, &c))
        return text;
    const std::optional<QString> clear = secretReader()(c.password);
    return clear ? withConnectionPassword(text, *clear) : text;
}

}

// Returns the former reader, so a caller can put it back later.
ProtectedSecretReader setProtectedSecretReader(ProtectedSecretReader reader)
{
    ProtectedSecretReader previous = std::move(secretReader());
    secretReader() = std::move(reader);
    return previous;
}

void ChargerConnexionODBC()
{
    const QString path = connexionOdbcFilePath();
    if (!QFile::exists(path))
        return;
    const QString plain = Debrouiller(LireFichier(path));
    ProgramState& st = state();
    // In this layout the first line is the connection text and the second goes to the field.
    if (plain.contains(QLatin1String("DSN="))) {
        const QStringList lines = plain.split(QStringLiteral("\r\n"));
        st.setSetting(keys::ODBCconnexion, withClearPassword(lines[0].trimmed()));
        if (lines.size() > 1)
            st.setField(fields::Principale::vMySQLSSLDSN, lines[1].trimmed());
    } else {
        st.setSetting(keys::ODBCconnexion, withClearPassword(plain));
        // Clears what an earlier load may have left.
        st.setField(fields::Principale::vMySQLSSLDSN, QString());
    }
}

}
