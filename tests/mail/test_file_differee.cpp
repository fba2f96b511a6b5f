// The deferred CV queue, the purge of candidates without documents, and the CV intake from
// attachments kept in the base.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "candidates/intake/FileDifferee.h"
#include "candidates/intake/IntegrationEmail.h"

using namespace orv;
using namespace orv::test;

namespace {

// The queue is a plain folder below chemin, and a test describes a situation by the files it puts
// there. After a pass of IntegrationCVpourSynchro it compares the files that remain with the rows
// in the base.
class FileDifferee : public MailEngineTest {
protected:
    QString file() const { return chemin + QStringLiteral("/PJ/CVaIntegrer"); }
    // Creates the queue folder when needed, so a test about a missing folder must not call it
    // first. EXPECT is used since ASSERT cannot return from a function with a result. The file is
    // closed on return, so a pass started afterwards reads it whole.
    QString deposer(const QString& nom, const QByteArray& octets)
    {
        QDir().mkpath(file());
        const QString p = file() + u'/' + nom;
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return p;
    }
    // Looks at the top level only, sorted by name for stable comparisons. A file taken by a
    // running copy is no longer listed here though it still exists; partout finds it.
    QStringList restants() const { return QDir(file()).entryList(QDir::Files, QDir::Name); }
    int cv() { return compter(QStringLiteral("Select count(*) from CV")); }
    // Where a file of the queue's tree is, taken or not.
    QStringList partout(const QString& nom) const
    {
        QStringList r;
        // nom is a wildcard pattern, so "*" lists everything. Hidden entries and subfolders are
        // included because taken files leave the top level.
        QDirIterator it(file(), {nom}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            r << it.next();
        return r;
    }
    // A connection of its own to the test's base, as another copy of the program has.
    Database autreConnexion()
    {
        // A forked child inherits the parent's open connection, and two processes using one MySQL
        // socket or one SQLite handle would disturb each other. This one reaches the same data by
        // base name or by file path.
        Database propre;
        if (GetParam() == Engine::MySQL) {
            propre = Database::mysql(mysqlTarget(pooled->name()));
        } else {
            SqliteTarget t;
            t.path = sqlitePath;
            propre = Database::sqlite(t);
        }
        propre.open();
        return propre;
    }
};

// A CV as a word processor saves it in RTF: read in the program itself, no extractor.
QByteArray cvRtf(const QString& prenom, const QString& nom, const QString& email)
{
    const QStringList lignes = {prenom + u' ' + nom, QStringLiteral("12 rue des Lilas"), QStringLiteral("69003 Lyon"),
                                QStringLiteral("Mobile : 06 12 34 56 78"), email, QString(), QStringLiteral("Comptable"),
                                QString(), QStringLiteral("EXPERIENCE PROFESSIONNELLE"),
                                QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
                                QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"),
                                QString(), QStringLiteral("FORMATION"),
                                QStringLiteral("2014 : Master Comptabilite Controle Audit - Universite de Lyon"),
                                QString(), QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant")};
    // The lines go in without RTF escaping, so names and addresses passed in must hold no
    // backslash or brace. The fixed lines are written without accents, which keeps their bytes
    // plain ASCII.
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 " + lignes.join(QStringLiteral("\\par\n")).toLatin1()
           + "\\par\n}";
}

}

TEST_P(FileDifferee, AMissingOrEmptyQueueDoesNothing)
{
    // Checks the starting point: if the setup had made the folder, the check after the run would
    // prove nothing.
    ASSERT_FALSE(QFileInfo::exists(file()));
    IntegrationCVpourSynchro();
    EXPECT_FALSE(QFileInfo::exists(file())) << "the run creates no folder";
    QDir().mkpath(file());
    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 0);
}

TEST_P(FileDifferee, QueuedCVsAreStoredThenRemovedAndOldFilesAreNeverAnalysed)
{
    deposer(QStringLiteral("CV.PDF"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    deposer(QStringLiteral("ancien.pdf.old"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")));
    deposer(QStringLiteral("notes.txt"), "pas dans la file");
    // Both PDF files hold a readable CV, so a count of one shows that the ".old" one was not
    // analysed.
    IntegrationCVpourSynchro();
    // The capital extension is listed; the ".old" file is removed unread; other kinds stay.
    EXPECT_EQ(cv(), 1);
    // The family name is stored in capitals: "Morel" becomes MOREL.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    EXPECT_EQ(restants(), QStringList{QStringLiteral("notes.txt")});
}

TEST_P(FileDifferee, AFileThatCannotBeRemovedIsMarkedOldAndNotAnalysedAgain)
{
    deposer(QStringLiteral("cv-julie.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    deposer(QStringLiteral("x.old"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")));
    QStringList tentes;
    // Takes the place of the removal step: it notes the name and reports failure while leaving the
    // file alone.
    const auto refuse = [&](const QString& p) {
        tentes << QFileInfo(p).fileName();
        return false;
    };
    IntegrationCVpourSynchro(refuse);
    // Removal is tried on both files, the one just analysed and the one already marked, in name
    // order.
    EXPECT_EQ(tentes, (QStringList{QStringLiteral("cv-julie.pdf"), QStringLiteral("x.old")}));
    // Never "x.old.old".
    EXPECT_EQ(restants(), (QStringList{QStringLiteral("cv-julie.pdf.old"), QStringLiteral("x.old")}));
    EXPECT_EQ(cv(), 1);
    // A baseline for the next passes. The count of CV alone could stay at 1 if the same candidate
    // were analysed again, so the events are compared as well.
    const int evenements = compter(QStringLiteral("Select count(*) from Evenements"));

    tentes.clear();
    IntegrationCVpourSynchro(refuse);
    EXPECT_EQ(restants(), (QStringList{QStringLiteral("cv-julie.pdf.old"), QStringLiteral("x.old")}));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), evenements) << "not analysed again";

    // With the ordinary removal the marked files go at last, and neither count moves.
    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), evenements);
}

