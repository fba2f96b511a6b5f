#pragma once
// What the test MariaDB server did while a benchmark measured, read from its global counters
// on a connection of the counter's own: the exchanges it answered (statements run, prepared,
// reset: each a round trip of the client), its commits, its log's writes and the syncs of its
// files, and the processor time it spent. A rate measured on a shared machine moves with the
// load; these, a number an item, do not (the processor time less than the rate).
//
// scripts/bench starts the server as a team's server runs (ORV_MARIADB_DURABLE): its log synced
// at each commit, so that a commit costs what it costs a recruiter. The counters are the whole
// server's: nothing else may use it while a benchmark measures.
#include "database/Database.h"

#include "BenchBases.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>

#include <unistd.h>

namespace orv::bench {

class CompteursServeur {
public:
    // `actif` false: nothing is read (a measure on the embedded base).
    explicit CompteursServeur(bool actif = true)
    {
        if (!actif || qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty())
            return;
        admin_ = Database::mysql(cibleServeur());
        lu_ = admin_.open();
        if (lu_)
            admin_.setStatementForm(StatementForm::Native);
    }
    bool disponible() const { return lu_; }

    void demarrer() { avant_ = lire(); }
    void arreter() { apres_ = lire(); }

    // The difference of one counter between demarrer() and arreter().
    double ecart(const char* nom) const
    {
        const QString n = QString::fromLatin1(nom);
        return apres_.value(n) - avant_.value(n);
    }

    // The differences as a text, for a measure made in a child process (BenchProcessus.h), and
    // back.
    QString enTexte() const
    {
        QString t;
        if (!disponible())
            return t;
        for (const char* n : kNoms)
            t += QStringLiteral("%1=%2 ").arg(QString::fromLatin1(n)).arg(ecart(n), 0, 'f', 0);
        return t.trimmed();
    }
    static CompteursServeur depuisTexte(const QString& texte)
    {
        CompteursServeur c(false);
        for (const QString& paire : texte.split(u' ', Qt::SkipEmptyParts))
            c.apres_.insert(paire.section(u'=', 0, 0), paire.section(u'=', 1).toDouble());
        c.lu_ = !c.apres_.isEmpty();
        return c;
    }

    // The counters a benchmark shows, each for one of its `items` (a card, a row, a CV).
    void rapporter(benchmark::State& st, double items) const
    {
        if (!disponible() || items <= 0)
            return;
        // The counter's own reads of the status are statements too, each counted once.
        const double statements = ecart("Questions") - 1;
        st.counters["server_statements_per_item"] = statements / items;
        st.counters["server_round_trips_per_item"] =
            (statements + ecart("Com_stmt_prepare") + ecart("Com_stmt_reset") + ecart("Com_stmt_close")) / items;
        st.counters["server_commits_per_item"] = ecart("Com_commit") / items;
        st.counters["server_log_writes_per_item"] = ecart("Innodb_log_writes") / items;
        st.counters["server_fsyncs_per_item"] = ecart("Innodb_data_fsyncs") / items;
        if (const double cpu = ecart("cpu_ms"); cpu > 0)
            st.counters["server_cpu_ms_per_item"] = cpu / items;
    }

private:
    static constexpr const char* kNoms[] = {"Questions",         "Com_stmt_prepare", "Com_stmt_reset",
                                            "Com_stmt_close",    "Com_commit",       "Innodb_log_writes",
                                            "Innodb_data_fsyncs", "cpu_ms"};

    QHash<QString, double> lire()
    {
        QHash<QString, double> v;
        if (admin_.isNull() || !admin_.isOpen())
            return v;
        admin_.readRows(QStringLiteral("show global status"), {}, StatementForm::Native,
                        [&](std::span<const QByteArrayView> c) {
                            bool ok = false;
                            const double n = c[1].toDouble(&ok);
                            if (ok)
                                v.insert(QString::fromUtf8(c[0]), n);
                            return true;
                        });
        v.insert(QStringLiteral("cpu_ms"), cpuServeurMs());
        return v;
    }

    // The server's processor time, when its process is the one scripts/servers started beside
    // its socket (its pid file there); 0 otherwise.
    static double cpuServeurMs()
    {
        const QString socket = qEnvironmentVariable("ORV_TEST_MYSQL_SOCKET");
        if (socket.isEmpty())
            return 0;
        QFile p(QFileInfo(socket).dir().filePath(QStringLiteral("pid")));
        if (!p.open(QIODevice::ReadOnly))
            return 0;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(p.readAll().trimmed())));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray s = stat.readAll();
        // The fields after the command's closing bracket: utime and stime are the 12th and 13th.
        const QList<QByteArray> f = s.mid(s.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 13)
            return 0;
        return (f[11].toDouble() + f[12].toDouble()) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
    }

    Database admin_;
    bool lu_ = false;
    QHash<QString, double> avant_, apres_;
};

}
