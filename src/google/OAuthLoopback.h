#pragma once
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// The one-shot listener on 127.0.0.1 (a free port) to which the consent page sends the
// browser back with the authorization code. An answer whose `state` is not the one of the
// consent in progress is refused and the listener waits on; the first good answer ends it.
namespace orv::google {

class OAuthLoopback : public QObject {
    Q_OBJECT
public:
    explicit OAuthLoopback(QObject* parent = nullptr);
    ~OAuthLoopback() override;
    bool listen();
    void close();
    bool isListening() const;
    // "http://127.0.0.1:<port>"
    QString redirectUri() const;

signals:
    void codeReceived(const QString& code);
    void refused(const QString& why);

private:
    void onConnection();
    void onData(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
};

}
