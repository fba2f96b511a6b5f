#pragma once
#include <QString>

#include "database/Database.h"

// What the mail engine's operations share: the base they work on (the shared one, or the
// one a test or a benchmark gives), the storage mode of that base, and where the received
// messages are kept in the data folder.
namespace orv::mail {

// The base of the mail engine: the one given by setBaseCourrier, else OuvrirBase().
Database baseCourrier();
// Gives the engine a base of its own (a null object goes back to the shared one).
void setBaseCourrier(const Database& base);

// MySQL rules of the engine (the base is a server).
bool modeMySql(const Database& base);
// Attached files and raw messages kept in the base (`PjMails`), not in the data folder.
bool fichiersEnBase(const Database& base);

// "PJ/Emails" of the data folder, and the raw message file of a row there.
QString dossierEmails();
QString cheminEml(qint64 num);

// The addresses under which the pick-up files this user's mail (`emaildestinataire`): the
// user's own, the firm's, and the POP3 login, which a message gets when it came to neither
// address, or before any was set. The pick-up knows its messages by them, and the mailbox
// lists what they name: mail picked up before the address was set stays the user's.
struct AdressesReception {
    QString monEmail;
    QString emailSociete;
    QString login;
};
AdressesReception adressesReception();

// A text cut to `n` characters.
inline QString gauche(const QString& texte, int n) { return texte.left(n); }

// Whether the run is "Auto" or interactive (empty command line).
bool runAuto();
bool runInteractif();

// One line of the progress file of background runs that begins with the time alone
// (" : RETR Email ...", " : MAJ LIST").
void suiviHeure(const QString& texte);

}
