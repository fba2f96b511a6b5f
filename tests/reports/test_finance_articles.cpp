// The article suggestions of the finance editor, read from the documents of the last 100
// days on both engines.
#include "DbTestSupport.h"

#include "reports/ArticlesFinance.h"
#include "shared/Clock.h"

using namespace orv;
using namespace orv::finance;

namespace {

// Inserts dated Finance rows, has ChargerArticles turn them into fixed-width list items, then
// searches those items and reads an article and price back out of one. ElementArticle builds the
// same kind of item without a database, so its edge cases are plain tests. In an item the article
// fills 60 characters and the price follows, its first character being a blank or a minus sign.
class FinanceArticles : public test::EngineTest {
protected:
    // The ASSERT leaves only this helper when an insert fails; the calling test carries on.
    void ajouter(const QString& article, const char* prix, int joursAvant)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Finance (NumSoc, DateCreation, Article1, Montant1) VALUES (1, ?, ?, ?)"),
                               {Clock::now().addDays(-joursAvant), article, QString::fromUtf8(prix)}))
            << db.lastError().description.toStdString();
    }
};

}

TEST_P(FinanceArticles, EachArticleOnceWithItsMostUsedPrice)
{
    // Fixed before the inserts, because ajouter counts its days back from Clock::now().
    FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    ajouter(QStringLiteral("Conseil"), "90", 20);
    ajouter(QStringLiteral("Conseil"), "100", 10);
    ajouter(QStringLiteral("Conseil"), "100", 5);
    ajouter(QStringLiteral("Audit"), "1250.50", 3);
    ajouter(QStringLiteral("Remise fidélité"), "-10", 3);
    ajouter(QStringLiteral("Ancien article"), "5", 101);  // older than 100 days
    const QStringList items = ChargerArticles(db);
    const QString blancs = QString(60, u' ');
    // Conseil was stored once at 90 and twice at 100, so 100 is shown. Its 7 letters take 53
    // blanks to reach 60.
    const QStringList attendus = {
        QStringLiteral("Conseil") + blancs.left(53) + QStringLiteral(" 100"),
        QStringLiteral("Audit") + blancs.left(55) + QStringLiteral(" 1250.5"),
        QStringLiteral("Remise fidélité") + blancs.left(45) + QStringLiteral("-10"),
    };
    EXPECT_EQ(items, attendus);

    // A typed beginning matches whatever its case; unknown or empty text gives -1.
    EXPECT_EQ(ChercherArticle(items, QStringLiteral("au")), 1);
    EXPECT_EQ(ChercherArticle(items, QStringLiteral("CONS")), 0);
    EXPECT_EQ(ChercherArticle(items, QStringLiteral("zz")), -1);
    EXPECT_EQ(ChercherArticle(items, QString()), -1);

    const ChoixArticle choix = LireChoixArticle(items[1]);
    EXPECT_EQ(choix.article, QStringLiteral("Audit"));
    EXPECT_EQ(choix.montant.enCentimes(), 125050);
    EXPECT_EQ(LireChoixArticle(items[2]).montant.enCentimes(), -1000);
}

TEST(FinanceArticleItems, LongArticlesAndPrices)
{
    const QString longArticle = QString(70, u'x');
    const QString item = ElementArticle(longArticle, Montant::centimes(1205));
    EXPECT_EQ(item, QString(60, u'x') + QStringLiteral(" 12.05"));
    // A long article reaches past the 50th character: the pick reads no price from it.
    EXPECT_EQ(LireChoixArticle(item).article, QString(50, u'x'));
    EXPECT_EQ(LireChoixArticle(item).montant.enCentimes(), 0);
    EXPECT_EQ(ElementArticle(QStringLiteral("A"), Montant()), QStringLiteral("A") + QString(59, u' ') + QStringLiteral(" 0"));
    EXPECT_EQ(ElementArticle(QStringLiteral("A"), Montant::centimes(-5)), QStringLiteral("A") + QString(59, u' ') + QStringLiteral("-0.05"));
}

ORV_BOTH_ENGINES(FinanceArticles);
