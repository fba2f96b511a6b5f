#pragma once
// The local SMTP receiver that scripts/test starts: its settings and what it received.
#include <QDir>
#include <QString>
#include <QStringList>

#include "shared/ProgramState.h"

namespace orv::test {

inline QString envSmtp(const char* nom) { return qEnvironmentVariable(nom); }
inline bool recepteurSmtpDisponible() { return !envSmtp("ORV_TEST_SMTP_PLAIN_PORT").isEmpty(); }

// The program's sending settings pointed at the receiver's plain port (SMTP sending, no TLS,
// no OAuth), with the tests' certificate authority.
inline void reglerEnvoiVersRecepteur()
{
    ProgramState& st = state();
    st.setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
    st.setSetting(QStringLiteral("SMTP"), envSmtp("ORV_TEST_SMTP_HOST"));
    st.setSetting(QStringLiteral("PorSMTP"), envSmtp("ORV_TEST_SMTP_PLAIN_PORT"));
    st.setSetting(QStringLiteral("UseSSL"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CDOAuth"), QStringLiteral("0"));
    st.setSetting(QStringLiteral("CertificatsAC"), envSmtp("ORV_TEST_CA_FILE"));
}

// How many messages the receiver kept for that address.
inline int messagesRecus(const QString& adresse)
{
    const QDir d(QDir(envSmtp("ORV_TEST_SMTP_MAILROOT")).filePath(adresse.toLower()));
    return static_cast<int>(d.entryList({QStringLiteral("*.eml")}, QDir::Files).size());
}

}  // namespace orv::test
