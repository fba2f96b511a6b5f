/*
 * Checks the SQL rewriting by exact text: each statement goes in once per engine, and the answer
 * must match the expected string to the character. Two tables of statements feed one shared
 * routine, which picks the Access or the MySQL reading of the input and then rewrites the answer
 * again to show that it is stable. Separate tests cover what the tables cannot: a clock that moves
 * between two calls, the positions of bound LIKE patterns, the value to bind for them, the pattern
 * matcher and the stored form of a date. The fixture's clock must exist before a statement using
 * Now or Date is rewritten for MySQL, because the expected dates are computed from it.
 */
#include "database/LikePattern.h"
#include "database/SqlDialect.h"
#include "shared/Clock.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Statement in, statement out, per engine. The clock is fixed at 15/03/2024 10:30:00: on
// MariaDB the program's clock is written into the statement, as the original engine did.
struct Case {
    // Printed with a failed comparison. A whole table runs inside one test, so this label is the
    // only thing that tells which row failed; keep it distinct when adding a row.
    const char* what;
    // Text as the rewriting receives it, after C++ has undone its own escapes: "C:\\cv" in a row
    // is C:\cv in the statement, and "\r\n" is a real line break inside the literal.
    const char* in;
    // Exact expected text, blanks included. The rewriting keeps the spacing of what it does not
    // touch, so a doubled or trailing blank in the input has to be repeated here.
    const char* sqlite;
    const char* mysql; // nullptr: same as sqlite
};

// GoogleTest builds a new fixture object for each TEST_F, so each of these tests starts with a
// clock made anew at the same instant, even after one that advances it. The pattern and date tests
// further down need no clock; they use plain TEST under other suite names, since GoogleTest
// refuses TEST and TEST_F mixed in one suite.
class SqlDialect : public ::testing::Test {
protected:
    // No test names this member; its being alive during the test is what counts. The MySQL
    // expectations are worked out from it: Now() - 5 gives '2024-03-10 10:30:00', Date() gives
    // midnight of the 15th, and Now() - 30 gives '2024-02-14 10:30:00' because February 2024 has
    // 29 days. Changing the instant means recomputing those rows.
    FixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0))};

    // Runs one row through both engines. mysqlForm tells how the input is to be read, not which
    // engine is the target: false for Access text (* and ? as wildcards, #dates#, plain
    // backslashes), true for MySQL text (% and _ as wildcards, backslash as escape). Either kind
    // of input is rewritten for SQLite and for MySQL.
    static void check(const Case& c, bool mysqlForm)
    {
        // The rows hold accented text such as 'Expériences', so the bytes are decoded as UTF-8.
        // This source file must stay saved in UTF-8, or the accented rows would test other
        // characters.
        const QString in = QString::fromUtf8(c.in);
        const QString wantSqlite = QString::fromUtf8(c.sqlite);
        // A null mysql column falls back on the SQLite text, so such a row still checks both
        // engines. An empty string would not fall back: it would demand an empty statement.
        const QString wantMysql = c.mysql ? QString::fromUtf8(c.mysql) : wantSqlite;
        // Keeps the two entry points behind one call, so that the first rewriting, the MySQL
        // repeat and the final repeat of a row all read the input the same way.
        auto rewrite = [&](const QString& s, Engine e) {
            return mysqlForm ? rewriteMySqlForm(s, e) : rewriteSql(s, e);
        };
        // Both engines are asked for the same input one after the other, so an answer remembered
        // without its engine would show up as the wrong text in the MySQL comparison.
        const QString sqlite = rewrite(in, Engine::SQLite);
        const QString mysql = rewrite(in, Engine::MySQL);
        // EXPECT rather than ASSERT lets the remaining comparisons and rows run after a failure.
        // The conversion to std::string makes GoogleTest print both statements as readable text.
        EXPECT_EQ(sqlite.toStdString(), wantSqlite.toStdString()) << c.what << " (SQLite)";
        EXPECT_EQ(mysql.toStdString(), wantMysql.toStdString()) << c.what << " (MySQL)";
        // Rewriting again changes nothing, and the cached answer is the same.
        // (SQLite text made from a MySQL-form statement is left alone by the Access rewriting.)
        EXPECT_EQ(rewriteSql(sqlite, Engine::SQLite).toStdString(), sqlite.toStdString()) << c.what << " (SQLite, twice)";
        // The repeat for MySQL is made for Access rows only. There, what was written must survive
        // a second Access reading: '%100!%%' ESCAPE '!' must not be escaped again, 1- -5 must not
        // gain another blank, and a clock value already turned into a literal must stay that
        // literal.
        if (!mysqlForm) {
            EXPECT_EQ(rewrite(mysql, Engine::MySQL).toStdString(), mysql.toStdString()) << c.what << " (MySQL, twice)";
        }
        // Asks for SQLite again after the MySQL calls. If an answer were kept under the
        // statement's text alone, this call could bring back the MySQL text, and the rows whose
        // two expectations differ would fail.
        EXPECT_EQ(rewrite(in, Engine::SQLite), sqlite) << c.what << " (cached)";
    }
};

