#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

// Conventions of the event rows (table Evenements) and of their text `Detail`, shared by
// every reader and writer of events, and the reading of the date texts the event engine
// builds.
namespace orv {

// The day on which an event row without a date is stored: an undated task.
inline constexpr QStringView kJourSansDate = u"01/01/2030";
QDate jourSansDate();

// Markers inside Detail.
inline constexpr QStringView kTacheExecutee = u"Tâche exécutée";
inline constexpr QStringView kVousAvezEcrit = u"vous avez écrit :";
inline constexpr QStringView kInscriptionDe = u"Inscription de ";
inline constexpr QStringView kMarqueurOutlook = u"(OTL";

// Owners with a meaning of their own.
inline constexpr QStringView kUtilisateurTous = u"Tous";
inline constexpr QStringView kUtilisateurPlanning = u"Planning";
inline constexpr QStringView kUtilisateurSysteme = u"Systeme";
inline constexpr QStringView kUtilisateurSupprime = u"DELETED";

// The text cut just before its first Outlook marker "(OTL" (the whole text without one).
QString sansMarqueurOutlook(const QString& detail);

// What was typed, for a reader that shows it under a header of its own: the text without the
// lines that begin it and that the program wrote, the re-planning line ("Planification
// modifiée par …") and the header of a scheduled quick entry ("Le … vous avez écrit :").
QString texteTape(const QString& detail);

// The Outlook item identifier of an event text: what stands between "(OTL" and the next
// ")"; empty when the text has no marker.
QString outlookItemId(const QString& detail);

// The value of the digits that begin the word (0 when it does not begin with a digit);
// very long digit runs saturate instead of overflowing.
qint64 wordNumber(QStringView word);

// Whether the word is one of the list, case and accents exact.
bool anyOf(QStringView w, std::initializer_list<QStringView> list);

// Replaces every `before` by `after`, left to right, without overlap.
void replaceAll(QString& text, QStringView before, QStringView after);

// The text split at every single space, empty words kept.
QStringList splitWords(const QString& text);

// Reads a date text in day/month/year order, as the event engine writes them ("5/3/2027",
// "05/03/2027", "5.3.27", "2027-03-05"), followed or not by a time. A two-digit year
// below 30 is in the 2000s. When the day/month order gives no date but the month/day
// order does, that one is taken, as the regional conversion does. Strict: a day that its
// month does not have gives an invalid date. Lenient: each part is read from its leading
// digits ("12H30" reads 12) and a day past the end of its month becomes the month's last
// day, so that a text the readers built from typed words ("le 31 février") still gives a
// day.
QDate readEventDate(QStringView text, bool lenient = false);

// A time text "9:30", "14:5", "09:30:00" (hours 0 to 23); invalid otherwise.
QTime readEventTime(QStringView text);

}
