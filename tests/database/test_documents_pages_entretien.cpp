// Pages of stored documents, upkeep of the file tables, marker row and repairs, on both engines.
#include "DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TestEnv.h"
#include "database/EntretienFichiers.h"
#include "database/PagesPiecesJointes.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Fixture for stored documents: it points the program's state at the test base and gives the tests
// short ways to add a document, count rows and read a generated page. The marker number and the
// settings it touches are global to the process, so they are set before a test, and the marker and
// connection file are cleared after it.
class Documents : public test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or a fatal failure in the parent SetUp only returns from that function, so it has
        // to be tested here before pooled or sqlitePath is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().Utilisateur = QStringLiteral("Claire");
        QDir().mkpath(platform::commonDataFolder());
        // Removed for both engines and written again below for MySQL alone, so that an SQLite run
        // does not find the file of an earlier MySQL run.
        QFile::remove(connexionOdbcFilePath());
        donnees = test::freshFolder(QStringLiteral("donnees"));
        if (GetParam() == Engine::MySQL) {
            state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            state().setSetting(QStringLiteral("ODBCcheminPJ"), donnees + QStringLiteral("/PJ(MySQL)"));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            // On SQLite the data folder is the one that holds the base file, so the fresh folder
            // made above is given up.
            donnees = QFileInfo(sqlitePath).absolutePath();
        }
        state().Chemin = donnees;
        setNumMarqueur(0);
    }
    void TearDown() override
    {
        // The shared connection is closed while its connection file still exists and before the
        // parent fixture takes its own base down.
        BaseCommune().close();
        QFile::remove(connexionOdbcFilePath());
        setNumMarqueur(0);
        EngineTest::TearDown();
    }
    // Adds a document and returns its number. The author is 'Paul' while the current user is
    // 'Claire', which lets a test see whether a rewritten row keeps its author.
    qint32 document(qint32 numSoc, const QString& nom, const QByteArray& contenu,
                    const QDateTime& date = QDateTime(QDate(2025, 3, 1), QTime(10, 0)))
    {
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into Documents (NumSoc, DateCreation, Utilisateur, NomDocument, "
                                              "Contenu, codehash) values (?, ?, 'Paul', ?, ?, '0')"),
                               {numSoc, date, nom, contenu}))
            << db.lastError().description.toStdString();
        return qint32(db.lastInsertId());
    }
    int compter(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toInt(); }
    // Pages are written in code page 1252, so the bytes are decoded that way before any comparison
    // with accented text.
    static QString page(PagePJ p) { return platform::fromCp1252(test::readAll(fichierPagePJ(p))); }
    QString donnees;
};

}

