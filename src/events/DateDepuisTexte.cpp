#include "events/EventParsers.h"
#include "events/EventText.h"

#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

QString frame(const QString& s)
{
    QString out;
    out.reserve(s.size() + 2);
    out.append(u' ').append(s).append(u' ');
    return out;
}

// Keeps the text from `skip` characters after the start of the first `phrase` on.
void cutAfterPhrase(QString& s, const QString& phrase, qsizetype skip)
{
    const qsizetype k = s.indexOf(phrase);
    if (k >= 0)
        s = k + skip < s.size() ? s.mid(k + skip) : QString();
}

bool endsWithAny(QStringView w, std::initializer_list<QStringView> list)
{
    for (QStringView x : list)
        if (w.endsWith(x))
            return true;
    return false;
}

QString num(qint64 n) { return QString::number(n); }

// Year of a month named without a year: this year from the current month on, else next.
int yearOfMonth(int month, const QDate& today)
{
    return month >= today.month() ? today.year() : today.year() + 1;
}

// A word that reads as a time of day: digits, then "H", then digits or nothing ("10H30",
// "9H", "12H15"). Such a word after a weekday or "le" names the hour, never the day.
bool isClockWord(QStringView w)
{
    qsizetype k = 0;
    while (k < w.size() && w[k].isDigit())
        ++k;
    if (k == 0 || k >= w.size() || w[k] != u'H')
        return false;
    for (++k; k < w.size(); ++k)
        if (!w[k].isDigit())
            return false;
    return true;
}

// The rules of the word scan at one position; an empty text when none matched.
QString scanPosition(const QStringList& w, qsizetype i, const QDate& today)
{
    const QString& w0 = w[i];
    const QString& w1 = w[i + 1];
    const QString& w2 = w[i + 2];
    const QString& w3 = w[i + 3];
    const qint64 n0 = wordNumber(w0), n1 = wordNumber(w1), n2 = wordNumber(w2),
                 n3 = wordNumber(w3);
    const int m1 = NumeroMois(w1), m2 = NumeroMois(w2);
    const QString year = num(today.year());
    QString result;

    // 1: a day number after "le", "du", "au" or a weekday name.
    if ((anyOf(w0, {u"LE", u"DU", u"AU"}) || w0.endsWith(u"DI")) && n1 >= 1 && n1 <= 31) {
        if (m2 >= 1 && m2 <= 12) {
            result = num(n1) + u'/' + num(m2) + u'/' + num(yearOfMonth(m2, today));
        } else if (n2 >= 1 && n2 <= 12) {
            if (n3 > 2000 && n3 < 2020) {
                result = num(n1) + u'/' + num(n2) + u'/' + w3;
            } else {
                result = w1 + u'/' + w2 + u'/' + year;
                const QDate d = readEventDate(result);
                if (d.isValid() && d.daysTo(today) > 15)
                    result = w1 + u'/' + w2 + u'/' + num(today.year() + 1);
            }
        } else if (!w1.endsWith(u'H') && !isClockWord(w1) && w2 != u"H") {
            const QDate lastOfPrevious = QDate(today.year(), today.month(), 1).addDays(-1);
            const int day = today.day();
            if (n1 > day)
                result = shortDateText(lastOfPrevious.addDays(n1));
            else if (n1 < day)
                result = shortDateText(
                    lastOfPrevious.addDays(n1 + (today.month() % 2 == 1 ? 30 : 31)));
        }
    }
    // 2 to 5: "dans n jours / mois / semaines / ans".
    if (anyOf(w0, {u"DANS", u"DS"}) && n1 > 0 && n1 < 100000) {
        if (anyOf(w2, {u"JOUR", u"JOURS"}))
            result = shortDateText(today.addDays(n1));
        if (w2 == u"MOIS")
            result = shortDateText(today.addDays(30 * n1));
        if (anyOf(w2, {u"SEMAINE", u"SEMAINES"}))
            result = shortDateText(today.addDays(7 * n1));
        if (anyOf(w2, {u"AN", u"ANS"}))
            result = shortDateText(today.addDays(365 * n1));
    }
    // 6: "le 45 mars": what rule 1 leaves.
    if (result.isEmpty() && anyOf(w0, {u"LE", u"AU"}) && n1 > 0 && m2 >= 1 && m2 <= 12)
        result = num(n1) + u'/' + num(m2) + u'/' + (n3 > 2000 ? w3 : year);
    // 7 to 10: "en mars", "mi juin", "début mai", "fin avril".
    if (m1 >= 1 && m1 <= 12) {
        const bool writtenYear = n2 > 2010 && n2 < today.year() + 20;
        const QString y = writtenYear ? num(n2) : num(yearOfMonth(m1, today));
        const QString tail = u'/' + num(m1) + u'/' + y;
        if (w0 == u"EN")
            result = QStringLiteral("10") + tail;
        if (w0 == u"MI")
            result = QStringLiteral("15") + tail;
        if (w0 == u"DEBUT")
            result = (writtenYear ? QStringLiteral("05") : QStringLiteral("5")) + tail;
        if (w0 == u"FIN")
            result = QStringLiteral("25") + tail;
    }
    // 11: a whole date in three numbers.
    if (n0 > 0 && n1 > 0 && n2 > 0) {
        const QString t = w0 + u'/' + w1 + u'/' + w2;
        if (EstDate(t)) {
            const QDate d = readEventDate(t);
            if (d.isValid())
                result = shortDateText(d);
        }
    }
    // 12: day and month in numbers after a verb or as the first words.
    if ((endsWithAny(w0, {u"LER", u"TER", u"DRE", u"VOIR"}) || i == 1) && n1 >= 1 && n1 <= 31 &&
        n2 >= 1 && n2 <= 12 && n3 == 0)
        result = w1 + u'/' + w2 + u'/' + year;
    return result;
}

