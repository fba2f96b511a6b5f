// The word index on either engine: the same row texts on the embedded file and on MariaDB, and
// the index a server base of an earlier version gets built once.
//
// The engine fixture (a fresh base per test, MariaDB through the ORV_TEST_MYSQL_* variables,
// skipped when they are unset) is the database tests' own, built into this program too.
#include "DbTestSupport.h"

#include "cvanalysis/Lexique.h"
#include "cvanalysis/LexiqueLists.h"
#include "cvanalysis/NormaliserTermes.h"
#include "shared/TextForms.h"
#include "database/Schema.h"
#include "database/VerrouServeur.h"
#include "TestEnv.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>

using namespace orv;

namespace {

class LexiqueEngines : public test::EngineTest {
protected:
    // The lists of a word, sorted (MariaDB keeps no row order).
    QStringList lists(const QString& mot)
    {
        QStringList r;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = ?"),
                                        {mot}, ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            r << rs.text(QStringLiteral("NumCV"));
        r.sort();
        return r;
    }
};

}

TEST_P(LexiqueEngines, IndexingAndRemovalGiveTheSameRows)
{
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java, Python et l'anglais"), 12))
        << db.lastError().description.toStdString();
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 57));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java"), 125));
    EXPECT_EQ(lists(QStringLiteral("JAVA")), QStringList{QStringLiteral("12 57  125 ")});
    EXPECT_EQ(lists(QStringLiteral("PYTHON")), QStringList{QStringLiteral("12")});

    // Re-indexing 12 takes it out of every list first; an emptied row stays and fills again.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Python"), 12));
    EXPECT_EQ(lists(QStringLiteral("JAVA")), QStringList{QStringLiteral("57 125 ")});
    EXPECT_EQ(lists(QStringLiteral("PYTHON")), QStringList{QStringLiteral("12 ")});

    // "1" and "2" are not "12" nor "125".
    ASSERT_TRUE(RetirerCVLexique(db, QStringLiteral(" 1 2 12 ")));
    EXPECT_EQ(lists(QStringLiteral("JAVA")), QStringList{QStringLiteral("57 125 ")});
    EXPECT_EQ(lists(QStringLiteral("PYTHON")), QStringList{QStringLiteral(" ")});
    ASSERT_TRUE(RetirerCVLexique(db, QStringLiteral("125 57")));
    EXPECT_EQ(lists(QStringLiteral("JAVA")), QStringList{QStringLiteral(" ")});
}

// The journal of the index's changes keeps its last 50,000 rows, pruned each time its numbering
// passes a multiple of 5,000 rather than at every CV.
TEST_P(LexiqueEngines, TheJournalIsPrunedEveryFiveThousandRowsNotAtEveryCV)
{
    for (const int num : {5, 59990})
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO LexiqueJournal (Num, Mot, Ajout, Jeton) VALUES (?, 'X', '1', 1)"),
                               {num}, StatementForm::Native));
    // A server numbers on from the highest row (a base of the pool kept its counter).
    if (GetParam() == Engine::MySQL) {
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE LexiqueJournal AUTO_INCREMENT = 1"), {}, StatementForm::Native));
    }
    auto premiere = [&] { return db.scalar(QStringLiteral("SELECT MIN(Num) FROM LexiqueJournal")).toLongLong(); };
    // Five words: the journal reaches 59,995 and keeps its oldest row.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python Cobol Perl Ruby"), 1, {}, true));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(Num) FROM LexiqueJournal")).toLongLong(), 59995);
    EXPECT_EQ(premiere(), 5);
    // Ten more: past 60,000, what is more than 50,000 rows old goes.
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Python Cobol Perl Ruby Scala Rust Ada Fortran Lisp"), 2, {}, true));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT MAX(Num) FROM LexiqueJournal")).toLongLong(), 60005);
    EXPECT_EQ(premiere(), 59990);
}

