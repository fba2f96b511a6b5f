// Transactions as the layer follows them. A statement that fails inside a transaction ends it:
// the statements after it are refused, never run in the engine's autocommit (a server that took
// the transaction back for a deadlock or a cluster's conflict runs the next statement on its
// own, and a write meant to go with the others would stand alone), and the commit fails. Only
// a rollback, or a rollback to a savepoint set before the failure (a unit of a lot given up,
// database/LotTransaction), lets the connection write again, or, where the engine still holds
// the transaction, a clearError() by which the caller passes the failure over on purpose (a probe
// of a table an earlier version's base lacks). A failure that leaves the engine's
// transaction open (a refused value) keeps its locks until that rollback; one after which the
// engine kept nothing (a deadlock, a cluster's conflict, a lock waited for too long, the link
// gone) is rolled back at once.
#include "database/DatabaseState.h"
#include "database/FautesTransaction.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <atomic>

namespace orv {

namespace {

struct Faute {
    std::atomic<int> numero{0};
    std::atomic<bool> aChaque{false};
    std::atomic<int> comptees{0};
    std::atomic<int> provoquees{0};
};
Faute& faute()
{
    static Faute f;
    return f;
}

// Whether the seam fails this statement, the `n`-th of its transaction.
bool fauteProvoquee(int n)
{
    Faute& f = faute();
    const int numero = f.numero.load();
    const int compte = ++f.comptees;
    if (numero <= 0)
        return false;
    if (f.aChaque.load() ? n != numero : compte != numero)
        return false;
    ++f.provoquees;
    return true;
}

// The failure a server gives when it took the transaction back for a deadlock.
DbError conflitProvoque()
{
    DbError e = DbError::make(DbErr::RecordLocked,
                              QStringLiteral("Conflit de verrous avec un autre poste : l'opération est annulée."));
    e.nativeCode = QStringLiteral("1213");
    e.engine = Engine::MySQL;
    return e;
}

// After the failure `e`, whether the engine still holds the transaction.
bool transactionGardee(const ConnectionData& c, const DbError& e)
{
    if (c.engine == Engine::SQLite)
        return c.handle && !sqlite3_get_autocommit(c.handle);
    // A row lock waited for too long takes back the statement only: the transaction is ended
    // here all the same, its locks let go, so that it is run again whole rather than go on.
    const QString& code = e.nativeCode;
    return !(e.isRetryable() || code == QLatin1String("2006") || code == QLatin1String("2013")
             || code == QLatin1String("2055") || c.broken);
}

}

namespace dbtest {

void echouerInstruction(int numero, bool aChaqueTransaction)
{
    Faute& f = faute();
    f.comptees = 0;
    f.provoquees = 0;
    f.aChaque = aChaqueTransaction;
    f.numero = numero;
}

void sansFauteTransaction() { faute().numero = 0; }
int instructionsComptees() { return faute().comptees.load(); }
int fautesProvoquees() { return faute().provoquees.load(); }

}

TransactionStep transactionStepOf(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    const QStringView t = text.mid(i);
    auto starts = [&](const char* word) {
        const QLatin1StringView w(word);
        return t.startsWith(w, Qt::CaseInsensitive) && (t.size() == w.size() || !t[w.size()].isLetterOrNumber());
    };
    if (starts("BEGIN") || t.startsWith(QLatin1StringView("START TRANSACTION"), Qt::CaseInsensitive))
        return TransactionStep::Begin;
    if (starts("COMMIT") || starts("END"))
        return TransactionStep::Commit;
    if (starts("ROLLBACK"))
        return t.contains(QLatin1StringView(" TO "), Qt::CaseInsensitive) ? TransactionStep::RollbackToSavepoint
                                                                         : TransactionStep::Rollback;
    if (starts("SAVEPOINT") || starts("RELEASE"))
        return TransactionStep::Savepoint;
    static const QRegularExpression sansAutocommit(QStringLiteral("^SET\\s+(SESSION\\s+)?autocommit\\s*=\\s*(0|OFF)\\s*$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    if (starts("SET") && sansAutocommit.match(t).hasMatch())
        return TransactionStep::Begin;
    return TransactionStep::None;
}

void ConnectionData::rollbackQuietly()
{
    if (engine == Engine::SQLite) {
        if (handle && !sqlite3_get_autocommit(handle))
            sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    if (db.isOpen() && !broken) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("ROLLBACK"));
        if (cluster == 1)
            q.exec(QStringLiteral("SET autocommit = 1"));
    }
}

StatementGate ConnectionData::beforeStatement(TransactionStep step)
{
    switch (transaction) {
    case TransactionState::None:
        return StatementGate::Run;
    case TransactionState::Open:
        if (step == TransactionStep::Begin || step == TransactionStep::Rollback
            || step == TransactionStep::RollbackToSavepoint)
            return StatementGate::Run;
        if (fauteProvoquee(++transactionStatements)) {
            // As the server does: the whole transaction is gone, the statement not run.
            rollbackQuietly();
            transactionFailure = conflitProvoque();
            error = transactionFailure;
            transaction = step == TransactionStep::Commit ? TransactionState::None : TransactionState::Lost;
            return StatementGate::Refuse;
        }
        return StatementGate::Run;
    case TransactionState::Failed:
        switch (step) {
        case TransactionStep::Rollback:
        case TransactionStep::RollbackToSavepoint:
            return StatementGate::Run;
        case TransactionStep::Begin:
            // A new transaction never takes the failed one's writes with it (a server would
            // commit them at its start).
            rollbackQuietly();
            transaction = TransactionState::None;
            return StatementGate::Run;
        case TransactionStep::Commit:
            rollbackQuietly();
            transaction = TransactionState::None;
            error = transactionFailure;
            return StatementGate::Refuse;
        default:
            error = transactionFailure;
            return StatementGate::Refuse;
        }
    case TransactionState::Lost:
        switch (step) {
        case TransactionStep::Rollback:
            transaction = TransactionState::None;
            error = {};
            return StatementGate::Done;
        case TransactionStep::Begin:
            transaction = TransactionState::None;
            return StatementGate::Run;
        case TransactionStep::Commit:
            transaction = TransactionState::None;
            error = transactionFailure;
            return StatementGate::Refuse;
        default:
            error = transactionFailure;
            return StatementGate::Refuse;
        }
    }
    return StatementGate::Run;
}

void ConnectionData::afterStatement(TransactionStep step, bool ok)
{
    if (ok) {
        switch (step) {
        case TransactionStep::Begin:
            transaction = TransactionState::Open;
            transactionStatements = 0;
            break;
        case TransactionStep::Commit:
        case TransactionStep::Rollback:
            transaction = TransactionState::None;
            break;
        case TransactionStep::RollbackToSavepoint:
            if (transaction == TransactionState::Failed)
                transaction = TransactionState::Open;
            break;
        default:
            break;
        }
        return;
    }
    switch (step) {
    case TransactionStep::Begin:
        return;
    case TransactionStep::Commit:
    case TransactionStep::Rollback:
        // A commit that failed took the transaction with it (a server's conflict), or leaves it
        // to be taken back (a file another program holds): it never stays half open.
        if (transaction != TransactionState::None)
            rollbackQuietly();
        transaction = TransactionState::None;
        return;
    case TransactionStep::RollbackToSavepoint:
        return;  // the failure that made the caller go back stays the transaction's
    default:
        break;
    }
    if (transaction != TransactionState::Open)
        return;
    transactionFailure = error;
    if (transactionGardee(*this, error)) {
        transaction = TransactionState::Failed;
    } else {
        rollbackQuietly();
        transaction = TransactionState::Lost;
    }
}

// ---------------------------------------------------------------------------------------

namespace {

// The mark of a cluster's transaction, in a temporary table of the session (not replicated, but
// part of the transaction: a transaction the cluster took back takes its mark with it).
const QString kTableMarque = QStringLiteral("orvelle_transaction");

}

bool Database::isCluster()
{
    if (!isOpen() || d_->engine != Engine::MySQL)
        return false;
    if (d_->cluster >= 0)
        return d_->cluster == 1;
    const DbError avant = d_->error;
    bool grappe = false;
    const bool lu = readRows(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'"), {}, StatementForm::Native,
                             [&](std::span<const QByteArrayView> c) {
                                 grappe = c.size() > 1 && QByteArrayView(c[1]).compare("ON", Qt::CaseInsensitive) == 0;
                                 return true;
                             });
    // A workstation on this node finds what another node committed just before (a person it took
    // in), rather than the node's state before it applied that write.
    if (lu && grappe)
        grappe = execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"), {}, StatementForm::Native)
                 && execute(QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS %1 (`Num` INT NOT NULL PRIMARY KEY, "
                                           "`Jeton` BIGINT NOT NULL) ENGINE=InnoDB")
                                .arg(kTableMarque),
                            {}, StatementForm::Native);
    d_->error = avant;
    if (!lu)
        return false;  // asked again next time
    d_->cluster = grappe ? 1 : 0;
    return grappe;
}

bool Database::beginTransaction()
{
    if (!isOpen())
        return false;
    if (d_->engine == Engine::SQLite)
        return execute(QStringLiteral("BEGIN IMMEDIATE"), {}, StatementForm::Native);
    if (!isCluster())
        return execute(QStringLiteral("START TRANSACTION"), {}, StatementForm::Native);
    // On a cluster a transaction taken back has been seen to leave the next statements to the
    // session's autocommit without a word: with autocommit off they would go into a transaction
    // of their own, which the commit finds without this one's mark and takes back.
    static std::atomic<qint64> jetons{0};
    d_->transactionToken = ++jetons;
    return execute(QStringLiteral("SET autocommit = 0"), {}, StatementForm::Native)
           && execute(QStringLiteral("REPLACE INTO %1 (`Num`, `Jeton`) VALUES (1, ?)").arg(kTableMarque),
                      {d_->transactionToken}, StatementForm::Native);
}

bool Database::commit()
{
    if (!isOpen())
        return false;
    if (d_->engine != Engine::MySQL || d_->cluster != 1 || d_->transaction == TransactionState::None)
        return execute(QStringLiteral("COMMIT"), {}, StatementForm::Native);
    if (d_->transaction == TransactionState::Open) {
        const QVariant marque = scalar(QStringLiteral("SELECT `Jeton` FROM %1 WHERE `Num` = 1").arg(kTableMarque), {},
                                       StatementForm::Native);
        if (d_->transaction == TransactionState::Open && (!marque.isValid() || marque.toLongLong() != d_->transactionToken)) {
            // Taken back by the cluster under the program: nothing of it goes in.
            d_->error = DbError::make(DbErr::RecordLocked,
                                      QStringLiteral("Conflit avec un autre nœud de la grappe : l'opération est annulée."));
            d_->error.nativeCode = QStringLiteral("1213");
            d_->error.engine = Engine::MySQL;
            d_->transactionFailure = d_->error;
            d_->rollbackQuietly();
            d_->transaction = TransactionState::None;
            return false;
        }
    }
    const bool ok = execute(QStringLiteral("COMMIT"), {}, StatementForm::Native);
    const DbError e = d_->error;
    execute(QStringLiteral("SET autocommit = 1"), {}, StatementForm::Native);
    d_->error = e;
    return ok;
}

bool Database::rollback()
{
    if (!isOpen())
        return false;
    // Nothing to take back: a commit or a statement that failed already ended it.
    if (d_->transaction == TransactionState::None) {
        d_->error = {};
        return true;
    }
    const bool ok = execute(QStringLiteral("ROLLBACK"), {}, StatementForm::Native);
    if (d_->cluster == 1) {
        const DbError e = d_->error;
        execute(QStringLiteral("SET autocommit = 1"), {}, StatementForm::Native);
        d_->error = e;
    }
    return ok;
}

void Database::rollbackAfterFailure()
{
    const DbError erreur = lastError();
    rollback();
    setLastError(erreur);
}

bool Database::inTransaction() const { return d_ && d_->transaction != TransactionState::None; }

}
