#pragma once
#include <QString>
#include <QStringView>

// Names and addresses as a person writes them. A word someone wrote in both cases keeps every
// capital they typed inside it ("McDonald", "MacLeod", "N'Diaye", "O'Neil", "Rue Le Nôtre");
// a word stored all in capitals (a CV's surname, a list in capitals) or all in small letters
// gets the capitals a person would give it. Every route that writes a person's name or a
// street (the merges of e-mails, letters and campaigns, the imports, the cards' saves) goes
// through these, so that each gives the same answer.
namespace orv {

// Proper case of a name (a surname, a first name, a service): a capital at the start, after
// each blank, line break and hyphen ("Lemaître-Dupré") and after the apostrophe of an elided
// one-letter word ("N'Diaye"), every other letter small; the particles written in small
// letters in a name that has both kinds stay small ("de La Fontaine", "van der Berg"), and
// " D ", " De ", " D'", " L'" and " Et " stored in one case are small as NomPropre writes them
// ("Pierre de La Fontaine" from capitals). Words written in both cases stay as written.
QString properName(QStringView text);
// Proper case of a street line: the same capitals, the first word of each line with its
// capital, and inside the line the articles and particles stored in one case small ("12 Rue
// de l'Église", "Impasse des Écoles", "Place de l'Hôtel-de-Ville" from capitals); words
// written in both cases stay as written ("Rue Le Nôtre").
QString properAddress(QStringView text);
// A surname as the cards store it: in capitals, as French records write surnames, unless the
// capitals would lose what the person typed: "McDonald", "MacLeod", "van der Berg", "de La
// Fontaine" stay as typed; "Dupont", "dupont", "N'Diaye", "Le Goff" become "DUPONT",
// "N'DIAYE", "LE GOFF", which properName writes back as typed.
QString nomEnCapitales(QStringView nom);
// A free text a person typed (a function, a service, an imported value): kept whole when it
// is written in both cases ("Responsable RH"), else in proper case (NomPropre).
QString texteEcrit(QStringView text);

}
