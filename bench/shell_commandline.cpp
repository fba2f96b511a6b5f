// One CV given on the command line, as a file manager or a script hands it over: the program
// itself started 100 times in a row, "orvelle <file>" with another person's text CV each time,
// on a data folder of its own. What the user waits for is the whole run of the program, from its
// start to its end. "DossierNeuf": each of 20 runs on a data folder of its own that does not
// exist yet (a first use: the folder, the base and the workstation's user are made by that run).
//   seconds_per_file   wall time of one run (the median run's for a fresh folder)
//   candidates         the candidates in the base afterwards (one per run)
#include "database/Database.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFichiers = 100;
constexpr double kSecondesParFichierMax = 0.3;

QString texteCV(int n)
{
    static const char* const prenoms[] = {"Marie", "Paul", "Julie", "Nicolas", "Sophie", "Thomas", "Camille", "Lucas"};
    QString nom = QStringLiteral("GARNIER");
    for (int i = 6, k = n; i >= 1; --i, k /= 26)
        nom[i] = QChar(u'A' + k % 26);
    const QString prenom = QString::fromLatin1(prenoms[n % 8]);
    return prenom + u' ' + nom + QStringLiteral("\n12 rue des Lilas\n75011 Paris\n") + prenom.toLower() + u'.'
           + nom.toLower() + QStringLiteral("@exemple.fr\n06 12 34 56 %1\n\nEXPÉRIENCE PROFESSIONNELLE\n"
                                           "2015 - 2023 : Comptable, Cabinet Martin, Lyon\n"
                                           "Tenue de la comptabilité générale et des déclarations fiscales\n\n"
                                           "FORMATION\n2014 : BTS Comptabilité et gestion, Lycée du Parc\n\n"
                                           "LANGUES\nAnglais courant, espagnol scolaire\n")
                                 .arg(10 + n % 89);
}

// The runs' room: a private runtime folder and a screen of 96 dpi and office width (the start
// asks nothing), and the environment of a run on the data folder `donnees` of it.
struct Salle {
    QTemporaryDir racine;
    QString run = racine.filePath(QStringLiteral("run"));
    QString ecran = racine.filePath(QStringLiteral("screen.json"));
    Salle()
    {
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile f(ecran);
        f.open(QIODevice::WriteOnly);
        f.write(R"({"screens":[{"name":"ecran","x":0,"y":0,"width":1600,"height":1000,)"
                R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    }
    QProcessEnvironment environnement(const QString& donnees, const QString& config) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ORVELLE_DATA"), racine.filePath(donnees));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), racine.filePath(config));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + ecran);
        return env;
    }
};

void BM_CVEnLigneDeCommande(benchmark::State& st)
{
    Salle salle;
    QTemporaryDir& racine = salle.racine;
    const QProcessEnvironment env = salle.environnement(QStringLiteral("data"), QStringLiteral("config"));
    const QString dossierCV = racine.filePath(QStringLiteral("cv"));
    QDir().mkpath(dossierCV);
    auto lancer = [&](const QString& argument) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
        p.setArguments({argument});
        p.start();
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // The first run makes the data folder, the base and this workstation's user.
    if (!lancer(QStringLiteral("Auto"))) {
        st.SkipWithError("the program did not start");
        return;
    }
    int n = 0;
    double secondes = 0;
    for (auto _ : st) {
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < kFichiers; ++i, ++n) {
            const QString fichier = QDir(dossierCV).filePath(QStringLiteral("cv%1.txt").arg(n));
            QFile f(fichier);
            f.open(QIODevice::WriteOnly);
            f.write(texteCV(n).toUtf8());
            f.close();
            if (!lancer(fichier)) {
                st.SkipWithError("a run of the program failed");
                return;
            }
        }
        secondes = double(chrono.nsecsElapsed()) / 1e9;
        st.SetIterationTime(secondes);
    }
    orv::SqliteTarget t;
    t.path = racine.filePath(QStringLiteral("data/Lumacontact.dat"));
    orv::Database db = orv::Database::sqlite(t);
    const int candidats = db.open() ? db.scalar(QStringLiteral("select count(*) from CV")).toInt() : -1;
    if (candidats != n)
        st.SkipWithError("not every run made its candidate");
    st.counters["seconds_per_file"] = secondes / kFichiers;
    st.counters["target_max_seconds_per_file"] = kSecondesParFichierMax;
    st.counters["candidates"] = candidats;
}
BENCHMARK(BM_CVEnLigneDeCommande)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CVEnLigneDeCommandeDossierNeuf(benchmark::State& st)
{
    constexpr int kDossiers = 20;
    Salle salle;
    QTemporaryDir& racine = salle.racine;
    const QString dossierCV = racine.filePath(QStringLiteral("cv"));
    QDir().mkpath(dossierCV);
    std::vector<double> durees;
    int candidats = 0;
    for (auto _ : st) {
        for (int i = 0; i < kDossiers; ++i) {
            const QString donnees = racine.filePath(QStringLiteral("data%1").arg(i));
            const QProcessEnvironment env =
                salle.environnement(QStringLiteral("data%1").arg(i), QStringLiteral("config%1").arg(i));
            const QString fichier = QDir(dossierCV).filePath(QStringLiteral("cv%1.txt").arg(i));
            QFile f(fichier);
            f.open(QIODevice::WriteOnly);
            f.write(texteCV(i).toUtf8());
            f.close();
            QProcess p;
            p.setProcessEnvironment(env);
            p.setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
            p.setArguments({fichier});
            QElapsedTimer chrono;
            chrono.start();
            p.start();
            if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
                st.SkipWithError("a run of the program failed");
                return;
            }
            durees.push_back(double(chrono.nsecsElapsed()) / 1e9);
            orv::SqliteTarget t;
            t.path = donnees + QStringLiteral("/Lumacontact.dat");
            orv::Database db = orv::Database::sqlite(t);
            candidats += db.open() ? db.scalar(QStringLiteral("select count(*) from CV")).toInt() : 0;
        }
        std::vector<double> tri = durees;
        std::sort(tri.begin(), tri.end());
        st.SetIterationTime(tri[tri.size() / 2]);
    }
    if (candidats != kDossiers)
        st.SkipWithError("not every run made its candidate");
    std::sort(durees.begin(), durees.end());
    st.counters["seconds_per_file"] = durees[durees.size() / 2];
    st.counters["slowest_seconds"] = durees.back();
    st.counters["target_max_seconds_per_file"] = kSecondesParFichierMax;
    st.counters["candidates"] = candidats;
}
BENCHMARK(BM_CVEnLigneDeCommandeDossierNeuf)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}
