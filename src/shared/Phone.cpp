#include "shared/Phone.h"

#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysTelephonie.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace orv {

namespace {

using u16 = std::u16string_view;

// The known countries and the prefix a national number of each takes. Canada and the United
// States share "001": their numbers typed with "+1" then compare equal to the national ones.
struct Country {
    u16 code;
    u16 prefix;
};
constexpr std::array<Country, 14> kCountries{{
    {u"FR", u"0033"}, {u"LU", u"00352"}, {u"CH", u"0041"}, {u"BE", u"0032"},
    {u"MC", u"00377"}, {u"CA", u"001"},  {u"MO", u"00212"}, {u"TU", u"00216"},
    {u"AL", u"00213"}, {u"CN", u"0086"}, {u"GB", u"0044"},  {u"US", u"001"},
    {u"DE", u"0049"},  {u"ES", u"0034"},
}};
constexpr int kFrance = 0;

// Names a country field may hold, compared without regard to case. The last two are known
// only on the company card.
struct CountryName {
    const char* name;
    int country;
    bool companyOnly;
};
constexpr CountryName kNames[] = {
    {"FRANCE", 0, false},         {"LUXEMBOURG", 1, false},
    {"SUISSE", 2, false},         {"SWITZERLAND", 2, false},
    {"BELGIQUE", 3, false},       {"BELGIUM", 3, false},
    {"MONACO", 4, false},         {"CANADA", 5, false},
    {"MAROC", 6, false},          {"MOROCCO", 6, false},
    {"TUNISIE", 7, false},        {"TUNISIA", 7, false},
    {"ALGERIE", 8, false},        {"ALGERIA", 8, false},
    {"CHINE", 9, false},          {"CHINA", 9, false},
    {"ANGLETERRE", 10, false},    {"UK", 10, false},
    {"UNITED KINGDOM", 10, false}, {"ENGLAND", 10, true},
    {"ROYAUME UNI", 10, true},    {"ETATS-UNIS", 11, false},
    {"USA", 11, false},           {"UNITED STATES OF AMERICA", 11, false},
    {"US", 11, false},            {"ALLEMAGNE", 12, false},
    {"GERMANY", 12, false},       {"ESPAGNE", 13, false},
    {"SPAIN", 13, false},
};

// Windows language identifiers and the country they stand for. French (Canada), English
// (Canada) and English (United States) stand for France: a North American default would give
// every national number the "001" prefix.
struct Language {
    int id;
    int country;
};
constexpr Language kLanguages[] = {
    {0x040C, 0},  {0x140C, 1},  {0x100C, 2}, {0x080C, 3}, {0x180C, 4},  {0x0C0C, 0},
    {0x1801, 6},  {0x1C01, 7},  {0x1401, 8}, {0x0C04, 9}, {0x1009, 0},  {0x0809, 10},
    {0x0807, 2},  {0x0409, 0},  {0x0407, 12}, {0x040A, 13}, {0x0C0A, 13},
};

QString codeText(int country)
{
    const u16 c = kCountries[country].code;
    return QString(reinterpret_cast<const QChar*>(c.data()), qsizetype(c.size()));
}

char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

bool equalsIgnoringAsciiCase(QStringView text, const char* name)
{
    qsizetype i = 0;
    for (; name[i]; ++i)
        if (i >= text.size() || upperAscii(text[i].unicode()) != char16_t(name[i]))
            return false;
    return i == text.size();
}

int countryOfCode(QStringView code)
{
    for (int i = 0; i < int(kCountries.size()); ++i)
        if (code.size() == 2 && upperAscii(code[0].unicode()) == kCountries[i].code[0]
            && upperAscii(code[1].unicode()) == kCountries[i].code[1])
            return i;
    return -1;
}

// Index of the country a field names, or -1.
int countryOfFieldIndex(QStringView field, bool companyCard)
{
    for (const CountryName& n : kNames)
        if ((companyCard || !n.companyOnly) && equalsIgnoringAsciiCase(field, n.name))
            return n.country;
    // The field may hold the code itself ("be", "DE"); only a whole code counts, so "R" or
    // "FR LU" is no country.
    return countryOfCode(field);
}

int defaultCountryIndex()
{
    const QString text = readSetting(keys::PaysTelephone).trimmed();
    if (text.isEmpty())
        return kFrance;
    bool ok = false;
    const int id = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)
                       ? text.mid(2).toInt(&ok, 16)
                       : text.toInt(&ok, 10);
    if (ok)
        for (const Language& l : kLanguages)
            if (l.id == id)
                return l.country;
    return -1;
}

