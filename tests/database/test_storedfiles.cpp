// Files kept in the database, on both engines.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "database/SharedDatabase.h"
#include "database/AjoutDocuments.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// A mail's attachment by its row, as the mailbox opens one.
const QString kPieceParNum = QStringLiteral("Select * from PjMails where Num = ?");

// Runs each test on the engine given by GetParam() and points the stored-file functions at the
// same database that the fixture queries through `db`. Settings and a marker file do this for
// MySQL, and state().Chemin does it for the embedded file.
class StoredFiles : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure raised in the base SetUp() only leaves that function, so it
        // has to be tested here before `pooled` or `sqlitePath` is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().Utilisateur = QStringLiteral("Claire");
        QDir().mkpath(platform::commonDataFolder());
        // The marker lies in the common data folder, not in the test database, so one left by an
        // earlier run is removed before the engine is chosen.
        QFile::remove(connexionOdbcFilePath());
        // MySQL mode needs three things together, as OnlyMySqlWithTheMarker checks: a connection
        // text, a folder setting containing "(MySQL)" in that exact case, and the marker file.
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/srv/PJ(MySQL)"));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            // Chemin takes the folder of the database file, so absolutePath() drops the file name.
            state().Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        source = test::freshFolder(QStringLiteral("src"));
    }
    void TearDown() override
    {
        // Removed before the base TearDown(), because the marker would otherwise outlive this test
        // and influence the mode seen by the next one.
        QFile::remove(connexionOdbcFilePath());
        EngineTest::TearDown();
    }
    // Writes `content` under `name` in the source folder and returns the full path. A second call
    // with the same name truncates the first file, so tests call it right before the function that
    // reads it. The local QFile closes on return, which puts the bytes on disk before the caller
    // uses the path.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = QDir(source).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // `where` is pasted into the SQL as it stands, so it must be a whole clause including the word
    // "where". The order by Num keeps the lists comparable from run to run.
    QStringList names(const QString& table, const QString& where = QString())
    {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("Select NomDocument from %1 %2 order by Num")
                                            .arg(table, where));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs.text(0);
        return out;
    }
    // The stored message "<nom>.eml" of message `numMsg`, as the mailbox reads it back.
    QByteArray emlStocke(qint32 numMsg, const QString& nom)
    {
        // When no row matches, the result converts to an empty array, which is how the mail test
        // checks for a message that was not stored.
        return db.scalar(QStringLiteral("Select Contenu from PjMails where NumMsg = ? and NomDocument = ?"),
                         {numMsg, nom + QStringLiteral(".eml")})
            .toByteArray();
    }
    QString source;
};

}

// The contents un, un, deux, trois, deux are sent under one name and must give three rows: cv.pdf,
// cv(1).pdf and cv(2).pdf. A repeated content adds nothing, and a new one takes the next free
// number.
TEST_P(StoredFiles, SameContentOnceAndOtherContentsUnderNumberedNames)
{
    MessageRecorder box;
    AjoutFicODBC(12, file(QStringLiteral("cv.pdf"), "un"), 0);
    AjoutFicODBC(12, file(QStringLiteral("cv.pdf"), "un"), 0);
    EXPECT_EQ(names(QStringLiteral("Documents")), QStringList{QStringLiteral("cv.pdf")});
    AjoutFicODBC(12, file(QStringLiteral("cv.pdf"), "deux"), 0);
    // The file is written again below: its date as stored now is the one to find.
    const qint64 storedDate = QFileInfo(QDir(source).filePath(QStringLiteral("cv.pdf"))).lastModified().toSecsSinceEpoch();
    AjoutFicODBC(12, file(QStringLiteral("cv.pdf"), "trois"), 0);
    // "deux" is already held by cv(1).pdf, neither the plain name nor the latest one, so the
    // comparison has to cover the numbered copies as well.
    AjoutFicODBC(12, file(QStringLiteral("cv.pdf"), "deux"), 0);
    EXPECT_EQ(names(QStringLiteral("Documents")),
              (QStringList{QStringLiteral("cv.pdf"), QStringLiteral("cv(1).pdf"), QStringLiteral("cv(2).pdf")}));
    // Another company's file of the same name is its own.
    AjoutFicODBC(13, file(QStringLiteral("cv.pdf"), "deux"), 0);
    EXPECT_EQ(names(QStringLiteral("Documents"), QStringLiteral("where NumSoc = 13")),
              QStringList{QStringLiteral("cv.pdf")});
    // Without an extension.
    AjoutFicODBC(12, file(QStringLiteral("notes"), "a"), 0);
    // With no extension to keep at the end, the number is simply appended: notes, then notes(1).
    AjoutFicODBC(12, file(QStringLiteral("notes"), "b"), 0);
    EXPECT_EQ(names(QStringLiteral("Documents"), QStringLiteral("where NomDocument like 'notes%'")),
              (QStringList{QStringLiteral("notes"), QStringLiteral("notes(1)")}));
    // These calls are not quiet, so an empty recorder shows that numbering a file asks the user
    // nothing.
    EXPECT_TRUE(box.shown.isEmpty());

    Recordset rs = db.openRecordset(QStringLiteral("Select * from Documents where NomDocument = ?"),
                                    {QStringLiteral("cv(1).pdf")});
    EXPECT_EQ(rs.bytes(QStringLiteral("Contenu")), QByteArray("deux"));
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Claire"));
    EXPECT_EQ(rs.text(QStringLiteral("codehash")), QStringLiteral("0"));
    // DateCreation holds the modification time of the source file, not the time of the insert.
    // Whole seconds are compared, so fractions lost in storage do not matter.
    EXPECT_EQ(rs.toDateTime(QStringLiteral("DateCreation")).toSecsSinceEpoch(), storedDate);
}

