/*
 * Passes the program's SQL through the rewriting functions, runs it on an in-memory SQLite base
 * and compares the rows that come back, not the rewritten text. Each fixture test starts from four
 * empty tables and inserts what it needs. Its statements mostly go through run(), which rewrites,
 * prepares, binds and executes; exec, scalar, count and column are built on it and differ in what
 * they take from the result. The connection must be opened before the functions are registered,
 * since registration is refused on a closed one.
 */
#include "database/SqlDialect.h"
#include "database/SqliteFunctions.h"
#include "shared/Clock.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Statements of the program's dialect, rewritten and run on a real SQLite, with the clock fixed
// at 15/03/2024 10:30:00.
class SqliteDialect : public ::testing::Test {
protected:
    // Dates relative to now in the tests are worked out from this instant: Now() - 5 is 10/03/2024
    // 10:30:00. Changing it changes the rows that the date tests pick.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0))};
    QSqlDatabase db;

    void SetUp() override
    {
        // A named connection leaves Qt's default one alone. The same name serves each test, so
        // TearDown has to remove it before the next SetUp adds it again.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dialect"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        // SQLite keeps added functions and collations per connection, so they are registered anew
        // for each test, before any statement that may call them.
        ASSERT_TRUE(registerSqliteFunctions(db));
        // The tables are declared in the dialect's own types, such as COUNTER and LONGBINARY, and
        // go through exec, so the rewriting of CREATE TABLE is exercised by every fixture test.
        for (const char* ddl : {
                 "CREATE TABLE Societes (Num COUNTER, RaisonSociale TEXT(50), Categorie TEXT(50), CP TEXT(7), "
                 "DateCreation DATETIME, DateClient DATETIME, Remarques LONGTEXT)",
                 "CREATE TABLE Evenements (Num COUNTER, NumSoc INTEGER, DateEvenement DATETIME, DateCreationEvt DATETIME, "
                 "Utilisateur TEXT(50), Detail LONGTEXT)",
                 "CREATE TABLE CV (Num COUNTER, Nom TEXT(50), Fonction TEXT(50), DateNaissance DATETIME, Actif BIT)",
                 "CREATE TABLE Documents (Num COUNTER, NumSoc INTEGER, NomDocument TEXT(250), Contenu LONGBINARY)",
             })
            exec(ddl);
    }

    void TearDown() override
    {
        db.close();
        // Qt wants no handle left on a connection when it is removed, so the member is emptied
        // first. The base lives in memory and is gone once closed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("dialect"));
    }

    // Values are bound by position, in list order. A failure to prepare or execute is recorded
    // with the rewritten text but does not stop the test: the caller then gets a query without
    // rows.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}, bool mysqlForm = false)
    {
        const QString text = mysqlForm ? rewriteMySqlForm(sql, Engine::SQLite) : rewriteSql(sql, Engine::SQLite);
        QSqlQuery q(db);
        EXPECT_TRUE(q.prepare(text)) << text.toStdString() << ": " << q.lastError().text().toStdString();
        for (const QVariant& v : values)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << text.toStdString() << ": " << q.lastError().text().toStdString();
        return q;
    }

    void exec(const char* sql) { run(QString::fromUtf8(sql)); }

    QVariant scalar(const char* sql, const QVariantList& values = {}, bool mysqlForm = false)
    {
        QSqlQuery q = run(QString::fromUtf8(sql), values, mysqlForm);
        // No row gives an invalid QVariant, which count turns into 0. A count of 0 can therefore
        // also come from a failed statement, but run has already recorded that failure.
        return q.next() ? q.value(0) : QVariant();
    }

    int count(const char* sql, const QVariantList& values = {}) { return scalar(sql, values).toInt(); }

