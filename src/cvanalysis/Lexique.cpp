#include "cvanalysis/Lexique.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

#include "cvanalysis/LexiqueLists.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TexteAnalyse.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "database/VerrouServeur.h"
#include "database/SharedDatabase.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"

namespace orv {

namespace {

constexpr qsizetype kRowRoom = 250;

// The value of `LexiqueVersion.Mots` once the index lists every CV under the words inside the
// terms the normal form keeps whole.
constexpr int kMotsDesTermes = 1;

// The list without the number: remaining items in order, single blanks, one blank at
// the end; a list left empty is a single blank.
QString withoutNumber(QStringView liste, QStringView numero, bool* present)
{
    QString r;
    r.reserve(liste.size());
    *present = false;
    for (QStringView item : liste.split(u' ', Qt::SkipEmptyParts)) {
        if (item == numero) {
            *present = true;
            continue;
        }
        r.append(item);
        r.append(u' ');
    }
    if (r.isEmpty())
        r = QStringLiteral(" ");
    return r;
}

// Old list, a blank and the number, blanks at both ends removed, then one blank added.
QString appended(const QString& liste, const QString& numero)
{
    QString r = liste + u' ' + numero;
    qsizetype b = 0;
    while (b < r.size() && r[b] == u' ')
        ++b;
    qsizetype e = r.size();
    while (e > b && r[e - 1] == u' ')
        --e;
    return r.mid(b, e - b) + u' ';
}

// The rows whose list holds the number as one of its items (first, last, alone or between
// blanks), each with the row's own key: the embedded base's row number, a server row's `Id`.
// Other numbers that merely hold its digits ("125" for 12) are not read. Every row is looked at
// (no index serves this), as bytes: a server compares texts by its collation's rules otherwise,
// seven times slower.
bool rowsHolding(Database& db, const QString& numero, std::vector<std::pair<qint64, QString>>& out)
{
    const QString sql = db.isMySql()
                            ? QStringLiteral("SELECT Id, NumCV FROM Lexique WHERE INSTR(BINARY CONCAT(' ', NumCV, ' '), ?) > 0")
                            : QStringLiteral("SELECT rowid, NumCV FROM Lexique WHERE instr(' ' || NumCV || ' ', ?) > 0");
    return db.readRows(sql, {QLatin1Char(' ') + numero + QLatin1Char(' ')}, StatementForm::Native,
                       [&](std::span<const QByteArrayView> c) {
                           out.emplace_back(c[0].toLongLong(), QString::fromUtf8(c[1]));
                           return true;
                       });
}

// `changees`, when given, counts the rows changed.
bool removeNumber(Database& db, const QString& numero, qint64* changees = nullptr)
{
    std::vector<std::pair<qint64, QString>> lignes;
    if (!rowsHolding(db, numero, lignes))
        return false;
    const QString sql = db.isMySql() ? QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE Id = ?")
                                     : QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE rowid = ?");
    for (const auto& [cle, texte] : lignes) {
        bool present = false;
        const QString liste = withoutNumber(texte, numero, &present);
        if (!present)
            continue;
        if (!db.execute(sql, {liste, cle}, StatementForm::Native))
            return false;
        if (changees)
            ++*changees;
    }
    return true;
}

// On the embedded base the rows with room of each word are listed in a table of their own,
// `LexiquePlace` (the row's number and its word), kept by triggers whoever writes the index: a
// common word has thousands of full rows, and an index on the lists' lengths, which found them
// before, was rewritten at every number appended, twice the pages a CV's indexing writes. The
// list of places changes only when a row fills, is made or goes. The rows of the index are
// unchanged, so other workstations and older copies read and write them as before.
const QStringList& placeObjects()
{
    static const QStringList noms = {QStringLiteral("LexiquePlace"), QStringLiteral("LexiquePlaceMot"),
                                     QStringLiteral("LexiquePlaceAjout"), QStringLiteral("LexiquePlaceModif"),
                                     QStringLiteral("LexiquePlaceRetrait")};
    return noms;
}

// The statement the schema makes an embedded base's trigger with.
QString declaredTrigger(const QString& nom)
{
    const QString debut = QStringLiteral("CREATE TRIGGER IF NOT EXISTS `%1` ").arg(nom);
    for (const TableSpec& t : schemaTables())
        for (const QString& sql : t.sqliteAfter)
            if (sql.startsWith(debut))
                return sql;
    return {};
}

// The embedded base's triggers of the stamp and of the journal on insert and update, each with
// its declared text as the base keeps it (without "IF NOT EXISTS"): they leave their rows to a
// writer that marks its transaction by leaving the stamp without a value (the schema's WHEN), which
// writes the journal's rows once a batch and the stamp once, rather than a trigger's statements at
// every row, most of a CV's writes.
const QHash<QString, QString>& triggersLeftToTheWriter()
{
    static const QHash<QString, QString> textes = [] {
        QHash<QString, QString> h;
        for (const QString& nom : {lexiqueStampTriggers()[0], lexiqueStampTriggers()[1], lexiqueJournalTriggers()[0],
                                   lexiqueJournalTriggers()[1]})
            h.insert(nom, declaredTrigger(nom).replace(QStringLiteral("CREATE TRIGGER IF NOT EXISTS "),
                                                       QStringLiteral("CREATE TRIGGER ")));
        return h;
    }();
    return textes;
}

// What the triggers on `Lexique` of an embedded base are, as the writer needs to know them.
struct DeclencheursLexique {
    bool ancienIndex = false;  // the index on the lists' lengths is still there
    bool journal = false;      // the triggers of the index's journal are there
    int avecMarque = 0;        // those left to a marking writer, as declared
    QStringList sansMarque;    // those there whose text differs (an earlier version's)
    bool marque() const { return journal && avecMarque == int(triggersLeftToTheWriter().size()); }
};

// Makes the list of places, filled from the rows as they stand, inside the caller's transaction
// (the triggers and the rows they follow change together), when the base lacks any part of it.
// What an embedded base's schema held at its last look, by connection: it changes only with the
// schema's version, a number the base raises at every change of its schema whoever makes it, so a
// writer reads it once a version rather than the whole schema at every CV.
struct SchemaVu {
    QString base;
    qint64 version = -1;
    DeclencheursLexique etat;
};

SchemaVu& schemaVu()
{
    static SchemaVu v;
    return v;
}

bool placesTenues(Database& db, DeclencheursLexique* etat = nullptr, const std::function<void()>& avant = {})
{
    SchemaVu& vu = schemaVu();
    const QString base = db.qtDatabase().connectionName() + u'\n' + db.qtDatabase().databaseName();
    qint64 version = -1;
    if (!db.readRows(QStringLiteral("PRAGMA schema_version"), {}, StatementForm::Native,
                     [&](std::span<const QByteArrayView> c) {
                         version = c[0].toLongLong();
                         return false;
                     }))
        db.clearError();
    if (version >= 0 && vu.version == version && vu.base == base) {
        if (etat)
            *etat = vu.etat;
        return true;
    }
    QStringList presents;
    DeclencheursLexique lu;
    int declencheurs = 0;
    const QStringList& journalises = lexiqueJournalTriggers();
    const QHash<QString, QString>& laisses = triggersLeftToTheWriter();
    if (!db.readRows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE name IN ('LexiqueMotPlace', '")
                         + (placeObjects() + journalises + lexiqueStampTriggers()).join(QStringLiteral("', '"))
                         + QStringLiteral("')"),
                     {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                         const QString n = QString::fromUtf8(c[0]);
                         if (const auto t = laisses.constFind(n); t != laisses.constEnd()) {
                             if (c[1] == QByteArrayView(t->toUtf8()))
                                 ++lu.avecMarque;
                             else
                                 lu.sansMarque << n;
                         }
                         if (n == u"LexiqueMotPlace")
                             lu.ancienIndex = true;
                         else if (journalises.contains(n))
                             ++declencheurs;
                         else if (placeObjects().contains(n))
                             presents << n;
                         return true;
                     }))
        return false;
    lu.journal = declencheurs == journalises.size();
    if (etat)
        *etat = lu;
    if (presents.size() == placeObjects().size()) {
        vu = {base, version, lu};
        return true;
    }
    vu = {};
    if (avant)
        avant();
    // A row has room while its list is shorter than 250 characters (a list without a value has none).
    const QStringList sql = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS LexiquePlace (Ligne INTEGER PRIMARY KEY, Mot TEXT COLLATE NOCASE)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS LexiquePlaceMot ON LexiquePlace (Mot)"),
        QStringLiteral("DROP TRIGGER IF EXISTS LexiquePlaceAjout"),
        QStringLiteral("DROP TRIGGER IF EXISTS LexiquePlaceModif"),
        QStringLiteral("DROP TRIGGER IF EXISTS LexiquePlaceRetrait"),
        QStringLiteral("CREATE TRIGGER LexiquePlaceAjout AFTER INSERT ON Lexique WHEN length(NEW.NumCV) < 250 BEGIN "
                       "INSERT OR REPLACE INTO LexiquePlace (Ligne, Mot) VALUES (NEW.rowid, NEW.Mot); END"),
        QStringLiteral("CREATE TRIGGER LexiquePlaceModif AFTER UPDATE ON Lexique WHEN (length(OLD.NumCV) < 250) IS NOT "
                       "(length(NEW.NumCV) < 250) OR OLD.Mot IS NOT NEW.Mot OR OLD.rowid <> NEW.rowid BEGIN "
                       "DELETE FROM LexiquePlace WHERE Ligne = OLD.rowid; "
                       "INSERT OR REPLACE INTO LexiquePlace (Ligne, Mot) SELECT NEW.rowid, NEW.Mot WHERE "
                       "length(NEW.NumCV) < 250; END"),
        QStringLiteral("CREATE TRIGGER LexiquePlaceRetrait AFTER DELETE ON Lexique WHEN length(OLD.NumCV) < 250 BEGIN "
                       "DELETE FROM LexiquePlace WHERE Ligne = OLD.rowid; END"),
        QStringLiteral("DELETE FROM LexiquePlace"),
        QStringLiteral("INSERT INTO LexiquePlace (Ligne, Mot) SELECT rowid, Mot FROM Lexique WHERE length(NumCV) < 250"),
    };
    for (const QString& s : sql)
        if (!db.execute(s, {}, StatementForm::Native))
            return false;
    return true;
}

// "?, ?, ?" for n markers.
QString marks(qsizetype n)
{
    QString m;
    m.reserve(n * 3);
    for (qsizetype i = 0; i < n; ++i)
        m += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return m;
}

// "(?, ?), (?, ?)" for n rows of k values, each ending with `fin` when given.
QString rowMarks(qsizetype n, int k, const QString& fin = {})
{
    const QString une = QLatin1Char('(') + marks(k) + (fin.isEmpty() ? QString() : QStringLiteral(", ") + fin)
                        + QLatin1Char(')');
    QString m;
    m.reserve(n * (une.size() + 2));
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0)
            m += QStringLiteral(", ");
        m += une;
    }
    return m;
}

