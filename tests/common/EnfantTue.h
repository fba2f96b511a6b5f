#pragma once
// A run of an operation in a child process of the test program, which may kill itself at a
// moment of its own (kill -9, as a session that ends does): the child is the same program
// started on one test (`filtre`) with the environment given; the base both share is an
// embedded file.
#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include "database/Database.h"

namespace orv::test {

// The embedded base file, made empty when missing.
inline Database baseFichier(const QString& chemin)
{
    SqliteTarget t;
    t.path = chemin;
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    db.open();
    return db;
}

// The child run to its end: its exit status, -1 when it was killed, -2 when it did not start or
// end within `ms`.
inline int lancerEnfant(const QString& filtre, const QList<std::pair<QString, QString>>& variables, int ms = 120000)
{
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [nom, valeur] : variables)
        env.insert(nom, valeur);
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filtre});
    if (!enfant.waitForStarted() || !enfant.waitForFinished(ms))
        return -2;
    return enfant.exitStatus() == QProcess::CrashExit ? -1 : enfant.exitCode();
}

}