// Rows are independent, so their order is free. For a LIKE, the MySQL column shows which of three
// ways out applies. Plain wildcards are translated: 'Dupon?' becomes 'Dupon_'. A character that is
// a wildcard only to MySQL gets an ESCAPE clause: '*100[%]*' becomes '%100!%%' ESCAPE '!'. A real
// class or a bound pattern needs REGEXP: '[A-C]*' becomes '^[A-C]'. SQLite keeps the Access
// pattern in all three cases, since its LIKE is served by a matcher that reads Access wildcards.
const Case kAccessCases[] = {
    // Literals and tokens the rewriting must leave alone.
    {"plain select", "Select * from CV where Num = 3", "Select * from CV where Num = 3", nullptr},
    {"keyword case kept (filters dodge searches on purpose)", "Select * from CV wHere Nom = 'a' WHERE",
     "Select * from CV wHere Nom = 'a' WHERE", nullptr},
    {"wildcards and functions inside a plain literal",
     "Update CV set Nom = 'Now() - 5 * ? #2024-01-01# & TOP 5' where Nom not in ('L?Oréal','a*')",
     "Update CV set Nom = 'Now() - 5 * ? #2024-01-01# & TOP 5' where Nom not in ('L?Oréal','a*')", nullptr},
    {"doubled apostrophes and CR LF inside a pattern",
     "Select * from Evenements where Detail like '*AO-12\r\n*' and Detail like '*lié à l''offre *'",
     "Select * from Evenements where Detail like '*AO-12\r\n*' and Detail like '*lié à l''offre *'",
     "Select * from Evenements where Detail like '%AO-12\r\n%' and Detail like '%lié à l''offre %'"},
    {"count(*) and select * are not patterns", "Select Count(*) as NB, * from Societes",
     "Select Count(*) as NB, * from Societes", nullptr},
    {"double-quoted text is a literal", "Select * from CV where Nom = \"O'Brien\"",
     "Select * from CV where Nom = 'O''Brien'", nullptr},
    {"backslashes are plain characters", "Select * from CV where NomFichier = 'C:\\cv\\a.doc'",
     "Select * from CV where NomFichier = 'C:\\cv\\a.doc'",
     "Select * from CV where NomFichier = CONCAT('C:', CHAR(92 USING utf8mb4), 'cv', CHAR(92 USING utf8mb4), 'a.doc')"},
    {"empty list, no blank before a parenthesis", "Select * from CV where Num in() and Categorie in('Expériences','x')",
     "Select * from CV where Num in() and Categorie in('Expériences','x')", nullptr},
    {"two minus signs never make a comment", "Select * from CV where Num = 1--5",
     "Select * from CV where Num = 1- -5", nullptr},
    {"a #…# that is no date stays (saved-report placeholder)", "Select * from Evenements where DateEvenement = #parametre#",
     "Select * from Evenements where DateEvenement = #parametre#", nullptr},
    {"distinct(x) is the keyword", "Select distinct(left(CP,2)) as tri,count(*) as Nb from CV group by left(CP,2) order by 1",
     "Select distinct(leftstr(CP,2)) as tri,count(*) as Nb from CV group by leftstr(CP,2) order by 1",
     "Select distinct(left(CP,2)) as tri,count(*) as Nb from CV group by left(CP,2) order by 1"},

    // Date literals.
    {"#yyyy-mm-dd# with a time", "Select * from Evenements where DateEvenement >= #2024-03-15 09:00:00# and DateEvenement < #2024-03-16#",
     "Select * from Evenements where DateEvenement >= '2024-03-15 09:00:00' and DateEvenement < '2024-03-16 00:00:00'", nullptr},
    {"#mm/dd/yyyy#, #yyyy/mm/dd#", "Select * from Evenements where DateEvenement >= #03/15/2024# and DateEvenement < #2030/01/01#",
     "Select * from Evenements where DateEvenement >= '2024-03-15 00:00:00' and DateEvenement < '2030-01-01 00:00:00'", nullptr},
    {"#dd/mm/yyyy# read day first when month first is no date", "Select * from CV where DateNaissance = #15/03/1990 08:05#",
     "Select * from CV where DateNaissance = '1990-03-15 08:05:00'", nullptr},
    {"full date-time equality", "Select * from Messages where dateheure = #2024-03-15 10:11:12# and EmailExpediteur = 'a@b.fr'",
     "Select * from Messages where dateheure = '2024-03-15 10:11:12' and EmailExpediteur = 'a@b.fr'", nullptr},
    {"date literal in VALUES", "Insert into CVAO (NumCV, NumAO, DateLien, Categorie, Utilisateur) Values (1, 2, #2024-03-15#, 'Pressentis', 'Marie')",
     "Insert into CVAO (NumCV, NumAO, DateLien, Categorie, Utilisateur) Values (1, 2, '2024-03-15 00:00:00', 'Pressentis', 'Marie')", nullptr},
    {"=< and a date literal", "Select * from CV where datenaissance =< #2000-01-01#",
     "Select * from CV where datenaissance <= '2000-01-01 00:00:00'", nullptr},

    // French dates written as quoted text into or against date columns.
    {"quoted French dates in an insert",
     "Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) values (12,'15/03/2024 14:30',now,'Systeme','01/02/2024')",
     "Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) values (12,'2024-03-15 14:30:00',now(),'Systeme','01/02/2024')",
     "Insert into Evenements(NumSoc,DateEvenement,DateCreationEvt,Utilisateur,Detail) values (12,'2024-03-15 14:30:00','2024-03-15 10:30:00','Systeme','01/02/2024')"},
    {"quoted date in SET, comparisons, IN and BETWEEN",
     "Update Evenements set DateEvenement = '20/03/2024 09:15' where E.DateCreationEvt > '1/2/2024' and '31/12/2023' < DateFin and DateDebut in ('02/01/2024', '') and DateLien between '01/01/2024' and '31/01/2024'",
     "Update Evenements set DateEvenement = '2024-03-20 09:15:00' where E.DateCreationEvt > '2024-02-01 00:00:00' and '2023-12-31 00:00:00' < DateFin and DateDebut in ('2024-01-02 00:00:00', '') and DateLien between '2024-01-01 00:00:00' and '2024-01-31 00:00:00'",
     nullptr},
    {"left() of a date sees the French text", "Select * from CV where left(DateNaissance,5) = '15/03' and left(Nom,5) = 'Dupon'",
     "Select * from CV where leftstr(accesstext(DateNaissance),5) = '15/03' and leftstr(Nom,5) = 'Dupon'",
     "Select * from CV where left(IF(TIME(DateNaissance)=0,DATE_FORMAT(DateNaissance,'%d/%m/%Y'),DATE_FORMAT(DateNaissance,'%d/%m/%Y %H:%i:%s')),5) = '15/03' and left(Nom,5) = 'Dupon'"},

    // Now, Date and day arithmetic (the time of day is kept).
    {"Now() - n", "Select * from CV where DateIntegration >= Now() - 5",
     "Select * from CV where DateIntegration >= adddays(now(), -5)",
     "Select * from CV where DateIntegration >= '2024-03-10 10:30:00'"},
    {"now without parentheses, now +n",
     "Select * from AO where DateCreation <= now and DateCreation >= Now() - 30 and (DateLimite <= now +5)",
     "Select * from AO where DateCreation <= now() and DateCreation >= adddays(now(), -30) and (DateLimite <= adddays(now(), 5))",
     "Select * from AO where DateCreation <= '2024-03-15 10:30:00' and DateCreation >= '2024-02-14 10:30:00' and (DateLimite <= '2024-03-20 10:30:00')"},
    {"Now() in VALUES", "Insert into Messages (NumSoc, DateHeure, Sujet) values (0, Now() ,'Objet')",
     "Insert into Messages (NumSoc, DateHeure, Sujet) values (0, now() ,'Objet')",
     "Insert into Messages (NumSoc, DateHeure, Sujet) values (0, '2024-03-15 10:30:00' ,'Objet')"},
    {"Now() + 1, Date(), Date() - 1", "Select Date(), Date() - 1, Now() + 1 from CV",
     "Select curdate(), adddays(curdate(), -1), adddays(now(), 1) from CV",
     "Select '2024-03-15 00:00:00', '2024-03-14 00:00:00', '2024-03-16 10:30:00' from CV"},
    {"date column plus days", "Select * from Evenements where DateEvenement > DateCreationEvt + 7",
     "Select * from Evenements where DateEvenement > adddays(DateCreationEvt, 7)",
     "Select * from Evenements where DateEvenement > (DateCreationEvt + INTERVAL 7 DAY)"},
    {"date minus date is a number of days", "Select avg(DateClient - DateCreation) as ms from Societes where DateClient Is Null",
     "Select avg((julianday(DateClient) - julianday(DateCreation))) as ms from Societes where DateClient Is Null",
     "Select avg((TIMESTAMPDIFF(SECOND,DateCreation,DateClient)/86400)) as ms from Societes where DateClient Is Null"},
    {"a number minus a number stays", "Select Num - 5, Montant1 * 2 - 1 from Finance where Num > Numero - 1",
     "Select Num - 5, Montant1 * 2 - 1 from Finance where Num > Numero - 1", nullptr},
    {"day(now), month(now); year() compared with text",
     "Select * from Evenements where day(DateEvenement) = day(now) and month(DateEvenement) = month(now) and year(DateEvenement) = '2024'",
     "Select * from Evenements where CAST(day(DateEvenement) AS INTEGER) = CAST(day(now()) AS INTEGER) and CAST(month(DateEvenement) AS INTEGER) = CAST(month(now()) AS INTEGER) and CAST(year(DateEvenement) AS INTEGER) = '2024'",
     "Select * from Evenements where day(DateEvenement) = day('2024-03-15 10:30:00') and month(DateEvenement) = month('2024-03-15 10:30:00') and year(DateEvenement) = '2024'"},
    {"mixed filter: CURDATE() - INTERVAL next to Access text",
     "Select * from CV where DateModification < CURDATE()- INTERVAL 180 DAY and Nom like '%dup*' and DateIntegration > #2024-01-01#",
     "Select * from CV where DateModification < adddays(curdate(), -180) and Nom like '%dup*' and DateIntegration > '2024-01-01 00:00:00'",
     "Select * from CV where DateModification < '2023-09-17 00:00:00' and Nom like '%dup%' and DateIntegration > '2024-01-01 00:00:00'"},

    // LIKE patterns.
    {"* and ?", "Select * from Societes where Categorie not like '*CLIENT*' and Nom Like 'Dupon?'",
     "Select * from Societes where Categorie not like '*CLIENT*' and Nom Like 'Dupon?'",
     "Select * from Societes where Categorie not like '%CLIENT%' and Nom Like 'Dupon_'"},
    {"blank-separated numbers", "Select * from Lexique where NumCV like '* 12 *'",
     "Select * from Lexique where NumCV like '* 12 *'", "Select * from Lexique where NumCV like '% 12 %'"},
    {"classes need REGEXP on MySQL", "Select * from CV where CV.Fonction like '*ing[ée]nieur*' or Nom LIKE '[A-C]*' or Nom NOT LIKE '[!a-z]?'",
     "Select * from CV where CV.Fonction like '*ing[ée]nieur*' or Nom LIKE '[A-C]*' or Nom NOT LIKE '[!a-z]?'",
     "Select * from CV where CV.Fonction REGEXP 'ing[ée]nieur' or Nom REGEXP '^[A-C]' or Nom NOT REGEXP '(?s)^[^a-z].(?!.)'"},
    {"escaped user text: characters that stand for themselves",
     "Select * from CV where Nom like '*100[%]*' or Nom like '*a[_]b[*][?]*' or Nom like '*C#*' or Nom like 'a\\b*'",
     "Select * from CV where Nom like '*100[%]*' or Nom like '*a[_]b[*][?]*' or Nom like '*C#*' or Nom like 'a\\b*'",
     "Select * from CV where Nom like '%100!%%' ESCAPE '!' or Nom like '%a!_b*?%' ESCAPE '!' or Nom like '%C#%' or Nom like CONCAT('a', CHAR(92 USING utf8mb4), 'b%') ESCAPE '!'"},
    {"a colon before a rewritten literal never makes a parameter (nor the LIKE a REGEXP)",
     "Select * from CV where Nom like:'a\\b' or Nom like :'c\\d'",
     "Select * from CV where Nom like:'a\\b' or Nom like :'c\\d'",
     "Select * from CV where Nom like: CONCAT('a', CHAR(92 USING utf8mb4), 'b') or Nom like : CONCAT('c', CHAR(92 USING utf8mb4), 'd')"},
    {"True right after an operand (no statement writes that) reads as the subtraction its -1 makes",
     "Select * from CV where Actif = True or t True & Nom",
     "Select * from CV where Actif <> 0 or (ifnull(t -1,'') || ifnull(Nom,''))",
     "Select * from CV where Actif <> 0 or CONCAT_WS('', t -1, Nom)"},
    {"date arithmetic right after another operand stays (its parentheses would read as that name's arguments)",
     "Select * from CV where e DateFin - DateDebut & Nom or x = DateFin - DateDebut",
     "Select * from CV where e DateFin - DateDebut & Nom or x = (julianday(DateFin) - julianday(DateDebut))",
     "Select * from CV where e DateFin - DateDebut & Nom or x = (TIMESTAMPDIFF(SECOND,DateDebut,DateFin)/86400)"},
    {"True written -1 is read by the later passes as a sign and a number, as the next rewriting reads it",
     "Select Num - True & Nom, True & Nom from CV",
     "Select (ifnull(Num - -1,'') || ifnull(Nom,'')), (ifnull(-1,'') || ifnull(Nom,'')) from CV",
     "Select CONCAT_WS('', Num - -1, Nom), CONCAT_WS('', -1, Nom) from CV"},
    {"two clock values side by side stay two literals on MariaDB (no statement writes that)",
     "Select Date()Date(), Now() from CV",
     "Select curdate()curdate(), now() from CV",
     "Select '2024-03-15 00:00:00' '2024-03-15 00:00:00', '2024-03-15 10:30:00' from CV"},
    {"a [ without ] is itself", "Select * from CV where Nom like '*[abc*'",
     "Select * from CV where Nom like '*[abc*'", "Select * from CV where Nom like '%[abc%' ESCAPE '!'"},
    {"LIKE without wildcard", "Select * from Liens where Titrelien like 'googlemap'",
     "Select * from Liens where Titrelien like 'googlemap'", nullptr},
    {"REGEXP of a mixed filter stays", "Select * from CV where Nom REGEXP '[A-C]' and Prenom like 'J*'",
     "Select * from CV where Nom REGEXP '[A-C]' and Prenom like 'J*'", "Select * from CV where Nom REGEXP '[A-C]' and Prenom like 'J%'"},
    {"bound patterns: REGEXP on MySQL", "Select * from CV where Nom like ? and Prenom = ? and Ville like :ville",
     "Select * from CV where Nom like ? and Prenom = ? and Ville like :ville",
     "Select * from CV where Nom REGEXP ? and Prenom = ? and Ville REGEXP :ville"},

    // Other forms.
    {"TOP n", "Select TOP 300 * from CV where Num > 5", "Select * from CV where Num > 5 LIMIT 300", nullptr},
    {"top n with ORDER BY and a semicolon", "Select top 5000 * from CVAO order by DateLien Desc;",
     "Select * from CVAO order by DateLien Desc LIMIT 5000;", nullptr},
    {"Delete *", " Delete * From Evenements where NumSoc = 4", " Delete From Evenements where NumSoc = 4", nullptr},
    {"True and False", "Select * from Referentiel where Actif = TRUE and Famille <> '' order by Famille",
     "Select * from Referentiel where Actif <> 0 and Famille <> '' order by Famille", nullptr},
    {"False, <> True, True assigned",
     "Update Messages set MajBase = True, Vu = (select max(Num) from CV where Actif = True), Type = False where MAJbase = false and Type <> 'CAND' and Actif <> True",
     "Update Messages set MajBase = -1, Vu = (select max(Num) from CV where Actif <> 0), Type = 0 where MAJbase = 0 and Type <> 'CAND' and Actif = 0", nullptr},
    {"a bare column as condition", "Select * from Processus where Actif and Declencheur = 3",
     "Select * from Processus where Actif and Declencheur = 3", nullptr},
    {"& concatenation where Null counts as empty",
     "Update AO set EtatAo = 'Clos',Remarques = Remarques & 'Clos le 15/03' where Num = 3",
     "Update AO set EtatAo = 'Clos',Remarques = (ifnull(Remarques,'') || 'Clos le 15/03') where Num = 3",
     "Update AO set EtatAo = 'Clos',Remarques = CONCAT_WS('', Remarques, 'Clos le 15/03') where Num = 3"},
    {"& of a call and a literal, then an alias",
     "Select left(CP,3) & '00' as cpbis,Categorie,count(*) as nb from Societes where CP <>'' group by CP,Categorie ",
     "Select (ifnull(leftstr(CP,3),'') || '00') as cpbis,Categorie,count(*) as nb from Societes where CP <>'' group by CP,Categorie ",
     "Select CONCAT_WS('', left(CP,3), '00') as cpbis,Categorie,count(*) as nb from Societes where CP <>'' group by CP,Categorie "},
    {"dates as text: Now(), a date literal", "Select left(Now(), 10), 'Le ' & #2024-03-05#",
     "Select leftstr(accesstext(now()), 10), ('Le ' || accesstext('2024-03-05 00:00:00'))",
     "Select left(IF(TIME('2024-03-15 10:30:00')=0,DATE_FORMAT('2024-03-15 10:30:00','%d/%m/%Y'),DATE_FORMAT('2024-03-15 10:30:00','%d/%m/%Y %H:%i:%s')), 10), CONCAT_WS('', 'Le ', IF(TIME('2024-03-05 00:00:00')=0,DATE_FORMAT('2024-03-05 00:00:00','%d/%m/%Y'),DATE_FORMAT('2024-03-05 00:00:00','%d/%m/%Y %H:%i:%s')))"},
    {"& chain with arithmetic and a date", "Select Nom & ' ' & Num + 1 & DateNaissance from CV",
     "Select (ifnull(Nom,'') || ' ' || ifnull(Num + 1,'') || ifnull(accesstext(DateNaissance),'')) from CV",
     "Select CONCAT_WS('', Nom, ' ', Num + 1, IF(TIME(DateNaissance)=0,DATE_FORMAT(DateNaissance,'%d/%m/%Y'),DATE_FORMAT(DateNaissance,'%d/%m/%Y %H:%i:%s'))) from CV"},
    {"& inside a parenthesised operand is written first",
     "Select Nom & ' ' & (Prenom & ' - ' & Fonction) from CV where (Nom & Prenom) <> '' and ucase(Nom & '-') & Ville = 'x'",
     "Select (ifnull(Nom,'') || ' ' || ifnull(((ifnull(Prenom,'') || ' - ' || ifnull(Fonction,''))),'')) from CV where ((ifnull(Nom,'') || ifnull(Prenom,''))) <> '' and (ifnull(ucase((ifnull(Nom,'') || '-')),'') || ifnull(Ville,'')) = 'x'",
     "Select CONCAT_WS('', Nom, ' ', (CONCAT_WS('', Prenom, ' - ', Fonction))) from CV where (CONCAT_WS('', Nom, Prenom)) <> '' and CONCAT_WS('', ucase(CONCAT_WS('', Nom, '-')), Ville) = 'x'"},
    {"& right after a bare name is no chain that can be read",
     "select left Nom & 'x', right -(2) & 'y' from CV", "select left Nom & 'x', right -(2) & 'y' from CV", nullptr},
    // After a dot, written CONCAT_WS(...) or adddays(...), a chain or a date sum would read as
    // a call qualified by the name before the dot at the next rewriting, and join the chain
    // that name ends.
    {"& and date arithmetic right after a dot",
     "Select Nom & x .'a' & Prenom, Nom & x .#2024-01-01# + 1 from CV",
     "Select Nom & x .'a' & Prenom, Nom & x .'2024-01-01 00:00:00' + 1 from CV", nullptr},
    {"a literal holding a backslash right after a dot, and a call qualified by a name, in chains",
     "Select Nom & x .'C:\\cv' & Prenom, Nom & x.f(1) & 'a' from CV",
     "Select Nom & x .'C:\\cv' & Prenom, Nom & x.f(1) & 'a' from CV",
     "Select Nom & x .CONCAT('C:', CHAR(92 USING utf8mb4), 'cv') & Prenom, Nom & x.f(1) & 'a' from CV"},
    {"a chain in FROM before a word names no table",
     "Select * from Et & 'x' C where c.Num = 1", "Select * from (ifnull(Et,'') || 'x') C where c.Num = 1",
     "Select * from CONCAT_WS('', Et, 'x') C where c.Num = 1"},
    {"& next to an operator with nothing on its other side",
     "Select '' & DateCreation - DateClient - from CV", "Select '' & DateCreation - DateClient - from CV", nullptr},
    {"bracketed names holding a backquote, a quote, a backslash, =<",
     "Select [Nom`x], [O'Brien], [C:\\dossier], [a=<b] from [cv] where [a=<b] =< 3",
     "Select [Nom`x], [O'Brien], [C:\\dossier], [a=<b] from [CV] where [a=<b] <= 3",
     "Select `Nom``x`, `O'Brien`, `C:\\dossier`, `a=<b` from `CV` where `a=<b` <= 3"},
    {"a chain after a qualified name ending in a keyword stays",
     "Select Nom & E.TABLE() & a from CV", "Select Nom & E.TABLE() & a from CV", nullptr},
    {"two quoted names side by side stay two names",
     "Select [a][b], [c]`d` from CV", "Select [a][b], [c]`d` from CV", "Select `a` `b`, `c` `d` from CV"},
    // An unclosed name is a fault the engine reports: what follows it stays as written, or
    // the quote would pair with one written further on at the next rewriting.
    {"an unclosed backquote, bracketed names after it",
     "Select * from [cv] where ` [c\\d] = 2 and [e=<f] =< 3",
     "Select * from [CV] where ` [c\\d] = 2 and [e=<f] =< 3",
     "Select * from `CV` where ` [c\\d] = 2 and [e=<f] =< 3"},
    {"an unclosed bracket", "Select * from cv where Num =< 3 and [Nom = 'a' and x =< #2024-01-01#",
     "Select * from CV where Num <= 3 and [Nom = 'a' and x =< #2024-01-01#", nullptr},
    {"derived table without a name",
     "select count(*) as nb from (Select distinct NumSoc as nb from Evenements where DateCreationEvt >= #2024-01-01#)",
     "select count(*) as nb from (Select distinct NumSoc as nb from Evenements where DateCreationEvt >= '2024-01-01 00:00:00')",
     "select count(*) as nb from (Select distinct NumSoc as nb from Evenements where DateCreationEvt >= '2024-01-01 00:00:00') AS dt1"},
    {"derived tables with and without names, a sub-select in WHERE",
     "select * from (select Num from CV) T, (select Num from AO) where Num in (select NumSoc from Messages)",
     "select * from (select Num from CV) T, (select Num from AO) where Num in (select NumSoc from Messages)",
     "select * from (select Num from CV) T, (select Num from AO) AS dt1 where Num in (select NumSoc from Messages)"},
    {"TOP and a derived table inside an operand of &",
     "Select Nom & (select top 1 Ville from Societes) & (select count(*) from (select Num from CV)) from AO",
     "Select (ifnull(Nom,'') || ifnull((select Ville from Societes LIMIT 1),'') || ifnull((select count(*) from (select Num from CV)),'')) from AO",
     "Select CONCAT_WS('', Nom, (select Ville from Societes LIMIT 1), (select count(*) from (select Num from CV) AS dt1)) from AO"},
    {"ORDER BY inside UNION branches",
     "Select Article1, sum(Montant1 * Quantite1) as tot from Finance where TypeDocument like 'Fact*' group by Article1 order by 2 desc union Select Article2 as Article1, sum(Montant2 * Quantite2) as tot from Finance  where TypeDocument like 'Fact*' group by Article2 order by 2 desc",
     "Select Article1, sum(Montant1 * Quantite1) as tot from Finance where TypeDocument like 'Fact*' group by Article1 union Select Article2 as Article1, sum(Montant2 * Quantite2) as tot from Finance  where TypeDocument like 'Fact*' group by Article2 order by 2 desc",
     "Select Article1, sum(Montant1 * Quantite1) as tot from Finance where TypeDocument like 'Fact%' group by Article1 union Select Article2 as Article1, sum(Montant2 * Quantite2) as tot from Finance  where TypeDocument like 'Fact%' group by Article2 order by 2 desc"},
    {"two ORDER BY before a UNION", "Select a from CV order by 1 order by 2 union Select b from AO order by 1",
     "Select a from CV union Select b from AO order by 1", nullptr},
    {"correlated sub-selects with aliases without AS",
     "select E.NumSoc from Evenements E where E.Num in (select EE.Num from Evenements EE where EE.DateEvenement = (select Max(DateEvenement) from evenements where Evenements.NumSoc = EE.NumSoc))",
     "select E.NumSoc from Evenements E where E.Num in (select EE.Num from Evenements EE where EE.DateEvenement = (select Max(DateEvenement) from Evenements where Evenements.NumSoc = EE.NumSoc))",
     nullptr},
    {"table names in their canonical case, columns and aliases untouched",
     "select raisonsociale from societes, cv, [cvao] where ao.Num = cv.NumSoc and x.societes = 1 and Num as ao",
     "select raisonsociale from Societes, CV, [CVAO] where AO.Num = CV.NumSoc and x.societes = 1 and Num as ao",
     "select raisonsociale from Societes, CV, `CVAO` where AO.Num = CV.NumSoc and x.societes = 1 and Num as ao"},
    {"aliases as declared", "select e.NumSoc from Evenements E, (select NumSoc from CV) as Sub where e.Num = sub.NumSoc and E.Num > 0",
     "select E.NumSoc from Evenements E, (select NumSoc from CV) as Sub where E.Num = Sub.NumSoc and E.Num > 0", nullptr},
    {"DocumentsAO", "Delete from DocumentsAO where NumAO = 4", "Delete from DocumentsAo where NumAO = 4", nullptr},
    {"functions", "select iif(Actif, 'Oui', 'Non'), len(Nom), mid(Nom, 2, 3), instr(2, Nom, 'a'), instr(Nom, 'b'), ucase(Nom), lcase(Nom), right(Nom, 2) from CV",
     "select iif(Actif, 'Oui', 'Non'), len(Nom), mid(Nom, 2, 3), instr(2, Nom, 'a'), instr(Nom, 'b'), ucase(Nom), lcase(Nom), rightstr(Nom, 2) from CV",
     "select IF(Actif, 'Oui', 'Non'), CHAR_LENGTH(Nom), SUBSTRING(Nom, 2, 3), LOCATE('a', Nom, 2), instr(Nom, 'b'), ucase(Nom), lcase(Nom), right(Nom, 2) from CV"},
    {"format of a date", "select format(DateCreation, 'dd/mm/yyyy hh:nn'), format(DateCreation, 'hh:mm') from CV",
     "select format(DateCreation, 'dd/mm/yyyy hh:nn'), format(DateCreation, 'hh:mm') from CV",
     "select DATE_FORMAT(DateCreation, '%d/%m/%Y %H:%i'), DATE_FORMAT(DateCreation, '%H:%i') from CV"},

    // Table definitions.
    {"CREATE TABLE in Access types", "CREATE TABLE SyncGCal(AgendaId  LONGTEXT,EventId   LONGTEXT,NumEvt  TEXT,DtMaj  DATETIME,Deleted BIT)",
     "CREATE TABLE SyncGCal(AgendaId  TEXT COLLATE NOCASE,EventId   TEXT COLLATE NOCASE,NumEvt  TEXT COLLATE NOCASE,DtMaj  DATETIME,Deleted INTEGER)",
     "CREATE TABLE SyncGCal(AgendaId  LONGTEXT,EventId   LONGTEXT,NumEvt  VARCHAR(255),DtMaj  DATETIME,Deleted TINYINT(1))"},
    {"ALTER TABLE text(250)", "Alter table Finance add column Objet text(250)",
     "Alter table Finance add column Objet TEXT COLLATE NOCASE", "Alter table Finance add column Objet VARCHAR(250)"},
    {"ALTER TABLE integer", "Alter table Finance add column Numero integer", "Alter table Finance add column Numero INTEGER",
     "Alter table Finance add column Numero INT"},
    {"what follows a column list is no operand", "CREATE TABLE T (Num COUNTER, Nom text(50))&a",
     "CREATE TABLE T (Num INTEGER PRIMARY KEY AUTOINCREMENT, Nom TEXT COLLATE NOCASE)",
     "CREATE TABLE T (Num INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Nom VARCHAR(50))&a"},
    {"a table made from a select has no column list",
     "CREATE TABLE T AS SELECT Nom & Prenom FROM cv WHERE Num in (1, 2) order by 1",
     "CREATE TABLE T AS SELECT (ifnull(Nom,'') || ifnull(Prenom,'')) FROM CV WHERE Num in (1, 2) order by 1",
     "CREATE TABLE T AS SELECT CONCAT_WS('', Nom, Prenom) FROM CV WHERE Num in (1, 2) order by 1"},
    {"byte and single read back as what they were written for MySQL",
     "CREATE TABLE T (a BYTE, b SINGLE, c REAL, d FLOAT4, e FLOAT, f TINYINT)",
     "CREATE TABLE T (a INTEGER, b REAL, c REAL, d REAL, e REAL, f INTEGER)",
     "CREATE TABLE T (a TINYINT UNSIGNED, b FLOAT4, c FLOAT4, d FLOAT4, e DOUBLE, f TINYINT(1))"},
    {"counter, currency, memo, yes/no", "CREATE TABLE T (Num COUNTER, Prix CURRENCY, Note MEMO, Ok YESNO, Taux DOUBLE)",
     "CREATE TABLE T (Num INTEGER PRIMARY KEY AUTOINCREMENT, Prix NUMERIC, Note TEXT COLLATE NOCASE, Ok INTEGER, Taux REAL)",
     "CREATE TABLE T (Num INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Prix DECIMAL(19,4), Note LONGTEXT, Ok TINYINT(1), Taux DOUBLE)"},
};