// Statements of the index's writes carry at most this many words: beyond 200 values in a list a
// server estimates the rows of each instead of looking, and may then read every row of the common
// words rather than their rows with room.
constexpr qsizetype kMotsParLot = 150;

// The token of a journal row a writer makes itself, as the base's triggers give one.
const QString& journalToken(const Database& db)
{
    static const QString serveur = lexiqueServerStamp();
    static const QString embarquee = QStringLiteral("random()");
    return db.isMySql() ? serveur : embarquee;
}

// While set, the triggers of the index's journal leave to this writer the rows of its own appends
// and new rows: it writes them in one statement, where a trigger inserts one row at a time at
// four times the cost of the append itself. On a server a session variable says so; on the
// embedded base (`marque`: the base's triggers look at the mark) the stamp left without a value
// inside the transaction, which this writer gives a new value once it is done, as the stamp's
// triggers did at every row.
class JournalTenuParLEcrivain {
public:
    JournalTenuParLEcrivain(Database& db, bool marque) : db_(db)
    {
        if (db_.isMySql())
            actif_ = db_.execute(QStringLiteral("SET @orvelle_journal_ecrit = 1"), {}, StatementForm::Native);
        else if (marque)
            actif_ = db_.execute(QStringLiteral("UPDATE LexiqueVersion SET Version = NULL"), {}, StatementForm::Native)
                     && db_.rowsAffected() == 1;
        if (!actif_)
            db_.clearError();
    }
    ~JournalTenuParLEcrivain()
    {
        if (!actif_)
            return;
        const DbError e = db_.lastError();
        db_.execute(db_.isMySql() ? QStringLiteral("SET @orvelle_journal_ecrit = NULL")
                                  : QStringLiteral("UPDATE LexiqueVersion SET Version = random()"),
                    {}, StatementForm::Native);
        db_.setLastError(e);
    }
    JournalTenuParLEcrivain(const JournalTenuParLEcrivain&) = delete;
    JournalTenuParLEcrivain& operator=(const JournalTenuParLEcrivain&) = delete;
    bool actif() const { return actif_; }

private:
    Database& db_;
    bool actif_ = false;
};