TEST_P(Documents, APageListsTheNewestFirstWithItsCellsAndEscapedNames)
{
    const qint32 docx = document(12, QStringLiteral("rapport.docx"), "w", QDateTime(QDate(2024, 5, 2), QTime(8, 0)));
    const qint32 pdf = document(12, QStringLiteral("lettre.doc.pdf"), "p", QDateTime(QDate(2025, 6, 3), QTime(9, 30)));
    const qint32 txt = document(12, QStringLiteral("notes.txt"), "t", QDateTime(QDate(2023, 1, 1), QTime(0, 0)));
    const qint32 maj = document(12, QStringLiteral("CV.PDF"), "c", QDateTime(QDate(2022, 1, 1), QTime(12, 0)));
    const qint32 accent = document(12, QStringLiteral("mon cv é.pdf"), "m", QDateTime(QDate(2021, 1, 1), QTime(12, 0)));
    const qint32 script =
        document(12, QStringLiteral("<script>alert(1)</script>.txt"), "s", QDateTime(QDate(2020, 1, 1), QTime(12, 0)));
    document(13, QStringLiteral("autre.txt"), "x");

    MessageRecorder box;
    // The flag picks the page: false writes the candidate's, true the company's, as the call for
    // record 13 further down shows. The call also leaves the record number in the
    // Principale.NumSoc field.
    GenerateListePJSoc(12, false);
    EXPECT_EQ(state().fieldInt(QStringLiteral("Principale.NumSoc")), 12);
    const QString p = page(PagePJ::Candidat);
    // Fatal, because the header's length is used below to cut the page into rows.
    ASSERT_TRUE(p.startsWith(entetePagePJ(PagePJ::Candidat)));
    EXPECT_TRUE(p.endsWith(QStringLiteral("<A href='#pjAdd'>Ajouter un fichier</a></font></html>\r\n")));
    EXPECT_FALSE(p.contains(QStringLiteral("autre.txt")));

    // Newest first; every row closed before the next opens.
    const QStringList lignes = p.mid(entetePagePJ(PagePJ::Candidat).size()).split(QStringLiteral("<tr "));
    // Splitting on the row tag gives one piece before the first row and then the six documents of
    // record 12, hence lignes[i + 1] in the loop.
    ASSERT_EQ(lignes.size(), 7);
    // One expected row: document number, name as encoded in the link, the cell showing the kind of
    // file, and the hover text. The last extension decides the kind, so 'lettre.doc.pdf' is a PDF.
    // The cell depends on case while the hover text does not: 'CV.PDF' gets the general FIC cell
    // but the type PDF. A time of midnight is left out of the date.
    struct Attendu {
        qint32 num;
        const char* lien;
        const char* cellule;
        const char* type;
    } attendus[] = {
        {pdf, "lettre%2Edoc%2Epdf", "color=white>&nbsp;PDF&nbsp;", "03/06/2025 09:30:00 Type de document : PDF"},
        {docx, "rapport%2Edocx", "<i><b>&nbsp;W&nbsp;</b></i>", "02/05/2024 08:00:00 Type de document : DOCX"},
        {txt, "notes%2Etxt", "&nbsp;FIC&nbsp;", "01/01/2023 Type de document : TXT"},
        {maj, "CV%2EPDF", "&nbsp;FIC&nbsp;", "Type de document : PDF"},
        {accent, "mon+cv+%E9%2Epdf", "&nbsp;PDF&nbsp;", "Type de document : PDF"},
        {script, "%3Cscript%3Ealert%281%29%3C%2Fscript%3E%2Etxt", "&nbsp;FIC&nbsp;", "Type de document : TXT"},
    };
    for (int i = 0; i < 6; ++i) {
        const QString l = lignes[i + 1];
        const Attendu& a = attendus[i];
        // A link carries the number, a semicolon and the encoded name. The same ending serves the
        // three actions of a row: open, delete and repair.
        const QString lien = QString::number(a.num) + u';' + QLatin1String(a.lien);
        EXPECT_TRUE(l.contains(QLatin1String(a.cellule))) << l.toStdString();
        EXPECT_TRUE(l.contains(QString::fromUtf8(a.type))) << l.toStdString();
        for (const char* forme : {"#pj", "#pjDel", "#pjFix"})
            EXPECT_TRUE(l.contains(QStringLiteral("href='") + QLatin1String(forme) + lien + u'\'')) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("</tr>"))) << l.toStdString();
    }
    // The visible name is plain text, unlike the name in the link, where the accent becomes %E9
    // and spaces become plus signs.
    EXPECT_TRUE(lignes[5].contains(QStringLiteral("color=green>mon cv é.pdf</font>")));
    // A file name is free text, so a tag in it has to reach the page escaped, or the browser would
    // run it as part of the page.
    EXPECT_FALSE(p.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(lignes[6].contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;.txt")));
    EXPECT_TRUE(box.shown.isEmpty());

    // The company page and a vacancy without documents.
    GenerateListePJSoc(13, true);
    EXPECT_TRUE(page(PagePJ::Societe).startsWith(QStringLiteral(
        "<html><font face=\"arial\" size=2>Documents joints à la société</font><hr>")));
    // With no documents the page still closes its table and offers the link to add a file. A
    // failed query gives less than that, as the next test shows.
    GenerateListePJAo(404);
    EXPECT_EQ(page(PagePJ::AppelOffre),
              entetePagePJ(PagePJ::AppelOffre)
                  + QStringLiteral("</table><br>+&nbsp;<font face=\"arial\" size=2 color=blue><A href='#pjAdd'>Ajouter "
                                   "un fichier</a></font></html>\r\n"));
}

TEST_P(Documents, AFailedQueryLeavesTheHeaderAloneWithoutAMessage)
{
    MessageRecorder box;
    // The unknown table makes the query fail; the result is empty text rather than a table without
    // rows.
    EXPECT_EQ(GenerateTablePJODBC(QStringLiteral("Select Num, DateCreation, NomDocument from PasDeTable")), QString());
    // Dropping the table behind the vacancy page brings the same failure into the full page: the
    // header and one line end remain, with neither the closing table tag nor the add link.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE DocumentsAo"), {}, StatementForm::Native));
    GenerateListePJAo(1);
    EXPECT_EQ(page(PagePJ::AppelOffre), entetePagePJ(PagePJ::AppelOffre) + QStringLiteral("\r\n"));
    EXPECT_TRUE(box.shown.isEmpty());
    FixDocumentsAoTable();  // the pooled base gets its table back
}

TEST(LiensPiecesJointes, EachLinkGivesItsActionNumberAndName)
{
    // An address and what must be read from it. Text before the # is ignored. For an action on a
    // document the digits must run straight up to a semicolon, so '7 or 1=1', a missing number and
    // a missing semicolon all give Aucune with number 0 and an empty name. The name is decoded
    // after the split, which lets 'a%3Bb' hold a semicolon.
    struct Cas {
        const char* adresse;
        LienPieceJointe::Action action;
        qint32 numero;
        const char* nom;
    } cas[] = {
        {"file:///tmp/ficpj.html#pj12;mon+cv+%E9%2Epdf", LienPieceJointe::Voir, 12, "mon cv é.pdf"},
        {"about:blank#pjDel7;a%3Bb%2Etxt", LienPieceJointe::Supprimer, 7, "a;b.txt"},
        {"#pjFix123456;l%27offre%2Epdf", LienPieceJointe::Reparer, 123456, "l'offre.pdf"},
        {"file:///x.html#pjAdd", LienPieceJointe::Ajouter, 0, ""},
        {"#pjDel7 or 1=1;x", LienPieceJointe::Aucune, 0, ""},
        {"#pjDel;x", LienPieceJointe::Aucune, 0, ""},
        {"#pj12", LienPieceJointe::Aucune, 0, ""},
        {"file:///tmp/ficpj.html", LienPieceJointe::Aucune, 0, ""},
    };
    for (const Cas& c : cas) {
        const LienPieceJointe l = lienPieceJointe(QString::fromUtf8(c.adresse));
        EXPECT_EQ(l.action, c.action) << c.adresse;
        EXPECT_EQ(l.numero, c.numero) << c.adresse;
        EXPECT_EQ(l.nom, QString::fromUtf8(c.nom)) << c.adresse;
    }
    // Any name comes back whole from the link of its row.
    for (const QString& nom : {QStringLiteral("mon cv é.pdf"), QStringLiteral("x;y+z%.doc"), QStringLiteral("€ – “q”.txt")})
        EXPECT_EQ(lienPieceJointe(QStringLiteral("#pj5;") + EncoderURL(nom)).nom, nom);
}

TEST_P(Documents, ADeleteTakesOnlyTheDocumentOfTheRecordShown)
{
    const qint32 autre = document(13, QStringLiteral("autre.pdf"), "x");
    const qint32 mien = document(12, QStringLiteral("mien.pdf"), "y");
    // The number exists but belongs to record 13, so a delete asked for from record 12 is refused
    // and the row stays.
    EXPECT_FALSE(SupprimerPieceJointe(autre, 12));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where Num = ?"), {autre}), 1);
    EXPECT_TRUE(SupprimerPieceJointe(mien, 12));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents")), 1);

    ASSERT_TRUE(db.execute(QStringLiteral("Insert into DocumentsAo (NumAo, NumSoc, DateCreation, NomDocument, Contenu, "
                                          "Utilisateur) values (4, -1, ?, 'fiche.pdf', ?, 'Paul')"),
                           {QDateTime(QDate(2025, 1, 1), QTime(0, 0)), QByteArray("f")}));
    const qint32 fiche = qint32(db.lastInsertId());
    // The same rule for vacancies: the second argument is compared with NumAo, which is 4 for this
    // row.
    EXPECT_FALSE(SupprimerPieceJointeAo(fiche, 5));
    EXPECT_TRUE(SupprimerPieceJointeAo(fiche, 4));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from DocumentsAo")), 0);
}

TEST(ReparationContenu, PiecesAndTheEndMarker)
{
    // 100,000 bytes: a leading part of 1,696 bytes and three full pieces.
    auto contenu = [](qint64 posMarque) {
        QByteArray c(100000, 'a');
        // Seven bytes replace seven, so the size stays at 100,000 and the piece limits do not
        // move.
        if (posMarque >= 0)
            c.replace(posMarque, 7, "%%EOF\r\n");
        return c;
    };
    // The content is cut into pieces of 32,768 bytes with the remainder first, so the full pieces
    // here start at 1,696, 34,464 and 67,232. A marker counts from the second full piece on, and
    // the copy ends right after its seven bytes: found at 67,332, it leaves 67,339 bytes. A marker
    // in the leading part or the first full piece changes nothing.
    struct Cas {
        const char* quoi;
        qint64 taille;
        qint64 marque;  // position of "%%EOF", -1 none
        qint64 garde;   // bytes coming out
    } cas[] = {
        {"marker in the third full piece", 100000, 1696 + 2 * 32768 + 100, 1696 + 2 * 32768 + 107},
        {"marker in the second full piece", 100000, 1696 + 32768 + 5, 1696 + 32768 + 12},
        {"marker in the leading part", 100000, 10, 100000},
        {"marker in the first full piece", 100000, 1696 + 40, 100000},
        {"no marker", 100000, -1, 100000},
        {"less than a piece", 1000, -1, 1000},
        {"exactly two pieces", 65536, -1, 65536},
    };
    for (const Cas& c : cas) {
        // Short cases take just the start of the filler; 65,536 bytes divide evenly, so they test
        // a content with no leading remainder.
        QByteArray source = contenu(c.marque).left(c.taille);
        QList<qint64> lus;
        // The function gets its bytes through this reader, one range at a time, so the test can
        // note where the reads begin and needs no base.
        const std::optional<QByteArray> r = contenuRepare(c.taille, [&](qint64 debut, qint64 longueur) {
            lus << debut;
            return std::optional<QByteArray>(source.mid(debut, longueur));
        });
        ASSERT_TRUE(r) << c.quoi;
        EXPECT_EQ(r->size(), c.garde) << c.quoi;
        EXPECT_EQ(*r, source.left(c.garde)) << c.quoi;
        // 34,464 is the start of the second full piece, so this picks out the two cases that are
        // cut; their last bytes must be the marker itself.
        if (c.marque > 1696 + 32768) {
            EXPECT_TRUE(r->endsWith("%%EOF\r\n")) << c.quoi;
        }
        EXPECT_EQ(lus.value(0), 0) << c.quoi;
    }
    // A piece that cannot be read: no copy at all.
    EXPECT_FALSE(contenuRepare(70000, [](qint64 debut, qint64) -> std::optional<QByteArray> {
        // 70,000 bytes make a leading part of 4,464 and two full pieces. The first read succeeds
        // and the next fails, and the part already read must not come back as a result.
        if (debut > 0)
            return std::nullopt;
        return QByteArray(70000 % 32768, 'x');
    }));
}

// A server base of an earlier version where two workstations each added a marker at one
// moment: the start's upkeep keeps the first, which every workstation then reads.
TEST_P(Documents, MarkersAddedTwiceByAnEarlierVersionAreKeptOnce)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "the documents live in the base on a server only";
    // Puts the table back to a form without the unique key; with the key in place the second
    // marker below could not be inserted.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE `Documents` DROP KEY `ux_Marqueur`, DROP COLUMN `Marqueur`"), {},
                           StatementForm::Native));
    const qint32 premier = document(-2, QStringLiteral("Maintenance Orv - Ne pas effacer"), QByteArray());
    document(-2, QStringLiteral("Maintenance Orv - Ne pas effacer"), QByteArray());
    const qint32 cv = document(12, QStringLiteral("cv.pdf"), "cv");
    ASSERT_TRUE(ensureSchemaAfter(db)) << db.lastError().description.toStdString();
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where NumSoc = -2")), 1);
    // The lower number must win, because documents numbered below the marker are the ones treated
    // as suspect when opened.
    EXPECT_EQ(compter(QStringLiteral("select Num from Documents where NumSoc = -2")), premier);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where Num = %1").arg(cv)), 1);
    MessageRecorder box;
    // A marker row already exists, so this call takes its number instead of adding another.
    fixFicDoubleODBC();
    EXPECT_EQ(NumMarqueur(), premier);
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_P(Documents, TheMarkerIsMadeOnceAndSuspectDocumentsAreRepairedWhenOpened)
{
    QByteArray pdf(100000, 'p');
    // The end marker sits in the third full piece, so a repair really shortens this file, from
    // 100,000 to 67,339 bytes.
    pdf.replace(1696 + 2 * 32768 + 100, 7, "%%EOF\r\n");
    const qint32 ancien = document(12, QStringLiteral("l'offre d'emploi.pdf"), pdf);
    const qint32 autreAncien = document(12, QStringLiteral("garde.txt"), "garde");
    MessageRecorder box;
    fixFicDoubleODBC();
    const qint32 marqueur = NumMarqueur();
    // The marker is itself a row of Documents, with NumSoc -2. Being added later it has a higher
    // number than both files, and that comparison is what makes them suspect.
    ASSERT_GT(marqueur, autreAncien);
    fixFicDoubleODBC();
    EXPECT_EQ(NumMarqueur(), marqueur);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where NumSoc = -2")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select NomDocument from Documents where NumSoc = -2")).toString(),
              QStringLiteral("Maintenance Orv - Ne pas effacer"));

    // Two workstations that started at one moment: the base keeps one marker.
    if (GetParam() == Engine::MySQL) {
        // The name differs from the real marker's, yet no row is added: what makes a second marker
        // a duplicate is NumSoc -2, not the text.
        ASSERT_TRUE(db.execute(insertionSiAbsente(db) + QStringLiteral("`Documents` (`NumSoc`, `NomDocument`) VALUES (-2, 'x')"), {},
                               StatementForm::Native));
        EXPECT_EQ(db.rowsAffected(), 0);
        EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where NumSoc = -2")), 1);
    }

    // The candidate card shows this candidate: its page is rebuilt with the new number.
    state().setField(QStringLiteral("FormCV.Visible"), true);
    state().setField(QStringLiteral("FormCV.NumSoc"), QStringLiteral("12"));
    QStringList montrees;
    // The handler notes each page shown and is put back right after the call, since it refers to a
    // local list.
    const PagePJHandler avant = setPagePJHandler([&](const QString& f, const QString& p) { montrees << f + u'|' + p; });
    // The number is below the marker, so opening the file also rewrites it: the repaired content
    // goes into a new row, the old row is deleted, and the path returned leads to the shortened
    // file.
    const QString chemin = RecupFicNumOdbc(ancien, QStringLiteral("l'offre d'emploi.pdf"), false);
    setPagePJHandler(avant);
    ASSERT_FALSE(chemin.isEmpty());
    EXPECT_EQ(test::readAll(chemin), pdf.left(1696 + 2 * 32768 + 107));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where Num = ?"), {ancien}), 0);
    const qint32 nouveau = db.scalar(QStringLiteral("select Num from Documents where NomDocument = ?"),
                                     {QStringLiteral("l'offre d'emploi.pdf")}).toInt();
    // The new number lies above the marker, so the document is not repaired again the next time it
    // is opened.
    EXPECT_GT(nouveau, marqueur);
    EXPECT_EQ(db.scalar(QStringLiteral("select Utilisateur from Documents where Num = ?"), {nouveau}).toString(),
              QStringLiteral("Paul"));
    EXPECT_EQ(montrees, QStringList{QStringLiteral("FormCV|") + fichierPagePJ(PagePJ::Candidat)});
    EXPECT_TRUE(page(PagePJ::Candidat).contains(QStringLiteral("#pj%1;l%27offre").arg(nouveau)));

    // Above the marker: opened as it is.
    EXPECT_FALSE(RecupFicNumOdbc(nouveau, QStringLiteral("l'offre d'emploi.pdf"), false).isEmpty());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where Num = ?"), {nouveau}), 1);
    // The repair link keeps the old row as "sauv_…" even above the marker.
    EXPECT_FALSE(RecupFicNumOdbc(nouveau, QStringLiteral("l'offre d'emploi.pdf"), true).isEmpty());
    // With the repair asked for explicitly the old row is renamed, not deleted, and the repaired
    // copy takes the original name, which is why exactly one row still has it.
    EXPECT_EQ(db.scalar(QStringLiteral("select NomDocument from Documents where Num = ?"), {nouveau}).toString(),
              QStringLiteral("sauv_l'offre d'emploi.pdf"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where NomDocument = ?"),
                      {QStringLiteral("l'offre d'emploi.pdf")}),
              1);

    // Unknown numbers open nothing.
    EXPECT_EQ(FixFicDouble(999999, false), 0);
    EXPECT_EQ(RecupFicNumOdbc(999999, QStringLiteral("x.pdf"), true), QString());
    EXPECT_EQ(RecupFicNumOdbc(0, QStringLiteral("x.pdf"), true), QString());

    // The settings window's repair of every old row.
    ProcesFixFicMysql();
    // Of the two files added before the marker, 'garde.txt' is the one still below it. It moves to
    // a new number, so the next check looks it up by name and expects the same content.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents where Num < ?"), {marqueur}), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select Contenu from Documents where NomDocument = 'garde.txt'")).toByteArray(),
              QByteArray("garde"));
    EXPECT_TRUE(box.shown.isEmpty());
}

