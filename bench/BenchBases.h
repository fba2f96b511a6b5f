#pragma once
// The bases the benchmarks measure on: a SQLite file kept between runs (filled the first time
// only, as generating the rows takes far longer than the measures), or a database of its own on
// the test MariaDB server that scripts/test starts, dropped afterwards.
#include "database/Database.h"
#include "database/Schema.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <ctime>

namespace orv::bench {

// The process's resident memory in kB (from /proc), 0 when it cannot be read.
inline long residentKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> v = f.readAll().split(' ');
    return v.size() > 1 ? v[1].toLong() * 4 : 0;
}

// The processor time of the whole process so far (every thread), in milliseconds: beside a rate,
// what the client itself spent, which the machine's load moves far less than the wall time.
inline double cpuProcessusMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The SQLite base `Lumacontact.dat` of `dossier`, with the sub-folder `sousDossier` made (PJ…).
// `nouvelle` says the file did not exist: the caller fills it.
inline Database baseConservee(const QString& dossier, const QString& sousDossier, bool& nouvelle)
{
    const QString fichier = dossier + QStringLiteral("/Lumacontact.dat");
    nouvelle = !QFile::exists(fichier);
    QDir().mkpath(dossier + QLatin1Char('/') + sousDossier);
    SqliteTarget t;
    t.path = fichier;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    if (!db.open())
        return {};
    // A base kept from an earlier version gets what came since, as the program's start gives it.
    if (!nouvelle) {
        ensureSchemaTables(db);
        ensureSchemaAfter(db);
        ensureSchemaIndexes(db);
    }
    return db;
}

// A new SQLite base in `dossier` (a temporary folder).
inline Database baseFichier(const QString& dossier)
{
    SqliteTarget t;
    t.path = dossier + QStringLiteral("/Lumacontact.dat");
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    db.open();
    return db;
}

// The database `nom` of the test MariaDB server (ORV_TEST_MYSQL_*; its own base when empty).
inline MySqlTarget cibleServeur(const QString& nom = {})
{
    MySqlTarget t;
    t.host = qEnvironmentVariable("ORV_TEST_MYSQL_HOST");
    t.port = qEnvironmentVariableIntValue("ORV_TEST_MYSQL_PORT");
    t.socket = qEnvironmentVariable("ORV_TEST_MYSQL_SOCKET");
    t.user = qEnvironmentVariable("ORV_TEST_MYSQL_USER");
    t.password = qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD");
    t.database = nom.isEmpty() ? qEnvironmentVariable("ORV_TEST_MYSQL_DATABASE") : nom;
    return t;
}

// An empty database `nom` with the program's schema on the test MariaDB server (ORV_TEST_MYSQL_*);
// a closed one when the server cannot be reached.
inline Database baseServeur(const QString& nom)
{
    MySqlTarget t = cibleServeur();
    Database admin = Database::mysql(t);
    if (!admin.open())
        return {};
    admin.setStatementForm(StatementForm::Native);
    admin.execute(QStringLiteral("drop database if exists ") + nom);
    if (!admin.execute(QStringLiteral("create database ") + nom))
        return {};
    admin.close();
    t.database = nom;
    Database db = Database::mysql(t);
    if (!db.open() || !createSchema(db))
        return {};
    return db;
}

// Rows written many to a statement (a server answers each statement over the network): the
// values of each row appended, the statement run once it holds `lignesParInsertion` rows, and
// by `vider()` at the end.
class InsertionEnSerie {
public:
    InsertionEnSerie(Database& db, const QString& debut, int colonnes, int lignesParInsertion = 200)
        : db_(db), debut_(debut), colonnes_(colonnes), lignesParInsertion_(lignesParInsertion)
    {
    }
    bool ajouter(const QVariantList& ligne)
    {
        valeurs_ << ligne;
        return ++lignes_ < lignesParInsertion_ || vider();
    }
    bool vider()
    {
        if (lignes_ == 0)
            return true;
        const QString marques = QStringLiteral("(") + QStringLiteral("?, ").repeated(colonnes_ - 1) + QStringLiteral("?)");
        const bool ok = db_.execute(debut_ + QStringList(lignes_, marques).join(QStringLiteral(", ")), valeurs_);
        valeurs_.clear();
        lignes_ = 0;
        return ok;
    }

private:
    Database& db_;
    QString debut_;
    int colonnes_;
    int lignesParInsertion_;
    QVariantList valeurs_;
    int lignes_ = 0;
};

inline void supprimerBaseServeur(Database& db, const QString& nom)
{
    db.setStatementForm(StatementForm::Native);
    db.execute(QStringLiteral("drop database if exists ") + nom);
}

}  // namespace orv::bench
