#pragma once
#include <QDate>
#include <QStringView>
#include <QTime>

// Dates written as text where the database layer meets them: the literals of a statement the
// rewriter turns into each engine's form, and the stored values the embedded engine's date
// functions take.
namespace orv {

enum class SlashOrder { MonthFirst, DayFirst };

// How a date text is read. A statement's literal is a date only when all of it is one: a day
// and month of two digits at most, a year of two or four, the time after a blank or a T and
// nothing after the time; a slash date that gives no date in its order is tried the other
// way. A stored value (the engine's date functions) is read as far as it makes a date and a
// time, in its order only: older rows and other writers leave a year of another width, a
// time glued to the date or a fraction or zone after the seconds.
enum class DateRead { Literal, Stored };

// Reads "yyyy-m-d", "yyyy/m/d", "a/b/yyyy" (a.b.yyyy, a-b-yyyy) with an optional time
// "h:mm[:ss[.zzz]]"; slash dates with the year last are read in `order`.
bool parseDateText(QStringView t, SlashOrder order, QDate& date, QTime& time, DateRead read = DateRead::Literal);

}
