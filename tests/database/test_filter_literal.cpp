// Users' values in filter texts: one quoting helper, whose literals the rewriting keeps
// meaning the value itself on both engines.
#include "DbTestSupport.h"

#include "database/FilterLiteral.h"
#include "database/SqlDialect.h"

using namespace orv;

namespace {

// Checks that a value quoted into SQL text still means itself, first by comparing literals with no
// database, then by running each hostile value through the CV table on both engines. The values
// are stored through bound parameters and searched for through filterLiteral, so a mismatch points
// at the literal or its rewriting and not at the insert.
const QChar kNul(0);

QList<QString> valeursHostiles()
{
    // The counts below rest on "autre" not beginning with any of these values. An empty value
    // would break them too: its LIKE pattern would be a bare "*", matching three rows instead of
    // two.
    return {QStringLiteral("O'Brien"),
            QStringLiteral("a\\'b"),
            QStringLiteral("\\"),
            QStringLiteral("%_*?["),
            QStringLiteral("a") + kNul + QStringLiteral("b"),
            QString(kNul),
            kNul + QStringLiteral("x'") + kNul,
            QStringLiteral("C:\\dossier\\"),
            QStringLiteral("''"),
            QStringLiteral("x' or '1'='1"),
            QString::fromUtf8("Hélène d'Artois\r\n#2024-01-01# & [Nom]"),
            QStringLiteral("\\' ; delete from CV; --")};
}

class FilterLiteralOnEngines : public test::EngineTest {};

}

TEST(FilterLiteral, QuotesDoubledAndNulJoinedIn)
{
    EXPECT_EQ(filterLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    EXPECT_EQ(filterLiteral(QString()), QStringLiteral("''"));
    // The quote alone is doubled; the backslash stays single, since filterLiteral is told no
    // engine.
    EXPECT_EQ(filterLiteral(QStringLiteral("a\\'b")), QStringLiteral("'a\\''b'"));
    // A NUL splits the text, and the pieces are joined by &; the brackets keep the whole one
    // operand after = or <>.
    EXPECT_EQ(filterLiteral(QStringLiteral("a") + kNul + QStringLiteral("b")), QStringLiteral("('a' & Chr(0) & 'b')"));
    EXPECT_EQ(filterLiteral(QString(kNul)), QStringLiteral("(Chr(0))"));
}

TEST_P(FilterLiteralOnEngines, HostileValuesRoundTrip)
{
    if (GetParam() == Engine::MySQL)
        ORV_REQUIRE_MYSQL();
    ASSERT_FALSE(db.isNull());
    const Engine moteur = db.isMySql() ? Engine::MySQL : Engine::SQLite;
    for (const QString& v : valeursHostiles()) {
        SCOPED_TRACE(QString(v).replace(kNul, QStringLiteral("<NUL>")).toStdString());
        ASSERT_TRUE(db.execute(QStringLiteral("Delete from CV")));
        for (const QString& nom : {v, QStringLiteral("autre"), v + QStringLiteral("x")})
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into CV (Nom, Prenom) values (?, 'p')"), {nom}))
                << db.lastError().description.toStdString();

        // The filter as a window passes it on, rewritten only when run.
        const QString filtre = QStringLiteral(" where Nom = ") + filterLiteral(v) + QStringLiteral(" and Prenom = 'p'");
        const QString sql = QStringLiteral("Select Nom, ") + filterLiteral(v) + QStringLiteral(" as Valeur from CV") + filtre;
        // Rewriting twice must equal rewriting once, or a filter that passed through it early
        // would have its literals changed again.
        EXPECT_EQ(rewriteSql(rewriteSql(sql, moteur), moteur), rewriteSql(sql, moteur));
        Recordset rs = db.openRecordset(sql);
        ASSERT_TRUE(rs.isOpen()) << db.lastError().description.toStdString();
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.text(QStringLiteral("Nom")), v);
        EXPECT_EQ(rs.text(QStringLiteral("Valeur")), v);
        rs.MoveNext();
        EXPECT_TRUE(rs.Eof());
        rs.Close();
        // The two others are "autre" and the value with "x" added.
        EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CV where Nom <> ") + filterLiteral(v)).toInt(), 2);

        // As a LIKE pattern, escaped first: the value and what begins with it.
        if (!v.contains(kNul)) {
            // The star is added after the escaping, so it is the pattern's one wildcard.
            EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CV where Nom like ")
                                + filterLiteral(escapeLikeText(v) + QLatin1Char('*')))
                          .toInt(),
                      2);
        }
    }
}

ORV_BOTH_ENGINES(FilterLiteralOnEngines);