// The rewriting must decide by context, and several rows pin that down. '01/02/2024' stays text
// when it goes into Detail, while '15/03/2024 14:30' in the same VALUES list becomes '2024-03-15
// 14:30:00' because its position matches DateEvenement. "= True" as a condition becomes "<> 0", so
// that any nonzero value counts as true, but as an assignment it becomes "= -1". A minus becomes
// date arithmetic only when a date is involved: Num - 5 is left as it is.
TEST_F(SqlDialect, AccessStatements)
{
    // One chain traced: in Nom & ' ' & Num + 1 & DateNaissance the plus binds tighter than &, so
    // there are four operands, Num + 1 being one. SQLite gets them joined by ||, each operand that
    // could be Null wrapped in ifnull(...,'') because || with a Null gives Null; the literal ' '
    // needs no wrapping. MySQL gets CONCAT_WS('', ...), which skips Nulls by itself. The date is
    // first turned into French text on both engines, as Access would show it.
    for (const Case& c : kAccessCases)
        check(c, false);
}

// Input already in MySQL's own form, so the MySQL column is mostly the input unchanged: CURDATE()
// - INTERVAL 180 DAY stays a call here, whereas the same words inside an Access statement are
// computed from the clock. What does change for MySQL are backslash escapes, dates in other
// notations, the case of table names, and LIKE patterns that need an ESCAPE clause. Most of the
// work shows in the SQLite column.
const Case kMySqlFormCases[] = {
    {"CURDATE() - INTERVAL n DAY", " where DateModification < CURDATE()- INTERVAL 180 DAY",
     " where DateModification < adddays(curdate(), -180)", " where DateModification < CURDATE()- INTERVAL 180 DAY"},
    {"curdate() +/- INTERVAL", " where DateEvenement >= curdate() - INTERVAL 5 DAY and DateEvenement < CURDATE() + INTERVAL 1 DAY and DtMAJ > NOW() - INTERVAL 2 MONTH",
     " where DateEvenement >= adddays(curdate(), -5) and DateEvenement < adddays(curdate(), 1) and DtMAJ > datetime(now(), '-2 months')",
     " where DateEvenement >= curdate() - INTERVAL 5 DAY and DateEvenement < CURDATE() + INTERVAL 1 DAY and DtMAJ > NOW() - INTERVAL 2 MONTH"},
    {"limit", "Select * from CVAO order by DateLien Desc limit 0,5000", "Select * from CVAO order by DateLien Desc limit 0,5000", nullptr},
    {"REGEXP and MD5", "Select Num, MD5(Contenu) as Hash from Documents where Nom REGEXP '[A-C]'",
     "Select Num, MD5(Contenu) as Hash from Documents where Nom REGEXP '[A-C]'", nullptr},
    {"% patterns; * ? [ are themselves", " where Source LIKE '%+OK%' and NomDocument NOT LIKE '%.eml' and x like '*?[%'",
     " where Source LIKE '%+OK%' and NomDocument NOT LIKE '%.eml' and x like '[*][?][[]%'",
     " where Source LIKE '%+OK%' and NomDocument NOT LIKE '%.eml' and x like '*?[%' ESCAPE '!'"},
    {"backslash escapes made standard", " where NomDocument = 'l\\'offre.doc' and Chemin = 'C:\\\\dossier' and Nom like 'a\\%b%'",
     " where NomDocument = 'l''offre.doc' and Chemin = 'C:\\dossier' and Nom like 'a[%]b%'",
     " where NomDocument = 'l''offre.doc' and Chemin = CONCAT('C:', CHAR(92 USING utf8mb4), 'dossier') and Nom like 'a!%b%' ESCAPE '!'"},
    {"row values and month/day", " where (MONTH(DateNaissance), DAY(DateNaissance)) = (MONTH(CURDATE()),DAY(CURDATE()))",
     " where (CAST(MONTH(DateNaissance) AS INTEGER), CAST(DAY(DateNaissance) AS INTEGER)) = (CAST(MONTH(curdate()) AS INTEGER),CAST(DAY(curdate()) AS INTEGER))",
     " where (MONTH(DateNaissance), DAY(DateNaissance)) = (MONTH(CURDATE()),DAY(CURDATE()))"},
    {"quoted dates: yyyy/mm/dd, unpadded, MM/DD/YYYY hh:mm:ss",
     " where DateEvenement >= '2024/03/15' and DateCreation >= '2024-3-5' or (DateHeure = '03/15/2024 10:11:12')",
     " where DateEvenement >= '2024-03-15 00:00:00' and DateCreation >= '2024-03-05 00:00:00' or (DateHeure = '2024-03-15 10:11:12')",
     nullptr},
    {"backquoted names in their canonical case", "select * from `documentsao` where `NumAo` = 3",
     "select * from `DocumentsAo` where `NumAo` = 3", nullptr},
    {"INSERT from SELECT",
     "INSERT INTO `Documents`(`NumSoc`, `DateCreation`, `NomDocument`, `Contenu`, `Utilisateur`) SELECT 12, '2024-03-15 10:00:00', NomDocument, Contenu, 'Systeme' FROM PjMails WHERE NumMsg = 4",
     "INSERT INTO `Documents`(`NumSoc`, `DateCreation`, `NomDocument`, `Contenu`, `Utilisateur`) SELECT 12, '2024-03-15 10:00:00', NomDocument, Contenu, 'Systeme' FROM PjMails WHERE NumMsg = 4",
     nullptr},
    {"CREATE TABLE with backquotes and BOOL", "CREATE TABLE `SyncGCal`(`AgendaId`  TEXT,`NumEvt`  VARCHAR(250),`DtMaj`  DATETIME,`Deleted`  BOOL);",
     "CREATE TABLE `SyncGCal`(`AgendaId`  TEXT COLLATE NOCASE,`NumEvt`  TEXT COLLATE NOCASE,`DtMaj`  DATETIME,`Deleted`  INTEGER);",
     "CREATE TABLE `SyncGCal`(`AgendaId`  TEXT,`NumEvt`  VARCHAR(250),`DtMaj`  DATETIME,`Deleted`  BOOL);"},
    {"CREATE TABLE with keys and table options",
     "CREATE TABLE IF NOT EXISTS `DocumentsAo` (`Num` int(11) NOT NULL AUTO_INCREMENT,`NumAo` int(11) NOT NULL DEFAULT '-1',`NomDocument` varchar(250) COLLATE latin1_general_ci NOT NULL,`Contenu` longblob NOT NULL,PRIMARY KEY (`Num`),KEY `NumAo` (`NumAo`)) ENGINE=MyISAM  DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci AUTO_INCREMENT=0 ;",
     "CREATE TABLE IF NOT EXISTS `DocumentsAo` (`Num` INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,`NumAo` INTEGER NOT NULL DEFAULT '-1',`NomDocument` TEXT COLLATE NOCASE NOT NULL,`Contenu` BLOB NOT NULL);",
     "CREATE TABLE IF NOT EXISTS `DocumentsAo` (`Num` int(11) NOT NULL AUTO_INCREMENT,`NumAo` int(11) NOT NULL DEFAULT '-1',`NomDocument` varchar(250) COLLATE latin1_general_ci NOT NULL,`Contenu` longblob NOT NULL,PRIMARY KEY (`Num`),KEY `NumAo` (`NumAo`)) ENGINE=MyISAM  DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci AUTO_INCREMENT=0 ;"},
};

