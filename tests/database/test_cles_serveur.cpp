// The key columns of a server base: made with a new base and added to an older one,
// invisible to the rows' readers and writers; the accent-blind ones equal for every text
// that the case-blind regular expression of the program's LIKE finds, which is what lets the
// duplicate search read them through an index first.
#include "DbTestSupport.h"

#include "database/Database.h"
#include "database/LotEcritures.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"

using namespace orv;

namespace {

int colonnes(Database& db, const QString& table, const QString& colonne)
{
    return db
        .scalar(QStringLiteral("SELECT count(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                               "AND TABLE_NAME = ? AND COLUMN_NAME = ?"),
                {table, colonne}, StatementForm::Native)
        .toInt();
}

}

TEST(ClesServeur, ANewBaseHasThemAnOlderOneGetsThemAndRowsNeverShowThem)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    Database db = pool.open();
    ASSERT_TRUE(db.isOpen());
    for (const auto& [table, colonne] :
         {std::pair{"CV", "NomCle"}, {"CV", "PrenomCle"}, {"CV", "StatutCVExact"}, {"Contacts", "EmailCle"}})
        EXPECT_EQ(colonnes(db, QString::fromLatin1(table), QString::fromLatin1(colonne)), 1) << colonne;
    EXPECT_TRUE(db.hasColumn(QStringLiteral("cv"), QStringLiteral("nomcle")));

    // The rows as every reader has them: the same columns as before, inserts without them.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom) values (?, ?)"),
                           {QStringLiteral("Morél"), QStringLiteral("Hélène")}));
    Recordset rs = db.openRecordset(QStringLiteral("select * from CV"));
    ASSERT_TRUE(rs.isOpen());
    EXPECT_FALSE(rs.hasField(QStringLiteral("NomCle")));
    ASSERT_TRUE(rs.Edit());
    ASSERT_TRUE(rs.setValue(QStringLiteral("Nom"), QStringLiteral("Morel")));
    ASSERT_TRUE(rs.Update()) << rs.error().description.toStdString();
    rs.Close();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where NomCle = ?"), {QStringLiteral("MOREL")}).toInt(), 1);

    // A base made before them gets them at the start's index step, and its rows are found.
    ASSERT_TRUE(db.execute(QStringLiteral("ALTER TABLE `CV` DROP INDEX `NomCle_PrenomCle`, DROP COLUMN `NomCle`, "
                                          "DROP COLUMN `PrenomCle`"),
                           {}, StatementForm::Native));
    EXPECT_FALSE(db.hasColumn(QStringLiteral("CV"), QStringLiteral("NomCle")));
    EXPECT_TRUE(ensureSchemaIndexes(db)) << db.lastError().description.toStdString();
    EXPECT_TRUE(db.hasColumn(QStringLiteral("CV"), QStringLiteral("NomCle")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where NomCle = ? and PrenomCle = ?"),
                        {QStringLiteral("morel"), QStringLiteral("HELENE")})
                  .toInt(),
              1);
    EXPECT_TRUE(ensureSchemaIndexes(db));  // nothing left to add

    EXPECT_EQ(db.columnCollation(QStringLiteral("CV"), QStringLiteral("StatutCVExact")), QStringLiteral("utf8mb4_bin"));
    EXPECT_TRUE(db.columnCollation(QStringLiteral("CV"), QStringLiteral("Absente")).isEmpty());

    // A collation without a form to trust makes no accent-blind key.
    EXPECT_TRUE(accentBlindCollation(QStringLiteral("utf8mb4_general_ci")).isEmpty());
    EXPECT_EQ(accentBlindCollation(QStringLiteral("utf8mb4_uca1400_as_ci")), QStringLiteral("utf8mb4_uca1400_ai_ci"));
}

