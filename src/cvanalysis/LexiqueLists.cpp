#include "cvanalysis/LexiqueLists.h"
#include "database/ValeursSuivies.h"

#include <QHash>
#include <QSet>
#include <QElapsedTimer>
#include <QSqlDatabase>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "database/Database.h"
#include "database/Schema.h"

namespace orv {

namespace {

// Memory the kept lists take at most: the lists of a hundred common words of a base of a
// million CVs, or of nearly all the words a day's searches use on a base of 100,000.
constexpr qsizetype kKeptBytes = 16 * 1024 * 1024;

void appendNumbers(QByteArrayView text, std::vector<qint64>& out);

// The index's distinct words, for the searches inside words: every word between two line feeds
// in one text, so that looking through the whole vocabulary is one substring search, and the
// places of the words read in their byte order, so that a word a change names is looked up
// without a set of its own. Words named after the read go at the end of the text.
struct Lexicon {
    bool read = false;
    std::string text = std::string(1, '\n');
    std::vector<quint32> sorted;  // starts of the words read, ordered by word
    QSet<QByteArray> added;       // the words named after the read

    void clear() { *this = Lexicon(); }
    std::string_view word(quint32 start) const
    {
        const std::string_view t(text);
        return t.substr(start, t.find('\n', start) - start);
    }
    bool contains(std::string_view w) const
    {
        const auto it = std::lower_bound(sorted.cbegin(), sorted.cend(), w,
                                         [&](quint32 a, std::string_view b) { return word(a) < b; });
        return (it != sorted.cend() && word(*it) == w) || added.contains(QByteArray(w.data(), qsizetype(w.size())));
    }
    void append(std::string_view w)
    {
        text.append(w);
        text.push_back('\n');
    }
    // A word of the journal: in upper case, as the index compares words.
    void name(QByteArrayView mot)
    {
        const QByteArray w = upper(mot);
        const std::string_view v(w.constData(), size_t(w.size()));
        if (w.isEmpty() || w.contains('\n') || contains(v))
            return;
        append(v);
        added.insert(w);
    }
    static QByteArray upper(QByteArrayView mot)
    {
        for (const char c : mot)
            if ((c >= 'a' && c <= 'z') || uchar(c) >= 0x80)
                return QString::fromUtf8(mot).toUpper().toUtf8();
        return mot.toByteArray();
    }
    // Every word read again from the base, each once.
    bool load(Database& db)
    {
        clear();
        std::vector<quint32> starts;
        const bool ok = db.readRows(QStringLiteral("SELECT DISTINCT Mot FROM Lexique"), {}, StatementForm::Native,
                                    [&](std::span<const QByteArrayView> c) {
                                        const QByteArray w = upper(c[0]);
                                        if (!w.isEmpty() && !w.contains('\n')) {
                                            starts.push_back(quint32(text.size()));
                                            append(std::string_view(w.constData(), size_t(w.size())));
                                        }
                                        return true;
                                    });
        if (!ok) {
            clear();
            return false;
        }
        std::sort(starts.begin(), starts.end(), [&](quint32 a, quint32 b) { return word(a) < word(b); });
        starts.erase(std::unique(starts.begin(), starts.end(), [&](quint32 a, quint32 b) { return word(a) == word(b); }),
                     starts.end());
        sorted = std::move(starts);
        read = true;
        return true;
    }
    // The words holding the fragment, each once (a word that was read twice, once).
    QStringList holding(const QByteArray& fragment) const
    {
        QStringList out;
        if (fragment.isEmpty() || fragment.contains('\n'))
            return out;
        QSet<QByteArray> seen;
        const std::string_view t(text), f(fragment.constData(), size_t(fragment.size()));
        for (size_t p = t.find(f, 1); p != std::string_view::npos; p = t.find(f, p)) {
            const size_t debut = t.rfind('\n', p) + 1, fin = t.find('\n', p);
            const QByteArray w(t.data() + debut, qsizetype(fin - debut));
            if (!seen.contains(w)) {
                seen.insert(w);
                out << QString::fromUtf8(w);
            }
            p = fin;
        }
        return out;
    }
};

struct Kept {
    QString base;        // the base the lists were read from; empty: none kept
    qint64 journal = 0;  // the last row of the base's journal of changes they follow (0: none yet)
    qint64 jeton = 0;    // and its token
    bool complet = true; // a server base keeps its index whole (its value when last read)
    struct Entry {
        std::shared_ptr<LexiqueList> list;
        quint64 used = 0;
    };
    QHash<QString, Entry> words;  // by upper-case word
    Lexicon lexicon;              // the index's words, once a search inside words asked for them
    qint64 wordReads = 0;
    qsizetype bytes = 0;
    quint64 tick = 0;
    qint64 reads = 0;
    std::vector<qint64> scratch;  // the numbers of a row being read, kept for the next read
    // Server bases whose journal triggers were found, and when: the server's catalogue costs a
    // millisecond a look, ten times the journal's own read, so it is looked at again once a minute.
    QHash<QString, qint64> withTriggers;
    QElapsedTimer clock;

