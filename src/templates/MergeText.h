#pragma once
#include <QString>
#include <QStringView>
#include <vector>

// The text of a template while its #tokens# are filled. A merge tests and replaces a few
// hundred tokens in a text of several kilobytes; every token begins with "#", so the text
// keeps the positions of its "#" signs and a token is looked for only there. Replacing
// updates those positions instead of reading the whole text again.
namespace orv {

class MergeText {
public:
    MergeText() = default;
    explicit MergeText(QString text);

    const QString& text() const { return text_; }
    void setText(QString text);
    bool isEmpty() const { return text_.isEmpty(); }

    // Whether the text holds `token` without regard to case. A token beginning with "#" is
    // looked for at the "#" signs only; it may be a prefix of a longer token ("#siret").
    bool contains(QStringView token) const;
    // Whether the text holds `part` written exactly so.
    bool containsExact(QStringView part) const { return text_.contains(part); }

    // Replaces every occurrence of `token`, left to right and without overlap, by `value`;
    // returns how many were replaced. `replace` ignores case, `replaceExact` does not.
    int replace(QStringView token, QStringView value);
    int replaceExact(QStringView token, QStringView value);
    // Removes every occurrence (any case).
    int remove(QStringView token) { return replace(token, {}); }

private:
    int replaceAtSigns(QStringView token, QStringView value, bool anyCase);
    int replaceAnywhere(QStringView token, QStringView value, bool anyCase);
    bool matchesAt(qsizetype pos, QStringView folded, bool anyCase) const;
    void index() const;

    QString text_;
    mutable std::vector<qsizetype> signs_;  // positions of "#", ascending
    mutable bool indexed_ = false;
};

}
