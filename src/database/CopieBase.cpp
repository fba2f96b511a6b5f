/*
 * Copies an SQLite base, even one in use, through SQLite's backup interface. The pages go to a
 * temporary file beside the destination, which takes the final name only once the copy is
 * complete, so a failed copy leaves an older destination as it was. `pourquoi` carries the
 * outcome: empty means success so far, and cleanup waits until both connections are closed.
 */
#include "database/CopieBase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace orv {

namespace {

QString messageSqlite(sqlite3* db, int rc)
{
    // Without a connection only the code's general text is available.
    const char* m = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return QString::fromUtf8(m ? m : sqlite3_errstr(rc));
}

}

bool copierBaseSqlite(const QString& source, const QString& destination, QString* erreur)
{
    auto echec = [&](const QString& pourquoi) {
        if (erreur)
            *erreur = pourquoi;
        return false;
    };
    if (!QFileInfo(source).isFile())
        return echec(QStringLiteral("Fichier introuvable : ") + source);
    // Staying in the destination's folder keeps the final rename within one file system; the
    // process number keeps two running programs apart.
    const QString temporaire = destination + QStringLiteral(".copie-")
                               + QString::number(QCoreApplication::applicationPid());
    QFile::remove(temporaire);

    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        // SQLite itself waits up to 15 seconds for a lock before it reports the base as busy.
        sqlite3_busy_timeout(src, 15000);
        rc = sqlite3_open_v2(QFile::encodeName(temporaire).constData(), &dst,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    QString pourquoi;
    if (rc != SQLITE_OK) {
        // `dst` is still null when opening the source failed, so the message then comes from
        // `src`.
        pourquoi = messageSqlite(dst ? dst : src, rc);
    } else {
        sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
        if (!b) {
            rc = sqlite3_errcode(dst);
            pourquoi = messageSqlite(dst, rc);
        } else {
            // All pages in one step; a writer holding the file makes the step wait and retry,
            // and a write made meanwhile restarts the copy, so the image is always whole.
            for (int essais = 0; essais < 300; ++essais) {
                rc = sqlite3_backup_step(b, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                // 300 refusals add 300 × 50 ms, or 15 seconds, to SQLite's own waits.
                QThread::msleep(50);
            }
            // Must come before the connections close; `rc` keeps the last step's result for the
            // test below.
            sqlite3_backup_finish(b);
            if (rc != SQLITE_DONE)
                pourquoi = rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? QStringLiteral("Base occupée")
                                                                   : messageSqlite(src, rc);
        }
    }
    // SQLite can hand back a connection even when opening fails, so the pointer decides, not `rc`.
    if (dst)
        sqlite3_close_v2(dst);
    if (src)
        sqlite3_close_v2(src);
    if (!pourquoi.isEmpty()) {
        QFile::remove(temporaire);
        QFile::remove(temporaire + QStringLiteral("-journal"));
        return echec(pourquoi);
    }
    // rename() replaces an older copy in one step.
    if (std::rename(QFile::encodeName(temporaire).constData(), QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporaire);
        return echec(QStringLiteral("Écriture impossible : ") + destination);
    }
    return true;
}

}
