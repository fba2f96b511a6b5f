// What the agenda spends where the user waits: one analysis of the event card per
// keystroke (a 300-character text, a current companies' file of 5,000 lines), the month
// marks of the day panel read from a base of 200,000 events, and a day list of 50 actions.
#include "agenda/CarteAction.h"
#include "agenda/PanneauActions.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace orv;
using namespace orv::agenda;

const QDateTime kNow(QDate(2026, 3, 18), QTime(10, 0));

// The folder is a member, so it exists before the constructor body uses its path and is deleted
// when the object goes. Nothing restores the program state afterwards: each new Dossier resets it.
struct Dossier {
    QTemporaryDir dir;
    Dossier()
    {
        state().reset();
        Clock::setFixed(kNow);
        state().Chemin = dir.path();
        state().Utilisateur = QStringLiteral("Bench");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        QDir(dir.path()).mkpath(QStringLiteral("PJ"));
    }
};

void BM_AnalyseFrappe(benchmark::State& st)
{
    Dossier d;
    {
        // The inner block ends the file's life here, so its lines are flushed and closed before
        // the card is made.
        QFile f(cheminSocCourantes());
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < 5000; ++i)
            f.write(QStringLiteral("%1;SOCIETE %2 %3\r\n").arg(i + 1).arg(i).arg(i % 2 ? u"LYON" : u"PARIS").toLatin1());
        // The one company named in the text comes last, after the 5,000 others.
        f.write("5001;VAUDREL SA\r\n");
    }
    CarteAction carte;
    QString texte = QStringLiteral("Rappeler M Vaudrel demain à 14h30 pour le devis de la cuisine, "
                                   "voir avec Pierre Martin la livraison et la facture du mois dernier. ");
    // Overshoots, then cuts: 131 characters plus four times 54 make 347, truncated to exactly 300.
    while (texte.size() < 300)
        texte += QStringLiteral("Relancer le service achats pour la commande en cours. ");
    texte.truncate(300);
    // Same length as texte; only the 300th character differs, as after one keystroke.
    const QString autre = texte.left(299) + QLatin1Char('x');
    bool bascule = false;
    for (auto _ : st) {
        // Alternates the two texts, starting with texte, so no call receives the text that the
        // card already holds.
        carte.setTexteAction((bascule = !bascule) ? texte : autre);
        benchmark::DoNotOptimize(carte.jourJ);
    }
    st.SetItemsProcessed(st.iterations());
}
BENCHMARK(BM_AnalyseFrappe)->Unit(benchmark::kMicrosecond);

// Deriving from Dossier sets the folder and state before the base is opened, and deletes the
// folder only after the base is closed.
struct Base : Dossier {
    Database db;
    explicit Base(bool journee)
    {
        db = OuvrirBase();
        BaseCommune() = db;
        // One transaction spans all the inserts below, so they share a single commit.
        db.beginTransaction();
        // 200,000 rows over ten years, a third of them the user's.
        const QDateTime debut(QDate(2017, 1, 1), QTime(9, 0));
        const QDateTime cree(QDate(2016, 12, 1), QTime(9, 0));
        for (int i = 0; i < 200000; ++i) {
            // A step of 1,580 seconds gives about 55 rows a day, the last in early January 2027.
            const QDateTime quand = debut.addSecs(qint64(i) * 1580);
            db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                      "Detail) values (?, ?, ?, ?, ?)"),
                       {1 + i % 500, quand, cree, i % 3 ? QStringLiteral("Autre") : QStringLiteral("Bench"),
                        i % 7 ? QStringLiteral("Appel client %1").arg(i)
                              : QStringLiteral("Appel %1\r\nTâche exécutée le 01/01/2017 par Bench").arg(i)});
        }
        // Ten minutes apart, from 08:00 to 16:10 on the fixed day; every fifth, starting with the
        // first, is URGENT.
        for (int i = 0; journee && i < 50; ++i)
            db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                      "Detail) values (?, ?, ?, ?, ?)"),
                       {1 + i % 20, QDateTime(kNow.date(), QTime(8, 0)).addSecs(i * 600),
                        QDateTime(QDate(2026, 3, 1), QTime(9, 0)), QStringLiteral("Bench"),
                        QStringLiteral("%1 client %2 : rappeler pour le devis").arg(i % 5 ? u"Appel" : u"URGENT").arg(i)});
        // Events refer to companies 1 to 500, which relies on a new table numbering its rows from
        // 1.
        for (int i = 1; i <= 500; ++i)
            db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values (?)"),
                       {QStringLiteral("Société %1").arg(i)});
        db.commit();
    }
    ~Base()
    {
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
    }
};

void BM_MarquesMois(benchmark::State& st)
{
    Base b(false);
    PanneauActions p;
    p.dateEnCours = QDate(2022, 6, 15);
    for (auto _ : st) {
        // Without its cache file the month has to be read from the base at each pass; the removal
        // is timed too.
        QFile::remove(fichierCacheMois(state().Utilisateur, p.dateEnCours));
        p.ChargerMarquesMois();
        benchmark::DoNotOptimize(p.joursActions);
    }
}
BENCHMARK(BM_MarquesMois)->Unit(benchmark::kMillisecond);

void BM_ListeJour50(benchmark::State& st)
{
    Base b(true);
    PanneauActions p;
    p.dateEnCours = kNow.date();
    p.dateAffichee = p.dateEnCours;
    p.ChargerMarquesMois();
    p.DessinerMois();
    for (auto _ : st) {
        p.ActualiserListe();
        benchmark::DoNotOptimize(p.liste.cadres);
    }
    // Taken from the list itself, since the 200,000 spread rows also cover this day.
    st.counters["actions"] = p.liste.total();
}
BENCHMARK(BM_ListeJour50)->Unit(benchmark::kMillisecond);

}
