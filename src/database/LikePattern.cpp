/*
 * Reads a LIKE pattern, in Access or MySQL syntax, into a list of elements, then either matches
 * texts against that list or writes it out again for another reader. The constructor does all the
 * parsing; the matcher and the three writers only walk the finished list, so none of them sees the
 * source syntax any more. Letters are kept both folded and as written: matching uses the folded
 * form, while the writers use the raw one and leave letter case to whatever reads their output.
 */
#include "database/LikePattern.h"

#include <QChar>

namespace orv {

namespace {

// Folds one UTF-16 unit, with a short path for ASCII. Pattern and text must both go through it,
// since `matches` compares the results directly.
inline char16_t fold(char16_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c;
    return QChar::toCaseFolded(c);
}

} // namespace

LikePattern::LikePattern(QStringView p, Syntax syntax, QChar escape)
{
    const qsizetype n = p.size();
    elements_.reserve(n);
    auto addChar = [this](char16_t c) {
        Element e;
        e.kind = Kind::Char;
        e.raw = c;
        e.c = fold(c);
        elements_.append(e);
    };
    // Adjacent wildcards collapse into one element, so "a**b" is stored like "a*b". `toRegExp`
    // relies on this when it drops just one wildcard at each end.
    auto addAny = [this] {
        if (elements_.isEmpty() || elements_.last().kind != Kind::Any)
            elements_.append(Element{Kind::Any});
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        // Tested before either syntax, so an escaped wildcard becomes a plain character. The
        // default escape is null, which turns this off; an escape character that ends the pattern
        // has nothing to protect and stands for itself.
        if (!escape.isNull() && c == escape.unicode() && i + 1 < n) {
            addChar(p[++i].unicode());
            continue;
        }
        if (syntax == Syntax::MySql) {
            if (c == '%')
                addAny();
            else if (c == '_')
                elements_.append(Element{Kind::One});
            else
                addChar(c);
            continue;
        }
        switch (c) {
        case '*':
        case '%':
            addAny();
            break;
        case '?':
        case '_':
            elements_.append(Element{Kind::One});
            break;
        case '[': {
            // The class ends at the first ] after at least one character ([]] is "]").
            qsizetype close = -1;
            for (qsizetype j = i + 2; j < n; ++j)
                if (p[j] == u']') {
                    close = j;
                    break;
                }
            // Without a closing bracket only the [ is taken literally; the characters after it are
            // still read normally, wildcards included.
            if (close < 0) {
                addChar(c);
                break;
            }
            QStringView body = p.mid(i + 1, close - i - 1);
            Element e{Kind::Class};
            // A lone ! is a member rather than a negation, so [!] means the character "!".
            if (body.size() > 1 && body[0] == u'!') {
                e.negated = true;
                body = body.mid(1);
            }
            for (qsizetype k = 0; k < body.size(); ++k) {
                const char16_t first = body[k].unicode();
                // A dash makes a range only with a character on both sides: [A-C] stores the pair
                // A,C, while [a-] stores a,a and -,-.
                if (k + 2 < body.size() && body[k + 1] == u'-') {
                    const char16_t last = body[k + 2].unicode();
                    e.members.append(QChar(first));
                    e.members.append(QChar(last));
                    k += 2;
                } else {
                    e.members.append(QChar(first));
                    e.members.append(QChar(first));
                }
            }
            i = close;
            // A class of one character is stored as that character, so [*] is a literal star and
            // `hasClass` stays false for it. A negated one such as [!a] must remain a class.
            if (!e.negated && e.members.size() == 2 && e.members[0] == e.members[1])
                addChar(e.members[0].unicode());
            else
                elements_.append(e);
            break;
        }
        default:
            addChar(c);
        }
    }
}

bool LikePattern::hasClass() const
{
    for (const Element& e : elements_)
        if (e.kind == Kind::Class)
            return true;
    return false;
}

// Range bounds are stored unfolded, so the text's character is tried as it is, in lower case and
// in upper case: "b" falls in [A-C] through "B". Negation applies to the combined result, so [!a]
// refuses "A" too.
bool LikePattern::classMatches(const Element& e, char16_t c) const
{
    // The case forms of a character of the basic plane stay in that plane.
    const char16_t forms[3] = {c, char16_t(QChar::toLower(char32_t(c))), char16_t(QChar::toUpper(char32_t(c)))};
    bool found = false;
    for (qsizetype k = 0; k + 1 < e.members.size() && !found; k += 2) {
        const char16_t lo = e.members[k].unicode(), hi = e.members[k + 1].unicode();
        for (char16_t f : forms)
            if (f >= lo && f <= hi) {
                found = true;
                break;
            }
    }
    return found != e.negated;
}

// Walks the text once and, on a mismatch, returns to the latest wildcard and lets it take one more
// unit. With "*ab" on "aab", the first try fails at the second "a", the wildcard then takes one
// "a" and the rest matches. Going back to earlier wildcards is never needed, as the latest can
// absorb whatever they could. The whole text must be consumed.
bool LikePattern::matches(QStringView text) const
{
    const qsizetype n = text.size(), m = elements_.size();
    qsizetype i = 0, p = 0, starP = -1, starI = 0;
    while (i < n) {
        if (p < m) {
            const Element& e = elements_[p];
            if (e.kind == Kind::Any) {
                starP = p++;
                starI = i;
                continue;
            }
            const char16_t c = text[i].unicode();
            const bool ok = e.kind == Kind::One || (e.kind == Kind::Char ? fold(c) == e.c : classMatches(e, c));
            if (ok) {
                ++i;
                ++p;
                continue;
            }
        }
        if (starP < 0)
            return false;
        p = starP + 1;
        i = ++starI;
    }
    // The text is used up; a wildcard left over can still stand for an empty run, anything else
    // means no match.
    while (p < m && elements_[p].kind == Kind::Any)
        ++p;
    return p == m;
}

QString LikePattern::toAccess() const
{
    QString out;
    out.reserve(elements_.size() + 8);
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Kind::Any:
            out += u'%';
            break;
        case Kind::One:
            out += u'_';
            break;
        case Kind::Char:
            // Bracketing makes a literal survive another Access reading, as [[] is read back as
            // "[". A ] needs none, being special only after an opening bracket.
            if (e.raw == '*' || e.raw == '?' || e.raw == '[' || e.raw == '%' || e.raw == '_') {
                out += u'[';
                out += QChar(e.raw);
                out += u']';
            } else {
                out += QChar(e.raw);
            }
            break;
        case Kind::Class:
            out += u'[';
            if (e.negated)
                out += u'!';
            for (qsizetype k = 0; k + 1 < e.members.size(); k += 2) {
                out += e.members[k];
                if (e.members[k + 1] != e.members[k]) {
                    out += u'-';
                    out += e.members[k + 1];
                }
            }
            out += u']';
            break;
        }
    }
    return out;
}

