#pragma once
#include <QStringList>

#include <memory>
#include <vector>

// The CV numbers of words of the word index `Lexique` as the CV search reads them: each word's
// rows read in one statement, their lists decoded once into sorted numbers. On the embedded
// base the decoded lists stay in memory (a few of the words searched last, about 16 MB at
// most) for as long as the base's stamp of the index (`LexiqueVersion`, moved by triggers at
// every change of `Lexique`, whoever makes it) is the one they were read under; a server base
// keeps no stamp, so its lists are always read again. The rows themselves are read as every
// other workstation reads them: nothing is written.
namespace orv {

class Database;

struct LexiqueList {
    bool present = false;         // the word has at least one row (its lists may all be empty)
    std::vector<qint64> numbers;  // the numbers of its lists, ascending, each once
};

// The lists of `words` (words of the matching normal form, compared without case as the
// index compares them), one for each word in order. False on a database error (the base's
// lastError() tells which); every word then reads as absent.
bool readLexiqueLists(Database& db, const QStringList& words, std::vector<std::shared_ptr<const LexiqueList>>& out);

// How often the lists were read from a base rather than from memory (tests).
qint64 lexiqueListReads();

// Forgets the lists kept in memory.
void forgetLexiqueLists();

}