// The rows with room a writer found, or kept filling, for its last CVs, kept for its next ones:
// an intake takes hundreds of CVs that share their common words, and looking their rows up was
// the larger part of a CV's writes on a server. Each is its word's first row with room (`Id`,
// or the embedded row number), with its word as the row spells it and the length of its list
// once this writer's numbers went in (a length never below the list's own). They follow the
// base's journal of the index's changes: before a CV's writes, the journal's rows since the last
// this writer made name the words others changed (and this writer's own removals), whose rows
// are looked up again; a journal that lost that row (pruned, or this writer's transaction rolled
// back: the row is then missing, or numbered again with another token) forgets them all. A base
// whose journal no trigger writes keeps none.
struct Place {
    qint64 ligne = 0;
    QString mot;
    int longueur = 0;
};

struct PlacesConnues {
    QString connexion;    // the connection they were found on
    qint64 journal = -1;  // the journal's last row after this writer's last CV; -1: none
    QByteArray jeton;
    QHash<QString, Place> places;  // by word in upper case
    void oublier()
    {
        journal = -1;
        jeton.clear();
        places.clear();
    }
};

PlacesConnues& placesConnues()
{
    static PlacesConnues p;
    return p;
}

// The places kept for this connection, brought up to date with the journal (`suivi`: whether the
// base's triggers write it).
PlacesConnues& placesAJour(Database& db, bool suivi)
{
    PlacesConnues& p = placesConnues();
    const QString connexion = db.qtDatabase().connectionName();
    if (p.connexion != connexion || !suivi) {
        p.oublier();
        p.connexion = connexion;
        return p;
    }
    if (p.journal < 0)
        return p;
    bool premier = true, garde = true;
    const bool lu = db.readRows(QStringLiteral("SELECT Num, Mot, Jeton FROM LexiqueJournal WHERE Num >= %1 ORDER BY Num")
                                    .arg(p.journal),
                                {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                                    if (premier) {
                                        premier = false;
                                        garde = c[0].toLongLong() == p.journal && c[2] == QByteArrayView(p.jeton);
                                        return garde;
                                    }
                                    // A row without a word: any list may have changed.
                                    garde = !c[1].isEmpty();
                                    if (garde)
                                        p.places.remove(QString::fromUtf8(c[1]).toUpper());
                                    return garde;
                                });
    if (!lu)
        db.clearError();
    if (!lu || premier || !garde)
        p.oublier();
    return p;
}

// Where the journal stands after this writer's CV: its last row, which the next CV starts from.
// -1 when it has none (or no journal).
qint64 noterJournal(Database& db, PlacesConnues& p)
{
    qint64 dernier = -1;
    if (!db.readRows(QStringLiteral("SELECT Num, Jeton FROM LexiqueJournal ORDER BY Num DESC LIMIT 1"), {},
                     StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                         dernier = c[0].toLongLong();
                         p.jeton = c[1].toByteArray();
                         return false;
                     }))
        db.clearError();
    p.journal = dernier;
    if (dernier < 0)
        p.oublier();
    return dernier;
}

