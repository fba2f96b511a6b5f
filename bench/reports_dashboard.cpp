// The statistics dashboard over five generated years: 10,000 companies, 100,000 events, 20,000
// finance documents of four users, 5,000 CVs. Measured: opening the dashboard with every block (product
// list, chart, key figures, tops, map; the activity chart is drawn on its first click and is
// measured with the changes), a change of measure or of user (one or two series), and a
// drill-down behind a bar (the measure chart, the activity chart, a departement of the map).
// On the embedded base, and on MariaDB when the ORV_TEST_MYSQL_* variables name a server
// (scripts/servers/mariadb.start), in a base of its own dropped at the end. The window runs the
// same functions and fills its lists from their rows.
#include "companies/CarteSociete.h"
#include "BenchBases.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "events/EventParsers.h"
#include "reports/CarteStatistiques.h"
#include "reports/Statistiques.h"
#include "shared/Clock.h"
#include "database/SharedDatabase.h"
#include "reports/ui/FormStats.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"

#include <QApplication>

#include <QRandomGenerator>

#include <numeric>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace orv;
using namespace orv::stats;

namespace {

const QDateTime kMaintenant(QDate(2027, 6, 20), QTime(10, 0));
const QStringList kUtilisateurs = {QStringLiteral("Anne"), QStringLiteral("Bruno"), QStringLiteral("Chloé"),
                                   QStringLiteral("David")};

void remplir(Database& db)
{
    QRandomGenerator alea(2027);
    const QDate debut = kMaintenant.date().addYears(-5);
    const int jours = int(debut.daysTo(kMaintenant.date()));
    const QStringList categories = {QStringLiteral("Prospect"), QStringLiteral("CLIENT"), QStringLiteral("Partenaire"),
                                    QStringLiteral("Candidat")};
    db.beginTransaction();
    for (int i = 0; i < 10000; ++i) {
        const QDateTime cree(debut.addDays(alea.bounded(jours)), QTime(9, 0));
        const bool client = alea.bounded(3) == 0;
        const int dep = 1 + alea.bounded(95);
        db.execute(QStringLiteral("insert into Societes (RaisonSociale, CP, Ville, Categorie, Proprietaire, DateCreation, DateClient) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {QStringLiteral("Société %1").arg(i), QStringLiteral("%1%2").arg(dep, 2, 10, QLatin1Char('0')).arg(alea.bounded(1000), 3, 10, QLatin1Char('0')),
                    QStringLiteral("Ville %1").arg(i % 700), client ? categories[1] : categories[i % 4], kUtilisateurs[i % 4], cree,
                    client ? QVariant(cree.addDays(alea.bounded(120))) : QVariant()});
    }
    static const char* const types[] = {"Facture", "Facture", "Devis", "Proposition commerciale", "Bon de commande", "Avoir"};
    static const char* const articles[] = {"Conseil", "Audit", "Formation", "Recrutement cadre", "Assessment", "Frais"};
    for (int i = 0; i < 20000; ++i) {
        const QDateTime quand(debut.addDays(alea.bounded(jours)), QTime(11, 0));
        const qint64 montant = 10000 + alea.bounded(500000);
        db.execute(QStringLiteral("insert into Finance (NumSoc, DateCreation, Utilisateur, TypeDocument, Etat, Article1, Montant1, "
                                  "Quantite1, Article2, Montant2, Quantite2, TotalHT, TotalTTC, MontantRegle) "
                                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {1 + alea.bounded(10000), quand, kUtilisateurs[i % 4], QString::fromUtf8(types[i % 6]),
                    i % 17 == 0 ? QStringLiteral("Annulée") : QStringLiteral("En cours"), QString::fromUtf8(articles[i % 6]),
                    QString::number(montant / 100.0, 'f', 2), QStringLiteral("1"), QString::fromUtf8(articles[(i + 1) % 6]),
                    QStringLiteral("50.00"), QStringLiteral("2.5"), QString::number(montant / 100.0 + 125, 'f', 2),
                    QString::number((montant / 100.0 + 125) * 1.2, 'f', 2), i % 3 ? QStringLiteral("0") : QStringLiteral("100")});
    }
    const QStringList details = {QStringLiteral("(Contact téléphonique) Appel de suivi"), QStringLiteral("(Contact E-mail) Relance"),
                                 QStringLiteral("(Rendez-vous / Entretien) RDV"), QStringLiteral("Réception E-mail de client@x.fr"),
                                 QStringLiteral("Divers")};
    for (int i = 0; i < 5000; ++i)
        db.execute(QStringLiteral("insert into CV (Nom, DateIntegration, Utilisateur) values (?, ?, ?)"),
                   {QStringLiteral("Candidat %1").arg(i), QDateTime(debut.addDays(alea.bounded(jours)), QTime(15, 0)), kUtilisateurs[i % 4]});
    for (int i = 0; i < 100000; ++i) {
        const QDateTime quand(debut.addDays(alea.bounded(jours)), QTime(8 + i % 10, 0));
        db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                  "values (?, ?, ?, ?, ?)"),
                   {1 + alea.bounded(10000), quand, quand, kUtilisateurs[i % 4], details[i % 5]});
    }
    db.commit();
    assurerIndexStatistiques(db);
}

// The bases' folders, removed when the program ends. The bases themselves stay open to the
// end: closing a connection while the program's statics go away would use the SQL driver's
// own, already gone.
QTemporaryDir& dossiers()
{
    static QTemporaryDir d;
    return d;
}