TEST_P(FileDifferee, AQueuedCVTheBaseCouldNotTakeWaitsForTheNextRun)
{
    deposer(QStringLiteral("cv-julie.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    assistImport().setDatabase(Database::sqlite(SqliteTarget{}));  // a base that cannot open
    IntegrationCVpourSynchro();
    // Back under its own name and not as ".old", because that mark would keep it from being
    // analysed later.
    EXPECT_EQ(restants(), QStringList{QStringLiteral("cv-julie.pdf")});
    // With a working base again, the same file is stored by the next pass without being queued
    // anew.
    assistImport().setDatabase(db);
    IntegrationCVpourSynchro();
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_EQ(cv(), 1);
}

TEST_P(FileDifferee, AFileAnotherCopyTookIsNeitherReadNorRemovedAndComesBackWhenGivenBack)
{
    deposer(QStringLiteral("cv-julie.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    deposer(QStringLiteral("cv-paul.pdf"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")));
    QString pris;
    {
        // Holds what it takes for as long as it lives, so the end of this block stands for the end
        // of the other copy.
        PriseFileCV autre(file());  // another copy at work on the same queue
        ASSERT_TRUE(autre.ok());
        // The result is the path the file has once taken; an empty one means it could not be had.
        // That is how the two later attempts on the same name fail.
        pris = autre.prendre(QStringLiteral("cv-paul.pdf"));
        ASSERT_FALSE(pris.isEmpty());
        EXPECT_TRUE(autre.prendre(QStringLiteral("cv-paul.pdf")).isEmpty()) << "a file is taken once";
        PriseFileCV troisieme(file());
        EXPECT_TRUE(troisieme.prendre(QStringLiteral("cv-paul.pdf")).isEmpty());

        // A file held by another copy is no failure: the pass still returns true and stores
        // Julie's CV.
        EXPECT_TRUE(IntegrationCVpourSynchro());
        EXPECT_EQ(cv(), 1) << "only the file left in the queue is read";
        EXPECT_TRUE(QFileInfo(pris).isFile()) << "the file the other copy reads stays with it";
        EXPECT_TRUE(restants().isEmpty());

        // Meanwhile another CV of the same name is queued: giving the first back never replaces it.
        deposer(QStringLiteral("cv-paul.pdf"), cvPdf(QStringLiteral("Marc"), QStringLiteral("Perrin"), QStringLiteral("marc.perrin@mail.fr")));
        // The name is in use again by Marc's CV, so giving back fails and Paul's file stays where
        // it was. Overwriting would have lost one of the two candidates.
        EXPECT_FALSE(autre.rendre(pris));
        EXPECT_TRUE(IntegrationCVpourSynchro());
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'PERRIN'")), 1);
        EXPECT_TRUE(QFileInfo(pris).isFile());
    }
    // Once that copy has ended, the next pass takes back what it left.
    EXPECT_TRUE(IntegrationCVpourSynchro());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'DURAND'")), 1);
    // Morel from the first pass, Perrin from the second and Durand from the third.
    EXPECT_EQ(cv(), 3);
    EXPECT_TRUE(restants().isEmpty());
    EXPECT_TRUE(partout(QStringLiteral("*")).isEmpty()) << partout(QStringLiteral("*")).join(u' ').toStdString();
}

TEST_P(FileDifferee, ACopyKilledBeforeItsCandidateIsKeptLosesNothingAndTheNextRunIndexesIt)
{
    deposer(QStringLiteral("cv-julie.rtf"), cvRtf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));
    // The child works on a copy of this process's memory, so the hook and the database it sets do
    // not reach the parent.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The child is a copy of the program killed once its rows are written, before its
        // words are: the moment a kill left a candidate that keyword search never found.
        assistImport().setDatabase(autreConnexion());
        // _exit ends the child at once, without destructors or test teardown, much as a kill
        // would. Status 9 means the hook was reached; the 0 below means the pass ended without
        // calling it.
        AssistImport::setAvantIndexation([] { ::_exit(9); });
        IntegrationCVpourSynchro();
        ::_exit(0);
    }
    int fin = 0;
    // Waits until the child is gone, so its connection is closed before the base is read.
    ASSERT_EQ(::waitpid(pid, &fin, 0), pid);
    ASSERT_TRUE(WIFEXITED(fin));
    ASSERT_EQ(WEXITSTATUS(fin), 9) << "the copy never reached the moment between its rows and its words";
    // The child had written its rows but not completed the candidate, so they must vanish with its
    // connection. Otherwise the next pass would meet a half-stored candidate.
    EXPECT_EQ(cv(), 0) << "nothing of a candidate that was not kept whole";
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Societes")), 0);
    EXPECT_EQ(partout(QStringLiteral("cv-julie.rtf")).size(), 1) << "the file is still there, with the dead copy";
    EXPECT_TRUE(restants().isEmpty());

    // The file sits with a copy that no longer runs; this pass takes it back and stores it from
    // the start.
    EXPECT_TRUE(IntegrationCVpourSynchro());
    ASSERT_EQ(cv(), 1);
    const qint64 num = compter(QStringLiteral("Select Num from CV"));
    if (GetParam() == Engine::SQLite) {
        // Found by keyword: its number is under its words.
        for (const char* mot : {"COMPTABLE", "VERNET"})
            EXPECT_EQ(compter(QStringLiteral("Select count(*) from Lexique where Mot = ? and (NumCV = ? or NumCV like ?)"),
                              {QString::fromLatin1(mot), QString::number(num), QStringLiteral("%") + QString::number(num) + u'%'}),
                      1)
                << mot;
    }
    EXPECT_TRUE(partout(QStringLiteral("*")).isEmpty()) << partout(QStringLiteral("*")).join(u' ').toStdString();
}

