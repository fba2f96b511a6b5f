// The CV intake when several copies of the program work at once, as the program itself runs
// them: background "Auto" copies on one data folder sharing one queue, and two workstations
// integrating the same CVs into one base. Each copy is the real program, started with its own
// environment; the base and the folders are read afterwards.
#include "PosteProgramme.h"
#include "BaseFautes.h"
#include "DbTestSupport.h"
#include "PdfFixture.h"
#include "PersonnesCV.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include "database/Database.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"

using namespace orv;

namespace {

struct Personne : test::PersonneCV {
    QString fichier;
};

Personne personne(int i)
{
    Personne p{test::personneCV(i), QStringLiteral("cv-%1.pdf").arg(i, 3, 10, QLatin1Char('0'))};
    return p;
}

QByteArray cvPdf(const Personne& p) { return test::cvPdfDe(p); }

using test::ecrireOctets;

// A workstation: its own local data folder, settings and temporary folder. Copies of one
// workstation's user share the temporary folder, as the program's own background copies do.
struct Poste {
    QString donnees, run, config;
};

class CopiesProgramme : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        root = test::freshFolder(QStringLiteral("copies"));
        partage = root + QStringLiteral("/partage");
        QDir().mkpath(partage + QStringLiteral("/PJ/CVaIntegrer"));
        if (GetParam() == Engine::SQLite) {
            base = Database::sqlite({partage + QStringLiteral("/Lumacontact.dat"), false, true});
            ASSERT_TRUE(base.open());
        } else {
            base = db;
        }
        // The user of this machine, with every right, on the shared base.
        ASSERT_TRUE(base.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, "
                                                "Parametres) values (?, ?, ?, ?, ?)"),
                                 {platform::loginName(), platform::hostName(), QStringLiteral("Paul Martin"),
                                  QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"), QStringLiteral("ModePDF=1\r\n")}));
    }
    void TearDown() override
    {
        for (QProcess* p : procs) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        if (GetParam() == Engine::SQLite)
            base.close();
        EngineTest::TearDown();
    }

