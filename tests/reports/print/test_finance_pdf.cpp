// A finance document out of the printer: an HTML template merged with the editor's fields,
// printed through the browser engine to PDF by the test printer, its page rendered by
// pdftoppm and its merged totals read by pdftotext; and the batch printing of a period, one
// document per invoice.
#include "../FinanceFixture.h"
#include "WindowInput.h"

#include "reports/ui/BrowserPagePrinter.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ReportPage.h"
#include "shared/InputBox.h"

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QMenu>
#include <QPushButton>
#include <QAction>

using namespace orv;
using orv::reports::FormDetailFinance;
using orv::reports::PdfPagePrinter;

namespace {

// Runs a command-line tool for at most 60 seconds and returns its standard output as UTF-8. Exit
// code and error output are not looked at: a tool that cannot start gives an empty text, and the
// caller's expectations then fail.
QString sortieOutil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Counts pages by rendering each to a PNG in a folder named after the PDF, beside it. The folder
// must hold no other PNG, since every one found is counted. 20 dots per inch is enough because the
// images are counted, not looked at.
int pagesRenduesFinance(const QString& pdf)
{
    const QString dossier = QFileInfo(pdf).absolutePath() + QStringLiteral("/rendu-") + QFileInfo(pdf).baseName();
    QDir().mkpath(dossier);
    sortieOutil(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf, dossier + QStringLiteral("/p")});
    return int(QDir(dossier).entryList({QStringLiteral("*.png")}, QDir::Files).size());
}

class FinancePdf : public test::FinanceTest {
protected:
    void SetUp() override
    {
        FinanceTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL)
            GTEST_SKIP() << "the merged pages of both engines are checked by the logic tests";
        // The recorder's scope is closed before the new one opens. A direct assignment would build
        // the new scope first and destroy the old one after it, so the two would overlap.
        printer.reset();
        // The recorder went with its scope, so this pointer is cleared. pageLines() and pageText()
        // read through it and cannot be used in these tests.
        recorder = nullptr;
        auto pdf = std::make_unique<PdfPagePrinter>(test::freshFolder(QStringLiteral("pdf")));
        // A view of the printer, kept for its list of PDF files and its preview count; the scope
        // below owns it.
        sortie = pdf.get();
        printer = std::make_unique<ScopedPagePrinter>(std::move(pdf));
        // Static, so the browser engine is warmed up once per process and not per test. It takes
        // the result of the load: if that fails, the next test tries again.
        static bool demarre = false;
        if (!demarre) {
            const QString chemin = test::freshFolder(QStringLiteral("demarrage")) + QStringLiteral("/p.html");
            reports::PageRapport p(chemin);
            p.ouvrir();
            p.ecrire(u"<html>x</html>");
            p.fermer();
            demarre = pagePrinter().load(chemin, 60000);
        }
        // This setting sits in program state that outlives the test, hence the reset in TearDown.
        state().setSetting(QStringLiteral("Adresse1"), QStringLiteral("2 place Verte"));
        // The template has the name of the document type that facture() saves. Each #Name# mark
        // stands for the editor field of that name, so #TTC1# prints a computed amount and
        // #Article1# a typed one.
        insert(QStringLiteral("Modeles"), {QStringLiteral("NomModele"), QStringLiteral("TypeModele"), QStringLiteral("Contenu")},
               {QStringLiteral("Facture"), QStringLiteral("1"),
                QStringLiteral("<html><body><h1>#TypeDocument# No #Numero#</h1><p>#Soc#</p><table><tr><td>#Article1#</td>"
                               "<td>#PUHT1#</td><td>#TTC1#</td></tr></table><p>Total TTC : #TotalTTC# #Devise#</p></body></html>")});
    }
    void TearDown() override
    {
        // The window goes first, while the database and printer that the base TearDown takes away
        // are still there. Deleting a null instance does nothing, which covers a test that opened
        // no window.
        delete FormDetailFinance::instance();
        // The handler of the batch test refers to that test's local list, so it must not stay
        // installed after the test.
        setInputBoxHandler({});
        state().setSetting(QStringLiteral("Adresse1"), QString());
        FinanceTest::TearDown();
    }
    // Saves an invoice with one line of quantity 2 at 20 % VAT and returns its number. The company
    // is made current before the context is taken, and ACME is put back afterwards whatever
    // company was billed. The price is a text with a decimal comma, as a user types it.
    qint32 facture(qint32 numSoc, const QString& article, const QString& prix, const QDate& jour)
    {
        montrerSociete(numSoc, QStringLiteral("x"));
        finance::Champs c{{QStringLiteral("TypeDocument"), QStringLiteral("Facture")},
                          {QStringLiteral("DateCreation"), jour.toString(QStringLiteral("dd/MM/yyyy"))},
                          {QStringLiteral("Article1"), article},
                          {QStringLiteral("Quantite1"), QStringLiteral("2")},
                          {QStringLiteral("Montant1"), prix},
                          {QStringLiteral("TVA1"), QStringLiteral("20")},
                          {QStringLiteral("Devise"), QStringLiteral("EUR")}};
        const auto r = finance::EnregistrerFinance(db, c, contexte());
        EXPECT_TRUE(r.ok);
        montrerSociete(acme, QStringLiteral("ACME"));
        return r.num;
    }
    PdfPagePrinter* sortie = nullptr;
};

}

