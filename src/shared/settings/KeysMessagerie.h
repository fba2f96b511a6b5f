#pragma once
#include "shared/settings/Key.h"

// The mail accounts, the send mode and the SMS and fax routing.
// Each key carries how it is read (shared/settings/Key.h) and its default, which the settings
// table and the loader take from here.
namespace orv::keys {

inline constexpr TextKey EmailSMS{"EmailSMS"};
inline constexpr TextKey ObjetSMS{"ObjetSMS"};
inline constexpr TextKey MailFax{"MailFax"};
inline constexpr TextKey ObjetFax{"ObjetFax"};
inline constexpr TextKey MonEmail{"MonEmail"};
inline constexpr TextKey MaSignature{"MaSignature"};
inline constexpr TextKey POP3{"POP3"};
inline constexpr IntKey PorPOP{"PorPOP", "110"};
inline constexpr TextKey CodeUtilisateur{"CodeUtilisateur"};
inline constexpr TextKey MotDePasse{"MotDePasse"};
inline constexpr TextKey SMTP{"SMTP"};
inline constexpr IntKey PorSMTP{"PorSMTP", "25"};
inline constexpr TextKey CodeUtilisateurOut{"CodeUtilisateurOut"};
inline constexpr TextKey MotDePasseOut{"MotDePasseOut"};
inline constexpr IntKey CDOAuth{"CDOAuth", "1"};
inline constexpr IntKey TypeEnvoi{"TypeEnvoi", "1"};
inline constexpr TextKey CertificatsAC{"CertificatsAC"};
inline constexpr SwitchKey UseSSL{"UseSSL"};
inline constexpr SwitchKey IdentSMTP{"IdentSMTP"};
inline constexpr SwitchKey EnvoiDirectMAPI{"EnvoiDirectMAPI"};
inline constexpr SwitchKey EnvoiDirectOutlook{"EnvoiDirectOutlook"};
inline constexpr SwitchKey Pop3SSL{"Pop3SSL"};

}
