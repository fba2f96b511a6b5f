#pragma once
// A MariaDB server of one test's own, on loopback: for the tests that stop the server under
// the program (a crash, a restart) without touching the server every other test shares.
// Started from nothing (its own data folder in the test's sandbox, a free port, a socket),
// with one base holding the program's schema and a user for the program.
//
//   test::ServeurJetable serveur;
//   ASSERT_TRUE(serveur.demarrer()) << serveur.erreur();
//   EcrireConnexionODBC(serveur.texteConnexion());   // the program's connection file
//   serveur.tuer();                                   // the server dies (SIGKILL)
//   serveur.relancer();                               // the same data, the same port
#include <QProcess>
#include <QString>
#include <memory>

#include "database/Database.h"

namespace orv::test {

class ServeurJetable {
public:
    ServeurJetable();
    ~ServeurJetable();
    ServeurJetable(const ServeurJetable&) = delete;
    ServeurJetable& operator=(const ServeurJetable&) = delete;

    // Whether the machine has a MariaDB server program (mariadbd and mariadb-install-db).
    static bool disponible();

    // Makes the data folder, starts the server and creates the base with the schema. False
    // (the reason in erreur()) when it could not.
    bool demarrer();
    // The server killed at once, as a crash or a pulled cable leaves the program.
    void tuer();
    // Started again on the same data and port; false when it does not answer.
    bool relancer();
    bool enMarche() const;

    QString erreur() const { return erreur_; }
    int port() const { return port_; }
    QString base() const { return QStringLiteral("orvjetable"); }
    // The program's connection text for the base (the form "ConnexionODBC.txt" holds).
    QString texteConnexion() const;
    // A connection of the test's own to the base, opened.
    Database ouvrir() const;

private:
    bool lancer();
    bool attendrePret(int ms);

    QString dossier_;
    int port_ = 0;
    QString motDePasse_;
    QString erreur_;
    std::unique_ptr<QProcess> serveur_;
};

}
