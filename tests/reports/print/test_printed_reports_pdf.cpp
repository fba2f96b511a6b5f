// The five printed reports as they come out of the printer: printed to PDF through the browser
// engine by the test printer, their pages rendered by pdftoppm and their text read by
// pdftotext. The page files themselves are checked line by line by the logic tests.
#include "../ReportFixture.h"

#include "reports/PrintedReports.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "shared/FormCVFields.h"

#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QProcess>
#include <functional>

using namespace orv;
using namespace orv::reports;

namespace {

// Returns what the tool wrote to its standard output within 60 seconds. A tool that fails or is
// not installed shows up as missing text in the checks, not as an error here.
QString outil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of page `n` (from 1), or of every page with 0, its spaces collapsed as a reader
// sees them.
QString texte(const QString& pdf, int n = 0)
{
    QStringList a;
    // First and last page are set to the same number: page 2 becomes -f 2 -l 2. Without the
    // options the whole document is read.
    if (n > 0)
        a << QStringLiteral("-f") << QString::number(n) << QStringLiteral("-l") << QString::number(n);
    return outil(QStringLiteral("pdftotext"), a << pdf << QStringLiteral("-")).simplified();
}

// The pages pdftoppm renders.
int pagesRendues(const QString& pdf)
{
    const QString dossier = QFileInfo(pdf).absolutePath() + QStringLiteral("/rendu-") + QFileInfo(pdf).baseName();
    // Images of an earlier rendering would be counted with the new ones, so the folder is emptied
    // first.
    QDir(dossier).removeRecursively();
    QDir().mkpath(dossier);
    outil(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"), pdf, dossier + QStringLiteral("/p")});
    return int(QDir(dossier).entryList({QStringLiteral("*.png")}, QDir::Files).size());
}

class RapportsPdf : public test::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL)
            GTEST_SKIP() << "the pages of both engines are compared line by line by the logic tests";
        // The recorder of the logic tests gives way to the PDF printer.
        printer.reset();
        // The recorder is destroyed with its scope. The page readers of the base class go through
        // this pointer, so these tests read the PDF instead.
        recorder = nullptr;
        auto pdf = std::make_unique<PdfPagePrinter>(test::freshFolder(QStringLiteral("pdf")));
        sortie = pdf.get();
        printer = std::make_unique<ScopedPagePrinter>(std::move(pdf));
        // The first page of the browser engine takes its start-up; the reports wait their
        // usual 5.1 s for theirs.
        static bool demarre = false;
        // Done by the first test that gets here. The flag stays false when the load fails, so the
        // next test tries again.
        if (!demarre) {
            const QString chemin = test::freshFolder(QStringLiteral("demarrage")) + QStringLiteral("/p.html");
            PageRapport p(chemin);
            p.ouvrir();
            p.ecrire(u"<html>x</html>");
            p.fermer();
            demarre = pagePrinter().load(chemin, 60000);
        }
    }

    // The PDF of the last report printed.
    QString dernier() const { return sortie->pdfFiles.isEmpty() ? QString() : sortie->pdfFiles.last(); }

    // Adds an open vacancy in the name of the current user. Its reference is made of the first
    // three letters of the title: "Chef de projet" gives R-Che.
    qint64 poste(qint64 soc, const QString& fonction, const QString& texteOriginal)
    {
        return insert(QStringLiteral("AO"),
                      {QStringLiteral("NumSoc"), QStringLiteral("Fonction"), QStringLiteral("ReferenceAO"), QStringLiteral("EtatAO"),
                       QStringLiteral("DateCreation"), QStringLiteral("Utilisateur"), QStringLiteral("TexteOriginal")},
                      {soc, fonction, QStringLiteral("R-") + fonction.left(3), QStringLiteral("Ouvert"),
                       QDateTime(QDate(2026, 12, 1), QTime(0, 0)), QStringLiteral("Anne O'Hara"), texteOriginal});
    }

    PdfPagePrinter* sortie = nullptr;
};

}

TEST_P(RapportsPdf, CompanyFileBreaksAfterItsCoverAndBeforeALongHistory)
{
    struct Cas {
        int evenements;
        int pages;  // cover, identity, and the history on a page of its own past three events
    };
    // The two sides of the limit: three events still share the page of the identity, the fourth
    // moves the history to a third page.
    for (const Cas c : {Cas{3, 2}, Cas{4, 3}}) {
        SCOPED_TRACE(c.evenements);
        // The name looks like markup on purpose. It must reach the paper as plain text, which
        // happens only if the report escapes it; the number tells the companies of the two cases
        // apart.
        const qint64 soc = societe(QStringLiteral("<script>Gamma %1</script>").arg(c.evenements),
                                   {{QStringLiteral("Ville"), QStringLiteral("Nantes")}});
        for (int i = 0; i < c.evenements; ++i)
            evenement(soc, QDateTime(QDate(2026, 1, 1 + i), QTime(10, 0)), QStringLiteral("Échange n°%1").arg(i + 1));
        // The printer keeps the files of both cases, so each one is measured from the count before
        // it.
        const int avant = int(sortie->pdfFiles.size());
        ImprimerDossierSociete(qint32(soc));
        ASSERT_EQ(sortie->pdfFiles.size(), avant + 1);
        // Each report adds one PDF and one preview, so the two counts stay equal from case to
        // case.
        EXPECT_EQ(sortie->previews, avant + 1);
        EXPECT_EQ(pagesRendues(dernier()), c.pages);
        const QString couverture = texte(dernier(), 1);
        EXPECT_TRUE(couverture.contains(QStringLiteral("Imprimé depuis Orvelle le 16/12/2026 par Anne O'Hara"))) << couverture.toStdString();
        // The cover must be alone on its page: no event may slip onto it.
        EXPECT_FALSE(couverture.contains(QStringLiteral("Échange n°1")));
        const QString tout = texte(dernier());
        EXPECT_TRUE(tout.contains(QStringLiteral("<script>Gamma %1</script>").arg(c.evenements))) << tout.toStdString();
        // The history is expected on the last page in both cases, page 2 for three events and page
        // 3 for four.
        for (int i = 1; i <= c.evenements; ++i)
            EXPECT_TRUE(texte(dernier(), c.pages).contains(QStringLiteral("Échange n°%1").arg(i)));
        EXPECT_TRUE(texte(dernier(), c.pages).contains(QStringLiteral("Edité le 16/12/2026 depuis Orvelle par Anne O'Hara")));
    }
}

