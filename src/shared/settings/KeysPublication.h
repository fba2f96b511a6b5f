#pragma once
#include "shared/settings/Key.h"

// The vacancies published on the web site and the FTP accounts their pages and the templates'
// pictures go to.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey AdresseFTP{"AdresseFTP"};
inline constexpr TextKey LoginFTP{"LoginFTP"};
inline constexpr TextKey PasswordFTP{"PasswordFTP"};
inline constexpr TextKey RepFTP{"RepFTP", "www"};
inline constexpr TextKey AOPublic{"AOPublic"};
inline constexpr TextKey EmailReponse{"EmailReponse"};
inline constexpr TextKey NomContactReponse{"NomContactReponse"};
inline constexpr SwitchKey PublierSite{"PublierSite"};
inline constexpr SwitchKey PublierTalvera{"PublierTalvera"};
inline constexpr SwitchKey MAJOrvIn{"MAJOrvIn"};
inline constexpr SwitchKey MAJOrvOut{"MAJOrvOut"};
// The FTP account the pictures of the templates go to, and the web address they are read from.
// Set in the state, never written to a row.
inline constexpr TextKey AdresseFTPImages{"AdresseFTPImages"};
// Set in the state, never written to a row.
inline constexpr TextKey LoginFTPImages{"LoginFTPImages"};
// Set in the state, never written to a row.
inline constexpr TextKey PasswordFTPImages{"PasswordFTPImages"};
// Set in the state, never written to a row.
inline constexpr TextKey AdresseWebImages{"AdresseWebImages"};

}
