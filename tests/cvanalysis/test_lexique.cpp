// The word index: rows of CV numbers per word, kept up to date CV by CV.
#include "CvTestSupport.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <map>

#include "cvanalysis/Lexique.h"
#include "cvanalysis/NormaliserTermes.h"
#include "database/Database.h"
#include "shared/MessageBox.h"

using namespace orv;

namespace {

class LexiqueTest : public test::CvTest {
protected:
    void SetUp() override
    {
        SqliteTarget t;
        t.path = QDir(test::freshFolder(QStringLiteral("lexique")))
                     .filePath(QStringLiteral("Lumacontact.dat"));
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
    }
    void TearDown() override { db.close(); }

    void addRow(const QString& mot, const QString& liste)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                               {mot, liste}));
    }
    // Lists of a word, in insertion order.
    QStringList rows(const QString& mot)
    {
        QStringList r;
        Recordset rs = db.openRecordset(
            QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = ? ORDER BY rowid"), {mot},
            ReadOnly, StatementForm::Native);
        for (; !rs.Eof(); rs.MoveNext())
            r << rs.text(QStringLiteral("NumCV"));
        return r;
    }
    int rowCount()
    {
        return db.scalar(QStringLiteral("SELECT Count(*) FROM Lexique")).toInt();
    }

    Database db;
};

}

TEST_F(LexiqueTest, AppendingFollowsTheRowFormat)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 12));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), QStringList{QStringLiteral("12")});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 57));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), QStringList{QStringLiteral("12 57 ")});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 60));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), QStringList{QStringLiteral("12 57  60 ")});
}

TEST_F(LexiqueTest, WordsThatAreNotIndexed)
{
    const struct {
        const char* mot;
        bool indexe;
    } cas[] = {{"POINT", false}, {"A", false}, {"ABCDEFGHIJKLMNOPQRSTU", false},
               {"ABCDEFGHIJKLMNOPQRST", true}, {"-XY", false}, {"12", false},
               {"007", false}, {"3D", false}, {"+5", false}, {"00", true},
               {"0X", true}, {"A12", true}, {"B2B", true}};
    for (const auto& c : cas)
        EXPECT_EQ(MotIndexable(QString::fromUtf8(c.mot)), c.indexe) << c.mot;

    ASSERT_TRUE(MajLexique(db, QStringLiteral("x point 3D 007 B2B b2b B2B B2B B2B"), 9));
    EXPECT_EQ(rows(QStringLiteral("B2B")), QStringList{QStringLiteral("9")})
        << "a word met five times adds the number once";
    EXPECT_EQ(rowCount(), 1);
}