// The pattern 'a\%b%' shows why the form of the input matters. Read as MySQL, the backslash makes
// the first % a plain character, so SQLite gets 'a[%]b%' and MySQL 'a!%b%' ESCAPE '!'. Read as
// Access, the backslash would be a character to look for and both % would be wildcards. In the
// same way '*?[%' holds three plain characters here, which SQLite must receive as '[*][?][[]%'.
TEST_F(SqlDialect, MySqlFormStatements)
{
    // In the row with keys and table options, SQLite accepts AUTOINCREMENT only on a column
    // declared INTEGER PRIMARY KEY, so the separate PRIMARY KEY (`Num`) moves into the column, and
    // the KEY entry and the options after the closing parenthesis are dropped. The rows with MONTH
    // and DAY get a CAST to INTEGER because SQLite then compares them as numbers, even with quoted
    // text on the other side. An interval in months becomes a datetime() modifier, months having
    // no fixed number of days.
    for (const Case& c : kMySqlFormCases)
        check(c, true);
}

// On MariaDB the clock is read when the statement is handed out, not when it was first
// rewritten: a cached statement still follows the clock.
TEST_F(SqlDialect, CachedStatementFollowsTheClock)
{
    // The same string is used for both calls, so the second one can be answered from what the
    // first one left behind. It holds a shifted Now() and a bare Date(), which must both follow
    // the clock. SQLite is not tried: its text keeps now() and curdate() as calls, so it holds no
    // clock value that could grow old.
    const QString sql = QStringLiteral("Select * from CV where DateIntegration >= Now() - 1 and DateModification < Date()");
    // One day off 15/03/2024 10:30 keeps the time of day, while Date() is written as midnight.
    // This first call also stores the statement, so it has to come before the clock is moved.
    EXPECT_EQ(rewriteSql(sql, Engine::MySQL).toStdString(),
              "Select * from CV where DateIntegration >= '2024-03-14 10:30:00' and DateModification < '2024-03-15 00:00:00'");
    // The argument is in milliseconds. Midnight is 13 h 30 min away from 10:30, so 14 hours is
    // enough to cross it; a shorter step would move Now() but leave Date() on the same day, and
    // half of the next check would prove nothing.
    Clock::advance(14 * 3600 * 1000); // 16/03/2024 00:30
    // Both values have moved: 16/03 00:30 less one day is 15/03 00:30, and Date() is now the 16th.
    // A remembered statement with the dates already filled in would still show the 14th and the
    // 15th.
    EXPECT_EQ(rewriteSql(sql, Engine::MySQL).toStdString(),
              "Select * from CV where DateIntegration >= '2024-03-15 00:30:00' and DateModification < '2024-03-16 00:00:00'");
    // A day count may have a fraction, as in Access: half a day is 12 hours, so 16/03 00:30 gives
    // 15/03 12:30. This relies on the advance made above. In the statement after it, 2000000 days
    // are about 5,476 years, which would land before the year 1000 and so gives the lower limit.
    EXPECT_EQ(rewriteSql(QStringLiteral("Select Now() - 0.5"), Engine::MySQL).toStdString(), "Select '2024-03-15 12:30:00'");
    // Day counts past any date MariaDB holds give the nearest date it holds.
    EXPECT_EQ(rewriteSql(QStringLiteral("Select Now() - 1e300, Date() + 99999999, Now() - 2000000"), Engine::MySQL).toStdString(),
              "Select '1000-01-01 00:00:00', '9999-12-31 23:59:59', '1000-01-01 00:00:00'");
}

