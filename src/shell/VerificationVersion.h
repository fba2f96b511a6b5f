#pragma once
#include <QObject>
#include <QString>
#include <functional>

// The check for a newer version made while the splash shows: the version page (an
// installation setting; empty = no check) is read through the network layer on a worker
// thread, 30 seconds at most with a short connect time-out, and its text, markup removed,
// must begin with major.minor.revision. Any failure gives no newer version and says nothing.
namespace orv::version {

struct Version {
    int majeur = 0;
    int mineur = 0;
    int revision = 0;
};

// Whether the cleaned page text names a version newer than `programme`.
bool plusRecente(const QString& texte, const Version& programme);

// The question put to the user, with the whole cleaned page text.
QString question(const QString& texte);

// Reads the page (blocking: for a worker thread). The cleaned text, or "" on any failure
// (no answer, a status other than 200, an address that is not http or https).
QString lirePageVersion(const QString& adresse, int delaiSecondes = 30);

// Reads the page on a worker thread and calls `fini` with the cleaned text on `contexte`'s
// thread (not at all when `contexte` is gone by then). An empty address calls nothing.
void lireEnArrierePlan(const QString& adresse, QObject* contexte, std::function<void(const QString&)> fini);

// The version page's address (installation setting "Installation/AdressePageVersion"; empty:
// no check) and the updater's ("Installation/AdresseMiseAJour").
QString adressePageVersion();
QString adresseProgrammeMiseAJour();

// Asks this user's other running copies of the program to end (SIGTERM, which each copy
// handles as a closing: it finishes what it writes and stops). Only copies registered in the
// instance registry whose program file is this one's are signalled; nothing goes by name.
// Returns the number of copies signalled.
int terminerAutresCopies();

}
