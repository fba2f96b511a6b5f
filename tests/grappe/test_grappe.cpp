// A team on a MariaDB Galera cluster of three nodes (scripts/servers/galera.start): two
// workstations, each the real program with its own data folder, each pointed at its own node,
// take CVs in at once, some people in both queues; the base is then counted on the third node.
// A cluster certifies each transaction against the others at its commit and takes back the one
// that lost (error 1213): what a workstation reported as done must be in the base, once.
#include "PosteProgramme.h"
#include "PdfFixture.h"
#include "PersonnesCV.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <barrier>
#include <gtest/gtest.h>
#include <QElapsedTimer>

#include "database/Database.h"
#include "database/Schema.h"
#include "database/VerrouServeur.h"
#include "reports/NumerotationFinance.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/TextForms.h"

#include "QtPrint.h"

using namespace orv;

namespace {

QString env(const char* nom) { return qEnvironmentVariable(nom); }

// The cluster of the test servers: its nodes by their number, 1 to 3.
struct Grappe {
    static bool disponible() { return env("ORV_TEST_GALERA_PORTS").split(u' ', Qt::SkipEmptyParts).size() == 3; }
    static QString port(int noeud) { return env("ORV_TEST_GALERA_PORTS").split(u' ', Qt::SkipEmptyParts).value(noeud - 1); }
    static MySqlTarget cible(int noeud, const QString& base)
    {
        MySqlTarget t;
        t.host = QStringLiteral("127.0.0.1");
        t.port = port(noeud).toInt();
        t.user = env("ORV_TEST_GALERA_USER");
        t.password = env("ORV_TEST_GALERA_PASSWORD");
        t.database = base;
        return t;
    }
    static QString texteConnexion(int noeud, const QString& base)
    {
        return QStringLiteral("ODBC;DRIVER=MariaDB;SERVER=127.0.0.1;PORT=%1;DATABASE=%2;UID=%3;PWD=%4;OPTION=3")
            .arg(port(noeud), base, env("ORV_TEST_GALERA_USER"), env("ORV_TEST_GALERA_PASSWORD"));
    }
    // "kill" or "start" a node, through the program the start script left.
    static bool noeud(const char* quoi, int n)
    {
        QProcess p;
        p.start(env("ORV_TEST_GALERA_NODE"), {QString::fromLatin1(quoi), QString::number(n)});
        return p.waitForFinished(180000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

using Personne = test::PersonneCV;
Personne personne(int i) { return test::personneCV(i); }
QByteArray cvPdf(const Personne& p) { return test::cvPdfDe(p); }

using test::ecrireOctets;

// A workstation: its own data folder (its queue), settings and temporary folder, its node.
struct Poste {
    QString donnees, run, config;
    int noeud = 1;
    QString file() const { return donnees + QStringLiteral("/PJ/CVaIntegrer"); }
    int enAttente() const { return int(QDir(file()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size()); }
};

class Grappe2Postes : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!Grappe::disponible())
            GTEST_SKIP() << "no test cluster (ORV_TEST_GALERA_* unset)";
        static int n = 0;
        nomBase = QStringLiteral("orvgrappe_%1_%2").arg(QCoreApplication::applicationPid()).arg(++n);
        Database admin = Database::mysql(Grappe::cible(1, env("ORV_TEST_GALERA_DATABASE")));
        ASSERT_TRUE(admin.open()) << admin.lastError().description.toStdString();
        ASSERT_TRUE(admin.execute(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(nomBase), {},
                                  StatementForm::Native))
            << admin.lastError().description.toStdString();
        admin.close();
        // The tables are made through the first node, as the first workstation of a firm does.
        Database premier = Database::mysql(Grappe::cible(1, nomBase));
        ASSERT_TRUE(premier.open()) << premier.lastError().description.toStdString();
        ASSERT_TRUE(createSchema(premier)) << premier.lastError().description.toStdString();
        ASSERT_TRUE(premier.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, "
                                                   "Droits, Parametres) values (?, ?, ?, ?, ?)"),
                                    {platform::loginName(), platform::hostName(), QStringLiteral("Paul Martin"),
                                     QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"),
                                     QStringLiteral("ModePDF=1\r\nODBCcheminPJ=/documents(MySQL)\r\n")}))
            << premier.lastError().description.toStdString();
        premier.close();
        // The workstations start once every node has applied the schema: a node that opens a
        // table while it is still applying that table's triggers (a firm's set-up made through
        // another node a second before) can keep a copy of the table whose triggers it could not
        // load, and refuse every write to it for a while (the server's 1064 "has an error in its
        // body"). A firm's workstations start long after its base was made.
        const auto compte = [&](Database& d) {
            return d.scalar(QStringLiteral("SELECT CONCAT((SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                                           "TABLE_SCHEMA = DATABASE()), '/', (SELECT COUNT(*) FROM "
                                           "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()))"),
                            {}, StatementForm::Native)
                .toString();
        };
        Database un = Database::mysql(Grappe::cible(1, nomBase));
        ASSERT_TRUE(un.open()) << un.lastError().description.toStdString();
        const QString attendu = compte(un);
        un.close();
        for (int noeud : {2, 3}) {
            Database d = Database::mysql(Grappe::cible(noeud, nomBase));
            ASSERT_TRUE(d.open()) << d.lastError().description.toStdString();
            ASSERT_TRUE(d.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15"), {}, StatementForm::Native));
            QElapsedTimer attente;
            attente.start();
            QString vu = compte(d);
            while (vu != attendu && attente.elapsed() < 60000) {
                QThread::msleep(100);
                vu = compte(d);
            }
            ASSERT_EQ(vu, attendu) << "node " << noeud << " has not applied the schema (tables/triggers)";
            d.close();
        }
        // Counted on the third node, each read waiting for what the cluster committed before it.
        troisieme = Database::mysql(Grappe::cible(3, nomBase));
        ASSERT_TRUE(troisieme.open()) << troisieme.lastError().description.toStdString();
        ASSERT_TRUE(troisieme.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15"), {}, StatementForm::Native));
        root = test::freshFolder(QStringLiteral("grappe"));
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
        if (Grappe::disponible()) {
            for (int i = 1; i <= 3; ++i)
                if (!noeudsVivants.contains(i))
                    Grappe::noeud("start", i);
            troisieme.close();
            // The base of a failed test stays on the throw-away cluster, to be read.
            Database admin = Database::mysql(Grappe::cible(1, env("ORV_TEST_GALERA_DATABASE")));
            if (!HasFailure() && admin.open())
                admin.execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(nomBase), {}, StatementForm::Native);
        }
    }

