#include "cvanalysis/TexteCV.h"

#include "platform/Cp1252.h"
#include "shared/TextForms.h"

#include <cmath>
#include <cstdlib>

namespace orv::cvtext {

namespace {
inline bool skipped(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n';
}
inline bool digit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
}

double leadingValue(QStringView text)
{
    // Collect the number's characters (blanks skipped) into a small ASCII buffer and let
    // strtod read it; most words hold no number at all and leave at the first character.
    char buf[64];
    int n = 0;
    const qsizetype len = text.size();
    qsizetype i = 0;
    auto next = [&]() -> QChar {
        while (i < len && skipped(text[i]))
            ++i;
        return i < len ? text[i] : QChar();
    };
    QChar c = next();
    if (c == u'+' || c == u'-') {
        if (c == u'-')
            buf[n++] = '-';
        ++i;
        c = next();
    }
    bool any = false;
    bool point = false;
    while (!c.isNull()) {
        if (digit(c)) {
            any = true;
            if (n < 60)
                buf[n++] = char(c.unicode());
        } else if (c == u'.' && !point) {
            point = true;
            if (n < 60)
                buf[n++] = '.';
        } else {
            break;
        }
        ++i;
        c = next();
    }
    if (!any)
        return 0.0;
    if (c == u'E' || c == u'e' || c == u'D' || c == u'd') {
        const qsizetype save = i;
        ++i;
        QChar s = next();
        char ebuf[8];
        int m = 0;
        ebuf[m++] = 'e';
        if (s == u'+' || s == u'-') {
            ebuf[m++] = char(s.unicode());
            ++i;
            s = next();
        }
        int digits = 0;
        while (digit(s)) {
            if (m < 7)
                ebuf[m++] = char(s.unicode());
            ++digits;
            ++i;
            s = next();
        }
        if (digits > 0 && n + m < 63) {
            for (int k = 0; k < m; ++k)
                buf[n++] = ebuf[k];
        } else {
            i = save;
        }
    }
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // A fraction is written with the French decimal comma, as a number turned into text is.
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString upper(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            d[i] = (u >= u'a' && u <= u'z') ? QChar(u - 32) : QChar(u);
        } else if (u == 0xB5 || QChar::isSurrogate(u)) {
            d[i] = QChar(u);  // the micro sign has no capital in the code page
        } else {
            const char32_t up = QChar::toUpper(char32_t(u));
            d[i] = up <= 0xFFFF ? QChar(char16_t(up)) : QChar(u);
        }
    }
    return out;
}

QString lower(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            d[i] = (u >= u'A' && u <= u'Z') ? QChar(u + 32) : QChar(u);
        } else if (QChar::isSurrogate(u)) {
            d[i] = QChar(u);
        } else {
            const char32_t lo = QChar::toLower(char32_t(u));
            d[i] = lo <= 0xFFFF ? QChar(char16_t(lo)) : QChar(u);
        }
    }
    return out;
}

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.sliced(b, e - b);
}

qsizetype pos(QStringView text, QStringView what, qsizetype from, Qt::CaseSensitivity cs)
{
    if (text.isEmpty())
        return 0;
    if (from < 1)
        throw StepFailure{};
    if (what.isEmpty())
        return from <= text.size() ? from : 0;
    if (from > text.size())
        return 0;
    const qsizetype i = cs == Qt::CaseSensitive ? findExact(text, what, from - 1) : text.indexOf(what, from - 1, cs);
    return i < 0 ? 0 : i + 1;
}

QString mid(QStringView text, qsizetype start)
{
    if (start < 1)
        throw StepFailure{};
    if (start > text.size())
        return QString();
    return text.sliced(start - 1).toString();
}

QString mid(QStringView text, qsizetype start, qsizetype length)
{
    if (start < 1 || length < 0)
        throw StepFailure{};
    if (start > text.size())
        return QString();
    return text.sliced(start - 1, std::min(length, text.size() - start + 1)).toString();
}

QString left(QStringView text, qsizetype count)
{
    if (count < 0)
        throw StepFailure{};
    return text.first(std::min(count, text.size())).toString();
}

QString right(QStringView text, qsizetype count)
{
    if (count < 0)
        throw StepFailure{};
    return text.last(std::min(count, text.size())).toString();
}

void replaceAll(QString& text, QStringView what, QStringView by, Qt::CaseSensitivity cs)
{
    if (what.isEmpty())
        return;
    const auto find = [&](QStringView in, qsizetype from) {
        return cs == Qt::CaseSensitive ? findExact(in, what, from) : in.indexOf(what, from, cs);
    };
    qsizetype i = find(text, 0);
    if (i < 0)
        return;
    QString out;
    out.reserve(text.size() + (by.size() > what.size() ? text.size() / 4 : 0));
    qsizetype from = 0;
    const QStringView source(text);
    while (i >= 0) {
        out.append(source.sliced(from, i - from));
        out.append(by);
        from = i + what.size();
        i = find(source, from);
    }
    out.append(source.sliced(from));
    text = std::move(out);
}

QStringList splitBlanks(const QString& text)
{
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

int ansiCode(QChar c)
{
    unsigned char b = 0;
    if (platform::cp1252Byte(c.unicode(), &b))
        return b;
    return '?';
}

}