// For the whole of the basic plane, each character and each of its case forms: whenever the
// program's LIKE of a text (a case-blind regular expression on the server) matches a stored
// text, the stored text's key equals the text, unless accentBlindKeyHolds says otherwise.
TEST(ClesServeur, EveryCaseFormThatTheLikeMatchesHasTheKeyOfTheText)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    Database db = pool.open();
    ASSERT_TRUE(db.isOpen());
    const QString collation = db.scalar(QStringLiteral("SELECT TABLE_COLLATION FROM information_schema.TABLES WHERE "
                                                       "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'CV'"),
                                        {}, StatementForm::Native)
                                  .toString();
    const QString blind = accentBlindCollation(collation);
    if (blind.isEmpty())
        GTEST_SKIP() << "the server has no accent-blind collation the keys trust: " << collation.toStdString();
    // The stored text in the base's own collation, as `Nom` is.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE Paires (c VARCHAR(8), v VARCHAR(8), texte VARCHAR(8), motif "
                                          "VARCHAR(64), vcle VARCHAR(8) COLLATE %1 AS (v) VIRTUAL) "
                                          "DEFAULT CHARSET=utf8mb4 COLLATE=%2")
                               .arg(blind, collation),
                           {}, StatementForm::Native))
        << db.lastError().description.toStdString();
    ASSERT_TRUE(db.beginTransaction());
    int paires = 0;
    QString sql;
    QVariantList valeurs;
    auto vider = [&] {
        if (valeurs.isEmpty())
            return true;
        const bool ok = db.execute(QStringLiteral("INSERT INTO Paires (c, v, texte, motif) VALUES ") + sql, valeurs,
                                   StatementForm::Native);
        sql.clear();
        valeurs.clear();
        return ok;
    };
    for (char32_t u = 1; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        if (c.isSurrogate())
            continue;
        const char16_t formes[] = {c.toLower().unicode(), c.toUpper().unicode(), c.toTitleCase().unicode(),
                                   c.toCaseFolded().unicode()};
        for (char16_t f : formes) {
            if (f == u)
                continue;
            const QString texte = QStringLiteral("d") + c + QStringLiteral("z");
            sql += valeurs.isEmpty() ? QStringLiteral("(?, ?, ?, ?)") : QStringLiteral(",(?, ?, ?, ?)");
            valeurs << QString::number(u, 16) << QStringLiteral("D") + QChar(f) + QStringLiteral("Z") << texte
                    << likeParameter(escapeLikeText(texte), Engine::MySQL);
            ++paires;
            if (valeurs.size() >= 400) {
                ASSERT_TRUE(vider()) << db.lastError().description.toStdString();
            }
        }
    }
    ASSERT_TRUE(vider()) << db.lastError().description.toStdString();
    ASSERT_TRUE(db.commit());
    EXPECT_GT(paires, 2000);
    // The search binds its text: a value that takes the key's collation, as `texte COLLATE` does.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT c, texte FROM Paires WHERE v REGEXP motif AND NOT (vcle = texte COLLATE %1)").arg(blind), {},
        ReadOnly, StatementForm::Native);
    ASSERT_TRUE(rs.isOpen()) << db.lastError().description.toStdString();
    QStringList manques;
    for (; !rs.Eof(); rs.MoveNext())
        if (accentBlindKeyHolds(rs.text(1)))
            manques << rs.text(0);
    EXPECT_TRUE(manques.isEmpty()) << manques.join(u' ').toStdString();
    EXPECT_GT(db.scalar(QStringLiteral("SELECT count(*) FROM Paires WHERE v REGEXP motif"), {}, StatementForm::Native).toInt(),
              2000);
}

