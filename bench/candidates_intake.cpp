// Intake of a folder of 1,000 CV files (text, RTF, Word 97 and text PDFs, one person each)
// into a base that already holds 10,000, 100,000 or 1,000,000 candidates, end to end:
// listing, reading, analysis, duplicate search, creation of the rows, the copy into the
// candidate's folder and, on the embedded base, the word index. Each repetition takes in
// 1,000 other people, so that every file creates a candidate, and the base grows by them.
//
// The files go through the program's own road: the shared base of `OuvrirBase`, the data
// folder's file or, in MySQL mode, the server named by the connection text.
//
// The embedded base is written once through the database layer's bulk path (one
// transaction, bound statements prepared once) under $TMPDIR/orv-bench-intake2-<n>, kept for
// later runs, and copied for each run; the MariaDB one (argument 1, when ORV_TEST_MYSQL_*
// name a server: scripts/bench starts one, its log synced at each commit as a team's server
// has it) is written in a base of its own, dropped at the end; beside the rate, what a CV of
// the last repetition cost the server (its exchanges and commits, BenchServeur.h). Run one
// size at a time to compare the peak memory:
//   bench_candidates_intake --benchmark_filter='candidats:100000/serveur:0'
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ImportFichiers.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/Lexique.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/SettingKeys.h"
#include "shared/TextForms.h"
#include "shared/ProgramState.h"

#include "BaseRechercheCV.h"
#include "BenchBases.h"
#include "BenchServeur.h"
#include "PdfFixture.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>


#include <sys/resource.h>