// A CV's number appended to the first row with room of each of its words, and one new row for
// each word without: a batch of words takes one statement to find those rows (on a server through
// the index on the word and the room, on the embedded base through the list of places, each
// place checked against its row), one update appending the same number to all of them, one
// insert of the new rows, and on a server one insert of the journal's rows. Returns the rows
// written, -1 on a database error.
qint64 addNumbers(Database& db, PlacesConnues& connues, const QStringList& mots, const QString& numero,
                  const LexiqueProgress& progression, bool marque)
{
    const bool serveur = db.isMySql();
    const QString recherche =
        serveur ? QStringLiteral("SELECT Mot, Id, CHAR_LENGTH(NumCV) FROM Lexique FORCE INDEX (LexiqueMotPlace) WHERE Mot "
                                 "IN (%1) AND Place = 1")
                // The places lead (a cross join keeps them first): through the word's index the
                // rows would lead, every full row of a common word read for nothing.
                : QStringLiteral("SELECT p.Mot, p.Ligne, length(l.NumCV) FROM LexiquePlace p CROSS JOIN Lexique l ON "
                                 "l.rowid = p.Ligne WHERE p.Mot IN (%1) AND l.Mot = p.Mot AND length(l.NumCV) < 250");
    const QString ajout = serveur ? QStringLiteral("UPDATE Lexique SET NumCV = CONCAT(TRIM(CONCAT(NumCV, ' ', ?)), ' ') "
                                                   "WHERE Id IN (%1)")
                                  : QStringLiteral("UPDATE Lexique SET NumCV = trim(NumCV || ' ' || ?) || ' ' WHERE rowid "
                                                   "IN (%1)");
    JournalTenuParLEcrivain journal(db, marque);
    const bool journalPropre = journal.actif() && db.hasTable(QStringLiteral("LexiqueJournal"));
    // What a number adds to a list at most: a blank before it and one after.
    const int allonge = int(numero.size()) + 2;
    qint64 ecrites = 0;
    for (qsizetype debut = 0; debut < mots.size(); debut += kMotsParLot) {
        if (progression)
            progression(QStringLiteral("MAJ Lexique %1 %").arg(debut * 100 / mots.size()));
        const QStringList lot = mots.mid(debut, kMotsParLot);
        QVariantList inconnus;
        for (const QString& m : lot)
            if (!connues.places.contains(m))
                inconnus << m;
        // The first row with room of each word not kept, with the length of its list.
        if (!inconnus.isEmpty()
            && !db.readRows(recherche.arg(marks(inconnus.size())), inconnus, StatementForm::Native,
                            [&](std::span<const QByteArrayView> c) {
                                const QString mot = QString::fromUtf8(c[0]);
                                const qint64 ligne = c[1].toLongLong();
                                Place& p = connues.places[mot.toUpper()];
                                if (p.mot.isEmpty() || ligne < p.ligne)
                                    p = {ligne, mot, c[2].toInt()};
                                return true;
                            }))
            return -1;
        QVariantList cles{numero};
        QVariantList nouvelles;
        QVariantList entrees;  // the journal's rows: the word as its row spells it, the number
        for (const QString& m : lot) {
            const auto it = connues.places.find(m);
            if (it != connues.places.end()) {
                cles << it->ligne;
                entrees << it->mot << numero;
                it->longueur += allonge;
                if (it->longueur >= kRowRoom)  // full now: the next number goes elsewhere
                    connues.places.erase(it);
            } else {
                nouvelles << m << numero;
            }
        }
        entrees << nouvelles;
        if (cles.size() > 1
            && !db.execute(ajout.arg(marks(cles.size() - 1)), cles, StatementForm::Native))
            return -1;
        if (!nouvelles.isEmpty()
            && !db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ") + rowMarks(nouvelles.size() / 2, 2),
                           nouvelles, StatementForm::Native))
            return -1;
        if (journalPropre
            && !db.execute(QStringLiteral("INSERT INTO LexiqueJournal (Mot, Ajout, Jeton) VALUES ")
                               + rowMarks(entrees.size() / 2, 2, journalToken(db)),
                           entrees, StatementForm::Native))
            return -1;
        ecrites += lot.size();
    }
    if (progression)
        progression(QStringLiteral("MAJ Lexique 100 %"));
    return ecrites;
}

// The journal of the index's changes keeps its last rows: enough for a reader to follow a few
// hundred CVs indexed elsewhere since its last search; one further behind reads its lists again.
// A base without the journal (an earlier version's, before its start) has nothing to prune.
constexpr qint64 kJournalGarde = 50000;
// The journal is pruned each time its numbering passes a multiple of this, rather than at every
// CV: deleting its oldest rows costs a statement and, on a server, a walk over the rows deleted
// before and not yet purged, whatever the number of rows it takes.
constexpr qint64 kJournalPas = 5000;

// `n`: the journal's last row (-1 to read it); `ecrites`: the rows the caller's changes have just
// added to it (one a row of the index), or -1 to prune whatever the numbering.
void pruneJournal(Database& db, qint64 n = -1, qint64 ecrites = -1)
{
    // The bound read first: a server's delete would otherwise read the whole journal.
    if (n < 0) {
        const QVariant dernier = db.scalar(QStringLiteral("SELECT MAX(Num) FROM LexiqueJournal"), {}, StatementForm::Native);
        if (!dernier.isValid() || dernier.isNull()) {
            db.clearError();
            return;
        }
        n = dernier.toLongLong();
    }
    if (n <= kJournalGarde || (ecrites >= 0 && n / kJournalPas == (n - ecrites) / kJournalPas))
        return;
    if (!db.execute(QStringLiteral("DELETE FROM LexiqueJournal WHERE Num < ?"), {n - kJournalGarde},
                    StatementForm::Native))
        db.clearError();
}

// Whether a server base keeps its word index (built once for a base made by an earlier
// version): its stamp row is taken for this transaction at once, before any row of the index,
// so that two workstations indexing together wait for each other there rather than each
// holding rows the other needs. Always kept on the embedded base.
bool takeServerIndex(Database& db)
{
    if (!db.isMySql())
        return true;
    // A base of an earlier version, before its start made the stamp's table, keeps no index: asked
    // first, since a read that fails ends the transaction it is in.
    if (!db.hasColumn(QStringLiteral("LexiqueVersion"), QStringLiteral("Complet")))
        return false;
    bool tenu = false;
    db.readRows(QStringLiteral("SELECT Complet FROM LexiqueVersion FOR UPDATE"), {}, StatementForm::Native,
                [&](std::span<const QByteArrayView> c) {
                    tenu = c[0].toInt() != 0;
                    return false;
                });
    return tenu;
}

}

