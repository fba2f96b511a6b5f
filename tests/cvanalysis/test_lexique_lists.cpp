// The word lists as the CV search reads them: every row layout the index holds decoded to the
// same numbers on both engines, and nothing served from memory once the index changed,
// whoever changed it (this program, another workstation, a row written straight, a change
// rolled back).
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "cvanalysis/Lexique.h"
#include "cvanalysis/LexiqueLists.h"
#include "database/ValeursSuivies.h"
#include "database/Schema.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSet>

#include <memory>
#include <random>

using namespace orv;

namespace {

using Numbers = std::vector<qint64>;

class LexiqueListsTest : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        forgetLexiqueLists();
    }
    void TearDown() override
    {
        forgetLexiqueLists();
        test::EngineTest::TearDown();
    }
    bool sqlite() const { return GetParam() == Engine::SQLite; }
    void rows(const QString& mot, const QStringList& lists)
    {
        for (const QString& l : lists)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values (?, ?)"), {mot, l}))
                << db.lastError().description.toStdString();
    }
    std::vector<std::shared_ptr<const LexiqueList>> read(const QStringList& words)
    {
        std::vector<std::shared_ptr<const LexiqueList>> out;
        EXPECT_TRUE(readLexiqueLists(db, words, out)) << db.lastError().description.toStdString();
        return out;
    }
    Numbers numbers(const QString& word)
    {
        const auto l = read({word});
        return l.empty() ? Numbers() : l.front()->numbers.toVector();
    }
    // A change made by another program on the same base.
    void otherWorkstation(const QStringList& command)
    {
        const QStringList base = sqlite() ? QStringList{QStringLiteral("--sqlite"), sqlitePath}
                                          : QStringList{QStringLiteral("--mysql"), pooled->name()};
        QProcess p;
        p.start(QStringLiteral(ORV_BIN_DIR "/orv_lexique_worker"), base + command);
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
};