TEST_P(Documents, MissingFileTablesAreMadeFromTheSchemaOnce)
{
    for (const char* table : {"PjMails", "DocumentsAo"}) {
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE ") + QLatin1String(table), {}, StatementForm::Native));
        // The base is closed and opened again before hasTable is asked, so the answer comes from a
        // connection opened after the drop. The same is done after the tables are made.
        db.close();
        ASSERT_TRUE(db.open());
        ASSERT_FALSE(db.hasTable(QLatin1String(table)));
    }
    MessageRecorder box;
    FixEmailsTable();
    FixDocumentsAoTable();
    // The second round finds the tables in place and must pass without a message.
    FixEmailsTable();
    FixDocumentsAoTable();
    EXPECT_TRUE(box.shown.isEmpty());
    db.close();
    ASSERT_TRUE(db.open());
    EXPECT_TRUE(db.hasTable(QStringLiteral("PjMails")));
    EXPECT_TRUE(db.hasTable(QStringLiteral("DocumentsAo")));
    // Names of every language, kept as written.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into PjMails (NumMsg, NomDocument, Contenu) values (1, ?, ?)"),
                           {QStringLiteral("Łódź – 東京.pdf"), QByteArray("x")}));
    EXPECT_EQ(db.scalar(QStringLiteral("select NomDocument from PjMails")).toString(), QStringLiteral("Łódź – 東京.pdf"));
    if (GetParam() == Engine::MySQL) {
        Recordset rs = db.openRecordset(
            QStringLiteral("select ENGINE, TABLE_COLLATION from information_schema.TABLES where TABLE_SCHEMA = "
                           "DATABASE() and TABLE_NAME in ('PjMails', 'DocumentsAo')"),
            {}, ReadOnly, StatementForm::Native);
        // The count matters as much as the loop: with no rows returned, the checks inside would
        // not run and nothing would fail.
        int n = 0;
        for (; !rs.Eof(); rs.MoveNext(), ++n) {
            EXPECT_EQ(rs.text(0), QStringLiteral("InnoDB"));
            EXPECT_TRUE(rs.text(1).startsWith(QStringLiteral("utf8mb4"))) << rs.text(1).toStdString();
        }
        EXPECT_EQ(n, 2);
    }
}

