#include "templates/MergeValues.h"

#include "shared/Helpers.h"

#include <QDateTime>
#include <QUrl>
#include <QList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace orv {

namespace {

const char16_t* const kMonths[] = {u"janvier", u"février", u"mars",      u"avril",
                                   u"mai",     u"juin",    u"juillet",   u"août",
                                   u"septembre", u"octobre", u"novembre", u"décembre"};
const char16_t* const kMonthsShort[] = {u"janv", u"févr", u"mars", u"avr", u"mai", u"juin",
                                        u"juil", u"août", u"sept", u"oct", u"nov", u"déc"};

QString dayMonthYear(const QDate& date, const char16_t* const* months)
{
    if (!date.isValid())
        return {};
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QString::fromUtf16(months[date.month() - 1]))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

}

QString escapeHtml(QStringView text)
{
    // The entities' room counted first, then the text written once into it: a merge escapes
    // whole CV sections, most of them without a character to escape.
    qsizetype room = text.size();
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': room += 4; break;
        case u'<':
        case u'>': room += 3; break;
        case u'"': room += 5; break;
        default: break;
        }
    }
    if (room == text.size())
        return text.toString();
    QString out(room, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const auto put = [&o](QStringView entity) { o = std::copy(entity.utf16(), entity.utf16() + entity.size(), o); };
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&': put(u"&amp;"); break;
        case u'<': put(u"&lt;"); break;
        case u'>': put(u"&gt;"); break;
        case u'"': put(u"&quot;"); break;
        default: *o++ = c.unicode();
        }
    }
    return out;
}

QString encodeForAttribute(QStringView text)
{
    return QString::fromLatin1(
        QUrl::toPercentEncoding(text.toString(), QByteArrayLiteral("@.-_+/:~")));
}

QString crlfToBr(QString text)
{
    if (text.contains(u'\r'))
        text.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return text;
}

QString storedValueText(const QVariant& value, bool* isNull)
{
    const bool null = !value.isValid() || value.isNull();
    if (isNull)
        *isNull = null;
    if (null)
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return generalDateText(value.toDateTime());
    case QMetaType::QDate:
        return shortDateText(value.toDate());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15).replace(u'.', u',');
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

namespace {

bool separeMots(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'-'; }
bool finLigne(QChar c) { return c == u'\r' || c == u'\n'; }
bool estApostrophe(QChar c) { return c == u'\'' || c == u'\u2019'; }

// A word of a name or an address: a run between separators, or a one-letter word before the
// apostrophe of its elision ("l'", "d'", "N'"), the apostrophe left to the next word.
struct MotNom {
    qsizetype debut = 0;
    qsizetype fin = 0;   // one past its last character
    bool elide = false;  // "l", "d" or "N" of "l'Église", "d'Alsace", "N'Diaye"
    bool apresBlanc = false;  // a blank, not a hyphen, stands before it
    bool debutLigne = false;  // first word of the text or of a line
};

QList<MotNom> motsNom(QStringView t)
{
    QList<MotNom> mots;
    bool debutLigne = true;
    for (qsizetype i = 0; i < t.size();) {
        if (separeMots(t[i])) {
            debutLigne = debutLigne || finLigne(t[i]);
            ++i;
            continue;
        }
        MotNom m;
        m.debut = i;
        m.debutLigne = debutLigne;
        m.apresBlanc = i > 0 && separeMots(t[i - 1]) && t[i - 1] != u'-';
        if (i + 1 < t.size() && t[i].isLetter() && estApostrophe(t[i + 1])) {
            m.elide = true;
            ++i;
        } else {
            if (estApostrophe(t[i]))  // the apostrophe of the elided word before opens this one
                ++i;
            while (i < t.size() && !separeMots(t[i]))
                ++i;
        }
        m.fin = i;
        mots.append(m);
        debutLigne = false;
    }
    return mots;
}

// Capitals at each word's start (after a blank, a line break, a hyphen or the apostrophe of an
// elided one-letter word), every other letter small.
QString casseMots(QStringView text)
{
    const auto elision = [&](qsizetype i) {
        return i >= 2 && estApostrophe(text[i - 1]) && text[i - 2].isLetter() && (i == 2 || separeMots(text[i - 3]));
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool capital = i == 0 || separeMots(text[i - 1]) || elision(i);
        out += capital ? c.toUpper() : c.toLower();
    }
    return out;
}

// A word as written, without its elision's apostrophe, in small letters.
QString motMinuscule(QStringView text, const MotNom& m)
{
    QString w = text.sliced(m.debut, m.fin - m.debut).toString().toLower();
    if (w.startsWith(u'\'') || w.startsWith(u'\u2019'))
        w.remove(0, 1);
    return m.elide ? w + u'\'' : w;
}

bool parmi(const QString& mot, std::initializer_list<const char16_t*> liste)
{
    for (const char16_t* p : liste)
        if (mot == QStringView(p))
            return true;
    return false;
}

void enMinuscules(QString& out, const MotNom& m)
{
    for (qsizetype i = m.debut; i < m.fin; ++i)
        out[i] = out[i].toLower();
}

bool casseConnue(QStringView text)
{
    bool petite = false, grande = false;
    for (QChar c : text) {
        petite |= c.isLower();
        grande |= c.isUpper();
    }
    return petite && grande;
}

}

