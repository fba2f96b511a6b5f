// Another workstation on the same base: a program of its own that changes the word index as
// the program does (or as an older copy writing rows straight would), so a test can check that
// what its own process keeps in memory follows.
//   orv_lexique_worker (--sqlite FILE | --mysql BASE) maj NUM TEXT | cv NUM TEXT | cvs FIRST COUNT TEXT
//                      | retirer LIST | sql STATEMENT
// "cv" adds the candidate's row too, and indexes it; "cvs" does so for COUNT candidates numbered
// from FIRST, one after the other, as an intake takes a folder.
#include <QCoreApplication>
#include <cstdio>

#include "cvanalysis/Lexique.h"
#include "database/Database.h"

using namespace orv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: (--sqlite FILE | --mysql BASE) COMMAND ...\n");
        return 1;
    }
    Database db;
    if (args[0] == QLatin1String("--sqlite")) {
        SqliteTarget t;
        t.path = args[1];
        db = Database::sqlite(t);
    } else {
        MySqlTarget t;
        t.host = qEnvironmentVariable("ORV_TEST_MYSQL_HOST");
        t.port = qEnvironmentVariableIntValue("ORV_TEST_MYSQL_PORT");
        t.socket = qEnvironmentVariable("ORV_TEST_MYSQL_SOCKET");
        t.user = qEnvironmentVariable("ORV_TEST_MYSQL_USER");
        t.password = qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD");
        t.database = args[1];
        db = Database::mysql(t);
    }
    if (!db.open()) {
        std::fprintf(stderr, "open: %s\n", qPrintable(db.lastError().description));
        return 2;
    }
    const QString command = args[2];
    const QString a = args.value(3), b = args.value(4);
    bool ok = false;
    if (command == QLatin1String("maj")) {
        ok = MajLexique(db, b, a.toLongLong());
    } else if (command == QLatin1String("cv")) {
        ok = db.execute(QStringLiteral("insert into CV (Num, Nom, Prenom, ContenuCV, NumSoc, NumContact) values (?, "
                                       "'Autre', 'Poste', ?, 0, 0)"),
                        {a.toLongLong(), b})
             && MajLexique(db, b, a.toLongLong(), {}, true);
    } else if (command == QLatin1String("cvs")) {
        ok = true;
        for (qint64 n = a.toLongLong(); ok && n < a.toLongLong() + b.toLongLong(); ++n)
            ok = db.execute(QStringLiteral("insert into CV (Num, Nom, Prenom, ContenuCV, NumSoc, NumContact) values (?, "
                                           "'Autre', 'Poste', ?, 0, 0)"),
                            {n, args.value(5)})
                 && MajLexique(db, args.value(5), n, {}, true);
    } else if (command == QLatin1String("retirer")) {
        ok = RetirerCVLexique(db, a);
    } else if (command == QLatin1String("sql")) {
        ok = db.execute(a, {}, StatementForm::Native);
    }
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(command), qPrintable(db.lastError().description));
        return 3;
    }
    return 0;
}
