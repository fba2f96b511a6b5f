#pragma once
// An FTP server of one test's own, on loopback: the tests' FTP server program
// (scripts/servers/ftp-server.py) on a free port with a home folder in the sandbox, for the
// tests that make a fault on purpose without touching the server every other test shares: the
// server that dies once some bytes of an upload are on its disk, or whose disk is full then.
//
//   test::ServeurFtpJetable ftp;
//   ASSERT_TRUE(ftp.demarrer(QStringLiteral("mort:1048576"))) << ftp.erreur().toStdString();
//   p.adresse = ftp.adresse();  // "localhost:port", user ftp.utilisateur(), ftp.motDePasse()
//   ... ftp.dossier() + "/annonces-orv.html" ...
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <memory>

#include "TestEnv.h"

namespace orv::test {

class ServeurFtpJetable {
public:
    ServeurFtpJetable() = default;
    ~ServeurFtpJetable() { arreter(); }
    ServeurFtpJetable(const ServeurFtpJetable&) = delete;
    ServeurFtpJetable& operator=(const ServeurFtpJetable&) = delete;

    // Why no server of its own can run here (no FTP library for python, no test certificate),
    // or an empty text.
    static QString indisponible()
    {
        if (qEnvironmentVariable("ORV_TEST_FTP_PORT").isEmpty())
            return QStringLiteral("no FTP test server (scripts/servers/ftp.start)");
        if (qEnvironmentVariable("ORV_TEST_SERVER_CERT").isEmpty())
            return QStringLiteral("no test certificate (scripts/servers/ca.start)");
        return {};
    }

    // Starts the server with the fault `faute` ("mort:N", "plein:N", or none) and waits until
    // it takes connections; false with erreur() otherwise.
    bool demarrer(const QString& faute = {})
    {
        arreter();
        if (!indisponible().isEmpty()) {
            erreur_ = indisponible();
            return false;
        }
        if (racine_.isEmpty()) {
            racine_ = freshFolder(QStringLiteral("ftp-jetable"));
            QDir(racine_).mkpath(QStringLiteral("home"));
            motDePasse_ = QStringLiteral("ftp-%1").arg(QRandomGenerator::global()->generate());
        }
        // A port is free when the server could take it: another program can take it between
        // the look and the server's start, so a server that dies at its start tries another.
        for (int essai = 0; essai < 10; ++essai) {
            port_ = 20000 + int(QRandomGenerator::global()->bounded(12000));
            const QString pret = racine_ + QStringLiteral("/pret");
            QFile::remove(pret);
            serveur_ = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("ORV_FTP_FAUTE"), faute);
            serveur_->setProcessEnvironment(env);
            serveur_->setProcessChannelMode(QProcess::MergedChannels);
            serveur_->setStandardOutputFile(racine_ + QStringLiteral("/serveur.log"), QIODevice::Append);
            serveur_->start(QStringLiteral("/usr/bin/python3"),
                            {QDir::cleanPath(dataFile(QStringLiteral("../../scripts/servers/ftp-server.py"))), dossier(),
                             qEnvironmentVariable("ORV_TEST_SERVER_CERT"), qEnvironmentVariable("ORV_TEST_SERVER_KEY"),
                             utilisateur(), motDePasse_, QString::number(port_), pret});
            if (!serveur_->waitForStarted(10000)) {
                erreur_ = QStringLiteral("python3 did not start");
                return false;
            }
            // Its start is waited for as long as it lives: a busy machine may take seconds.
            while (serveur_->state() == QProcess::Running && !QFile::exists(pret))
                serveur_->waitForFinished(50);
            // The server listens before it writes that file.
            if (QFile::exists(pret))
                return true;
            arreter();
        }
        erreur_ = QStringLiteral("the FTP server did not start: ") + QString::fromLocal8Bit(readAll(racine_ + QStringLiteral("/serveur.log")));
        return false;
    }
    void arreter()
    {
        if (serveur_ && serveur_->state() != QProcess::NotRunning) {
            serveur_->kill();
            serveur_->waitForFinished(10000);
        }
        serveur_.reset();
    }
    // Whether the server still runs (a fault "mort" ends it).
    bool enMarche() const { return serveur_ && serveur_->state() == QProcess::Running; }

    QString adresse() const { return QStringLiteral("localhost:%1").arg(port_); }
    QString utilisateur() const { return QStringLiteral("orv-ftp"); }
    QString motDePasse() const { return motDePasse_; }
    QString dossier() const { return racine_ + QStringLiteral("/home"); }
    QString erreur() const { return erreur_; }

private:
    QString racine_;
    QString motDePasse_;
    int port_ = 0;
    QString erreur_;
    std::unique_ptr<QProcess> serveur_;
};

}