struct Base {
    QString dossier;
    Database db;
    bool mysql = false;
    explicit Base(bool serveur)
        : dossier(dossiers().filePath(serveur ? QStringLiteral("serveur") : QStringLiteral("locale")))
    {
        QDir().mkpath(dossier);
        state().reset();
        state().Chemin = dossier;
        if (!serveur) {
            db = bench::baseFichier(dossier);
        } else {
            db = bench::baseServeur(QStringLiteral("orvbench_stats"));
            if (!db.isOpen())
                return;
            mysql = true;
        }
        remplir(db);
    }
    ~Base()
    {
        if (mysql)
            bench::supprimerBaseServeur(db, QStringLiteral("orvbench_stats"));
        db.close();
    }
};

Base* base(benchmark::State& s, bool serveur)
{
    if (serveur && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        s.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return nullptr;
    }
    Clock::setFixed(kMaintenant);
    static Base* locale = nullptr;
    static Base* distante = nullptr;
    Base*& b = serveur ? distante : locale;
    if (!b)
        b = new Base(serveur);
    if (!b->db.isOpen()) {
        s.SkipWithError("base not opened");
        return nullptr;
    }
    return b;
}

// Everything the dashboard computes when it opens.
void BM_OuvertureTableau(benchmark::State& s)
{
    Base* b = base(s, s.range(0));
    if (!b)
        return;
    const QStringList dept = listeDept();
    for (auto _ : s) {
        const QStringList produits = listeProduits(b->db, kMaintenant);
        const Graphique g = InitGraphique(b->db, NouveauxClients, QStringLiteral("Tous"), std::nullopt, QStringLiteral("Tous"),
                                          kMaintenant, 1);
        const QList<PointCarte> points = InitCarte(b->db, dept);
        std::array<QString, 10> cles;
        InitChiffresCles(b->db, debut12Mois(kMaintenant.date()), debutExercice(kMaintenant.date(), 1), cles);
        const QList<LigneTop> p = topProduits(b->db);
        const QList<LigneTop> c = topClients(b->db, kMaintenant);
        benchmark::DoNotOptimize(produits.size() + g.total1an + points.size() + p.size() + c.size());
        s.counters["clients"] = double(c.size());
        s.counters["points"] = double(points.size());
    }
}
BENCHMARK(BM_OuvertureTableau)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// The window itself: made, laid out, every block computed and shown in its widgets.
void BM_OuvertureFenetre(benchmark::State& s)
{
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nom[] = "bench";
        static char* argv[] = {nom, nullptr};
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    Base* b = base(s, s.range(0));
    if (!b)
        return;
    BaseCommune() = b->db;
    state().setField(fields::Principale::ListeUtilisateurs, kUtilisateurs);
    installFormStats();
    QWidget zone;
    zone.resize(1600, 880);
    for (auto _ : s) {
        ecranPrincipal(4)->amenerDevant(&zone);
        s.PauseTiming();
        DechargerStatistiques();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.ResumeTiming();
    }
    BaseCommune() = Database();
}
BENCHMARK(BM_OuvertureFenetre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A click on a measure option or in the user list: each measure for all users, one user with a
// product, and two users side by side; the activity chart of one user.
void BM_ChangementMesureOuUtilisateur(benchmark::State& s)
{
    Base* b = base(s, s.range(0));
    if (!b)
        return;
    const int cas = int(s.range(1));
    qint64 total = 0;
    for (auto _ : s) {
        if (cas < kNombreMesures) {
            total = InitGraphique(b->db, cas, QStringLiteral("Tous"), std::nullopt, QStringLiteral("Tous"), kMaintenant, 1).total1an;
        } else if (cas == kNombreMesures) {
            total = InitGraphique(b->db, MontantFactures, QStringLiteral("Anne"), QStringLiteral("Bruno"), QStringLiteral("Conseil"),
                                  kMaintenant, 1)
                        .total1an;
        } else {
            const auto c = compterActivite(b->db, QStringLiteral("Anne"), {QStringLiteral("Contact téléphonique")}, kMaintenant);
            total = std::accumulate(c.begin(), c.end(), 0);
        }
    }
    s.counters["total1an"] = double(total);
}
BENCHMARK(BM_ChangementMesureOuUtilisateur)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}})
    ->ArgNames({"serveur", "cas"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A click behind a bar or on the map: the records listed.
void BM_Detail(benchmark::State& s)
{
    Base* b = base(s, s.range(0));
    if (!b)
        return;
    const int cas = int(s.range(1));
    qsizetype lignes = 0;
    for (auto _ : s) {
        Detail d;
        if (cas == 0)
            d = detailMesure(b->db, MontantFactures, 5, {}, kMaintenant);
        else if (cas == 1)
            d = detailMesure(b->db, NouveauxClients, 5, {}, kMaintenant);
        else if (cas == 2)
            d = detailActivite(b->db, QStringLiteral("Anne"), {QStringLiteral("Contact téléphonique")}, 3, 2027);
        else
            d = detailDepartement(b->db, QStringLiteral("Ile de France"));
        lignes = d.lignes.size();
    }
    s.counters["lignes"] = double(lignes);
}
BENCHMARK(BM_Detail)
    ->ArgsProduct({{0, 1}, {0, 1, 2, 3}})
    ->ArgNames({"serveur", "cas"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}