QString properName(QStringView text)
{
    QString out = casseMots(text);
    // The particles of a name that someone wrote in small letters stay so ("de La Fontaine",
    // "van Gogh"); a name stored all in capitals or all in small letters says nothing of them.
    const bool connue = casseConnue(text);
    for (const MotNom& m : motsNom(text)) {
        const QString mot = motMinuscule(text, m);
        const QStringView ecrit = text.sliced(m.debut, m.fin - m.debut);
        const bool ecritPetit = std::none_of(ecrit.begin(), ecrit.end(), [](QChar c) { return c.isUpper(); });
        const bool particule = parmi(mot, {u"de", u"d'", u"du", u"des", u"la", u"le", u"les", u"l'", u"et", u"van",
                                           u"von", u"der", u"den", u"da", u"di", u"del", u"della", u"do", u"dos",
                                           u"das", u"y", u"zu", u"ten", u"ter"});
        // As NomPropre writes them: " D ", " De ", " D'", " L'" and " Et " after a blank.
        const bool apresBlanc = m.apresBlanc && parmi(mot, {u"d", u"de", u"d'", u"l'", u"et"});
        if ((connue && particule && ecritPetit) || apresBlanc)
            enMinuscules(out, m);
    }
    return out;
}

QString properAddress(QStringView text)
{
    QString out = casseMots(text);
    // Inside a street's name its articles and particles are small ("Impasse des Écoles",
    // "Place de l'Hôtel-de-Ville"); the first word of each line takes its capital, the house
    // number and its "bis" or "ter" aside ("12 bis Le Clos").
    bool premier = true;
    bool apresNumero = false;
    for (const MotNom& m : motsNom(text)) {
        if (m.debutLigne) {
            premier = true;
            apresNumero = false;
        }
        const QString mot = motMinuscule(text, m);
        const bool numero = std::any_of(mot.begin(), mot.end(), [](QChar c) { return c.isDigit(); });
        if (numero || (apresNumero && parmi(mot, {u"bis", u"ter", u"quater"}))) {
            if (!numero)
                enMinuscules(out, m);
            apresNumero = true;
            continue;
        }
        apresNumero = false;
        if (premier) {
            premier = false;
            continue;
        }
        if (parmi(mot, {u"de", u"d'", u"du", u"des", u"la", u"le", u"les", u"l'", u"et", u"à", u"au", u"aux",
                        u"en", u"sur", u"sous", u"lès", u"lez"}))
            enMinuscules(out, m);
    }
    return out;
}

QString longDateText(const QDate& date) { return dayMonthYear(date, kMonths); }

QString abbreviatedDateText(const QDate& date) { return dayMonthYear(date, kMonthsShort); }

QString twoDecimals(double value)
{
    const double hundredths = std::nearbyint(value * 100);  // halves to even
    QString s = QString::number(hundredths / 100, 'f', 2);
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s.replace(u'.', u',');
}

qint32 leadingNumber32(QStringView text)
{
    const double v = ValeurNumerique(text.toString());
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}

}