namespace {

// What the user waits for at most: into the embedded base 200 CVs a second at 100,000
// candidates and 150 at a million, into a server base 100 at 100,000; and no growth of the
// resident memory between a quarter of the folder and its end beyond the base's page cache.
double cibleCVsParSeconde(int candidats, bool serveur)
{
    if (serveur)
        return candidats == 100000 ? 100 : 0;
    return candidats == 100000 ? 200 : candidats == 1000000 ? 150 : 0;
}
constexpr double kTargetRssGrowthKb = 16 * 1024;

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QByteArray readFile(const QString& p)
{
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void writeFile(const QString& p, const QByteArray& b)
{
    QFile f(p);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(b);
}

// A surname of seven capitals unique to n, so that the fixtures keep their byte offsets.
QString surname(int n)
{
    QString s = QStringLiteral("GARNIER");
    for (int i = 6; i >= 1; --i, n /= 26)
        s[i] = QChar(u'A' + n % 26);
    return s;
}

QByteArray replaced(QByteArray b, const QString& from, const QString& to)
{
    for (const auto& [f, t] : {std::pair{from, to}, std::pair{from.toLower(), to.toLower()},
                               std::pair{from.left(1) + from.mid(1).toLower(), to.left(1) + to.mid(1).toLower()}}) {
        b.replace(f.toLatin1(), t.toLatin1());
        b.replace(QByteArray(reinterpret_cast<const char*>(f.utf16()), f.size() * 2),
                  QByteArray(reinterpret_cast<const char*>(t.utf16()), t.size() * 2));
    }
    return b;
}


// The words of the test CVs as the word index holds them: the vocabulary of the full base.
QStringList indexWords(const QString& data)
{
    QSet<QString> seen;
    QStringList out;
    const QDir dir(data + QStringLiteral("cv"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QString text = QString::fromUtf8(readFile(dir.filePath(name)));
        for (const QString& w : orv::NormaliserMajuscules(orv::NormaliserTermes(text, false)).split(u' '))
            if (orv::MotIndexable(w) && !seen.contains(w)) {
                seen.insert(w);
                out << w;
            }
    }
    return out;
}

// The full base: per candidate a company of the candidates' category, its contact and the CV
// row with about 200 words of the test CVs' vocabulary, then the word index of those CVs.
bool fillBase(orv::Database& db, int count, const QString& data)
{
    static const char* const firstNames[] = {"Marie", "Paul", "Julie", "Nicolas", "Sophie", "Thomas",
                                             "Camille", "Lucas", "Léa", "Hugo", "Chloé", "Éric"};
    const QStringList vocab = indexWords(data);
    if (vocab.isEmpty())
        return false;
    QRandomGenerator rnd(42);
    QHash<QString, std::vector<int>> index;
    orv::bench::InsertionEnSerie societes(db, QStringLiteral("insert into Societes (Num, RaisonSociale, CP, Ville, Email, Categorie) values "), 6);
    orv::bench::InsertionEnSerie contacts(db, QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Mobile, Email, Titre) values "), 7);
    orv::bench::InsertionEnSerie cvs(db, QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom, CP, StatutCV, Fonction, "
                                     "ContenuCV) values "),
                  9);
    bool ok = db.beginTransaction();
    for (int i = 1; ok && i <= count; ++i) {
        const QString nom = surname(10000000 + i);
        const QString prenom = QString::fromUtf8(firstNames[i % std::size(firstNames)]);
        const QString email = prenom.toLower() + u'.' + nom.toLower() + QStringLiteral("@exemple.fr");
        const QString cp = QStringLiteral("%1").arg(1000 + (i * 37) % 95000, 5, 10, QLatin1Char('0'));
        ok = ok && societes.ajouter({i, QStringLiteral("PARTICULIER ") + prenom.toUpper() + u' ' + nom, cp,
                                     QStringLiteral("Paris"), email, QStringLiteral("CANDIDATS")});
        ok = ok && contacts.ajouter({i, i, prenom, nom, QStringLiteral("0612345678"), email, QStringLiteral("M")});
        QString texte = prenom + u' ' + nom + QStringLiteral("\r\n");
        QSet<QString> seen;
        for (int k = 0; k < 200; ++k) {
            const double x = rnd.generateDouble();
            const QString& w = vocab[int(x * x * (vocab.size() - 1))];
            texte += w + (k % 12 == 11 ? QStringLiteral("\r\n") : QStringLiteral(" "));
            if (!seen.contains(w)) {
                seen.insert(w);
                index[w].push_back(i);
            }
        }
        ok = ok && cvs.ajouter({i, i, i, nom, prenom, cp, QStringLiteral("Brouillon"), QStringLiteral("Comptable"), texte});
        // A server transaction of a million rows would hold its undo log to the end.
        if (ok && db.isMySql() && i % 20000 == 0)
            ok = societes.vider() && contacts.vider() && cvs.vider() && db.commit() && db.beginTransaction();
    }
    ok = ok && societes.vider() && contacts.vider() && cvs.vider();
    orv::bench::InsertionEnSerie mots(db, QStringLiteral("insert into Lexique (Mot, NumCV) values "), 2);
    for (auto it = index.cbegin(); ok && it != index.cend(); ++it) {
        QStringList rows;
        orv::bench::rangees(it.value(), rows);
        for (const QString& r : rows)
            ok = ok && mots.ajouter({it.key(), r});
    }
    ok = ok && mots.vider();
    // The base as the program leaves it once it has indexed a CV: the rows written here are no
    // change a reader follows (the journal starts after them), and the base is ready for the
    // word index's writes as the interactive start leaves it. Without that the first CV of
    // every run paid seconds at a million candidates, which no recruiter pays twice.
    ok = ok && db.execute(QStringLiteral("delete from LexiqueJournal"))
         && db.execute(QStringLiteral("insert into LexiqueJournal (Mot, Ajout, Jeton) values (null, null, 1)"));
    return ok && db.commit() && orv::prepareWordIndex(db);
}

void makeFolder(const QString& root, int count, int first)
{
    const QString data = QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data")) + u'/';
    const QByteArray txt = readFile(data + QStringLiteral("cv/01_assistante_paris.txt"));
    const QByteArray rtf = readFile(data + QStringLiteral("documents/cv_garnier.rtf"));
    const QByteArray doc = readFile(data + QStringLiteral("documents/cv_garnier.doc"));
    const QStringList pdfLines = QString::fromUtf8(txt).split(QStringLiteral("\n"));
    for (int i = 0; i < count; ++i) {
        const QString sub = QDir(root).filePath(QStringLiteral("lot%1").arg(i / 100));
        QDir().mkpath(sub);
        const QString name = surname(first + i);
        const QString base = QDir(sub).filePath(QStringLiteral("cv_") + name.toLower());
        switch (i % 5) {
        case 0:
        case 1:
            writeFile(base + QStringLiteral(".txt"), replaced(txt, QStringLiteral("GARNIER"), name));
            break;
        case 2:
            writeFile(base + QStringLiteral(".rtf"), replaced(rtf, QStringLiteral("GARNIER"), name));
            break;
        case 3:
            writeFile(base + QStringLiteral(".doc"), replaced(doc, QStringLiteral("GARNIER"), name));
            break;
        default: {
            QStringList l;
            for (const QString& s : pdfLines)
                l << s.trimmed().replace(QStringLiteral("GARNIER"), name)
                          .replace(QStringLiteral("garnier"), name.toLower());
            writeFile(base + QStringLiteral(".pdf"), orv::test::textPdf(l));
        }
        }
    }
}

// The base of one size on one engine, made once for the process: the embedded one copied from
// the kept file into a data folder of its own, the server one written in a base of its own.
struct BaseIntake {
    QTemporaryDir dir;
    QString data;
    QString texteConnexion;  // MySQL mode: the connection text of the server base
    orv::SqliteTarget fichier;
    orv::Database serveur;  // open to the end; the embedded base is opened for each repetition
    double secondesEcriture = 0;
    int repetition = 0;
    const char* erreur = nullptr;

    BaseIntake(int candidats, bool mysql)
    {
        data = QDir(dir.path()).filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        fichier.path = QDir(data).filePath(QStringLiteral("Lumacontact.dat"));
        fichier.createIfMissing = true;
        const QString donnees = QDir::cleanPath(QStringLiteral(ORV_BENCH_DATA) + QStringLiteral("/../../tests/data")) + u'/';
        QElapsedTimer timer;
        timer.start();
        if (mysql) {
            texteConnexion = QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=%1;PORT=%2;DATABASE=%3;UID=%4;PWD=%5;OPTION=3")
                                 .arg(qEnvironmentVariable("ORV_TEST_MYSQL_HOST"),
                                      qEnvironmentVariable("ORV_TEST_MYSQL_PORT"), nomServeur(),
                                      qEnvironmentVariable("ORV_TEST_MYSQL_USER"),
                                      qEnvironmentVariable("ORV_TEST_MYSQL_PASSWORD"));
            // The MySQL mode's mark, in a common data folder of the benchmark's own.
            const QString commun = QDir(dir.path()).filePath(QStringLiteral("commun"));
            QDir().mkpath(commun);
            qputenv("ORVELLE_DATA", QFile::encodeName(commun));
            QFile marque(orv::connexionOdbcFilePath());
            if (!marque.open(QIODevice::WriteOnly) || marque.write("x\r\n") != 3)
                erreur = "the MySQL mode could not be set";
            serveur = orv::bench::baseServeur(nomServeur());
            if (!serveur.isOpen() || !fillBase(serveur, candidats, donnees))
                erreur = "the server base could not be written";
            secondesEcriture = timer.elapsed() / 1000.0;
            return;
        }
        const QString garde = QDir::tempPath() + QStringLiteral("/orv-bench-intake2-") + QString::number(candidats);
        const QString fichierGarde = garde + QStringLiteral("/Lumacontact.dat");
        if (!QFile::exists(fichierGarde)) {
            QDir().mkpath(garde);
            orv::SqliteTarget t;
            t.path = fichierGarde + QStringLiteral(".partiel");
            t.createIfMissing = true;
            QFile::remove(t.path);
            orv::Database db = orv::Database::sqlite(t);
            const bool ok = db.open() && fillBase(db, candidats, donnees);
            db.close();
            // A base cut short by a stopped run is never taken for a whole one.
            if (!ok || !QFile::rename(t.path, fichierGarde)) {
                erreur = "the embedded base could not be written";
                return;
            }
            secondesEcriture = timer.elapsed() / 1000.0;
        }
        if (!QFile::copy(fichierGarde, fichier.path)) {
            erreur = "the embedded base could not be copied";
            return;
        }
        // A base kept from an earlier run, as this version's start leaves it.
        orv::Database db = orv::Database::sqlite(fichier);
        if (!db.open() || !orv::prepareWordIndex(db))
            erreur = "the embedded base could not be readied";
        db.close();
    }
    ~BaseIntake()
    {
        if (serveur.isOpen())
            orv::bench::supprimerBaseServeur(serveur, nomServeur());
    }
    static QString nomServeur() { return QStringLiteral("orvbench_intake"); }
};

BaseIntake& baseIntake(int candidats, bool mysql)
{
    // Each base a static of its own, made where it is first asked for: it then goes at the end
    // before the SQL driver it loaded, whose connection it still closes (a map made before the
    // driver would go after it).
    if (mysql) {
        static BaseIntake serveur(100000, true);
        return serveur;
    }
    switch (candidats) {
    case 10000: {
        static BaseIntake b(10000, false);
        return b;
    }
    case 100000: {
        static BaseIntake b(100000, false);
        return b;
    }
    default: {
        static BaseIntake b(1000000, false);
        return b;
    }
    }
}

void BM_IntakeOfAFolder(benchmark::State& st)
{
    const int count = 1000;
    const int candidats = int(st.range(0));
    const bool mysql = st.range(1) == 1;
    int argc = 1;
    char name[] = "bench";
    char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
    if (mysql && qEnvironmentVariable("ORV_TEST_MYSQL_PORT").isEmpty()) {
        st.SkipWithError("no MariaDB server (ORV_TEST_MYSQL_*)");
        return;
    }
    BaseIntake& b = baseIntake(candidats, mysql);
    if (b.erreur) {
        st.SkipWithError(b.erreur);
        return;
    }
    double created = 0, before = 0, cpuMs = 0;
    orv::bench::CompteursServeur compteurs(mysql);
    long rssQuarter = 0, rssEnd = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString cvs = QDir(b.dir.path()).filePath(QStringLiteral("cv%1").arg(b.repetition));
        QDir().mkpath(cvs);
        makeFolder(cvs, count, 1000 * b.repetition++);
        orv::state().reset();
        orv::state().Chemin = b.data;
        orv::state().Utilisateur = QStringLiteral("Bench");
        if (mysql)
            orv::state().setSetting(orv::keys::ODBCconnexion, b.texteConnexion);
        // Counted on a connection of its own; the intake takes the shared base.
        orv::Database db = mysql ? b.serveur : orv::Database::sqlite(b.fichier);
        db.open();
        before = db.scalar(QStringLiteral("select count(*) from CV")).toDouble();
        if (!mysql)
            db.close();
        orv::assistImport().reset();
        orv::assistImport().SourceChoisie = orv::SourceDossier;
        compteurs.demarrer();
        const double cpu = orv::bench::cpuProcessusMs();
        st.ResumeTiming();

        orv::PasseImport pass;
        pass.setFichiers(orv::listerDossierCV(cvs));
        pass.apresFichier = [&](int index, int) {
            if (index == count / 4)
                rssQuarter = orv::bench::residentKb();
        };
        pass.executer();

        st.PauseTiming();
        cpuMs += orv::bench::cpuProcessusMs() - cpu;
        compteurs.arreter();
        rssEnd = orv::bench::residentKb();
        orv::BaseCommune().close();
        db.open();
        created = db.scalar(QStringLiteral("select count(*) from CV")).toDouble() - before;
        // A file that made no candidate says why, with the activity log's last lines.
        for (const QString& ligne : pass.lignes())
            if (!ligne.endsWith(orv::statut::Cree))
                fprintf(stderr, "%s\n", qPrintable(ligne));
        if (created != count) {
            QFile journal(QDir(b.data).filePath(QStringLiteral("PJ/Log.txt")));
            if (journal.open(QIODevice::ReadOnly))
                for (const QByteArray& l : journal.readAll().split('\n'))
                    if (l.contains("Erreur"))
                        fprintf(stderr, "%s\n", l.constData());
        }
        if (!mysql)
            db.close();
        orv::assistImport().reset();
        QDir(cvs).removeRecursively();
        st.ResumeTiming();
    }
    if (created != count)
        st.SkipWithError("not every file made a candidate");
    st.counters["CVs_per_s"] = benchmark::Counter(double(count) * st.iterations(), benchmark::Counter::kIsRate);
    if (const double cible = cibleCVsParSeconde(candidats, mysql); cible > 0)
        st.counters["target_min_CVs_per_s"] = cible;
    st.counters["created"] = created;
    st.counters["candidates_before"] = before;
    st.counters["base_written_s"] = b.secondesEcriture;
    st.counters["rss_growth_kB"] = double(rssEnd - rssQuarter);
    st.counters["target_max_rss_growth_kB"] = kTargetRssGrowthKb;
    st.counters["peak_rss_kB"] = double(peakRssKb());
    st.counters["client_cpu_ms_per_item"] = cpuMs / (double(count) * st.iterations());
    // What a CV costs the server, the commits among it: at most one a CV.
    compteurs.rapporter(st, count);
    if (mysql)
        st.counters["target_max_server_commits_per_item"] = 1;
}

}

// Arguments: the candidates already in the base, and the engine (0 embedded, 1 MariaDB).
BENCHMARK(BM_IntakeOfAFolder)
    ->ArgNames({"candidats", "serveur"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({1000000, 0})
    ->Args({100000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
