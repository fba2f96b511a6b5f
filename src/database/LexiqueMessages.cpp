#include "database/LexiqueMessages.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <algorithm>
#include <utility>
#include <vector>

#include "database/Schema.h"

namespace orv {

namespace {

// The longest word stored (the column's width); longer words are stored cut and their
// message marked.
constexpr int kLongueurMot = 60;
// Messages read at a time while indexing, words looked up at a time, rows per insert.
constexpr int kLotMessages = 500;
constexpr int kLotMots = 400;
constexpr int kLotLignes = 1000;
// A search word matching more stored words than this narrows nothing worth the reading.
constexpr int kMotsParTermeMax = 5000;
// Past this many candidates, reading them is no cheaper than the plain search.
constexpr int kCandidatsMax = 10000;
// Once this few candidates remain, the other words are not looked up.
constexpr int kCandidatsAssez = 50;

const QString kLexique = QStringLiteral("LexiqueMessages");
const QString kMots = QStringLiteral("MotsMessages");
const QString kIndexes = QStringLiteral("MessagesIndexes");

bool caractereMot(char32_t c)
{
    if (QChar::isLetterOrNumber(c))
        return true;
    if (c < 0x80)
        return false;
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing;
}

// A word of a folded text: where it starts and ends.
struct Segment {
    qsizetype debut = 0, fin = 0;
};

// The words of a folded text, as maximal runs of word characters.
QList<Segment> segments(QStringView t)
{
    QList<Segment> r;
    qsizetype debut = -1;
    for (qsizetype i = 0; i < t.size();) {
        char32_t c = t[i].unicode();
        qsizetype n = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(t[i], t[i + 1]);
            n = 2;
        }
        if (caractereMot(c)) {
            if (debut < 0)
                debut = i;
        } else if (debut >= 0) {
            r.append({debut, i});
            debut = -1;
        }
        i += n;
    }
    if (debut >= 0)
        r.append({debut, t.size()});
    return r;
}

// A word as stored: cut to the column, never inside a surrogate pair.
QString motStocke(QStringView mot)
{
    if (mot.size() <= kLongueurMot)
        return mot.toString();
    qsizetype n = kLongueurMot;
    if (mot[n - 1].isHighSurrogate())
        --n;
    return mot.left(n).toString();
}

QString listeNombres(const QList<qint64>& nums, qsizetype debut, qsizetype fin)
{
    QString r;
    for (qsizetype i = debut; i < fin; ++i) {
        if (i > debut)
            r += QLatin1Char(',');
        r += QString::number(nums[i]);
    }
    return r;
}

bool executer(Database& db, const QString& sql, const QVariantList& valeurs = {})
{
    return db.execute(sql, valeurs, StatementForm::Native);
}

// The numbers of the stored words `mots`, adding those the lexicon lacks.
bool numerosMots(Database& db, const QStringList& mots, QHash<QString, qint64>& numeros)
{
    auto lire = [&](const QStringList& lot) {
        QString sql = QStringLiteral("SELECT Num, Mot FROM ") + kLexique + QStringLiteral(" WHERE Mot IN (");
        QVariantList v;
        for (qsizetype i = 0; i < lot.size(); ++i) {
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
            v << lot[i];
        }
        sql += QLatin1Char(')');
        Recordset rs = db.openRecordset(sql, v, ReadOnly | ForwardOnly, StatementForm::Native);
        if (!rs.isOpen())
            return false;
        for (; !rs.Eof(); rs.MoveNext())
            numeros.insert(rs.text(1), rs.toLong(QStringLiteral("Num")));
        return true;
    };
    for (qsizetype d = 0; d < mots.size(); d += kLotMots) {
        const QStringList lot = mots.mid(d, kLotMots);
        if (!lire(lot))
            return false;
        QStringList nouveaux;
        for (const QString& m : lot)
            if (!numeros.contains(m))
                nouveaux << m;
        if (nouveaux.isEmpty())
            continue;
        QString sql = QStringLiteral("INSERT INTO ") + kLexique + QStringLiteral(" (Mot) VALUES ");
        QVariantList v;
        for (qsizetype i = 0; i < nouveaux.size(); ++i) {
            sql += i ? QStringLiteral(",(?)") : QStringLiteral("(?)");
            v << nouveaux[i];
        }
        if (!executer(db, sql, v) || !lire(nouveaux))
            return false;
        for (const QString& m : nouveaux)
            if (!numeros.contains(m))
                return false;
    }
    return true;
}

bool indexerLot(Database& db, const QList<qint64>& lot)
{
    struct Lu {
        qint64 num;
        QStringList mots;
        bool longs;
    };
    QList<Lu> lus;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Num, Contenu, Sujet FROM Messages WHERE Num IN (")
                                        + listeNombres(lot, 0, lot.size()) + QLatin1Char(')'),
                                    {}, ReadOnly | ForwardOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    QSet<QString> tous;
    for (; !rs.Eof(); rs.MoveNext()) {
        Lu l{rs.toLong(QStringLiteral("Num")), {}, false};
        l.mots = motsMessage(rs.text(1), rs.text(2), &l.longs);
        for (const QString& m : l.mots)
            tous.insert(m);
        lus.append(std::move(l));
    }
    rs.Close();
    QHash<QString, qint64> numeros;
    if (!numerosMots(db, QStringList(tous.begin(), tous.end()), numeros))
        return false;
    const QString liste = listeNombres(lot, 0, lot.size());
    if (!executer(db, QStringLiteral("DELETE FROM ") + kMots + QStringLiteral(" WHERE NumMessage IN (") + liste + QLatin1Char(')'))
        || !executer(db, QStringLiteral("DELETE FROM ") + kIndexes + QStringLiteral(" WHERE NumMessage IN (") + liste
                             + QLatin1Char(')')))
        return false;
    const QString debutMots = insertionSiAbsente(db) + kMots + QStringLiteral(" (NumMot, NumMessage) VALUES ");
    QString sql;
    int lignes = 0;
    auto vider = [&] {
        if (lignes == 0)
            return true;
        const bool ok = executer(db, sql);
        sql.clear();
        lignes = 0;
        return ok;
    };
    // In key order: the word lists are each reached once per batch.
    std::vector<std::pair<qint64, qint64>> paires;
    for (const Lu& l : lus)
        for (const QString& m : l.mots)
            paires.emplace_back(numeros.value(m), l.num);
    std::sort(paires.begin(), paires.end());
    for (const auto& [mot, message] : paires) {
        sql += lignes ? QStringLiteral(",(") : debutMots + QLatin1Char('(');
        sql += QString::number(mot) + QLatin1Char(',') + QString::number(message) + QLatin1Char(')');
        if (++lignes >= kLotLignes && !vider())
            return false;
    }
    if (!vider())
        return false;
    // A message is counted as read only once all its words are in.
    const QString debutIndexes = insertionSiAbsente(db) + kIndexes + QStringLiteral(" (NumMessage, MotsLongs) VALUES ");
    for (const Lu& l : lus) {
        sql += lignes ? QStringLiteral(",(") : debutIndexes + QLatin1Char('(');
        sql += QString::number(l.num) + (l.longs ? QStringLiteral(",1)") : QStringLiteral(",0)"));
        if (++lignes >= kLotLignes && !vider())
            return false;
    }
    return vider();
}

// What a word of the search says of the word of a message that holds it: the search text
// around it, when it has a non-word character before (after) the word, fixes where the
// message's word starts (ends).
struct MotCherche {
    QString mot;
    bool debut = false;
    bool fin = false;
    int rang() const { return (debut ? 2 : 0) + (fin ? 1 : 0); }
};

// The word numbers of the lexicon that a search word can be part of.
std::optional<QList<qint64>> motsDuLexique(Database& db, const MotCherche& m)
{
    QList<qint64> r;
    if (m.debut) {
        QString sql;
        QVariantList v;
        if (m.mot.size() > kLongueurMot) {
            // A word longer than the column is stored cut: its cut form is the search word's.
            sql = QStringLiteral("SELECT Num FROM ") + kLexique + QStringLiteral(" WHERE Mot = ?");
            v << motStocke(m.mot);
        } else if (m.fin) {
            sql = QStringLiteral("SELECT Num FROM ") + kLexique + QStringLiteral(" WHERE Mot = ?");
            v << m.mot;
        } else {
            // The words that begin with it: a range of the exact order (code point order on
            // both engines), read from the word index.
            QString fin = m.mot;
            const char16_t dernier = fin.back().unicode();
            if (dernier >= 0xD800)
                return std::nullopt;
            fin.back() = QChar(char16_t(dernier + 1));
            sql = QStringLiteral("SELECT Num FROM ") + kLexique + QStringLiteral(" WHERE Mot >= ? AND Mot < ?");
            v << m.mot << fin;
        }
        Recordset rs = db.openRecordset(sql, v, ReadOnly | ForwardOnly, StatementForm::Native);
        if (!rs.isOpen())
            return std::nullopt;
        for (; !rs.Eof(); rs.MoveNext()) {
            r.append(rs.toLong(QStringLiteral("Num")));
            if (r.size() > kMotsParTermeMax)
                return std::nullopt;
        }
        return r;
    }
    // Inside or at the end of a word: the lexicon is read through (it is small beside the
    // messages); words cut to the column are found through their messages' mark instead.
    // The words are folded and hold only word characters, none of GLOB's signs: on the
    // embedded base its own matcher reads the bytes as they are, where the registered instr
    // would make two texts of every word and compare them without case.
    const bool serveur = db.isMySql();
    Recordset rs = serveur ? db.openRecordset(QStringLiteral("SELECT Num, Mot FROM ") + kLexique
                                                  + QStringLiteral(" WHERE instr(Mot, ?) > 0"),
                                              {m.mot}, ReadOnly | ForwardOnly, StatementForm::Native)
                           : db.openRecordset(QStringLiteral("SELECT Num, Mot FROM ") + kLexique
                                                  + QStringLiteral(" WHERE Mot GLOB ?"),
                                              {QLatin1Char('*') + m.mot + (m.fin ? QString() : QStringLiteral("*"))},
                                              ReadOnly | ForwardOnly, StatementForm::Native);
    if (!rs.isOpen())
        return std::nullopt;
    for (; !rs.Eof(); rs.MoveNext()) {
        if (m.fin && !rs.text(1).endsWith(m.mot))
            continue;
        r.append(rs.toLong(QStringLiteral("Num")));
        if (r.size() > kMotsParTermeMax)
            return std::nullopt;
    }
    return r;
}

bool lireNombres(Database& db, const QString& sql, QSet<qint64>& dans)
{
    Recordset rs = db.openRecordset(sql, {}, ReadOnly | ForwardOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        dans.insert(rs.value(0).toLongLong());
    return true;
}

// The messages that hold a word the search word can be part of.
std::optional<QSet<qint64>> messagesDuMot(Database& db, const MotCherche& m)
{
    const std::optional<QList<qint64>> mots = motsDuLexique(db, m);
    if (!mots)
        return std::nullopt;
    QSet<qint64> r;
    for (qsizetype d = 0; d < mots->size(); d += kLotMots) {
        const QString sql = QStringLiteral("SELECT NumMessage FROM ") + kMots + QStringLiteral(" WHERE NumMot IN (")
                          + listeNombres(*mots, d, std::min(mots->size(), d + kLotMots)) + QLatin1Char(')');
        if (!lireNombres(db, sql, r))
            return std::nullopt;
    }
    if (!m.debut
        && !lireNombres(db, QStringLiteral("SELECT NumMessage FROM ") + kIndexes + QStringLiteral(" WHERE MotsLongs = 1"), r))
        return std::nullopt;
    return r;
}

}  // namespace

QString plierTexteMessage(QStringView texte)
{
    QString r(texte.size(), Qt::Uninitialized);
    QChar* out = r.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c.unicode() < 0x80) {
            out[n++] = (c.unicode() >= 'A' && c.unicode() <= 'Z') ? QChar(char16_t(c.unicode() + 32)) : c;
        } else if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, texte[i + 1]));
            if (QChar::requiresSurrogates(f)) {
                out[n++] = QChar(QChar::highSurrogate(f));
                out[n++] = QChar(QChar::lowSurrogate(f));
            } else {
                out[n++] = QChar(char16_t(f));
                // A pair folded to one unit: the text is one shorter.
            }
            ++i;
        } else {
            out[n++] = c.toCaseFolded();
        }
    }
    r.truncate(n);
    return r;
}