// What any reader of the index takes from a list: every run of digits, in order.
Numbers digitByDigit(const QStringList& lists)
{
    Numbers out;
    for (const QString& l : lists) {
        qint64 n = 0;
        bool in = false;
        for (QChar c : l + QLatin1Char(' ')) {
            if (c.isDigit()) {
                n = n * 10 + c.digitValue();
                in = true;
            } else if (in) {
                out.push_back(n);
                n = 0;
                in = false;
            }
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}

TEST_P(LexiqueListsTest, EveryRowLayoutGivesItsNumbersSortedOnce)
{
    const struct {
        const char* mot;
        QStringList lists;
        Numbers expected;
    } cases[] = {
        {"SEUL", {QStringLiteral("12")}, {12}},
        // Appends leave two blanks and a blank at the end; removals leave single blanks.
        {"AJOUTS", {QStringLiteral("12 57  60 "), QStringLiteral("61 ")}, {12, 57, 60, 61}},
        {"VIDEE", {QStringLiteral(" ")}, {}},
        {"DEBUT", {QStringLiteral("   7  8")}, {7, 8}},
        {"ORDRE", {QStringLiteral("125 "), QStringLiteral("12"), QStringLiteral("57 12 57")}, {12, 57, 125}},
        // Numbers of eight digits and more, and numbers right at the end of a long list.
        {"LONGS",
         {QStringLiteral("99999999 100000000 1234567 12345678 123456789012 7"),
          QStringLiteral("1 22 333 4444 55555 666666 7777777 88888888")},
         {1, 7, 22, 333, 4444, 55555, 666666, 1234567, 7777777, 12345678, 88888888, 99999999, 100000000,
          123456789012}},
        // Anything but a digit separates.
        {"AUTRES", {QStringLiteral("12a3,40\t5é6")}, {3, 5, 6, 12, 40}},
    };
    for (const auto& c : cases)
        rows(QString::fromUtf8(c.mot), c.lists);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mot);
        const auto l = read({QString::fromUtf8(c.mot)});
        ASSERT_EQ(l.size(), 1u);
        EXPECT_TRUE(l[0]->present);
        EXPECT_EQ(l[0]->numbers.toVector(), c.expected);
    }

    // Several words at once, in their order; a word twice; a word in no row; case ignored.
    const auto l = read({QStringLiteral("ajouts"), QStringLiteral("ABSENT"), QStringLiteral("SEUL"),
                         QStringLiteral("AJOUTS")});
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0]->numbers.toVector(), (Numbers{12, 57, 60, 61}));
    EXPECT_FALSE(l[1]->present);
    EXPECT_TRUE(l[1]->numbers.isEmpty());
    EXPECT_EQ(l[2]->numbers.toVector(), Numbers{12});
    EXPECT_EQ(l[3]->numbers.toVector(), l[0]->numbers.toVector());

    // Spellings a server compares as one word: the word in other capitals is the word, with other
    // accents it is not (the embedded base never matches it), whichever rows come first.
    rows(QStringLiteral("Casse"), {QStringLiteral("5 ")});
    rows(QStringLiteral("CASSE"), {QStringLiteral("7")});
    rows(QStringLiteral("ÉTÉ"), {QStringLiteral("3")});
    rows(QStringLiteral("ETE"), {QStringLiteral("4")});
    rows(QStringLiteral("Été"), {QStringLiteral("9")});
    // The Kelvin sign is the letter K to a server's case-blind comparison, never to its capitals.
    rows(QStringLiteral("\u212AILO"), {QStringLiteral("8")});
    rows(QStringLiteral("KILO"), {QStringLiteral("6")});
    const struct {
        const char* mot;
        Numbers expected;
    } spellings[] = {{"casse", {5, 7}}, {"ÉTÉ", {3, 9}}, {"ETE", {4}}, {"\u212AILO", {8}}, {"KILO", {6}}};
    for (const auto& c : spellings) {
        SCOPED_TRACE(c.mot);
        const auto v = read({QString::fromUtf8(c.mot), QStringLiteral("SEUL")});
        ASSERT_EQ(v.size(), 2u);
        EXPECT_EQ(v[0]->numbers.toVector(), c.expected);
        EXPECT_EQ(v[1]->numbers.toVector(), Numbers{12});
    }

    // Lists of any length and spacing read as a reader going digit by digit reads them: numbers
    // in no order, and ascending rows that come out of turn.
    QRandomGenerator rnd(3);
    for (int w = 0; w < 16; ++w) {
        QStringList lists;
        quint32 suivant = 1;
        for (int r = 0; r < 8; ++r) {
            QString l = QString(int(rnd.bounded(3)), QLatin1Char(' '));
            for (int i = int(rnd.bounded(40)); i > 0; --i) {
                const quint32 n = w % 2 ? (suivant += 1 + rnd.bounded(50)) : rnd.bounded(rnd.bounded(2) ? 100000 : 2000000000);
                l += QString::number(n) + QString(1 + int(rnd.bounded(3)), QLatin1Char(' '));
            }
            lists << (rnd.bounded(2) ? l.trimmed() : l);
        }
        if (w % 2)
            std::shuffle(lists.begin(), lists.end(), std::mt19937(w));
        const QString mot = QStringLiteral("HASARD%1").arg(w);
        rows(mot, lists);
        EXPECT_EQ(numbers(mot), digitByDigit(lists)) << lists.join(QLatin1Char('|')).toStdString();
    }
}

TEST_P(LexiqueListsTest, ListsFollowEveryChangeMadeHere)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python"), 12));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 57));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57}));
    // Read again without a change: from memory, on the embedded base and on the server alike.
    const qint64 reads = lexiqueListReads();
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57}));
    EXPECT_EQ(lexiqueListReads(), reads);

    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Cobol"), 80));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57, 80}));
    ASSERT_TRUE(RetirerCVLexique(db, QStringLiteral("12")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80}));
    // A row written straight, as the dictionary editor or an older copy writes them.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('JAVA', '3 4')")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{3, 4, 57, 80}));
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Lexique where NumCV = '3 4'")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80}));

    // A change read before it was rolled back is not kept afterwards, nor taken for a later one.
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('JAVA', '90')")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80, 90}));
    ASSERT_TRUE(db.rollback());
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80}));
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('JAVA', '90')")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80, 90}));
    ASSERT_TRUE(db.rollback());
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('JAVA', '91')")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{57, 80, 91}));
}

