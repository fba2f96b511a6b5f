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

bool LotTransaction::uniteEcrite()
{
    valide_ = false;
    if (!ouvert_)
        return true;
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
    unites_ = 0;
    const DbError erreur = db_.lastError();
    db_.rollback();
    db_.setLastError(erreur);
}

}