// The keys a lot's texts get (sent to the server in one list) are those the server gives the same
// texts once stored, whatever characters the texts hold: what an import writes is found again
// by the next lot's look-ups, and nothing is taken for a text it is not.
TEST(ClesServeur, ALotsTextsHaveTheKeysOfTheSameTextsStored)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    Database db = pool.open();
    ASSERT_TRUE(db.isOpen());
    const QStringList textes{QStringLiteral("elodie@exemple.fr"),
                             QStringLiteral("Élodie@Exemple.FR"),
                             QStringLiteral("guillemet\"et\\barre"),
                             QStringLiteral("ligne\nsuite\ttab\x01"),
                             QStringLiteral("blancs à la fin   "),
                             QStringLiteral("émoji 😀 et 中文"),
                             QStringLiteral("[\"json\", 1]"),
                             QStringLiteral("x").repeated(40)};
    for (const QString& colonne : {QStringLiteral("Email"), QStringLiteral("Nom")}) {
        SCOPED_TRACE(colonne.toStdString());
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Contacts")));
        for (const QString& t : textes)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (%1) values (?)").arg(colonne), {t}))
                << db.lastError().description.toStdString();
        ClesColonne cles(db, QStringLiteral("Contacts"), colonne);
        ASSERT_TRUE(cles.valide());
        // The stored texts as the server keys them, each row's text beside it.
        QHash<QString, QByteArray> stockees;
        ASSERT_TRUE(db.readRows(QStringLiteral("select %1, %2 from Contacts").arg(colonne, cles.expressionCle()), {},
                                StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                                    stockees.insert(QString::fromUtf8(c[0]), cles.cleLue(c[1]));
                                    return true;
                                }));
        ASSERT_EQ(stockees.size(), textes.size());
        QList<QByteArray> sortie;
        ASSERT_TRUE(cles.cles(textes, sortie)) << db.lastError().description.toStdString();
        ASSERT_EQ(sortie.size(), textes.size());
        for (qsizetype i = 0; i < textes.size(); ++i)
            EXPECT_EQ(sortie[i], stockees.value(textes[i])) << textes[i].toStdString();
        // The same keys when asked with the rows equal to each text, and each row's own key,
        // read beside it through an expression of the row's table, the key of its text.
        QList<QByteArray> avecLignes;
        qsizetype trouvees = 0;
        ASSERT_TRUE(cles.clesEtLignes(textes, avecLignes, QStringLiteral("Contacts"),
                                      QStringLiteral("Num, ") + cles.expressionCle(QStringLiteral("s.")), false,
                                      [&](const QByteArray& k, std::span<const QByteArrayView> c) {
                                          ++trouvees;
                                          EXPECT_EQ(cles.cleLue(c[1]), k);
                                      }))
            << db.lastError().description.toStdString();
        EXPECT_EQ(avecLignes, sortie);
        EXPECT_GE(trouvees, textes.size());
        // Case and accents aside, the first two are one address, as the server compares them.
        const bool egales = db.scalar(QStringLiteral("select count(*) from Contacts where %1 = ?").arg(colonne), {textes[0]})
                                .toInt()
                            == 2;
        EXPECT_EQ(sortie[0] == sortie[1], egales);
    }
}

// Rows written many to a statement, their remainders in statements of powers of two when the
// shapes are bounded: every row written once, in order, each key the one its row got.
TEST(ClesServeur, ManyRowInsertsGiveEachRowItsKeyInOrderWhateverTheRemainder)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    Database db = pool.open();
    ASSERT_TRUE(db.isOpen());
    for (const bool bornees : {false, true}) {
        for (const int n : {1, 3, 37, 1000, 1037, 2047}) {
            SCOPED_TRACE(testing::Message() << n << (bornees ? " bornées" : ""));
            ASSERT_TRUE(db.execute(QStringLiteral("delete from Societes")));
            QList<QVariantList> lignes;
            for (int i = 0; i < n; ++i)
                lignes << QVariantList{QStringLiteral("S%1").arg(i)};
            InsertionMultiple ins(db, QStringLiteral("insert into Societes (RaisonSociale, Ville)"),
                                  {QStringLiteral("?"), QStringLiteral("''")}, bornees);
            QList<qint64> cles;
            ASSERT_TRUE(ins.ecrire(lignes, &cles)) << db.lastError().description.toStdString();
            ASSERT_EQ(cles.size(), n);
            QList<qint64> lues;
            int rang = 0;
            ASSERT_TRUE(db.readRows(QStringLiteral("select Num, RaisonSociale from Societes order by Num"), {},
                                    StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                                        lues << c[0].toLongLong();
                                        EXPECT_EQ(QString::fromUtf8(c[1]), QStringLiteral("S%1").arg(rang++));
                                        return true;
                                    }));
            EXPECT_EQ(lues, cles);
        }
    }
}
