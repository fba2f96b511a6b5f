#pragma once
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>
#include <string_view>

// Text normal forms and small word tests. Nearly every text match of the program goes
// through the upper-case search form, so these run in the hot loops of the CV analysis:
// they take views (no copy for a slice of a line) and build their result in one pass.
namespace orv {

// The line break of the stored texts, logs and files the program writes.
inline const QString kCrLf = QStringLiteral("\r\n");

// The 0-based position of `what` in `text` at or after `from` (0 or more), or -1: the answer
// of QStringView::indexOf with case, found by looking for the first character and comparing
// the rest there. The analysis searches short words in short lines thousands of times a
// text, where the library's general search costs more to set up than the reading itself.
qsizetype findExact(QStringView text, QStringView what, qsizetype from = 0);

// The pairs of neighbouring characters of a text, one bit each (characters folded to their
// low six bits): a word of two characters or more whose pairs are not all there cannot be in
// the text. A list of words is searched in a line with most words ruled out by a few bit
// tests instead of a reading of the line each.
class PairSet {
public:
    explicit PairSet(QStringView text)
    {
        const char16_t* t = text.utf16();
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            const unsigned k = key(t[i], t[i + 1]);
            bits_[k >> 6] |= quint64(1) << (k & 63);
        }
    }
    // False when `word` is certainly not in the text; true when it may be.
    bool mayHold(QStringView word) const
    {
        const char16_t* w = word.utf16();
        for (qsizetype i = 0; i + 1 < word.size(); ++i) {
            const unsigned k = key(w[i], w[i + 1]);
            if (!(bits_[k >> 6] & (quint64(1) << (k & 63))))
                return false;
        }
        return true;
    }

private:
    static unsigned key(char16_t a, char16_t b) { return (unsigned(a & 63) << 6) | unsigned(b & 63); }
    quint64 bits_[64] = {};
};

// The number a text begins with, read as the system's Val reads it: blanks, tabs and line
// feeds skipped anywhere, an optional sign, digits with one decimal point (a comma ends the
// number) and an optional exponent; "&H" and "&O" begin a hexadecimal or octal integer. 0
// when the text does not begin with a number ("0,5 relance" is 0, "0.001" is 0.001, "&H1F"
// is 31).
double valLeadingNumber(QStringView texte);

// The upper-case search form: capitals A-Z, digits, "/", "+" and single spaces, accents
// folded; in a text of more than 50 characters each carriage return leaves " . " between
// its lines. Only the first 30000 characters are read. Letters the Windows-1252 code page
// lacks are kept, upper-case and without their accents ("Wiśniewska" gives "WISNIEWSKA",
// Greek stays Greek); the characters of the code page fold as they always have ("Müller"
// gives "M LLER").
QString NormaliserMajuscules(QStringView texte);
// The same form written into a buffer the caller keeps, for a test that only reads it: the
// view given back lives as long as the buffer and its next use.
using SearchForm = QVarLengthArray<char16_t, 512>;
QStringView NormaliserMajuscules(QStringView texte, SearchForm& forme);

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

// A count's words in French agreement: the singular below two ("0 poste", "1 poste"), the
// plural from two on ("2 postes"). `nombreAccorde` writes the count before them.
QString accorde(qint64 n, const QString& singulier, const QString& pluriel);
QString nombreAccorde(qint64 n, const QString& singulier, const QString& pluriel);

}
