/*
 * Deletes candidates in two ways: a change of status, or a purge of their rows and what hangs on
 * them. Both menu entries follow the same path: check the request, read the candidates concerned
 * into a list, ask the user, then hand the list on. Because the list already carries names,
 * addresses and former status, the notes and the deletion log can still be written after the rows
 * are gone. Inside a transaction a single flag stops the remaining statements after the first
 * failure. Folders, deletion log and word index come only after the commit.
 */
#include "candidates/card/SuppressionCV.h"

#include "cvanalysis/Lexique.h"
#include "database/StoredFiles.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shell/JournalSuppression.h"
#include "users/Rights.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace orv {

using namespace suppression_cv;

namespace {

// One candidate as read before any change; the later steps work from this copy and do not read the
// base again.
struct Candidat {
    qint64 num = 0;
    qint64 numSoc = 0;
    QString statut;
    QString champs;  // the twelve fields of the deletion record
};

// Numbers for an SQL "in (...)": 4 and 7 give "4,7". An empty list gives "-1", which keeps the
// statement valid and matches no positive number.
QString liste(const QList<qint64>& nums)
{
    QStringList t;
    for (qint64 n : nums)
        t << QString::number(n);
    return t.isEmpty() ? QStringLiteral("-1") : t.join(QLatin1Char(','));
}

// The candidates of a condition on CV, with the fields of their deletion record.
QList<Candidat> lireCandidats(Database& db, const QString& condition, const QVariantList& valeurs = {})
{
    QList<Candidat> r;
    Recordset cv = db.openRecordset(QStringLiteral("select Num, NumSoc, StatutCV, Nom, Prenom from CV where ") + condition,
                                    valeurs);
    for (; cv.isOpen() && !cv.Eof(); cv.MoveNext()) {
        Candidat c;
        c.num = cv.toLong(QStringLiteral("Num"));
        c.numSoc = cv.toLong(QStringLiteral("NumSoc"));
        c.statut = cv.text(QStringLiteral("StatutCV"));
        // Places in the record: 0 company, 1 and 2 name and first name, 3 to 7 address, 8 to 11
        // telephone, mobile, e-mail and function. A missing company or contact leaves its places
        // empty without shifting the others.
        QStringList f(12);
        f[1] = cv.text(QStringLiteral("Nom"));
        f[2] = cv.text(QStringLiteral("Prenom"));
        r << c;
        r.last().champs = f.join(QLatin1Char(';'));
    }
    // The list of candidates is read to its end and closed before the company and contact queries
    // start.
    cv.Close();
    for (Candidat& c : r) {
        QStringList f = c.champs.split(QLatin1Char(';'));
        Recordset s = db.openRecordset(
            QStringLiteral("select RaisonSociale, Adresse1, Adresse2, CP, Ville, Pays from Societes where Num = ?"), {c.numSoc});
        if (s.isOpen() && !s.Eof()) {
            f[0] = s.text(QStringLiteral("RaisonSociale"));
            int i = 3;
            for (const char* col : {"Adresse1", "Adresse2", "CP", "Ville", "Pays"})
                f[i++] = s.text(QString::fromLatin1(col));
        }
        // Only the first row is used, so a company with several contacts is recorded with the
        // lowest-numbered one.
        Recordset k = db.openRecordset(
            QStringLiteral("select Telephone, Mobile, Email, Fonction from Contacts where NumSoc = ? order by Num"), {c.numSoc});
        if (k.isOpen() && !k.Eof()) {
            int i = 8;
            for (const char* col : {"Telephone", "Mobile", "Email", "Fonction"})
                f[i++] = k.text(QString::fromLatin1(col));
        }
        c.champs = f.join(QLatin1Char(';'));
    }
    return r;
}

// Only the return value 6 counts as agreement; any other answer is a refusal.
bool confirmer(const QString& question)
{
    return AfficherMessage(question, 4) == 6;
}

bool executer(Database& db, const QString& sql, const QVariantList& v = {})
{
    return db.execute(sql, v);
}

// Purges the candidates in one transaction, then their folders, the deletion log and (for
// the candidate entry) the word index.
bool purger(Database& db, const QList<Candidat>& cs, bool dossierSeulementAvecFichier, bool lexique)
{
    // Nothing to purge counts as success, without a transaction or a log entry. It also guarantees
    // the first element that the log record needs below.
    if (cs.isEmpty())
        return true;
    QList<qint64> nums, socs;
    for (const Candidat& c : cs) {
        nums << c.num;
        // A candidate without a company of its own touches no company's rows.
        if (c.numSoc > 0 && !socs.contains(c.numSoc))
            socs << c.numSoc;
    }
    const QString n = liste(nums);
    const QString s = liste(socs);
    // Documents kept as rows go inside the transaction. Documents kept on disk cannot be rolled
    // back, so their folders wait until after the commit.
    const bool fichiersEnBase = EstFichiersODBC();
    bool ok = db.beginTransaction();
    if (ok && fichiersEnBase)
        ok = executer(db, QStringLiteral("Delete from Documents where NumSoc in (") + s + u')');
    for (const QString& sql :
         {QStringLiteral("Delete from Evenements where NumSoc in (") + s + u')',
          QStringLiteral("Delete from Finance where NumSoc in (") + s + u')',
          QStringLiteral("Delete from Contacts where NumSoc in (") + s + u')',
          QStringLiteral("Delete from Societes where Num in (") + s + u')',
          QStringLiteral("Delete from CV where Num in (") + n + u')',
          QStringLiteral("Delete from CVAO where NumCV in (") + n + u')'})
        if (ok)
            ok = executer(db, sql);
    if (ok)
        ok = db.commit();
    if (!ok) {
        // The error is read before the rollback, while it still describes the statement that
        // failed.
        const DbError e = db.lastError();
        db.rollback();
        JournaliserErreur(QStringLiteral("Suppression CV"), e.number, e.description);
        AfficherMessage(MessageEchec, 0);
        return false;
    }
    // The result of the folder removal does not count: the rows are already gone, and a folder
    // that was missing or kept does not turn the purge into a failure.
    if (!fichiersEnBase)
        for (qint64 soc : socs)
            supprimerDossierCandidat(soc, dossierSeulementAvecFichier);
    // The first candidate shares the line of the header, each further one starts a new line: two
    // candidates give "header : A", then "B".
    QString enregistrement = enteteSuppression(QStringLiteral("Candidat")) + QStringLiteral(" : ") + cs.first().champs;
    for (qsizetype i = 1; i < cs.size(); ++i)
        enregistrement += QStringLiteral("\r\n") + cs[i].champs;
    EcrireJournalSuppression(enregistrement);
    if (lexique) {
        QStringList t;
        for (qint64 x : nums)
            t << QString::number(x);
        RetirerCVLexique(db, t.join(u' '));
    }
    return true;
}

// Soft deletion of the candidates: status "CV supprimés", vacancy links removed; a single
// candidate gets a history note of its former status.
bool supprimer(Database& db, const QList<Candidat>& cs, bool historique)
{
    if (cs.isEmpty())
        return true;
    QList<qint64> nums;
    for (const Candidat& c : cs)
        nums << c.num;
    const QString n = liste(nums);
    bool ok = db.beginTransaction();
    // The note can name the former status because it comes from the list read beforehand, not from
    // the row about to be updated.
    if (ok && historique)
        for (const Candidat& c : cs)
            if (ok)
                ok = executer(db,
                              QStringLiteral("Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,"
                                             "Detail) values (?, Now(), Now(), ?, ?)"),
                              {c.numSoc, state().Utilisateur,
                               QStringLiteral("Changement de StatutCV de : ") + c.statut + QStringLiteral(" vers ")
                                   + CVSupprimes});
    if (ok)
        ok = executer(db, QStringLiteral("Update CV set StatutCV = ? where Num in (") + n + u')', {CVSupprimes});
    // Same transaction as the status change, so a candidate cannot end up soft-deleted with its
    // vacancy links still there, or the reverse.
    if (ok)
        ok = executer(db, QStringLiteral("Delete From CVAO where NumCV in (") + n + u')');
    if (ok)
        ok = db.commit();
    if (!ok) {
        const DbError e = db.lastError();
        db.rollback();
        JournaliserErreur(QStringLiteral("Suppression CV"), e.number, e.description);
        AfficherMessage(MessageEchec, 0);
    }
    return ok;
}

}  // namespace