// An index an earlier version wrote, without the words inside the terms the normal form keeps
// whole, gets them once: what indexing each CV now writes, the rows already there kept.
TEST_P(LexiqueEngines, AnIndexOfAnEarlierVersionGetsTheWordsInsideTermsOnce)
{
    const QStringList textes = {QStringLiteral("Ingénieur d'études, anglais"), QStringLiteral("Chef de projet"),
                                QStringLiteral("Comptable, vendeuse")};
    for (qsizetype i = 0; i < textes.size(); ++i) {
        const qint64 n = i + 1;
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, Nom, ContenuCV, NumSoc, NumContact) VALUES (?, 'N', ?, 0, 0)"),
                               {n, textes[i]}));
        // The rows as the earlier split wrote them: the normal form's words alone.
        QStringList vus;
        for (const QString& m : NormaliserMajuscules(NormaliserTermes(textes[i], false)).split(u' '))
            if (MotIndexable(m) && !vus.contains(m)) {
                vus << m;
                ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"), {m, QString::number(n)}));
            }
    }
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE LexiqueVersion DROP COLUMN Mots"), {}, StatementForm::Native));
    EXPECT_TRUE(lists(QStringLiteral("INGENIEUR")).isEmpty());
    // One CV indexed again by this version meanwhile.
    ASSERT_TRUE(MajLexique(db, textes[1], 2));

    QList<std::pair<qint64, qint64>> progression;
    ASSERT_TRUE(CompleterLexique(db, [&](qint64 faits, qint64 total) { progression.append({faits, total}); }))
        << db.lastError().description.toStdString();
    ASSERT_FALSE(progression.isEmpty());
    EXPECT_EQ(progression.first(), (std::pair<qint64, qint64>{0, 3}));
    EXPECT_EQ(progression.last(), (std::pair<qint64, qint64>{3, 3}));
    EXPECT_EQ(lists(QStringLiteral("INGENIEUR")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(lists(QStringLiteral("IED")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(lists(QStringLiteral("VENDEUR")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(lists(QStringLiteral("COMPTABLE")), QStringList{QStringLiteral("3")});
    EXPECT_TRUE(lists(QStringLiteral("ETUDE")).isEmpty());
    // Listed twice under its words, the CV indexed again reads once.
    std::vector<std::shared_ptr<const LexiqueList>> chef;
    ASSERT_TRUE(readLexiqueLists(db, {QStringLiteral("CHEF"), QStringLiteral("PROJET")}, chef));
    EXPECT_EQ(chef[0]->numbers.toVector(), std::vector<qint64>{2});
    EXPECT_EQ(chef[1]->numbers.toVector(), std::vector<qint64>{2});

    // Done once: a second start reads the mark and changes nothing.
    QStringList avant;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Mot, NumCV FROM Lexique"), {}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        avant << rs.text(0) + u'=' + rs.text(1);
    rs.Close();
    progression.clear();
    ASSERT_TRUE(CompleterLexique(db, [&](qint64 faits, qint64 total) { progression.append({faits, total}); }));
    EXPECT_TRUE(progression.isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Lexique")).toInt(), avant.size());
}


namespace {

// The rows of every word of a base, each word's row texts sorted (no engine keeps an order).
QMap<QString, QStringList> allRows(Database& db)
{
    QMap<QString, QStringList> out;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Mot, NumCV FROM Lexique"), {}, ReadOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        out[rs.text(QStringLiteral("Mot")).toUpper()] << rs.text(QStringLiteral("NumCV"));
    for (QStringList& l : out)
        l.sort();
    return out;
}

// A server base as an earlier version left it: CVs, and no index of their words on the server
// (its journal, stamp and the rows' key were never made there), only a row the dictionary
// editor wrote.
void earlierVersionsBase(Database& db)
{
    ASSERT_TRUE(createSchema(db)) << db.lastError().description.toStdString();
    for (const QString& t : lexiqueJournalTriggers())
        ASSERT_TRUE(db.execute(QStringLiteral("DROP TRIGGER `%1`").arg(t), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE LexiqueVersion"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE LexiqueJournal"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Lexique DROP INDEX LexiqueMotPlace, DROP PRIMARY KEY, "
                                          "DROP INDEX LexiqueId, "
                                          "DROP COLUMN Place, DROP COLUMN Id"),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ('JAVA', '3 4')")));
}

}

// A server base made by an earlier version gets, once, the rows indexing every CV would have
// given it one CV after another; from then on it keeps them as the embedded base does.
TEST(LexiqueServeur, ABaseOfAnEarlierVersionGetsItsIndexBuiltOnce)
{
    ORV_REQUIRE_MYSQL();
    test::ScratchMySqlBase scratch;
    ASSERT_TRUE(scratch.ok());
    Database db = Database::mysql(test::mysqlTarget(scratch.name()));
    ASSERT_TRUE(db.open());
    earlierVersionsBase(db);

    // The same CVs indexed one by one on an embedded base: what the server must hold after.
    SqliteTarget t;
    t.path = QDir(test::freshFolder(QStringLiteral("ref"))).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database ref = Database::sqlite(t);
    ASSERT_TRUE(ref.open());
    const QStringList vocabulaire = {QStringLiteral("Java"),       QStringLiteral("comptable"), QStringLiteral("paie"),
                                     QStringLiteral("infirmière"), QStringLiteral("anglais"),   QStringLiteral("Sage"),
                                     QStringLiteral("l'allemand"), QStringLiteral("soudeur"),   QStringLiteral("ERP")};
    QRandomGenerator rnd(8);
    ASSERT_TRUE(db.beginTransaction());
    ASSERT_TRUE(ref.beginTransaction());
    // More CVs than a build reads at once, so that it reads them in several goes.
    for (int n = 1; n <= 1203; ++n) {
        QStringList mots;
        for (const QString& m : vocabulaire)
            if (rnd.bounded(3) == 0)
                mots << m;
        const QString texte = mots.join(QStringLiteral(", ")) + (n % 100 == 0 ? QStringLiteral(" Contenu modifié") : QString());
        for (Database* b : {&db, &ref})
            ASSERT_TRUE(b->execute(QStringLiteral("INSERT INTO CV (Num, Nom, ContenuCV, NumSoc, NumContact) VALUES (?, ?, ?, 0, 0)"),
                                   {n, QStringLiteral("N%1").arg(n), texte}));
        ASSERT_TRUE(MajLexiqueDansTransaction(ref, texte, n, {}, true));
    }
    ASSERT_TRUE(db.commit());
    ASSERT_TRUE(ref.commit());

    // Until built the server base keeps no index: nothing is written for a new CV.
    EXPECT_FALSE(LexiqueTenu(db));
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Cobol"), 1203));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Lexique")).toInt(), 1);

    // While another workstation builds it, this one leaves it.
    {
        Database autre = Database::mysql(test::mysqlTarget(scratch.name()));
        ASSERT_TRUE(autre.open());
        VerrouServeur verrou(autre, {QStringLiteral("ConstructionLexique")}, 0);
        ASSERT_TRUE(verrou.tenu());
        EXPECT_TRUE(ConstruireLexiqueServeur(db));
        EXPECT_FALSE(LexiqueTenu(db));
    }

    QList<std::pair<qint64, qint64>> progression;
    ASSERT_TRUE(ConstruireLexiqueServeur(db, [&](qint64 faits, qint64 total) { progression.append({faits, total}); }))
        << db.lastError().description.toStdString();
    EXPECT_TRUE(LexiqueTenu(db));
    // Built by this version: its words inside terms are there, no completion follows.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Mots FROM LexiqueVersion")).toInt(), 1);
    ASSERT_FALSE(progression.isEmpty());
    EXPECT_EQ(progression.first(), (std::pair<qint64, qint64>{0, 1203}));
    EXPECT_EQ(progression.last(), (std::pair<qint64, qint64>{1203, 1203}));
    EXPECT_GE(progression.size(), 4);
    const QMap<QString, QStringList> attendu = allRows(ref);
    EXPECT_EQ(allRows(db), attendu);
    EXPECT_GT(attendu.value(QStringLiteral("JAVA")).size(), 1);  // words of several rows

    // Built once: a second start changes nothing, and the base keeps it from then on.
    ASSERT_TRUE(ConstruireLexiqueServeur(db));
    EXPECT_EQ(allRows(db), attendu);
    for (Database* b : {&db, &ref})
        ASSERT_TRUE(MajLexique(*b, QStringLiteral("Cobol et Java"), 17));
    EXPECT_EQ(allRows(db), allRows(ref));
}

// A base of the previous version is readied once for this one's reads and writes, its rows
// unchanged: the embedded base's list of rows with room in place of the index on the lists'
// lengths, a server's rows kept together by word.
TEST_P(LexiqueEngines, ABaseOfThePreviousVersionIsReadiedWithItsRowsUnchanged)
{
    const bool serveur = GetParam() == Engine::MySQL;
    if (serveur)
        ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE Lexique DROP PRIMARY KEY, DROP INDEX LexiqueId, ADD PRIMARY KEY (Id)"),
                               {}, StatementForm::Native));
    else
        ASSERT_TRUE(db.execute(QStringLiteral("CREATE INDEX LexiqueMotPlace ON Lexique (Mot, length(NumCV))"), {},
                               StatementForm::Native));
    QString plein;
    for (int n = 1000; plein.size() < 250; ++n)
        plein += QString::number(n) + QLatin1Char(' ');
    for (const auto& [mot, liste] : {std::pair{"JAVA", plein}, {"SQL", QStringLiteral("3 ")}, {"JAVA", QStringLiteral("4 5 ")},
                                     {"COBOL", plein}, {"JAVA", QStringLiteral(" ")}})
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"), {QString::fromLatin1(mot), liste}));
    const QMap<QString, QStringList> avant = allRows(db);

    int etapes = 0;
    ASSERT_TRUE(prepareWordIndex(db, [&] { ++etapes; })) << db.lastError().description.toStdString();
    EXPECT_EQ(etapes, 1);
    EXPECT_EQ(allRows(db), avant);
    if (serveur) {
        QStringList cle;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE "
                                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Lexique' AND "
                                                       "INDEX_NAME = 'PRIMARY' ORDER BY SEQ_IN_INDEX"),
                                        {}, ReadOnly, StatementForm::Native);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            cle << rs.text(0);
        EXPECT_EQ(cle, (QStringList{QStringLiteral("Mot"), QStringLiteral("Id")}));
    } else {
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'LexiqueMotPlace'")).toInt(), 0);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Ligne) FROM (SELECT Ligne FROM LexiquePlace ORDER BY Ligne)"))
                      .toString(),
                  db.scalar(QStringLiteral("SELECT group_concat(rowid) FROM (SELECT rowid FROM Lexique WHERE length(NumCV) < 250 "
                                           "ORDER BY rowid)"))
                      .toString());
    }
    // Readied once; the writes then go where they always went: the first row with room.
    ASSERT_TRUE(prepareWordIndex(db, [&] { ++etapes; }));
    EXPECT_EQ(etapes, 1);
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java SQL"), 12, {}, true));
    EXPECT_EQ(lists(QStringLiteral("JAVA")), (QStringList{QStringLiteral(" "), plein, QStringLiteral("4 5  12 ")}));
    EXPECT_EQ(lists(QStringLiteral("SQL")), QStringList{QStringLiteral("3  12 ")});
}