// The leading "(NCV)" is dropped from the stored name, while the apostrophes must come through the
// SQL unchanged. The second identical call adds no row, so the lookup has to use the shortened
// name too.
TEST_P(StoredFiles, NamesWithApostrophesAndTheNcvMarker)
{
    const QString ncv = file(QStringLiteral("(NCV)lettre d'O'Brien.doc"), "lettre");
    AjoutFicODBC(4, ncv, 0);
    AjoutFicODBC(4, ncv, 0);
    EXPECT_EQ(names(QStringLiteral("Documents")), QStringList{QStringLiteral("lettre d'O'Brien.doc")});
    AjoutFicAoODBC(8, ncv, 0, 0);
    EXPECT_EQ(names(QStringLiteral("DocumentsAo")), QStringList{QStringLiteral("lettre d'O'Brien.doc")});
    // The file is fetched by its stored name, without the marker that the source file carries.
    const QString fetched = RecupFicSocOdbc(4, QStringLiteral("lettre d'O'Brien.doc"));
    ASSERT_FALSE(fetched.isEmpty());
    EXPECT_EQ(test::readAll(fetched), QByteArray("lettre"));
}

TEST_P(StoredFiles, SharedFilesAreReplacedAndCompanyFilesKept)
{
    AjoutFicODBC(7, file(QStringLiteral("listerequetes.txt"), "société"), 0);
    AjoutFicODBC(-3, file(QStringLiteral("listerequetes.txt"), "v1"), 1, 1);
    // With the last argument at 1, the second content takes the place of the first: one row
    // remains under -3, holding "v2", where the calls for company 12 above would have produced a
    // numbered name. The row of company 7 with the same name must not be touched.
    AjoutFicODBC(-3, file(QStringLiteral("listerequetes.txt"), "v2"), 1, 1);
    EXPECT_EQ(names(QStringLiteral("Documents"), QStringLiteral("where NumSoc = -3")),
              QStringList{QStringLiteral("listerequetes.txt")});
    Recordset rs = db.openRecordset(QStringLiteral("Select Contenu from Documents where NumSoc = -3"));
    EXPECT_EQ(rs.bytes(QStringLiteral("Contenu")), QByteArray("v2"));
    EXPECT_EQ(names(QStringLiteral("Documents"), QStringLiteral("where NumSoc = 7")),
              QStringList{QStringLiteral("listerequetes.txt")});
}