int currentCountryIndex()
{
    const bool candidate = state().fieldOn(fields::Principale::FormCVPremPlan);
    const QString field = state().fieldText(candidate ? fields::FormCV::CPays
                                                      : fields::FormProspect::Pays);
    const int c = field.isEmpty() ? defaultCountryIndex() : countryOfFieldIndex(field, !candidate);
    return c < 0 ? kFrance : c;
}

// A small text on the stack: phone numbers are short, and the formatting must not allocate
// more than the one result.
class Buf {
public:
    Buf() = default;

    qsizetype size() const { return b_.size(); }
    char16_t at(qsizetype i) const { return i < b_.size() ? b_[i] : u'\0'; }
    void append(char16_t c) { b_.append(c); }
    void append(u16 s) { b_.append(s.data(), qsizetype(s.size())); }
    void append(const Buf& o, qsizetype from, qsizetype n) { b_.append(o.b_.data() + from, n); }

    bool startsWith(u16 p) const
    {
        return qsizetype(p.size()) <= b_.size()
               && std::equal(p.begin(), p.end(), b_.begin());
    }
    bool contains(u16 p) const
    {
        const u16 all(b_.data(), size_t(b_.size()));
        return all.find(p) != u16::npos;
    }
    // Replaces the first n characters with `with`.
    void replaceFront(qsizetype n, u16 with)
    {
        const qsizetype grow = qsizetype(with.size()) - n;
        if (grow > 0) {
            b_.resize(b_.size() + grow);
            std::copy_backward(b_.begin() + n, b_.end() - grow, b_.end());
        } else if (grow < 0) {
            std::copy(b_.begin() + n, b_.end(), b_.begin() + n + grow);
            b_.resize(b_.size() + grow);
        }
        std::copy(with.begin(), with.end(), b_.begin());
    }
    bool replacePrefix(u16 prefix, u16 with)
    {
        if (!startsWith(prefix))
            return false;
        replaceFront(qsizetype(prefix.size()), with);
        return true;
    }
    void removeAt(qsizetype i) { b_.remove(i); }

    QString toString() const
    {
        return QString(reinterpret_cast<const QChar*>(b_.data()), b_.size());
    }

private:
    QVarLengthArray<char16_t, 64> b_;
};

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Copies a piece of the typed text without the separators; "+" becomes "00".
void appendFiltered(Buf& out, QStringView s)
{
    for (const QChar qc : s) {
        const char16_t c = qc.unicode();
        switch (c) {
        case u' ': case u'.': case u'-': case u'(': case u')':
            break;
        case u'+':
            out.append(u"00");
            break;
        default:
            out.append(c);
        }
    }
}

// The typed text without separators and brackets. A trunk mark "(0)" goes (the country code
// typed before it stays, so a displayed number reads back as itself); a bracketed remark
// without digits, "(bureau)", goes with its brackets so the number stays; brackets holding
// digits, an area code "(022)", are only dropped.
void stripSeparators(Buf& out, QStringView s)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype open = s.indexOf(u'(', i);
        if (open < 0) {
            appendFiltered(out, s.sliced(i));
            break;
        }
        appendFiltered(out, s.sliced(i, open - i));
        if (s.sliced(open).startsWith(u"(0)")) {
            i = open + 3;
            continue;
        }
        qsizetype close = s.indexOf(u')', open + 1);
        if (close < 0)
            close = n;
        const QStringView inside = s.sliced(open + 1, close - open - 1);
        if (std::any_of(inside.begin(), inside.end(), [](QChar c) { return isDigit(c.unicode()); }))
            appendFiltered(out, inside);
        i = close + 1;
    }
}