QStringList motsMessage(const QString& contenu, const QString& sujet, bool* motsLongs)
{
    // One pass over the folded text; the words are told apart as views into it.
    QString t;
    t.reserve(contenu.size() + sujet.size());
    t += contenu;
    t += sujet;
    t = plierTexteMessage(t);
    QSet<QStringView> vus;
    vus.reserve(256);
    QStringList r;
    bool longs = false;
    const QStringView vue(t);
    for (const Segment& s : segments(vue)) {
        QStringView mot = vue.mid(s.debut, s.fin - s.debut);
        if (mot.size() > kLongueurMot) {
            longs = true;
            mot = mot.left(mot[kLongueurMot - 1].isHighSurrogate() ? kLongueurMot - 1 : kLongueurMot);
        }
        if (!vus.contains(mot)) {
            vus.insert(mot);
            r << mot.toString();
        }
    }
    if (motsLongs)
        *motsLongs = longs;
    return r;
}

bool preparerLexiqueMessages(Database& db)
{
    if (!db.isOpen() && !db.open())
        return false;
    if (db.hasTable(kLexique) && db.hasTable(kMots) && db.hasTable(kIndexes))
        return true;
    return ensureSchemaTables(db) && db.hasTable(kLexique) && db.hasTable(kMots) && db.hasTable(kIndexes);
}