    void clear()
    {
        base.clear();
        journal = jeton = 0;
        words.clear();
        lexicon.clear();
        bytes = 0;
    }
    // What a list takes of the room, with a little for its entry, so that many short lists do
    // not pile up either.
    static qsizetype room(const LexiqueList& l) { return l.numbers.bytes() + 128; }
    void keep(const QString& word, std::shared_ptr<LexiqueList> list)
    {
        const qsizetype n = room(*list);
        if (n > kKeptBytes)
            return;
        makeRoom(n);
        bytes += n;
        words.insert(word, {std::move(list), ++tick});
    }
    // The least recently used lists make room.
    void makeRoom(qsizetype n)
    {
        while (bytes + n > kKeptBytes && !words.isEmpty()) {
            auto oldest = words.begin();
            for (auto it = words.begin(); it != words.end(); ++it)
                if (it->used < oldest->used)
                    oldest = it;
            bytes -= room(*oldest->list);
            words.erase(oldest);
        }
    }
    // A change of the journal: numbers appended to a word's list, or (none) a list changed
    // otherwise, which is read again when next asked for. A row without a word: anything changed.
    void follow(QByteArrayView mot, bool ajout, QByteArrayView numeros)
    {
        if (mot.isEmpty()) {
            words.clear();
            lexicon.clear();
            bytes = 0;
            return;
        }
        if (lexicon.read)
            lexicon.name(mot);
        const auto it = words.find(QString::fromUtf8(mot).toUpper());
        if (it == words.end())
            return;
        bytes -= room(*it->list);
        if (!ajout) {
            words.erase(it);
            return;
        }
        // The list is shared with no search (none runs meanwhile): changed where it lies.
        std::shared_ptr<LexiqueList>& l = it->list;
        if (l.use_count() > 1)
            l = std::make_shared<LexiqueList>(*l);
        scratch.clear();
        appendNumbers(numeros, scratch);
        for (const qint64 n : scratch) {
            l->numbers.insert(n);
            l->present = true;
        }
        l->present = true;
        bytes += room(*l);
        if (bytes > kKeptBytes) {
            const qsizetype n = room(*l);
            bytes -= n;
            auto garde = *it;
            const QString cle = it.key();
            words.erase(it);
            makeRoom(n);
            bytes += n;
            words.insert(cle, garde);
        }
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

// Which base a connection reaches: its file, or its server and database.
QString baseKey(Database& db)
{
    if (!db.isMySql())
        return QStringLiteral("sqlite:") + db.filePath();
    const QSqlDatabase q = db.qtDatabase();
    return QStringLiteral("mysql:%1:%2/%3?%4").arg(q.hostName()).arg(q.port()).arg(q.databaseName(), q.connectOptions());
}

QString triggerNames()
{
    QStringList noms;
    for (const QString& n : lexiqueJournalTriggers())
        noms << QLatin1Char('\'') + n + QLatin1Char('\'');
    return noms.join(QStringLiteral(", "));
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

namespace {

// The journal's rows after the last one the kept lists follow, applied to them; with the first
// read of a base, only where the journal stands. False when the base lost the row they had
// reached (pruned, or numbered again after a rollback): nothing kept can be trusted then.
bool followJournal(Kept& k, std::span<const QByteArrayView> c, bool* first)
{
    bool ok = false;
    const qint64 num = number(c[0], &ok);
    bool jetonOk = false;
    const qint64 jeton = number(c[3], &jetonOk);
    if (!ok)
        return false;
    if (*first) {
        *first = false;
        // The row already followed comes first (none when the journal was empty then).
        if (k.journal > 0 && (num != k.journal || jeton != k.jeton))
            return false;
        if (num == k.journal)
            return true;
    }
    // A null reads as an empty text: no change appends nothing, so an empty one is no append.
    k.follow(c[1], !c[2].isEmpty(), c[2]);
    k.journal = num;
    k.jeton = jetonOk ? jeton : 0;
    return true;
}

}

bool serverJournalTriggers(Database& db)
{
    Kept& k = kept();
    if (!k.clock.isValid())
        k.clock.start();
    const QString base = baseKey(db);
    const auto seen = k.withTriggers.constFind(base);
    if (seen != k.withTriggers.constEnd() && k.clock.elapsed() - *seen < 60'000)
        return true;
    const QVariant n = db.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = "
                                                "DATABASE() AND EVENT_OBJECT_TABLE = 'Lexique' AND TRIGGER_NAME IN (%1)")
                                     .arg(triggerNames()),
                                 {}, StatementForm::Native);
    const bool triggers = n.toInt() == lexiqueJournalTriggers().size();
    if (triggers)
        k.withTriggers.insert(base, k.clock.elapsed());
    else
        k.withTriggers.remove(base);
    db.clearError();
    return triggers;
}

namespace {

// The journal's last row and the base's value ("<row>:<token>:<value>"), as the look at the
// other workstations read them with its own statement just before the user's action, and when.
struct JournalVu {
    QString texte;
    QElapsedTimer quand;
};

JournalVu& journalVu()
{
    static JournalVu j;
    return j;
}

// The look of the action under way saw the journal end at the row the lists kept follow.
bool journalVuOuLesListes(const Kept& k, const QString& base, bool mysql)
{
    return !k.base.isEmpty() && k.base == base && journalVu().quand.isValid()
           && journalVu().quand.elapsed() < kJournalVuFraisMs
           && journalVu().texte
                  == QStringLiteral("%1:%2:%3").arg(k.journal).arg(k.jeton).arg(mysql ? (k.complet ? 1 : 0) : lexiqueJournalTriggers().size());
}

QString valeurDeLaBase(bool serveur)
{
    return serveur ? QStringLiteral("(SELECT Complet FROM LexiqueVersion LIMIT 1)")
                   : QStringLiteral("(SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                    "tbl_name = 'Lexique' AND name IN (%1))")
                         .arg(triggerNames());
}

// The look reads the journal's last row with its own rows: a search right after it, when that
// row is still the one the lists follow, asks the base nothing more.
void suivreLeJournal()
{
    static bool fait = false;
    if (fait)
        return;
    fait = true;
    suivreAvecLesRegards({
        [](bool serveur) {
            const QString valeur = valeurDeLaBase(serveur);
            // "0:0" for a journal without rows, as the lists that follow it hold it.
            return serveur ? QStringLiteral("concat(coalesce((SELECT concat(Num, ':', coalesce(Jeton, 0)) FROM LexiqueJournal "
                                            "ORDER BY Num DESC LIMIT 1), '0:0'), ':', coalesce(%1, ''))")
                                 .arg(valeur)
                           : QStringLiteral("coalesce((SELECT Num || ':' || coalesce(Jeton, 0) FROM LexiqueJournal "
                                            "ORDER BY Num DESC LIMIT 1), '0:0') || ':' || %1")
                                 .arg(valeur);
        },
        [](const QString& texte) {
            journalVu().texte = texte;
            journalVu().quand.start();
        }});
}

}

LexiqueState readLexiqueState(Database& db)
{
    Kept& k = kept();
    LexiqueState st;
    st.base = baseKey(db);
    const bool mysql = db.isMySql();
    suivreLeJournal();
    if (journalVuOuLesListes(k, st.base, mysql)) {
        st.kept = k.complet;
        st.followed = true;
        return st;
    }
    // Whether the journal's triggers are there: on the embedded base in the same statement; on a
    // server once a minute, until found (a base gets them at the start that builds its index).
    bool triggers = !mysql || serverJournalTriggers(db);
    const bool same = k.base == st.base;
    if (!same)
        k.clear();
    // One statement: the journal from the row the lists follow, or its last row alone at the
    // first read, each row with the base's own value (whether a server base keeps its index; on
    // the embedded base whether the triggers are there). The journal leads: a server joins the
    // other way round through a temporary table, four times slower.
    const QString valeur = mysql ? QStringLiteral("(SELECT Complet FROM LexiqueVersion LIMIT 1)")
                                 : QStringLiteral("(SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                                  "tbl_name = 'Lexique' AND name IN (%1))")
                                       .arg(triggerNames());
    const bool suite = same && triggers;
    // The row number is the program's own, written as digits: nothing to bind, one exchange.
    // A last row of no journal row carries the value when the journal has none (yet), so that
    // the statement always gives it.
    const QString sql = (suite ? QStringLiteral("SELECT Num, Mot, Ajout, Jeton, %1, 0 AS Rang FROM LexiqueJournal WHERE Num >= %2 ")
                                     .arg(valeur)
                                     .arg(k.journal)
                               : QStringLiteral("SELECT Num, NULL, NULL, Jeton, %1, 0 AS Rang FROM LexiqueJournal WHERE Num = "
                                                "(SELECT MAX(Num) FROM LexiqueJournal) ")
                                     .arg(valeur))
                        + QStringLiteral("UNION ALL SELECT NULL, NULL, NULL, NULL, %1, 1 ORDER BY Rang, Num").arg(valeur);
    bool valeurLue = false, premier = true, suivi = true;
    const auto lireValeur = [&](QByteArrayView v) {
        valeurLue = true;
        bool n = false;
        const qint64 x = number(v, &n);
        if (mysql)
            st.kept = x != 0;
        else
            triggers = n && x == lexiqueJournalTriggers().size();
    };
    const qint64 avant = k.journal;
    bool ok = db.readRows(sql, {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
        if (!valeurLue)
            lireValeur(c[4]);
        if (c[0].data() == nullptr) {
            if (!suite && premier)
                k.journal = k.jeton = 0;
            return false;
        }
        premier = suite ? premier : false;
        if (!suite) {
            bool n = false, j = false;
            k.journal = number(c[0], &n);
            k.jeton = number(c[3], &j);
            return true;
        }
        suivi = followJournal(k, c, &premier);
        return suivi;
    });
    // A journal without rows (yet): the base's own value alone.
    if (ok && !valeurLue) {
        ok = db.readRows(QStringLiteral("SELECT ") + valeur, {}, StatementForm::Native,
                         [&](std::span<const QByteArrayView> c) {
                             lireValeur(c[0]);
                             return false;
                         });
        if (!suite)
            k.journal = k.jeton = 0;
    }
    if (!ok) {
        // A base of an earlier version: no journal yet, or no column saying a server base's index
        // is whole. Its lists are read every time.
        db.clearError();
        if (mysql) {
            const QVariant complet =
                db.scalar(QStringLiteral("SELECT Complet FROM LexiqueVersion LIMIT 1"), {}, StatementForm::Native);
            st.kept = complet.toInt() != 0;
            db.clearError();
        }
        k.clear();
        return st;
    }
    // A journal that lost the row the lists had reached: they are read again from now on.
    if (suite && (!suivi || (premier && avant > 0))) {
        k.clear();
        return readLexiqueState(db);
    }
    if (!triggers) {
        k.clear();
        return st;
    }
    k.base = st.base;
    k.complet = st.kept;
    st.followed = true;
    return st;
}

bool readLexiqueLists(Database& db, const QStringList& words, std::vector<std::shared_ptr<const LexiqueList>>& out)
{
    return readLexiqueLists(db, readLexiqueState(db), words, out);
}

namespace {

// The lists of words read from the base in one statement: the words each once, the rows
// decoded as they come.
struct ListRead {
    struct Pending {
        QString word;
        std::shared_ptr<LexiqueList> list;
        std::vector<qint64> numbers;
    };
    QHash<QString, qsizetype> index;  // by upper-case word
    std::vector<Pending> pending;
    // The rows of one word mostly come one after another (the index on the word): its name is
    // compared again only when it changes, and its numbers go to its list in one piece.
    QByteArray lastWord;
    Pending* current = nullptr;
    std::vector<qint64> scratch;

    // The place of the word's list, added when new.
    qsizetype add(const QString& word)
    {
        const QString key = word.toUpper();
        auto p = index.constFind(key);
        if (p == index.constEnd()) {
            p = index.insert(key, qsizetype(pending.size()));
            pending.push_back({word, std::make_shared<LexiqueList>(), {}});
        }
        return *p;
    }
    // The statement and its values. On the embedded base a word's rows in the order they were
    // made, through the index on the word alone: the table is then read forward and the lists
    // mostly come in order. A server keeps a word's rows together in that order (its key is the
    // word, then the row's number), and sends the lists as bytes: they are digits and blanks,
    // nothing to convert.
    QString sql(bool mysql, QVariantList& values) const
    {
        QString marks;
        for (const Pending& p : pending) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            values << p.word;
        }
        return mysql ? QStringLiteral("SELECT Mot, CAST(NumCV AS BINARY) FROM Lexique WHERE Mot IN (") + marks
                           + QLatin1Char(')')
                     : QStringLiteral("select Mot, NumCV from Lexique where Mot in (") + marks
                           + QStringLiteral(") order by Mot, rowid");
    }
    void flush()
    {
        if (current)
            current->numbers.insert(current->numbers.end(), scratch.cbegin(), scratch.cend());
        scratch.clear();
    }
    bool row(std::span<const QByteArrayView> c)
    {
        if (!current || c[0] != QByteArrayView(lastWord)) {
            flush();
            lastWord = c[0].toByteArray();
            const auto p = index.constFind(QString::fromUtf8(c[0]).toUpper());
            current = p == index.constEnd() ? nullptr : &pending[size_t(*p)];
            if (!current)
                return true;
            current->list->present = true;
        }
        appendNumbers(c[1], scratch);
        return true;
    }
    // Every row read: each list sorted into its set.
    void finish()
    {
        flush();
        for (Pending& p : pending) {
            sortOnce(p.numbers);
            p.list->numbers = CvNumberSet(p.numbers);
            p.numbers = {};
        }
    }
};


}

bool readLexiqueLists(Database& db, const LexiqueState& state, const QStringList& words,
                      std::vector<std::shared_ptr<const LexiqueList>>& out)
{
    Kept& k = kept();
    const bool stamp = state.followed && k.base == state.base;
    if (!stamp)
        k.clear();

    out.assign(size_t(words.size()), nullptr);
    // The words not in memory, each once, with where their lists go.
    ListRead lecture;
    std::vector<qsizetype> slot(size_t(words.size()), -1);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (stamp) {
            const auto it = k.words.find(words[i].toUpper());
            if (it != k.words.end()) {
                it->used = ++k.tick;
                out[size_t(i)] = it->list;
                continue;
            }
        }
        slot[size_t(i)] = lecture.add(words[i]);
    }
    if (lecture.pending.empty())
        return true;