QString LikePattern::toMySqlLike(bool* needsEscape) const
{
    QString out;
    out.reserve(elements_.size() + 8);
    bool escape = false;
    for (const Element& e : elements_) {
        switch (e.kind) {
        case Kind::Any:
            out += u'%';
            break;
        case Kind::One:
            out += u'_';
            break;
        case Kind::Char:
            switch (e.raw) {
            case '%':
            case '_':
            case '!':
                // The escape character is itself escaped, so a literal "!" comes out as "!!".
                out += u'!';
                escape = true;
                break;
            case '*':
            case '?':
            case '[':
            case '\\':
                // Literal for MySQL, but a second rewriting would read them again: the ESCAPE
                // clause marks the pattern as already written for MySQL.
                escape = true;
                break;
            default:
                break;
            }
            out += QChar(e.raw);
            break;
        case Kind::Class:
            out += u'_'; // callers use toRegExp() when hasClass()
            break;
        }
    }
    if (needsEscape)
        *needsEscape = escape;
    return out;
}

QString LikePattern::toRegExp() const
{
    // Written without backslashes where it can be (a metacharacter as a one-character class,
    // the end as "no character follows" in dot-all mode), so the text means the same whether
    // or not the server reads backslashes in literals as escapes.
    qsizetype first = 0, last = elements_.size();
    // A wildcard at either end is expressed by leaving out the anchor on that side: "*abc*"
    // becomes just "abc".
    const bool openStart = last > 0 && elements_[0].kind == Kind::Any;
    if (openStart)
        ++first;
    // Comparing with `first` keeps a lone "*" from being counted at both ends.
    const bool openEnd = last > first && elements_[last - 1].kind == Kind::Any;
    if (openEnd)
        --last;
    QString body;
    // The end test also uses a dot, which must see line breaks, so it needs dot-all mode even when
    // the body has no dot.
    bool dot = !openEnd && !(first == last && openStart);
    for (qsizetype k = first; k < last; ++k) {
        const Element& e = elements_[k];
        switch (e.kind) {
        case Kind::Any:
            body += QStringLiteral(".*");
            dot = true;
            break;
        case Kind::One:
            body += u'.';
            dot = true;
            break;
        case Kind::Char:
            if (QStringView(u".|?*+()[{}$").contains(QChar(e.raw))) {
                body += u'[';
                body += QChar(e.raw);
                body += u']';
            } else if (e.raw == '^' || e.raw == '\\') {
                // A caret cannot be wrapped like the others, since it would negate the class.
                body += u'\\';
                body += QChar(e.raw);
            } else {
                body += QChar(e.raw);
            }
            break;
        case Kind::Class:
            body += u'[';
            if (e.negated)
                body += u'^';
            for (qsizetype m = 0; m + 1 < e.members.size(); m += 2) {
                // A range writes first, dash, last; a single character stops after its first copy.
                for (const QChar c : {e.members[m], e.members[m + 1]}) {
                    if (QStringView(u"\\^[]-").contains(c))
                        body += u'\\';
                    body += c;
                    if (e.members[m + 1] == e.members[m])
                        break;
                    if (c == e.members[m])
                        body += u'-';
                }
            }
            body += u']';
            break;
        }
    }
    QString out;
    if (dot)
        out += QStringLiteral("(?s)");
    if (!openStart)
        out += u'^';
    out += body;
    if (!openEnd && !(first == last && openStart))
        out += QStringLiteral("(?!.)");
    return out.isEmpty() ? QStringLiteral("^") : out; // "*": any text
}

}