TEST_P(Documents, TheTakeoverStoresTheFoldersOnceAndTellsTheFooter)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (Num, RaisonSociale) values (1, 'Un'), (2, 'Deux')"),
                           {}, StatementForm::Native));
    // Folder S1 holds the files of the company whose Num is 1. Company 2 has no folder, and the
    // takeover must pass over it without a message.
    const QDir s1(QDir(donnees).filePath(QStringLiteral("PJ/S1")));
    ASSERT_TRUE(s1.mkpath(QStringLiteral(".")));
    for (const char* nom : {"a.pdf", "ab.pdf", "cv anne.doc"}) {
        QFile f(s1.filePath(QLatin1String(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nom);
    }
    QStringList pied;
    const FooterHandler avant = setFooterHandler([&](const QString& t) { pied << t; });
    MessageRecorder box;
    RepriseFichiersODBC();
    // The second run finds the files already stored; it must go through the records again without
    // adding any row.
    RepriseFichiersODBC();
    setFooterHandler(avant);
    EXPECT_TRUE(box.shown.isEmpty());
    // On SQLite nothing is taken into the base: each run reports its end straight away, with no
    // record counted.
    if (GetParam() == Engine::SQLite) {
        EXPECT_EQ(pied, (QStringList{QStringLiteral("Reprise fichiers Terminée"), QStringLiteral("Reprise fichiers Terminée")}));
        EXPECT_EQ(compter(QStringLiteral("select count(*) from Documents")), 0);
        return;
    }
    const QStringList tour{QStringLiteral("Enreg No 1"), QStringLiteral("Enreg No 2"), QStringLiteral("Reprise fichiers Terminée")};
    EXPECT_EQ(pied, tour + tour);
    Recordset rs = db.openRecordset(QStringLiteral("select NomDocument, NumSoc from Documents order by NomDocument"));
    QStringList noms;
    for (; !rs.Eof(); rs.MoveNext())
        noms << rs.text(0) + u'@' + rs.text(1);
    // 'a.pdf' is not among the stored names although it lies in the same folder. Two rows after
    // two runs also show that no file was stored twice.
    EXPECT_EQ(noms, (QStringList{QStringLiteral("ab.pdf@1"), QStringLiteral("cv anne.doc@1")}));
}

ORV_BOTH_ENGINES(Documents);

TEST_P(Documents, TheTakeoverAsksFirstAndAMarkerThatCannotBeMadeIsTold)
{
    {
        // The recorder answers no, so on MySQL the question is asked and the takeover is not
        // wanted. On SQLite there is no question, just a message that the operation is not
        // possible.
        MessageRecorder box(ReponseNon);
        DemanderRepriseFichiersODBC();
        ASSERT_EQ(box.shown.size(), 1);
        if (GetParam() == Engine::MySQL) {
            EXPECT_TRUE(box.shown[0].texte.startsWith(QStringLiteral("Cette opération peut prendre plusieurs heures")));
            EXPECT_EQ(box.shown[0].boutons, 4);
        } else {
            EXPECT_EQ(box.shown[0].texte,
                      QStringLiteral("Vous ne pouvez pas lancer cette opération dans votre configuration actuelle"));
        }
    }
    // Without the table the marker row cannot be written. The user must then be told once, and
    // NumMarqueur stays at 0.
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE Documents"), {}, StatementForm::Native));
    {
        MessageRecorder box;
        fixFicDoubleODBC();
        ASSERT_EQ(box.shown.size(), 1);
        EXPECT_EQ(box.shown[0].texte, QStringLiteral("Erreur lors du marquage MySQL, ne pas importer de pièce jointe "
                                                     "et contacter le support technique!"));
        EXPECT_EQ(NumMarqueur(), 0);
    }
    // The pooled base gets its table back.
    db.close();
    ASSERT_TRUE(db.open());
    // Fatal, because the base goes back to the pool and another test may be given it next.
    ASSERT_TRUE(createSchema(db)) << db.lastError().description.toStdString();
}
