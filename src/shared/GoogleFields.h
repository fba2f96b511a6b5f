#pragma once
#include <QString>

// The Google calendar link as the state holds it: the token of the account (five pieces,
// saved sealed with the personal settings as "GTokenAccess") and the calendars offered (saved
// as "ListeAgenda" and "ListeAgendasIds"). Every module names them through these constants, so
// that a misspelt name fails to build.
namespace orv::fields::Google {

inline const QString AccessToken = QStringLiteral("Google.AccessToken");
inline const QString RefreshToken = QStringLiteral("Google.RefreshToken");
inline const QString Expiry = QStringLiteral("Google.Expiry");
inline const QString TokenType = QStringLiteral("Google.TokenType");
inline const QString Field5 = QStringLiteral("Google.Field5");
// The names of the account's calendars and their identifiers, in the same order.
inline const QString ListeAgenda = QStringLiteral("Google.ListeAgenda");
inline const QString ListeAgendasIds = QStringLiteral("Google.ListeAgendasIds");

}
