#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

// Small helpers that every window and module uses: visibility of another window, today's
// date as text, number reading with a decimal comma, the translation hooks, the way into
// the template manager and the scramble of the connection file.
namespace orv {

// Date and time texts as the French regional settings write them.
// "15/12/2026"
QString shortDateText(const QDate& date);
// "09:05:00"
QString longTimeText(const QTime& time);
// "15/12/2026 09:05:00". A value whose time is exactly midnight is written as its date
// alone, and a value on the zero date (30/12/1899) as its time alone, as a date value
// turned into text always was.
QString generalDateText(const QDateTime& at);
// Date and time always both written: "15/12/2026 00:00:00" (the logs).
QString fullDateTimeText(const QDateTime& at);

// Whether the window of that name is on screen. Windows publish "<name>.Visible" in the
// program state; a window that was never loaded has published nothing and reads as hidden.
bool FormVisible(const QString& nom);

// Today as "05/03/2024".
QString DateDuJour();

// The number at the start of the text, read with "," or "." as the decimal mark (spaces,
// tabs and line feeds inside are skipped), rounded to two decimals with ties to the even
// neighbour; 0 when the text holds no number.
double ValeurNumerique(const QString& texte);

// The nearest whole number, a half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
qint64 arrondiPair(double v);

// A count as a message writes it, digits in groups of three: "104 857 600".
QString nombreEnClair(qint64 n);

// Translation hooks: shown texts pass through them; today they give the text back.
QString Traduire(const QString& texte);
QString TraduireLibelle(const QString& texte);

// Opens the template manager on a new template. The template module registers the opener;
// until then the call does nothing. Errors of the opener are ignored.
void OuvrirGestionModeles();
std::function<void()> setTemplateManagerOpener(std::function<void()> opener);

// Reversible scramble of the connection file's text. The scrambled form holds only
// letters, digits, "-" and "_" (no spaces, no line ends), so it is written and read back
// unchanged whatever the file's encoding. Debrouiller gives an empty text for a text that
// is not a scrambled form.
QString Brouiller(const QString& texte);
QString Debrouiller(const QString& texte);

}
