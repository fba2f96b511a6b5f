// A base made by an earlier version lacks columns that came since: the start-up upkeep adds
// them on both engines with the kinds a new base has, keeps the rows, and does nothing the
// second time.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include <QDir>

#include "database/Schema.h"

using namespace orv;

namespace {

// A base of its own on the engine of the parameter, without the tables a test makes in an
// older form (a new embedded file comes with the schema).
class OlderBase : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::MySQL) {
            ORV_REQUIRE_MYSQL();
            scratch = std::make_unique<test::ScratchMySqlBase>();
            ASSERT_TRUE(scratch->ok());
            db = Database::mysql(test::mysqlTarget(scratch->name()));
        } else {
            sqlite.path = QDir(test::freshFolder(QStringLiteral("db"))).filePath(QStringLiteral("Lumacontact.dat"));
            sqlite.createIfMissing = true;
            db = Database::sqlite(sqlite);
        }
        ASSERT_TRUE(db.open()) << db.lastError().description.toStdString();
        for (const char* t : {"CV", "Societes", "Contacts"})
            ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE IF EXISTS `%1`").arg(QLatin1String(t)), {},
                                   StatementForm::Native));
    }
    void TearDown() override
    {
        db.close();
        db = Database();
        scratch.reset();
    }

    QStringList columnsOf(const QString& table)
    {
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM `%1` WHERE 1 = 0").arg(table), {}, ReadOnly,
                                        StatementForm::Native);
        QStringList out;
        for (int i = 0; i < rs.fieldCount(); ++i)
            out << rs.fieldName(i);
        return out;
    }

    Database db;
    SqliteTarget sqlite;
    std::unique_ptr<test::ScratchMySqlBase> scratch;
};

QString keyColumn(Engine e)
{
    return e == Engine::MySQL ? QStringLiteral("`Num` INT NOT NULL AUTO_INCREMENT PRIMARY KEY")
                              : QStringLiteral("`Num` INTEGER PRIMARY KEY AUTOINCREMENT");
}

}

