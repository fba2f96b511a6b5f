#pragma once
#include "mail/MajBaseCourrier.h"

// The walk's step for a sender found nowhere (a message of type "" or "CAND" with a guessed
// company name): a company that already bears the guessed name gets the sender as a new
// contact; otherwise, for an ordinary message whose address holds no "REPLY" and while the
// setting CreactionProspect is on, a prospect company of category "PROSPECTS AUTO" is made
// from the sender's identity, with its contact and a creation event. Values are bound;
// the new keys come from the inserts.
namespace orv {

void creerContactOuProspect(TravailMessage& travail, Database& base);

// The contact name drawn from an address's local part: "j.dupont@" gives "J. Dupont",
// "jean.dupont@" gives "Jean Dupont".
QString nomDepuisAdresse(const QString& adresse);

}
