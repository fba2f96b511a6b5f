// A background "Auto" copy working through the deferred queue when its session ends: the real
// program is sent SIGTERM (a logout), SIGHUP (its terminal closed) or SIGINT (Ctrl+C) with CVs
// still queued. The CV under way is written whole, the copy ends after it, and every CV not
// begun waits in the queue as it was: none is copied into "ErreurInt" nor told as an error.
#include "PosteProgramme.h"
#include "PdfFixture.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>

#include "database/Database.h"
#include "platform/Paths.h"

#include "QtPrint.h"

using namespace orv;

namespace {

constexpr int kCV = 80;

QString prenom(int i) { return QStringList{"Julie", "Paul", "Claire", "Marc", "Sophie", "Louis", "Emma", "Hugo"}[i % 8]; }
QString nom(int i) { return QStringLiteral("Nom%1").arg(QChar(u'A' + i % 26)) + QChar(u'a' + i / 26); }

QByteArray cvPdf(int i)
{
    const QString email = (prenom(i) + u'.' + nom(i) + QStringLiteral("@mail.fr")).toLower();
    return test::textPdf({prenom(i) + u' ' + nom(i).toUpper(), QStringLiteral("12 rue des Lilas"), QStringLiteral("69003 Lyon"),
                          QStringLiteral("Mobile : 06 12 34 56 78"), email, QString(), QStringLiteral("Comptable"), QString(),
                          QStringLiteral("EXPERIENCE PROFESSIONNELLE"), QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
                          QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"), QString(),
                          QStringLiteral("FORMATION"), QStringLiteral("2014 : Master Comptabilite - Universite de Lyon"), QString(),
                          QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant")});
}

}

TEST(IntakeSignal, ASessionThatEndsStopsTheQueueAfterTheCvUnderWayAndLeavesTheRestUntold)
{
    const struct {
        int signal;
        const char* nom;
    } signaux[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
    for (const auto& s : signaux) {
        SCOPED_TRACE(s.nom);
        const QString root = test::freshFolder(QStringLiteral("signal"));
        const QString donnees = root + QStringLiteral("/donnees"), run = root + QStringLiteral("/run");
        const QString file = donnees + QStringLiteral("/PJ/CVaIntegrer");
        QDir().mkpath(file);
        QDir().mkpath(run);
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Database base = Database::sqlite({donnees + QStringLiteral("/Lumacontact.dat"), false, true});
        ASSERT_TRUE(base.open());
        ASSERT_TRUE(base.execute(QStringLiteral("Insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, "
                                                "Parametres) values (?, ?, ?, ?, ?)"),
                                 {platform::loginName(), platform::hostName(), QStringLiteral("Paul Martin"),
                                  QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1"), QStringLiteral("ModePDF=1\r\n")}));
        for (int i = 0; i < kCV; ++i) {
            QFile f(file + QStringLiteral("/cv-%1.pdf").arg(i, 3, 10, QLatin1Char('0')));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(cvPdf(i));
        }

        QProcess p;
        p.setProcessEnvironment(test::environnementPoste(donnees, run, root + QStringLiteral("/config")));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(ORV_BIN_DIR "/orvelle"), {QStringLiteral("Auto")});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The session ends once a few CVs are in, the copy at work on the next.
        const auto ecrits = [&] { return base.scalar(QStringLiteral("Select count(*) from CV")).toInt(); };
        QElapsedTimer attente;
        attente.start();
        while (ecrits() < 3 && attente.elapsed() < 120000 && p.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_EQ(p.state(), QProcess::Running) << "the copy ended before the queue was half done";
        // The copy is held still while the CVs in are counted, then given the signal: what it
        // writes after is the CV under way, whatever the machine's load.
        const pid_t pid = pid_t(p.processId());
        ::kill(pid, SIGSTOP);
        const int avant = ecrits();
        ASSERT_LT(avant, kCV - 2);
        ::kill(pid, s.signal);
        QElapsedTimer fin;
        fin.start();
        ::kill(pid, SIGCONT);
        ASSERT_TRUE(p.waitForFinished(60000));
        const double secondes = fin.elapsed() / 1000.0;
        RecordProperty(std::string("secondesPourFinir_") + s.nom, QString::number(secondes, 'f', 2).toStdString());
        const QString sortie = QString::fromLocal8Bit(p.readAll());

        // The copy ended by itself, after the CV under way, saying so by its status.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << sortie.toStdString();
        EXPECT_EQ(p.exitCode(), 1) << sortie.toStdString();
        const int apres = ecrits();
        EXPECT_GE(apres, avant);
        EXPECT_LE(apres, avant + 1) << "the copy went on after the CV under way";
        EXPECT_EQ(base.scalar(QStringLiteral("Select count(*) from (Select distinct Nom from CV) t")).toInt(), apres);
        // Every CV not taken waits in the queue, whole; none was set aside or told as an error.
        const QStringList restants = QDir(file).entryList(QDir::Files);
        EXPECT_EQ(restants.size(), kCV - apres);
        for (const QString& r : restants)
            EXPECT_EQ(test::readAll(file + u'/' + r), cvPdf(r.mid(3, 3).toInt())) << r.toStdString();
        const QString prive = run + QStringLiteral("/orvelle");
        EXPECT_TRUE(QDir(prive + QStringLiteral("/ErreurInt")).entryList(QDir::Files).isEmpty())
            << QDir(prive + QStringLiteral("/ErreurInt")).entryList(QDir::Files).join(u' ').toStdString();
        const QString journal = QString::fromLatin1(test::readAll(donnees + QStringLiteral("/PJ/Log.txt")));
        EXPECT_FALSE(journal.contains(QStringLiteral("Erreur Int"))) << journal.toStdString();
        // What the run says of its end, in its progress file.
        const QString suivi = QString::fromLatin1(test::readAll(prive + QStringLiteral("/SuiviProcessLC.txt")));
        EXPECT_EQ(suivi.count(QStringLiteral("Arrêt d'Orvelle demandé")), 1) << suivi.toStdString();
        EXPECT_TRUE(suivi.contains(QStringLiteral("seront intégrés à la prochaine exécution"))) << suivi.toStdString();
        base.close();
    }
}