TEST_P(LexiqueListsTest, AnotherWorkstationsChangesAreSeenAtOnce)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python"), 12));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), Numbers{12});

    otherWorkstation({QStringLiteral("maj"), QStringLiteral("57"), QStringLiteral("Java")});
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57}));
    otherWorkstation({QStringLiteral("maj"), QStringLiteral("12"), QStringLiteral("Cobol")});
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{57});
    EXPECT_TRUE(read({QStringLiteral("PYTHON")}).front()->present);
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), Numbers{});
    otherWorkstation({QStringLiteral("retirer"), QStringLiteral("57")});
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{});
    // A program that knows nothing of the stamp, writing rows straight.
    otherWorkstation({QStringLiteral("sql"), QStringLiteral("UPDATE Lexique SET NumCV = '5 6 ' WHERE Mot = 'JAVA'")});
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{5, 6}));
}

// The look at the other workstations reads the journal's last row with its own statement, just
// before the user's search: a search it saw nothing change for asks the base nothing more (on a
// server, not one statement), and one it saw another workstation's change for reads it.
TEST_P(LexiqueListsTest, TheLookJustBeforeASearchTellsWhetherTheIndexMoved)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python"), 12));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    const auto regarder = [&] {
        ASSERT_FALSE(valeursSuivies().isEmpty());
        for (const ValeurSuivie& v : valeursSuivies())
            v.lue(db.scalar(QStringLiteral("select ") + v.expression(!sqlite()), {}, StatementForm::Native).toString());
    };
    const auto questions = [&] {
        return db.scalar(QStringLiteral("select VARIABLE_VALUE from information_schema.SESSION_STATUS "
                                        "where VARIABLE_NAME = 'QUESTIONS'"),
                         {}, StatementForm::Native)
            .toLongLong();
    };
    regarder();
    const qint64 avant = sqlite() ? 0 : questions();
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    if (!sqlite())
        EXPECT_EQ(questions() - avant, 1) << "the search asked the server more than the count itself";

    otherWorkstation({QStringLiteral("maj"), QStringLiteral("57"), QStringLiteral("Java")});
    regarder();
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57}));
    otherWorkstation({QStringLiteral("retirer"), QStringLiteral("12")});
    regarder();
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{57});
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), Numbers{});
}

TEST_P(LexiqueListsTest, ABaseWithoutTheJournalIsReadEveryTime)
{
    if (!sqlite())
        GTEST_SKIP() << "a server's triggers are looked at once a minute";
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 12));
    // A base whose journal no longer follows every change (a trigger dropped), then a base made
    // before the journal came.
    for (const QStringList& drops :
         {QStringList{QStringLiteral("DROP TRIGGER LexiqueJournalModif")},
          QStringList{QStringLiteral("DROP TRIGGER LexiqueJournalAjout"), QStringLiteral("DROP TRIGGER LexiqueJournalRetrait"),
                      QStringLiteral("DROP TABLE LexiqueJournal")}}) {
        SCOPED_TRACE(drops.join(QStringLiteral(", ")).toStdString());
        for (const QString& drop : drops)
            ASSERT_TRUE(db.execute(drop, {}, StatementForm::Native));
        EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Lexique SET NumCV = '13' WHERE Mot = 'JAVA'")));
        const qint64 reads = lexiqueListReads();
        EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{13});
        EXPECT_EQ(lexiqueListReads(), reads + 1);
        ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Lexique SET NumCV = '12' WHERE Mot = 'JAVA'")));
        EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    }
    // The start of the program gives such a base its journal again.
    ASSERT_TRUE(ensureSchemaTables(db));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    const qint64 reads = lexiqueListReads();
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{12});
    EXPECT_EQ(lexiqueListReads(), reads);
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Lexique SET NumCV = '14' WHERE Mot = 'JAVA'")));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{14});
}