// A CV is listed under the words the normal form rewrites with their neighbours or alone, as
// they stand and as a search for each alone looks it up, beside the rewrite; joining words the
// normal form drops alone stay out.
TEST_F(LexiqueTest, WordsInsideTermsTheNormalFormKeepsWholeAreListedToo)
{
    const struct {
        const char* texte;
        QStringList avec, sans;
    } cas[] = {
        {"Ingénieur d'études", {"IED", "INGENIEUR"}, {"ETUDE", "D"}},
        {"Chef de projet confirmé", {"CP", "CHEF", "PROJET", "CONFIRME"}, {"DE"}},
        {"Vendeuse en boutique", {"COMMERCIAL", "VENDEUR", "BOUTIQUE"}, {"EN"}},
        {"Analyst developer", {"IED", "ANALYST", "ANALISTE", "DEVELOPER"}, {}},
        {"Diplôme de comptabilité", {"COMPTABILITE"}, {"DIPLOME", "DE"}},
    };
    for (const auto& c : cas) {
        const QStringList mots = motsIndexables(QString::fromUtf8(c.texte));
        EXPECT_EQ(mots.size(), QSet<QString>(mots.cbegin(), mots.cend()).size()) << c.texte;
        for (const QString& m : c.avec)
            EXPECT_TRUE(mots.contains(m)) << c.texte << " " << m.toStdString();
        for (const QString& m : c.sans)
            EXPECT_FALSE(mots.contains(m)) << c.texte << " " << m.toStdString();
    }
    // The embedded base writes those words as a server does.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Ingénieur d'études"), 3));
    EXPECT_EQ(rows(QStringLiteral("INGENIEUR")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(rows(QStringLiteral("IED")), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(rows(QStringLiteral("ETUDE")).isEmpty());

    // What the search takes for granted of a phrase: a text holding it is listed under each word
    // motsToujoursIndexes gives for it, on every CV of the corpus.
    const QDir dossier(test::dataFile(QStringLiteral("cv")));
    for (const QString& nom : dossier.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile f(dossier.filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(f.readAll());
        const QStringList mots = motsIndexables(texte);
        const QSet<QString> liste(mots.cbegin(), mots.cend());
        for (const QString& m : motsToujoursIndexes(texte))
            EXPECT_TRUE(liste.contains(m)) << nom.toStdString() << " " << m.toStdString();
        // The normal form's own words are all there as before.
        for (const QString& m : NormaliserMajuscules(NormaliserTermes(texte, false)).split(u' '))
            EXPECT_TRUE(!MotIndexable(m) || liste.contains(m)) << nom.toStdString() << " " << m.toStdString();
    }
}

TEST_F(LexiqueTest, ReindexingRemovesTheNumberWhereverItStands)
{
    addRow(QStringLiteral("ALPHA"), QStringLiteral("7 1 2 "));
    addRow(QStringLiteral("BETA"), QStringLiteral("1 7  2 "));
    addRow(QStringLiteral("GAMMA"), QStringLiteral("1 2 7 "));
    addRow(QStringLiteral("DELTA"), QStringLiteral("7"));
    addRow(QStringLiteral("EPSILON"), QStringLiteral("17 70 "));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Gamma"), 7));
    EXPECT_EQ(rows(QStringLiteral("ALPHA")), QStringList{QStringLiteral("1 2 ")});
    EXPECT_EQ(rows(QStringLiteral("BETA")), QStringList{QStringLiteral("1 2 ")});
    EXPECT_EQ(rows(QStringLiteral("GAMMA")), QStringList{QStringLiteral("1 2  7 ")});
    EXPECT_EQ(rows(QStringLiteral("DELTA")), QStringList{QStringLiteral(" ")}) << "row stays";
    EXPECT_EQ(rows(QStringLiteral("EPSILON")), QStringList{QStringLiteral("17 70 ")});
    // An emptied row takes the next number.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Delta"), 8));
    EXPECT_EQ(rows(QStringLiteral("DELTA")), QStringList{QStringLiteral("8 ")});
}

TEST_F(LexiqueTest, FullRowStartsANewOne)
{
    QString plein;
    for (int n = 1000; plein.size() < 250; ++n)
        plein += QString::number(n) + u' ';
    addRow(QStringLiteral("JAVA"), plein);
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 5));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), (QStringList{plein, QStringLiteral("5")}));
}

TEST_F(LexiqueTest, StoredContentAndEditedMarker)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {31, QStringLiteral("|||||||Chimie\r\nContenu modifié|Chimie")}))
        << db.lastError().description.toStdString();
    ASSERT_TRUE(MajLexique(db, QString(), 31));
    EXPECT_EQ(rows(QStringLiteral("CHIMIE")), QStringList{QStringLiteral("31")});
    EXPECT_TRUE(rows(QStringLiteral("CONTENU")).isEmpty());
    // A missing CV is an error and changes nothing.
    EXPECT_FALSE(MajLexique(db, QString(), 99));
}

TEST_F(LexiqueTest, EmptyAndOneWordTextsDoNotFail)
{
    addRow(QStringLiteral("JAVA"), QStringLiteral("4"));
    QStringList legendes;
    ASSERT_TRUE(MajLexique(db, QStringLiteral("   "), 4,
                           [&](const QString& l) { legendes << l; }));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), QStringList{QStringLiteral(" ")});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 4,
                           [&](const QString& l) { legendes << l; }));
    EXPECT_TRUE(legendes.contains(QStringLiteral("MAJ Lexique 100 %")));
}

