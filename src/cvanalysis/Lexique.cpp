#include "cvanalysis/Lexique.h"

#include <QHash>
#include <QSet>

#include <optional>
#include <vector>

#include "cvanalysis/NormaliserTermes.h"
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

bool removeNumber(Database& db, const QString& numero)
{
    std::vector<std::pair<qint64, QString>> lignes;
    if (!rowsHolding(db, numero, lignes))
        return false;
    const QString sql = db.isMySql() ? QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE Id = ?")
                                     : QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE rowid = ?");
    for (const auto& [cle, texte] : lignes) {
        bool present = false;
        const QString liste = withoutNumber(texte, numero, &present);
        if (present && !db.execute(sql, {liste, cle}, StatementForm::Native))
            return false;
    }
    return true;
}

// On the embedded base the rows with room of a word are found through an index on the word
// and the length of its list: a common word has thousands of full rows, and reading them all
// for each CV made the indexing slow on a large base. The rows themselves are unchanged, so
// other workstations and older copies read and write them as before.
bool placeIndexee(Database& db)
{
    return db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS LexiqueMotPlace ON Lexique (Mot, length(NumCV))"), {},
                      StatementForm::Native);
}

bool addNumberSqlite(Database& db, const QString& mot, const QString& numero)
{
    // The first row with room in the base's order, as a full read of the word's rows finds it.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT rowid AS r, NumCV FROM Lexique WHERE Mot = ? AND length(NumCV) < 250 ORDER BY rowid "
                       "LIMIT 1"),
        {mot}, ReadOnly, StatementForm::Native);
    if (!rs.isOpen())
        return false;
    if (!rs.Eof()) {
        const qint64 r = rs.toLong(QStringLiteral("r"));
        const QString liste = rs.text(QStringLiteral("NumCV"));
        rs.Close();
        return db.execute(QStringLiteral("UPDATE Lexique SET NumCV = ? WHERE rowid = ?"), {appended(liste, numero), r},
                          StatementForm::Native);
    }
    rs.Close();
    return db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"), {mot, numero});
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

// Statements of a server's word index carry at most this many words: beyond 200 values in a
// list the server estimates the rows of each instead of looking, and may then read every row of
// the common words rather than their rows with room.
constexpr qsizetype kServerBatch = 150;

// On a server a CV's words go in three statements a batch rather than two per word: the
// first row with room of each word (its key, through the index on the word and the room), the
// number appended to all those rows at once (the same number for each), and one insert of the
// new rows of the words that had none.
bool addNumbersServer(Database& db, const QStringList& mots, const QString& numero)
{
    for (qsizetype debut = 0; debut < mots.size(); debut += kServerBatch) {
        const QStringList lot = mots.mid(debut, kServerBatch);
        QVariantList valeurs;
        for (const QString& m : lot)
            valeurs << m;
        QHash<QString, qint64> place;
        const bool lu = db.readRows(QStringLiteral("SELECT Mot, MIN(Id) FROM Lexique FORCE INDEX (LexiqueMotPlace) WHERE Mot IN (")
                                        + marks(lot.size())
                                        + QStringLiteral(") AND Place = 1 GROUP BY Mot"),
                                    valeurs, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                                        place.insert(QString::fromUtf8(c[0]).toUpper(), c[1].toLongLong());
                                        return true;
                                    });
        if (!lu)
            return false;
        QVariantList cles{numero};
        QVariantList nouvelles;
        for (const QString& m : lot) {
            const auto it = place.constFind(m);
            if (it != place.constEnd())
                cles << *it;
            else
                nouvelles << m << numero;
        }
        if (cles.size() > 1
            && !db.execute(QStringLiteral("UPDATE Lexique SET NumCV = CONCAT(TRIM(CONCAT(NumCV, ' ', ?)), ' ') "
                                          "WHERE Id IN (")
                               + marks(cles.size() - 1) + QLatin1Char(')'),
                           cles, StatementForm::Native))
            return false;
        if (!nouvelles.isEmpty()) {
            QString lignes;
            for (qsizetype i = 0; i < nouvelles.size(); i += 2)
                lignes += i == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)");
            if (!db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ") + lignes, nouvelles,
                            StatementForm::Native))
                return false;
        }
    }
    return true;
}

// The journal of the index's changes keeps its last rows: enough for a reader to follow a few
// hundred CVs indexed elsewhere since its last search; one further behind reads its lists again.
// A base without the journal (an earlier version's, before its start) has nothing to prune.
constexpr int kJournalGarde = 50000;