// A CV indexed here or elsewhere appends its number to the lists kept, which are not read again:
// the journal says what was appended. A list changed otherwise (a number taken out) is read again.
TEST_P(LexiqueListsTest, ListsKeptTakeTheNumbersAppendedWithoutReadingThemAgain)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python"), 12));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 57));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57}));
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), Numbers{12});
    EXPECT_FALSE(read({QStringLiteral("COBOL")}).front()->present);
    const qint64 reads = lexiqueListReads();

    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Cobol"), 80, {}, true));
    otherWorkstation({QStringLiteral("cv"), QStringLiteral("90"), QStringLiteral("Python et Java")});
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 57, 80, 90}));
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), (Numbers{12, 90}));
    const auto cobol = read({QStringLiteral("COBOL")});
    EXPECT_TRUE(cobol.front()->present);
    EXPECT_EQ(cobol.front()->numbers.toVector(), Numbers{80});
    EXPECT_EQ(lexiqueListReads(), reads);

    // Taken out elsewhere: the word's list is read again, the others stay.
    otherWorkstation({QStringLiteral("retirer"), QStringLiteral("57")});
    EXPECT_EQ(numbers(QStringLiteral("PYTHON")), (Numbers{12, 90}));
    EXPECT_EQ(lexiqueListReads(), reads);
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), (Numbers{12, 80, 90}));
    EXPECT_EQ(lexiqueListReads(), reads + 1);
}

// A writer keeps for its next CVs the rows with room it found: a change it did not make, another
// workstation's or its own rolled back, sends it back to the base for that word's row. Here the
// other workstation fills the row kept, so a number appended to it would make a row past 250
// characters.
TEST_P(LexiqueListsTest, AWritersKeptRowsGiveWayToChangesItDidNotMake)
{
    QString plein;
    for (int n = 1000; plein.size() < 250; ++n)
        plein += QString::number(n) + QLatin1Char(' ');
    auto lignes = [&] {
        QStringList r;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = 'JAVA' ORDER BY %1")
                                            .arg(sqlite() ? QStringLiteral("rowid") : QStringLiteral("Id")),
                                        {}, ReadOnly, StatementForm::Native);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            r << rs.text(0);
        return r;
    };
    const QString remplir = QStringLiteral("UPDATE Lexique SET NumCV = '%1' WHERE Mot = 'JAVA' AND NumCV = '%2'");
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 1, {}, true));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 2, {}, true));
    otherWorkstation({QStringLiteral("sql"), remplir.arg(plein, QStringLiteral("1 2 "))});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 3, {}, true));
    EXPECT_EQ(lignes(), (QStringList{plein, QStringLiteral("3")}));

    // Its own CV rolled back, then the row filled elsewhere (in the journal's row the rolled-back
    // change had taken, on the embedded base).
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(MajLexiqueDansTransaction(db, QStringLiteral("Java"), 4, {}, true));
    ASSERT_TRUE(db.rollback());
    otherWorkstation({QStringLiteral("sql"), remplir.arg(plein, QStringLiteral("3"))});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 5, {}, true));
    EXPECT_EQ(lignes(), (QStringList{plein, plein, QStringLiteral("5")}));
}

