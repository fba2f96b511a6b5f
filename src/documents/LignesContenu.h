#pragma once
#include <QString>
#include <QStringView>

// Free texts made into lines, and the tests that tell what one line holds: a company, a
// person, a job title, a street address, a postcode and town, a phone number, an e-mail
// address, a web site. The identity reader of directory pages, company pages and
// signatures is built on them. (The word test `EstEmail` is the CV analysis's own.)
namespace orv {

// The prepared text: upper-case search form, one item of information per line, lines
// separated by " RC ", words by single blanks, ending with one blank. "@", "." and "-"
// survive. Breaks are added at register and domain-record labels, after "PDG", at ":",
// at sentence ends, between a letter and a number, between a small and a capital letter
// and before a number that follows a word.
QString DecouperLignesContenu(const QString& texte);

// Not empty and only the digits "0" to "9" and "+".
bool EstChiffres(QStringView texte);

// The word (in search form) is one of the street words ("RUE", "AV", "BP", "IMPASSE"...).
bool EstMotDeVoie(QStringView mot);

// Each test gives the line (or what it found in it) when the line qualifies, else an empty
// text.
QString LigneAdresse(const QString& ligne);
QString LigneCodePostalVille(const QString& ligne);
QString LigneRaisonSociale(const QString& ligne);  // search form, directory numbers cut
QString LigneNomPersonne(const QString& ligne);    // proper case
QString LigneFonction(const QString& ligne);       // proper case
QString TelephoneDeLigne(const QString& ligne);
QString EmailDeLigne(const QString& ligne);        // lower case
QString SiteWebDeLigne(const QString& ligne);      // lower case

}
