// The CV intake on a full disk: a small tmpfs holds the data folder or the temporary folder and
// is filled before the pass. Nothing leaves a queue while the disk refuses to write it
// elsewhere, the pass stops and says "Disque plein : <folder>", and every CV is taken once
// there is room again.
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "candidates/intake/ImportFichiers.h"
#include "candidates/intake/IntegrationEmail.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shell/SuiviProcessus.h"

using namespace orv;
using namespace orv::test;

namespace {

class DisquePlein : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        disque = freshFolder(QStringLiteral("disque"));
        QDir().mkpath(disque);
        if (::mount("tmpfs", QFile::encodeName(disque).constData(), "tmpfs", 0, "size=4m,mode=0700") != 0)
            GTEST_SKIP() << "no small disk to fill (mounting a tmpfs needs root): " << std::strerror(errno);
        monte = true;
        runInitial = qgetenv("XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", runInitial);
        state().Commande.clear();
        if (!base.isNull() && base != db)
            base.close();
        if (monte)
            ::umount2(QFile::encodeName(disque).constData(), MNT_DETACH);
        MailEngineTest::TearDown();
    }

    // The data folder on the small disk, with the embedded base in it.
    void donneesSurLeDisque()
    {
        chemin = disque + QStringLiteral("/data");
        QDir().mkpath(chemin + QStringLiteral("/PJ"));
        state().Chemin = chemin;
        if (GetParam() == Engine::SQLite) {
            base = Database::sqlite({chemin + QStringLiteral("/Lumacontact.dat"), false, true});
            ASSERT_TRUE(base.open());
            assistImport().setDatabase(base);
            setBaseIntegrationEmail(base);
        }
    }
    // The user's temporary folder on the small disk.
    void temporaireSurLeDisque()
    {
        QDir().mkpath(disque + QStringLiteral("/run"));
        QFile::setPermissions(disque + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(disque + QStringLiteral("/run")));
    }
    Database& laBase() { return base.isNull() ? db : base; }
    int cv() { return laBase().scalar(QStringLiteral("Select count(*) from CV")).toInt(); }

    // Every byte the disk has left goes to one file.
    void remplir()
    {
        const int fd = ::open(QFile::encodeName(disque + QStringLiteral("/remplissage")).constData(),
                              O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray bloc(4096, 'x');
        while (::write(fd, bloc.constData(), size_t(bloc.size())) > 0) {
        }
        ::close(fd);
    }
    void liberer() { QFile::remove(disque + QStringLiteral("/remplissage")); }

    QString file() const { return chemin + QStringLiteral("/PJ/CVaIntegrer"); }
    QStringList restants() const { return QDir(file()).entryList(QDir::Files, QDir::Name); }
    QStringList deposer(int n)
    {
        QStringList noms;
        QDir().mkpath(file());
        const char* const prenoms[] = {"Julie", "Paul", "Claire", "Marc"};
        const char* const noms_[] = {"Morel", "Durand", "Garnier", "Perrin"};
        for (int i = 0; i < n; ++i) {
            const QString prenom = QString::fromLatin1(prenoms[i % 4]), nom = QString::fromLatin1(noms_[i % 4]);
            const QString f = QStringLiteral("cv-%1.pdf").arg(i);
            QFile out(file() + u'/' + f);
            EXPECT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(cvPdf(prenom, nom, (prenom + u'.' + nom + QStringLiteral("@mail.fr")).toLower()));
            noms << f;
        }
        return noms;
    }

    // The queue of a background run on the full disk, then with room again; `journal` is the
    // file the refusal is read back from (the one that is not on the full disk).
    void fileSurDisquePlein(const QString& journal)
    {
        state().Commande = QStringLiteral("Auto");
        const QStringList noms = deposer(4);
        remplir();
        EXPECT_FALSE(IntegrationCVpourSynchro()) << "the pass says it stopped";
        EXPECT_EQ(restants(), noms) << "nothing leaves the queue";
        EXPECT_EQ(cv(), 0);
        const QString texte = LireFichier(journal);
        EXPECT_TRUE(texte.contains(QStringLiteral("Disque plein : ") + disque)) << texte.toStdString();
        EXPECT_FALSE(texte.contains(QStringLiteral("Ignoré"))) << texte.toStdString();

        liberer();
        EXPECT_TRUE(IntegrationCVpourSynchro());
        EXPECT_EQ(cv(), 4);
        EXPECT_TRUE(restants().isEmpty());
        EXPECT_TRUE(QDir(QDir(platform::privateTempFolder()).filePath(QStringLiteral("Illisibles")))
                        .entryList(QDir::Files)
                        .isEmpty())
            << "no CV was taken for an unreadable one";
    }

    QString disque;
    QByteArray runInitial;
    bool monte = false;
    Database base;
};

}