bool MotIndexable(QStringView mot)
{
    if (mot.size() < 2 || mot.size() > 20 || mot.startsWith(u'-') || mot == u"POINT")
        return false;
    QStringView chiffres = mot.startsWith(u'+') ? mot.mid(1) : mot;
    for (QChar c : chiffres) {
        if (c < u'0' || c > u'9')
            break;
        if (c != u'0')
            return false;  // a leading run of digits worth more than zero
    }
    return true;
}

namespace {

// What a word alone is in the matching normal form, for the words the term table takes out of a
// text: a bounded set (the table's own words), each normalised once.
const QStringList& formeSeule(const QString& mot)
{
    thread_local QHash<QString, QStringList> formes;
    auto it = formes.constFind(mot);
    if (it == formes.constEnd()) {
        if (formes.size() > 4096)
            formes.clear();
        it = formes.insert(mot, NormaliserMajuscules(NormaliserTermesSansMemoire(mot, false)).split(u' ', Qt::SkipEmptyParts));
    }
    return *it;
}

}

namespace {

// The words a CV is listed under, in two parts: those of its normal form, then (`dedans`) those
// the term table took out of it, which an earlier version did not list.
void motsEnDeux(const TexteAnalyse& texteRecu, QStringList& forme, QStringList& dedans)
{
    QString texte = texteRecu.texte();
    texte.replace(QStringLiteral("Contenu modifié"), QStringLiteral(" "));
    // The text's words before the term table (endings folded), then its normal form.
    const TexteAnalyse analyse = texteRecu.pour(texte);
    const QString& avant = analyse.motsAvantTermes();
    const QString& normal = analyse.motsNormalises();
    QSet<QStringView> vus;
    std::vector<QStringList> seules;  // keeps the words the views below look at
    const auto retenir = [&](QStringView mot, QStringList& out) {
        if (vus.contains(mot))
            return;
        vus.insert(mot);
        if (MotIndexable(mot))
            out << mot.toString();
    };
    for (QStringView mot : QStringView(normal).split(u' '))
        retenir(mot, forme);
    // A word the table rewrote with its neighbours ("Ingénieur d'études" is "IED") or alone
    // ("vendeur" is "COMMERCIAL") is still a word of the text: the CV is listed under it as it
    // stands, which the searches inside words read, and as a search for it alone looks it up.
    // The joining words the table drops alone ("de", "diplôme") stay out.
    for (QStringView mot : QStringView(avant).split(u' ', Qt::SkipEmptyParts)) {
        if (vus.contains(mot))
            continue;
        seules.push_back(formeSeule(mot.toString()));
        if (seules.back().isEmpty()) {
            vus.insert(mot);
            continue;
        }
        retenir(mot, dedans);
        for (const QString& w : seules.back())
            retenir(w, dedans);
    }
}

}

QStringList motsIndexables(const TexteAnalyse& texte)
{
    QStringList forme, dedans;
    motsEnDeux(texte, forme, dedans);
    return forme + dedans;
}

QStringList motsIndexables(const QString& texte) { return motsIndexables(TexteAnalyse(texte)); }

QStringList motsToujoursIndexes(const QString& texte)
{
    QStringList out;
    const QString avant = NormaliserMajuscules(NormaliserTermesSansMemoire(texte, true));
    for (QStringView mot : QStringView(avant).split(u' ', Qt::SkipEmptyParts)) {
        const QString m = mot.toString();
        if (MotIndexable(mot) && !out.contains(m) && !formeSeule(m).isEmpty())
            out << m;
    }
    return out;
}

bool MajLexiqueDansTransaction(Database& db, const QString& texte, qint64 numCV,
                               const LexiqueProgress& progression, bool nouveauCV)
{
    return MajLexiqueDansTransaction(db, TexteAnalyse(texte), numCV, progression, nouveauCV);
}

bool MajLexiqueDansTransaction(Database& db, const TexteAnalyse& texteRecu, qint64 numCV,
                               const LexiqueProgress& progression, bool nouveauCV)
{
    if (!takeServerIndex(db))
        return true;  // the index this server base will get is built from the CVs themselves
    const QString numero = QString::number(numCV);
    TexteAnalyse texte = texteRecu;
    if (texte.texte().isEmpty()) {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT ContenuCV FROM CV WHERE Num = ?"),
                                        {numCV}, ReadOnly);
        if (!rs.isOpen())
            return false;
        if (rs.Eof()) {
            db.setLastError(DbError::make(DbErr::NoCurrentRecord, QStringLiteral("Aucun enregistrement en cours.")));
            return false;
        }
        texte = TexteAnalyse(rs.text(QStringLiteral("ContenuCV")));
        rs.Close();
    }
    // A CV created just now is in no list (keys are never given twice): no scan of the index.
    qint64 retirees = 0;
    if (!nouveauCV && !removeNumber(db, numero, &retirees))
        return false;
    bool suivi = false;
    DeclencheursLexique declencheurs;
    if (db.isMySql())
        suivi = serverJournalTriggers(db);
    else if (!placesTenues(db, &declencheurs))
        return false;
    else
        suivi = declencheurs.journal;
    PlacesConnues& connues = placesAJour(db, suivi);
    const qint64 ecrites = addNumbers(db, connues, motsIndexables(texte), numero, progression, declencheurs.marque());
    if (ecrites < 0) {
        connues.oublier();
        return false;
    }
    const qint64 dernier = noterJournal(db, connues);
    if (!suivi)
        connues.oublier();
    if (dernier >= 0)
        pruneJournal(db, dernier, retirees + ecrites);
    return true;
}

