#include "reports/NumerotationFinance.h"

#include "database/Database.h"
#include "database/TransactionEntiere.h"
#include "database/VerrouServeur.h"

namespace orv::finance {

namespace {

const QString kVerrouNumero = QStringLiteral("orvelle.finance.numero");

// The lock a server base holds for the numbering, released when it goes out of scope.
class VerrouNumero {
public:
    explicit VerrouNumero(Database& db) : db_(db)
    {
        if (db_.engine() != Engine::MySQL) {
            tenu_ = true;
            return;
        }
        tenu_ = db_.scalar(QStringLiteral("SELECT GET_LOCK(?, ?)"), {kVerrouNumero, kAttenteNumeroSecondes},
                           StatementForm::Native)
                    .toInt()
                == 1;
        serveur_ = tenu_;
    }
    ~VerrouNumero()
    {
        if (serveur_)
            db_.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {kVerrouNumero}, StatementForm::Native);
    }
    VerrouNumero(const VerrouNumero&) = delete;
    VerrouNumero& operator=(const VerrouNumero&) = delete;
    bool tenu() const { return tenu_; }

private:
    Database& db_;
    bool tenu_ = false;
    bool serveur_ = false;
};

std::optional<qint64> numeroMax(Database& db)
{
    Recordset rs = db.openRecordset(QStringLiteral("SELECT MAX(`Numero`) FROM `Finance`"), {},
                                    ReadOnly | ForwardOnly, StatementForm::Native);
    if (!rs.isOpen())
        return std::nullopt;
    if (rs.Eof())
        return 0;
    return rs.value(0).toLongLong();  // a table without numbered rows gives NULL: 0
}

}

std::optional<qint64> numeroterFacture(Database& db, const std::function<bool(qint64 numero)>& ecrire)
{
    if (!db.isOpen())
        return std::nullopt;
    VerrouNumero verrou(db);
    if (!verrou.tenu() || !preparerVerrous(db, {kVerrouNumero}))
        return std::nullopt;
    // On a file base the transaction itself is the lock: taken for writing at once, so the
    // largest number cannot change until it ends. On a cluster the lock's row, written first,
    // makes two nodes numbering at once conflict: the second runs again with the next number.
    qint64 numero = 0;
    const IssueTransaction issue = executerTransaction(db, [&](Database& db, int) {
        if (!certifierVerrous(db, {kVerrouNumero}))
            return false;
        const std::optional<qint64> max = numeroMax(db);
        if (!max)
            return false;
        numero = *max + 1;
        return ecrire(numero);
    });
    if (!issue.ok)
        return std::nullopt;
    return numero;
}

}