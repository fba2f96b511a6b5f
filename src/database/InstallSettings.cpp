/*
 * Reads the installation's passwords through one helper that opens the settings anew at each call.
 */
#include "database/InstallSettings.h"

#include <QSettings>

namespace orv {

namespace {
QString installationValue(const char* key, const char* fallback)
{
    // The user's scope falls back to the machine-wide file an installer writes.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                             QStringLiteral("Orvelle"));
    // The fallback serves only when the key is missing; a value stored empty comes back empty.
    return settings.value(QStringLiteral("Installation/") + QLatin1String(key),
                          QString::fromLatin1(fallback))
        .toString();
}
}

QString MotDePasseBase() { return installationValue("MotDePasseBase", "505020206060"); }

QString MotDePasseOleDb() { return installationValue("MotDePasseOleDb", "505020"); }

}
