#include "database/TransactionEntiere.h"
#include "database/StatutsCV.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>

#include "database/Database.h"
#include "database/Schema.h"

namespace orv {

namespace {

// A candidate more under its status, as the insert or the change gives it: the row of the status
// made when it has none, its spelling taken again when its candidates had all gone.
QString plusUn(bool mysql)
{
    return mysql ? QStringLiteral("INSERT INTO `StatutsCV` (`Nul`, `Statut`, `Nb`) VALUES (NEW.`StatutCV` IS NULL, "
                                  "COALESCE(NEW.`StatutCV`, ''), 1) ON DUPLICATE KEY UPDATE `Statut` = IF(`Nb` = 0, "
                                  "VALUES(`Statut`), `Statut`), `Nb` = `Nb` + 1")
                 : QStringLiteral("INSERT INTO `StatutsCV` (`Nul`, `Statut`, `Nb`) VALUES (NEW.`StatutCV` IS NULL, "
                                  "coalesce(NEW.`StatutCV`, ''), 1) ON CONFLICT (`Nul`, `Statut`) DO UPDATE SET "
                                  "`Statut` = CASE WHEN `Nb` = 0 THEN excluded.`Statut` ELSE `Statut` END, `Nb` = `Nb` + 1");
}

// A candidate less under the status it had.
QString moinsUn()
{
    return QStringLiteral("UPDATE `StatutsCV` SET `Nb` = `Nb` - 1 WHERE `Nul` = (OLD.`StatutCV` IS NULL) AND `Statut` = "
                          "COALESCE(OLD.`StatutCV`, '')");
}

// The triggers' statements, in the order of their names. A change of status compares the two
// as the column does: a status written again in other capitals stays in its group.
QStringList triggerStatements(bool mysql)
{
    const QStringList& noms = statutsCVTriggers();
    // On a server each count's row stays locked until the change commits: two workstations
    // moving candidates between the same two statuses in opposite directions would each hold
    // one row and wait for the other's. Both rows are taken in the order of their key, so the
    // second waits for the first instead.
    if (mysql)
        return {QStringLiteral("CREATE TRIGGER `%1` AFTER INSERT ON `CV` FOR EACH ROW %2").arg(noms[0], plusUn(true)),
                QStringLiteral("CREATE TRIGGER `%1` AFTER UPDATE ON `CV` FOR EACH ROW IF NOT (OLD.`StatutCV` <=> "
                               "NEW.`StatutCV`) THEN IF (OLD.`StatutCV` IS NULL, COALESCE(OLD.`StatutCV`, '')) < "
                               "(NEW.`StatutCV` IS NULL, COALESCE(NEW.`StatutCV`, '')) THEN %2; %3; ELSE %3; %2; END IF; "
                               "END IF")
                    .arg(noms[1], moinsUn(), plusUn(true)),
                QStringLiteral("CREATE TRIGGER `%1` AFTER DELETE ON `CV` FOR EACH ROW %2").arg(noms[2], moinsUn())};
    return {QStringLiteral("CREATE TRIGGER `%1` AFTER INSERT ON `CV` BEGIN %2; END").arg(noms[0], plusUn(false)),
            QStringLiteral("CREATE TRIGGER `%1` AFTER UPDATE OF `StatutCV` ON `CV` WHEN OLD.`StatutCV` IS NOT "
                           "NEW.`StatutCV` BEGIN %2; %3; END")
                .arg(noms[1], moinsUn(), plusUn(false)),
            QStringLiteral("CREATE TRIGGER `%1` AFTER DELETE ON `CV` BEGIN %2; END").arg(noms[2], moinsUn())};
}

QString quotedNames()
{
    return QStringLiteral("'") + statutsCVTriggers().join(QStringLiteral("', '")) + QStringLiteral("'");
}

// Whether the base's triggers are those declared here, each with its text: a base whose
// triggers an earlier version made otherwise gets them again, with its counts. -1 on a
// database error.
int triggersCurrent(Database& db)
{
    const bool mysql = db.isMySql();
    const QStringList declares = triggerStatements(mysql);
    QHash<QString, QString> trouves;
    const QString sql = mysql ? QStringLiteral("SELECT TRIGGER_NAME, ACTION_STATEMENT FROM information_schema.TRIGGERS "
                                               "WHERE TRIGGER_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = 'CV' AND "
                                               "TRIGGER_NAME IN (%1)")
                              : QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                               "tbl_name = 'CV' AND name IN (%1)");
    // A listing that failed keeps its error for whoever asked.
    if (!db.readRows(sql.arg(quotedNames()), {}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
            trouves.insert(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]));
            return true;
        }))
        return -1;
    for (qsizetype i = 0; i < declares.size(); ++i) {
        const QString texte = trouves.value(statutsCVTriggers()[i]);
        // A server gives the body alone, after "FOR EACH ROW ".
        if (texte.isEmpty() || !declares[i].endsWith(texte))
            return 0;
    }
    return 1;
}

// How many of the triggers the base has; -1 on a database error.
int triggersFound(Database& db)
{
    const QString sql = db.isMySql() ? QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                                                      "TRIGGER_SCHEMA = DATABASE() AND EVENT_OBJECT_TABLE = 'CV' AND "
                                                      "TRIGGER_NAME IN (%1)")
                                     : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND "
                                                      "tbl_name = 'CV' AND name IN (%1)");
    const QVariant n = db.scalar(sql.arg(quotedNames()), {}, StatementForm::Native);
    if (!n.isValid()) {
        db.clearError();
        return -1;
    }
    return n.toInt();
}