// A bound pattern is unknown when the statement is rewritten, so its wildcards cannot be
// translated in the text. The rewriting reports which parameters are patterns instead, and the
// values for those positions have to go through likeParameter for the same engine before they are
// bound.
TEST_F(SqlDialect, LikeParametersAreListedInOrder)
{
    // Four question marks, of which three are parameters: the one inside 'like ?' belongs to a
    // literal. It stands between the two real patterns so that counting it by mistake would shift
    // the position of the last one from 2 to 3.
    const RewrittenSql r = rewriteSqlWithParameters(
        QStringLiteral("Select * from CV where Num = ? and Nom like ? and Detail = 'like ?' and Ville Like ?"), Engine::MySQL);
    // LIKE gives way to REGEXP for every bound pattern, whether or not its value will hold a
    // class, because the value may turn out to need one. The literal 'like ?' must come through
    // untouched.
    EXPECT_EQ(r.text.toStdString(), "Select * from CV where Num = ? and Nom REGEXP ? and Detail = 'like ?' and Ville REGEXP ?");
    // Positions count from 0 over all the parameters, not only over the patterns: Num is 0, Nom is
    // 1, Ville is 2. Num is left out because its value is bound as it is.
    EXPECT_EQ(r.likeParameters, (QList<int>{1, 2}));
    // SQLite reports its patterns too, even though its LIKE stays and the value needs no change,
    // so calling code can treat both engines alike.
    EXPECT_EQ(rewriteSqlWithParameters(QStringLiteral("Select * from CV where Nom like ?"), Engine::SQLite).likeParameters,
              (QList<int>{0}));
}