// Country codes typed without "00" at the start of the number.
struct Lead {
    u16 typed;
    u16 with;
};
constexpr Lead kLeads[] = {
    {u"330", u"0033"}, {u"340", u"0034"}, {u"320", u"0032"}, {u"490", u"0049"},
    {u"860", u"0086"}, {u"440", u"0044"}, {u"410", u"0041"}, {u"352", u"00352"},
    {u"212", u"00212"}, {u"0212", u"00212"}, {u"213", u"00213"}, {u"216", u"00216"},
};

// The international codes of two digits; the other codes starting with these digits' first
// one have three (590 Guadeloupe, 262 Réunion) or one (1, 7).
bool twoDigitCountryCode(char16_t a, char16_t b)
{
    static constexpr u16 kCodes = u"20 27 30 31 32 33 34 36 39 40 41 43 44 45 46 47 48 49 51 52 53 54 55 56 57 58 "
                                  u"60 61 62 63 64 65 66 81 82 84 86 90 91 92 93 94 95 98";
    for (std::size_t i = 0; i + 1 < kCodes.size(); i += 3)
        if (kCodes[i] == a && kCodes[i + 1] == b)
            return true;
    return false;
}

// `country` is resolved only when a national number needs it: reading the record's country
// is the dearest part of the call.
template<typename CountryFn>
void normalise(Buf& t, CountryFn&& country)
{
    for (const Lead& l : kLeads)
        if (t.replacePrefix(l.typed, l.with))
            break;

    // A trunk "0" typed after a two-digit country code ("0033 0…"); the "0" of a three-digit
    // code such as Guadeloupe's 590 is the code's own.
    if (t.startsWith(u"00") && t.at(4) == u'0' && twoDigitCountryCode(t.at(2), t.at(3)))
        t.removeAt(4);
    if (t.startsWith(u"0021") && t.at(5) == u'0')
        t.removeAt(5);

    if (t.size() > 10 && !t.startsWith(u"0"))
        t.replaceFront(0, u"00");

    // The national trunk "0".
    if (t.startsWith(u"0") && t.at(1) != u'0')
        t.removeAt(0);

    // A short number is national: it takes the country's prefix, unless it already has one.
    if (t.size() <= 10 && !t.startsWith(u"00"))
        t.replaceFront(0, kCountries[country()].prefix);
}

// Display prefixes of the display forms, in the order they are tried.
struct Display {
    u16 prefix;
    u16 shown;
};
constexpr Display kDisplays[] = {
    {u"0033", u"+33(0)"},   {u"0034", u"+34(0)"},   {u"0032", u"+32(0)"},
    {u"0041", u"+41(0)"},   {u"0044", u"+44(0)"},   {u"0049", u"+49(0)"},
    {u"0086", u"+86(0)"},   {u"00212", u"+212(0)"}, {u"00213", u"+213(0)"},
    {u"00216", u"+216(0)"}, {u"00352", u"+352(0)"},
};