    Poste poste(const QString& nom, int noeud)
    {
        Poste p;
        p.noeud = noeud;
        p.donnees = root + u'/' + nom + QStringLiteral("/donnees");
        p.run = root + u'/' + nom + QStringLiteral("/run");
        p.config = root + u'/' + nom + QStringLiteral("/config");
        QDir().mkpath(p.file());
        QDir().mkpath(p.run);
        QFile::setPermissions(p.run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EcrireFichier(p.donnees + QStringLiteral("/ConnexionODBC.txt"), Brouiller(Grappe::texteConnexion(noeud, nomBase)), 0);
        return p;
    }
    QProcess* lancer(const Poste& p)
    {
        auto* q = new QProcess;
        q->setProcessEnvironment(test::environnementPoste(p.donnees, p.run, p.config));
        q->setProgram(QStringLiteral(ORV_BIN_DIR "/orvelle"));
        q->setArguments({QStringLiteral("Auto")});
        q->setProcessChannelMode(QProcess::MergedChannels);
        q->start();
        procs << q;
        return q;
    }
    // The queues of two workstations: `n` CVs each, one in three of the same person in both,
    // at the same place, so that both take that person at about the same moment.
    QSet<QString> remplirFiles(const Poste& a, const Poste& b, int n)
    {
        QSet<QString> attendus;
        int propre = n / 3 + 1;
        for (int k = 0; k < n; ++k) {
            const bool commun = k % 3 == 0;
            const int ia = commun ? k / 3 : propre++;
            const int ib = commun ? k / 3 : propre++;
            for (const auto& [poste, i] : {std::pair{&a, ia}, std::pair{&b, ib}}) {
                const Personne p = personne(i);
                attendus.insert(p.prenom + u' ' + p.nom.toUpper());
                EXPECT_TRUE(ecrireOctets(poste->file() + QStringLiteral("/cv-%1-%2.pdf").arg(k, 3, 10, QLatin1Char('0')).arg(i),
                                         cvPdf(p)));
            }
        }
        return attendus;
    }
    // Runs the workstation again until its queue is empty (a CV a run could not take waits
    // for the next), at most `passes` runs; its outputs.
    QString finir(const Poste& p, int passes)
    {
        QString sorties;
        for (int i = 0; i < passes && p.enAttente() > 0; ++i) {
            QProcess* q = lancer(p);
            EXPECT_TRUE(q->waitForFinished(280000)) << "a workstation is still taking its CVs";
            sorties += QString::fromLocal8Bit(q->readAll());
        }
        return sorties;
    }
    int compter(const QString& sql)
    {
        const QVariant v = troisieme.scalar(sql, {}, StatementForm::Native);
        EXPECT_TRUE(v.isValid()) << sql.toStdString() << " : " << troisieme.lastError().description.toStdString();
        return v.toInt();
    }
    // What the third node holds, against the people of the queues.
    void verifierBase(const QSet<QString>& attendus)
    {
        QStringList personnes;
        Recordset rs = troisieme.openRecordset(QStringLiteral("SELECT Prenom, Nom, Num FROM CV"), {}, ReadOnly,
                                               StatementForm::Native);
        QSet<qint64> numeros;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            personnes << rs.text(0) + u' ' + rs.text(1);
            numeros.insert(rs.toLong(QStringLiteral("Num")));
        }
        rs.Close();
        const QSet<QString> uniques(personnes.cbegin(), personnes.cend());
        RecordProperty("personnes", int(uniques.size()));
        RecordProperty("lignes", int(personnes.size()));
        EXPECT_EQ(int(uniques.size()), int(attendus.size())) << attendus.size() - uniques.size() << " people lost";
        EXPECT_EQ(personnes.size(), uniques.size()) << personnes.size() - uniques.size() << " people twice";
        QStringList perdus;
        for (const QString& a : attendus)
            if (!uniques.contains(a))
                perdus << a;
        EXPECT_TRUE(perdus.isEmpty()) << perdus.join(QStringLiteral(", ")).toStdString();
        EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM CV WHERE NumSoc NOT IN (SELECT NumSoc FROM Evenements "
                                         "WHERE Detail LIKE 'Création candidat%')")),
                  0)
            << "CVs without their creation event";
        EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM CV WHERE NumSoc NOT IN (SELECT Num FROM Societes) "
                                         "OR NumContact NOT IN (SELECT Num FROM Contacts)")),
                  0)
            << "CVs of a company or a contact that does not exist";
        EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM Documents WHERE NumSoc NOT IN (SELECT Num FROM Societes)")), 0)
            << "documents under a company that does not exist, base " << nomBase.toStdString();
        Recordset documents = troisieme.openRecordset(
            QStringLiteral("SELECT NomDocument FROM Documents WHERE NumSoc NOT IN (SELECT Num FROM Societes)"), {}, ReadOnly,
            StatementForm::Native);
        for (; documents.isOpen() && !documents.Eof(); documents.MoveNext())
            ADD_FAILURE() << journaux(documents.text(0)).toStdString();
        documents.Close();
        EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM CV WHERE NumSoc NOT IN (SELECT NumSoc FROM Documents)")), 0)
            << "CVs without their CV file";
        // The word index: every CV under a word all of them hold, and no number of a CV that
        // is not there.
        QSet<qint64> indexes, orphelins;
        Recordset lx = troisieme.openRecordset(QStringLiteral("SELECT Mot, NumCV FROM Lexique"), {}, ReadOnly,
                                               StatementForm::Native);
        static const QRegularExpression nombres(QStringLiteral("\\d+"));
        for (; lx.isOpen() && !lx.Eof(); lx.MoveNext()) {
            const bool comptable = lx.text(0) == u"COMPTABLE";
            for (const QRegularExpressionMatch& m : nombres.globalMatch(lx.text(1))) {
                const qint64 num = m.captured().toLongLong();
                if (comptable)
                    indexes.insert(num);
                if (!numeros.contains(num))
                    orphelins.insert(num);
            }
        }
        lx.Close();
        EXPECT_EQ(indexes.size(), numeros.size()) << "CVs missing from the word index";
        EXPECT_TRUE(numeros.subtract(indexes).isEmpty()) << "CVs missing from the word index";
        EXPECT_TRUE(orphelins.isEmpty()) << orphelins.size() << " numbers of the word index point at no CV";
    }

    // The lines of both workstations' activity logs that name `texte` (a failure's story).
    QString journaux(const QString& texte) const
    {
        QString lignes;
        for (const QString& nom : {QStringLiteral("a"), QStringLiteral("b")}) {
            const QString journal =
                QString::fromLatin1(test::readAll(root + u'/' + nom + QStringLiteral("/donnees/PJ/Log.txt")));
            for (const QString& l : journal.split(QStringLiteral("\r\n")))
                if (l.contains(texte))
                    lignes += nom + QStringLiteral(": ") + l + u'\n';
        }
        return lignes;
    }

    QString nomBase, root;
    Database troisieme;
    QList<QProcess*> procs;
    QSet<int> noeudsVivants{1, 2, 3};
};

