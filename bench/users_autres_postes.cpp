// What each of the user's looks (a click, a key that acts) costs to read what the team's other
// workstations saved: the shared row, this workstation's user row and the list of users, on a
// team of 20 users whose shared row holds every shared setting. The usual look finds nothing
// new; the other one takes a setting another workstation saved just before. Both engines: the
// embedded file, and the test MariaDB server that scripts/bench starts (skipped without it).
// A look must stay far below what a person notices after a click.
//   bench_users_autres_postes --benchmark_repetitions=5
#include "BenchBases.h"

#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "users/AutresPostes.h"
#include "users/Rights.h"
#include "users/SecretBox.h"
#include "users/Settings.h"
#include "users/SettingsTable.h"
#include "users/Users.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace orv;
using namespace orv::bench;

constexpr int kCollegues = 20;
// A look is read before the program answers the click: well under a frame.
constexpr double kCibleRegardUs = 2000;
const QString kBaseServeur = QStringLiteral("orv_bench_autres_postes");

// This workstation started on a base of its team: the user's row and 19 colleagues', and a
// shared row saved with every shared setting named.
struct Poste {
    QTemporaryDir dir;
    Database autre;  // the other workstation's connection
    QString erreur;

    explicit Poste(bool serveur)
    {
        // The connection to the server finds its driver through the application, as the
        // program's does.
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char nom[] = "bench_users_autres_postes";
            static char* argv[] = {nom, nullptr};
            new QCoreApplication(argc, argv);
        }
        // The workstation's own folder, where its connection file lies.
        qputenv("ORVELLE_DATA", dir.path().toLocal8Bit());
        oublierLecteurAutresPostes();
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
        reinitialiserParametres();
        setKeyPathsForTests(dir.filePath(QStringLiteral("perso.key")), dir.filePath(QStringLiteral("install.key")));
        state().UserName = QStringLiteral("claire");
        state().ComputerName = QStringLiteral("poste1");
        state().Commande = QStringLiteral("Auto");
        state().Chemin = dir.path();
        QString texte;
        if (serveur) {
            if (qEnvironmentVariable("ORV_TEST_MYSQL_HOST").isEmpty()) {
                erreur = QStringLiteral("no test MariaDB server (ORV_TEST_MYSQL_* unset)");
                return;
            }
            autre = baseServeur(kBaseServeur);
            const MySqlTarget t = cibleServeur(kBaseServeur);
            texte = QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;OPTION=3")
                        .arg(t.host)
                        .arg(t.port)
                        .arg(t.database, t.user, t.password);
            state().setSetting(QStringLiteral("ODBCconnexion"), texte);
            QFile f(connexionOdbcFilePath());
            f.open(QIODevice::WriteOnly);
            f.write("x\r\n");
        } else {
            autre = baseFichier(dir.path());
            createSchema(autre);
        }
        if (!autre.isOpen()) {
            erreur = QStringLiteral("no base");
            return;
        }
        for (int i = 1; i < kCollegues; ++i)
            autre.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                         "values (?, ?, ?, ?, '')"),
                          {QStringLiteral("u%1").arg(i), QStringLiteral("poste%1").arg(i + 1),
                           QStringLiteral("Collègue %1").arg(i), kDroitsNouvelUtilisateur});
        ChargerUtilisateurs();
        if (serveur)
            state().setSetting(QStringLiteral("ODBCconnexion"), texte);
        if (state().Utilisateur.isEmpty()) {
            erreur = QStringLiteral("the user was not registered");
            return;
        }
        for (const SettingControl& c : settingControls())
            if (c.rangement == Rangement::Commun && !estCase(c) && cleDeclaree(c) != QLatin1String("LibelleFree")
                && cleDeclaree(c) != QLatin1String("ListeGroupes"))
                state().setSetting(cleDeclaree(c), QStringLiteral("Valeur partagée de ") + cleDeclaree(c));
        if (!EnregistrerParametres())
            erreur = QStringLiteral("the shared row was not saved");
        relireAutresPostes();
    }
    ~Poste()
    {
        oublierLecteurAutresPostes();
        BaseCommune().close();
        BaseCommune() = Database();
        QFile::remove(connexionOdbcFilePath());
        if (autre.isOpen() && autre.isMySql())
            supprimerBaseServeur(autre, kBaseServeur);
        autre.close();
        setKeyPathsForTests({}, {});
        state().reset();
    }
};

void BM_RegardSansChangement(benchmark::State& st)
{
    Poste p(st.range(0) == 1);
    if (!p.erreur.isEmpty()) {
        st.SkipWithError(p.erreur.toUtf8().constData());
        return;
    }
    for (auto _ : st) {
        const RelectureAutresPostes r = relireAutresPostes();
        if (!r.lue) {
            st.SkipWithError("the rows were not read");
            return;
        }
    }
    st.SetLabel(st.range(0) == 1 ? "MariaDB" : "SQLite");
    st.counters["target_max_real_time"] = kCibleRegardUs;
}
BENCHMARK(BM_RegardSansChangement)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Each look takes the town another workstation saved just before it (the other workstation's
// write is not timed).
void BM_RegardApresUnEnregistrementAilleurs(benchmark::State& st)
{
    Poste p(st.range(0) == 1);
    if (!p.erreur.isEmpty()) {
        st.SkipWithError(p.erreur.toUtf8().constData());
        return;
    }
    const QString ligne =
        p.autre.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = 'Systeme'")).toString();
    const QString avant = QStringLiteral("Ville=") + state().setting(QStringLiteral("Ville")) + QStringLiteral("\r\n");
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        p.autre.execute(QStringLiteral("Update Utilisateurs set Parametres = ? where UserName = 'Systeme'"),
                        {QString(ligne).replace(avant, QStringLiteral("Ville=Ville %1\r\n").arg(++n))});
        st.ResumeTiming();
        const RelectureAutresPostes r = relireAutresPostes();
        if (!r.parametres.contains(QStringLiteral("Ville"))) {
            st.SkipWithError("the saved town was not taken");
            return;
        }
    }
    st.SetLabel(st.range(0) == 1 ? "MariaDB" : "SQLite");
    st.counters["target_max_real_time"] = kCibleRegardUs;
}
BENCHMARK(BM_RegardApresUnEnregistrementAilleurs)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}