    // The workstation `nom`: its data folder is the shared one itself (`surPartage`), or a
    // local one of its own that leads to the shared base.
    Poste poste(const QString& nom, bool surPartage)
    {
        Poste p;
        p.run = root + u'/' + nom + QStringLiteral("/run");
        p.config = root + u'/' + nom + QStringLiteral("/config");
        QDir().mkpath(p.run);
        QFile::setPermissions(p.run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (surPartage && GetParam() == Engine::SQLite) {
            p.donnees = partage;
        } else {
            p.donnees = root + u'/' + nom + QStringLiteral("/donnees");
            QDir().mkpath(p.donnees);
            if (GetParam() == Engine::SQLite)
                EcrireFichier(p.donnees + QStringLiteral("/redirection.txt"), partage, 0);
        }
        if (GetParam() == Engine::MySQL)
            EcrireFichier(p.donnees + QStringLiteral("/ConnexionODBC.txt"),
                          Brouiller(test::mysqlConnectionText(pooled->name())), 0);
        return p;
    }
    QProcess* lancer(const Poste& p, const QStringList& arguments)
    {
        auto* q = new QProcess;
        q->setProcessEnvironment(test::environnementPoste(p.donnees, p.run, p.config));
        q->setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
        q->setArguments(arguments);
        q->setProcessChannelMode(QProcess::MergedChannels);
        q->start();
        procs << q;
        return q;
    }
    // The folder the CVs of the shared data folder are queued in, as the program sees it.
    QString file(const Poste& p) const
    {
        return (GetParam() == Engine::SQLite ? partage : p.donnees) + QStringLiteral("/PJ/CVaIntegrer");
    }
    // The data folder whose PJ holds the candidates' documents.
    QString dossierPJ(const Poste& p) const { return (GetParam() == Engine::SQLite ? partage : p.donnees) + QStringLiteral("/PJ"); }

    int compter(const QString& sql) { return base.scalar(sql).toInt(); }
    // CV rows whose CV file is not in their candidate's folder.
    QStringList sansFichier(const QString& pj)
    {
        QStringList manquants;
        Recordset rs = base.openRecordset(QStringLiteral("Select NumSoc, NomFichier from CV"), {}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            const QString f = pj + QStringLiteral("/S") + rs.text(0) + u'/' + rs.text(1);
            if (rs.text(1).isEmpty() || !QFileInfo(f).isFile())
                manquants << f;
        }
        return manquants;
    }

    QString root, partage;
    Database base;
    QList<QProcess*> procs;
};

TEST_P(CopiesProgramme, TwoBackgroundCopiesTakeEachQueuedCVOnce)
{
    const Poste p = poste(QStringLiteral("poste"), true);
    constexpr int n = 200;
    for (int i = 0; i < n; ++i)
        ASSERT_TRUE(ecrireOctets(file(p) + u'/' + personne(i).fichier, cvPdf(personne(i))));
    QProcess* a = lancer(p, {QStringLiteral("Auto")});
    QProcess* b = lancer(p, {QStringLiteral("Auto")});
    ASSERT_TRUE(a->waitForFinished(280000)) << "first copy still running";
    ASSERT_TRUE(b->waitForFinished(280000)) << "second copy still running";
    const int lignes = compter(QStringLiteral("Select count(*) from CV"));
    const int personnes = compter(QStringLiteral("Select count(*) from (Select distinct Nom, Prenom from CV) t"));
    const QStringList manquants = sansFichier(dossierPJ(p));
    RecordProperty("lignes", lignes);
    RecordProperty("doublons", lignes - personnes);
    RecordProperty("sansFichier", int(manquants.size()));
    // Which copy took each file: the activity log names the file as its taker held it.
    const QString journal = QString::fromLatin1(test::readAll(dossierPJ(p) + QStringLiteral("/Log.txt")));
    QSet<QString> preneurs;
    for (const QString& l : journal.split(QStringLiteral("\r\n")))
        if (l.contains(QStringLiteral("Création ")) && l.contains(QStringLiteral("/.EnCours/")))
            preneurs.insert(l.section(QStringLiteral("/.EnCours/"), 1).section(u'/', 0, 0));
    RecordProperty("copiesAuTravail", int(preneurs.size()));
    EXPECT_EQ(personnes, n);
    EXPECT_EQ(lignes, n) << lignes - personnes << " duplicates";
    EXPECT_TRUE(manquants.isEmpty()) << manquants.size() << " rows without their CV file, first "
                                     << manquants.value(0).toStdString();
    EXPECT_TRUE(QDir(file(p)).entryList(QDir::Files).isEmpty()) << QDir(file(p)).entryList(QDir::Files).join(u' ').toStdString();
}

TEST_P(CopiesProgramme, OnePersonArrivingAtTwoWorkstationsAtOnceIsOneCandidate)
{
    const Poste a = poste(QStringLiteral("a"), false);
    const Poste b = poste(QStringLiteral("b"), false);
    constexpr int n = 50;
    // Each workstation is given the same CV at the same moment, five persons at a time.
    for (int i = 0; i < n; i += 5) {
        QList<QProcess*> lances;
        for (int j = i; j < i + 5; ++j) {
            const Personne p = personne(j * 3);
            for (const Poste* x : {&a, &b}) {
                const QString fichier = QDir::cleanPath(x->run + QStringLiteral("/../recus/") + p.fichier);
                ASSERT_TRUE(ecrireOctets(fichier, cvPdf(p)));
                lances << lancer(*x, {fichier});
            }
        }
        for (QProcess* q : lances)
            ASSERT_TRUE(q->waitForFinished(60000)) << "a workstation is still integrating";
    }
    const int lignes = compter(QStringLiteral("Select count(*) from CV"));
    RecordProperty("lignes", lignes);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from (Select distinct Nom, Prenom from CV) t")), n);
    EXPECT_EQ(lignes, n) << lignes - n << " duplicates";
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Societes where Categorie = 'CANDIDATS'")), n);
}

// A CV file named on the command line that the copy cannot take: the copy shows no box (nobody
// sits before it), says why on its error output and ends with the failure status; a CV it takes
// ends with 0.
TEST_P(CopiesProgramme, ACvFileNamedOnTheCommandLineEndsTheCopyWithItsOutcomeAndNeverWaits)
{
    const Poste p = poste(QStringLiteral("poste"), false);
    const QString recus = QDir::cleanPath(p.run + QStringLiteral("/../recus"));
    // A text file past what the readers read of a CV: refused, as it always was, and set aside.
    QByteArray long_;
    while (long_.size() < 250000)
        long_ += QStringLiteral("Julie MOREL, comptable, 12 rue des Lilas, 69003 Lyon.\r\n").toUtf8();
    const struct {
        QString fichier;
        QByteArray octets;
        int code;
        const char* dit;
    } cas[] = {
        {recus + QStringLiteral("/long.txt"), long_, 1, "n'est pas lu comme un CV"},
        {recus + u'/' + personne(3).fichier, cvPdf(personne(3)), 0, ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier.toStdString());
        ASSERT_TRUE(ecrireOctets(c.fichier, c.octets));
        QProcess* q = lancer(p, {c.fichier});
        ASSERT_TRUE(q->waitForFinished(60000)) << "the copy waits for somebody to answer";
        EXPECT_EQ(q->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(q->exitCode(), c.code);
        const QString sortie = QString::fromLocal8Bit(q->readAll());
        EXPECT_TRUE(sortie.contains(QString::fromUtf8(c.dit))) << sortie.toStdString();
        if (c.code != 0) {
            EXPECT_TRUE(sortie.contains(QStringLiteral("n'est pas intégré"))) << sortie.toStdString();
        }
    }
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
}

// A background run whose disk has no room left: the queue stops and keeps every CV, and the
// run ends with the failure status and the reason on its error output (the progress file lies
// on the full disk).
TEST_P(CopiesProgramme, ABackgroundRunOnAFullDiskEndsWithAFailureAndSaysWhy)
{
    const Poste p = poste(QStringLiteral("poste"), true);
    test::DisquePlein disque(p.run);
    if (!disque.monte())
        GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root)";
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ecrireOctets(file(p) + u'/' + personne(i).fichier, cvPdf(personne(i))));
    disque.remplir();
    QProcess* q = lancer(p, {QStringLiteral("Auto")});
    ASSERT_TRUE(q->waitForFinished(120000)) << "the background run still runs";
    const QString sortie = QString::fromLocal8Bit(q->readAll());
    EXPECT_EQ(q->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(q->exitCode(), 1) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains(QStringLiteral("Disque plein : ") + p.run)) << sortie.toStdString();
    EXPECT_EQ(QDir(file(p)).entryList(QDir::Files).size(), 2) << "every CV waits in the queue";
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 0);
}

ORV_BOTH_ENGINES(CopiesProgramme);

}