TEST_P(OlderBase, MissingColumnsAreAddedAndRowsKept)
{
    // The candidates of a first version: no place of birth, no current company, no free
    // fields, no CV file name; companies without their search text.
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `CV` (%1, `NumSoc` INT, `Nom` VARCHAR(255), "
                                          "`Prenom` VARCHAR(255), `StatutCV` VARCHAR(255))")
                               .arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Societes` (%1, `RaisonSociale` VARCHAR(50))")
                               .arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO `CV` (`NumSoc`, `Nom`, `Prenom`, `StatutCV`) VALUES "
                                          "(4, 'DURAND', 'Élise', 'A traiter')"),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO `Societes` (`RaisonSociale`) VALUES ('ACME')"), {},
                           StatementForm::Native));

    ASSERT_TRUE(ensureSchemaColumns(db)) << db.lastError().description.toStdString();

    for (const char* table : {"CV", "Societes"}) {
        const QStringList present = columnsOf(QString::fromLatin1(table));
        for (const ColumnSpec& c : findTableSpec(QString::fromLatin1(table))->columns)
            EXPECT_TRUE(present.contains(c.name, Qt::CaseInsensitive)) << table << "." << c.name.toStdString();
    }
    // The row is there with its values, and the new columns take values of their kinds.
    Recordset rs = db.openRecordset(QStringLiteral("Select Nom, Prenom, StatutCV, LieuNaissance from CV where NumSoc = 4"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(0), QStringLiteral("DURAND"));
    EXPECT_EQ(rs.text(1), QStringLiteral("Élise"));
    EXPECT_EQ(rs.text(2), QStringLiteral("A traiter"));
    EXPECT_TRUE(rs.value(3).isNull());
    rs.Close();
    ASSERT_TRUE(db.execute(QStringLiteral("Update CV set LieuNaissance = ?, Pretentions = ?, ContenuCV = ?, "
                                          "DateIntegration = ? where NumSoc = 4"),
                           {QStringLiteral("Besançon"), 42000, QString(20000, QChar(u'é')),
                            QDateTime(QDate(2024, 3, 5), QTime(9, 30))}));
    rs = db.openRecordset(QStringLiteral("Select LieuNaissance, Pretentions, ContenuCV, DateIntegration from CV"));
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.text(0), QStringLiteral("Besançon"));
    EXPECT_EQ(rs.value(1).toInt(), 42000);
    EXPECT_EQ(rs.text(2).size(), 20000);
    EXPECT_EQ(rs.value(3).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    rs.Close();
    // A text column gets the schema's comparison: case is ignored as in a new base.
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CV where LieuNaissance = 'BESANÇON'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("Select RaisonSociale from Societes where Remarques is null")).toString(),
              QStringLiteral("ACME"));

    // A second run finds nothing to add and changes nothing.
    const QStringList before = columnsOf(QStringLiteral("CV"));
    ASSERT_TRUE(ensureSchemaColumns(db)) << db.lastError().description.toStdString();
    EXPECT_EQ(columnsOf(QStringLiteral("CV")), before);
    EXPECT_EQ(db.scalar(QStringLiteral("Select count(*) from CV")).toInt(), 1);
}

// One table on demand (the company imports ask for theirs before writing); the other tables
// are left as they are, a table the base lacks is no failure of this step, and an unknown
// table is refused.
TEST_P(OlderBase, OneTableOnDemand)
{
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Societes` (%1, `RaisonSociale` VARCHAR(50))")
                               .arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Contacts` (%1, `Nom` VARCHAR(255))").arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    EXPECT_TRUE(ensureSchemaColumns(db, u"societes"));
    EXPECT_TRUE(columnsOf(QStringLiteral("Societes")).contains(QStringLiteral("Remarques")));
    EXPECT_EQ(columnsOf(QStringLiteral("Contacts")).size(), 2);
    EXPECT_TRUE(ensureSchemaColumns(db, u"CV"));
    EXPECT_FALSE(db.hasTable(QStringLiteral("CV")));
    EXPECT_FALSE(ensureSchemaColumns(db, u"PasUneTable"));
}

// Two workstations start on one older base: the one that comes second finds the columns the
// first added, though its connection read the table before, and takes it as done.
TEST_P(OlderBase, ColumnsAddedByAnotherConnectionAreNoFailure)
{
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Societes` (%1, `RaisonSociale` VARCHAR(50))")
                               .arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    EXPECT_FALSE(columnsOf(QStringLiteral("Societes")).contains(QStringLiteral("Remarques")));
    Database other = GetParam() == Engine::MySQL ? Database::mysql(test::mysqlTarget(scratch->name()))
                                                 : Database::sqlite(sqlite);
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(ensureSchemaColumns(other, u"Societes"));
    other.close();
    EXPECT_TRUE(ensureSchemaColumns(db, u"Societes")) << db.lastError().description.toStdString();
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO Societes (RaisonSociale, Remarques) VALUES ('ACME', 'ACME')")));
}

// The finance document's subject and number reach an older base only once its user agreed,
// when a document is saved: the start leaves them out and adds the other columns.
TEST_P(OlderBase, ColumnsAddedOnRequestWaitForTheirFeature)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE IF EXISTS `Finance`"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Finance` (%1, `NumSoc` INT)").arg(keyColumn(GetParam())), {},
                           StatementForm::Native));
    ASSERT_TRUE(ensureSchemaColumns(db)) << db.lastError().description.toStdString();
    const QStringList present = columnsOf(QStringLiteral("Finance"));
    EXPECT_FALSE(present.contains(QStringLiteral("Objet")));
    EXPECT_FALSE(present.contains(QStringLiteral("Numero")));
    EXPECT_TRUE(present.contains(QStringLiteral("Etat")));
    EXPECT_TRUE(present.contains(QStringLiteral("TotalTTC")));
}