    QStringList column(const char* sql, bool mysqlForm = false)
    {
        QSqlQuery q = run(QString::fromUtf8(sql), {}, mysqlForm);
        QStringList out;
        // A Null value comes out as an empty string here, so this helper can't tell the two apart.
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(SqliteDialect, TextComparisonsIgnoreCaseAndKeepAccents)
{
    // The index exists before the rows, so they are filed in it under the column's comparison
    // rule. If the index and the comparison disagreed on É and é, the lookup of 'ÉCOLES' below
    // would miss 'écoles'.
    exec("Create index ix_categorie on Societes (Categorie)");
    for (const char* c : {"CANDIDATS", "Candidats", "ÉCOLES de commerce", "écoles", "Ecoles", "clients"})
        run(QStringLiteral("Insert into Societes (Categorie) values (?)"), {QString::fromUtf8(c)});
    EXPECT_EQ(count("Select count(*) from Societes where Categorie = 'candidats'"), 2);
    // Six rows less the two spellings of candidats leave four.
    EXPECT_EQ(count("Select count(*) from Societes where Categorie <> 'Candidats'"), 4);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie = 'ÉCOLES'"), 1); // through the index
    EXPECT_EQ(count("Select count(*) from Societes where Categorie in ('candidats', 'ÉCOLES')"), 3);
    // The pattern finds 'ÉCOLES de commerce' and 'écoles' but not 'Ecoles': case is ignored while
    // the accent counts.
    EXPECT_EQ(count("Select count(*) from Societes where Categorie like 'Écoles*'"), 2);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie not like '*CLIENT*'"), 5);
    // The two spellings of candidats form one group, and the other four texts one each.
    EXPECT_EQ(count("Select count(*) from (Select Categorie from Societes group by Categorie)"), 5);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie = ?", {QStringLiteral("ÉcOlEs")}), 1);
    // Letters sort with their accented forms, the plain letter first.
    QStringList sorted = column("Select Categorie from Societes order by Categorie");
    // The two spellings compare as equal, so SQLite may return them in either order. Giving them
    // one spelling keeps the check independent of that.
    sorted.replaceInStrings(QStringLiteral("CANDIDATS"), QStringLiteral("Candidats"));
    EXPECT_EQ(sorted, QStringList({"Candidats", "Candidats", "clients", "Ecoles", QString::fromUtf8("écoles"),
                                   QString::fromUtf8("ÉCOLES de commerce")}));
}

// Texts sharing their start, the difference inside an accented letter's bytes or after it:
// the order is the letters' without accents first, then the accents, then what follows.
TEST_F(SqliteDialect, TextsSharingTheirStartCompareByTheirFirstDifferentLetter)
{
    struct Cas {
        const char* a;
        const char* b;
        // Negative when a sorts first, 0 when they are equal, positive when b sorts first.
        int signe;  // of a compared with b
    };
    const Cas cas[] = {
        {"SOCIÉTÉ 12", "société 12", 0},  // case folded, accented capital too
        {"Société 12", "Société 13", -1},
        {"Société", "Société 1", -1},      // a start of the other
        {"Socié", "Socif", -1},            // é is an e before f
        {"Socié", "Sociè", 1},             // same base letter: the accents decide
        {"Sociéa", "Sociéb", -1},          // after a shared accented letter
        {"Socièb", "Sociéa", 1},           // the letter after beats the accent before
        {"éa", "Éb", -1},                  // from the first letter on
        {"Zoé", "Zoe", 1},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QVariantList v = {QString::fromUtf8(c.a), QString::fromUtf8(c.b)};
        // Bound values have no column to take a collation from, so it is named in the statement.
        // SQLite's own NOCASE folds ASCII letters only, so the pair 'SOCIÉTÉ 12' and 'société 12'
        // passes only with the registered one. Testing <, = and > for each pair also shows that
        // exactly one of them holds.
        EXPECT_EQ(scalar("Select ? < ? collate NOCASE", v).toInt(), c.signe < 0 ? 1 : 0);
        EXPECT_EQ(scalar("Select ? = ? collate NOCASE", v).toInt(), c.signe == 0 ? 1 : 0);
        EXPECT_EQ(scalar("Select ? > ? collate NOCASE", v).toInt(), c.signe > 0 ? 1 : 0);
    }
}

TEST_F(SqliteDialect, LikePatterns)
{
    const char* const names[] = {"Bernard", "Dupont", "O'Brien", "INGÉNIEUR d'études", "100% [x]_*?#", "Offre AO-12\r\nsuite",
                                 "ingènieur"};
    for (const char* nom : names)
        run(QStringLiteral("Insert into CV (Nom) values (?)"), {QString::fromUtf8(nom)});
    run(QStringLiteral("Insert into CV (Nom) values (Null)"));
    EXPECT_EQ(column("Select Nom from CV where Nom like '[A-C]*' order by Nom"), QStringList({"Bernard"}));
    // É matches the é of the set, whereas the è of 'ingènieur' is not in it.
    EXPECT_EQ(column("Select Nom from CV where Nom like '*ing[ée]nieur*'"), QStringList({QString::fromUtf8("INGÉNIEUR d'études")}));
    EXPECT_EQ(column("Select Nom from CV where Nom like 'o?brien'"), QStringList({"O'Brien"}));
    // The star must run across line breaks, and the CR LF in the pattern must match as ordinary
    // characters.
    EXPECT_EQ(column("Select Nom from CV where Nom like '*AO-12\r\n*'").size(), 1);
    // Only 'Dupont' and the text of symbols have no plain e; 'ingènieur' has one after its è.
    EXPECT_EQ(count("Select count(*) from CV where Nom not like '*e*'"), 2); // Null is neither
    // Outside text made safe and bound.
    const QString pattern = u'*' + escapeLikeText(QString::fromUtf8("% [x]_*?#")) + u'*';
    // The text is escaped before the two outer stars are added, so those stay wildcards while the
    // %, _, *, ? and # inside stand for themselves.
    EXPECT_EQ(count("Select count(*) from CV where Nom like ?", {pattern}), 1);
    // Unescaped, % is a wildcard: filters mix both forms.
    EXPECT_EQ(count("Select count(*) from CV where Nom like ?", {QStringLiteral("*%*")}), 7);
}

TEST_F(SqliteDialect, DatesKeepTheTimeOfDay)
{
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (1, #2024-03-10 10:29:00#, #2024-03-10#)");
    // Between # signs a date with slashes is read month first, so this is 10 March, not 3 October.
    // The quoted date of the next insert is read day first.
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (2, #03/10/2024 10:31:00#, #2024-03-10#)");
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (3, '15/03/2024 14:30', Now())");
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (4, #2023-12-31 23:59:59#, Now() - 400)");
    // The limit is 10/03/2024 10:30:00, so event 1 at 10:29 falls out and event 2 at 10:31 stays.
    // A comparison of days alone would keep both.
    EXPECT_EQ(column("Select NumSoc from Evenements where DateEvenement >= Now() - 5 order by DateEvenement"),
              QStringList({"2", "3"}));
    EXPECT_EQ(column("Select DateCreationEvt from Evenements where NumSoc = 3"), QStringList({"2024-03-15 10:30:00"}));
    EXPECT_EQ(column("Select DateEvenement from Evenements where NumSoc = 3"), QStringList({"2024-03-15 14:30:00"}));
    EXPECT_EQ(count("Select count(*) from Evenements where DateEvenement = #2023-12-31 23:59:59#"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where DateEvenement <= now +1 and DateEvenement > now"), 1);
    // The year is compared with a quoted text, so number and text have to match by value.
    EXPECT_EQ(count("Select count(*) from Evenements where year(DateEvenement) = '2024'"), 3);
    EXPECT_EQ(count("Select count(*) from Evenements where year(DateEvenement) not in ('2024', '2022')"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where day(DateEvenement) = day(now) and month(DateEvenement) = month(now)"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where left(DateCreationEvt,10) = '10/03/2024'"), 2);
    // As text a date is written day first, and midnight drops its time: row 1 gives 10 characters
    // although 19 are asked for.
    EXPECT_EQ(column("Select left(DateCreationEvt, 19) from Evenements where NumSoc in (1, 3) order by NumSoc"),
              QStringList({"10/03/2024", "15/03/2024 10:30:00"}));
    // The limit is 16/03/2023. Row 4, created 400 days before the fixed clock, is on 09/02/2023
    // and the only one older.
    EXPECT_EQ(count("Select count(*) from Evenements where DateCreationEvt < Date() - 365"), 1);
    EXPECT_EQ(column("Select NumSoc from Evenements order by DateEvenement desc"), QStringList({"3", "2", "1", "4"}));
    exec("Insert into Societes (DateCreation, DateClient) values (#2024-01-01#, #2024-01-03 12:00#)");
    exec("Insert into Societes (DateCreation, DateClient) values (#2024-01-01#, #2024-01-04#)");
    // Subtracting dates gives days with their fraction: 2.5 and 3 average 2.75. Whole days would
    // lose the half.
    EXPECT_DOUBLE_EQ(scalar("Select avg(DateClient - DateCreation) from Societes").toDouble(), 2.75);
}

TEST_F(SqliteDialect, OtherForms)
{
    // Odd numbers get -1 and even ones 0, so N1, N3 and N5 start as true.
    for (int i = 1; i <= 5; ++i)
        run(QStringLiteral("Insert into CV (Nom, Actif) values (?, ?)"), {QStringLiteral("N%1").arg(i), i % 2 ? -1 : 0});
    run(QStringLiteral("Update CV set Actif = 1 where Num = 5")); // a true written elsewhere
    EXPECT_EQ(column("Select TOP 2 Nom from CV order by Num desc"), QStringList({"N5", "N4"}));
    // N5 now holds 1 and the others -1, so a comparison with True has to accept any nonzero value,
    // not just -1.
    EXPECT_EQ(column("Select Nom from CV where Actif = True order by Num"), QStringList({"N1", "N3", "N5"}));
    EXPECT_EQ(column("Select Nom from CV where Actif = false order by Num"), QStringList({"N2", "N4"}));
    exec("Update CV set Actif = True where Num = 2");
    EXPECT_EQ(scalar("Select Actif from CV where Num = 2").toInt(), -1);
    EXPECT_EQ(column("Select Nom from CV where Actif and Num < 3 order by Num"), QStringList({"N1", "N2"}));

    exec("Insert into Societes (CP, Remarques) values ('75011', Null)");
    // Joining with & takes Null as empty text, so the remark is kept; SQLite's || would give Null.
    exec("Update Societes set Remarques = Remarques & 'Clos le 15/03' where CP = '75011'");
    EXPECT_EQ(scalar("Select Remarques from Societes").toString(), QStringLiteral("Clos le 15/03"));
    EXPECT_EQ(scalar("Select left(CP,3) & '00' as cpbis from Societes").toString(), QStringLiteral("75000"));
    EXPECT_EQ(column("Select distinct(left(CP,2)) as tri from Societes order by 1"), QStringList({"75"}));

    exec("Delete * from CV where Num > 3");
    EXPECT_EQ(count("select count(*) as nb from (Select distinct Nom as nb from CV where Num > 1)"), 2);
    // SQLite refuses an ORDER BY ahead of UNION, yet both halves carry one here. The sort must
    // apply to the joined rows: Num 3 comes before Num 1.
    EXPECT_EQ(column("Select Nom, Num from CV where Num = 1 order by 2 desc union Select Nom, Num from CV where Num = 3 order by 2 desc"),
              QStringList({"N3", "N1"}));
}

TEST_F(SqliteDialect, MySqlFormStatements)
{
    // The length is given because the data holds a zero byte, where a plain C string would end.
    // With the 0xFF byte, which is not valid UTF-8, it shows that MD5 works on the raw bytes.
    const QByteArray blob("PDF\0\x01\xFFsuite", 11);
    run(QStringLiteral("Insert into Documents (NumSoc, NomDocument, Contenu) values (?, ?, ?)"),
        {12, QStringLiteral("l'offre.doc"), blob});
    run(QStringLiteral("Insert into Documents (NumSoc, NomDocument, Contenu) values (?, ?, ?)"), {12, QStringLiteral("b.eml"), QByteArray("x")});
    EXPECT_EQ(scalar("Select MD5(Contenu) as Hash from Documents where NomDocument = 'l\\'offre.doc'", {}, true).toString(),
              QString::fromLatin1(QCryptographicHash::hash(blob, QCryptographicHash::Md5).toHex()));
    EXPECT_EQ(column("Select NomDocument from Documents where NumSoc = 12 And NomDocument NOT LIKE '%.eml' limit 0,5", true),
              QStringList({"l'offre.doc"}));
    exec("Insert into CV (Nom, DateNaissance) values ('Bernard', #1990-03-15#)");
    exec("Insert into CV (Nom, DateNaissance) values ('dupont', #1990-03-16#)");
    // Both pairs are (3, 15) for Bernard, while dupont, born on the 16th, gives (3, 16).
    EXPECT_EQ(column("Select Nom from CV where (MONTH(DateNaissance), DAY(DateNaissance)) = (MONTH(CURDATE()),DAY(CURDATE()))", true),
              QStringList({"Bernard"}));
    EXPECT_EQ(column("Select Nom from CV where Nom REGEXP '^[a-c]'", true), QStringList({"Bernard"}));
    // 12418 days before 15/03/2024 is 16/03/1990, dupont's own birth date, so the strict
    // comparison leaves him out. That holds only if CURDATE() is midnight: at 10:30 he would be
    // found too.
    EXPECT_EQ(column("Select Nom from CV where DateNaissance < CURDATE() - INTERVAL 12418 DAY", true), QStringList({"Bernard"}));
    EXPECT_EQ(column("Select Nom from CV where DateNaissance >= '1990/03/16'", true), QStringList({"dupont"}));
}

TEST_F(SqliteDialect, Functions)
{
    // Some results show a rule. In a format, mm means the month but the minutes after hh. A number
    // rounded to zero loses its minus sign. With a start given, instr still counts from the
    // beginning of the text: 4 for the second a of 'abcabc'. An argument to now or curdate moves
    // the result by that many days.
    const struct {
        const char* sql;
        const char* result; // nullptr: Null
    } cases[] = {
        {"Select left('Dupont', 3)", "Dup"},
        {"Select left('Dupont', 30)", "Dupont"},
        {"Select right('Dupont', 2)", "nt"},
        {"Select mid('Dupont', 2, 3)", "upo"},
        {"Select mid('Dupont', 4)", "ont"},
        {"Select mid('Dupont', 9, 2)", ""},
        {"Select len('élève')", "5"},
        {"Select ucase('élève ß')", "ÉLÈVE SS"},
        {"Select lcase('ÉCOLE')", "école"},
        {"Select instr('Ingénieur', 'NIE')", "5"},
        {"Select instr(5, 'abcabc', 'a')", "0"},
        {"Select instr(2, 'abcabc', 'A')", "4"},
        {"Select iif(1 = 1, 'Oui', 'Non')", "Oui"},
        {"Select format(#2024-03-05 09:07:00#, 'dd/mm/yyyy hh:nn')", "05/03/2024 09:07"},
        {"Select format(#2024-03-05 09:07:00#, 'hh:mm')", "09:07"},
        {"Select format(#2024-03-05#, 'Short Date')", "05/03/2024"},
        {"Select format(#2024-03-05#, 'dddd d mmmm yyyy')", "mardi 5 mars 2024"},
        {"Select format(1234.5, '#,##0.00')", "1\u00A0234,50"},
        {"Select format(-0.004, '0.00')", "0,00"},
        {"Select accesstext('2024-03-05 00:00:00')", "05/03/2024"},
        {"Select accesstext('pas une date')", "pas une date"},
        {"Select adddays('05/03/2024 10:00', 0.5)", "2024-03-05 22:00:00"},
        {"Select adddays('2024-02-28 12:00:00', 1)", "2024-02-29 12:00:00"},
        {"Select year('2024-03-05T10:00:00')", "2024"},
        {"Select month('05/03/2024')", "3"},
        {"Select day(Null)", nullptr},
        {"Select left(Null, 2)", nullptr},
        {"Select md5('abc')", "900150983cd24fb0d6963f7d28e17f72"},
        {"Select now(1)", "2024-03-16 10:30:00"},
        {"Select curdate(-1)", "2024-03-14 00:00:00"},
        {"Select date()", "2024-03-15 00:00:00"},
        {"Select 'x' like 'X'", "1"},
        {"Select 'a%' like 'a!%' escape '!'", "1"},
        {"Select 'ab' like 'a!%' escape '!'", "0"},
        {"Select 'Ecole' REGEXP 'éCOLE'", "0"},
        {"Select 'ÉCOLE' REGEXP 'éCOLE'", "1"},
    };
    for (const auto& c : cases) {
        QSqlQuery q(db);
        const QString sql = QString::fromUtf8(c.sql);
        // These statements bypass run() so that a failure stops the test at once and no value is
        // read from a query without a row.
        ASSERT_TRUE(q.exec(rewriteSql(sql, Engine::SQLite)) && q.next()) << c.sql << ": " << q.lastError().text().toStdString();
        // A null pointer can't be compared with a std::string, so Null results take their own
        // branch, which also tells Null from empty text.
        if (c.result)
            EXPECT_EQ(q.value(0).toString().toStdString(), c.result) << c.sql;
        else
            EXPECT_TRUE(q.value(0).isNull()) << c.sql;
    }
}

TEST(SqliteFunctionsRegistration, NeedsAnOpenSqliteConnection)
{
    QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("closed"));
    // addDatabase only sets the connection up; it is never opened here, so registration has to
    // return false.
    EXPECT_FALSE(registerSqliteFunctions(closed));
    closed = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("closed"));
}

} // namespace
