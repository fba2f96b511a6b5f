// The list export run from a statement: the shared base's rows become the CSV file.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "TestEnv.h"
#include "database/CsvQuery.h"
#include "database/SharedDatabase.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {
// Runs ExporterCSV against a base made in a fresh folder and compares the text of the CSV file it
// leaves, then checks csvValueText alone on single values. The base is found through the global
// state(), so Chemin has to point at the folder before OuvrirBase or ExporterCSV runs. TearDown
// closes the shared record set and base, so that one test's connection does not pass to the next.
class CsvQuery : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("csvbase"));
        QDir().mkpath(platform::commonDataFolder());
    }
    void TearDown() override
    {
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        setFooterHandler({});
        state().reset();
    }
};
}

TEST_F(CsvQuery, RowsOfTheStatementAreWrittenWithTheirTextForms)
{
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Ville, Categorie) values (?, ?, ?)"),
                           {QStringLiteral("Acme; SA"), QStringLiteral("Lyon\r\nCedex"), QStringLiteral("CLIENTS")}));
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Ville, Categorie) values (?, ?, ?)"),
                           {QString::fromUtf8("Société Générale"), QString(), QStringLiteral("CLIENTS")}));

    QStringList footer;
    setFooterHandler([&](const QString& t) { footer << t; });
    MessageRecorder boxes;
    // The category compares without case, as the system's statements expect.
    ExporterCSV(QStringLiteral(
        "Select RaisonSociale, Ville from Societes where Categorie = 'clients' order by RaisonSociale"));
    const QString file = platform::privateTempFolder() + QStringLiteral("/Lumacontact.csv");
    ASSERT_TRUE(QFile::exists(file));
    const QString text = platform::fromCp1252(test::readAll(file));
    // The semicolon separates fields, so it is taken out of a value: "Acme; SA" becomes Acme SA.
    // The line break goes too, and that value is quoted. A missing town leaves two semicolons in a
    // row.
    EXPECT_EQ(text, QString::fromUtf8("Raisonsociale;Ville;\r\n"
                                      "Acme SA;\"LyonCedex\";\r\n"
                                      "Société Générale;;\r\n"));
    EXPECT_FALSE(footer.isEmpty());
    // Nothing opens the file here (the tests' desktop opener fails): the user learns where it is.
    QDeadlineTimer limite(5000);
    // The message box may come only when events are processed, so the loop pumps them, for five
    // seconds at most, instead of checking at once.
    while (boxes.shown.isEmpty() && !limite.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].texte.contains(QDir::toNativeSeparators(file))) << boxes.shown[0].texte.toStdString();
}

TEST_F(CsvQuery, ARefusedStatementSaysSoAndWritesNothing)
{
    MessageRecorder boxes;
    EXPECT_TRUE(ExporterCSV(QStringLiteral("Select Nothing from NoSuchTable")).isEmpty());
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST(CsvValueText, RegionalForms)
{
    EXPECT_EQ(csvValueText(QVariant(12.5)), QStringLiteral("12,5"));
    EXPECT_EQ(csvValueText(QVariant(42)), QStringLiteral("42"));
    // The day comes before the month: 5 March 2024 gives 05/03/2024, and the seconds are written
    // even when they are zero.
    EXPECT_EQ(csvValueText(QVariant(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 0)))),
              QStringLiteral("05/03/2024 09:07:00"));
    EXPECT_EQ(csvValueText(QVariant()), QString());
}
