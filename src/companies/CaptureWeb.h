#pragma once
#include <QString>
#include <QStringList>

#include "companies/SaisieIdentite.h"
#include "database/Database.h"

// The identities of the web pages read in the web prospecting window: the page's text is
// cleaned, its address blocks (name, street, postcode and town, phone) are sought, and the
// identity reader turns them (or the whole text when there are none) into identity lines.
// The user then opens one line in the simplified entry or integrates the selected ones.
namespace orv {

// The most characters of a page's text that a capture reads.
inline constexpr int TailleMaxPageCapturee = 300000;

// No capture for addresses whose first 35 characters hold "javascript:" or ".google.".
bool adresseSansCapture(const QString& adresse);

// The text of a page: its address, a line break, its body's text (line breaks as CR LF,
// cut to TailleMaxPageCapturee characters).
QString textePage(const QString& adresse, const QString& texteCorps);

// The page text with its list numbers and " + " bullets turned into line breaks and its runs
// of line breaks shortened.
QString nettoyerTextePage(const QString& texte);
// The address blocks of a cleaned text: name, street, postcode and town, phone, each on a
// line, and a blank line after each block; empty when none.
QString blocsAdresses(const QString& texteNettoye);
// The identity lines of a page text (longer than 20 characters), in the order found.
QStringList identitesPage(const QString& texte);
// Adds the lines not already listed (compared whole); returns how many were added.
int ajouterIdentites(QStringList& liste, const QStringList& nouvelles);

// The simplified entry of the import assistant filled from one identity line.
SaisieSimplifiee saisieDepuisIdentite(const QString& ligne);

enum class IntegrationIdentite { Ignoree, Creee, Completee, Echec };
// Integrates one identity line (13 fields joined by ";"): finds or creates its company in
// "CAPTURE SUR INTERNET", adds its contact unless known, completes the empty address and
// phone; a new company gets a creation event. One transaction for the line.
IntegrationIdentite IntegrerIdentite(Database& db, const QString& ligne);

}
