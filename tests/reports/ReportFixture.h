/*
 * Prepares report tests on a chosen database engine: the shared database handle points at the
 * test's own connection, the user and caption are fixed, the clock is frozen and printed pages go
 * to a recorder. The insert helpers fill the tables and return new row keys, which a test hands to
 * a report. The page is then read back as lines, from the recorder first or else from the page
 * file, and checked by the ordered search at the end. What is installed in SetUp lives in shared
 * state, so TearDown clears it before the base class runs its own.
 */
#pragma once
// A small base on either engine for the printed reports, with the page printer recorded.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "platform/Cp1252.h"
#include "reports/ReportPage.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

#include <QFile>
#include <memory>

namespace orv::test {

class ReportTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A skip or fatal failure in the base only leaves the base's SetUp, so it is tested again
        // here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        BaseCommune() = db;
        state().Utilisateur = QStringLiteral("Anne O'Hara");
        state().MonService.clear();
        state().setField(fields::Principale::Caption, QStringLiteral("Orvelle"));
        auto rec = std::make_unique<PagePrintRecorder>();
        // The pointer is taken before the move, because rec is null afterwards. The printer scope
        // owns the recorder and this is only a view of it.
        recorder = rec.get();
        printer = std::make_unique<ScopedPagePrinter>(std::move(rec));
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));  // a Wednesday
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp; both pointers are then null and reset does
        // nothing.
        printer.reset();
        clock.reset();
        BaseCommune() = Database();
        EnregCommun() = Recordset();
        state().MonService.clear();
        EngineTest::TearDown();
    }

    qint64 societe(const QString& nom, const QVariantMap& autres = {})
    {
        QStringList cols{QStringLiteral("RaisonSociale")};
        QVariantList vals{nom};
        for (auto it = autres.begin(); it != autres.end(); ++it) {
            // Name and value are added in the same pass, so they stay paired: {Ville: Nantes}
            // gives the columns RaisonSociale, Ville.
            cols << it.key();
            vals << it.value();
        }
        return insert(QStringLiteral("Societes"), cols, vals);
    }
    qint64 insert(const QString& table, const QStringList& cols, const QVariantList& vals)
    {
        // One mark per column: three columns give (?,?,?). Table and column names go into the SQL
        // as they are; only values are bound.
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks << QStringLiteral("?");
        Recordset rs;
        EXPECT_TRUE(db.execute(QStringLiteral("Insert into %1 (%2) values (%3)")
                                   .arg(table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                               vals))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    qint64 evenement(qint64 numSoc, const QDateTime& quand, const QString& detail,
                     const QDateTime& cree = QDateTime(QDate(2026, 12, 1), QTime(9, 0)),
                     const QString& user = QStringLiteral("Anne O'Hara"))
    {
        return insert(QStringLiteral("Evenements"),
                      {QStringLiteral("NumSoc"), QStringLiteral("DateEvenement"), QStringLiteral("DateCreationEvt"),
                       QStringLiteral("Utilisateur"), QStringLiteral("Detail")},
                      {numSoc, quand, cree, user, detail});
    }

    // The lines of the last page the printer loaded (or of the page file when none was).
    QStringList pageLines() const
    {
        QByteArray bytes = recorder->pages.isEmpty() ? readAll(reports::cheminPageRapport()) : recorder->pages.last().bytes;
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n"));
        QString t = platform::fromCp1252(bytes);
        // Without this, "A\r\nB\r\n" would split into A, B and an empty third line.
        if (t.endsWith(QLatin1String("\r\n")))
            t.chop(2);
        return t.split(QStringLiteral("\r\n"));
    }
    QString pageText() const { return pageLines().join(QLatin1Char('\n')); }

    PagePrintRecorder* recorder = nullptr;
    std::unique_ptr<ScopedPagePrinter> printer;
    std::unique_ptr<FixedClock> clock;
};

// Lines `wanted` found in `lines` one after the other (other lines may lie between).
inline ::testing::AssertionResult inOrder(const QStringList& lines, const QStringList& wanted)
{
    int at = 0;
    for (const QString& w : wanted) {
        while (at < lines.size() && lines[at] != w)
            ++at;
        if (at == lines.size())
            return ::testing::AssertionFailure() << "missing or out of order: " << w.toStdString() << "\n--- page:\n"
                                                 << lines.join(QLatin1Char('\n')).toStdString();
        // Steps past the matched line, so a text wanted twice must occur twice.
        ++at;
    }
    return ::testing::AssertionSuccess();
}

}
