/*
 * Runs a private MariaDB server for a test, on a loopback port with its data in the sandbox, so
 * that the test can kill it and start it again. demarrer() comes first: it picks the folder, port
 * and password that the other methods read, fills the data folder, launches the server and creates
 * the account and schema. tuer() and relancer() then work on that same folder, port and password,
 * so a connection text taken earlier still fits after a restart. Setup and readiness checks go
 * through the unix socket as root, while the test's own connections use TCP as orv.
 */
#include "ServeurJetable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestEnv.h"
#include "database/Schema.h"
#include "platform/Paths.h"

namespace orv::test {

namespace {

// Looks in PATH, then in the sbin folder, which an ordinary user's PATH often lacks and where
// mariadbd is commonly installed. Empty when neither has it, which disponible() relies on.
QString programme(const QString& nom)
{
    QString p = QStandardPaths::findExecutable(nom);
    if (p.isEmpty())
        p = QStandardPaths::findExecutable(nom, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    return p;
}

// A loopback port nobody listens on now, below the range outgoing connections take.
int portLibre()
{
    for (int essai = 0; essai < 50; ++essai) {
        // bounded() leaves its limit out, so the draw runs from 20000 to 31999, under the 32768
        // where Linux's outgoing ports start by default.
        const int p = 20000 + int(QRandomGenerator::global()->bounded(12000));
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0)
            return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(p));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A bind that succeeds proves the port free. The socket never listens or connects, so
        // closing it gives the port back at once.
        const bool libre = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (libre)
            return p;
    }
    return 0;
}

}

ServeurJetable::ServeurJetable() = default;

ServeurJetable::~ServeurJetable()
{
    // An orderly stop first, with ten seconds to finish; the kill is only for a server that does
    // not heed it.
    if (serveur_ && serveur_->state() != QProcess::NotRunning) {
        serveur_->terminate();
        if (!serveur_->waitForFinished(10000)) {
            serveur_->kill();
            serveur_->waitForFinished(5000);
        }
    }
}

bool ServeurJetable::disponible()
{
    return !programme(QStringLiteral("mariadbd")).isEmpty() && !programme(QStringLiteral("mariadb-install-db")).isEmpty()
           && !programme(QStringLiteral("mariadb")).isEmpty();
}

