#pragma once
#include <QString>
#include <QStringView>
#include <vector>

#include "shared/TextForms.h"

// The text of a template while its #tokens# are filled. A merge tests and replaces a few
// hundred tokens in a text of several kilobytes; every token begins with "#", so the text
// keeps the positions of its "#" signs and a token is looked for only there. A value without
// a sign is kept aside, at the place of its token, until someone reads the text: the text is
// then written once with all of them, instead of moving its tail at each replacement.
namespace orv {

class MergeText {
public:
    MergeText() = default;
    explicit MergeText(QString text);

    const QString& text() const
    {
        apply();
        return text_;
    }
    void setText(QString text);
    bool isEmpty() const { return text().isEmpty(); }

    // Whether the text holds `token` without regard to case. A token beginning with "#" is
    // looked for at the "#" signs only; it may be a prefix of a longer token ("#siret").
    bool contains(QStringView token) const;
    // Whether the text holds `part` written exactly so.
    bool containsExact(QStringView part) const;

    // Replaces every occurrence of `token`, left to right and without overlap, by `value`;
    // returns how many were replaced. `replace` ignores case, `replaceExact` does not.
    int replace(QStringView token, QStringView value);
    int replaceExact(QStringView token, QStringView value);
    // Removes every occurrence (any case).
    int remove(QStringView token) { return replace(token, {}); }
    // Replaces `token` (any case) by the value `make` gives, which is made only when the
    // text holds the token.
    template <typename F>
    int replaceWith(QStringView token, F&& make)
    {
        return contains(token) ? replace(token, make()) : 0;
    }

    // The positions of the "#" signs, ascending, and whether the text holds at `pos` a
    // token given in folded form (small letters, see foldForSearch).
    const std::vector<qsizetype>& signPositions() const;
    bool holdsFoldedAt(qsizetype pos, QStringView folded) const
    {
        apply();
        return matchesAt(pos, folded, true);
    }
    // The character after the "#" at `pos`, folded (0 at the end of the text).
    char16_t foldedAfter(qsizetype pos) const;
    static char16_t foldForSearch(char16_t c);

private:
    int replaceAtSigns(QStringView token, QStringView value, bool anyCase);
    int applyAndReplace(QStringView token, QStringView value, bool anyCase);
    int replaceAnywhere(QStringView token, QStringView value, bool anyCase);
    bool matchesAt(qsizetype pos, QStringView folded, bool anyCase) const;
    void index() const;
    void indexFollowers() const;
    // Whether some "#" is followed by the folded character `c` (a quick refusal).
    bool mayFollow(char16_t c) const;
    // Writes the values kept aside into the text.
    void apply() const;
    // Whether a token of `n` characters at the sign at `pos` would run into a value kept aside.
    bool runsIntoValue(qsizetype pos, qsizetype n) const;

    // A value waiting to take the place of the token at `pos` (`len` characters) of text_.
    struct Pending {
        qsizetype pos;
        qsizetype len;
        QString value;
    };

    mutable QString text_;
    mutable std::vector<Pending> pending_;  // ascending, apart from each other
    mutable std::vector<qsizetype> signs_;  // positions of "#" in text_, ascending
    mutable std::vector<char16_t> nexts_;   // folded character after each "#" (0 at the end)
    mutable std::vector<char> gone_;        // a sign inside a token whose value is kept aside
    // The signs by the character after them (ASCII, or one chain for all the others), each
    // chain ascending: a token is tried only at the signs its second character follows.
    static constexpr int kChains = 129;
    static int chainOf(char16_t c) { return c < 128 ? int(c) : 128; }
    mutable qint32 chainHead_[kChains] = {};
    mutable std::vector<qint32> chainNext_;
    mutable quint64 asciiAfter_[2] = {0, 0};  // folded ASCII characters seen after a "#"
    mutable bool otherAfter_ = false;        // a character beyond ASCII seen after a "#"
    mutable bool indexed_ = false;
};

}