// Covers the value side of a bound pattern. The result for MySQL has to fit the REGEXP that the
// rewriting puts in the statement; binding the raw Access pattern there would give * and ? their
// regular expression meaning.
TEST(SqlDialectLike, ParameterValues)
{
    // SQLite's LIKE reads Access wildcards directly, so the pattern comes back unchanged.
    EXPECT_EQ(likeParameter(QStringLiteral("*O?Brien*"), Engine::SQLite), QStringLiteral("*O?Brien*"));
    // A regular expression matches anywhere in the text while LIKE covers the whole of it, so the
    // anchors carry the meaning. A star at the start drops ^ and a star at the end drops the end
    // mark: "*O?Brien*" needs neither, "Dupont" needs both. A lone star leaves just ^, which any
    // text satisfies, and an empty pattern has both anchors and so matches only empty text.
    const struct {
        // Access notation, where a backslash is an ordinary character. In "*a.b(c)+$^\\*" the
        // pattern ends with one backslash and then a star, which is still a wildcard; that is why
        // the expected expression has no end mark.
        const char* pattern;
        // The end is written (?!.) with (?s), not $, because $ would also match before a final
        // line break. (?s) lets the dot stand for a line break as well, and is put in front only
        // when a dot is used as such. Special characters are made plain by a one-character class,
        // as in [.], except ^ and the backslash, which have a meaning inside brackets too and get
        // a backslash in front.
        const char* regexp;
    } cases[] = {
        {"*O?Brien*", "(?s)O.Brien"},
        {"Dupont", "(?s)^Dupont(?!.)"},
        {"[A-C]*", "^[A-C]"},
        {"*caf[ée]", "(?s)caf[ée](?!.)"},
        {"*a.b(c)+$^\\*", "a[.]b[(]c[)][+][$]\\^\\\\"},
        {"[!0-9\\]*", "^[^0-9\\\\]"},
        {"*100[%]*", "100%"},
        {"", "(?s)^(?!.)"},
        {"*", "^"},
        {"[!0-9]*", "^[^0-9]"},
    };
    // Only the pattern labels a failure, so two rows with the same pattern could not be told
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(likeParameter(QString::fromUtf8(c.pattern), Engine::MySQL).toStdString(), c.regexp) << c.pattern;
}