TEST_F(LexiqueTest, RemovingCandidates)
{
    addRow(QStringLiteral("ALPHA"), QStringLiteral("12 3 57 "));
    addRow(QStringLiteral("BETA"), QStringLiteral("57 12 "));
    addRow(QStringLiteral("GAMMA"), QStringLiteral("12"));
    ASSERT_TRUE(RetirerCVLexique(db, QStringLiteral(" 12  57 ")));
    EXPECT_EQ(rows(QStringLiteral("ALPHA")), QStringList{QStringLiteral("3 ")});
    EXPECT_EQ(rows(QStringLiteral("BETA")), QStringList{QStringLiteral(" ")});
    EXPECT_EQ(rows(QStringLiteral("GAMMA")), QStringList{QStringLiteral(" ")});
}

TEST_F(LexiqueTest, OneWordIndexing)
{
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {3, QStringLiteral("|||||||||Chef en SAP_FI, Java")}));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {4, QStringLiteral("|||||||||Java et SAP")}));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {5, QStringLiteral("|||||||||Javascript")}));
    QStringList messages;
    int reponse = 7;
    const auto ancien = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return reponse;
    });
    ASSERT_TRUE(IndexerMotLexique(db, QStringLiteral("java")));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), QStringList{QStringLiteral("3 4")});
    // Already indexed: only offered for deletion.
    ASSERT_TRUE(IndexerMotLexique(db, QStringLiteral("Java")));
    EXPECT_EQ(messages.value(0), QStringLiteral("Ce mot est déjà référencé, l'effacer ?"));
    EXPECT_EQ(rows(QStringLiteral("JAVA")).size(), 1);
    reponse = 6;
    ASSERT_TRUE(IndexerMotLexique(db, QStringLiteral("Java")));
    EXPECT_TRUE(rows(QStringLiteral("JAVA")).isEmpty());
    // The typed underscore is no wildcard: "SAP_FI" matches CV 3 only, "SAP%" none.
    messages.clear();
    ASSERT_TRUE(IndexerMotLexique(db, QStringLiteral("SAP%")));
    EXPECT_EQ(messages.value(0), QStringLiteral("Aucun CV ne contient ce mot (SAP%)"));
    setMessageHandler(ancien);
}

TEST_F(LexiqueTest, NumberGoesToTheFirstRowWithRoomAndANewCvSkipsTheSearch)
{
    QString plein;
    for (int n = 1000; plein.size() < 250; ++n)
        plein += QString::number(n) + u' ';
    // (A row ending with a blank gets a second one before the number, as the format has it.)
    // A full row, a row with room, a full row, the last row with room: the earliest with room
    // takes the number, as a read of every row in order finds it.
    addRow(QStringLiteral("JAVA"), plein);
    addRow(QStringLiteral("JAVA"), QStringLiteral("3 4 "));
    addRow(QStringLiteral("JAVA"), plein);
    addRow(QStringLiteral("JAVA"), QStringLiteral("9"));
    addRow(QStringLiteral("SQL"), QStringLiteral("3 "));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java SQL"), 12, {}, true));
    EXPECT_EQ(rows(QStringLiteral("JAVA")), (QStringList{plein, QStringLiteral("3 4  12 "), plein, QStringLiteral("9")}));
    EXPECT_EQ(rows(QStringLiteral("SQL")), QStringList{QStringLiteral("3  12 ")});
    // Re-indexed without the flag, the number leaves the lists of words it no longer holds.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 12));
    EXPECT_EQ(rows(QStringLiteral("SQL")), QStringList{QStringLiteral("3 ")});
    EXPECT_EQ(rows(QStringLiteral("JAVA")), (QStringList{plein, QStringLiteral("3 4  12 "), plein, QStringLiteral("9")}));
}