bool indexerMessages(Database& db, const QList<qint64>& nums)
{
    if (nums.isEmpty())
        return true;
    if (!preparerLexiqueMessages(db))
        return false;
    // The word lists grow in word order while messages come in number order: on the
    // embedded base a larger page cache for the run keeps those pages in memory.
    struct CachePages {
        Database& db;
        QVariant avant;
        explicit CachePages(Database& d, qsizetype messages) : db(d)
        {
            if (db.isMySql() || messages < kLotMessages)
                return;
            avant = db.scalar(QStringLiteral("PRAGMA cache_size"), {}, StatementForm::Native);
            if (avant.isValid())
                db.execute(QStringLiteral("PRAGMA cache_size = -65536"), {}, StatementForm::Native);
        }
        ~CachePages()
        {
            if (avant.isValid())
                db.execute(QStringLiteral("PRAGMA cache_size = %1").arg(avant.toLongLong()), {}, StatementForm::Native);
        }
    } cache(db, nums.size());
    for (qsizetype d = 0; d < nums.size(); d += kLotMessages) {
        if (!db.beginTransaction())
            return false;
        if (!indexerLot(db, nums.mid(d, kLotMessages))) {
            db.rollbackAfterFailure();
            return false;
        }
        if (!db.commit())
            return false;
    }
    return true;
}

