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
// Files of the private temporary folder: "<account key>_UIDLs.txt" (cache) and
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

// The account key of the settings and the paths of its two files.
QString cleCompte();
QString fichierCacheUidl(const QString& cle);
QString fichierJournalSession(const QString& cle);

}