// The column's type and collation on a server: "varchar(255)" and "utf8mb4_general_ci".
std::pair<QString, QString> serverColumn(Database& db, const QString& table, const QString& colonne)
{
    std::pair<QString, QString> out;
    db.readRows(QStringLiteral("SELECT COLUMN_TYPE, COLLATION_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                               "DATABASE() AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                {table, colonne}, StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                    out = {QString::fromUtf8(c[0]), QString::fromUtf8(c[1])};
                    return false;
                });
    return out;
}

// Statements run in turn; false at the first the base refuses.
bool executer(Database& db, const QStringList& sql)
{
    for (const QString& s : sql)
        if (!db.execute(s, {}, StatementForm::Native))
            return false;
    return true;
}

QStringList refaire(bool mysql)
{
    QStringList sql;
    for (const QString& n : statutsCVTriggers())
        sql << QStringLiteral("DROP TRIGGER IF EXISTS `%1`").arg(n);
    sql << triggerStatements(mysql) << QStringLiteral("DELETE FROM `StatutsCV`")
        << QStringLiteral("INSERT INTO `StatutsCV` (`Nul`, `Statut`, `Nb`) SELECT `StatutCV` IS NULL, "
                          "COALESCE(`StatutCV`, ''), COUNT(*) FROM `CV` GROUP BY `StatutCV`");
    return sql;
}

bool ensureServer(Database& db)
{
    // The counts' statuses compare as the candidates' do, whatever collation the base chose for
    // tables made since.
    const auto [type, collation] = serverColumn(db, QStringLiteral("CV"), QStringLiteral("StatutCV"));
    const QString actuelle = serverColumn(db, QStringLiteral("StatutsCV"), QStringLiteral("Statut")).second;
    if (type.isEmpty() || actuelle.isEmpty()) {
        if (!db.lastError().isError())
            db.setLastError(DbError::make(DbErr::UnknownName, QStringLiteral("Les colonnes CV.StatutCV et StatutsCV.Statut sont "
                                                                             "introuvables dans le catalogue du serveur")));
        return false;
    }
    if (actuelle != collation
        && !db.execute(QStringLiteral("ALTER TABLE `StatutsCV` MODIFY `Statut` %1 CHARACTER SET %2 COLLATE %3 NOT NULL")
                           .arg(type, collation.section(u'_', 0, 0), collation),
                       {}, StatementForm::Native))
        return false;
    // The triggers first: the server makes them once the transactions writing `CV` are over, and
    // every row written after counts. Then the rows as they stand, counted in a transaction that
    // replaces the counts: a count written meanwhile by another writer's trigger is one of its
    // rows, so one of the two waits for the other (one server) or is taken back and runs again
    // (a cluster, where a table lock would hold on one node only).
    QStringList declencheurs = refaire(true);
    const QStringList comptage = declencheurs.mid(declencheurs.size() - 2);
    declencheurs.resize(declencheurs.size() - 2);
    bool ok = executer(db, declencheurs)
              && executerTransaction(db, [&](Database& d, int) { return executer(d, comptage); }).ok;
    const DbError erreur = db.lastError();
    if (!ok)
        for (const QString& n : statutsCVTriggers())
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS `%1`").arg(n), {}, StatementForm::Native);
    db.setLastError(erreur);
    return ok;
}

}

const QStringList& statutsCVTriggers()
{
    static const QStringList noms = {QStringLiteral("StatutsCVAjout"), QStringLiteral("StatutsCVModif"),
                                     QStringLiteral("StatutsCVRetrait")};
    return noms;
}

bool ensureStatusCounts(Database& db)
{
    if (!db.isOpen())
        return false;
    // A false result always says why: the base's own error, or which table it lacks.
    for (const char* table : {"CV", "StatutsCV"})
        if (!db.hasTable(QString::fromLatin1(table))) {
            if (!db.lastError().isError())
                db.setLastError(DbError::make(DbErr::UnknownTable,
                                              QStringLiteral("La table %1 est absente de la base").arg(QLatin1String(table))));
            return false;
        }
    const int actuels = triggersCurrent(db);
    if (actuels == 1)
        return true;
    if (actuels < 0)
        return false;
    if (db.isMySql())
        return ensureServer(db);
    if (!db.beginTransaction())
        return false;
    if (!executer(db, refaire(false))) {
        db.rollbackAfterFailure();
        return false;
    }
    return db.commit();
}

bool statusCountsKept(Database& db)
{
    if (!db.isOpen())
        return false;
    if (!db.isMySql())
        return db.hasTable(QStringLiteral("StatutsCV")) && triggersFound(db) == statutsCVTriggers().size();
    static QMutex mutex;
    static QHash<QString, qint64> vus;  // by connection, when its triggers were found
    static QElapsedTimer horloge;
    const QString connexion = db.qtDatabase().connectionName();
    {
        QMutexLocker verrou(&mutex);
        if (!horloge.isValid())
            horloge.start();
        const auto it = vus.constFind(connexion);
        if (it != vus.constEnd() && horloge.elapsed() - *it < 60'000)
            return true;
    }
    const bool tenus = db.hasTable(QStringLiteral("StatutsCV")) && triggersFound(db) == statutsCVTriggers().size();
    QMutexLocker verrou(&mutex);
    if (vus.size() >= 64)  // connections closed since are never asked again
        vus.clear();
    if (tenus)
        vus.insert(connexion, horloge.elapsed());
    else
        vus.remove(connexion);
    return tenus;
}

}
