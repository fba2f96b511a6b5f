#include "cvanalysis/LexiqueLists.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>

#include "database/Database.h"
#include "database/Schema.h"

namespace orv {

namespace {

// Numbers kept in memory at most (8 bytes each): the lists of a few dozen common words of a
// base of 100,000 CVs.
constexpr qsizetype kKeptNumbers = 2'000'000;

struct Kept {
    QString file;  // the base the lists were read from
    qint64 stamp = 0;
    struct Entry {
        std::shared_ptr<const LexiqueList> list;
        quint64 used = 0;
    };
    QHash<QString, Entry> words;  // by upper-case word
    qsizetype numbers = 0;
    quint64 tick = 0;
    qint64 reads = 0;
    std::vector<qint64> scratch;  // the numbers of the word being read, kept for the next read

    void clear()
    {
        file.clear();
        words.clear();
        numbers = 0;
    }
    // What a list takes of the room: its numbers, plus a few for its entry, so that many short
    // lists do not pile up either.
    static qsizetype room(const LexiqueList& l) { return qsizetype(l.numbers.size()) + 16; }
    void keep(const QString& word, std::shared_ptr<const LexiqueList> list)
    {
        const qsizetype n = room(*list);
        if (n > kKeptNumbers)
            return;
        // The least recently used lists make room.
        while (numbers + n > kKeptNumbers && !words.isEmpty()) {
            auto oldest = words.begin();
            for (auto it = words.begin(); it != words.end(); ++it)
                if (it->used < oldest->used)
                    oldest = it;
            numbers -= room(*oldest->list);
            words.erase(oldest);
        }
        numbers += n;
        words.insert(word, {std::move(list), ++tick});
    }
};

Kept& kept()
{
    static Kept k;
    return k;
}

qint64 number(QByteArrayView text, bool* ok)
{
    qint64 v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    *ok = r.ec == std::errc() && r.ptr == text.data() + text.size() && !text.isEmpty();
    return v;
}

// The stamp of the index, when the base keeps one that every change of `Lexique` moves: the
// stamp's row and its three triggers. None on a server base, or on a file made before the stamp
// came (its lists are then always read from the base).
std::optional<qint64> indexStamp(Database& db)
{
    if (db.engine() != Engine::SQLite)
        return std::nullopt;
    static const QString sql = [] {
        QStringList noms;
        for (const QString& n : lexiqueStampTriggers())
            noms << QLatin1Char('\'') + n + QLatin1Char('\'');
        return QStringLiteral("SELECT Version, (SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                              "tbl_name = 'Lexique' AND name IN (%1)) FROM LexiqueVersion LIMIT 1")
            .arg(noms.join(QStringLiteral(", ")));
    }();
    std::optional<qint64> stamp;
    const bool ok = db.readRows(sql, {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
        bool versionOk = false, triggersOk = false;
        const qint64 version = number(c[0], &versionOk);
        if (versionOk && number(c[1], &triggersOk) == lexiqueStampTriggers().size() && triggersOk)
            stamp = version;
        return false;
    });
    if (!ok)
        db.clearError();
    return stamp;
}

// The digits leading eight bytes at p, their number and value: little-endian, the first byte
// the highest digit. 8 when all are digits (the value is then not given).
inline int leadingDigits(const char* p, quint64* value)
{
    quint64 w;
    std::memcpy(&w, p, 8);
    const quint64 t = w ^ 0x3030303030303030ULL;  // a digit byte becomes 0 to 9
    // The high bit of each byte that is not a digit (a carry only runs past the first one).
    const quint64 other = (t | (t + 0x7676767676767676ULL)) & 0x8080808080808080ULL;
    if (other == 0)
        return 8;
    const int n = std::countr_zero(other) / 8;
    // The n digits moved to the high bytes, zeros below, then folded in pairs.
    quint64 v = t << (8 * (8 - n));
    v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFULL;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
    *value = (v * 10000 + (v >> 32)) & 0x00000000FFFFFFFFULL;
    return n;
}

// The numbers of an index text (numbers separated by blanks; anything but a digit separates),
// appended in their order. A number is read eight bytes at once, except near the end of the
// text and from eight digits on.
void appendNumbers(QByteArrayView text, std::vector<qint64>& out)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    for (;;) {
        while (p != end && unsigned(*p - '0') > 9)
            ++p;
        if (p == end)
            return;
        if (end - p >= 8) {
            quint64 v;
            const int n = leadingDigits(p, &v);
            if (n < 8) {
                out.push_back(qint64(v));
                p += n;
                continue;
            }
        }
        quint64 n = 0;
        do
            n = n * 10 + quint64(*p++ - '0');
        while (p != end && unsigned(*p - '0') <= 9);
        out.push_back(qint64(n));
    }
}

// Sorted, each number once. The ascending runs the lists already hold are merged: a word's rows
// come mostly in order (each new row starts with a newer CV), a re-indexed CV's number making a
// few more runs. Many runs (lists in no order at all) are simply sorted.
void sortOnce(std::vector<qint64>& v)
{
    std::vector<size_t> bounds{0};
    bool repeated = false;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i] < v[i - 1])
            bounds.push_back(i);
        else if (v[i] == v[i - 1])
            repeated = true;
    }
    if (bounds.size() == 1 && !repeated)
        return;
    if (bounds.size() > 64) {
        std::sort(v.begin(), v.end());
        bounds.resize(1);
    }
    bounds.push_back(v.size());
    while (bounds.size() > 2) {
        std::vector<size_t> merged{0};
        for (size_t k = 0; k + 2 < bounds.size(); k += 2) {
            std::inplace_merge(v.begin() + qsizetype(bounds[k]), v.begin() + qsizetype(bounds[k + 1]),
                               v.begin() + qsizetype(bounds[k + 2]));
            merged.push_back(bounds[k + 2]);
        }
        if ((bounds.size() - 1) % 2 == 1)  // an odd run left for the next round
            merged.push_back(bounds.back());
        bounds.swap(merged);
    }
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}

