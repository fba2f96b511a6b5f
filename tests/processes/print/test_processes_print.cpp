// The print task through the browser printer into a PDF file, read back with poppler's tools:
// pending while its template is missing, then printed with the merged text.
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "processes/Definitions.h"
#include "processes/ExecuterTaches.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "TestEnv.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The final "-" sends the text to standard output, and -layout keeps words of one printed line
// together, which the phrase checks need. If the tool cannot start, the result is empty and those
// checks fail.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

TEST(PrintTask, PendingUntilItsTemplateExistsThenPrintedWithTheMergedText)
{
    state().reset();
    const QString dossier = test::freshFolder(QStringLiteral("impression"));
    // The folder is set before OuvrirBase so that the base belongs to this test's fresh folder.
    state().Chemin = dossier;
    state().Utilisateur = QStringLiteral("Paul Martin");
    // The event below is dated 07:00 on the same day, so at 10:00 it is already due; the fixed
    // time also makes the completion stamp predictable.
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Ville) values (?, ?)"),
                           {QStringLiteral("Lumière SA"), QStringLiteral("Lyon")}));
    const qint64 soc = db.lastInsertId();
    // The row is written by hand in the form of a pending task: the two tags, then on the next
    // line the label of task 6, a colon and the template's name. Taking the label from
    // libelleTache keeps the test in step with the program's wording.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                          "Detail) values (?, ?, ?, ?, ?)"),
                           {soc, QDateTime(QDate(2026, 3, 18), QTime(7, 0)), QDateTime(QDate(2026, 3, 1), QTime(9, 0)),
                            QStringLiteral("Systeme"),
                            QStringLiteral("Processus (PRC1) (TRC6)\r\n") + processus::libelleTache(6)
                                + QStringLiteral(":Lettre d'accueil")}));
    const qint64 tache = db.lastInsertId();

    auto imprimante = std::make_unique<reports::PdfPagePrinter>(dossier + QStringLiteral("/pdf"));
    // The scope takes ownership of the printer on the next line, so this plain pointer is kept to
    // read its results and is valid only while the scope lives.
    reports::PdfPagePrinter* pdf = imprimante.get();
    ScopedPagePrinter scope(std::move(imprimante));

    // A missing template does not make the run fail: it still ends as Terminee, but prints nothing
    // and leaves the event unmarked, which lets the second run pick it up.
    EXPECT_EQ(processus::ExecuterTachesProcessus(), processus::FinExecution::Terminee);
    EXPECT_TRUE(pdf->pdfFiles.isEmpty());
    EXPECT_FALSE(db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {tache})
                     .toString()
                     .contains(QStringLiteral("Tâche exécutée")));

    // The name must equal the one after the colon in the event's detail. The two fields between #
    // signs are filled from the company the event points to, giving "Lumière SA" and "Lyon".
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values (?, ?, ?, ?)"),
                           {QStringLiteral("Lettre d'accueil"), QStringLiteral("1"), QString(),
                            QStringLiteral("<html><body><h1>Bienvenue chez #raisonsociale#</h1>"
                                           "<p>Notre agence de #ville# vous remercie.</p></body></html>")}));
    EXPECT_EQ(processus::ExecuterTachesProcessus(), processus::FinExecution::Terminee);
    ASSERT_EQ(pdf->pdfFiles.size(), 1);
    EXPECT_EQ(pdf->prints, 1);
    const QString texte = pdfText(pdf->pdfFiles[0]);
    EXPECT_TRUE(texte.contains(QStringLiteral("Bienvenue chez Lumière SA"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Notre agence de Lyon vous remercie."))) << texte.toStdString();
    // The mark is added at the end of the detail, on a line of its own, with the time of the fixed
    // clock.
    EXPECT_TRUE(db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {tache})
                    .toString()
                    .endsWith(QStringLiteral("\r\nTâche exécutée le 18/03/2026 10:00:00")));
    // Done: never printed again.
    processus::ExecuterTachesProcessus();
    EXPECT_EQ(pdf->pdfFiles.size(), 1);

    // The shared database and the clock outlive this test, so both are put back for whatever runs
    // next in the same process.
    BaseCommune().close();
    BaseCommune() = Database();
    Clock::useSystem();
}
