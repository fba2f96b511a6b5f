/*
 * Holds a text whose "#" tokens are replaced many times over, without copying the text for each
 * replacement. The positions of the "#" signs are kept in signs_ and chained by the folded
 * character after them, so a search visits few places. A value without "#" waits in pending_ until
 * apply() writes the waiting ones in a single copy; a value with "#" makes replaceAtSigns rebuild
 * the text at once. Until apply() runs, signs_ and pending_ both count in the old text_, and gone_
 * marks the signs that waiting values cover. Const methods also write and index, so one object
 * must not be used by two threads without a lock.
 */
#include "templates/MergeText.h"

#include <QVarLengthArray>

#include <algorithm>

namespace orv {

namespace {

// Maps one unit to one unit, so a folded token is as long as the token and positions need no
// conversion. ASCII takes the short way: "A" (65) becomes "a" (97).
inline char16_t fold(char16_t c)
{
    if (c < 128)
        return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

using Folded = QVarLengthArray<char16_t, 64>;

// Asked for every token a step tries: written straight into its room.
Folded foldToken(QStringView token, bool anyCase)
{
    // Up to 64 units fit without a heap allocation. The array starts uninitialized, and both
    // branches below fill it to the end.
    Folded f(token.size());
    const char16_t* t = token.utf16();
    char16_t* o = f.data();
    const qsizetype n = token.size();
    if (!anyCase) {
        std::copy(t, t + n, o);
        return f;
    }
    for (qsizetype i = 0; i < n; ++i)
        o[i] = fold(t[i]);
    return f;
}

}

char16_t MergeText::foldForSearch(char16_t c) { return fold(c); }

MergeText::MergeText(QString text) : text_(std::move(text)) {}

void MergeText::setText(QString text)
{
    text_ = std::move(text);
    // The waiting values and the index count in the old text, so both go with it.
    pending_.clear();
    indexed_ = false;
}

// Writes the waiting values into the text and brings the index along. With "#a# b" and "xy"
// waiting for the first three characters, the new size is 5 + 2 - 3 = 4 and the text becomes "xy
// b".
void MergeText::apply() const
{
    if (pending_.empty())
        return;
    qsizetype size = text_.size();
    for (const Pending& p : pending_)
        size += p.value.size() - p.len;
    QString out(size, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    const char16_t* t = reinterpret_cast<const char16_t*>(text_.constData());
    qsizetype last = 0;
    // Relies on pending_ being sorted by position and free of overlaps, which replaceAtSigns sees
    // to when it inserts.
    for (const Pending& p : pending_) {
        o = std::copy(t + last, t + p.pos, o);
        o = std::copy(p.value.utf16(), p.value.utf16() + p.value.size(), o);
        last = p.pos + p.len;
    }
    std::copy(t + last, t + text_.size(), o);
    if (indexed_) {
        // The signs left keep their order; each moves by what the values before it added.
        size_t w = 0;
        size_t j = 0;
        qsizetype shift = 0;
        for (size_t r = 0; r < signs_.size(); ++r) {
            if (gone_[r])
                continue;
            // In "#a# #b#" with "xyzt" waiting at 0 for three characters, the signs 0 and 2 are
            // gone, shift is 1, and the signs 4 and 6 move to 5 and 7.
            while (j < pending_.size() && pending_[j].pos < signs_[r]) {
                shift += pending_[j].value.size() - pending_[j].len;
                ++j;
            }
            signs_[w++] = signs_[r] + shift;
        }
        signs_.resize(w);
    }
    text_ = std::move(out);
    pending_.clear();
    // Comes after text_ and signs_ are replaced, because it reads both; it also clears the gone_
    // marks.
    if (indexed_)
        indexFollowers();
}

// Tells whether a waiting value starts inside the n characters from pos, where text_ no longer
// shows what the reader will get. For pos 10 and n 5, a value at 12 counts and one at 15 does not.
// A value at pos itself is not looked for: its sign is marked gone and callers skip it first.
bool MergeText::runsIntoValue(qsizetype pos, qsizetype n) const
{
    if (pending_.empty())
        return false;
    const auto it = std::upper_bound(pending_.begin(), pending_.end(), pos,
                                     [](qsizetype p, const Pending& e) { return p < e.pos; });
    return it != pending_.end() && it->pos < pos + n;
}

void MergeText::index() const
{
    if (indexed_)
        return;
    apply();
    signs_.clear();
    const QStringView t(text_);
    for (qsizetype i = t.indexOf(u'#'); i >= 0; i = t.indexOf(u'#', i + 1))
        signs_.push_back(i);
    indexFollowers();
    indexed_ = true;
}

// Rebuilds what is known about the character after each sign: nexts_, the chains and the quick
// filter. Signs are appended at the tail of their chain, so a chain runs from left to right, which
// the overlap test in replaceAtSigns needs.
void MergeText::indexFollowers() const
{
    nexts_.resize(signs_.size());
    gone_.assign(signs_.size(), 0);
    chainNext_.assign(signs_.size(), -1);
    qint32 tails[kChains] = {};
    std::fill(std::begin(chainHead_), std::end(chainHead_), -1);
    asciiAfter_[0] = asciiAfter_[1] = 0;
    otherAfter_ = false;
    const char16_t* p = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype n = text_.size();
    for (size_t k = 0; k < signs_.size(); ++k) {
        const qsizetype i = signs_[k] + 1;
        // A sign at the very end of the text gets 0 as its follower.
        const char16_t c = i < n ? fold(p[i]) : char16_t(0);
        nexts_[k] = c;
        const int chain = chainOf(c);
        if (chainHead_[chain] < 0)
            chainHead_[chain] = qint32(k);
        else
            chainNext_[size_t(tails[chain])] = qint32(k);
        tails[chain] = qint32(k);
        // Two 64-bit words cover the 128 ASCII characters: "a" (97) is bit 33 of word 1. Other
        // characters share one flag.
        if (c < 128)
            asciiAfter_[c >> 6] |= quint64(1) << (c & 63);
        else
            otherAfter_ = true;
    }
}

// A false answer is certain; a true one only means that it is worth looking, since non-ASCII
// characters share a flag and signs already gone still count until the next apply().
bool MergeText::mayFollow(char16_t c) const
{
    return c < 128 ? (asciiAfter_[c >> 6] >> (c & 63)) & 1 : otherAfter_;
}

const std::vector<qsizetype>& MergeText::signPositions() const
{
    // index() returns at once when the index exists, without writing the waiting values, so
    // apply() has to be called here. After it no listed sign is marked gone. The reference holds
    // until the text changes.
    apply();
    index();
    return signs_;
}

char16_t MergeText::foldedAfter(qsizetype pos) const
{
    apply();
    return pos + 1 < text_.size() ? fold(text_[pos + 1].unicode()) : char16_t(0);
}

// Compares with text_ as it stands, so callers first make sure no waiting value lies in the span.
// With anyCase the given token must already be folded, as the text's side alone is folded here.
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
        return QStringView(text()).contains(token, Qt::CaseInsensitive);
    index();
    // Waiting values hold no "#", so a lone sign is present exactly when one is not marked gone.
    if (token.size() == 1)
        return std::find(gone_.begin(), gone_.end(), 0) != gone_.end();
    const char16_t second = fold(token[1].unicode());
    if (!mayFollow(second))
        return false;
    const Folded f = foldToken(token, true);
    const QStringView fv(f.constData(), f.size());
    for (qint32 c = chainHead_[chainOf(second)]; c >= 0; c = chainNext_[size_t(c)]) {
        const size_t k = size_t(c);
        if (nexts_[k] != second || gone_[k])
            continue;
        // The token would reach into a waiting value, so the values are written and the question
        // asked anew. Nothing waits the second time, so this happens once at most.
        if (runsIntoValue(signs_[k], fv.size())) {
            const QString t = token.toString();  // the token may be a piece of the text
            apply();
            return contains(t);
        }
        if (matchesAt(signs_[k], fv, true))
            return true;
    }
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

// Writes what waits, then starts the replacement again. With pending_ empty, neither of the
// conditions that lead here from replaceAtSigns can hold, so the two do not call each other
// endlessly.
int MergeText::applyAndReplace(QStringView token, QStringView value, bool anyCase)
{
    // The token and the value may be pieces of the text, which is written anew.
    const QString t = token.toString();
    const QString v = value.toString();
    apply();
    return replaceAtSigns(t, v, anyCase);
}

// Replaces the token where it begins at a sign and returns the number of places. It first collects
// the places, then either sets the value aside for each or, when the value holds "#", rebuilds
// text and signs together.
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
    // The places, left to right and without overlap, so that a text without the token costs
    // no copy. A token that would run into a value kept aside is read in the written text.
    QVarLengthArray<qsizetype, 8> places;
    QVarLengthArray<size_t, 8> placeSigns;
    // A one-character token ("#") is at every sign; a longer one only at its chain's.
    const bool chained = len > 1;
    for (qint32 c = chained ? chainHead_[chainOf(second)] : (signs_.empty() ? -1 : 0); c >= 0;
         c = chained ? chainNext_[size_t(c)] : (size_t(c) + 1 < signs_.size() ? c + 1 : -1)) {
        const size_t k = size_t(c);
        const qsizetype pos = signs_[k];
        // Skips a place that overlaps the one before: in "#a#a#" the token "#a#" is taken at 0,
        // and the sign at 2 already belongs to it.
        if ((chained && nexts_[k] != second) || gone_[k] || (!places.isEmpty() && pos < places.back() + len))
            continue;
        if (runsIntoValue(pos, len))
            return applyAndReplace(token, value, anyCase);
        if (matchesAt(pos, fv, anyCase)) {
            places.append(pos);
            placeSigns.append(k);
        }
    }
    if (places.isEmpty())
        return 0;

    const bool valueSigns = value.contains(u'#');
    // The rebuild below copies from text_ and would lose the waiting values, so they are written
    // first.
    if (valueSigns && !pending_.empty())
        return applyAndReplace(token, value, anyCase);
    if (!valueSigns) {
        // The values wait at their places; the signs inside the tokens go.
        const QString kept = value.toString();
        bool before = false;  // a sign just before a place now has the value after it
        for (qsizetype i = 0; i < places.size(); ++i) {
            const qsizetype pos = places[i];
            // Every sign within the token is marked, its closing one too, so that later searches
            // pass over them.
            for (size_t k = placeSigns[i]; k < signs_.size() && signs_[k] < pos + len; ++k)
                gone_[k] = 1;
            const size_t s = placeSigns[i];
            // In "##a#", replacing "#a#" by "x" leaves "#x": the first sign was indexed with "#"
            // after it and now has "x". Only apply() renews that entry, so it is run at once
            // below.
            if (s > 0 && signs_[s - 1] == pos - 1 && !gone_[s - 1])
                before = true;
            // Keeps pending_ in order of position, on which apply() and the binary searches
            // depend.
            const auto at = std::lower_bound(pending_.begin(), pending_.end(), pos,
                                             [](const Pending& e, qsizetype p) { return e.pos < p; });
            pending_.insert(at, Pending{pos, len, kept});
        }
        if (before)
            apply();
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
    // With "#a# #b#" and the value "#xy#" for "#a#", the new signs are 0 and 3, the old sign 2 is
    // dropped, and delta 1 moves 4 and 6 to 5 and 7.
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
    if (k < 0) {
        apply();
        return findExact(text_, part) >= 0;
    }
    index();
    const qsizetype n = text_.size();
    const qsizetype m = part.size();
    // The values kept aside, walked beside the signs: the first one ending after the start.
    size_t v = 0;
    for (size_t r = 0; r < signs_.size(); ++r) {
        if (gone_[r])
            continue;
        // k is the offset of the part's first "#", so the part would begin k characters before the
        // sign. With k 5 and a sign at 12, start is 7; near the beginning of the text it can be
        // negative, which the comparison below rules out.
        const qsizetype start = signs_[r] - k;
        // Starts grow with the signs, so values already passed need no second look and v moves
        // forward only.
        while (v < pending_.size() && pending_[v].pos + pending_[v].len <= start)
            ++v;
        if (v < pending_.size() && pending_[v].pos < start + m) {
            const QString p = part.toString();  // the part may be a piece of the text
            apply();
            return containsExact(p);
        }
        if (start >= 0 && start + m <= n && QStringView(text_).sliced(start, m) == part)
            return true;
    }
    return false;
}

// Handles tokens that do not begin with "#", for which the sign index is no help. The search
// resumes after the replaced token, so the inserted value is not searched itself.
int MergeText::replaceAnywhere(QStringView token, QStringView value, bool anyCase)
{
    apply();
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
    // The signs may have moved, vanished or been added, so the next search by sign must index the
    // text again. When nothing was found the early return keeps the index.
    indexed_ = false;
    return count;
}

}
