#include "database/LotTransaction.h"

namespace orv {

LotTransaction::LotTransaction(Database& db, int unitesMax, int msMax)
    : db_(db), unitesMax_(qMax(1, unitesMax)), msMax_(qMax(0, msMax))
{
}

LotTransaction::~LotTransaction() { annuler(); }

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
    const DbError erreur = db_.lastError();
    db_.rollback();
    db_.setLastError(erreur);
    return false;
}

void LotTransaction::annuler()
{
    if (!ouvert_)
        return;
    ouvert_ = false;
    point_ = false;
    unites_ = 0;
    const DbError erreur = db_.lastError();
    db_.rollback();
    db_.setLastError(erreur);
}

}