TEST_F(Grappe2Postes, TwoWorkstationsOnTwoNodesTakeEachPersonInOnce)
{
    const Poste a = poste(QStringLiteral("a"), 1);
    const Poste b = poste(QStringLiteral("b"), 2);
    const QSet<QString> attendus = remplirFiles(a, b, 45);
    QProcess* pa = lancer(a);
    QProcess* pb = lancer(b);
    ASSERT_TRUE(pa->waitForFinished(280000)) << "the first workstation is still taking its CVs";
    ASSERT_TRUE(pb->waitForFinished(280000)) << "the second workstation is still taking its CVs";
    const QString sorties = QString::fromLocal8Bit(pa->readAll() + pb->readAll()) + finir(a, 3) + finir(b, 3);
    RecordProperty("restesA", a.enAttente());
    RecordProperty("restesB", b.enAttente());
    EXPECT_EQ(a.enAttente() + b.enAttente(), 0) << sorties.toStdString();
    verifierBase(attendus);
}

// The node of the second workstation dies while it takes its CVs: that workstation stops and
// says which server it lost, its CVs not taken stay in its queue, and once the node is back a
// new run takes them; nothing the first workstation took meanwhile is lost either.
TEST_F(Grappe2Postes, ANodeKilledWhileItsWorkstationTakesCVsLosesNobody)
{
    const Poste a = poste(QStringLiteral("a"), 1);
    const Poste b = poste(QStringLiteral("b"), 2);
    const QSet<QString> attendus = remplirFiles(a, b, 30);
    const int avant = b.enAttente();
    QProcess* pa = lancer(a);
    QProcess* pb = lancer(b);
    // A third of the second workstation's queue taken, then its node goes.
    for (int i = 0; i < 2400 && b.enAttente() > avant * 2 / 3 && pb->state() != QProcess::NotRunning; ++i)
        QThread::msleep(50);
    ASSERT_TRUE(Grappe::noeud("kill", 2));
    noeudsVivants.remove(2);
    ASSERT_TRUE(pb->waitForFinished(120000)) << "the workstation of the dead node still runs";
    const QString dit = QString::fromLocal8Bit(pb->readAll());
    EXPECT_EQ(pb->exitCode(), 1) << dit.toStdString();
    EXPECT_TRUE(dit.contains(QStringLiteral("127.0.0.1:") + Grappe::port(2))) << dit.toStdString();
    EXPECT_GT(b.enAttente(), 0) << "its CVs not taken stay in its queue";
    ASSERT_TRUE(pa->waitForFinished(280000)) << "the first workstation is still taking its CVs";
    ASSERT_TRUE(Grappe::noeud("start", 2));
    noeudsVivants.insert(2);
    const QString sorties = QString::fromLocal8Bit(pa->readAll()) + finir(a, 3) + finir(b, 4);
    EXPECT_EQ(a.enAttente() + b.enAttente(), 0) << sorties.toStdString();
    verifierBase(attendus);
}

}