namespace {

// How long a build of the index holds the cluster's claim (a build of 100,000 CVs takes seconds):
// a workstation that dies in the middle keeps no other from building after that.
constexpr int kDureeConstruction = 3600;

// A server base made by an earlier version keeps the rows of the index in the order of their
// number, each word's rows spread over the whole table: they are kept by word from now on, in
// one change of the table that lets the other workstations go on writing (seconds for 100,000
// CVs). One workstation does it; the others go on meanwhile.
bool rowsKeptByWord(Database& db, const std::function<void()>& avant)
{
    QStringList cle;
    if (!db.readRows(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                    "DATABASE() AND TABLE_NAME = 'Lexique' AND INDEX_NAME = 'PRIMARY' ORDER BY "
                                    "SEQ_IN_INDEX"),
                     {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                         cle << QString::fromUtf8(c[0]).toLower();
                         return true;
                     }))
        return false;
    // No key yet: the start's schema step gives the table the one it needs.
    if (cle.isEmpty() || cle == QStringList{QStringLiteral("mot"), QStringLiteral("id")})
        return true;
    VerrouServeur verrou(db, {QStringLiteral("ConstructionLexique")}, 0);
    if (!verrou.tenu())
        return true;
    BailGrappe bail(db, QStringLiteral("ConstructionLexique"), kDureeConstruction);
    if (!bail.tenu())
        return true;
    if (avant)
        avant();
    const QString changement = QStringLiteral("ALTER TABLE `Lexique` DROP PRIMARY KEY, ADD PRIMARY KEY (`Mot`, `Id`), "
                                              "ADD UNIQUE KEY IF NOT EXISTS `LexiqueId` (`Id`)");
    if (!db.execute(QStringLiteral("UPDATE `Lexique` SET `Mot` = '' WHERE `Mot` IS NULL"), {}, StatementForm::Native))
        return false;
    if (db.execute(changement + QStringLiteral(", ALGORITHM=INPLACE, LOCK=NONE"), {}, StatementForm::Native))
        return true;
    // A server that cannot change it while others write does it in one go.
    return db.execute(changement, {}, StatementForm::Native);
}

}

bool prepareWordIndex(Database& db, const std::function<void()>& avant)
{
    if (db.isMySql())
        return rowsKeptByWord(db, avant);
    DeclencheursLexique etat;
    if (!db.beginTransaction())
        return false;
    // What follows may change the schema, and a rollback give its version number back.
    schemaVu() = {};
    if (!placesTenues(db, &etat, avant)
        || (etat.ancienIndex
            && !db.execute(QStringLiteral("DROP INDEX IF EXISTS LexiqueMotPlace"), {}, StatementForm::Native))) {
        db.rollbackAfterFailure();
        return false;
    }
    // An earlier version's triggers of the stamp and of the journal, which the writer's mark does
    // not stop, are made again as declared.
    for (const QString& nom : etat.sansMarque) {
        const QString creation = declaredTrigger(nom);
        if (creation.isEmpty())
            continue;
        if (!db.execute(QStringLiteral("DROP TRIGGER IF EXISTS `%1`").arg(nom), {}, StatementForm::Native)
            || !db.execute(creation, {}, StatementForm::Native)) {
            db.rollbackAfterFailure();
            return false;
        }
    }
    return db.commit();
}

bool LexiqueTenu(Database& db)
{
    if (!db.isMySql())
        return true;
    const QVariant complet =
        db.scalar(QStringLiteral("SELECT Complet FROM LexiqueVersion LIMIT 1"), {}, StatementForm::Native);
    if (!complet.isValid())
        db.clearError();  // no stamp row, or no table: an earlier version's base
    return complet.toInt() != 0;
}

namespace {

// The rows a build writes, word by word, as indexing one CV after another leaves them: a row
// takes numbers while its list is shorter than 250 characters, a new row holds its first number
// alone. Full rows go to the base in multi-row inserts; each word's last row waits for the end.
class ConstructionLignes {
public:
    explicit ConstructionLignes(Database& db) : db_(db) {}
    bool ajouter(const QString& mot, const QString& numero)
    {
        QString& ligne = enCours_[mot];
        if (ligne.isEmpty()) {
            ligne = numero;
        } else if (ligne.size() < kRowRoom) {
            ligne = appended(ligne, numero);
        } else {
            pretes_ << mot << ligne;
            ligne = numero;
            if (pretes_.size() >= 2 * kLignesParInsertion)
                return ecrire();
        }
        return true;
    }
    bool terminer()
    {
        for (auto it = enCours_.cbegin(); it != enCours_.cend(); ++it) {
            pretes_ << it.key() << it.value();
            if (pretes_.size() >= 2 * kLignesParInsertion && !ecrire())
                return false;
        }
        enCours_.clear();
        return ecrire();
    }

private:
    static constexpr qsizetype kLignesParInsertion = 500;
    bool ecrire()
    {
        if (pretes_.isEmpty())
            return true;
        QString lignes;
        for (qsizetype i = 0; i < pretes_.size(); i += 2)
            lignes += i == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
        const bool ok = db_.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ") + lignes, pretes_,
                                    StatementForm::Native);
        pretes_.clear();
        return ok;
    }
    Database& db_;
    QHash<QString, QString> enCours_;
    QVariantList pretes_;
};

// CVs read per statement by a build: their contents are held in memory together.
constexpr int kCVParLecture = 500;

// The CVs above `apres`, in number order, at most kCVParLecture.
bool lireCVs(Database& db, qint64 apres, std::vector<std::pair<qint64, QString>>& out)
{
    out.clear();
    return db.readRows(QStringLiteral("SELECT Num, ContenuCV FROM CV WHERE Num > ? ORDER BY Num LIMIT %1")
                           .arg(kCVParLecture),
                       {apres}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                           out.emplace_back(c[0].toLongLong(), QString::fromUtf8(c[1]));
                           return true;
                       });
}

