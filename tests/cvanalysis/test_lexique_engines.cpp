// The word index on either engine: the same row texts on the embedded file and on MariaDB.
//
// The engine fixture (a fresh base per test, MariaDB through the ORV_TEST_MYSQL_* variables,
// skipped when they are unset) is the database tests' own, built into this program too.
#include "DbTestSupport.h"

#include "cvanalysis/Lexique.h"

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

ORV_BOTH_ENGINES(LexiqueEngines);
