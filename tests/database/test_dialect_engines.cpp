/*
 * Runs statements written in the program's SQL dialect against a real base and compares the rows
 * that come back with fixed expectations. A test fills a few tables through exec, then reads them
 * back through count or column, so both the writing and the reading go through the dialect's
 * translation. Rows put in at the top of a test are shared by the checks below them, which makes
 * the order of statements matter: a new row or update can change several later counts. Expected
 * dates depend on the fixed clock.
 */
#include "DbTestSupport.h"

#include "database/SqlDialect.h"
#include "shared/Clock.h"

using namespace orv;

namespace {

// The statements of the program's dialect mean the same on both engines: run through the
// database layer on a base with the schema, with the clock fixed at 15/03/2024 10:30:00.
class DialectOnEngines : public test::EngineTest {
protected:
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0))};

    void exec(const char* sql, const QVariantList& values = {})
    {
        // A refused statement is recorded with its SQL and the engine's message, and the test goes
        // on. The counts that follow may then fail as a consequence, so read the first failure
        // first.
        EXPECT_TRUE(db.execute(QString::fromUtf8(sql), values)) << sql << ": " << db.lastError().description.toStdString();
    }
    int count(const char* sql, const QVariantList& values = {})
    {
        const QVariant v = db.scalar(QString::fromUtf8(sql), values);
        // An invalid value would turn into 0 in toInt, so this check keeps a failed query from
        // passing as a count of zero.
        EXPECT_TRUE(v.isValid()) << sql << ": " << db.lastError().description.toStdString();
        return v.toInt();
    }
    QStringList column(const char* sql)
    {
        Recordset rs = db.openRecordset(QString::fromUtf8(sql));
        EXPECT_TRUE(rs.isOpen()) << sql << ": " << db.lastError().description.toStdString();
        QStringList out;
        // The isOpen test keeps a failed query from being walked; the caller then gets an empty
        // list next to the failure recorded above.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            out << rs.value(0).toString();
        return out;
    }
    static QDateTime at(int d, int m, int y, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }
};

TEST_P(DialectOnEngines, TextComparisons)
{
    for (const char* c : {"CANDIDATS", "Candidats", "ÉCOLES de commerce", "écoles", "Ecoles", "Anciens CLIENTS"})
        exec("Insert into Societes (RaisonSociale, Categorie) values ('x', ?)", {QString::fromUtf8(c)});
    // Case is ignored but accents count: 'candidats' finds both spellings, while 'ÉCOLES' below
    // finds 'écoles' and not 'Ecoles'. Of the six rows, the four others answer to <>.
    EXPECT_EQ(count("Select count(*) from societes where Categorie = 'candidats'"), 2);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie <> 'Candidats'"), 4);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie = 'ÉCOLES'"), 1);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie in ('candidats', 'ÉCOLES')"), 3);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie like 'Écoles*'"), 2);
    EXPECT_EQ(count("Select count(*) from Societes where Categorie not like '*CLIENT*'"), 5);
}

TEST_P(DialectOnEngines, LikePatterns)
{
    const char* const names[] = {"Bernard", "Dupont", "O'Brien", "INGÉNIEUR d'études", "ingènieur", "100% [x]_*?#",
                                 "Offre AO-12\r\nsuite"};
    for (const char* nom : names)
        exec("Insert into CV (Nom) values (?)", {QString::fromUtf8(nom)});
    EXPECT_EQ(column("Select Nom from CV where Nom like '[A-C]*'"), QStringList({"Bernard"}));
    // The set holds é and e but not è, so 'ingènieur' stays out although the rest of the word
    // matches.
    EXPECT_EQ(column("Select Nom from CV where Nom like '*ing[ée]nieur*'"), QStringList({QString::fromUtf8("INGÉNIEUR d'études")}));
    EXPECT_EQ(column("Select Nom from CV where Nom like 'o?brien'"), QStringList({"O'Brien"}));
    EXPECT_EQ(column("Select Nom from CV where Nom like 'Dupon?'"), QStringList({"Dupont"}));
    EXPECT_EQ(count("Select count(*) from CV where Nom like '*AO-12\r\n*'"), 1);
    // Brackets make a wildcard literal: [%] is a percent sign and [[] an opening bracket, while
    // the closing bracket after x needs no escape. The next check gets the same row by escaping
    // plain text with escapeLikeText.
    EXPECT_EQ(count("Select count(*) from CV where Nom like '*[%] [[]x]*'"), 1);
    EXPECT_EQ(count("Select count(*) from CV where Nom like ?", {u'*' + escapeLikeText(QStringLiteral("% [x]_*?#")) + u'*'}), 1);
    // The first character must lie outside a-c, with an é or e somewhere after it. Bernard fails
    // on its B, Dupont and the '100%' name have no e, which leaves O'Brien, the two engineers and
    // 'Offre'.
    EXPECT_EQ(count("Select count(*) from CV where Nom like ?", {QStringLiteral("[!a-c]*[ée]*")}), 4);
    // A backslash is a plain character, whatever the server's escape mode.
    exec("Update CV set NomFichier = 'C:\\cv\\a.doc' where Nom = 'Dupont'");
    EXPECT_EQ(column("Select NomFichier from CV where NomFichier = 'C:\\cv\\a.doc'"), QStringList({"C:\\cv\\a.doc"}));
    EXPECT_EQ(count("Select count(*) from CV where NomFichier like 'c:\\CV\\*'"), 1);
    EXPECT_EQ(count("Select count(*) from CV where NomFichier like '*[\\]a[.]doc'"), 1);
    // The bound value finds the row written by the literal in the update, so both ways of passing
    // a backslash store and compare the same text.
    EXPECT_EQ(count("Select count(*) from CV where NomFichier = ?", {QStringLiteral("C:\\cv\\a.doc")}), 1);
}