bool indexerMessage(Database& db, qint64 num) { return num <= 0 || indexerMessages(db, {num}); }

bool retirerMessagesIndex(Database& db, const QList<qint64>& nums)
{
    if (nums.isEmpty() || !preparerLexiqueMessages(db))
        return nums.isEmpty();
    const QString liste = listeNombres(nums, 0, nums.size());
    if (!db.beginTransaction())
        return false;
    const bool ok =
        executer(db, QStringLiteral("DELETE FROM ") + kMots + QStringLiteral(" WHERE NumMessage IN (") + liste + QLatin1Char(')'))
        && executer(db, QStringLiteral("DELETE FROM ") + kIndexes + QStringLiteral(" WHERE NumMessage IN (") + liste
                            + QLatin1Char(')'));
    if (!ok) {
        db.rollbackAfterFailure();
        return false;
    }
    return db.commit();
}

namespace {

// What this process last made sure of on a connection: every message numbered up to `jusqua`
// was in the index then. Writers of the program index each message in the transaction that
// stores it; what the catch-up is for is a row written by something else (an earlier
// version of the program, a tool), which gets a number above those already there. So a
// search looks only above `jusqua`, and reads the whole base again (both counts, every key)
// once the last such reading is a minute old, for the rare row that came in below.
struct Verification {
    qint64 jusqua = 0;
    QElapsedTimer complete;  // since the last whole reading
};
constexpr qint64 kVerificationCompleteMs = 60000;

struct Verifications {
    QMutex mutex;
    QHash<QString, Verification> parConnexion;  // by the connection's name, new at each opening
};

Verifications& verifications()
{
    static Verifications v;
    return v;
}

QString cleConnexion(const Database& db) { return db.qtDatabase().connectionName(); }

// The messages the index has not read, at most `maximum`, in number order, and the highest
// message number when the look began (`plafond`); `complete` tells whether the whole base
// was looked at rather than the messages written since the last look.
std::optional<QList<qint64>> nonIndexes(Database& db, int maximum, qint64& plafond, bool& complete)
{
    QList<qint64> r;
    auto nombre = [&](const QString& sql, const QVariantList& v = {}) {
        const QVariant x = db.scalar(sql, v, StatementForm::Native);
        return x.isValid() ? x.toLongLong() : -1;
    };
    plafond = nombre(QStringLiteral("SELECT coalesce(max(Num), 0) FROM Messages"));
    if (plafond < 0)
        return std::nullopt;
    qint64 depuis = 0;
    {
        Verifications& v = verifications();
        QMutexLocker verrou(&v.mutex);
        const auto it = v.parConnexion.constFind(cleConnexion(db));
        // A base whose highest number went down was emptied or replaced: read it whole.
        if (it != v.parConnexion.constEnd() && it->complete.isValid()
            && it->complete.elapsed() < kVerificationCompleteMs && it->jusqua <= plafond)
            depuis = it->jusqua;
    }
    complete = depuis == 0;
    if (maximum <= 0)
        return r;
    if (!complete) {
        if (plafond == depuis)
            return r;
    } else {
        // As many messages as rows read, and the newest read: nothing is left (both counts
        // come from small indexes; the exact look below reads every message's key).
        const qint64 messages = nombre(QStringLiteral("SELECT count(*) FROM Messages"));
        const qint64 lus = nombre(QStringLiteral("SELECT count(*) FROM ") + kIndexes);
        if (messages < 0 || lus < 0)
            return std::nullopt;
        if (messages == lus
            && plafond == nombre(QStringLiteral("SELECT coalesce(max(NumMessage), 0) FROM ") + kIndexes))
            return r;
        // Rows of messages deleted by other means would hide as many unread ones from the counts.
        if (lus > 0)
            executer(db, QStringLiteral("DELETE FROM ") + kIndexes
                             + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM Messages m WHERE m.Num = ") + kIndexes
                             + QStringLiteral(".NumMessage)"));
    }
    Recordset rs = db.openRecordset(QStringLiteral("SELECT m.Num FROM Messages m LEFT JOIN ") + kIndexes
                                        + QStringLiteral(" i ON i.NumMessage = m.Num WHERE m.Num > ? AND i.NumMessage IS NULL "
                                                         "ORDER BY m.Num LIMIT ")
                                        + QString::number(maximum),
                                    {depuis}, ReadOnly | ForwardOnly, StatementForm::Native);
    if (!rs.isOpen())
        return std::nullopt;
    for (; !rs.Eof(); rs.MoveNext())
        r.append(rs.value(0).toLongLong());
    return r;
}

}  // namespace