bool readLexiqueLists(Database& db, const QStringList& words, std::vector<std::shared_ptr<const LexiqueList>>& out)
{
    Kept& k = kept();
    const std::optional<qint64> stamp = indexStamp(db);
    const QString file = db.filePath();
    if (!stamp || k.file != file || k.stamp != *stamp) {
        k.clear();
        if (stamp) {
            k.file = file;
            k.stamp = *stamp;
        }
    }

    out.assign(size_t(words.size()), nullptr);
    // The words not in memory, each once, with where their lists go.
    struct Pending {
        QString word;
        std::shared_ptr<LexiqueList> list;
    };
    QHash<QString, qsizetype> pendingIndex;
    std::vector<Pending> pending;
    std::vector<qsizetype> slot(size_t(words.size()), -1);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString key = words[i].toUpper();
        if (stamp) {
            const auto it = k.words.find(key);
            if (it != k.words.end()) {
                it->used = ++k.tick;
                out[size_t(i)] = it->list;
                continue;
            }
        }
        auto p = pendingIndex.constFind(key);
        if (p == pendingIndex.constEnd()) {
            p = pendingIndex.insert(key, qsizetype(pending.size()));
            pending.push_back({words[i], std::make_shared<LexiqueList>()});
        }
        slot[size_t(i)] = *p;
    }
    if (pending.empty())
        return true;

    QString marks;
    QVariantList values;
    for (const Pending& p : pending) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        values << p.word;
    }
    ++k.reads;
    // The rows of one word come one after another (the index on the word): its name is
    // compared again only when it changes, and its numbers go to its list in one piece.
    QByteArray lastWord;
    LexiqueList* current = nullptr;
    std::vector<qint64>& scratch = k.scratch;
    scratch.clear();
    auto flush = [&] {
        if (current)
            current->numbers.insert(current->numbers.end(), scratch.cbegin(), scratch.cend());
        scratch.clear();
    };
    // On the embedded base a word's rows in the order they were made, through the index on the
    // word alone: the table is then read forward and the lists mostly come in order.
    const QString sql = QStringLiteral("select Mot, NumCV from Lexique where Mot in (") + marks + QLatin1Char(')')
                        + (db.engine() == Engine::SQLite ? QStringLiteral(" order by Mot, rowid") : QString());
    const bool ok = db.readRows(sql, values, StatementForm::Access, [&](std::span<const QByteArrayView> c) {
        if (!current || c[0] != QByteArrayView(lastWord)) {
            flush();
            lastWord = c[0].toByteArray();
            const auto p = pendingIndex.constFind(QString::fromUtf8(c[0]).toUpper());
            current = p == pendingIndex.constEnd() ? nullptr : pending[size_t(*p)].list.get();
            if (!current)
                return true;
            current->present = true;
        }
        appendNumbers(c[1], scratch);
        return true;
    });
    flush();
    if (!ok) {
        const auto absent = std::make_shared<const LexiqueList>();
        std::fill(out.begin(), out.end(), absent);
        return false;
    }
    for (Pending& p : pending) {
        std::vector<qint64>& v = p.list->numbers;
        sortOnce(v);
        if (stamp)
            k.keep(p.word.toUpper(), p.list);
    }
    for (size_t i = 0; i < out.size(); ++i)
        if (slot[i] >= 0)
            out[i] = pending[size_t(slot[i])].list;
    return true;
}

qint64 lexiqueListReads() { return kept().reads; }

void forgetLexiqueLists() { kept().clear(); }

}