TEST_P(StoredFiles, OversizedFilesAreRefused)
{
    const QString big = file(QStringLiteral("gros.bin"), QByteArray());
    // resize() gives a file one byte over the limit without building that much content in memory.
    ASSERT_TRUE(QFile::resize(big, kTailleMaxFichierStocke + 1));
    {
        MessageRecorder box;
        AjoutFicODBC(1, big, 0);
        AjoutFicAoODBC(1, big, 0, 0);
        // The count is asserted before shown[0] is read, since indexing an empty list would abort
        // the whole test program.
        ASSERT_EQ(box.shown.size(), 2);
        EXPECT_EQ(box.shown[0].texte, QStringLiteral("La taille de ce fichier est trop importante"));
    }
    {
        // The quiet argument and a visible FormParametres each silence the message. The refusal
        // itself still holds, as the empty tables below show.
        MessageRecorder box;
        AjoutFicODBC(1, big, 1);  // quiet
        state().setField(QStringLiteral("FormParametres.Visible"), true);
        AjoutFicODBC(1, big, 0);
        EXPECT_TRUE(box.shown.isEmpty());
    }
    EXPECT_TRUE(names(QStringLiteral("Documents")).isEmpty());
    EXPECT_TRUE(names(QStringLiteral("DocumentsAo")).isEmpty());
    // Mail attachments have no limit of their own, and empty or missing paths do nothing.
    MessageRecorder box;
    AjoutFicODBC(1, QString(), 0);
    AjoutFicODBC(1, QDir(source).filePath(QStringLiteral("absent.pdf")), 0);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_P(StoredFiles, VacancyFilesAskBeforeReplacing)
{
    // The 51-character name is stored as "PJ " plus its last 30 characters, here 26 times "n" and
    // ".pdf", so 33 characters in all. Cutting from the left keeps the extension.
    const QString longName = QString(47, QLatin1Char('n')) + QStringLiteral(".pdf");  // 51 characters
    AjoutFicAoODBC(3, file(longName, "x"), 0, 0);
    EXPECT_EQ(names(QStringLiteral("DocumentsAo")),
              QStringList{QStringLiteral("PJ ") + longName.right(30)});

    AjoutFicAoODBC(3, file(QStringLiteral("fiche.pdf"), "v1"), 0, 0);
    // The row number is kept so that later reads go to this very row. They would find nothing if a
    // replacement deleted the row and inserted another.
    const QVariant key = db.scalar(QStringLiteral("Select Num from DocumentsAo where NomDocument = 'fiche.pdf'"));
    const QString v2 = file(QStringLiteral("fiche.pdf"), "v2");
    {
        // Answering no leaves the row as it was, which the check for "v1" below confirms.
        MessageRecorder box(ReponseNon);
        AjoutFicAoODBC(3, v2, 0, 0);
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_EQ(box.shown[0].boutons, 4);
    }
    // The query runs again at each call, so every check sees the row as it is at that moment.
    auto content = [&] {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from DocumentsAo where Num = ?"), {key});
        return rs.bytes(QStringLiteral("Contenu"));
    };
    EXPECT_EQ(content(), QByteArray("v1"));
    // The user changes before the replacement so that the row can be seen to take the name of
    // whoever replaced the file, not of whoever first stored it.
    state().Utilisateur = QStringLiteral("Marc");
    {
        MessageRecorder box(ReponseOui);
        AjoutFicAoODBC(3, v2, 0, 0);
    }
    EXPECT_EQ(content(), QByteArray("v2"));
    Recordset rs = db.openRecordset(QStringLiteral("Select * from DocumentsAo where Num = ?"), {key});
    EXPECT_EQ(rs.text(QStringLiteral("Utilisateur")), QStringLiteral("Marc"));
    {
        MessageRecorder box;
        AjoutFicAoODBC(3, file(QStringLiteral("fiche.pdf"), "v3"), 1, 1);  // quiet, replace
        EXPECT_TRUE(box.shown.isEmpty());
    }
    EXPECT_EQ(content(), QByteArray("v3"));
    // In an unattended run the same quiet call with replacement no longer overwrites: "v3" stays
    // and "v4" is dropped.
    state().Commande = QStringLiteral("Auto");
    AjoutFicAoODBC(3, file(QStringLiteral("fiche.pdf"), "v4"), 1, 1);
    EXPECT_EQ(content(), QByteArray("v3"));
    // Two rows are the long name and fiche.pdf, so no step above fell back on a numbered copy.
    EXPECT_EQ(names(QStringLiteral("DocumentsAo")).size(), 2);
}

// A source file is deleted once its content is in the database, and kept when nothing was stored.
// The two halves check both outcomes, since a deletion without a stored row would lose the
// message.
TEST_P(StoredFiles, MailFilesGoOnlyOnceSaved)
{
    const QString eml = file(QStringLiteral("message 12.eml"), "From: a@b\r\n\r\ncorps");
    AjoutPjMailODBC(12, eml, 1, 1);
    EXPECT_FALSE(QFile::exists(eml));
    EXPECT_EQ(emlStocke(12, QStringLiteral("message 12")), QByteArray("From: a@b\r\n\r\ncorps"));
    EXPECT_TRUE(emlStocke(12, QStringLiteral("autre")).isEmpty());

    // Same name in an unattended run: kept, and the source stays in place.
    state().Commande = QStringLiteral("Auto");
    // The first call removed the file, so it has to be written again, this time with another
    // content that must not reach the row.
    const QString again = file(QStringLiteral("message 12.eml"), "autre");
    AjoutPjMailODBC(12, again, 1, 1);
    EXPECT_TRUE(QFile::exists(again));
    EXPECT_EQ(emlStocke(12, QStringLiteral("message 12")), QByteArray("From: a@b\r\n\r\ncorps"));
}

TEST_P(StoredFiles, FetchWritesTheContentUnderASafeName)
{
    QByteArray exact(32768, '\0');
    // The values i * 7 cut to one byte run through all 256 byte values before repeating, because 7
    // is odd; for example i = 37 gives 259, kept as 3. Zero bytes thus occur throughout, and a
    // copy that stopped at one would be noticed.
    for (int i = 0; i < exact.size(); ++i)
        exact[i] = char(i * 7);
    AjoutPjMailODBC(5, file(QStringLiteral("piece.bin"), exact), 1, 1);
    const QVariant key = db.scalar(QStringLiteral("Select Num from PjMails"));
    const QString dest = test::freshFolder(QStringLiteral("dest"));
    // Only the last part of the requested name is used, so "../../évasion.bin" is written inside
    // `dest` and not two folders above it.
    const QString path = RecupFicOdbc(kPieceParNum, {key.toInt()}, QStringLiteral("../../évasion.bin"), dest);
    EXPECT_EQ(path, QDir(dest).filePath(QStringLiteral("évasion.bin")));
    EXPECT_EQ(test::readAll(path), exact);

    // A missing row: an empty result, no message, and the earlier copy gone.
    MessageRecorder box;
    // The table holds a single row, so key + 100 matches none. The name is the one already written
    // above, and that copy must be removed, otherwise a caller could take the old file for the
    // result.
    EXPECT_TRUE(RecupFicOdbc(kPieceParNum, {key.toInt() + 100}, QStringLiteral("évasion.bin"), dest).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(box.shown.isEmpty());
    // A company number of 0 and an empty name both give an empty path.
    EXPECT_TRUE(RecupFicSocOdbc(0, QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(RecupFicAoOdbc(3, QString()).isEmpty());
    // Without a folder, the private temporary folder.
    AjoutFicODBC(2, file(QStringLiteral("a.txt"), "abc"), 0);
    EXPECT_EQ(RecupFicSocOdbc(2, QStringLiteral("a.txt")),
              QDir(platform::privateTempFolder()).filePath(QStringLiteral("a.txt")));
}

ORV_BOTH_ENGINES(StoredFiles);

// The conditions are added one at a time: the folder setting alone is not enough, and adding the
// connection text and the marker file turns the mode on. The state is shared by the whole program,
// hence the reset at both ends.
TEST(StoredFilesMode, OnlyMySqlWithTheMarker)
{
    state().reset();
    QDir().mkpath(platform::commonDataFolder());
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/srv/PJ(MySQL)"));
    EXPECT_FALSE(EstFichiersODBC());  // Access mode
    state().setSetting(QStringLiteral("ODBCconnexion"), QStringLiteral("ODBC;DRIVER=d;SERVER=s;DATABASE=b;UID=u;PWD=p;OPTION=3"));
    QFile f(connexionOdbcFilePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(EstFichiersODBC());
    // Only the case of the marker changes, which is enough to turn the mode off again.
    state().setSetting(QStringLiteral("ODBCcheminPJ"), QStringLiteral("/srv/PJ(mysql)"));
    EXPECT_FALSE(EstFichiersODBC());
    QFile::remove(connexionOdbcFilePath());
    state().reset();
}

TEST(StoredFilesMode, SafeBaseNames)
{
    // Both kinds of slash cut the path, forbidden and control characters become "_", and a leading
    // dot is dropped. When nothing usable is left, as for ".." or an empty name, the result is
    // "fichier".
    const std::pair<const char*, const char*> cases[] = {
        {"cv.pdf", "cv.pdf"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\x\\lettre.doc", "lettre.doc"},
        {"..", "fichier"},
        {"", "fichier"},
        {"a:b*c?.txt", "a_b_c_.txt"},
        {".cache", "cache"},
        {"rapport\n.pdf", "rapport_.pdf"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(safeBaseName(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(StoredFilesMode, SourceStaysWhenTheRowCannotBeSaved)
{
    state().reset();
    const QString folder = test::freshFolder(QStringLiteral("chemin"));
    state().Chemin = folder;
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    // The trigger makes each insert into PjMails fail while the database still opens normally. It
    // is stored in the database file, so it also applies to a connection that AjoutPjMailODBC
    // opens on that file. RAISE is SQLite syntax, hence the native form.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON PjMails "
                                          "BEGIN SELECT RAISE(ABORT, 'refus'); END"),
                           {}, StatementForm::Native));
    const QString path = QDir(folder).filePath(QStringLiteral("pj.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("seule copie");
    f.close();
    MessageRecorder box;
    // The call is not quiet, so the failed insert must give one message, and the source, the only
    // copy left, must still be there.
    AjoutPjMailODBC(1, path, 0, 0);
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(box.shown.size(), 1);
    EXPECT_EQ(box.shown[0].texte, QStringLiteral("Problème lors de la remontée de ce fichier."));
    db.close();
    state().reset();
}

// The file store of a candidate's and of a company's documents: the same walk, where only a
// name already in the folder differs (the candidate's is replaced, the company's kept).
TEST(DocumentsDossier, ANameAlreadyThereIsReplacedOrNumberedAndAFileOfTheFolderIsNotCopiedOntoItself)
{
    struct Cas {
        NomDejaPris regle;
        QStringList noms;                  // the names answered
        QList<std::pair<const char*, QByteArray>> contenus;  // the folder afterwards
    };
    // The rules also differ for ancien.txt, which already lies in the folder: replacing answers
    // its name, numbering leaves it out. Its content is unchanged in both cases.
    const Cas cas[] = {
        {NomDejaPris::Remplacer,
         {QStringLiteral("devis.pdf"), QStringLiteral("devis.pdf"), QStringLiteral("a_b.txt"), QStringLiteral("ancien.txt")},
         {{"devis.pdf", "deux"}, {"a_b.txt", "trois"}, {"ancien.txt", "déjà là"}}},
        {NomDejaPris::Numeroter,
         {QStringLiteral("devis.pdf"), QStringLiteral("devis(1).pdf"), QStringLiteral("a_b.txt")},
         {{"devis.pdf", "un"}, {"devis(1).pdf", "deux"}, {"a_b.txt", "trois"}, {"ancien.txt", "déjà là"}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.regle == NomDejaPris::Remplacer ? "remplacer" : "numéroter");
        // Two source folders are needed so that two different files can both be called devis.pdf.
        const QString un = test::freshFolder(QStringLiteral("un")), deux = test::freshFolder(QStringLiteral("deux"));
        const QString dossier = test::freshFolder(QStringLiteral("PJ"));
        auto ecrire = [](const QString& chemin, const QByteArray& octets) {
            QFile f(chemin);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(octets);
            return chemin;
        };
        int demandes = 0;
        // The missing file and the folder `un` are passed over without ending the walk, and
        // "a:b.txt" is stored as "a_b.txt".
        const QStringList noms = ajouterDocuments(
            12,
            {ecrire(un + QStringLiteral("/devis.pdf"), "un"), un + QStringLiteral("/manquant.doc"), un,
             ecrire(deux + QStringLiteral("/devis.pdf"), "deux"), ecrire(un + QStringLiteral("/a:b.txt"), "trois"),
             ecrire(dossier + QStringLiteral("/ancien.txt"), "déjà là")},
            false,
            [&] {
                ++demandes;
                return dossier;
            },
            c.regle);
        EXPECT_EQ(noms, c.noms);
        EXPECT_EQ(demandes, 1) << "the folder is asked for once";
        QStringList attendus;
        for (const auto& [nom, contenu] : c.contenus) {
            attendus << QString::fromUtf8(nom);
            EXPECT_EQ(test::readAll(dossier + QLatin1Char('/') + QString::fromUtf8(nom)), contenu) << nom;
        }
        // Sorted to match the order of entryList(). Comparing the full lists also catches a file
        // too many, not just a missing one.
        attendus.sort();
        EXPECT_EQ(QDir(dossier).entryList(QDir::Files, QDir::Name), attendus) << "no temporary copy left";
    }
    int demandes = 0;
    const auto dossierImpossible = [&] {
        ++demandes;
        return QString();
    };
    // A list holding only a folder has nothing to copy, so the destination is not even asked for.
    // The same goes for the call with number 0 below.
    EXPECT_TRUE(ajouterDocuments(0, {test::freshFolder(QStringLiteral("x"))}, false, dossierImpossible, NomDejaPris::Remplacer)
                    .isEmpty());
    const QString seul = test::freshFolder(QStringLiteral("seul")) + QStringLiteral("/cv.pdf");
    QFile f(seul);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(ajouterDocuments(0, {seul}, false, dossierImpossible, NomDejaPris::Remplacer).isEmpty()) << "no number";
    // Only this call gets as far as asking for the folder. The empty answer stops it at the first
    // of the two files, hence a total of 1 over the three calls.
    EXPECT_TRUE(ajouterDocuments(3, {seul, seul}, false, dossierImpossible, NomDejaPris::Numeroter).isEmpty());
    EXPECT_EQ(demandes, 1) << "a folder that cannot be made ends the copies";
}