// Text typed by a user must be found as it stands when it is put into a pattern. The test goes
// through both halves, the escaping and the matcher that reads the result, since either one alone
// could agree with itself and still be wrong.
TEST(SqlDialectLike, EscapedTextMatchesItselfOnly)
{
    // Holds each character with a meaning in one of the pattern notations (% # [ ] _ * ?), plus an
    // accent and an apostrophe.
    const QString hostile = QStringLiteral("100% C# [x]_*?é'");
    const QString escaped = escapeLikeText(hostile);
    // Each special character is wrapped in a class of its own, [ becoming [[]. A closing ] needs
    // nothing, as it means something only after an opening one. The apostrophe is not doubled:
    // escaping for LIKE and quoting for an SQL literal are two separate steps, and text written
    // into a statement needs both.
    EXPECT_EQ(escaped, QStringLiteral("100[%] C[#] [[]x][_][*][?]é'"));
    // The outer stars are added after the escaping, so they remain wildcards and the text may
    // stand anywhere. Escaped along with the rest, they would have to be present in the data.
    const LikePattern p(u'*' + escaped + u'*', LikePattern::Syntax::Access);
    // A class holding a single character counts as that character, not as a class. This is what
    // allows escaped text to stay a LIKE with an ESCAPE clause on MySQL, where a real class would
    // force REGEXP.
    EXPECT_FALSE(p.hasClass());
    // The text differs from the pattern only by case, in X and É, and by the words around it,
    // which the two outer stars take up.
    EXPECT_TRUE(p.matches(QStringLiteral("avant 100% C# [X]_*?É' après")));
    EXPECT_FALSE(p.matches(QStringLiteral("100x C1 ax]_ab'")));
    // Same text but for e in place of é: ignoring case must not go as far as ignoring accents.
    EXPECT_FALSE(p.matches(QStringLiteral("100% C# [x]_*?e'")));
}