std::optional<QList<qint64>> messagesNonIndexes(Database& db, int maximum)
{
    if (!preparerLexiqueMessages(db))
        return std::nullopt;
    qint64 plafond = 0;
    bool complete = false;
    return nonIndexes(db, maximum, plafond, complete);
}

std::optional<Rattrapage> rattraperIndexMessages(Database& db, int maximum)
{
    if (!preparerLexiqueMessages(db))
        return std::nullopt;
    // One more than asked tells whether any are left.
    qint64 plafond = 0;
    bool complete = false;
    std::optional<QList<qint64>> lus = nonIndexes(db, maximum + 1, plafond, complete);
    if (!lus)
        return std::nullopt;
    QList<qint64> nums = std::move(*lus);
    Rattrapage r;
    r.reste = nums.size() > maximum;
    if (r.reste)
        nums.resize(maximum);
    if (!indexerMessages(db, nums))
        return std::nullopt;
    r.indexes = int(nums.size());
    // Everything up to the highest number seen at the start is read now, unless some is left.
    if (!r.reste) {
        Verifications& v = verifications();
        QMutexLocker verrou(&v.mutex);
        // Connections closed since are never asked again: their looks are dropped once stale.
        v.parConnexion.removeIf([](const auto& e) {
            return !e.value().complete.isValid() || e.value().complete.elapsed() >= kVerificationCompleteMs;
        });
        Verification& x = v.parConnexion[cleConnexion(db)];
        x.jusqua = plafond;
        if (complete)
            x.complete.start();
    }
    return r;
}

std::optional<QList<qint64>> candidatsRecherche(Database& db, const QString& recherche, int rattrapage)
{
    const QString t = plierTexteMessage(recherche);
    QList<MotCherche> mots;
    for (const Segment& s : segments(t))
        mots.append({t.mid(s.debut, s.fin - s.debut), s.debut > 0, s.fin < t.size()});
    if (mots.isEmpty())
        return std::nullopt;
    const std::optional<Rattrapage> r = rattraperIndexMessages(db, rattrapage);
    if (!r || r->reste)
        return std::nullopt;
    // First the words whose start the search fixes, which the lexicon's order finds at once,
    // then those that only a reading of the whole lexicon finds (the first word of the text
    // may end a longer word); among each, the words that say the most first: the longest,
    // then whole words before word starts. A word left unread once the candidates are few
    // costs nothing.
    std::stable_sort(mots.begin(), mots.end(), [](const MotCherche& a, const MotCherche& b) {
        if (a.debut != b.debut)
            return a.debut;
        if (a.mot.size() != b.mot.size())
            return a.mot.size() > b.mot.size();
        return a.rang() > b.rang();
    });
    std::optional<QSet<qint64>> candidats;
    for (const MotCherche& m : mots) {
        std::optional<QSet<qint64>> ceux = messagesDuMot(db, m);
        if (!ceux)
            continue;  // too vague to narrow: the other words do
        if (!candidats)
            candidats = std::move(*ceux);
        else
            candidats->intersect(*ceux);
        if (candidats->size() <= kCandidatsAssez)
            break;
    }
    if (!candidats || candidats->size() > kCandidatsMax)
        return std::nullopt;
    return QList<qint64>(candidats->begin(), candidats->end());
}

}