bool ServeurJetable::demarrer()
{
    if (!disponible()) {
        erreur_ = QStringLiteral("mariadbd is missing");
        return false;
    }
    dossier_ = freshFolder(QStringLiteral("mariadb-jetable"));
    // Temporary tables of a server of its own: a killed server leaves its "#sql-temptable-<pid>"
    // files behind, and a later server that gets the same pid fails on them in a shared /tmp.
    QDir(dossier_).mkpath(QStringLiteral("tmp"));
    port_ = portLibre();
    // Only letters, a dash and digits: the password goes unescaped into the SQL below and into the
    // connection text, where a quote or a semicolon would break it.
    motDePasse_ = QStringLiteral("orv-%1").arg(QRandomGenerator::global()->generate());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // --no-defaults has to be the first option, and keeps the machine's own configuration out. The
    // "normal" method gives root an empty password, so that -uroot works from whatever login runs
    // the tests.
    install.start(programme(QStringLiteral("mariadb-install-db")),
                  {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + platform::loginName(),
                   QStringLiteral("--datadir=") + dossier_ + QStringLiteral("/data"),
                   QStringLiteral("--tmpdir=") + dossier_ + QStringLiteral("/tmp"),
                   QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")});
    if (!install.waitForFinished(120000) || install.exitCode() != 0) {
        erreur_ = QStringLiteral("mariadb-install-db: ") + QString::fromLocal8Bit(install.readAll());
        return false;
    }
    // A port free when it was looked at may be another program's by the time the server
    // binds it (a busy machine starts many): the server then stops at once, and another
    // port is tried.
    for (int essai = 1; !lancer(); ++essai) {
        const QByteArray log = readAll(dossier_ + QStringLiteral("/err.log"));
        // Only a port conflict is worth another try. Failures 1 to 4 draw a new port and the fifth
        // gives up, with erreur_ as lancer() left it.
        if (essai >= 5 || !(log.contains("Address already in use") || log.contains("Bind on TCP/IP port")))
            return false;
        // The server appends to this log: an old bind message left there would make a later,
        // unrelated failure look like a port conflict.
        QFile::remove(dossier_ + QStringLiteral("/err.log"));
        port_ = portLibre();
    }
    // The program's user and base, through the socket as root.
    const QString sql = QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4;"
                                       "CREATE USER 'orv'@'127.0.0.1' IDENTIFIED BY '%2';"
                                       "GRANT ALL PRIVILEGES ON *.* TO 'orv'@'127.0.0.1';")
                            .arg(base(), motDePasse_);
    QProcess client;
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(programme(QStringLiteral("mariadb")), {QStringLiteral("--no-defaults"),
                                                        QStringLiteral("--socket=") + dossier_ + QStringLiteral("/sock"),
                                                        QStringLiteral("-uroot"), QStringLiteral("-e"), sql});
    if (!client.waitForFinished(30000) || client.exitCode() != 0) {
        erreur_ = QStringLiteral("mariadb: ") + QString::fromLocal8Bit(client.readAll());
        return false;
    }
    // Goes in over TCP as orv, as the tests will, so this also proves the new account and the
    // port.
    Database db = ouvrir();
    if (!db.isOpen() || !createSchema(db)) {
        erreur_ = QStringLiteral("schema: ") + db.lastError().description;
        return false;
    }
    db.close();
    return true;
}

bool ServeurJetable::lancer()
{
    serveur_ = std::make_unique<QProcess>();
    serveur_->setProcessChannelMode(QProcess::MergedChannels);
    serveur_->setStandardOutputFile(dossier_ + QStringLiteral("/sortie.log"), QIODevice::Append);
    // A killed server leaves its socket file behind. It has to go before the start, since
    // attendrePret() takes the file as the sign that the new server is listening.
    QFile::remove(dossier_ + QStringLiteral("/sock"));
    // With innodb-flush-log-at-trx-commit=0 the log is written about once a second, not at each
    // commit: quick, but tuer() can lose the transactions of the last second.
    serveur_->start(programme(QStringLiteral("mariadbd")),
                    {QStringLiteral("--no-defaults"), QStringLiteral("--user=") + platform::loginName(),
                     QStringLiteral("--datadir=") + dossier_ + QStringLiteral("/data"),
                     QStringLiteral("--socket=") + dossier_ + QStringLiteral("/sock"),
                     QStringLiteral("--tmpdir=") + dossier_ + QStringLiteral("/tmp"),
                     QStringLiteral("--port=%1").arg(port_), QStringLiteral("--bind-address=127.0.0.1"),
                     QStringLiteral("--pid-file=") + dossier_ + QStringLiteral("/pid"),
                     QStringLiteral("--log-error=") + dossier_ + QStringLiteral("/err.log"), QStringLiteral("--skip-log-bin"),
                     QStringLiteral("--innodb-flush-log-at-trx-commit=0"), QStringLiteral("--innodb-buffer-pool-size=64M"),
                     QStringLiteral("--character-set-server=utf8mb4"), QStringLiteral("--collation-server=utf8mb4_general_ci")});
    if (!serveur_->waitForStarted(10000)) {
        erreur_ = QStringLiteral("mariadbd did not start");
        return false;
    }
    if (!attendrePret(60000)) {
        QFile log(dossier_ + QStringLiteral("/err.log"));
        log.open(QIODevice::ReadOnly);
        erreur_ = QStringLiteral("mariadbd does not answer: ") + QString::fromLocal8Bit(log.readAll().right(2000));
        return false;
    }
    return true;
}

bool ServeurJetable::attendrePret(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (serveur_->state() == QProcess::NotRunning)
            return false;
        // The file alone is not enough: a query must also succeed. Looking for it first spares
        // starting a client that could not connect.
        if (QFile::exists(dossier_ + QStringLiteral("/sock"))) {
            QProcess ping;
            ping.start(programme(QStringLiteral("mariadb")),
                       {QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + dossier_ + QStringLiteral("/sock"),
                        QStringLiteral("-uroot"), QStringLiteral("-e"), QStringLiteral("select 1")});
            if (ping.waitForFinished(5000) && ping.exitCode() == 0)
                return true;
        }
        QThread::msleep(100);
    }
    return false;
}

void ServeurJetable::tuer()
{
    if (!serveur_ || serveur_->state() == QProcess::NotRunning)
        return;
    // SIGKILL, so the server shuts nothing down and the next start goes through crash recovery.
    // The wait lets the process release its data files and port before relancer() needs them.
    serveur_->kill();
    serveur_->waitForFinished(10000);
}

bool ServeurJetable::relancer()
{
    tuer();
    // No other port is tried here, unlike in demarrer(): connection texts already handed out name
    // this one.
    return lancer();
}

bool ServeurJetable::enMarche() const { return serveur_ && serveur_->state() != QProcess::NotRunning; }

QString ServeurJetable::texteConnexion() const
{
    return QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=orv;PWD=%3;OPTION=3")
        .arg(QString::number(port_), base(), motDePasse_);
}

Database ServeurJetable::ouvrir() const
{
    MySqlTarget t;
    t.host = QStringLiteral("127.0.0.1");
    t.port = port_;
    t.user = QStringLiteral("orv");
    t.password = motDePasse_;
    t.database = base();
    Database db = Database::mysql(t);
    // The result is not checked here: a failed open still returns the object, and the caller tests
    // isOpen() as demarrer() does.
    db.open();
    return db;
}

}