TEST_P(DialectOnEngines, Dates)
{
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (1, ?, #2024-03-10#)", {at(10, 3, 2024, 10, 29)});
    // A date between # signs with slashes is read month first, so this is 10 March; the quoted
    // text in the next insert is read day first, 15 March.
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (2, #03/10/2024 10:31:00#, #2024-03-10#)");
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (3, '15/03/2024 14:30', Now())");
    exec("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt) values (4, #2023-12-31 23:59:59#, Now() - 400)");
    // Now() - 5 counts in days and keeps the time, giving 10/03/2024 10:30. Row 1 at 10:29 falls
    // just before it and row 2 at 10:31 just after.
    EXPECT_EQ(column("Select NumSoc from Evenements where DateEvenement >= Now() - 5 order by DateEvenement"),
              QStringList({"2", "3"}));
    EXPECT_EQ(count("Select count(*) from Evenements where DateEvenement = #2023-12-31 23:59:59#"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where DateEvenement <= now +1 and DateEvenement > now"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where year(DateEvenement) = '2024'"), 3);
    EXPECT_EQ(count("Select count(*) from Evenements where year(DateEvenement) not in ('2024', '2022')"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where day(DateEvenement) = day(now) and month(DateEvenement) = month(now)"), 1);
    EXPECT_EQ(count("Select count(*) from Evenements where left(DateCreationEvt,10) = '10/03/2024'"), 2);
    // A date turned into text is day first, and a time of midnight is dropped: row 1 gives ten
    // characters, row 3 all nineteen.
    EXPECT_EQ(column("Select left(DateCreationEvt, 19) from Evenements where NumSoc in (1, 3) order by NumSoc"),
              QStringList({"10/03/2024", "15/03/2024 10:30:00"}));
    // The limit is 16/03/2023. Row 4 was created at Now() - 400, which is 09/02/2023, so it alone
    // is older.
    EXPECT_EQ(count("Select count(*) from Evenements where DateCreationEvt < Date() - 365"), 1);
    // The limit is 11/03/2024 at midnight, which leaves out row 3 of 15 March.
    EXPECT_EQ(count("Select count(*) from Evenements where DateEvenement < CURDATE()- INTERVAL 4 DAY"), 3);
    exec("Insert into Societes (RaisonSociale, DateCreation, DateClient) values ('a', #2024-01-01#, #2024-01-03 12:00#)");
    exec("Insert into Societes (RaisonSociale, DateCreation, DateClient) values ('b', #2024-01-01#, #2024-01-04#)");
    // Subtracting dates gives days with a fraction: 2.5 for 'a' and 3 for 'b', hence a mean of
    // 2.75.
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("Select avg(DateClient - DateCreation) from Societes")).toDouble(), 2.75);
}

TEST_P(DialectOnEngines, OtherForms)
{
    for (int i = 1; i <= 5; ++i)
        exec("Insert into Evenements (NumSoc, Utilisateur, Detail) values (?, ?, Null)", {i, QStringLiteral("U%1").arg(i)});
    EXPECT_EQ(column("Select TOP 2 Utilisateur from Evenements order by NumSoc desc"), QStringList({"U5", "U4"}));
    // Detail is Null here, and & treats Null as empty text instead of making the whole result
    // Null. The Martin row below relies on the same rule for its missing Fonction.
    exec("Update Evenements set Detail = Detail & 'Clos' & ' le 15/03' where NumSoc = 1");
    EXPECT_EQ(column("Select Detail from Evenements where NumSoc = 1"), QStringList({"Clos le 15/03"}));
    exec("Insert into CV (Nom, Prenom, Fonction) values ('Dupont', 'Jean', 'Ingénieur')");
    exec("Insert into CV (Nom, Prenom) values ('Martin', 'Anne')");
    EXPECT_EQ(column("Select Nom & ' ' & (Prenom & ' - ' & Fonction) from CV order by Nom"),
              QStringList({QString::fromUtf8("Dupont Jean - Ingénieur"), "Martin Anne - "}));
    EXPECT_EQ(column("select e.NumSoc from Evenements E where E.NumSoc = (select max(NumSoc) from evenements)"), QStringList({"5"}));
    // The derived table has no alias of its own and must still be accepted; users U3 to U5 remain.
    EXPECT_EQ(count("select count(*) as nb from (Select distinct Utilisateur as nb from Evenements where NumSoc > 2)"), 3);
    // The order by written inside the first branch must not stop the union from running, and the
    // joined result comes out sorted by its second column, so 3 is before 1.
    EXPECT_EQ(column("Select Utilisateur, NumSoc from Evenements where NumSoc = 1 order by 2 desc union "
                     "Select Utilisateur, NumSoc from Evenements where NumSoc = 3 order by 2 desc"),
              QStringList({"U3", "U1"}));
    exec("Delete * from Evenements where NumSoc > 3");
    EXPECT_EQ(count("Select count(*) from Evenements"), 3);
    exec("Insert into Processus (Description, Declencheur, Actif) values ('a', 1, True)");
    exec("Insert into Processus (Description, Declencheur, Actif) values ('b', 1, False)");
    EXPECT_EQ(column("Select Description from Processus where Actif = True"), QStringList({"a"}));
    EXPECT_EQ(column("Select Description from Processus where Actif and Declencheur = 1"), QStringList({"a"}));
    EXPECT_EQ(count("Select count(*) from Processus where Actif = -1"), 1); // True is stored as -1
}

ORV_BOTH_ENGINES(DialectOnEngines);

} // namespace