ORV_BOTH_ENGINES(LexiqueEngines);

// The embedded base's list of the rows with room follows every writer of the index: this
// version's, an earlier copy writing rows straight, a row filled, emptied, renamed or removed.
TEST(LexiquePlaces, TheListOfRowsWithRoomFollowsEveryWriter)
{
    SqliteTarget t;
    t.path = QDir(test::freshFolder(QStringLiteral("places"))).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database db = Database::sqlite(t);
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(prepareWordIndex(db));
    QString plein;
    for (int n = 1000; plein.size() < 250; ++n)
        plein += QString::number(n) + QLatin1Char(' ');
    const QStringList ecritures = {
        QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ('JAVA', '1 2 ')"),
        QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ('SQL', '%1')").arg(plein),
        QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES ('PERL', NULL)"),
        QStringLiteral("UPDATE Lexique SET NumCV = '%1' WHERE Mot = 'JAVA'").arg(plein),
        QStringLiteral("UPDATE Lexique SET NumCV = '7 ' WHERE Mot = 'SQL'"),
        QStringLiteral("UPDATE Lexique SET Mot = 'MYSQL' WHERE Mot = 'SQL'"),
        QStringLiteral("UPDATE Lexique SET NumCV = '8' WHERE Mot = 'PERL'"),
        QStringLiteral("DELETE FROM Lexique WHERE Mot = 'MYSQL'"),
    };
    auto memes = [&](const QString& etape) {
        SCOPED_TRACE(etape.toStdString());
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(Ligne || ':' || Mot) FROM (SELECT Ligne, Mot FROM LexiquePlace "
                                           "ORDER BY Ligne)"))
                      .toString(),
                  db.scalar(QStringLiteral("SELECT group_concat(rowid || ':' || Mot) FROM (SELECT rowid, Mot FROM Lexique WHERE "
                                           "length(NumCV) < 250 ORDER BY rowid)"))
                      .toString());
    };
    for (const QString& sql : ecritures) {
        ASSERT_TRUE(db.execute(sql, {}, StatementForm::Native)) << sql.toStdString();
        memes(sql);
    }
    ASSERT_TRUE(MajLexique(db, QStringLiteral("Java Perl Cobol"), 12, {}, true));
    memes(QStringLiteral("a CV indexed"));
    ASSERT_TRUE(RetirerCVLexique(db, QStringLiteral("1000 12")));
    memes(QStringLiteral("numbers taken out"));
}