bool isVerb(QStringView w)
{
    return endsWithAny(w, {u"LER", u"TER", u"YER", u"DRE", u"CER", u"QUER", u"VOIR"}) ||
           w == u"REDIGER" || w == u"FAIRE";
}

}  // namespace

QString DateDepuisTexte(const QString& texte) { return DateDepuisTexte(texte, nullptr); }

QString DateDepuisTexte(const QString& texteIn, bool* dateTrouvee)
{
    if (dateTrouvee)
        *dateTrouvee = true;
    const QDate today = Clock::today();

    // 1. A quoted reply is read after its "a écrit :".
    QStringView texte = texteIn;
    if (const qsizetype k = texte.indexOf(u"a écrit :"); k >= 0)
        texte = k + 10 < texte.size() ? texte.mid(k + 10) : QStringView();

    // 2, 3. Search text, past the header of a scheduled entry.
    QString s = frame(NormaliserMajuscules(texte));
    cutAfterPhrase(s, QStringLiteral("VOUS AVEZ ECRIT"), 17);
    cutAfterPhrase(s, QStringLiteral("YOU HAVE WROTE"), 16);

    // 4. Number words and separators.
    replaceAll(s, u" UN ", u" 1 ");
    replaceAll(s, u"AUJOURD HUI", QString(QStringLiteral("LE ") + shortDateText(today)));
    replaceAll(s, u" ONE ", u" 1 ");
    replaceAll(s, u" UNE ", u" 1 ");
    replaceAll(s, u" DEUX ", u" 2 ");
    replaceAll(s, u" TWO ", u" 2 ");
    replaceAll(s, u" TROIS ", u" 3 ");
    replaceAll(s, u" SIX ", u" 6 ");
    s.replace(u'/', u' ');
    replaceAll(s, u"0J ", u"0 JOURS ");
    replaceAll(s, u"5J ", u"5 JOURS ");

    // 5. The end of a recurrence is never the date.
    if (const qsizetype k = s.indexOf(Traduire(QStringLiteral("JUSQU"))); k >= 0)
        s.truncate(k + 1);

    // 6. Fixed phrases; the last found wins.
    QString result;
    static const struct {
        const char16_t* phrase;
        int days;
        bool translated;
    } phrases[] = {
        {u"DEMAIN", 1, true},          {u"HIER", -1, false},
        {u"AVANT HIER", -2, false},    {u"SEMAINE DERNIERE", -7, false},
        {u"MOIS DERNIER", -30, false}, {u"APRES DEMAIN", 2, true},
        {u"LE MOIS PROCHAIN", 30, true}, {u"SEMAINE PROCHAINE", 7, true},
    };
    for (const auto& p : phrases) {
        const QString phrase = QString::fromUtf16(p.phrase);
        if (s.contains(frame(p.translated ? Traduire(phrase) : phrase)))
            result = shortDateText(today.addDays(p.days));
    }

    // 7. Word scan.
    QStringList words;
    if (result.isEmpty()) {
        words = splitWords(s + QStringLiteral("   "));
        const qsizetype n = words.size();
        for (qsizetype i = 0; i + 4 < n; ++i) {
            bool run = true;
            for (qsizetype k = i; k <= i + 4 && run; ++k)
                run = CommenceParChiffre(words[k]);
            if (run)
                for (qsizetype k = i; k <= i + 4; ++k)
                    words[k].clear();
        }
        for (qsizetype i = 0; i + 3 < n && result.isEmpty(); ++i)
            result = scanPosition(words, i, today);
    }

    // 8. Week-ends off: the found day moves to the Monday.
    if (!result.isEmpty()) {
        // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
        if (state().settingInt(keys::WE) == 1) {
            const QDate d = readEventDate(result);
            if (d.isValid() && (d.dayOfWeek() == Qt::Sunday || d.dayOfWeek() == Qt::Saturday)) {
                QDate shifted = d;
                if (shifted.dayOfWeek() == Qt::Sunday)
                    shifted = shifted.addDays(1);
                if (shifted.dayOfWeek() == Qt::Saturday)
                    shifted = shifted.addDays(2);
                result = shortDateText(shifted);
            }
        }
        return result;
    }

    // 9. A weekday name: its next day after today.
    static const struct {
        const char16_t* name;
        int qtDay;
    } weekdays[] = {{u"DIMANCHE", 7}, {u"LUNDI", 1}, {u"MARDI", 2}, {u"MERCREDI", 3},
                    {u"JEUDI", 4},    {u"VENDREDI", 5}, {u"SAMEDI", 6}};
    for (const auto& wd : weekdays) {
        if (s.contains(QStringView(wd.name))) {
            int ahead = (wd.qtDay - today.dayOfWeek() + 7) % 7;
            if (ahead == 0)
                ahead = 7;
            return shortDateText(today.addDays(ahead));
        }
    }

    if (dateTrouvee)
        *dateTrouvee = false;

    // 10. No day and no time but a verb: a task to do, stored on the undated day.
    if (sansHeure(HeureDepuisTexte(s))) {
        const qsizetype first = words.size() > 1 && words[1] == u"CONCERNANT" ? 3 : 0;
        for (qsizetype i = first; i <= first + 4 && i < words.size(); ++i) {
            if (!isVerb(words[i]))
                continue;
            const QString before = i > 0 ? words[i - 1] : QString();
            if (anyOf(before, {u"PAS", u"JAMAIS", u"PLUS"}))
                continue;
            return kJourSansDate.toString();
        }
    }

    // 11. The day of the visible event card.
    if (FormVisible(fields::FormAction::Window)) {
        const QString jour = state().fieldText(fields::FormAction::JourJ);
        if (jour != kJourSansDate && !jour.isEmpty())
            return jour;
    }

    // 12. Today.
    return shortDateText(today);
}

}
