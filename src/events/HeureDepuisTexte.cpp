/*
 * Works out the time of day that an event's text speaks of and returns it as text. The start of
 * the text is put in normalised capitals, words that imply a time are rewritten as hours, and a
 * scan of the words then looks for a number next to a unit. Meals and urgency words are tried when
 * the scan finds nothing, and the current minute is the last resort. sansHeure relies on that last
 * answer to tell that no time was named.
 */
#include "events/EventParsers.h"
#include "events/EventText.h"

#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// QTime::addSecs wraps at midnight: 23:30 plus 3600 seconds gives 00:30, and the result does not
// show that the day changed.
QString timePlusSeconds(const QTime& now, qint64 seconds)
{
    return longTimeText(now.addSecs(int(seconds % 86400)));
}

void cutAfterPhrase(QString& s, const QString& phrase, qsizetype skip)
{
    const qsizetype k = s.indexOf(phrase);
    if (k >= 0)
        s = k + skip < s.size() ? s.mid(k + skip) : QString();
}

}  // namespace

// Compares with what HeureDepuisTexte answers for a text without a time, so it holds only within
// the minute in which that answer was made.
bool sansHeure(const QString& heure)
{
    return heure == longTimeText(Clock::time()).left(5);
}

QString HeureDepuisTexte(const QString& texte)
{
    const QTime now = Clock::time();

    // 1, 2. Search text of the first 200 characters, past the header of a scheduled entry
    // (twice, so that a second header left after the first cut goes too).
    QString s;
    {
        const QString form = NormaliserMajuscules(QStringView(texte).left(200));
        s.reserve(form.size() + 16);
        s.append(u' ').append(form).append(u' ');
    }
    cutAfterPhrase(s, QStringLiteral("VOUS AVEZ ECRIT"), 17);
    cutAfterPhrase(s, Traduire(QStringLiteral("VOUS AVEZ ECRIT")), 17);
    if (s.isEmpty())
        return s;

    // 3. Parts of the day, unless an "à" announces a time.
    if (!s.contains(u" A ")) {
        replaceAll(s, u" APRES MIDI", u" 14H ");
        replaceAll(s, u" SOIR ", u" 17H ");
        // "MATIN DE" is set aside under another spelling while a plain "MATIN" becomes 09H30, then
        // it is put back.
        replaceAll(s, u" MATIN DE", u" MATINDE ");
        replaceAll(s, u" MATIN ", u" 09H30 ");
        replaceAll(s, u" MATINDE", u" MATIN DE ");
    }
    // 4. Words that stand for a time.
    replaceAll(s, u" MIDI ", u" 12H ");
    replaceAll(s, u" MATINS ", u" 09H30 ");
    replaceAll(s, u" RTT ", u" 09H ");
    replaceAll(s, u" MATERNITE ", u" 09H ");
    replaceAll(s, u" CONGES ", u" 09H ");
    replaceAll(s, u" RTT ", u" 09H ");
    // 5. Units: every H becomes a word of its own.
    replaceAll(s, u"MINUTES", u"MN");
    replaceAll(s, u"MINUTE ", u"MN");
    replaceAll(s, u"MN", u" MN");
    replaceAll(s, u"HEURES", u"H");
    replaceAll(s, u"HEURE", u"H");
    // "14H30" becomes "14 H 30". Words are cut at their H too, which is why the urgency list below
    // looks for "AUJOURD H UI".
    replaceAll(s, u"H", u" H ");
    replaceAll(s, u"  ", u" ");
    replaceAll(s, u"  ", u" ");

    // 6, 7. Scan of the words.
    const QStringList w = splitWords(s + u' ');
    const qsizetype n = w.size();
    QString result;
    for (qsizetype i = 1; i <= n - 2 && i <= 21; ++i) {
        const qint64 number = wordNumber(w[i]);
        if (number <= 0)
            continue;
        const QString& before = w[i - 1];
        const QString& after = w[i + 1];
        const bool dans = before == u"DANS" || before == u"DS";
        // A delay ("dans 2 heures") does not end the scan, so a clock time found later in the text
        // replaces it.
        if (dans && after == u"H") {
            result = timePlusSeconds(now, (number % 24) * 3600);
        } else if (dans && (after == u"MN" || after == u"MINUTES" || after == u"MINUTE")) {
            result = timePlusSeconds(now, (number % 1440) * 60);
        } else if (after == u"H" && before != u"PENDANT" && before != u"DURANT") {
            // Hours 1 to 5 are taken as afternoon: "4H30" gives 16:30, while "6H" stays 6:00.
            const qint64 hour = number < 6 ? number + 12 : number;
            const QString minutes = i + 2 < n ? w[i + 2] : QString();
            result = QString::number(hour) + u':' +
                     (wordNumber(minutes) == 0 ? QStringLiteral("00") : minutes);
            break;
        }
    }
    if (!result.isEmpty())
        return result;

    // 9. Meals.
    if (s.contains(u"DEJEUNER"))
        result = QStringLiteral("12:30");
    // Tested after DEJEUNER, which this phrase contains, so that 08:30 overwrites 12:30.
    if (s.contains(u"PETIT DEJEUNER"))
        result = QStringLiteral("08:30");
    if (s.contains(u"DINER"))
        result = QStringLiteral("19:30");
    if (!result.isEmpty())
        return result;

    // 10. Urgency: within the half hour.
    for (QStringView word : {QStringView(u"IMMEDIATEMENT"), QStringView(u"AUJOURD H UI"),
                             QStringView(u"MAINTENANT"), QStringView(u"DANS LA JOURNEE"),
                             QStringView(u"URGENT")})
        if (s.contains(word))
            return timePlusSeconds(now, 1728).left(5);

    // 11. No time named.
    return longTimeText(now).left(5);
}

}
