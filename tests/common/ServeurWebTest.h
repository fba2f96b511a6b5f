#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// A local web server for the web sourcing tests: it listens on loopback only, answers each
// GET from a handler the test gives (hand-made pages shaped like the engines' and boards'
// answers) and logs every request line, so a test can check that only the expected
// requests went out. With a certificate and key it speaks HTTPS. It runs on the test's
// thread: it answers while the fetcher processes window events.
namespace orv::test {

struct ReponseTest {
    int statut = 200;
    QByteArray corps;
    QByteArray typeContenu = "text/html; charset=utf-8";
    bool sansLongueur = false;  // no Content-Length: the body ends when the connection closes
};

class ServeurWebTest : public QTcpServer {
public:
    using Gestionnaire = std::function<ReponseTest(const QString& chemin)>;

    // Plain HTTP.
    ServeurWebTest() { listen(QHostAddress::LocalHost, 0); }
    // HTTPS with this certificate and key (PEM files).
    ServeurWebTest(const QString& certificat, const QString& cle)
    {
        QFile c(certificat), k(cle);
        if (c.open(QIODevice::ReadOnly) && k.open(QIODevice::ReadOnly)) {
            cert_ = QSslCertificate(c.readAll(), QSsl::Pem);
            cle_ = QSslKey(k.readAll(), QSsl::Rsa, QSsl::Pem);
        }
        tls_ = true;
        listen(QHostAddress::LocalHost, 0);
    }

    // "http://127.0.0.1:port", or "https://localhost:port" (the name the test certificates carry).
    QString base() const
    {
        return tls_ ? QStringLiteral("https://localhost:%1").arg(serverPort())
                    : QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
    }
    // The request lines received ("GET /search?q=... HTTP/1.1"), in order.
    QStringList journal;
    // The paths of those requests.
    QStringList chemins() const
    {
        QStringList r;
        for (const QString& l : journal)
            r << l.section(QLatin1Char(' '), 1, 1);
        return r;
    }
    Gestionnaire gestionnaire = [](const QString&) { return ReponseTest{404, {}, "text/plain"}; };
    // Connections that came in (TLS ones included, also when the client refused the handshake).
    int connexions = 0;

protected:
    void incomingConnection(qintptr descripteur) override
    {
        ++connexions;
        QTcpSocket* s = nullptr;
        if (tls_) {
            auto* ssl = new QSslSocket(this);
            ssl->setLocalCertificate(cert_);
            ssl->setPrivateKey(cle_);
            ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSocketDescriptor(descripteur);
            s = ssl;
        } else {
            s = new QTcpSocket(this);
            s->setSocketDescriptor(descripteur);
        }
        connect(s, &QTcpSocket::readyRead, s, [this, s] { lire(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        if (tls_)
            static_cast<QSslSocket*>(s)->startServerEncryption();
    }

private:
    void lire(QTcpSocket* s)
    {
        QByteArray& t = tampons_[s];
        t += s->readAll();
        const int fin = t.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        const QString ligne = QString::fromLatin1(t.left(t.indexOf("\r\n")));
        tampons_.remove(s);
        journal << ligne;
        const ReponseTest r = gestionnaire(ligne.section(QLatin1Char(' '), 1, 1));
        QByteArray texte = "HTTP/1.1 " + QByteArray::number(r.statut) + (r.statut == 200 ? " OK" : " Erreur")
                           + "\r\nContent-Type: " + r.typeContenu;
        if (!r.sansLongueur)
            texte += "\r\nContent-Length: " + QByteArray::number(r.corps.size());
        texte += "\r\nConnection: close\r\n\r\n" + r.corps;
        s->write(texte);
        s->disconnectFromHost();
    }

    bool tls_ = false;
    QSslCertificate cert_;
    QSslKey cle_;
    QHash<QTcpSocket*, QByteArray> tampons_;
};

}
