#pragma once
#include <QString>
#include <QStringView>

// What kind of document a plain text is: a CV, a cover letter, neither; and its language.
// Weighted lists of fixed phrases; pure functions.
namespace orv {

class TexteAnalyse;

// Whether the text reads as a CV. `fichier` may be empty; an existing file whose name
// holds the word CV counts in favour. The text's own score is kept with its analysis.
bool EstCV(const TexteAnalyse& texte, const QString& fichier = QString());

// Whether the text reads as a cover letter. A text of more than 6000 characters never is.
// A path holding "LETTRE" (folders included) counts in favour.
bool EstLettreMotivation(const TexteAnalyse& texte, const QString& fichier = QString());

// The same for a caller that runs that check alone on its text.
bool EstCV(const QString& texte, const QString& fichier = QString());
bool EstLettreMotivation(const QString& texte, const QString& fichier = QString());

// "FR", "EN" or an empty text (short text, or language not recognised).
QString LangueTexte(const QString& texte);

// Whether a text holds no words a person can read: what a document whose fonts map their
// glyphs to no characters gives (letters alone, signs, pictographs: "GS 3", "Q R R S S",
// "✁✂✄ ☎ ✆✝"). Such a text is no CV, whatever its digits read as.
bool SansMotLisible(QStringView texte);

}
