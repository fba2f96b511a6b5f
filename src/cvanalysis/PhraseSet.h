#pragma once
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A fixed list of phrases sought all at once in a text: one pass over the text tells, for each
// phrase, whether it occurs (anywhere, inside longer words too) and where its first and last
// occurrences start. The scores of a CV or a letter look for some eighty phrases in every
// text; one pass costs less than eighty searches. Built once (an Aho-Corasick automaton over
// the characters of the phrases) and read by any number of threads.
namespace orv::cvtext {

class PhraseSet {
public:
    explicit PhraseSet(std::span<const QStringView> phrases);

    // What one pass found: per phrase (in the order given), -1 when absent, else the start of
    // its first and of its last occurrence (overlapping occurrences included).
    struct Found {
        QVarLengthArray<qsizetype, 96> first;
        QVarLengthArray<qsizetype, 96> last;
        bool has(qsizetype k) const { return first[k] >= 0; }
    };
    Found scan(QStringView text) const;

    qsizetype size() const { return qsizetype(longueurs_.size()); }
    qsizetype length(qsizetype k) const { return longueurs_[std::size_t(k)]; }

private:
    int symbole(char16_t c) const;
    void encoder();

    std::vector<char16_t> alphabet_;                      // the phrases' characters, sorted
    std::array<std::uint8_t, 256> symboles256_{};          // code of a character below 256, 0: none
    int largeur_ = 1;                                      // symbols, 0 being "no phrase's"
    std::vector<std::int32_t> transitions_;               // at row + symbol, the next row (~row: it ends phrases)
    bool au_dela_ = false;                                // a phrase holds a character beyond 255
    std::vector<std::vector<std::int32_t>> sorties_;      // phrases ending at each state
    std::vector<qsizetype> longueurs_;
};

}
