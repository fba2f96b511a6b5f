/*
 * Compiles the phrases into a state table and runs a text through it one character at a time. The
 * constructor numbers the characters in use, grows a trie over those numbers, fills its gaps
 * breadth first, then has encoder() turn state numbers into the row offsets scan() follows.
 * Comparison is by exact UTF-16 unit, so text and phrases must already share the same case.
 */
#include "cvanalysis/PhraseSet.h"

#include <algorithm>
#include <deque>

namespace orv::cvtext {

// Keeps codes and lengths but no view of the phrases. Equal phrases end at the same state, each
// reported under its own index.
PhraseSet::PhraseSet(std::span<const QStringView> phrases)
{
    for (QStringView p : phrases)
        for (QChar c : p)
            alphabet_.push_back(c.unicode());
    std::sort(alphabet_.begin(), alphabet_.end());
    alphabet_.erase(std::unique(alphabet_.begin(), alphabet_.end()), alphabet_.end());
    // One column more than the alphabet: symbol 0 has no trie branch, so a character foreign to
    // the phrases leads back to the root.
    largeur_ = int(alphabet_.size()) + 1;
    for (std::size_t k = 0; k < alphabet_.size(); ++k)
        if (alphabet_[k] < 256)
            symboles256_[alphabet_[k]] = std::uint8_t(k + 1);

    // The trie of the phrases; -1 where no phrase goes on.
    std::vector<std::int32_t> fils(std::size_t(largeur_), -1);
    sorties_.emplace_back();
    for (QStringView p : phrases) {
        std::int32_t etat = 0;
        for (QChar c : p) {
            const int s = symbole(c.unicode());
            std::int32_t& suite = fils[std::size_t(etat) * std::size_t(largeur_) + std::size_t(s)];
            if (suite < 0) {
                suite = std::int32_t(sorties_.size());
                sorties_.emplace_back();
                fils.resize(fils.size() + std::size_t(largeur_), -1);
            }
            // Looked up again because the resize may have moved the storage that suite refers to.
            etat = fils[std::size_t(etat) * std::size_t(largeur_) + std::size_t(s)];
        }
        sorties_[std::size_t(etat)].push_back(std::int32_t(longueurs_.size()));
        longueurs_.push_back(p.size());
    }

    // Breadth first: each state's missing moves are those of its longest proper suffix that
    // is a state, and it ends the phrases that suffix ends.
    transitions_ = fils;
    std::vector<std::int32_t> repli(sorties_.size(), 0);
    std::deque<std::int32_t> file;
    for (int s = 0; s < largeur_; ++s) {
        std::int32_t& t = transitions_[std::size_t(s)];
        if (t < 0) {
            t = 0;
        } else {
            repli[std::size_t(t)] = 0;
            file.push_back(t);
        }
    }
    while (!file.empty()) {
        const std::int32_t etat = file.front();
        file.pop_front();
        // The fallback state is the root or left the queue earlier, so its list and moves are
        // already complete.
        const std::vector<std::int32_t>& herite = sorties_[std::size_t(repli[std::size_t(etat)])];
        sorties_[std::size_t(etat)].insert(sorties_[std::size_t(etat)].end(), herite.begin(), herite.end());
        for (int s = 0; s < largeur_; ++s) {
            std::int32_t& t = transitions_[std::size_t(etat) * std::size_t(largeur_) + std::size_t(s)];
            // With AB and BC, the state after AB falls back to B; on C it takes B's move to BC, so
            // ABC yields both.
            const std::int32_t parRepli =
                transitions_[std::size_t(repli[std::size_t(etat)]) * std::size_t(largeur_) + std::size_t(s)];
            if (t < 0) {
                t = parRepli;
            } else {
                repli[std::size_t(t)] = parRepli;
                file.push_back(t);
            }
        }
    }
    encoder();
}

void PhraseSet::encoder()
{
    // Each move gives the row of the state it leads to, its bits inverted when the state ends
    // phrases: the pass reads one entry a character and looks at the phrases only there.
    for (std::int32_t& t : transitions_) {
        const std::int32_t rang = t * largeur_;
        // ~ rather than minus, since row 0 has no negative; with four columns, state 3 is row 12,
        // stored as -13 when it ends phrases.
        t = sorties_[std::size_t(t)].empty() ? rang : ~rang;
    }
    au_dela_ = std::any_of(alphabet_.begin(), alphabet_.end(), [](char16_t c) { return c >= 256; });
}

int PhraseSet::symbole(char16_t c) const
{
    if (c < 256)
        return symboles256_[c];
    const auto it = std::lower_bound(alphabet_.begin(), alphabet_.end(), c);
    return it != alphabet_.end() && *it == c ? int(it - alphabet_.begin()) + 1 : 0;
}

PhraseSet::Found PhraseSet::scan(QStringView text) const
{
    Found f;
    f.first.resize(size());
    f.last.resize(size());
    std::fill(f.first.begin(), f.first.end(), -1);
    std::fill(f.last.begin(), f.last.end(), -1);
    const char16_t* t = text.utf16();
    const std::int32_t* transitions = transitions_.data();
    const std::uint8_t* symboles = symboles256_.data();
    std::int32_t rang = 0;  // the row of the state
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t[i];
        const int s = c < 256 ? symboles[c] : (au_dela_ ? symbole(c) : 0);
        rang = transitions[rang + s];
        if (rang >= 0)
            continue;
        rang = ~rang;
        for (const std::int32_t k : sorties_[std::size_t(rang / largeur_)]) {
            // A phrase of 3 characters ending at i = 6 starts at 4. Its length is fixed, so its
            // starts come in ascending order and the first hit is the earliest.
            const qsizetype debut = i + 1 - longueurs_[std::size_t(k)];
            if (f.first[k] < 0)
                f.first[k] = debut;
            f.last[k] = debut;
        }
    }
    return f;
}

}