    ++k.reads;
    const bool mysql = db.isMySql();
    QVariantList values;
    const QString sql = lecture.sql(mysql, values);
    const bool ok = db.readRows(sql, values, mysql ? StatementForm::Native : StatementForm::Access,
                                [&](std::span<const QByteArrayView> c) { return lecture.row(c); });
    if (!ok) {
        const auto absent = std::make_shared<const LexiqueList>();
        std::fill(out.begin(), out.end(), absent);
        return false;
    }
    lecture.finish();
    for (ListRead::Pending& p : lecture.pending)
        if (stamp)
            k.keep(p.word.toUpper(), p.list);
    for (size_t i = 0; i < out.size(); ++i)
        if (slot[i] >= 0)
            out[i] = lecture.pending[size_t(slot[i])].list;
    return true;
}

void prepareLexiqueLists(Database& db, const QStringList& words)
{
    Kept& k = kept();
    if (!db.isMySql() || words.isEmpty())
        return;
    const QString base = baseKey(db);
    // Only lists that the search will take as they are: those of a base that keeps its index,
    // whose journal the look of this action saw where the lists kept stand.
    if (!k.complet || !journalVuOuLesListes(k, base, true))
        return;
    auto lecture = std::make_shared<ListRead>();
    for (const QString& w : words)
        if (!w.isEmpty() && !k.words.contains(w.toUpper()))
            lecture->add(w);
    if (lecture->pending.empty())
        return;
    QVariantList values;
    const QString sql = lecture->sql(true, values);
    const qint64 journal = k.journal, jeton = k.jeton;
    db.carryWithNextRead(
        sql, values, StatementForm::Native, [lecture](std::span<const QByteArrayView> c) { return lecture->row(c); },
        [lecture, base, journal, jeton](bool lue) {
            Kept& k = kept();
            // Kept only for the lists kept when it was asked: a base or a journal read again
            // meanwhile may have let them go.
            if (!lue || k.base != base || k.journal != journal || k.jeton != jeton)
                return;
            ++k.reads;
            lecture->finish();
            for (ListRead::Pending& p : lecture->pending)
                if (!k.words.contains(p.word.toUpper()))
                    k.keep(p.word.toUpper(), p.list);
        });
}

bool readLexiqueWordsHolding(Database& db, const LexiqueState& state, const QStringList& fragments,
                             std::vector<QStringList>& out)
{
    Kept& k = kept();
    const bool stamp = state.followed && k.base == state.base;
    if (!stamp)
        k.clear();
    out.assign(size_t(fragments.size()), QStringList());
    Lexicon seul;
    Lexicon& lx = stamp ? k.lexicon : seul;
    if (!lx.read) {
        ++k.wordReads;
        if (!lx.load(db))
            return false;
    }
    for (qsizetype i = 0; i < fragments.size(); ++i)
        out[size_t(i)] = lx.holding(Lexicon::upper(fragments[i].toUtf8()));
    return true;
}

qint64 lexiqueWordReads() { return kept().wordReads; }

qint64 lexiqueListReads() { return kept().reads; }

void forgetLexiqueLists() { kept().clear(); }

// --- CvNumberSet ---------------------------------------------------------------------------

namespace {

constexpr quint32 kDenseFrom = 4096;  // from then on a bitmap (8 KB) takes less than the offsets
constexpr size_t kBlockWords = 1024;  // 65,536 bits

}

CvNumberSet::CvNumberSet(const std::vector<qint64>& ascending)
{
    size_ = qsizetype(ascending.size());
    size_t i = 0;
    while (i < ascending.size()) {
        const qint64 high = ascending[i] >> 16;
        size_t j = i;
        while (j < ascending.size() && (ascending[j] >> 16) == high)
            ++j;
        Block b;
        b.high = high;
        b.count = quint32(j - i);
        if (b.count >= kDenseFrom) {
            b.bits.assign(kBlockWords, 0);
            for (size_t x = i; x < j; ++x) {
                const quint32 low = quint32(ascending[x] & 0xFFFF);
                b.bits[low >> 6] |= quint64(1) << (low & 63);
            }
        } else {
            b.offsets.reserve(b.count);
            for (size_t x = i; x < j; ++x)
                b.offsets.push_back(quint16(ascending[x] & 0xFFFF));
        }
        blocks_.push_back(std::move(b));
        i = j;
    }
}

bool CvNumberSet::Block::contains(quint16 low) const
{
    if (dense())
        return (bits[low >> 6] >> (low & 63)) & 1;
    return std::binary_search(offsets.cbegin(), offsets.cend(), low);
}

const CvNumberSet::Block* CvNumberSet::find(qint64 high) const
{
    const auto it = std::lower_bound(blocks_.cbegin(), blocks_.cend(), high,
                                     [](const Block& b, qint64 h) { return b.high < h; });
    return it != blocks_.cend() && it->high == high ? &*it : nullptr;
}

bool CvNumberSet::contains(qint64 n) const
{
    if (n < 0)
        return false;
    const Block* b = find(n >> 16);
    return b && b->contains(quint16(n & 0xFFFF));
}

void CvNumberSet::insert(qint64 n)
{
    if (n < 0)
        return;
    const qint64 high = n >> 16;
    const quint16 low = quint16(n & 0xFFFF);
    auto it = std::lower_bound(blocks_.begin(), blocks_.end(), high, [](const Block& b, qint64 h) { return b.high < h; });
    if (it == blocks_.end() || it->high != high) {
        Block b;
        b.high = high;
        it = blocks_.insert(it, std::move(b));
    }
    Block& b = *it;
    if (b.dense()) {
        quint64& w = b.bits[low >> 6];
        const quint64 bit = quint64(1) << (low & 63);
        if (w & bit)
            return;
        w |= bit;
    } else {
        const auto o = std::lower_bound(b.offsets.begin(), b.offsets.end(), low);
        if (o != b.offsets.end() && *o == low)
            return;
        b.offsets.insert(o, low);
        if (b.count + 1 >= kDenseFrom) {
            b.bits.assign(kBlockWords, 0);
            for (const quint16 x : b.offsets)
                b.bits[x >> 6] |= quint64(1) << (x & 63);
            b.offsets = {};
        }
    }
    ++b.count;
    ++size_;
}

std::vector<qint64> CvNumberSet::toVector() const
{
    std::vector<qint64> out;
    out.reserve(size_t(size_));
    for (const Block& b : blocks_) {
        const qint64 base = b.high << 16;
        if (b.dense()) {
            for (size_t w = 0; w < kBlockWords; ++w)
                for (quint64 bits = b.bits[w]; bits; bits &= bits - 1)
                    out.push_back(base + qint64(w * 64 + size_t(std::countr_zero(bits))));
        } else {
            for (const quint16 o : b.offsets)
                out.push_back(base + o);
        }
    }
    return out;
}

qsizetype CvNumberSet::bytes() const
{
    qsizetype n = qsizetype(sizeof(CvNumberSet) + blocks_.size() * sizeof(Block));
    for (const Block& b : blocks_)
        n += qsizetype(b.offsets.size() * sizeof(quint16) + b.bits.size() * sizeof(quint64));
    return n;
}

std::vector<qint64> CvNumberSet::united(const std::vector<const CvNumberSet*>& sets)
{
    std::vector<qint64> out;
    if (sets.size() == 1)
        return sets.front()->toVector();
    // Block by block: the blocks of the same numbers gathered in one bitmap, read in order.
    std::vector<qint64> highs;
    size_t total = 0;
    for (const CvNumberSet* s : sets) {
        total += size_t(s->size_);
        for (const Block& b : s->blocks_)
            highs.push_back(b.high);
    }
    std::sort(highs.begin(), highs.end());
    highs.erase(std::unique(highs.begin(), highs.end()), highs.end());
    out.reserve(total);
    std::vector<size_t> next(sets.size(), 0);
    std::vector<quint64> bits(kBlockWords);
    for (const qint64 high : highs) {
        std::fill(bits.begin(), bits.end(), 0);
        for (size_t s = 0; s < sets.size(); ++s) {
            const std::vector<Block>& blocs = sets[s]->blocks_;
            if (next[s] >= blocs.size() || blocs[next[s]].high != high)
                continue;
            const Block& b = blocs[next[s]++];
            if (b.dense()) {
                for (size_t w = 0; w < kBlockWords; ++w)
                    bits[w] |= b.bits[w];
            } else {
                for (const quint16 o : b.offsets)
                    bits[o >> 6] |= quint64(1) << (o & 63);
            }
        }
        const qint64 base = high << 16;
        for (size_t w = 0; w < kBlockWords; ++w)
            for (quint64 b = bits[w]; b; b &= b - 1)
                out.push_back(base + qint64(w * 64 + size_t(std::countr_zero(b))));
    }
    return out;
}

std::vector<qint64> CvNumberSet::common(std::vector<const CvNumberSet*> sets)
{
    std::vector<qint64> out;
    if (sets.empty())
        return out;
    // The smallest set leads; each of its blocks is crossed with the same block of the others.
    std::sort(sets.begin(), sets.end(), [](auto* a, auto* b) { return a->size_ < b->size_; });
    std::vector<const Block*> same(sets.size());
    std::vector<quint64> bits(kBlockWords);
    for (const Block& lead : sets.front()->blocks_) {
        bool everywhere = true;
        for (size_t s = 1; s < sets.size() && everywhere; ++s)
            everywhere = (same[s] = sets[s]->find(lead.high)) != nullptr;
        if (!everywhere)
            continue;
        const qint64 base = lead.high << 16;
        if (lead.dense()) {
            // Bitmaps crossed a word at a time; a sparse block of another set keeps its offsets.
            bits = lead.bits;
            const Block* sparse = nullptr;
            for (size_t s = 1; s < sets.size(); ++s) {
                if (same[s]->dense()) {
                    for (size_t w = 0; w < kBlockWords; ++w)
                        bits[w] &= same[s]->bits[w];
                } else if (!sparse || same[s]->count < sparse->count) {
                    sparse = same[s];
                }
            }
            if (sparse) {
                for (const quint16 o : sparse->offsets) {
                    bool all = (bits[o >> 6] >> (o & 63)) & 1;
                    for (size_t s = 1; s < sets.size() && all; ++s)
                        if (!same[s]->dense())
                            all = same[s]->contains(o);
                    if (all)
                        out.push_back(base + o);
                }
            } else {
                for (size_t w = 0; w < kBlockWords; ++w)
                    for (quint64 b = bits[w]; b; b &= b - 1)
                        out.push_back(base + qint64(w * 64 + size_t(std::countr_zero(b))));
            }
            continue;
        }
        // A sparse lead: each of its offsets looked up in the others, a bit test or a search
        // that starts where the last one ended.
        std::vector<size_t> from(sets.size(), 0);
        for (const quint16 o : lead.offsets) {
            bool all = true;
            for (size_t s = 1; s < sets.size() && all; ++s) {
                const Block& b = *same[s];
                if (b.dense()) {
                    all = (b.bits[o >> 6] >> (o & 63)) & 1;
                } else {
                    const auto it = std::lower_bound(b.offsets.cbegin() + qsizetype(from[s]), b.offsets.cend(), o);
                    from[s] = size_t(it - b.offsets.cbegin());
                    all = it != b.offsets.cend() && *it == o;
                }
            }
            if (all)
                out.push_back(base + o);
        }
    }
    return out;
}

}
