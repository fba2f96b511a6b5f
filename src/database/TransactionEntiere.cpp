/*
 * Runs a write as one transaction and starts it again from its first statement while the failure
 * is retryable and tries remain, with RepriseTransaction counting the tries and spending the
 * pauses between them.
 */
#include "database/TransactionEntiere.h"

#include <QRandomGenerator>
#include <QThread>

namespace orv {

RepriseTransaction::RepriseTransaction(ReglageReprise reglage) : reglage_(std::move(reglage)) {}

bool RepriseTransaction::encore(const DbError& e)
{
    if (!e.isRetryable() || essai_ >= reglage_.essais)
        return false;
    // 20, 40, 80… ms, each between two thirds and four thirds of itself.
    const int base = reglage_.pauseMs << qMin(essai_ - 1, 10);
    // First pause: base 20 gives 13 plus 0 to 13, so 13 to 26 ms; the second, from 40, lasts 26 to
    // 52.
    const int ms = base * 2 / 3 + int(QRandomGenerator::global()->bounded(base * 2 / 3 + 1));
    if (reglage_.attendre)
        reglage_.attendre(ms);
    else
        QThread::msleep(ulong(ms));
    ++essai_;
    return true;
}

IssueTransaction executerTransaction(Database& db, const EcritureTransaction& ecrire, const ReglageReprise& reglage)
{
    IssueTransaction issue;
    RepriseTransaction reprise(reglage);
    for (;;) {
        issue.essais = reprise.essai();
        // A write that gives up without a failure of the base must leave no error, or an older one
        // could have it run again.
        db.clearError();
        bool ok = db.beginTransaction();
        ok = ok && ecrire(db, reprise.essai());
        ok = ok && db.commit();
        if (ok) {
            issue.ok = true;
            issue.erreur = {};
            return issue;
        }
        issue.erreur = db.lastError();
        db.rollbackAfterFailure();
        if (!reprise.encore(issue.erreur))
            return issue;
    }
}

}