namespace {

// Two workstations on two nodes each doing `tours` rounds of `travail` at the same moment, each
// on its own connection in its own thread.
void enMemeTemps(const QString& base, int tours, const std::function<void(Database&, int poste, int tour)>& travail)
{
    QSemaphore partis[2];
    QList<QThread*> postes;
    for (int poste = 0; poste < 2; ++poste)
        postes << QThread::create([&, poste] {
            Database db = Database::mysql(Grappe::cible(poste + 1, base));
            if (!db.open())
                return;
            for (int tour = 0; tour < tours; ++tour) {
                // Both start each round together.
                partis[poste].release();
                partis[1 - poste].acquire();
                travail(db, poste, tour);
            }
            db.close();
        });
    for (QThread* t : postes)
        t->start();
    for (QThread* t : postes) {
        t->wait();
        delete t;
    }
}

}

// A long piece of work claimed by two workstations on two nodes at the same moment (a mail
// pick-up, the task runner): one of them holds it, never both; given back, it is the other's
// to take; left by a holder that died, it lapses.
TEST_F(Grappe2Postes, APieceOfWorkClaimedOnTwoNodesAtOnceIsHeldByOne)
{
    std::atomic<int> tenus[20] = {};
    std::barrier essaye(2);
    enMemeTemps(nomBase, 20, [&](Database& db, int, int tour) {
        BailGrappe bail(db, QStringLiteral("releve-courrier"), 60);
        if (bail.tenu())
            ++tenus[tour];
        // Given back only once both have tried: a claim made after the other's was given back
        // is no claim at once.
        essaye.arrive_and_wait();
    });
    for (int tour = 0; tour < 20; ++tour)
        EXPECT_EQ(tenus[tour].load(), 1) << "round " << tour;

    Database un = Database::mysql(Grappe::cible(1, nomBase));
    Database deux = Database::mysql(Grappe::cible(2, nomBase));
    ASSERT_TRUE(un.open() && deux.open());
    {
        BailGrappe premier(un, QStringLiteral("taches"), 60);
        ASSERT_TRUE(premier.tenu());
        EXPECT_FALSE(BailGrappe(deux, QStringLiteral("taches"), 60).tenu());
    }
    EXPECT_TRUE(BailGrappe(deux, QStringLiteral("taches"), 60).tenu());
    // A holder gone without giving it back: the claim lapses after its duration.
    ASSERT_TRUE(un.execute(QStringLiteral("UPDATE Verrous SET Titulaire = 'poste-mort', Jusqua = NOW() - INTERVAL 1 SECOND "
                                          "WHERE Nom = 'taches'"),
                           {}, StatementForm::Native));
    EXPECT_TRUE(BailGrappe(deux, QStringLiteral("taches"), 60).tenu());
}