TEST_P(RapportsPdf, VacancySituationGivesEachVacancyItsPage)
{
    const qint64 soc = societe(QStringLiteral("Omega"));
    poste(soc, QStringLiteral("Chef de projet"), QStringLiteral("Piloter les lots"));
    // Entered second although it comes first in the alphabet; page 1 is expected to hold the other
    // one, so an alphabetical order would fail.
    poste(soc, QStringLiteral("Assistante de direction"), QStringLiteral("Tenir les agendas"));
    state().setField(fields::FormCV::MenuAOTous, false);
    ImprimerSituationAO(-1);
    // Without a PDF there is no file name to give to the tools, so the test stops here.
    ASSERT_FALSE(dernier().isEmpty());
    EXPECT_EQ(pagesRendues(dernier()), 2);
    const QString un = texte(dernier(), 1);
    const QString deux = texte(dernier(), 2);
    EXPECT_TRUE(un.contains(QStringLiteral("Chef de projet"))) << un.toStdString();
    EXPECT_TRUE(un.contains(QStringLiteral("Piloter les lots")));
    // A page break that is missing or misplaced would let the second title onto the first page.
    EXPECT_FALSE(un.contains(QStringLiteral("Assistante de direction")));
    EXPECT_TRUE(deux.contains(QStringLiteral("Assistante de direction"))) << deux.toStdString();
    EXPECT_TRUE(deux.contains(QStringLiteral("Tenir les agendas")));
    EXPECT_TRUE(deux.contains(QStringLiteral("Edité le 16/12/2026 depuis Lumacontact par Anne O'Hara")));
}

TEST_P(RapportsPdf, ActionListQueryListAndEventSheetReachThePaper)
{
    // Amounts take the user's decimal mark: a French desktop here.
    const QLocale avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Restores the locale on each way out, including the return of a failed ASSERT. The default is
    // global to the process and would otherwise change how later tests write their amounts.
    const auto remettre = qScopeGuard([&] { QLocale::setDefault(avant); });
    // The ampersand has a meaning in HTML, so the event sheet must escape it for the name to print
    // as typed.
    const qint64 soc = societe(QStringLiteral("Zeta & fils"), {{QStringLiteral("Categorie"), QStringLiteral("CLIENT")}});
    // Two rows of 12,50 give a count of 2 and a total of 25, so a total that took only one row
    // would show.
    for (double ht : {12.50, 12.50})
        insert(QStringLiteral("Finance"), {QStringLiteral("NumSoc"), QStringLiteral("TotalHT"), QStringLiteral("TypeDocument")},
               {soc, ht, QStringLiteral("Facture")});
    // Dated two days after the frozen clock, so the list of the day's actions stays empty and must
    // say so. The text has two lines, and the second is the one looked for on the sheet.
    const qint64 evt = evenement(soc, QDateTime(QDate(2026, 12, 18), QTime(0, 0)), QStringLiteral("Note du site\r\nprévoir badge"));

    struct Cas {
        const char* nom;
        // Each report has its own signature, so the call is wrapped and the loop below can treat
        // all three alike.
        std::function<void()> imprimer;
        QStringList textes;
    };
    const std::vector<Cas> cas = {
        {"actions", [] { ImprimerActions(ActionsDuJour, QString()); },
         {QStringLiteral("Liste des actions de la journée du 16/12/2026"), QStringLiteral("Concernant Anne O'Hara"),
          QStringLiteral("Aucune action enregistrée")}},
        {"requete",
         [] { ImprimerRequete(QStringLiteral("Eléments financiers"), QStringLiteral("Select TypeDocument, TotalHT from Finance")); },
         {QStringLiteral("Eléments financiers"), QStringLiteral("Total Ht"), QStringLiteral("12,50"), QStringLiteral("25"),
          QStringLiteral("Nombre d'occurrences : 2")}},
        {"evenement", [evt] { ImprimerEvenement(qint32(evt)); },
         {QStringLiteral("Divers le 18/12/2026"), QStringLiteral("Zeta & fils"), QStringLiteral("30 mn"), QStringLiteral("prévoir badge")}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const int avant = int(sortie->pdfFiles.size());
        c.imprimer();
        // Checked before the file is read: if a report printed nothing, the name of the last PDF
        // would be that of the previous case and its text would be tested instead.
        ASSERT_EQ(sortie->pdfFiles.size(), avant + 1);
        EXPECT_EQ(pagesRendues(dernier()), 1);
        const QString t = texte(dernier());
        // The texts are looked for one by one, in no order, and a missing one is reported together
        // with the whole page.
        for (const QString& attendu : c.textes)
            EXPECT_TRUE(t.contains(attendu)) << attendu.toStdString() << " in\n" << t.toStdString();
    }
}

ORV_BOTH_ENGINES(RapportsPdf);