// A build that failed: the base as it was, its journal's triggers back.
bool annuler(Database& db)
{
    const DbError erreur = db.lastError();
    db.rollback();
    ensureSchemaAfter(db);  // what it cannot make, the start makes again
    db.setLastError(erreur);
    return false;
}

}

bool ConstruireLexiqueServeur(Database& db, const ConstructionProgress& progression)
{
    if (!db.isMySql())
        return true;
    // One workstation builds; the others go on without the index meanwhile (on a cluster, one
    // of all the nodes').
    VerrouServeur verrou(db, {QStringLiteral("ConstructionLexique")}, 0);
    if (!verrou.tenu())
        return true;
    BailGrappe bail(db, QStringLiteral("ConstructionLexique"), kDureeConstruction);
    if (!bail.tenu())
        return true;
    // A base of an earlier version gets the stamp row, the rows' key and the journal's triggers
    // first. The index needs the first two; without the triggers (a server that refuses them to
    // this user) it is kept all the same, its lists read at every search.
    if (!ensureSchemaTables(db) || !ensureSchemaColumns(db, QStringLiteral("LexiqueVersion")))
        return false;
    if (!ensureSchemaAfter(db))
        db.clearError();
    if (!db.scalar(QStringLiteral("SELECT COUNT(Id) + COUNT(Place) FROM Lexique WHERE 1 = 0"), {}, StatementForm::Native)
             .isValid()
        || !db.scalar(QStringLiteral("SELECT Complet FROM LexiqueVersion LIMIT 1"), {}, StatementForm::Native).isValid())
        return false;
    if (LexiqueTenu(db))
        return true;
    const QVariant total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CV"), {}, StatementForm::Native);
    if (!total.isValid())
        return false;
    // No reader follows a base whose index is still to be built: the journal's triggers wait for
    // the end of the build rather than write a row for each row of it.
    for (const QString& t : lexiqueJournalTriggers())
        if (!db.execute(QStringLiteral("DROP TRIGGER IF EXISTS `%1`").arg(t), {}, StatementForm::Native))
            db.clearError();
    if (!db.beginTransaction())
        return false;
    // Rows an earlier version's dictionary editor wrote are made again from the CVs' words.
    if (!db.execute(QStringLiteral("DELETE FROM Lexique"), {}, StatementForm::Native))
        return annuler(db);
    ConstructionLignes lignes(db);
    std::vector<std::pair<qint64, QString>> cvs;
    qint64 dernier = -1;
    qint64 faits = 0;
    if (progression)
        progression(0, total.toLongLong());
    for (;;) {
        if (!lireCVs(db, dernier, cvs))
            return annuler(db);
        if (cvs.empty())
            break;
        for (const auto& [num, contenu] : cvs) {
            const QString numero = QString::number(num);
            for (const QString& mot : motsIndexables(contenu))
                if (!lignes.ajouter(mot, numero))
                    return annuler(db);
            dernier = num;
        }
        faits += qint64(cvs.size());
        if (progression)
            progression(faits, qMax(faits, total.toLongLong()));
    }
    // The build's own changes are no news to a reader: the journal starts again from a row that
    // says everything changed.
    if (!lignes.terminer()
        || !db.execute(QStringLiteral("UPDATE LexiqueVersion SET Complet = 1, Mots = %1, Version = ").arg(kMotsDesTermes)
                           + lexiqueServerStamp(),
                       {}, StatementForm::Native)
        || !db.execute(QStringLiteral("DELETE FROM LexiqueJournal"), {}, StatementForm::Native)
        || !db.execute(QStringLiteral("INSERT INTO LexiqueJournal (Mot, Ajout, Jeton) VALUES (NULL, NULL, ")
                           + lexiqueServerStamp() + QLatin1Char(')'),
                       {}, StatementForm::Native)
        || !db.commit())
        return annuler(db);
    if (!ensureSchemaAfter(db))
        db.clearError();
    // CVs another workstation created while the build read the others: their own indexing found
    // no index to write to.
    for (;;) {
        if (!lireCVs(db, dernier, cvs))
            return false;
        if (cvs.empty())
            return true;
        for (const auto& [num, contenu] : cvs) {
            if (!MajLexique(db, contenu, num, {}, true))
                return false;
            dernier = num;
        }
    }
}

namespace {

// Whether the base's index lists its CVs under the words inside the terms kept whole; the
// value is read (a number in the column `Mots`; a base of an earlier version has none).
std::optional<bool> motsDesTermesListes(Database& db)
{
    db.clearError();
    const QVariant v = db.scalar(QStringLiteral("SELECT Mots FROM LexiqueVersion LIMIT 1"), {}, StatementForm::Native);
    if (!v.isValid() && db.lastError().isError())
        return std::nullopt;
    return !v.isValid() || v.toInt() >= kMotsDesTermes;  // no stamp row: nothing to mark
}

}

