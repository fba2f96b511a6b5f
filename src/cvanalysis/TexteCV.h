#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <initializer_list>

// Small text primitives of the CV analysis. The analysis was written against a text model
// with 1-based positions, blank-only trimming, a lenient leading-number reader and a
// character-by-character case conversion; these helpers give exactly that model, so the
// parsers read like the rules they implement and keep their positions and cut lengths.
namespace orv::cvtext {

// Thrown by the helpers where the text model fails a step: a cut at a position below 1, a
// negative length, an element read outside a list. The parsers catch it per step and go on
// with the next one, leaving what the failed step had not yet written.
struct StepFailure {};

// Runs one step; a StepFailure inside it abandons the step only.
template <typename F>
inline void step(F&& f)
{
    try {
        f();
    } catch (const StepFailure&) {
    }
}

// The value of a text: blanks, tabs and line feeds are skipped wherever they stand, then an
// optional sign, digits with at most one "." and an optional exponent are read up to the
// first other character. 0 when the text does not begin with a number ("06 12 34" reads
// 61234, "1AA" reads 1, "PARIS" reads 0).
double leadingValue(QStringView text);

// A number written back into a text: whole numbers in plain digits.
QString numberText(double value);

// Upper and lower case one character at a time (lengths never change: "ß" stays "ß").
inline char16_t upperChar(char16_t u)
{
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
    if (u == 0xB5 || QChar::isSurrogate(u))
        return u;  // the micro sign has no capital in the code page
    const char32_t up = QChar::toUpper(char32_t(u));
    return up <= 0xFFFF ? char16_t(up) : u;
}
QString upper(QStringView text);
// The first characters of `t` upper-cased into `d` while they come in blocks of eight
// printable ASCII characters; returns how many were written (a multiple of eight), so that
// a caller with rules for other characters goes on one character at a time from there.
qsizetype upperPrintableAscii(const char16_t* t, char16_t* d, qsizetype n);
QString lower(QStringView text);

// Blanks (only the space character) removed at both ends.
QStringView trimBlanks(QStringView text);
inline QString trimmed(QStringView text) { return trimBlanks(text).toString(); }

// 1-based position of `what` in `text` from position `from`, 0 when absent. An empty
// `what` is found at `from` in a non-empty text; nothing is found in an empty text.
qsizetype pos(QStringView text, QStringView what, qsizetype from = 1,
              Qt::CaseSensitivity cs = Qt::CaseSensitive);
inline bool holds(QStringView text, QStringView what) { return pos(text, what) > 0; }

// 0-based place of `what` in `text` from `from` on, exactly; -1 when absent.
qsizetype indexOf(QStringView text, QStringView what, qsizetype from = 0);

// Substrings with 1-based positions. `mid` from `start` to the end, or `length`
// characters; a start beyond the end gives an empty text. A start below 1 or a negative
// length throws StepFailure, as does a negative count for left/right.
QString mid(QStringView text, qsizetype start);
QString mid(QStringView text, qsizetype start, qsizetype length);
QString left(QStringView text, qsizetype count);
QString right(QStringView text, qsizetype count);

// Every non-overlapping occurrence replaced, scanning from the left. A text without the
// pattern is left untouched (no copy).
void replaceAll(QString& text, QStringView what, QStringView by,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Pieces between single blanks; two blanks in a row give an empty piece. An empty text
// has no piece at all.
QStringList splitBlanks(const QString& text);
// The same pieces as views into the text, for rules that only read them.
using BlankPieces = QVarLengthArray<QStringView, 32>;
void splitBlanks(QStringView text, BlankPieces& pieces);

// The pieces of a text between the places of `sep` (not empty), empty ones kept: what the
// library's split gives, found by the searches above.
QList<QStringView> splitViews(QStringView text, QStringView sep);
// The words between blanks, runs of blanks skipped: what the library's split at a blank
// without empty parts gives, without a search started at each word.
QList<QStringView> splitWords(QStringView text);
QStringList splitCopies(QStringView text, QStringView sep);

// The texts one after the other.
inline QString concat(std::initializer_list<QStringView> parts)
{
    qsizetype n = 0;
    for (QStringView p : parts)
        n += p.size();
    QString r;
    r.reserve(n);
    for (QStringView p : parts)
        r.append(p);
    return r;
}

// Element k of a list; throws StepFailure outside it.
inline const QString& at(const QStringList& list, qsizetype k)
{
    if (k < 0 || k >= list.size())
        throw StepFailure{};
    return list[k];
}
inline QStringView at(const QList<QStringView>& list, qsizetype k)
{
    if (k < 0 || k >= list.size())
        throw StepFailure{};
    return list[k];
}

// The Windows-1252 code of a character, 63 ("?") for a character outside the code page.
int ansiCode(QChar c);

// The current year. Reading the clock costs a system call (the time zone is looked at each
// time), and the rules of one CV ask for the year at every line: while a YearOfWork lives,
// the year it read is given instead.
int currentYear();
class YearOfWork {
public:
    YearOfWork();
    ~YearOfWork();
    YearOfWork(const YearOfWork&) = delete;
    YearOfWork& operator=(const YearOfWork&) = delete;

private:
    int avant_;
};

}
