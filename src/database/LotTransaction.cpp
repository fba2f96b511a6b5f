#include "database/LotTransaction.h"

namespace orv {

namespace {

// The largest page cache of a lot, in KiB (the engine's negative form).
constexpr qint64 kCacheLotKio = 65536;

}

LotTransaction::LotTransaction(Database& db, int unitesMax, int msMax)
    : db_(db), unitesMax_(qMax(1, unitesMax)), msMax_(qMax(0, msMax))
{
    if (!db_.isOpen() || db_.engine() != Engine::SQLite)
        return;
    const DbError erreur = db_.lastError();
    // The log starts empty, its share of the disk measured on the room left now.
    db_.truncateLog(250);
    // The temporary storage cannot change inside a transaction: a caller's own is left alone.
    tempStore_ = db_.scalar(QStringLiteral("PRAGMA temp_store"), {}, StatementForm::Native);
    if (tempStore_.isValid() && tempStore_.toInt() != 2
        && !db_.execute(QStringLiteral("PRAGMA temp_store = MEMORY"), {}, StatementForm::Native))
        tempStore_ = QVariant();
    cacheSize_ = db_.scalar(QStringLiteral("PRAGMA cache_size"), {}, StatementForm::Native);
    const qint64 avant = cacheSize_.toLongLong();
    // A size in pages is about 4 KiB each.
    const qint64 avantKio = avant < 0 ? -avant : avant * 4;
    if (!cacheSize_.isValid() || avantKio >= kCacheLotKio
        || !db_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(-kCacheLotKio), {}, StatementForm::Native))
        cacheSize_ = QVariant();
    db_.setLastError(erreur);
}

LotTransaction::~LotTransaction()
{
    annuler();
    if (!db_.isOpen() || db_.engine() != Engine::SQLite)
        return;
    const DbError erreur = db_.lastError();
    if (tempStore_.isValid() && tempStore_.toInt() != 2)
        db_.execute(QStringLiteral("PRAGMA temp_store = %1").arg(tempStore_.toInt()), {}, StatementForm::Native);
    if (cacheSize_.isValid())
        db_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize_.toLongLong()), {}, StatementForm::Native);
    // The lots went through the log: its room goes back to the disk.
    db_.truncateLog(250);
    db_.setLastError(erreur);
}

bool LotTransaction::commencer()
{
    valide_ = false;
    if (ouvert_)
        return true;
    if (!db_.beginTransaction())
        return false;
    ouvert_ = true;
    unites_ = 0;
    depuis_.start();
    return true;
}

namespace {

const QString kPointUnite = QStringLiteral("unite_lot");

}

bool LotTransaction::commencerUnite()
{
    if (!commencer())
        return false;
    // A server replaces a savepoint of the same name, so each unit costs it one statement; the
    // embedded base stacks them, and each is released once its unit is written.
    if (!db_.execute(QStringLiteral("SAVEPOINT ") + kPointUnite, {}, StatementForm::Native))
        return false;
    point_ = true;
    return true;
}

bool LotTransaction::annulerUnite()
{
    if (!ouvert_)
        return false;
    const DbError erreur = db_.lastError();
    const bool repris = point_ && db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + kPointUnite, {}, StatementForm::Native);
    // The embedded base keeps a savepoint it went back to: it is released with its unit.
    if (repris && db_.engine() == Engine::SQLite)
        db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + kPointUnite, {}, StatementForm::Native);
    point_ = false;
    if (!repris)
        annuler();
    db_.setLastError(erreur);
    return repris;
}

bool LotTransaction::uniteEcrite()
{
    valide_ = false;
    if (!ouvert_)
        return true;
    if (point_ && db_.engine() == Engine::SQLite)
        db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + kPointUnite, {}, StatementForm::Native);
    point_ = false;
    ++unites_;
    if (unites_ < unitesMax_ && depuis_.elapsed() < msMax_)
        return true;
    if (!valider())
        return false;
    valide_ = true;
    return true;
}

bool LotTransaction::valider()
{
    if (!ouvert_)
        return true;
    ouvert_ = false;
    point_ = false;
    unites_ = 0;
    if (db_.commit())
        return true;
    // The error is the commit's: the rollback must not hide it.
    db_.rollbackAfterFailure();
    return false;
}

void LotTransaction::annuler()
{
    if (!ouvert_)
        return;
    ouvert_ = false;
    point_ = false;
    unites_ = 0;
    db_.rollbackAfterFailure();
}

}
