#pragma once
#include <QString>
#include <QStringView>

// The matching normal form: two texts speak of the same thing when their normal forms
// share words. Every term match of the program (word index, searches, dictionaries,
// vacancies, sectors) goes through it, so it must give the same result everywhere.
namespace orv {

// Upper case without accents or punctuation, common French plural and feminine endings
// folded, empty words dropped and known multi-word terms made single tokens ("Chef de
// projets" -> "CP"). With `sansPaires` the term table is not applied. A blank text gives an
// empty text. The last input and its result are remembered: repeating a text (case and
// surrounding blanks aside) costs one comparison.
QString NormaliserTermes(const QString& texte, bool sansPaires = false);

// The same, leaving the remembered input as it is: a word normalised beside a text that is
// normalised again and again does not cost the text its memory.
QString NormaliserTermesSansMemoire(const QString& texte, bool sansPaires = false);

// Both forms of a text from one fold of it, leaving the remembered input as it is: without
// the term table (`NormaliserTermesSansMemoire(texte, true)`) and with it (`NormaliserTermes`).
struct FormesTermes {
    QString sansPaires;
    QString normale;
};
FormesTermes NormaliserTermesLesDeux(const QString& texte);

// Forgets the remembered last input of NormaliserTermes.
void oublierDernierNormaliserTermes();

}