// Two workstations taking CVs at once, each keeping the rows with room it found from one CV to
// the next while the other fills them: every number is in its words' lists once, no row took a
// number once full, a word has one row with room at most, and the lists this program kept
// meanwhile follow both.
TEST_P(LexiqueListsTest, TwoWorkstationsIndexingAtOnceLoseNothing)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python"), 1, {}, true));
    EXPECT_EQ(numbers(QStringLiteral("JAVA")), Numbers{1});
    const QStringList base = sqlite() ? QStringList{QStringLiteral("--sqlite"), sqlitePath}
                                      : QStringList{QStringLiteral("--mysql"), pooled->name()};
    // Enough CVs for the common words to fill rows, each writer's own word too.
    struct Poste {
        int premier;
        QString texte;
    };
    const Poste postes[] = {{1000, QStringLiteral("Java Python Fortran")}, {5000, QStringLiteral("Java Python Cobol")}};
    constexpr int kCVs = 120;
    std::vector<std::unique_ptr<QProcess>> procs;
    for (const Poste& p : postes) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->start(QStringLiteral(ORV_BIN_DIR "/orv_lexique_worker"),
                            base + QStringList{QStringLiteral("cvs"), QString::number(p.premier), QString::number(kCVs), p.texte});
    }
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(180000));
        ASSERT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    Numbers tous{1}, fortran, cobol;
    for (int i = 0; i < kCVs; ++i) {
        fortran.push_back(1000 + i);
        cobol.push_back(5000 + i);
    }
    tous.insert(tous.end(), fortran.begin(), fortran.end());
    tous.insert(tous.end(), cobol.begin(), cobol.end());
    for (const auto& [mot, attendu] : {std::pair{"JAVA", tous}, {"PYTHON", tous}, {"FORTRAN", fortran}, {"COBOL", cobol}}) {
        SCOPED_TRACE(mot);
        QStringList lignes;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = ?"), {QString::fromLatin1(mot)},
                                        ReadOnly, StatementForm::Native);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            lignes << rs.text(0);
        EXPECT_EQ(digitByDigit(lignes), attendu);
        // Each number once in all.
        qsizetype items = 0;
        int avecPlace = 0;
        for (const QString& l : lignes) {
            items += l.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
            avecPlace += l.size() < 250;
            // A row takes numbers while shorter than 250 characters: its last one ends it.
            EXPECT_LE(l.size(), 249 + 6) << qPrintable(l);
        }
        EXPECT_EQ(items, qsizetype(attendu.size()));
        EXPECT_LE(avecPlace, 1);
        // What this program keeps follows both, as a read of the base gives it.
        const Numbers suivis = numbers(QString::fromLatin1(mot));
        forgetLexiqueLists();
        EXPECT_EQ(suivis, numbers(QString::fromLatin1(mot)));
    }
}

// The index's words holding a fragment, for the searches inside words: read once from the base,
// then following what this program and another workstation write, words written straight in
// small letters included.
TEST_P(LexiqueListsTest, WordsHoldingAFragmentFollowTheIndex)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Comptable, comptabilité"), 1));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 2));
    const auto holding = [&](const QStringList& fragments) {
        std::vector<QStringList> out;
        EXPECT_TRUE(readLexiqueWordsHolding(db, readLexiqueState(db), fragments, out))
            << db.lastError().description.toStdString();
        std::vector<QSet<QString>> sets;
        for (const QStringList& l : out) {
            EXPECT_EQ(l.size(), QSet<QString>(l.cbegin(), l.cend()).size()) << l.join(u' ').toStdString();
            sets.emplace_back(l.cbegin(), l.cend());
        }
        return sets;
    };
    using Mots = QSet<QString>;
    EXPECT_EQ(holding({QStringLiteral("COMPTA"), QStringLiteral("jav"), QStringLiteral("ZZ"), QStringLiteral("JAVA")}),
              (std::vector<Mots>{{QStringLiteral("COMPTABLE"), QStringLiteral("COMPTABILITE")},
                                 {QStringLiteral("JAVA")},
                                 {},
                                 {QStringLiteral("JAVA")}}));
    const qint64 lectures = lexiqueWordReads();
    otherWorkstation({QStringLiteral("cv"), QStringLiteral("90"), QStringLiteral("Javascript")});
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Précomptabilité"), 3));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Lexique (Mot, NumCV) values ('javafx', '4')")));
    EXPECT_EQ(holding({QStringLiteral("JAV"), QStringLiteral("COMPTAB")}),
              (std::vector<Mots>{{QStringLiteral("JAVA"), QStringLiteral("JAVASCRIPT"), QStringLiteral("JAVAFX")},
                                 {QStringLiteral("COMPTABLE"), QStringLiteral("COMPTABILITE"),
                                  QStringLiteral("PRECOMPTABILITE")}}));
    EXPECT_EQ(lexiqueWordReads(), lectures);
}

ORV_BOTH_ENGINES(LexiqueListsTest);