// A base with the whole schema needs nothing.
TEST_P(OlderBase, FullSchemaNeedsNothing)
{
    ASSERT_TRUE(createSchema(db));
    const QStringList before = columnsOf(QStringLiteral("Finance"));
    EXPECT_TRUE(ensureSchemaColumns(db)) << db.lastError().description.toStdString();
    EXPECT_EQ(columnsOf(QStringLiteral("Finance")), before);
}

// Two workstations that started at one moment on a base of an earlier version may each have
// added the shared row or a user's row: the upkeep keeps the first of each (the one every
// reader took), gives the shared row its empty computer name, and from then on the base itself
// keeps one row of each, whatever inserts it beside another.
TEST_P(OlderBase, RowsAddedTwiceAtOneMomentAreKeptOnceAndOnlyOnceFromThen)
{
    ASSERT_TRUE(db.execute(QStringLiteral("DROP TABLE IF EXISTS `Utilisateurs`"), {}, StatementForm::Native));
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TABLE `Utilisateurs` (%1, `UserName` VARCHAR(255), `ComputerName` VARCHAR(255), "
                                          "`Utilisateur` VARCHAR(255), `DateConnexion` DATETIME, `Droits` VARCHAR(255), "
                                          "`Parametres` TEXT)")
                               .arg(keyColumn(GetParam())),
                           {}, StatementForm::Native));
    const struct { const char* user; const char* poste; const char* parametres; } lignes[] = {
        {"Systeme", nullptr, "RaisonSociale=Cabinet Durand"}, {"claire", "poste1", "MonEmail=claire@durand.fr"},
        {"Systeme", nullptr, ""}, {"claire", "poste1", ""}, {"claire", "poste2", "MonEmail=c@durand.fr"},
    };
    for (const auto& l : lignes)
        ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO `Utilisateurs` (`UserName`, `ComputerName`, `Utilisateur`, `Parametres`) "
                                              "VALUES (?, ?, ?, ?)"),
                               {QString::fromLatin1(l.user), l.poste ? QVariant(QString::fromLatin1(l.poste)) : QVariant(QMetaType(QMetaType::QString)),
                                QString::fromLatin1(l.user), QString::fromLatin1(l.parametres)},
                               StatementForm::Native));
    const auto rangs = [&] {
        QStringList out;
        db.readRows(QStringLiteral("SELECT `UserName`, `ComputerName`, `Parametres` FROM `Utilisateurs` ORDER BY `Num`"), {},
                    StatementForm::Native, [&](std::span<const QByteArrayView> c) {
                        out << QStringLiteral("%1/%2/%3").arg(QString::fromUtf8(c[0]), c[1].data() ? QString::fromUtf8(c[1]) : QStringLiteral("(null)"),
                                                              QString::fromUtf8(c[2]));
                        return true;
                    });
        return out;
    };
    const QStringList gardes = {QStringLiteral("Systeme//RaisonSociale=Cabinet Durand"),
                                QStringLiteral("claire/poste1/MonEmail=claire@durand.fr"),
                                QStringLiteral("claire/poste2/MonEmail=c@durand.fr")};
    ASSERT_TRUE(ensureSchemaUniques(db)) << db.lastError().description.toStdString();
    EXPECT_EQ(rangs(), gardes);
    for (const auto& [user, poste] : {std::pair{"Systeme", ""}, std::pair{"claire", "poste1"}}) {
        ASSERT_TRUE(db.execute(insertionSiAbsente(db) + QStringLiteral("`Utilisateurs` (`UserName`, `ComputerName`) VALUES (?, ?)"),
                               {QString::fromLatin1(user), QString::fromLatin1(poste)}, StatementForm::Native));
        EXPECT_EQ(db.rowsAffected(), 0) << user;
    }
    ASSERT_TRUE(ensureSchemaUniques(db));
    EXPECT_EQ(rangs(), gardes);
}

ORV_BOTH_ENGINES(OlderBase);
