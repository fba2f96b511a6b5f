#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// The CV numbers of words of the word index `Lexique` as the CV search reads them: each word's
// rows read in one statement, their lists decoded once into a compact set of numbers. The
// decoded lists stay in memory (about 16 MB at most) and follow the base's journal of the
// index's changes (`LexiqueJournal`, written by triggers at every change of `Lexique`, whoever
// makes it): the numbers a new CV's indexing appended go into the lists kept, a list changed
// otherwise is read again when next asked for, on the embedded base and on a server alike. A
// base without the journal or its triggers has its lists read every time. The rows themselves
// are read as every other workstation reads them: nothing is written.
namespace orv {

class Database;

// A set of CV numbers kept compact, as the index of a large base needs: numbers go in blocks of
// 65,536, each block a sorted array of 16-bit offsets while it holds fewer than 4,096 numbers,
// a bitmap of 8 KB from then on. A word found in half the CVs of a million takes 128 KB instead
// of the 4 MB of its numbers one by one, so the lists of common words do not push the others
// out of memory, and two common words are crossed a machine word at a time.
class CvNumberSet {
public:
    CvNumberSet() = default;
    // From numbers in ascending order, each once (not checked).
    explicit CvNumberSet(const std::vector<qint64>& ascending);

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool contains(qint64 n) const;
    void insert(qint64 n);
    // The numbers in ascending order.
    std::vector<qint64> toVector() const;
    // What the set takes in memory, in bytes.
    qsizetype bytes() const;

    // The numbers in every one of the sets, ascending (none for no set).
    static std::vector<qint64> common(std::vector<const CvNumberSet*> sets);
    // The numbers in any of the sets, ascending, each once.
    static std::vector<qint64> united(const std::vector<const CvNumberSet*>& sets);

private:
    struct Block {
        qint64 high = 0;               // the numbers' value divided by 65,536
        std::vector<quint16> offsets;  // a sparse block: the low 16 bits, ascending
        std::vector<quint64> bits;     // a dense block: 1,024 words, one bit a number
        quint32 count = 0;
        bool dense() const { return !bits.empty(); }
        bool contains(quint16 low) const;
    };
    const Block* find(qint64 high) const;
    std::vector<Block> blocks_;  // ascending by `high`
    qsizetype size_ = 0;
};

struct LexiqueList {
    bool present = false;  // the word has at least one row (its lists may all be empty)
    CvNumberSet numbers;   // the numbers of its lists, each once
};

// What the base says of its word index, read once per search: whether it keeps one (the
// embedded base always; a server base once built) and whether the lists kept in memory follow
// its changes (they were brought up to date from its journal just now).
struct LexiqueState {
    bool kept = true;
    bool followed = false;  // false: no journal or no triggers, lists not kept in memory
    QString base;           // which base: lists of another are never taken for its own
};

// One statement (on a server, once a minute a look at its triggers too): the state of `db`'s
// index, and the lists kept brought up to date with its journal. On a database error the lists
// are not kept (the base's lastError() is cleared: an earlier version's base has no journal).
LexiqueState readLexiqueState(Database& db);
// A search within this time of the look at the other workstations (the user's action under
// way) takes the journal's last row as the look read it.
inline constexpr int kJournalVuFraisMs = 1000;

// The lists of `words` (words of the matching normal form, compared without case as the
// index compares them), one for each word in order, read under `state` (from
// readLexiqueState, just before). False on a database error (the base's lastError() tells
// which); every word then reads as absent.
bool readLexiqueLists(Database& db, const LexiqueState& state, const QStringList& words,
                      std::vector<std::shared_ptr<const LexiqueList>>& out);
// The same, the state read first.
bool readLexiqueLists(Database& db, const QStringList& words, std::vector<std::shared_ptr<const LexiqueList>>& out);
// The lists of `words` that a search may soon ask for, read with the next read `db` sends (on a
// server, no exchange of their own) and kept as readLexiqueLists keeps them. Only while the look
// of the action under way saw the base's journal where the lists kept stand, and only the words
// not kept: otherwise, and on the embedded base, nothing is asked.
void prepareLexiqueLists(Database& db, const QStringList& words);

// Whether a server base has the triggers that write its journal: looked at once a minute for
// each base, as the server's catalogue costs a millisecond a look.
bool serverJournalTriggers(Database& db);

// The words of the index that hold each fragment (a word of the matching normal form, upper
// case) anywhere in them, the fragment itself included, one list for each fragment in order:
// the searches that match inside longer words. The index's words are read from the base once
// and then follow its journal with the lists (a base whose journal is not followed has them
// read at every call). False on a database error (the base's lastError() tells which).
bool readLexiqueWordsHolding(Database& db, const LexiqueState& state, const QStringList& fragments,
                             std::vector<QStringList>& out);

// How often the lists were read from a base rather than from memory (tests).
qint64 lexiqueListReads();

// How often the index's words were read from a base (tests).
qint64 lexiqueWordReads();

// Forgets the lists and the words kept in memory.
void forgetLexiqueLists();

}
