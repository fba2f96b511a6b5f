#pragma once
// The local SMTP receiver that scripts/test starts: its settings and what it received.
#include <QDir>
#include <QString>
#include <QStringList>

namespace orv::test {

inline QString envSmtp(const char* nom) { return qEnvironmentVariable(nom); }

// How many messages the receiver kept for that address.
inline int messagesRecus(const QString& adresse)
{
    const QDir d(QDir(envSmtp("ORV_TEST_SMTP_MAILROOT")).filePath(adresse.toLower()));
    return static_cast<int>(d.entryList({QStringLiteral("*.eml")}, QDir::Files).size());
}

}  // namespace orv::test
