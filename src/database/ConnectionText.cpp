/*
 * Takes the connection text apart, turns the parts into a server target, and writes a new password
 * back into the text. `parseConnectionText` does the reading for both uses: `mySqlTargetFrom`
 * takes its result, and `withConnectionPassword` relies on the password position it records.
 */
#include "database/ConnectionText.h"
#include "shared/TextForms.h"

namespace orv {

QString connectionItemValue(const QString& item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq < 0 ? item : item.mid(eq + 1);
}

bool parseConnectionText(const QString& text, MySqlConnectionText* out, QString* error)
{
    MySqlConnectionText c;
    const QStringList items = text.split(QLatin1Char(';'));
    c.hasPort = text.contains(QLatin1String("PORT="));
    // With PORT the fixed items run from ODBC to OPTION, eight in all; without it, seven.
    const int needed = c.hasPort ? 8 : 7;
    if (items.size() < needed) {
        if (error)
            *error = QStringLiteral("Indice en dehors de la plage : la chaîne de connexion compte ")
                     + nombreAccorde(items.size(), QStringLiteral("élément"), QStringLiteral("éléments"))
                     + QStringLiteral(", %1 attendus").arg(needed);
        // `*out` is left untouched on failure, so the caller's earlier values survive.
        return false;
    }
    auto value = [&](int i) { return connectionItemValue(items[i]); };
    c.driver = value(1);
    c.host = value(2);
    // From here positions depend on PORT: the password is item 6 with it and item 5 without it.
    int i = 3;
    if (c.hasPort)
        c.port = value(i++);
    c.database = value(i++);
    c.user = value(i++);
    c.passwordItem = i;
    c.password = value(i++);
    c.option = value(i++);

    struct Key {
        const char* key;
        QString MySqlConnectionText::*field;
    };
    static const Key keys[] = {
        {"DSN=", &MySqlConnectionText::dsn},
        {"SSLCA=", &MySqlConnectionText::sslCa},
        {"SSLCAPATH=", &MySqlConnectionText::sslCaPath},
        {"SSLCERT=", &MySqlConnectionText::sslCert},
        {"SSLCIPHER=", &MySqlConnectionText::sslCipher},
        {"SSLKEY=", &MySqlConnectionText::sslKey},
        {"RSAKEY=", &MySqlConnectionText::rsaKey},
        {"SSLMODE=", &MySqlConnectionText::sslMode},
        {"SSLVERIFY=", &MySqlConnectionText::sslVerify},
        {"NO_TLS_1_0=", &MySqlConnectionText::noTls10},
        {"NO_TLS_1_1=", &MySqlConnectionText::noTls11},
        {"NO_TLS_1_2=", &MySqlConnectionText::noTls12},
    };
    for (; i < items.size(); ++i) {
        const QString& item = items[i];
        // The "=" in each key keeps "SSLCA=" from matching an "SSLCAPATH=" item. When a key comes
        // twice, the later item wins.
        for (const Key& k : keys)
            if (item.contains(QLatin1String(k.key)))
                c.*(k.field) = connectionItemValue(item);
    }
    *out = c;
    return true;
}

MySqlTarget mySqlTargetFrom(const MySqlConnectionText& c)
{
    MySqlTarget t;
    t.host = c.host.trimmed();
    bool ok = false;
    const int port = c.port.trimmed().toInt(&ok);
    // A port that is absent, not a number, zero or negative becomes 0; " 3307 " becomes 3307.
    t.port = ok && port > 0 ? port : 0;
    t.database = c.database;
    t.user = c.user;
    t.password = c.password;
    // Upper case lets "required" count as REQUIRED. An empty mode is not DISABLED, so the TLS
    // files are still passed on.
    const QString mode = c.sslMode.trimmed().toUpper();
    if (mode != QLatin1String("DISABLED")) {
        t.sslCa = c.sslCa;
        t.sslCaPath = c.sslCaPath;
        t.sslCert = c.sslCert;
        t.sslKey = c.sslKey;
        t.sslCipher = c.sslCipher;
        t.requireTls = mode == QLatin1String("REQUIRED") || mode == QLatin1String("VERIFY_CA")
                       || mode == QLatin1String("VERIFY_IDENTITY")
                       || c.sslVerify == QLatin1String("1");
    }
    return t;
}

QString withConnectionPassword(const QString& connectionText, const QString& password)
{
    MySqlConnectionText c;
    if (!parseConnectionText(connectionText, &c))
        return connectionText;
    QStringList items = connectionText.split(QLatin1Char(';'));
    const QString& item = items[c.passwordItem];
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    // Keeps the item's own key as written and replaces only what follows the first "="; an item
    // without "=" gets "PWD=".
    items[c.passwordItem] = (eq < 0 ? QStringLiteral("PWD=") : item.left(eq + 1)) + password;
    return items.join(QLatin1Char(';'));
}

}