// Groups the digits from the end: Swiss numbers 3-2-2, French 2-2-2-2, British 4-4, German
// 3-3-3, all others 2-2-2. A text too short for its grouping is left as it is.
Buf grouped(const Buf& t)
{
    struct Rule {
        u16 mark;  // empty: a text without any space
        int tail[4];
    };
    static constexpr Rule kRules[] = {
        {u"+41", {3, 2, 2, 0}}, {u"+33", {2, 2, 2, 2}}, {u"+44", {4, 4, 0, 0}},
        {u"+49", {3, 3, 3, 0}}, {u"", {2, 2, 2, 0}},
    };
    const Rule* rule = nullptr;
    for (const Rule& r : kRules)
        if (r.mark.empty() ? !t.contains(u" ") : t.contains(r.mark)) {
            rule = &r;
            break;
        }
    if (!rule)
        return t;

    qsizetype tail = 0;
    for (int n : rule->tail)
        tail += n;
    const qsizetype head = t.size() - tail;
    if (head < 1)
        return t;

    Buf out;
    out.append(t, 0, head);
    qsizetype pos = head;
    for (int n : rule->tail) {
        if (!n)
            break;
        out.append(u' ');
        out.append(t, pos, n);
        pos += n;
    }
    return out;
}

QString withPlus(Buf t)
{
    t.replacePrefix(u"00", u"+");
    return t.toString();
}

template<typename CountryFn>
QString formatNumber(const QString& number, int code, CountryFn&& country)
{
    if (number.size() <= 5)
        return number;
    if (code < 0 || code > 5)
        return QString();

    Buf t;
    stripSeparators(t, number);
    normalise(t, country);

    switch (code) {
    case PhoneDial: {
        const int c = country();
        const u16 cc = kCountries[c].code;
        if (cc == u"FR" || cc == u"ES" || cc == u"CH" || cc == u"LU" || cc == u"BE"
            || cc == u"DE")
            t.replacePrefix(kCountries[c].prefix, u"0");
        return t.toString();
    }
    case PhoneDisplay:
        if (t.startsWith(u"00"))
            for (const Display& d : kDisplays)
                if (t.replacePrefix(d.prefix, d.shown))
                    break;
        return withPlus(grouped(t));
    case PhoneDisplayNational:
        if (t.startsWith(u"00")) {
            t.replacePrefix(u"00330", u"0");
            t.replacePrefix(u"0033", u"0");
            for (const Display& d : kDisplays)
                if (d.prefix != u"0033")
                    t.replacePrefix(d.prefix, d.shown);
        }
        if (t.size() == 10) {
            Buf out;
            for (qsizetype i = 0; i < 10; i += 2) {
                if (i)
                    out.append(u' ');
                out.append(t, i, 2);
            }
            return out.toString();
        }
        if (t.size() > 5)
            return withPlus(grouped(t));
        return t.toString();
    default:
        return t.toString();
    }
}

}

QString FormaterTelephone(const QString& numero, int format, const QString& nom)
{
    Q_UNUSED(nom);
    int country = -1;
    return formatNumber(numero, format, [&country] {
        if (country < 0)
            country = currentCountryIndex();
        return country;
    });
}

QString formatPhoneForCountry(const QString& number, int format, QStringView country)
{
    int c = countryOfCode(country);
    if (c < 0)
        c = kFrance;
    return formatNumber(number, format, [c] { return c; });
}

bool estMobile(QStringView f)
{
    if (f.contains(QLatin1String("(0)6")) || f.contains(QLatin1String("(0)7")))
        return true;
    for (const char* m : {"06", "07"}) {
        const qsizetype i = f.indexOf(QLatin1String(m));
        if (i >= 0 && i < 4)
            return true;
    }
    return false;
}

QString mobileDuContact(const QString& mobile, const QString& telephone)
{
    if (!mobile.trimmed().isEmpty())
        return mobile;
    if (!telephone.trimmed().isEmpty() && estMobile(FormaterTelephone(telephone, PhoneDisplay)))
        return telephone;
    return QString();
}

QString CodePaysSysteme()
{
    const int c = defaultCountryIndex();
    return c < 0 ? QString() : codeText(c);
}

QString phoneCountryCode() { return codeText(currentCountryIndex()); }

QString phoneCountryOfField(QStringView field, bool companyCard)
{
    const int c = countryOfFieldIndex(field, companyCard);
    return c < 0 ? QString() : codeText(c);
}

}
