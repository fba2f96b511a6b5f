#pragma once
#include <QString>
#include <QStringView>
#include <span>

// Fixed word lists of the main window and of the word tests. They are data of the program,
// not settings: nothing changes them while it runs (except `FAI`, below).
namespace orv {

// The main window's first-name list: 481 names in capitals, in ascending ordinal order.
// Entries with an accent or a hyphen never equal a search form.
std::span<const QStringView> Prenoms();

// Webmail provider words, each with a space before and after it. Like every field of the
// main window it takes the value of a settings line of the same name when there is one.
QString FAI();

namespace wordlists {

// The text of `FAI` when no setting replaces it.
QStringView faiBuiltIn();

// JANVIER .. DECEMBRE and JANUARY .. DECEMBER (numbers 1 to 12, in capitals, no accents).
std::span<const QStringView> frenchMonths();
std::span<const QStringView> englishMonths();

// DIMANCHE (1) .. SAMEDI (7).
std::span<const QStringView> weekdays();

// Female first names, each followed by one space, searched as one text.
QStringView femaleFirstNames();
// Endings that make a first name female (when it does not begin with "JEAN").
std::span<const QStringView> femaleEndings();
// Endings and names that rule a first name out first.
std::span<const QStringView> maleEndings();
std::span<const QStringView> maleNames();

// First words that rule out a job title (each with a space before and after, one text).
QStringView jobTitleFirstWords();
// A job title holds one of the markers and none of the exclusions (spaces significant).
std::span<const QStringView> jobTitleMarkers();
std::span<const QStringView> jobTitleExclusions();
// Whole words (ascending ordinal order) and two-word phrases that are job titles besides the
// markers: occupations without a marked ending, and feminine forms.
std::span<const QStringView> jobTitleWords();
std::span<const QStringView> jobTitlePhrases();
// First names that hold a marker (each with a space before and after): no title.
std::span<const QStringView> jobTitleFirstNames();

struct TextPair {
    QStringView from;
    QStringView to;
};
// Abbreviated civility (search form) -> long civility, and long civility (search form)
// -> abbreviation.
std::span<const TextPair> civilitiesLong();
std::span<const TextPair> civilitiesShort();

// Action-type label -> HTML colour (six hexadecimal digits) of the agenda views.
std::span<const TextPair> actionTypeColours();

}

}
