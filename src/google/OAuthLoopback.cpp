/*
 * Receives an OAuth redirect on a small local HTTP server. Each connection feeds onData, which
 * gathers the request, extracts the code and answers with a page before signalling the outcome.
 * Call listen before redirectUri, as the port is known only then. A refusal leaves the server
 * listening; a code closes it.
 */
#include "google/OAuthLoopback.h"

#include "google/GoogleAuth.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace orv::google {

namespace {

QByteArray loopbackPage(int status, const QString& text)
{
    // Built as UTF-8 bytes first, because Content-Length counts bytes: "ç" is one character but
    // two bytes.
    const QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Orvelle</title></head><body><p>"
                          + text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    const QByteArray reason = status == 200 ? "OK" : status == 404 ? "Not Found" : "Bad Request";
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
         + "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
         + QByteArray::number(html.size()) + "\r\n\r\n" + html;
}

}  // namespace

OAuthLoopback::OAuthLoopback(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &OAuthLoopback::onConnection);
}

OAuthLoopback::~OAuthLoopback() = default;

bool OAuthLoopback::listen()
{
    // Port 0 lets the system pick a free one. A repeated call keeps the current port.
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, 0);
}

void OAuthLoopback::close()
{
    m_server->close();
}

bool OAuthLoopback::isListening() const
{
    return m_server->isListening();
}

QString OAuthLoopback::redirectUri() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(m_server->serverPort());
}

void OAuthLoopback::onConnection()
{
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onData(s); });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

void OAuthLoopback::onData(QTcpSocket* socket)
{
    // A request may arrive in pieces; each socket carries its own, so connections do not mix.
    QByteArray request = socket->property("orvRequest").toByteArray() + socket->readAll();
    if (request.size() > 16384) {
        socket->abort();
        return;
    }
    socket->setProperty("orvRequest", request);
    const qsizetype lineEnd = request.indexOf("\r\n");
    if (lineEnd < 0 || !request.contains("\r\n\r\n"))
        return;  // the request is not complete yet
    const QList<QByteArray> parts = request.left(lineEnd).split(' ');
    // "GET /?code=abc HTTP/1.1" gives the path "/" and the query "code=abc". Other paths, such as
    // a browser's icon request, get a 404 without a signal.
    const QUrl target(QString::fromLatin1(parts.value(1)));
    if (parts.value(0) != "GET" || target.path() != QLatin1String("/")) {
        socket->write(loopbackPage(404, QStringLiteral("Page inconnue.")));
        socket->disconnectFromHost();
        return;
    }
    QString why;
    // The query stays percent-encoded, so an encoded "&" inside a value is not taken for a
    // separator.
    const QString code = codeFromRedirect(target.query(QUrl::FullyEncoded), &why);
    if (code.isEmpty()) {
        socket->write(loopbackPage(400, why));
        socket->disconnectFromHost();
        emit refused(why);
        return;
    }
    socket->write(loopbackPage(200, QStringLiteral("Orvelle a reçu l'autorisation de Google. Vous pouvez fermer cette page.")));
    socket->disconnectFromHost();
    // Closed before the signal, so a receiver finds the server already stopped; the accepted
    // socket still sends its page.
    m_server->close();
    emit codeReceived(code);
}

}
