#pragma once
#include <QString>

// Where the installation reaches Google: the OAuth client of the installed application and the
// consent, token and API addresses. Values of the installation (QSettings "Orvelle", group
// "Installation"), the same for every user; there is no built-in client
// id or secret (README: how to register one). Tests point the addresses at a local fake.
namespace orv::google {

struct GoogleConfig {
    QString clientId;
    QString clientSecret;
    QString consentUrl;      // the consent page ("…/o/oauth2/auth")
    QString tokenUrl;        // the token endpoint
    QString apiUrl;          // the Calendar API root, without a final "/"
    QString clientLoginUrl;  // the former account check of the update window (empty: gone)
    QString caFile;          // extra certificate authorities of the installation ("CertificatsAC")
    bool isUsable() const { return !clientId.isEmpty() && !clientSecret.isEmpty(); }
};

GoogleConfig googleConfig();
// Replaces what googleConfig() returns until called again with nullptr (tests).
void setGoogleConfigOverride(const GoogleConfig* config);

}
