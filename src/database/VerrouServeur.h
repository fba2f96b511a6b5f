#pragma once
#include <QString>
#include <QStringList>

#include "database/Database.h"

namespace orv {

// Named locks of a MariaDB/MySQL server, held by this connection while the object lives and let
// go when it ends or the connection goes. A server's locks are server-wide while each office
// has its own database on it, so a lock's name is a digest of the database's name and the
// given name (the server allows 64 characters). Several names are taken in one order (their
// digests sorted), so two holders wanting the same names never wait for each other in a
// circle. On any other engine nothing is taken and the locks count as held.
class VerrouServeur {
public:
    VerrouServeur(Database db, const QStringList& noms, int attenteSecondes);
    ~VerrouServeur();
    VerrouServeur(const VerrouServeur&) = delete;
    VerrouServeur& operator=(const VerrouServeur&) = delete;
    bool tenu() const { return tenu_; }

private:
    void liberer();
    Database db_;
    QStringList pris_;
    bool tenu_ = false;
};

}