// Invoices numbered on two nodes at the same moment: each number given once, none skipped.
TEST_F(Grappe2Postes, InvoicesNumberedOnTwoNodesAtOnceGetEachNumberOnce)
{
    constexpr int parPoste = 15;
    std::atomic<int> refus{0};
    enMemeTemps(nomBase, parPoste, [&](Database& db, int poste, int) {
        const std::optional<qint64> n = finance::numeroterFacture(db, [&](qint64 numero) {
            return db.execute(QStringLiteral("INSERT INTO Finance (NumSoc, TypeDocument, Numero) VALUES (?, 'Facture', ?)"),
                              {poste + 1, numero}, StatementForm::Native);
        });
        if (!n)
            ++refus;
    });
    EXPECT_EQ(refus.load(), 0);
    EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(*) FROM Finance")), 2 * parPoste);
    EXPECT_EQ(compter(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM Finance")), 2 * parPoste);
    EXPECT_EQ(compter(QStringLiteral("SELECT MAX(Numero) FROM Finance")), 2 * parPoste);
}

namespace {

// A transaction of one node that another node's commit takes back between two of its
// statements (the cluster's applier aborts it): the next statement, prepared again and again as
// the program's are, is refused, and nothing of the transaction stays.
TEST(Grappe, ATransactionTheClusterTookBackBetweenTwoStatementsWritesNothingMore)
{
    if (!Grappe::disponible())
        GTEST_SKIP() << "no test cluster (ORV_TEST_GALERA_* unset)";
    const QString base = env("ORV_TEST_GALERA_DATABASE");
    Database a = Database::mysql(Grappe::cible(1, base));
    Database b = Database::mysql(Grappe::cible(2, base));
    ASSERT_TRUE(a.open() && b.open());
    ASSERT_TRUE(a.execute(QStringLiteral("CREATE OR REPLACE TABLE pris (id INT PRIMARY KEY, v INT)"), {}, StatementForm::Native));
    ASSERT_TRUE(a.execute(QStringLiteral("CREATE OR REPLACE TABLE ecrits (id INT AUTO_INCREMENT PRIMARY KEY, v INT)"), {},
                          StatementForm::Native));
    ASSERT_TRUE(a.execute(QStringLiteral("INSERT INTO pris VALUES (1, 0)"), {}, StatementForm::Native));
    ASSERT_TRUE(b.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 15"), {}, StatementForm::Native));
    // The first statement after the abort, of each kind the program sends.
    const QString suivantes[] = {QStringLiteral("SET @orvelle_essai = 1"), QStringLiteral("SELECT COUNT(*) FROM pris"),
                                 QStringLiteral("SELECT v FROM pris WHERE id = 1 FOR UPDATE"),
                                 QStringLiteral("INSERT INTO ecrits (v) VALUES (3)")};
    for (int essai = 0; essai < 4; ++essai) {
        SCOPED_TRACE(suivantes[essai].toStdString());
        // The insert is prepared before, as a cached statement of the program's is.
        ASSERT_TRUE(a.execute(QStringLiteral("INSERT INTO ecrits (v) VALUES (?)"), {-1}, StatementForm::Native));
        ASSERT_TRUE(a.execute(QStringLiteral("DELETE FROM ecrits"), {}, StatementForm::Native));
        ASSERT_TRUE(a.beginTransaction());
        ASSERT_TRUE(a.execute(QStringLiteral("UPDATE pris SET v = ? WHERE id = 1"), {essai * 10 + 1}, StatementForm::Native));
        ASSERT_TRUE(b.execute(QStringLiteral("UPDATE pris SET v = ? WHERE id = 1"), {essai * 10 + 2}, StatementForm::Native));
        QThread::msleep(300);
        if (suivantes[essai].startsWith(u"SELECT"))
            a.scalar(suivantes[essai], {}, StatementForm::Native);
        else
            a.execute(suivantes[essai], {}, StatementForm::Native);
        a.execute(QStringLiteral("INSERT INTO ecrits (v) VALUES (?)"), {1}, StatementForm::Native);
        a.execute(QStringLiteral("INSERT INTO ecrits (v) VALUES (?)"), {2}, StatementForm::Native);
        EXPECT_FALSE(a.commit());
        EXPECT_TRUE(a.lastError().isRetryable()) << a.lastError().description.toStdString();
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM ecrits"), {}, StatementForm::Native).toInt(), 0);
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT v FROM pris"), {}, StatementForm::Native).toInt(), essai * 10 + 2);
    }
    a.execute(QStringLiteral("DROP TABLE IF EXISTS pris, ecrits"), {}, StatementForm::Native);
}

}
