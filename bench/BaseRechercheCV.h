#pragma once
// The generated base of the CV search benchmarks (bench_candidates_search, bench_vacancies_matching):
// n CVs of about 350 words, half common words and half rare ones, with their word index, made once
// under $TMPDIR/orv-bench-cvsearch-<n> with fixed seeds and reused by both programs.
#include "BenchBases.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"

#include <QDir>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStringList>

#include <vector>

namespace orv::bench {

inline int nombreCV()
{
    const int n = qEnvironmentVariableIntValue("ORV_BENCH_CVS");
    return n > 0 ? n : 100000;
}

inline QString dossierBase(int n) { return QDir::tempPath() + QStringLiteral("/orv-bench-cvsearch-") + QString::number(n); }

// Words that the normal form keeps as they are: consonant runs, checked once.
inline QStringList vocabulaire(int n, quint32 graine)
{
    static const char lettres[] = "BCDFGHJKLMNPRTVW";
    QRandomGenerator rnd(graine);
    QStringList out;
    QSet<QString> vus;
    while (out.size() < n) {
        QString w;
        const int len = 4 + int(rnd.bounded(5));
        for (int i = 0; i < len; ++i)
            w += QLatin1Char(lettres[rnd.bounded(16)]);
        if (vus.contains(w) || NormaliserTermes(w, false) != w)
            continue;
        vus.insert(w);
        out << w;
    }
    return out;
}

inline const QStringList& communs()
{
    static const QStringList v = vocabulaire(200, 7);
    return v;
}
inline const QStringList& rares()
{
    static const QStringList v = vocabulaire(20000, 11);
    return v;
}

// A CV text: half common words, half rare words (the first rare words far more often).
inline QString texteCV(QRandomGenerator& rnd)
{
    QString t;
    t.reserve(350 * 8);
    for (int i = 0; i < 350; ++i) {
        if (rnd.bounded(2) == 0) {
            t += communs()[int(rnd.bounded(communs().size()))];
        } else {
            const double x = rnd.generateDouble();
            t += rares()[int(x * x * x * (rares().size() - 1))];
        }
        t += QLatin1Char(' ');
    }
    return t;
}

// The rows of one word as indexing one CV after another leaves them: a row takes numbers
// while shorter than 250 characters; a new row holds its first number alone.
inline void rangees(const std::vector<int>& nums, QStringList& out)
{
    QString r;
    for (int n : nums) {
        const QString s = QString::number(n);
        if (r.isEmpty()) {
            r = s;
        } else if (r.size() < 250) {
            r = (r + QLatin1Char(' ') + s).trimmed() + QLatin1Char(' ');
        } else {
            out << r;
            r = s;
        }
    }
    if (!r.isEmpty())
        out << r;
}

inline Database base(int n)
{
    const QString dossier = dossierBase(n);
    bool nouvelle = false;
    Database db = bench::baseConservee(dossier, QStringLiteral("PJ"), nouvelle);
    if (!db.isOpen() || !nouvelle)
        return db;
    QRandomGenerator rnd(42);
    QHash<QString, std::vector<int>> index;
    db.beginTransaction();
    for (int i = 1; i <= n; ++i) {
        const QString texte = texteCV(rnd);
        db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, StatutCV, ContenuCV) "
                                  "values (?, ?, 0, ?, 'Prénom', 'Brouillon', ?)"),
                   {i, i, QStringLiteral("NOM%1").arg(i), texte});
        QSet<QStringView> vus;
        for (QStringView w : QStringView(texte).split(u' ', Qt::SkipEmptyParts))
            if (!vus.contains(w)) {
                vus.insert(w);
                index[w.toString()].push_back(i);
            }
    }
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        QStringList r;
        rangees(it.value(), r);
        for (const QString& x : r)
            db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {it.key(), x});
    }
    // The rows made here are no change a reader follows: the journal starts after them.
    db.execute(QStringLiteral("delete from LexiqueJournal"));
    db.execute(QStringLiteral("insert into LexiqueJournal (Mot, Ajout, Jeton) values (null, null, 1)"));
    db.commit();
    return db;
}

}  // namespace orv::bench