void pruneJournal(Database& db)
{
    // The bound read first: a server's delete would otherwise read the whole journal.
    const QVariant dernier = db.scalar(QStringLiteral("SELECT MAX(Num) FROM LexiqueJournal"), {}, StatementForm::Native);
    if (!dernier.isValid() || dernier.isNull()) {
        db.clearError();
        return;
    }
    if (dernier.toLongLong() > kJournalGarde
        && !db.execute(QStringLiteral("DELETE FROM LexiqueJournal WHERE Num < ?"), {dernier.toLongLong() - kJournalGarde},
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
    bool tenu = false;
    if (!db.readRows(QStringLiteral("SELECT Complet FROM LexiqueVersion FOR UPDATE"), {}, StatementForm::Native,
                     [&](std::span<const QByteArrayView> c) {
                         tenu = c[0].toInt() != 0;
                         return false;
                     }))
        db.clearError();  // a base of an earlier version, before its start made the stamp's table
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
void motsEnDeux(const QString& texteRecu, QStringList& forme, QStringList& dedans)
{
    QString texte = texteRecu;
    texte.replace(QStringLiteral("Contenu modifié"), QStringLiteral(" "));
    // The text's words before the term table (endings folded), then its normal form.
    const QString avant = NormaliserMajuscules(NormaliserTermesSansMemoire(texte, true));
    const QString normal = NormaliserMajuscules(NormaliserTermes(texte, false));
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

QStringList motsIndexables(const QString& texte)
{
    QStringList forme, dedans;
    motsEnDeux(texte, forme, dedans);
    return forme + dedans;
}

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

bool MajLexiqueDansTransaction(Database& db, const QString& texteRecu, qint64 numCV,
                               const LexiqueProgress& progression, bool nouveauCV)
{
    if (!takeServerIndex(db))
        return true;  // the index this server base will get is built from the CVs themselves
    const QString numero = QString::number(numCV);
    QString texte = texteRecu;
    if (texte.isEmpty()) {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT ContenuCV FROM CV WHERE Num = ?"),
                                        {numCV}, ReadOnly);
        if (!rs.isOpen())
            return false;
        if (rs.Eof()) {
            db.setLastError(DbError::make(DbErr::NoCurrentRecord, QStringLiteral("Aucun enregistrement en cours.")));
            return false;
        }
        texte = rs.text(QStringLiteral("ContenuCV"));
        rs.Close();
    }
    // A CV created just now is in no list (keys are never given twice): no scan of the index.
    if (!nouveauCV && !removeNumber(db, numero))
        return false;
    if (db.isMySql()) {
        if (progression)
            progression(QStringLiteral("MAJ Lexique 0 %"));
        if (!addNumbersServer(db, motsIndexables(texte), numero))
            return false;
        if (progression)
            progression(QStringLiteral("MAJ Lexique 100 %"));
        pruneJournal(db);
        return true;
    }

    const QStringList mots = motsIndexables(texte);
    if (!placeIndexee(db))
        return false;
    const qsizetype dernier = mots.size() - 1;
    for (qsizetype i = 0; i < mots.size(); ++i) {
        if (progression && i % 10 == 0)
            progression(QStringLiteral("MAJ Lexique ")
                        + QString::number(dernier > 0 ? i * 100 / dernier : 100)
                        + QStringLiteral(" %"));
        if (!addNumberSqlite(db, mots[i], numero))
            return false;
    }
    pruneJournal(db);
    return true;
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
    // One workstation builds; the others go on without the index meanwhile.
    VerrouServeur verrou(db, {QStringLiteral("ConstructionLexique")}, 0);
    if (!verrou.tenu())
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
    if (db.isMySql()) {
        verrou.emplace(db, QStringList{QStringLiteral("ConstructionLexique")}, 0);
        if (!verrou->tenu())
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
        const DbError erreur = db.lastError();
        db.rollback();
        db.setLastError(erreur);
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
            motsEnDeux(contenu, forme, dedans);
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
        const DbError erreur = db.lastError();
        db.rollback();
        db.setLastError(erreur);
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
            const DbError erreur = db.lastError();
            db.rollback();
            db.setLastError(erreur);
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
        const DbError erreur = db.lastError();
        db.rollback();
        db.setLastError(erreur);
        return false;
    }
    return db.commit();
}

}
