#pragma once
#include <QString>
#include <QStringList>

// Readers of a line of free French (or English) text typed for an event: the day, the time
// of day, the length, the action type and the one-line subject. They read the text, the
// clock (orv::Clock) and a few settings and window fields of the program state; they touch
// no database and never fail.
namespace orv {

// The day the text names, as a date text in day/month/year order: "15/03/2027" for the
// fixed phrases and computed days, "12/3/2027" when built from numbers, "01/01/2030"
// (an undated task) when the text names no day and no time but a verb; else the day of
// the visible event card, else today. Reads the setting "WE" (week-ends off: a day found
// on a week-end moves to the Monday) and the fields "FormAction.Visible" and
// "FormAction.JourJ".
QString DateDepuisTexte(const QString& texte);
// The same; `dateTrouvee` tells whether the text named a day (false when the result is
// the undated day, the event card's day or today, given for a text that names none).
QString DateDepuisTexte(const QString& texte, bool* dateTrouvee);

// The time of day the text names: "14:30", "9:00", "15:00" (an hour of 1 to 5 is in the
// afternoon), "12:30" for a meal, the current time plus a delay as "hh:mm:ss" ("dans 2
// heures"), the current time plus 28 minutes 48 seconds as "hh:mm" for an urgency word.
// When the text names no time, the current time "hh:mm": callers compare with it to know
// that no time was named.
QString HeureDepuisTexte(const QString& texte);

// Whether `heure` (a result of HeureDepuisTexte) is the no-time result at this moment.
bool sansHeure(const QString& heure);

// The length in minutes of the event the text describes: 30 by default, the usual length
// of the kind of action it names, or the length it states ("pendant 2 heures",
// "de 9h à 11h", "du 12 mars au 15 mars"). Never negative.
int DureeDepuisTexte(const QString& texte);

// The action-type labels of the event card, in list order.
const QStringList& TypesAct();
// The same joined by ",", as the main window holds them.
QString TypesActTexte();

// The action type of an event text: a label of TypesAct written between "(" and ")"
// decides; else keyword rules; else the custom type (settings "NomActionPerso" and
// "TermesActions"); else "Divers". Reads "FormCV.Visible".
QString TypeActionDepuisTexte(const QString& texte);

// The one-line subject of an event text for calendars and lists: without the header of a
// scheduled entry, the re-planning line, technical suffixes in "[...]" and the Outlook
// marker; line breaks as spaces and ";" as ",".
QString SujetCalendrier(const QString& texte);

}
