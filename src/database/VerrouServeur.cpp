#include "database/VerrouServeur.h"

#include <QCryptographicHash>
#include <QHash>
#include <QCoreApplication>
#include <QMutex>
#include <QRandomGenerator>
#include <QSysInfo>

#include "database/Schema.h"
#include "database/TransactionEntiere.h"

namespace orv {

namespace {

// The database's name, asked once per connection (the same for all its life): every intake
// takes its locks anew, and each question is a journey to the server.
QString nomBase(Database& db)
{
    static QMutex mutex;
    static QHash<QString, QString> noms;  // by the connection's name, new at each opening
    const QString connexion = db.qtDatabase().connectionName();
    {
        QMutexLocker verrou(&mutex);
        const auto it = noms.constFind(connexion);
        if (it != noms.constEnd())
            return *it;
    }
    const QVariant base = db.scalar(QStringLiteral("SELECT DATABASE()"), {}, StatementForm::Native);
    if (!base.isValid())
        return {};
    QMutexLocker verrou(&mutex);
    if (noms.size() >= 64)  // connections closed since are never asked again
        noms.clear();
    noms.insert(connexion, base.toString());
    return base.toString();
}

}

VerrouServeur::VerrouServeur(Database db, const QStringList& noms, int attenteSecondes) : db_(std::move(db))
{
    if (db_.isNull() || !db_.isMySql()) {
        tenu_ = true;
        return;
    }
    if (!db_.isOpen())
        return;
    const QString base = nomBase(db_);
    QStringList serveur;
    for (const QString& n : noms) {
        const QString s = QStringLiteral("orvelle-")
                          + QString::fromLatin1(QCryptographicHash::hash((base + u'/' + n).toUtf8(),
                                                                         QCryptographicHash::Sha1)
                                                    .toHex());
        if (!serveur.contains(s))
            serveur << s;
    }
    serveur.sort();
    noms_ = serveur;
    // The rows of a cluster's locks are written inside transactions, where no table or row can be
    // made without a conflict of its own.
    if (!preparerVerrous(db_, serveur))
        return;
    if (serveur.isEmpty()) {
        tenu_ = true;
        return;
    }
    // One statement takes them in their order and stops at the first refused, answering how
    // many it holds: "CASE WHEN GET_LOCK(a) = 1 THEN CASE WHEN GET_LOCK(b) = 1 THEN 2 ELSE 1
    // END ELSE 0 END".
    QString sql;
    QVariantList valeurs;
    for (qsizetype i = 0; i < serveur.size(); ++i) {
        sql += QStringLiteral("CASE WHEN GET_LOCK(?, ?) = 1 THEN ");
        valeurs << serveur[i] << attenteSecondes;
    }
    sql += QString::number(serveur.size());
    for (qsizetype i = serveur.size() - 1; i >= 0; --i)
        sql += QStringLiteral(" ELSE %1 END").arg(i);
    const QVariant tenus = db_.scalar(QStringLiteral("SELECT ") + sql, valeurs, StatementForm::Native);
    pris_ = serveur.mid(0, tenus.isValid() ? tenus.toInt() : 0);
    if (pris_.size() != serveur.size()) {
        liberer();
        return;
    }
    tenu_ = true;
}

VerrouServeur::~VerrouServeur() { liberer(); }

bool VerrouServeur::certifier(Database& db) { return certifierVerrous(db, noms_); }

bool certifierVerrous(Database& db, const QStringList& noms)
{
    if (noms.isEmpty() || !db.isMySql() || !estGrappe(db))
        return true;
    // Rows of existing locks are written over (a row inserted at once on two nodes is not
    // certified as surely as one updated): a missing one is made first, outside the transaction
    // it will guard, by whoever needs it first.
    if (!db.inTransaction())
        return false;
    QStringList marques;
    QVariantList valeurs;
    for (const QString& n : noms) {
        marques << QStringLiteral("?");
        valeurs << n;
    }
    // Each row changes at every writing: a row written as it was is no change the cluster
    // certifies.
    return db.execute(QStringLiteral("UPDATE `Verrous` SET `Prises` = 1 - `Prises` WHERE `Nom` IN (%1)")
                          .arg(marques.join(QStringLiteral(", "))),
                      valeurs, StatementForm::Native)
           && db.rowsAffected() == noms.size();
}

bool preparerVerrous(Database& db, const QStringList& noms)
{
    if (noms.isEmpty() || !db.isMySql() || !estGrappe(db))
        return true;
    if (!assurerTableVerrous(db))
        return false;
    QStringList lignes;
    QVariantList valeurs;
    for (const QString& n : noms) {
        lignes << QStringLiteral("(?, 0)");
        valeurs << n;
    }
    // Two nodes making one row at once conflict too: made again then, and found there.
    return executerTransaction(db, [&](Database& d, int) {
               return d.execute(QStringLiteral("INSERT IGNORE INTO `Verrous` (`Nom`, `Prises`) VALUES ")
                                    + lignes.join(QStringLiteral(", ")),
                                valeurs, StatementForm::Native);
           })
        .ok;
}

bool estGrappe(Database& db) { return db.isCluster(); }

BailGrappe::BailGrappe(Database db, const QString& nom, int dureeSecondes)
    : db_(std::move(db)), nom_(nom), duree_(qMax(1, dureeSecondes))
{
    if (db_.isNull() || !db_.isOpen() || !db_.isMySql() || !estGrappe(db_)) {
        tenu_ = !db_.isNull() && (db_.isOpen() || !db_.isMySql());
        return;
    }
    grappe_ = true;
    if (nom_.size() > 64)
        nom_ = QString::fromLatin1(QCryptographicHash::hash(nom_.toUtf8(), QCryptographicHash::Sha1).toHex());
    titulaire_ = QStringLiteral("%1-%2-%3")
                     .arg(QSysInfo::machineHostName())
                     .arg(QCoreApplication::applicationPid())
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                     .left(120);
    if (!preparerVerrous(db_, {nom_}))
        return;
    const IssueTransaction issue = executerTransaction(db_, [&](Database& d, int) {
        if (!d.execute(QStringLiteral("UPDATE `Verrous` SET `Titulaire` = ?, `Jusqua` = NOW() + INTERVAL ? SECOND, "
                                      "`Prises` = 1 - `Prises` WHERE `Nom` = ? AND (`Titulaire` IS NULL OR `Titulaire` = '' "
                                      "OR `Jusqua` IS NULL OR `Jusqua` < NOW())"),
                       {titulaire_, duree_, nom_}, StatementForm::Native))
            return false;
        tenu_ = d.rowsAffected() == 1;
        return true;
    });
    tenu_ = tenu_ && issue.ok;
}

BailGrappe::~BailGrappe()
{
    if (!grappe_ || !tenu_ || !db_.isOpen())
        return;
    const DbError avant = db_.lastError();
    executerTransaction(db_, [&](Database& d, int) {
        return d.execute(QStringLiteral("UPDATE `Verrous` SET `Titulaire` = '', `Jusqua` = NULL WHERE `Nom` = ? AND "
                                        "`Titulaire` = ?"),
                         {nom_, titulaire_}, StatementForm::Native);
    });
    db_.setLastError(avant);
}

bool assurerTableVerrous(Database& db)
{
    if (db.hasTable(QStringLiteral("Verrous")))
        return true;
    const TableSpec* t = findTableSpec(u"Verrous");
    if (!t)
        return false;
    for (const QString& sql : tableStatements(db.engine(), *t, chooseMySqlCollation(db)))
        if (!db.execute(sql, {}, StatementForm::Native))
            return false;
    return true;
}

void VerrouServeur::liberer()
{
    if (db_.isOpen() && !pris_.isEmpty()) {
        QStringList appels;
        QVariantList valeurs;
        for (const QString& s : std::as_const(pris_)) {
            appels << QStringLiteral("RELEASE_LOCK(?)");
            valeurs << s;
        }
        db_.scalar(QStringLiteral("SELECT ") + appels.join(QStringLiteral(", ")), valeurs, StatementForm::Native);
    }
    pris_.clear();
}

}
