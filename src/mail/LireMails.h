#pragma once
#include <QString>
#include <QStringList>

#include "shared/TunnelLocal.h"

// The POP3 pick-up (LireMails): fetches from the user's POP3 account the messages not yet
// stored and hands each to AnalyserDonnees; at its end runs MAJbaseCourrier when the setting
// MAJsuivi is on. Which messages are new comes from the identifiers already stored (IP of
// the rows addressed to the account), else from the account's cache file of old identifiers.
// Messages stay on the server. One pick-up of an account runs at a time. The server
// "127.0.0.1" is the local TLS tunnel (TunnelLocal.h): its real server, once it answers,
// becomes the settings; without a tunnel configuration for the port nothing is tried.
//
// No single message stops a pick-up: one that reads as no message, has no header at all, a
// header past the reader's limit, no date or no sender address is passed over and told once
// (its place in the mailbox and why); it stays on the server, and its identifier goes into the
// account's file of unreadable messages, so no later pick-up fetches it or tells it again. A
// message the base does not take (an error, a server gone) stops the pick-up there, said, so
// that the next one starts from it: nothing after it is stored before it is. So does an answer
// the server did not send whole (a connection cut inside it, a message shorter than the list
// announced, a server gone silent or crawling past the time limits): nothing of that message
// is kept, the run says why and how many messages wait, and ends as failed.
// A message too large to be fetched stays on the server; the mailbox gets its header with a
// text saying so, which tells it once.
//
// Files of the private temporary folder: "<account key>_UIDLs.txt" (cache),
// "<account key>_illisibles.txt" (the unreadable messages still on the server) and
// "Orv-V5pop3session_<account key>_log.txt" (the session log, login lines masked); the
// account key ("<user>#<host>") goes into a file name as a safe base name.
namespace orv {

// What a pick-up does once the list is read: the start position and the count of messages
// to fetch, in header mode (age test) or direct mode.
struct PlanReleve {
    enum Issue { PasDeMail, PasDeNouveauMail, Entetes, Direct } issue = PasDeMail;
    int depart = 0;
    int total = 0;
};
// P: the last known position (-1 when none), n: the count.
PlanReleve planifierReleve(int derniereConnue, int nombre);

// The pick-up. Returns false when it did not run (stop file, another pick-up of the account).
bool LireMails();

// The time limits of a pick-up, in seconds: to connect, of a server that sends nearly nothing
// (under 10 bytes a second), and in milliseconds of the whole pick-up. Tests shorten them; the
// previous ones are returned.
struct DelaisReleve {
    int connexion = 15;
    int silence = 30;
    int releveMs = 10 * 60 * 1000;
};
DelaisReleve setDelaisReleve(const DelaisReleve& delais);

// The key of a pick-up's account (its login and the server reached) and the paths of its
// files.
QString cleCompte(const QString& utilisateur, const QString& hote);
QString fichierCacheUidl(const QString& cle);
QString fichierIllisibles(const QString& cle);
QString fichierJournalSession(const QString& cle);

}
