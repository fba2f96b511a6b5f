/*
 * Builds the Google settings afresh on each call from the native settings store, with Google's
 * public addresses as defaults. An override, while one is set, replaces the whole set and the
 * store is not read.
 */
#include "google/GoogleConfig.h"

#include <QSettings>

#include <optional>

namespace orv::google {

namespace {

std::optional<GoogleConfig>& googleConfigOverride()
{
    static std::optional<GoogleConfig> o;
    return o;
}

}  // namespace

GoogleConfig googleConfig()
{
    if (googleConfigOverride())
        return *googleConfigOverride();
    // With user scope, QSettings looks in the user's store first and then in the system-wide one,
    // so a value installed for the whole machine is found too.
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    auto value = [&](const char* key, const char* fallback) {
        return s.value(QStringLiteral("Installation/") + QLatin1String(key), QString::fromLatin1(fallback)).toString();
    };
    GoogleConfig c;
    c.clientId = value("GoogleClientId", "");
    c.clientSecret = value("GoogleClientSecret", "");
    c.consentUrl = value("GoogleConsentUrl", "https://accounts.google.com/o/oauth2/auth");
    c.tokenUrl = value("GoogleTokenUrl", "https://oauth2.googleapis.com/token");
    c.apiUrl = value("GoogleApiUrl", "https://www.googleapis.com");
    c.clientLoginUrl = value("GoogleClientLoginUrl", "");
    c.caFile = value("CertificatsAC", "");
    while (c.apiUrl.endsWith(u'/'))
        c.apiUrl.chop(1);
    return c;
}

void setGoogleConfigOverride(const GoogleConfig* config)
{
    if (config)
        googleConfigOverride() = *config;
    else
        googleConfigOverride().reset();
}

}
