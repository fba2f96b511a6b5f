#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>
#include <initializer_list>
#include <utility>
#include <vector>

// The POP3 test server that scripts/servers/dovecot.start runs on 127.0.0.1 (found through
// the ORV_TEST_POP3_* variables) and its pool of mailboxes: a test takes a free mailbox (an
// flock held while it runs), finds it empty and fills it with messages.
namespace orv::test {

inline QString pop3Env(const char* name) { return qEnvironmentVariable(name); }
inline bool pop3Available() { return !pop3Env("ORV_TEST_POP3_PORT").isEmpty(); }

class Pop3Mailbox {
public:
    Pop3Mailbox()
    {
        const QString root = pop3Env("ORV_TEST_POP3_MAILROOT");
        const int pool = pop3Env("ORV_TEST_POP3_POOL").toInt();
        for (int round = 0; round < 600 && fd_ < 0; ++round) {
            for (int i = 0; i < pool && fd_ < 0; ++i) {
                const QString lock = QStringLiteral("%1/pool%2.lock").arg(root).arg(i);
                const int fd = ::open(lock.toLocal8Bit().constData(), O_CREAT | O_RDWR, 0666);
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    fd_ = fd;
                    user_ = QStringLiteral("pool%1").arg(i);
                    maildir_ = QStringLiteral("%1/pool%2/Maildir").arg(root).arg(i);
                } else if (fd >= 0) {
                    ::close(fd);
                }
            }
            if (fd_ < 0)
                ::usleep(100000);
        }
        clear();
    }
    ~Pop3Mailbox()
    {
        clear();
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    QString user() const { return user_; }
    QString password() const { return pop3Env("ORV_TEST_POP3_PASSWORD"); }
    QString host() const { return pop3Env("ORV_TEST_POP3_HOST"); }
    int stlsPort() const { return pop3Env("ORV_TEST_POP3_PORT").toInt(); }
    int tlsPort() const { return pop3Env("ORV_TEST_POP3S_PORT").toInt(); }
    QString caFile() const { return pop3Env("ORV_TEST_CA_FILE"); }

    // Adds a message at the end of the mailbox (arrival order is the order of the calls).
    void add(const QByteArray& bytes)
    {
        const int n = ++count_;
        const QString name = QStringLiteral("%1/new/%2.M%3P1.orvtest")
                                 .arg(maildir_)
                                 .arg(1700000000 + n)
                                 .arg(n);
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                         | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    }
    // Empties the mailbox and dovecot's memory of it (the next session numbers anew).
    void clear()
    {
        if (maildir_.isEmpty())
            return;
        for (const char* sub : {"new", "cur", "tmp"}) {
            QDir d(maildir_ + QLatin1Char('/') + QLatin1String(sub));
            for (const QString& f : d.entryList(QDir::Files))
                d.remove(f);
        }
        QDir m(maildir_);
        for (const QString& f : m.entryList({QStringLiteral("dovecot*")}, QDir::Files))
            m.remove(f);
        count_ = 0;
    }

    // The account of this mailbox in the program's settings, as its settings window saves it
    // (the server, its STLS port without TLS required, the test CA, the login and password),
    // with `autres` settings beside; the caller saves them.
    std::vector<std::pair<QString, QString>> reglages(std::initializer_list<std::pair<const char*, QString>> autres) const
    {
        std::vector<std::pair<QString, QString>> r = {
            {QStringLiteral("POP3"), host()},           {QStringLiteral("PorPOP"), QString::number(stlsPort())},
            {QStringLiteral("Pop3SSL"), QStringLiteral("0")}, {QStringLiteral("CertificatsAC"), caFile()},
            {QStringLiteral("CodeUtilisateur"), user()}, {QStringLiteral("MotDePasse"), password()},
        };
        for (const auto& [cle, valeur] : autres)
            r.emplace_back(QString::fromLatin1(cle), valeur);
        return r;
    }

private:
    int fd_ = -1;
    int count_ = 0;
    QString user_;
    QString maildir_;
};

}

#define ORV_REQUIRE_POP3()                                                                    \
    do {                                                                                      \
        if (!::orv::test::pop3Available())                                                    \
            GTEST_SKIP() << "no test POP3 server (ORV_TEST_POP3_* unset)";                    \
    } while (0)
