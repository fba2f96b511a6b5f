// Amounts, rates and quantities of the finance documents: stored and read back to the cent
// on both engines, and a server base of an earlier version given exact columns.
#include "DbTestSupport.h"

#include "database/Schema.h"
#include "shared/Montant.h"

using namespace orv;

namespace {

// Stores finance amounts, quantities and rates, reads them back as exact decimals and compares
// them as whole hundredths, so that no floating-point tolerance is needed. The tests on both
// engines write through a Recordset and its Update, where amounts beyond the limit are refused.
// The last test builds a server table with the older column kinds by hand, runs the upkeep on it
// and checks both the new kinds and the rows that were there before.
class MoneyColumns : public test::EngineTest {
protected:
    qint64 insert(const QVariant& montant, const QVariant& quantite, const QVariant& taux)
    {
        // The query is there to give the new row its columns, not to find a row to change.
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Finance where Num = 0"));
        EXPECT_TRUE(rs.AddNew());
        rs.setValue(QStringLiteral("NumSoc"), 7);
        rs.setValue(QStringLiteral("Montant1"), montant);
        rs.setValue(QStringLiteral("Quantite1"), quantite);
        rs.setValue(QStringLiteral("TVA1"), taux);
        if (!rs.Update())
            return -1;
        return rs.lastInsertId();
    }
};

TEST_P(MoneyColumns, AmountsQuantitiesAndRatesComeBackExact)
{
    // The expected figures are hundredths: a rate of "19,6" is 1960 and a quantity of "1,5" is
    // 150. The typed 1 234,565 is expected as 123456, so its half cent does not go up. The largest
    // amount has thirteen digits before the comma and two after, the most a decimal(15,2) column
    // holds.
    const struct {
        QVariant montant;
        QVariant quantite;
        QVariant taux;
        qint64 centimes;
        qint64 quantiteCentiemes;
        qint64 tauxCentiemes;
    } cases[] = {
        {QStringLiteral("0,10"), QStringLiteral("1,5"), QStringLiteral("19,6"), 10, 150, 1960},
        {QStringLiteral("1 234,565"), 3, 5.5, 123456, 300, 550},        // the typed text rounds once
        {0.1 + 0.2, QStringLiteral("0,25"), 0, 30, 25, 0},               // a double's decimal, to the cent
        {QStringLiteral("9 999 999 999 999,99"), 1, 20, Montant::kMaxCentimes, 100, 2000},
        {QStringLiteral("-42,5"), QStringLiteral("-2"), QStringLiteral("0"), -4250, -200, 0},
        {QString(), QString(), QString(), 0, 0, 0},                      // an empty field stores 0
    };
    for (const auto& c : cases) {
        const qint64 num = insert(c.montant, c.quantite, c.taux);
        // insert gives -1 when Update refuses the row, so a failed write stops the test here with
        // the base's error.
        ASSERT_GT(num, 0) << c.montant.toString().toStdString() << " " << db.lastError().description.toStdString();
        Recordset rs = db.openRecordset(QStringLiteral("Select Montant1, Quantite1, TVA1 from Finance where Num = ?"),
                                        {num}, ReadOnly | ExactDecimals);
        ASSERT_FALSE(rs.Eof());
        // The type is checked on the server alone; the embedded base is judged by the values that
        // follow.
        if (GetParam() == Engine::MySQL) {
            EXPECT_EQ(rs.value(0).typeId(), QMetaType::QString);
        }  // never through a double
        EXPECT_EQ(Montant::depuisBase(rs.value(0)).enCentimes(), c.centimes) << rs.text(0).toStdString();
        EXPECT_EQ(lireCentiemes(rs.text(1)), c.quantiteCentiemes) << rs.text(1).toStdString();
        EXPECT_EQ(lireCentiemes(rs.text(2)), c.tauxCentiemes) << rs.text(2).toStdString();
    }

    // Sums add cents: a thousand amounts of 0,10 make exactly 100,00.
    Montant somme;
    Recordset all = db.openRecordset(QStringLiteral("Select Montant1 from Finance"), {}, ReadOnly | ExactDecimals);
    for (; !all.Eof(); all.MoveNext())
        somme += Montant::depuisBase(all.value(0));
    for (int i = 0; i < 1000; ++i)
        somme += Montant::depuisTexte(u"0,10");
    // The rows come to 119246 cents above kMaxCentimes, the empty amount adding 0, and the
    // thousand times 0,10 add 10000. The sum therefore passes the largest amount a column takes,
    // and adding must not stop at that limit.
    EXPECT_EQ(somme.enCentimes(), 10 + 123456 + 30 + Montant::kMaxCentimes - 4250 + 10000);
}

TEST_P(MoneyColumns, AnAmountBeyondTheColumnIsRefusedNotCut)
{
    // The first amount is one cent past the limit. The second, counted in cents, would be 1e22 and
    // overflow a qint64, so it has to be refused before any such conversion.
    for (const QVariant& v : {QVariant(QStringLiteral("10 000 000 000 000")), QVariant(1e20)}) {
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Finance where Num = 0"));
        ASSERT_TRUE(rs.AddNew());
        rs.setValue(QStringLiteral("Montant1"), v);
        EXPECT_FALSE(rs.Update());
        EXPECT_TRUE(rs.error().description.contains(QStringLiteral("Montant hors limites")))
            << rs.error().description.toStdString();
    }
    // A refused amount leaves no row at all, neither cut to the limit nor with the field empty.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Finance")).toInt(), 0);
}

TEST_P(MoneyColumns, UpkeepLeavesACurrentBaseAlone)
{
    ASSERT_GT(insert(QStringLiteral("12,34"), 2, 20), 0);
    // Run twice on columns that already have their kinds: each run must succeed, and the 12,34
    // must still read as 1234 cents.
    EXPECT_TRUE(ensureSchemaColumnKinds(db));
    EXPECT_TRUE(ensureSchemaColumnKinds(db));
    EXPECT_EQ(Montant::depuisBase(db.scalar(QStringLiteral("Select Montant1 from Finance"))).enCentimes(), 1234);
}

ORV_BOTH_ENGINES(MoneyColumns);

// A base made by an earlier version held amounts as DOUBLE and quantities as INT: the upkeep
// makes them exact without losing a row, and 1,5 hour is no longer stored as 2.
TEST(MoneyColumnsUpkeep, OlderServerBaseGetsExactColumns)
{
    ORV_REQUIRE_MYSQL();
    // Declared before the connection, so it is destroyed after it.
    test::ScratchMySqlBase base;
    ASSERT_TRUE(base.ok());
    Database db = Database::mysql(test::mysqlTarget(base.name()));
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.execute(QStringLiteral(
        "CREATE TABLE `Finance` (`Num` INT NOT NULL AUTO_INCREMENT, `NumSoc` INT, "
        "`Montant1` DOUBLE, `Quantite1` INT, `TVA1` DOUBLE, `Remise` DOUBLE, `Pourcentage` DOUBLE, "
        "`TotalHT` DOUBLE, `TotalTTC` DOUBLE, `MontantRegle` DOUBLE, PRIMARY KEY (`Num`)) ENGINE=InnoDB"),
        {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO `Finance` (`NumSoc`, `Montant1`, `Quantite1`, `TVA1`, "
                                          "`TotalTTC`) VALUES (3, 1234.5, 2, 19.6, 2952.72)"),
                           {}, StatementForm::Native));
    // The server rounds 1.5 to 2 as it stores it in an INT column. That half is gone before the
    // upkeep runs, so the test writes 1.5 again at the end. The amounts of this row stay NULL,
    // which the change of kind must also accept.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO `Finance` (`NumSoc`, `Quantite1`) VALUES (4, 1.5)"),
                           {}, StatementForm::Native));
    EXPECT_EQ(db.scalar(QStringLiteral("Select Quantite1 from Finance where NumSoc = 4")).toInt(), 2);

    // The table has only some of the schema's Finance columns; the ones it lacks are no failure of
    // this step.
    EXPECT_TRUE(ensureSchemaColumnKinds(db));

    auto type = [&](const char* column) {
        // DATABASE() keeps the search to the scratch base, as another base on the server may have
        // a Finance table too.
        return db.scalar(QStringLiteral("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE "
                                        "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'Finance' AND COLUMN_NAME = ?"),
                         {QString::fromUtf8(column)}, StatementForm::Native)
            .toString();
    };
    for (const char* c : {"Montant1", "Remise", "TotalHT", "TotalTTC", "MontantRegle"})
        EXPECT_EQ(type(c), QStringLiteral("decimal(15,2)")) << c;
    // Quantities and rates get three decimals where amounts get two.
    for (const char* c : {"Quantite1", "TVA1", "Pourcentage"})
        EXPECT_EQ(type(c), QStringLiteral("decimal(9,3)")) << c;
    // A column that holds no amount, quantity or rate keeps its kind.
    EXPECT_EQ(type("NumSoc"), QStringLiteral("int(11)"));

    Recordset rs = db.openRecordset(QStringLiteral("Select Montant1, TotalTTC, TVA1 from Finance where NumSoc = 3"),
                                    {}, ReadOnly | ExactDecimals);
    ASSERT_FALSE(rs.Eof());
    // The final zeros come from the column's scale: 1234.5 held as DOUBLE now reads 1234.50, and
    // the rate 19.6 reads 19.600.
    EXPECT_EQ(rs.text(0), QStringLiteral("1234.50"));
    EXPECT_EQ(rs.text(1), QStringLiteral("2952.72"));
    EXPECT_EQ(rs.text(2), QStringLiteral("19.600"));
    rs.Close();
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from Finance")).toInt(), 2);

    // A half hour now stays a half hour.
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE Finance SET Quantite1 = ? WHERE NumSoc = 4"), {QStringLiteral("1.5")}));
    // The column holds 1.500, which reads as 150 hundredths.
    EXPECT_EQ(lireCentiemes(db.scalar(QStringLiteral("Select Quantite1 from Finance where NumSoc = 4")).toString()), 150);
    db.close();
}

}