namespace {

// The journal's rows of an embedded base from row `depuis` on, each as a reader takes it: the
// word in capitals and the numbers appended (the blanks around them are no part of them), or
// the mark of a row that appended none; sorted, as the rows of one CV come in no set order.
QStringList journalRows(Database& db, qint64 depuis)
{
    QStringList out;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT Mot, Ajout FROM LexiqueJournal WHERE Num >= ?"), {depuis},
                                    ReadOnly, StatementForm::Native);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        const QVariant ajout = rs.value(QStringLiteral("Ajout"));
        out << rs.text(QStringLiteral("Mot")).toUpper() + u':'
                   + (ajout.isNull() ? QStringLiteral("(rien)")
                                     : ajout.toString().split(u' ', Qt::SkipEmptyParts).join(u' '));
    }
    out.sort();
    return out;
}

}

// On the embedded base this version's writer writes the journal's rows of a CV's appends and new
// rows, and the stamp, itself, where the triggers wrote them at every row: the same rows for the
// same CVs as a base whose triggers still do it, the stamp new after each CV and never left
// without a value, and a row written by an earlier copy still journalled and stamped by the
// triggers; a base of the previous version gets the triggers that leave the rows to the writer.
TEST(LexiqueJournalEmbarque, TheWriterWritesTheRowsTheTriggersWouldHave)
{
    const QString dossier = test::freshFolder(QStringLiteral("journal-ecrivain"));
    auto base = [&](const QString& nom) {
        SqliteTarget t;
        t.path = QDir(dossier).filePath(nom);
        t.createIfMissing = true;
        Database db = Database::sqlite(t);
        EXPECT_TRUE(db.open());
        EXPECT_TRUE(prepareWordIndex(db));
        return db;
    };
    Database neuve = base(QStringLiteral("neuve.dat"));
    Database ancienne = base(QStringLiteral("ancienne.dat"));
    // The previous version's triggers: the same statements, run at every row whoever writes.
    const QStringList noms = {lexiqueStampTriggers()[0], lexiqueStampTriggers()[1], lexiqueJournalTriggers()[0],
                              lexiqueJournalTriggers()[1]};
    auto textes = [&](Database& db) {
        QStringList r;
        for (const QString& n : noms)
            r << db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {n}).toString();
        return r;
    };
    const QStringList declares = textes(neuve);
    for (int i = 0; i < noms.size(); ++i) {
        ASSERT_TRUE(ancienne.execute(QStringLiteral("DROP TRIGGER `%1`").arg(noms[i]), {}, StatementForm::Native));
        ASSERT_TRUE(ancienne.execute(QString(declares[i]).replace(QRegularExpression(QStringLiteral(" WHEN .* BEGIN ")),
                                                                  QStringLiteral(" BEGIN ")),
                                     {}, StatementForm::Native));
    }
    ASSERT_NE(textes(ancienne), declares);

    QString plein;
    for (int n = 1000; plein.size() < 245; ++n)
        plein += QString::number(n) + QLatin1Char(' ');
    // A word whose row is nearly full (a CV fills it, the next goes to a new row), CVs sharing
    // words, a CV indexed again (its number taken out first), and an earlier copy's writes.
    struct Etape {
        const char* texte;  // nullptr: the statement of an earlier copy
        qint64 cv;
        bool nouveau;
        const char* sql;
    };
    const Etape etapes[] = {
        {nullptr, 0, false, "INSERT INTO Lexique (Mot, NumCV) VALUES ('COBOL', '%1')"},
        {"Java, Python et Cobol", 12, true, nullptr},
        {"Cobol Java Perl", 57, true, nullptr},
        {"Cobol Rust", 125, true, nullptr},
        {"Python Rust Ada", 12, false, nullptr},
        {nullptr, 0, false, "UPDATE Lexique SET NumCV = NumCV || ' 9 ' WHERE Mot = 'PERL'"},
        {nullptr, 0, false, "INSERT INTO Lexique (Mot, NumCV) VALUES ('SCALA', '4 ')"},
    };
    auto jouer = [&](Database& db, int tour) {
        for (const Etape& e : etapes) {
            const QString quoi = e.texte ? QString::fromUtf8(e.texte) : QString::fromUtf8(e.sql);
            SCOPED_TRACE(quoi.toStdString());
            const QVariant avant = db.scalar(QStringLiteral("SELECT Version FROM LexiqueVersion"));
            if (e.texte)
                ASSERT_TRUE(MajLexique(db, quoi, e.cv + tour * 1000, {}, e.nouveau)) << db.lastError().description.toStdString();
            else
                ASSERT_TRUE(db.execute(quoi.contains(u'%') ? quoi.arg(plein) : quoi, {}, StatementForm::Native));
            const QVariant apres = db.scalar(QStringLiteral("SELECT Version FROM LexiqueVersion"));
            EXPECT_FALSE(apres.isNull());
            EXPECT_NE(apres, avant);
        }
    };
    for (int tour = 0; tour < 2; ++tour) {
        SCOPED_TRACE(tour == 0 ? "earlier triggers" : "triggers readied");
        const qint64 depuis = neuve.scalar(QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM LexiqueJournal")).toLongLong();
        ASSERT_EQ(ancienne.scalar(QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM LexiqueJournal")).toLongLong(), depuis);
        jouer(neuve, tour);
        jouer(ancienne, tour);
        EXPECT_EQ(allRows(neuve), allRows(ancienne));
        EXPECT_EQ(journalRows(neuve, depuis), journalRows(ancienne, depuis));
        EXPECT_FALSE(journalRows(neuve, depuis).isEmpty());
        // The start readies the previous version's base: its triggers are those declared.
        ASSERT_TRUE(prepareWordIndex(ancienne));
        EXPECT_EQ(textes(ancienne), declares);
    }
}