// Keeps the order of first appearance and drops what is no positive number: "12 15 12 x -3 " gives
// 12 and 15.
QList<qint64> suppression_cv::numerosSelection(const QString& selection)
{
    QList<qint64> r;
    for (const QString& p : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = p.toLongLong(&ok);
        if (ok && n > 0 && !r.contains(n))
            r << n;
    }
    return r;
}

bool supprimerDossierCandidat(qint64 numSoc, bool seulementAvecFichier)
{
    // With an empty data folder the path below would be relative and point into the working
    // directory.
    if (numSoc <= 0 || state().Chemin.isEmpty())
        return false;
    const QString chemin = QDir(state().Chemin).filePath(QStringLiteral("PJ/S") + QString::number(numSoc));
    const QFileInfo fi(chemin);
    // The link test is needed besides isDir, which follows a link and answers for its target.
    if (fi.isSymLink() || !fi.isDir())
        return false;
    if (seulementAvecFichier) {
        // Looks at the top level only: a folder holding nothing but subfolders counts as having no
        // file and is kept.
        QDirIterator it(chemin, QDir::Files);
        if (!it.hasNext())
            return false;
    }
    // removeRecursively removes a link found inside, never what it points to.
    return QDir(chemin).removeRecursively();
}

ResultatSuppression MenuSupprimerCand(Database& db, const DemandeSuppression& d)
{
    ResultatSuppression r;
    bool okNum = false;
    const qint64 num = d.num.trimmed().toLongLong(&okNum);
    // The card's number must be valid even when a selection decides which candidates are deleted.
    if (d.num.trimmed().isEmpty() || !okNum || num <= 0) {
        ViderCacheCV();
        AfficherMessage(MessageErreur, 0);
        return r;
    }
    if (!db)
        return r;
    const QList<qint64> selection = numerosSelection(d.selection);
    // A selection without a single usable number falls back to the card's candidate.
    const bool un = selection.isEmpty();
    const QList<Candidat> cs = lireCandidats(db, QStringLiteral("Num in (") + liste(un ? QList<qint64>{num} : selection) + u')');
    QList<Candidat> douces, purges;
    for (const Candidat& c : cs)
        (c.statut == CVSupprimes ? purges : douces) << c;
    if (cs.isEmpty()) {
        AfficherMessage(MessageErreur, 0);
        return r;
    }
    // Every question is asked before anything changes: a "Non" leaves everything as it was.
    if (!douces.isEmpty() && !confirmer(un ? QuestionUn : QuestionSelection))
        return r;
    if (!purges.isEmpty() && !confirmer(un ? QuestionPurgeUn : QuestionPurgeSelection))
        return r;
    const bool okDouces = supprimer(db, douces, un);
    const bool okPurges = purger(db, purges, false, true);
    // The two calls are separate transactions, so one can succeed while the other fails; either
    // success is enough. An empty list also returns true, hence the test that there was something
    // to do.
    r.ok = (okDouces && !douces.isEmpty()) || (okPurges && !purges.isEmpty());
    if (!r.ok)
        return r;
    r.viderCarte = true;
    ViderCacheCV();
    if (un) {
        r.noeudsRetires << num;
        // Only soft deletions are noted here; a purge has already left its record in the deletion
        // log.
        if (!douces.isEmpty())
            JournalActivite(QStringLiteral("Suppression CV ") + d.texteNoeud);
    } else {
        r.reconstruire = true;
        r.viderSelection = true;
        if (!douces.isEmpty())
            JournalActivite(QStringLiteral("Suppression multiple CV (env. ")
                            + QString::number(d.selection.size() / 6.0, 'g', 15) + u')');
    }
    return r;
}

ResultatSuppression MenuSupprimerCat(Database& db, const QString& groupe)
{
    ResultatSuppression r;
    if (!ADroit(1))
        return r;
    if (!confirmer(QuestionGroupe) || !db)
        return r;
    // An ordinary group changes status in a single statement, without history notes and without
    // touching the vacancy links.
    if (groupe != CVSupprimes) {
        if (!executer(db, QStringLiteral("Update CV set StatutCV = ? where StatutCV = ?"), {CVSupprimes, groupe})) {
            AfficherMessage(MessageEchec, 0);
            return r;
        }
    } else {
        const QList<Candidat> cs = lireCandidats(db, QStringLiteral("StatutCV = ?"), {CVSupprimes});
        // Here a folder without a file directly in it is kept, and the word index is left alone.
        // An empty group passes as success, so the tree is still rebuilt.
        if (!purger(db, cs, true, false))
            return r;
    }
    r.ok = true;
    r.reconstruire = true;
    JournalActivite(QStringLiteral("Suppression catégorie : ") + groupe);
    ViderCacheCV();
    return r;
}

}
