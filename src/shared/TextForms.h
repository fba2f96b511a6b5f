#pragma once
#include <QString>
#include <QStringView>

// Text normal forms and small word tests. Nearly every text match of the program goes
// through the upper-case search form, so these run in the hot loops of the CV analysis:
// they take views (no copy for a slice of a line) and build their result in one pass.
namespace orv {

// The line break of the stored texts, logs and files the program writes.
inline const QString kCrLf = QStringLiteral("\r\n");

// The upper-case search form: capitals A-Z, digits, "/", "+" and single spaces, accents
// folded; in a text of more than 50 characters each carriage return leaves " . " between
// its lines. Only the first 30000 characters are read.
QString NormaliserMajuscules(QStringView texte);

// A text cut to a column of `largeur` characters: its first `largeur` UTF-16 units, one less
// when the cut would part a character written as two (an emoji), so a cut never leaves half
// a character for a base to turn into "?". The same count as a text box's maxLength.
QString couperTexte(const QString& texte, qsizetype largeur);

// Folds the common French accents (both cases), turns + - ' ( ) tab and backspace into
// spaces and "&" into " et ", then trims the spaces at both ends. Inner spaces stay.
QString SansAccents(QStringView texte);

// Proper case of a name: capital after a space or "-", small letters elsewhere, lowered
// particles "de", "d'", "l'", "et".
QString NomPropre(QStringView nom);

// At most two capitals: the first two of a single word, else the first letters of the
// first two words.
QString CalculInitiales(QStringView nom);

// Whether the text (more than 5 characters) reads as a date or time the way a user types
// one under the French regional settings.
bool EstDate(QStringView texte);

bool EstPrenomFeminin(QStringView prenom);

// Whether a line of a CV reads as a job title.
bool EstIntitulePoste(QStringView ligne);

// Whether the first word of the text (3 to 18 characters) is in the list `Prenoms`.
bool EstPrenom(QStringView texte);

// The company word of an e-mail address (search form of the domain without its last
// label), or an empty text for a webmail provider of `FAI` or a malformed address.
QString SocieteDepuisEmail(QStringView adresse);

// 1 to 12 for a month number ("9") or the beginning of a month name in capitals without
// accents ("OCT", "DECEMBRE", "MAY"); 0 otherwise.
int NumeroMois(QStringView texte);

bool CommenceParChiffre(QStringView texte);

// 1 (DIMANCHE) to 7 (SAMEDI), also for the plural; 0 otherwise.
int NumeroJourSemaine(QStringView texte);

// "M." -> "Monsieur", "Mme" -> "Madame"...; an empty text when not a known abbreviation.
QString CiviliteLongue(QStringView abreviation);

// "Monsieur" -> "M.", "Madame" -> "Mme"...; the argument unchanged when not known.
QString CiviliteCourte(QStringView civilite);

}
