#pragma once
// The yardstick of the keyword searches: SQLite's own full-text index (FTS5) over the same CV
// texts, queried with the same words through Qt's SQLite driver. It sits in a file of its own
// beside the generated base (made once from the base's texts, then reused), so the program's
// base is not changed by it.
#include "BaseRechercheCV.h"
#include "database/Database.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

namespace orv::bench {

class AncreFts5 {
public:
    // Opens (or makes from `base`'s CV texts) the index of `dossier`. `erreur()` says why not.
    AncreFts5(Database& base, const QString& dossier)
    {
        const QString fichier = dossier + QStringLiteral("/ancre-fts5.db");
        const bool nouvelle = !QFile::exists(fichier);
        // One connection of its own for each base measured: a name given twice would close the first.
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ancre-fts5:") + fichier);
        db_.setDatabaseName(fichier);
        if (!db_.open()) {
            erreur_ = db_.lastError().text();
            return;
        }
        if (nouvelle && !remplir(base)) {
            db_.close();
            QFile::remove(fichier);
            return;
        }
        // The rows are read through SQLite's own calls on the driver's connection: the
        // index's time, not that of the driver's values.
        const QVariant h = db_.driver()->handle();
        sqlite3* s = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.constData())
                                                                           : nullptr;
        if (!s || sqlite3_prepare_v3(s, "SELECT rowid FROM Textes WHERE Textes MATCH ?", -1, SQLITE_PREPARE_PERSISTENT,
                                     &stmt_, nullptr)
                      != SQLITE_OK)
            erreur_ = s ? QString::fromUtf8(sqlite3_errmsg(s)) : QStringLiteral("no SQLite connection");
    }
    ~AncreFts5()
    {
        sqlite3_finalize(stmt_);
        db_.close();
    }
    AncreFts5(const AncreFts5&) = delete;
    AncreFts5& operator=(const AncreFts5&) = delete;

    const QString& erreur() const { return erreur_; }

    // The CVs holding every word, in number order (FTS5 gives its rows by rowid).
    bool chercher(const QStringList& mots, std::vector<qint64>& nums) { return requete(mots, QStringLiteral(" "), nums); }
    // The CVs holding one of the words at least.
    bool chercherUnDes(const QStringList& mots, std::vector<qint64>& nums)
    {
        return requete(mots, QStringLiteral(" OR "), nums);
    }

private:
    bool requete(const QStringList& mots, const QString& entre, std::vector<qint64>& nums)
    {
        nums.clear();
        QStringList termes;
        for (const QString& m : mots)
            termes << QLatin1Char('"') + m + QLatin1Char('"');
        const QByteArray requete = termes.join(entre).toUtf8();
        sqlite3_bind_text(stmt_, 1, requete.constData(), int(requete.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW)
            nums.push_back(sqlite3_column_int64(stmt_, 0));
        if (rc != SQLITE_DONE)
            erreur_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        return rc == SQLITE_DONE;
    }

    // Contentless: the index alone, merged into one segment as a well-kept index is.
    bool remplir(Database& base)
    {
        QSqlQuery q(db_);
        if (!q.exec(QStringLiteral("CREATE VIRTUAL TABLE Textes USING fts5(ContenuCV, content='')"))) {
            erreur_ = q.lastError().text();
            return false;
        }
        db_.transaction();
        QSqlQuery ins(db_);
        ins.prepare(QStringLiteral("INSERT INTO Textes (rowid, ContenuCV) VALUES (?, ?)"));
        Recordset rs = base.openRecordset(QStringLiteral("select Num, ContenuCV from CV order by Num"), {},
                                          ReadOnly | ForwardOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            ins.addBindValue(rs.toLong(QStringLiteral("Num")));
            ins.addBindValue(rs.text(1));
            if (!ins.exec()) {
                erreur_ = ins.lastError().text();
                db_.rollback();
                return false;
            }
        }
        if (!rs.isOpen()) {
            erreur_ = base.lastError().description;
            db_.rollback();
            return false;
        }
        if (!db_.commit() || !q.exec(QStringLiteral("INSERT INTO Textes (Textes) VALUES ('optimize')"))) {
            erreur_ = q.lastError().text();
            return false;
        }
        return true;
    }

    QSqlDatabase db_;
    sqlite3_stmt* stmt_ = nullptr;
    QString erreur_;
};

}  // namespace orv::bench
