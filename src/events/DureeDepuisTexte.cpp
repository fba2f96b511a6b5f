#include "events/EventParsers.h"
#include "events/EventText.h"

#include "shared/TextForms.h"

#include <cmath>
#include <limits>

namespace orv {

namespace {

// The number a word begins with, digits and one decimal point ("9.5" after "9H30" was
// rewritten, "2H" is 2, "1/2" is 1); 0 when it does not begin with a digit.
double decimalNumber(QStringView w)
{
    double value = 0;
    double scale = 0;  // 0 before the point, then 0.1, 0.01...
    for (QChar c : w) {
        if (c >= u'0' && c <= u'9') {
            const int d = c.unicode() - u'0';
            if (scale == 0) {
                value = value * 10 + d;
            } else {
                value += d * scale;
                scale /= 10;
            }
        } else if (c == u'.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return value;
}

// Minutes rounded to the nearest whole number, a half to the even neighbour, kept within
// what a signed 32-bit number holds.
int roundMinutes(double minutes)
{
    constexpr double top = std::numeric_limits<qint32>::max();
    if (!(minutes < top))
        return std::numeric_limits<qint32>::max();
    if (minutes <= -top)
        return -std::numeric_limits<qint32>::max();
    return int(std::nearbyint(minutes));
}

class Words {
public:
    explicit Words(const QString& text) : w_(splitWords(text)) {}
    qsizetype size() const { return w_.size(); }
    const QString& at(qsizetype i) const
    {
        static const QString empty;
        return i >= 0 && i < w_.size() ? w_[i] : empty;
    }
    void set(qsizetype i, const QString& value)
    {
        while (w_.size() <= i)
            w_.append(QString());
        w_[i] = value;
    }

private:
    QStringList w_;
};

// The length stated after "pendant", "durant", "durer" or "durée" at position i, or -1
// when the words after it state none.
double statedLength(Words& w, qsizetype i)
{
    // Number words and fractions into digits and units.
    if (anyOf(w.at(i + 1), {u"UN", u"UNE"}))
        w.set(i + 1, QStringLiteral("1"));
    if (w.at(i + 3).startsWith(u'H') && w.at(i + 1) == u"1" && w.at(i + 2) == u"DEMI") {
        w.set(i + 1, QStringLiteral("1/2"));
        w.set(i + 2, QStringLiteral("H"));
    }
    if (w.at(i + 3).startsWith(u'J') && w.at(i + 1) == u"1" && w.at(i + 2) == u"DEMI") {
        w.set(i + 1, QStringLiteral("1/2"));
        w.set(i + 2, QStringLiteral("J"));
    }
    static const struct {
        const char16_t* word;
        const char16_t* digits;
    } numberWords[] = {{u"DEUX", u"2"}, {u"TROIS", u"3"}, {u"SIX", u"6"}, {u"DIX", u"10"}};
    for (const auto& nw : numberWords)
        if (w.at(i + 1) == QStringView(nw.word))
            w.set(i + 1, QString::fromUtf16(nw.digits));
    const auto minutesPair = [&](const char* minutes) {
        w.set(i + 1, QString::fromLatin1(minutes));
        w.set(i + 2, QStringLiteral("MN"));
    };
    if (w.at(i + 2).startsWith(u'H') && w.at(i + 1) == u"1/2")
        minutesPair("30");
    if (w.at(i + 1).left(4) == u"1/2H")
        minutesPair("30");
    if (w.at(i + 1) == u"1/4" || w.at(i + 1).left(4) == u"1/4H")
        minutesPair("15");
    if (w.at(i + 1) == u"3/4" || w.at(i + 1).left(4) == u"3/4H")
        minutesPair("45");

    const QString& w1 = w.at(i + 1);
    const QString& w2 = w.at(i + 2);
    double n = decimalNumber(w1);
    if (n <= 0)
        return -1;
    double length = -1;
    if (w1.endsWith(u'S') || anyOf(w2, {u"S", u"SECONDES"}))
        length = n / 60;
    if (w1.endsWith(u'N') || anyOf(w2, {u"MINUTES", u"MINUTE", u"MN"}))
        length = n;
    if (w1.endsWith(u'H') || anyOf(w2, {u"HEURES", u"H", u"HEURE"}))
        length = n * 60;
    if (const qsizetype h = w1.indexOf(u'H'); h >= 0 && h != w1.size() - 1)
        length = n * 60 + decimalNumber(QStringView(w1).mid(h + 1));
    if (w1.endsWith(u'J') || w2.startsWith(u'J')) {
        // "une demi-journée" is half of the day the same rule counts.
        if (w1 == u"1/2" && w2 == u"J")
            n = 0.5;
        length = n * 1440;
    }
    if (anyOf(w2, {u"SEMAINES", u"SEMAINE"}))
        length = n * 10080;
    if (w2 == u"MOIS")
        length = n * 43200;
    if (anyOf(w2, {u"ANS", u"AN", u"ANNEES"}))
        length = n * 525600;
    return length;
}

}  // namespace

int DureeDepuisTexte(const QString& texte)
{
    // 1. Working text, with three filler words to look past the last one.
    const qsizetype take = texte.toLower().contains(u"durée") ? 250 : 150;
    QString s;
    {
        const QString form = NormaliserMajuscules(QStringView(texte).left(take));
        s.reserve(form.size() + 8);
        s.append(u' ').append(form).append(u" T T T");
    }
    // 2. What follows "pour" is a purpose, not a length.
    if (const qsizetype k = s.indexOf(u" POUR "); k >= 0)
        s.truncate(k + 1);
    // 3. Past the header of a scheduled entry.
    if (const qsizetype k = s.indexOf(u"VOUS AVEZ ECRIT"); k >= 0)
        s = k + 16 < s.size() ? s.mid(k + 16) : QString();
    const bool afternoon = s.contains(u" APRES MIDI ");
    replaceAll(s, u" MIDI", u" 12H");

    // 5. Default, and days off.
    int length = 30;
    if (s.size() < 100 && (s.contains(u" RTT ") || s.contains(u" CONGES ")))
        length = s.contains(u" MATIN ") || afternoon ? 240 : 620;

    // 6. Usual length of a kind of action; the last row found wins.
    static const struct {
        const char16_t* word;
        int minutes;
    } keywords[] = {
        {u" MATERNITE ", 620}, {u"DINER", 90},     {u"DEJEUNER", 60},  {u"REUNION", 90},
        {u"TELEPHON", 15},     {u"APPEL", 15},     {u"CONTACTER", 15}, {u"FORMATION", 180},
        {u"FACTURE", 15},      {u"COMMANDE", 15},  {u"DEVIS", 15},     {u"PROPAL", 15},
        {u" TEL ", 15},        {u" FERIE ", 620},  {u" DEMO ", 45},    {u" MAIL ", 15},
        {u" CREATION SOCIETE ", 15},
    };
    for (const auto& k : keywords)
        if (s.contains(QStringView(k.word)))
            length = k.minutes;
    if (s.contains(u"RDV") || s.contains(u"RENDEZ VOUS"))
        length = 60;

    // 7. Stated lengths.
    const bool stated =
        s.contains(u"TOUTE L") || s.contains(u"PENDANT ") || s.contains(u" DURANT ") ||
        s.contains(u" DURER ") || s.contains(u" DUREE ") || s.contains(u" JUSQU ") ||
        (s.contains(u" A ") && s.contains(u" DE ")) || (s.contains(u" AU ") && s.contains(u" DU "));
    if (!stated)
        return length;

    // 8. Word rules; a later finding replaces an earlier one.
    Words w(s);
    const qsizetype last = w.size() - 1;
    for (qsizetype i = 1; i <= last - 2; ++i) {
        const QString wi = w.at(i);
        // Whole period.
        if (wi == u"TOUTE" && anyOf(w.at(i + 1), {u"LA", u"L"})) {
            if (w.at(i + 2) == u"JOURNEE")
                length = 620;
            else if (anyOf(w.at(i + 2), {u"MATINEE", u"APRES"}))
                length = 240;
        }
        // Span of days, both counted whole.
        if ((wi == u"DU" || wi == u"JUSQU") && s.contains(u" AU ")) {
            const qsizetype du = s.indexOf(u" DU ");
            const qsizetype au = s.indexOf(u" AU ");
            const QString from = QStringLiteral("LE") + (du >= 0 ? s.mid(du + 3) : s.mid(2));
            const QString to = QStringLiteral("LE") + s.mid(au + 3);
            const QDate start = readEventDate(DateDepuisTexte(from), true);
            const QDate end = readEventDate(DateDepuisTexte(to), true);
            if (start.isValid() && end.isValid())
                length = roundMinutes(double(start.daysTo(end) + 1) * 1440);
        }
        // Span of hours.
        if (wi == u"DE" && w.at(i + 2) == u"A") {
            QString from = w.at(i + 1), to = w.at(i + 3);
            replaceAll(from, u"H30", u".5");
            replaceAll(to, u"H30", u".5");
            const int span = roundMinutes((decimalNumber(to) - decimalNumber(from)) * 60);
            length = span < 0 || span > 500 ? 60 : span;
        }
        // Stated length.
        if (anyOf(wi, {u"PENDANT", u"DURANT", u"DURER", u"DUREE"})) {
            const double minutes = statedLength(w, i);
            if (minutes >= 0)
                length = roundMinutes(minutes);
        }
    }
    return length < 0 ? 30 : length;
}

}