TEST_P(FinancePdf, AnInvoicePrintedFromItsHtmlTemplate)
{
    // 2 x 1000,25 is 2 000,50 before tax; 20 % adds 400,10, which gives the 2 400,60 awaited
    // below.
    const qint32 num = facture(acme, QStringLiteral("Conseil stratégique"), QStringLiteral("1000,25"), QDate(2026, 12, 1));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    // The line totals are computed, not stored: they are there once the totals have run.
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TTC1")), QStringLiteral("2 400,60"), 3000);
    input::mouseClick(f->imprimer(), Qt::LeftButton);
    // Must stop the test on failure, because last() needs a list that is not empty.
    ASSERT_EQ(sortie->pdfFiles.size(), 1);
    const QString pdf = sortie->pdfFiles.last();
    EXPECT_EQ(pagesRenduesFinance(pdf), 1);
    // simplified() turns line breaks and runs of blanks into single spaces, so a phrase is found
    // however the page laid it out.
    const QString t = sortieOutil(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Facture No 1"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Conseil stratégique"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("2 000,50"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total TTC : 2 400,60 EUR"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("ACME"))) << t.toStdString();
}

// "Imprimer l'élément financier (aperçu)" from the document menu: an HTML template previews
// the merged page (its lines and number), not the empty word-processing document; without any
// template nothing is previewed at all.
TEST_P(FinancePdf, ThePreviewItemShowsTheMergedInvoiceAndNeverABlankPage)
{
    // 2 x 450,00 plus 20 % makes the 1 080,00 expected in the editor and on the page.
    const qint32 num = facture(acme, QStringLiteral("Audit annuel"), QStringLiteral("450,00"), QDate(2026, 12, 1));
    FormDetailFinance* f = FormDetailFinance::ouvrirDocument(num);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QTRY_COMPARE_WITH_TIMEOUT(f->texte(QStringLiteral("TTC1")), QStringLiteral("1 080,00"), 3000);
    // Opens the document menu from its button and clicks the preview item at its place on screen.
    // An ASSERT in here only leaves the lambda, so the counts checked after each call are what
    // show that a preview took place.
    const auto apercu = [f] {
        f->envoyerPJ()->show();
        input::mouseClick(f->envoyerPJ(), Qt::LeftButton);
        QMenu* m = f->menuFacture();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
        QAction* a = f->action(QStringLiteral("MenuImprimerElement"));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QStringLiteral("Imprimer l'élément financier (aperçu)"));
        input::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(a).center());
    };
    apercu();
    ASSERT_EQ(sortie->previews, 1);
    // A preview leaves a PDF as well, which is how its text can be read.
    ASSERT_EQ(sortie->pdfFiles.size(), 1);
    const QString t = sortieOutil(QStringLiteral("pdftotext"), {sortie->pdfFiles.last(), QStringLiteral("-")}).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("Facture No 1"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Audit annuel"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total TTC : 1 080,00 EUR"))) << t.toStdString();

    // No template: the user is asked, and answering "Non" previews nothing.
    ASSERT_TRUE(db.execute(QStringLiteral("delete from Modeles")));
    // Installed only now, so the single box it is expected to hold belongs to the second preview.
    MessageRecorder boites(ReponseNon);
    apercu();
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Aucun modèle de document adapté. Créez un modèle de type « Documents (html) » "
                                                    "nommé « Facture ». Souhaitez-vous le créer maintenant ?"));
    // Both counts still stand at 1 from the first preview; a blank page would have raised them.
    EXPECT_EQ(sortie->previews, 1);
    EXPECT_EQ(sortie->pdfFiles.size(), 1);
}

TEST_P(FinancePdf, ThreeInvoicesOfTwoCompaniesPrintThreeDocuments)
{
    const qint32 beta = static_cast<qint32>(societe(QStringLiteral("Beta SARL"), {{QStringLiteral("Ville"), QStringLiteral("Lyon")}}));
    facture(acme, QStringLiteral("Audit"), QStringLiteral("10"), QDate(2026, 11, 2));
    facture(beta, QStringLiteral("Formation"), QStringLiteral("20"), QDate(2026, 11, 3));
    // Dated on the last day of the period asked for below, so it checks that the end date is
    // included.
    facture(acme, QStringLiteral("Suivi"), QStringLiteral("30"), QDate(2026, 11, 30));
    FormDetailFinance* f = FormDetailFinance::nouveau();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    QStringList reponses{QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026")};
    // The first question gets the start date and the second the end date. The list holds just
    // these two answers, so a third question would find it empty.
    setInputBoxHandler([&](const QString&, const QString&) { return reponses.takeFirst(); });
    MessageRecorder boites;
    f->MenuImprimerToutesFactures_Click();
    EXPECT_TRUE(boites.shown.isEmpty());
    ASSERT_EQ(sortie->pdfFiles.size(), 3);
    const struct {
        const char* societe;
        // Quantity 2 and 20 % VAT turn the prices 10, 20 and 30 into 24, 48 and 72. The order is
        // that of entry and date: ACME comes back after Beta, so documents are not grouped by
        // company.
        const char* total;
    } attendus[] = {{"ACME", "24,00"}, {"Beta SARL", "48,00"}, {"ACME", "72,00"}};
    for (int i = 0; i < 3; ++i) {
        const QString t = sortieOutil(QStringLiteral("pdftotext"), {sortie->pdfFiles[i], QStringLiteral("-")}).simplified();
        EXPECT_TRUE(t.contains(QString::fromUtf8(attendus[i].societe))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total TTC : %1 EUR").arg(QString::fromUtf8(attendus[i].total)))) << t.toStdString();
    }
}

ORV_BOTH_ENGINES(FinancePdf);
