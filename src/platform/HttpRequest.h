#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

#include "platform/HttpGet.h"

// One HTTPS request of a web service through the network layer: any verb (GET, POST, PUT,
// DELETE), request headers, an optional body; certificates verified, no redirection
// followed, only http and https addresses. Request headers never reach a log.
namespace orv::platform {

struct HttpRequete {
    QByteArray methode = "GET";
    QString url;
    QList<QPair<QByteArray, QByteArray>> entetes;  // name, value
    QByteArray corps;                              // sent when not empty, or for POST and PUT
    QByteArray typeContenu;                        // Content-Type of the body
    int delaiSecondes = 120;                       // the whole exchange
    // When set, the transfer stops as soon as the flag turns true (a user's cancel), and as
    // soon as the body passes the size allowed.
    const std::atomic<bool>* annulation = nullptr;
};

struct HttpEchange {
    HttpReponse reponse;
    QByteArray entetes;  // the answer's header lines
    // The value of one answer header (the last one of that name), "" when absent.
    QByteArray entete(const QByteArray& nom) const;
};

HttpEchange httpRequest(const HttpRequete& requete, const NetOptions& options = {},
                        qint64 maxBytes = 64 * 1024 * 1024);

// Requests one after the other over one handle: the connection to a server, and its TLS
// session, are kept from one request to the next while the server keeps them open (a
// closed one is opened again by itself). For one thread at a time.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;
    HttpEchange request(const HttpRequete& requete, const NetOptions& options = {},
                        qint64 maxBytes = 64 * 1024 * 1024);

private:
    std::unique_ptr<NetTransfer> transfer_;
    int connections_ = 0;
};

// "application/x-www-form-urlencoded" text of fields, in order, each name and value
// percent-encoded.
QByteArray formulaireEncode(const QList<QPair<QString, QString>>& champs);

}
