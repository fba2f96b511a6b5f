#pragma once
#include <QByteArray>
#include <QString>

#include "platform/NetTransfer.h"

// One document fetched by HTTP(S) GET through the network layer: the status and the body,
// nothing followed elsewhere (no redirection), only http and https addresses, at most
// `maxBytes` read.
namespace orv::platform {

struct HttpReponse {
    bool transfere = false;  // a response came back
    int statut = 0;          // its HTTP status
    QByteArray corps;
    QString erreur;          // the network layer's text when nothing came back
};

HttpReponse httpGet(const QString& url, const NetOptions& options = {}, qint64 maxBytes = 5 * 1024 * 1024);

}
