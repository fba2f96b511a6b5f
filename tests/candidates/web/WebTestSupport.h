#pragma once
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include "TestEnv.h"

// Test certificates of a local HTTPS server: the ones scripts/servers/ca.start made (signed by
// the test CA, which the program does not trust), else a self-signed pair made here.
namespace orv::test {

struct CertificatTest {
    QString cert;
    QString cle;
    QString autorite;  // the authority that signed it (to show it is trusted once named)
    bool ok() const { return !cert.isEmpty() && QFile::exists(cert) && QFile::exists(cle); }
};

inline CertificatTest certificatServeurTest()
{
    const QString c = qEnvironmentVariable("ORV_TEST_SERVER_CERT");
    const QString k = qEnvironmentVariable("ORV_TEST_SERVER_KEY");
    if (!c.isEmpty() && QFile::exists(c) && QFile::exists(k))
        return {c, k, qEnvironmentVariable("ORV_TEST_CA_FILE")};
    const QString d = freshFolder(QStringLiteral("cert"));
    CertificatTest t{QDir(d).filePath(QStringLiteral("server.pem")), QDir(d).filePath(QStringLiteral("server.key")), {}};
    t.autorite = t.cert;
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=localhost"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=DNS:localhost"),
                       QStringLiteral("-keyout"), t.cle, QStringLiteral("-out"), t.cert});
    p.waitForFinished(60000);
    return t.ok() ? t : CertificatTest{};
}

}
