#include "templates/MergeText.h"

#include <QVarLengthArray>

#include <algorithm>

namespace orv {

namespace {

inline char16_t fold(char16_t c)
{
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

using Folded = QVarLengthArray<char16_t, 64>;

Folded foldToken(QStringView token, bool anyCase)
{
    Folded f;
    f.reserve(token.size());
    for (QChar c : token)
        f.append(anyCase ? fold(c.unicode()) : c.unicode());
    return f;
}

}

char16_t MergeText::foldForSearch(char16_t c) { return fold(c); }

MergeText::MergeText(QString text) : text_(std::move(text)) {}

void MergeText::setText(QString text)
{
    text_ = std::move(text);
    indexed_ = false;
}

void MergeText::index() const
{
    if (indexed_)
        return;
    signs_.clear();
    const char16_t* p = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype n = text_.size();
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == u'#')
            signs_.push_back(i);
    indexFollowers();
    indexed_ = true;
}

void MergeText::indexFollowers() const
{
    nexts_.resize(signs_.size());
    asciiAfter_[0] = asciiAfter_[1] = 0;
    otherAfter_ = false;
    const char16_t* p = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype n = text_.size();
    for (size_t k = 0; k < signs_.size(); ++k) {
        const qsizetype i = signs_[k] + 1;
        const char16_t c = i < n ? fold(p[i]) : char16_t(0);
        nexts_[k] = c;
        if (c < 128)
            asciiAfter_[c >> 6] |= quint64(1) << (c & 63);
        else
            otherAfter_ = true;
    }
}

bool MergeText::mayFollow(char16_t c) const
{
    return c < 128 ? (asciiAfter_[c >> 6] >> (c & 63)) & 1 : otherAfter_;
}

const std::vector<qsizetype>& MergeText::signPositions() const
{
    index();
    return signs_;
}

char16_t MergeText::foldedAfter(qsizetype pos) const
{
    return pos + 1 < text_.size() ? fold(text_[pos + 1].unicode()) : char16_t(0);
}

bool MergeText::matchesAt(qsizetype pos, QStringView folded, bool anyCase) const
{
    const qsizetype n = folded.size();
    if (pos + n > text_.size())
        return false;
    const char16_t* t = reinterpret_cast<const char16_t*>(text_.constData()) + pos;
    const char16_t* f = reinterpret_cast<const char16_t*>(folded.data());
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == f[i])
            continue;
        if (!anyCase || fold(t[i]) != f[i])
            return false;
    }
    return true;
}

bool MergeText::contains(QStringView token) const
{
    if (token.isEmpty())
        return true;
    if (token.front() != u'#')
        return QStringView(text_).contains(token, Qt::CaseInsensitive);
    index();
    if (token.size() == 1)
        return !signs_.empty();
    const char16_t second = fold(token[1].unicode());
    if (!mayFollow(second))
        return false;
    const Folded f = foldToken(token, true);
    const QStringView fv(f.constData(), f.size());
    for (size_t k = 0; k < signs_.size(); ++k)
        if (nexts_[k] == second && matchesAt(signs_[k], fv, true))
            return true;
    return false;
}

int MergeText::replace(QStringView token, QStringView value)
{
    if (token.isEmpty())
        return 0;
    return token.front() == u'#' ? replaceAtSigns(token, value, true)
                                 : replaceAnywhere(token, value, true);
}

int MergeText::replaceExact(QStringView token, QStringView value)
{
    if (token.isEmpty())
        return 0;
    return token.front() == u'#' ? replaceAtSigns(token, value, false)
                                 : replaceAnywhere(token, value, false);
}