// The matcher behind SQLite's LIKE: case ignored in every alphabet, accents kept.
TEST(SqlDialectLike, Matching)
{
    // Several rows come in pairs that differ by one detail, so that the limit of a rule is tested
    // from both sides. "* 12 *" finds 12 between blanks in " 4 12 15 " but not inside 112, and the
    // line break in "*AO-12\r\n*" keeps AO-123 from matching. "*a*b*c" refuses "abcb" because,
    // with no final star, the text must end on the c.
    const struct {
        // % and _ are wildcards in the Access syntax as well. "*%50*" matches "remise 50 %"
        // although the text nowhere has % before 50: the star and the % take up "remise ", then 50
        // matches, and the last star takes the rest. To look for a real %, the pattern must hold
        // [%], as escapeLikeText writes it.
        const char* pattern;
        const char* text;
        // A ? stands for exactly one character, so "Dupon?" refuses "Dupon" and "?" refuses empty
        // text, while * accepts nothing at all.
        bool match;
    } cases[] = {
        {"*CLIENT*", "Anciens clients", true},
        {"SYST*", "Systeme", true},
        {"Écoles*", "écoles de commerce", true},
        {"Écoles*", "ecoles de commerce", false},
        {"*ing[ée]nieur*", "INGÉNIEUR d'études", true},
        {"*ing[ée]nieur*", "ingènieur", false},
        {"[A-C]*", "bernard", true},
        {"[A-C]*", "Dupont", false},
        {"[!A-C]*", "Dupont", true},
        {"Dupon?", "DUPONT", true},
        {"Dupon?", "Dupon", false},
        {"googlemap", "GoogleMap", true},
        {"googlemap", "googlemaps", false},
        {"*AO-12\r\n*", "Offre AO-12\r\nsuite", true},
        {"*AO-12\r\n*", "Offre AO-123\r\n", false},
        {"* 12 *", " 4 12 15 ", true},
        {"* 12 *", " 4 112 ", false},
        {"*%50*", "remise 50 %", true},
        {"a_c", "abc", true},
        {"*[abc", "x[ABC", true},
        {"", "", true},
        {"*", "", true},
        {"?", "", false},
        {"*a*b*c*", "xaxbxcx", true},
        {"*a*b*c", "abcb", false},
    };
    // The text is part of the label here, because the same pattern appears in several rows.
    for (const auto& c : cases)
        EXPECT_EQ(LikePattern(QString::fromUtf8(c.pattern), LikePattern::Syntax::Access).matches(QString::fromUtf8(c.text)),
                  c.match)
            << c.pattern << " / " << c.text;
    // MySQL's reading: only % and _ are wildcards.
    EXPECT_TRUE(LikePattern(u"a*b%", LikePattern::Syntax::MySql, u'\\').matches(u"A*Bcd"));
    // The star has to be found as a star: the x in its place makes the match fail, where the
    // Access syntax would have accepted it.
    EXPECT_FALSE(LikePattern(u"a*b%", LikePattern::Syntax::MySql, u'\\').matches(u"axbcd"));
    // The third argument is the escape character. In C++ "a\\%b" is a\%b, so the % is taken as a
    // plain character and the backslash itself is not looked for in the text.
    EXPECT_TRUE(LikePattern(u"a\\%b", LikePattern::Syntax::MySql, u'\\').matches(u"a%b"));
    // Had the escape been ignored, the % would have matched the x.
    EXPECT_FALSE(LikePattern(u"a\\%b", LikePattern::Syntax::MySql, u'\\').matches(u"axb"));
}

// The stored form must be the one the rewriting gives to date literals for SQLite, yyyy-mm-dd
// hh:mm:ss. SQLite compares these as text, and with fixed widths and the year first the order of
// the text is the order of the dates.
TEST(SqlDialectDates, StorageForm)
{
    // One-digit parts are padded with a zero, without which '2024-3-5' would sort after
    // '2024-12-01'. Milliseconds are cut off, not rounded: 7.654 seconds give 07, so the text
    // stays equal to a literal written to the second.
    EXPECT_EQ(sqliteDateTimeText(QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7, 654))), QStringLiteral("2024-03-05 09:08:07"));
    // An invalid date gives empty text instead of a made-up date. QString compares null and empty
    // as equal, so this check does not settle which of the two comes back.
    EXPECT_EQ(sqliteDateTimeText(QDateTime()), QString());
}

} // namespace