bool CompleterLexique(Database& db, const ConstructionProgress& progression)
{
    // A server base whose index is still to be built gets those words with it.
    if (!LexiqueTenu(db))
        return true;
    if (!ensureSchemaColumns(db, QStringLiteral("LexiqueVersion")))
        return false;
    std::optional<bool> fait = motsDesTermesListes(db);
    if (!fait)
        return false;
    if (*fait)
        return true;
    // One workstation completes it; the others go on meanwhile (an embedded base's file is taken
    // by the transaction).
    std::optional<VerrouServeur> verrou;
    std::optional<BailGrappe> bail;
    if (db.isMySql()) {
        verrou.emplace(db, QStringList{QStringLiteral("ConstructionLexique")}, 0);
        if (!verrou->tenu())
            return true;
        bail.emplace(db, QStringLiteral("ConstructionLexique"), kDureeConstruction);
        if (!bail->tenu())
            return true;
        if (!(fait = motsDesTermesListes(db)))
            return false;
        if (*fait)
            return true;
    }
    const QVariant total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM CV"), {}, StatementForm::Native);
    if (!total.isValid())
        return false;
    if (!db.beginTransaction())
        return false;
    const auto echec = [&] {
        db.rollbackAfterFailure();
        return false;
    };
    // New rows of the missing words: the lists already there are left as they are, and a CV indexed
    // again since by this version, listed twice under a word, reads once.
    ConstructionLignes lignes(db);
    std::vector<std::pair<qint64, QString>> cvs;
    qint64 dernier = -1, faits = 0;
    if (progression)
        progression(0, total.toLongLong());
    for (;;) {
        if (!lireCVs(db, dernier, cvs))
            return echec();
        if (cvs.empty())
            break;
        for (const auto& [num, contenu] : cvs) {
            QStringList forme, dedans;
            motsEnDeux(TexteAnalyse(contenu), forme, dedans);
            const QString numero = QString::number(num);
            for (const QString& mot : dedans)
                if (!lignes.ajouter(mot, numero))
                    return echec();
            dernier = num;
        }
        faits += qint64(cvs.size());
        if (progression)
            progression(faits, qMax(faits, total.toLongLong()));
    }
    if (!lignes.terminer()
        || !db.execute(QStringLiteral("UPDATE LexiqueVersion SET Mots = %1").arg(kMotsDesTermes), {},
                       StatementForm::Native)
        || !db.commit())
        return echec();
    pruneJournal(db);
    return true;
}

bool MajLexique(Database& db, const QString& texte, qint64 numCV,
                const LexiqueProgress& progression, bool nouveauCV)
{
    if (!db.beginTransaction())
        return false;
    if (!MajLexiqueDansTransaction(db, texte, numCV, progression, nouveauCV)) {
        db.rollbackAfterFailure();
        return false;
    }
    return db.commit();
}

bool MajLexique(const QString& texte, qint64 numCV)
{
    Database db = OuvrirBase();
    if (!db)
        return false;
    return MajLexique(db, texte, numCV, [](const QString& legende) {
        if (FormVisible(fields::FormAssistImport::Window))
            state().setField(fields::FormAssistImport::Label1, legende);
    });
}

bool RetirerCVLexique(Database& db, const QString& liste, const YieldFn& pendant)
{
    for (QStringView item : QStringView(liste).trimmed().split(u' ')) {
        AfficherInfo(QStringLiteral("Suppression ") + item.toString());
        yieldNow(pendant);
        if (item.isEmpty())
            continue;
        if (!db.beginTransaction())
            return false;
        if (takeServerIndex(db) && !removeNumber(db, item.toString())) {
            db.rollbackAfterFailure();
            return false;
        }
        if (!db.commit())
            return false;
    }
    pruneJournal(db);
    return true;
}

bool RetirerCVLexique(const QString& liste, const YieldFn& pendant)
{
    Database db = OuvrirBase();
    if (!db)
        return false;
    const bool ok = RetirerCVLexique(db, liste, pendant);
    BaseCommune().close();
    AfficherInfo(QString());
    return ok;
}

}

#include "shared/MessageBox.h"

namespace orv {

namespace {

// The typed text as a pattern that matches it literally, inside any content.
QString literalLikePattern(const QString& saisie)
{
    QString p = QStringLiteral("*");
    for (QChar c : saisie) {
        if (c == u'*' || c == u'?' || c == u'%' || c == u'_' || c == u'[' || c == u'#') {
            p += u'[';
            p += c;
            p += u']';
        } else {
            p += c;
        }
    }
    p += u'*';
    return p;
}

}

bool IndexerMotLexique(Database& db, const QString& saisie)
{
    if (saisie.isEmpty())
        return true;
    QString mot = NormaliserTermes(saisie, false);
    mot.remove(u' ');
    mot = mot.left(20);

    const QVariant deja = db.scalar(QStringLiteral("SELECT Count(*) FROM Lexique WHERE Mot = ?"),
                                    {mot});
    if (!deja.isValid())
        return false;
    if (deja.toInt() > 0) {
        if (AfficherMessage(QStringLiteral("Ce mot est déjà référencé, l'effacer ?"), 4) == 6)
            return db.execute(QStringLiteral("DELETE FROM Lexique WHERE Mot = ?"), {mot});
        return true;
    }

    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT Num, ContenuCV FROM CV WHERE ContenuCV LIKE ?"),
        {literalLikePattern(saisie)}, ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return false;
    if (rs.Eof()) {
        AfficherMessage(QStringLiteral("Aucun CV ne contient ce mot (") + saisie
                        + QStringLiteral(")"));
        return true;
    }
    const QString cherche = u' ' + NormaliserMajuscules(saisie) + u' ';
    QString liste;
    auto inserer = [&]() {
        return db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                          {mot, liste.mid(1)});
    };
    if (!db.beginTransaction())
        return false;
    bool ok = true;
    for (; ok && !rs.Eof(); rs.MoveNext()) {
        if (!(u' ' + NormaliserMajuscules(rs.text(QStringLiteral("ContenuCV"))) + u' ')
                 .contains(cherche))
            continue;
        liste += u' ' + QString::number(rs.toLong(QStringLiteral("Num")));
        if (liste.size() > 250) {
            ok = inserer();
            liste.clear();
        }
    }
    rs.Close();
    if (ok && !liste.isEmpty())
        ok = inserer();
    if (!ok) {
        db.rollbackAfterFailure();
        return false;
    }
    return db.commit();
}

}