int MergeText::replaceAtSigns(QStringView token, QStringView value, bool anyCase)
{
    index();
    // Signs are looked at only when the character after them can start the token.
    const char16_t second = token.size() > 1 ? fold(token[1].unicode()) : char16_t(0);
    if (token.size() > 1 && !mayFollow(second))
        return 0;
    const Folded f = foldToken(token, anyCase);
    const QStringView fv(f.constData(), f.size());
    const qsizetype len = token.size();
    auto hit = [&](size_t k) {
        return (len == 1 || nexts_[k] == second) && matchesAt(signs_[k], fv, anyCase);
    };
    // The places, left to right and without overlap, so that a text without the token costs
    // no copy.
    QVarLengthArray<qsizetype, 8> places;
    for (size_t k = 0; k < signs_.size(); ++k) {
        const qsizetype pos = signs_[k];
        if ((places.isEmpty() || pos >= places.back() + len) && hit(k))
            places.append(pos);
    }
    if (places.isEmpty())
        return 0;

    if (!value.contains(u'#')) {
        // In place, from the last place back, so that the earlier ones stay where they are: the
        // text is copied once at most (when it is still shared) and only its tails move.
        for (qsizetype i = places.size() - 1; i >= 0; --i)
            text_.replace(places[i], len, reinterpret_cast<const QChar*>(value.data()), value.size());
        // The signs of the tokens replaced go, the later ones move; only a sign just before a
        // token replaced sees another character after it.
        const qsizetype shift = value.size() - len;
        size_t w = 0;
        qsizetype i = 0;
        for (size_t r = 0; r < signs_.size(); ++r) {
            const qsizetype pos = signs_[r];
            while (i < places.size() && pos >= places[i] + len)
                ++i;
            if (i < places.size() && pos >= places[i])
                continue;
            signs_[w] = pos + i * shift;
            nexts_[w] = nexts_[r];
            ++w;
        }
        signs_.resize(w);
        nexts_.resize(w);
        const char16_t* p = reinterpret_cast<const char16_t*>(text_.constData());
        for (qsizetype j = 0; j < places.size(); ++j) {
            const qsizetype debut = places[j] + j * shift;  // where the value now starts
            const auto it = std::lower_bound(signs_.begin(), signs_.end(), debut - 1);
            if (it == signs_.end() || *it != debut - 1)
                continue;
            const char16_t c = debut < text_.size() ? fold(p[debut]) : char16_t(0);
            nexts_[size_t(it - signs_.begin())] = c;
            if (c < 128)
                asciiAfter_[c >> 6] |= quint64(1) << (c & 63);
            else
                otherAfter_ = true;
        }
        return int(places.size());
    }

    // A value holding signs: the text is rebuilt with the new signs in their places.
    QString out;
    out.reserve(text_.size() + places.size() * (value.size() - len));
    std::vector<qsizetype> signs;
    signs.reserve(signs_.size() + 8);
    qsizetype last = 0;   // next character of the old text to copy
    qsizetype delta = 0;  // new position minus old position after the last replacement
    qsizetype i = 0;
    for (qsizetype pos : signs_) {
        if (i < places.size() && pos == places[i]) {
            out.append(QStringView(text_).mid(last, pos - last));
            const qsizetype start = out.size();
            out.append(value);
            for (qsizetype j = 0; j < value.size(); ++j)
                if (value[j] == u'#')
                    signs.push_back(start + j);
            last = pos + len;
            delta += value.size() - len;
            ++i;
            continue;
        }
        if (pos < last)
            continue;  // inside the token just replaced
        signs.push_back(pos + delta);
    }
    out.append(QStringView(text_).mid(last));
    text_ = std::move(out);
    signs_ = std::move(signs);
    indexFollowers();
    indexed_ = true;
    return int(places.size());
}

bool MergeText::containsExact(QStringView part) const
{
    // Every "#" of the part stands on a "#" of the text: only those places are looked at.
    const qsizetype k = part.indexOf(u'#');
    if (k < 0)
        return findExact(text_, part) >= 0;
    index();
    const qsizetype n = text_.size();
    const qsizetype m = part.size();
    for (qsizetype sign : signs_) {
        const qsizetype start = sign - k;
        if (start >= 0 && start + m <= n && QStringView(text_).sliced(start, m) == part)
            return true;
    }
    return false;
}

int MergeText::replaceAnywhere(QStringView token, QStringView value, bool anyCase)
{
    const Qt::CaseSensitivity cs = anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    qsizetype pos = QStringView(text_).indexOf(token, 0, cs);
    if (pos < 0)
        return 0;
    QString out;
    out.reserve(text_.size());
    qsizetype last = 0;
    int count = 0;
    while (pos >= 0) {
        out.append(QStringView(text_).mid(last, pos - last));
        out.append(value);
        last = pos + token.size();
        ++count;
        pos = QStringView(text_).indexOf(token, last, cs);
    }
    out.append(QStringView(text_).mid(last));
    text_ = std::move(out);
    indexed_ = false;
    return count;
}

}
