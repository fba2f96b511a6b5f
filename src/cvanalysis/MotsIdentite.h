#pragma once
#include <QString>
#include <QStringView>

// Word and line tests of the CV identity parser: can a word belong to a person's name, is a
// line a street address, a postcode-and-town line or a phone line, and its value.
namespace orv {

// The word can be part of a person's (or place) name: at least 3 letters with a vowel, no
// digit-like or punctuation sign, not a CV word ("CURRICULUM", "TEL"...) nor a heading. A
// hyphenated word is judged on its part before the first "-".
bool EstMotNom(QStringView mot);

// "DE", "LE" or "EL" in any case.
bool EstParticule(QStringView mot);

// The word names a kind of street ("RUE", "Bd", "lotissement"...).
bool EstMotVoie(QStringView mot);

// The street line (with "ADRESSE" removed) when the line reads as one, else empty.
QString ExtraireAdresse(QStringView ligne);

// The postcode-and-town line, postcode first ("Lyon 69003" -> "69003 Lyon"), else empty.
QString ExtraireCPVille(QStringView ligne);

// The phone number of a line (at most 20 characters), else empty. A number written in one
// piece comes in the display form, read in the country `pays` (a two-letter code; empty: the
// country of the card on screen).
QString ExtraireTelephone(QStringView ligne, QStringView pays = {});
// The same number as written, before it is shown grouped (`unMorceau`: written in one piece).
QString numeroEcrit(QStringView ligne, bool* unMorceau = nullptr);

// The text, in its search form, is the name of a known town ("Villeurbanne", "Saint-Étienne"):
// enough to take a town that a CV writes without its postcode.
bool EstVilleConnue(QStringView texte);

// Not empty and only the digits "0" to "9" and "+".
bool EstGroupeChiffres(QStringView mot);

}