TEST_P(DisquePlein, AFullDataFolderLeavesTheQueueWholeAndSaysSoInTheProgressFile)
{
    donneesSurLeDisque();
    // The progress file lies in the temporary folder, on another disk here.
    fileSurDisquePlein(fichierSuiviProcessus());
}

TEST_P(DisquePlein, AFullTemporaryFolderIsNoUnreadableCV)
{
    // The extractor has nowhere to write the text of the PDF: an empty text, which is not the
    // CV's fault. The activity log lies in the data folder, on another disk here.
    temporaireSurLeDisque();
    fileSurDisquePlein(chemin + QStringLiteral("/PJ/Log.txt"));
}

TEST_P(DisquePlein, TheImportWindowsPassStopsAtTheFirstRefusalAndTellsTheUser)
{
    temporaireSurLeDisque();
    const QString sources = freshFolder(QStringLiteral("sources"));
    QStringList fichiers;
    for (const char* nom : {"Morel", "Durand", "Garnier"}) {
        const QString p = sources + QStringLiteral("/cv-") + QString::fromLatin1(nom) + QStringLiteral(".pdf");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cvPdf(QStringLiteral("Anne"), QString::fromLatin1(nom), QStringLiteral("anne@mail.fr")));
        fichiers << p;
    }
    remplir();
    MessageRecorder boites;
    PasseImport passe;
    passe.setFichiers(fichiers);
    EXPECT_EQ(passe.executer(), 1);
    ASSERT_GE(passe.lignes().size(), 3);
    EXPECT_TRUE(passe.lignes()[0].contains(QStringLiteral("Disque plein : ") + disque)) << passe.lignes()[0].toStdString();
    EXPECT_EQ(passe.lignes()[1], fichiers[1]) << "the files after it wait as they were";
    EXPECT_EQ(passe.lignes()[2], fichiers[2]);
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Disque plein : ") + disque)) << boites.shown[0].texte.toStdString();
    EXPECT_EQ(cv(), 0);
    for (const QString& f : fichiers)
        EXPECT_TRUE(QFileInfo::exists(f));
}

TEST_P(DisquePlein, AnApplicationReceivedByMailStaysQueuedUntilThereIsRoom)
{
    temporaireSurLeDisque();
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Messages (Sujet, Contenu, DateHeure, Type) values (?, ?, ?, 'CAND')"),
                           {QStringLiteral("Candidature comptable"), QStringLiteral("Bonjour, voici mon CV."),
                            QDateTime(QDate(2026, 12, 14), QTime(9, 0))}));
    const qint64 num = db.scalar(QStringLiteral("Select max(Num) from Messages")).toLongLong();
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                           {num, QStringLiteral("cv-julie.pdf"),
                            cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr"))}));
    remplir();
    IntegrationCVparEmailAdo();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
    EXPECT_FALSE(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num})
                     .contains(QStringLiteral("CANDIDATURE TRAITEE")));
    EXPECT_EQ(cv(), 0);
    EXPECT_TRUE(LireFichier(chemin + QStringLiteral("/PJ/Log.txt")).contains(QStringLiteral("Disque plein : ") + disque));

    liberer();
    IntegrationCVparEmailAdo();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
}

ORV_BOTH_ENGINES(DisquePlein);