// Names no file of the queue should have, as other programs leave them: bytes that are no
// UTF-8 (a Windows program's "Cédric" in its code page), and a valid name of 255 bytes, the
// most the disk takes. Each is taken at the first run, once, and nothing of it is set aside or
// told as a full disk.
TEST_P(FileDifferee, HostileFileNamesAreTakenAtTheFirstRun)
{
    // Emptied first so that the later check on this folder speaks of this run only.
    QDir(QDir(platform::privateTempFolder()).filePath(QStringLiteral("ErreurInt"))).removeRecursively();
    QDir().mkpath(file());
    // The literal is cut after \xe9 because a hex escape takes every hex digit that follows, and
    // the "d" of "dric" is one.
    const QByteArray brut = QFile::encodeName(file()) + "/C\xe9" "dric Perrin.pdf";
    {
        // Opened with the raw bytes, since a lone 0xE9 is not valid UTF-8 and would not survive
        // the way through a QString. O_EXCL makes the call fail if the name is already there.
        const int fd = ::open(brut.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray octets = cvPdf(QStringLiteral("Cédric"), QStringLiteral("Perrin"), QStringLiteral("cedric.perrin@mail.fr"));
        ASSERT_EQ(::write(fd, octets.constData(), size_t(octets.size())), octets.size());
        ::close(fd);
    }
    QString long_ = QStringLiteral("cv-julie-morel-");
    // Four bytes are kept for ".pdf", so the goal is 251. The prefix has 15 bytes and each "é"
    // takes 2: 15 + 118 * 2 = 251, and the extension brings it to 255. Keep the prefix odd in
    // length, or the two-byte steps miss 251.
    while (long_.toUtf8().size() < 255 - 4)
        long_ += u'é';
    while (long_.toUtf8().size() < 255 - 4)
        long_ += u'x';
    long_ += QStringLiteral(".pdf");
    ASSERT_EQ(long_.toUtf8().size(), 255);
    deposer(long_, cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")));

    // Makes it a background run; cleared straight after the pass, before the checks.
    state().Commande = QStringLiteral("Auto");
    EXPECT_TRUE(IntegrationCVpourSynchro());
    state().Commande.clear();
    EXPECT_EQ(cv(), 2);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'PERRIN'")), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    // Byte 0xE9 is "é" in Windows-1252, so the stored name is readable text and no longer the raw
    // bytes.
    EXPECT_EQ(texte(QStringLiteral("Select NomFichier from CV where Nom = 'PERRIN'")), QStringLiteral("Cédric Perrin.pdf"))
        << "the name its Windows code page meant";
    EXPECT_TRUE(restants().isEmpty()) << restants().join(u' ').toStdString();
    // Nothing was set aside as unreadable, and the log checks below make sure that no error was
    // noted either.
    EXPECT_TRUE(QDir(QDir(platform::privateTempFolder()).filePath(QStringLiteral("ErreurInt"))).entryList(QDir::Files).isEmpty());
    const QString journal = LireFichier(chemin + QStringLiteral("/PJ/Log.txt"));
    EXPECT_FALSE(journal.contains(QStringLiteral("Erreur Int"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains(QStringLiteral("entrée/sortie"))) << journal.toStdString();
    // Each candidate's CV is in its folder under the name its row gives.
    Recordset rs = db.openRecordset(QStringLiteral("Select NumSoc, NomFichier from CV"), {}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        EXPECT_TRUE(QFileInfo(chemin + QStringLiteral("/PJ/S") + rs.text(0) + u'/' + rs.text(1)).isFile()) << rs.text(1).toStdString();
    EXPECT_EQ(cv(), 2);
}

ORV_BOTH_ENGINES(FileDifferee);

namespace {
// Adds nothing to the base fixture; GoogleTest groups tests by class, so this gives the intake
// tests a suite of their own.
class IntakePjMails : public MailEngineTest {};
}

TEST_P(IntakePjMails, ACVKeptInTheBaseIsReadFromItsAttachmentRows)
{
    // The type CAND puts the message in the intake's queue; the run is expected to empty it, which
    // is checked further down.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Messages (Sujet, Contenu, DateHeure, Type) values (?, ?, ?, 'CAND')"),
                           {QStringLiteral("Candidature comptable"), QStringLiteral("Bonjour, voici mon CV."),
                            QDateTime(QDate(2026, 12, 14), QTime(9, 0))}))
        << db.lastError().description.toStdString();
    const qint64 num = db.scalar(QStringLiteral("Select max(Num) from Messages")).toLongLong();
    const QByteArray cv = cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr"));
    // Only the PDF is a CV. The picture and the saved message are there to be passed over, and
    // their contents are too short to be real files of their kind.
    for (const auto& [nom, octets] : {std::pair{QStringLiteral("cv-julie.pdf"), cv},
                                      std::pair{QStringLiteral("photo.jpg"), QByteArray("jpg")},
                                      std::pair{QStringLiteral("message.eml"), QByteArray("From: x")}})
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (?, ?, ?)"),
                               {num, nom, octets}))
            << db.lastError().description.toStdString();
    IntegrationCVparEmailAdo();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'MOREL'")), 1);
    // The copy the analysis read does not stay behind in the temporary folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(platform::privateTempFolder()).filePath(QStringLiteral("cv-julie.pdf"))));
    const QString contenu = texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num});
    // The marker is counted, not just searched for, so a message marked twice would fail.
    EXPECT_EQ(contenu.count(QStringLiteral("CANDIDATURE TRAITEE -  ")), 1) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("cv-julie.pdf"))) << contenu.toStdString();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where Detail like 'Réception Email : %'")), 1);

    // Taken out of the queue: a second run reads nothing again.
    IntegrationCVparEmailAdo();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
    // Compared with the text kept from the first run: a second pass that handled the message again
    // would change it.
    EXPECT_EQ(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}), contenu);
}

ORV_BOTH_ENGINES(IntakePjMails);
