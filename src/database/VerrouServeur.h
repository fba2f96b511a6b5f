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
// circle. On any other engine nothing is taken and the locks count as held. On a cluster the
// transaction they guard also writes their rows (certifier).
class VerrouServeur {
public:
    VerrouServeur(Database db, const QStringList& noms, int attenteSecondes);
    ~VerrouServeur();
    VerrouServeur(const VerrouServeur&) = delete;
    VerrouServeur& operator=(const VerrouServeur&) = delete;
    bool tenu() const { return tenu_; }

    // A server's named lock holds on its own node only: on a cluster (Galera) a workstation on
    // another node takes the same name at the same moment. There the transaction the locks
    // guard writes their rows (table `Verrous`) as its first statement: the cluster certifies
    // each transaction against those committed meanwhile, so of two that wrote one row on two
    // nodes the second is taken back (1213) and runs again after the first, seeing its rows.
    // Nothing on one server or on the embedded base. False when the base refused the rows (the
    // transaction has then failed).
    bool certifier(Database& db);

private:
    void liberer();
    Database db_;
    QStringList noms_;  // the locks' names on the server
    QStringList pris_;
    bool tenu_ = false;
};

// A long piece of work that one workstation of the whole cluster does at a time (a mail
// pick-up, the process tasks' runner, the word index's build), where a named lock of the server
// holds on its own node only: the row `nom` of `Verrous` claimed in a short transaction of its
// own, its holder and the time the claim lapses written in it. Two nodes claiming at once write
// one row, and the cluster takes the second claim back: it runs again and finds the row held.
// A holder that dies leaves the claim to lapse by itself, after a duration longer than the work
// lasts. Held
// at once on one server (its named lock holds there) and on the embedded base.
class BailGrappe {
public:
    BailGrappe(Database db, const QString& nom, int dureeSecondes);
    ~BailGrappe();
    BailGrappe(const BailGrappe&) = delete;
    BailGrappe& operator=(const BailGrappe&) = delete;
    bool tenu() const { return tenu_; }

private:
    Database db_;
    QString nom_;
    QString titulaire_;
    int duree_ = 0;
    bool grappe_ = false;
    bool tenu_ = false;
};

// The rows of `noms` in `Verrous`, written by the transaction under way as its first statement
// (see VerrouServeur::certifier), for a lock taken otherwise; the rows are made beforehand by
// preparerVerrous, outside any transaction. True on one server and on the embedded base.
bool certifierVerrous(Database& db, const QStringList& noms);
bool preparerVerrous(Database& db, const QStringList& noms);
// Whether the server is a node of a cluster that certifies transactions (MariaDB Galera), known
// once per connection (Database::isCluster).
bool estGrappe(Database& db);
// Makes the table of the rows a cluster certifies as locks when the base lacks it (a base made
// by an earlier version): outside any transaction, since a server commits the one under way
// before a table is made.
bool assurerTableVerrous(Database& db);

}
