// The postal letter window: its rules without the window (the page's template, the print file,
// the log text, the window's size, the copy among the company's documents with a safe name),
// then the window itself on the embedded base: a template picked and merged for the card's
// company, printed through the preview and logged only once the printer took it, saved as a document of the company.
#include "DbTestSupport.h"
#include "WindowInput.h"

#include "campaigns/CourrierPostal.h"
#include "campaigns/ui/FormEnvoiCourrier.h"
#include "campaigns/ui/FormMailing.h"
#include "database/SharedDatabase.h"
#include "platform/ui/HtmlView.h"
#include "shared/CompanyScreen.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shell/ui/Navigation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>

using namespace orv;
using namespace orv::campagnes;

// The rules that need no window. The texts and sizes are plain results; the print file is written
// to disk and then read back from the path given by fichierImpression().
TEST(CourrierPostal, PageTextsAndSize)
{
    // Both places are changed, the bare charset attribute and the one inside the content value.
    EXPECT_EQ(contenuPourPage(QStringLiteral("<meta charset=unicode><meta content=\"text/html; charset=unicode\">")),
              QStringLiteral("<meta charset=windows-1252><meta content=\"text/html; charset=windows-1252\">"));
    EXPECT_EQ(texteJournalCourrier(QStringLiteral("Anne Roux"), QStringLiteral("Acme"), QStringLiteral("Relance")),
              QStringLiteral("Impression courrier postal à Anne Roux\r\nModele : Relance"));
    // Without a contact name the log line falls back on the company.
    EXPECT_EQ(texteJournalCourrier(QString(), QStringLiteral("Acme"), QStringLiteral("Relance")),
              QStringLiteral("Impression courrier postal à Acme\r\nModele : Relance"));
    // A large screen hits the ceiling of 20000 by 13000. On the small one the window keeps a
    // margin: 15000 - 2000 = 13000 wide and 9000 - 1000 = 8000 high.
    const TailleTwips grand = tailleFenetreCourrier(25000, 16000);
    EXPECT_EQ(grand.largeur, 20000);
    EXPECT_EQ(grand.hauteur, 13000);
    const TailleTwips petit = tailleFenetreCourrier(15000, 9000);
    EXPECT_EQ(petit.largeur, 13000);
    EXPECT_EQ(petit.hauteur, 8000);

    ASSERT_TRUE(ecrireFichierImpression(QStringLiteral("<p>Cordialement, l'équipe</p>")));
    // The page is preceded by five spaces, and accented letters are written as entities, so "é"
    // reads back as "&eacute;".
    EXPECT_TRUE(LireFichier(fichierImpression()).startsWith(u"     <p>"));
    EXPECT_TRUE(LireFichier(fichierImpression()).contains(u"&eacute;quipe"));
}

// sauvegarderCommePj takes no content: it copies the current print file. Each change of letter
// must therefore go through ecrireFichierImpression first.
TEST(CourrierPostal, CopyAmongTheCompanyDocuments)
{
    // The process number keeps two runs at the same time out of each other's folder. Removing it
    // first clears what an interrupted run may have left under the same number.
    const QString chemin = QDir::temp().filePath(QStringLiteral("orv-courrier-%1").arg(QCoreApplication::applicationPid()));
    QDir(chemin).removeRecursively();
    ASSERT_TRUE(ecrireFichierImpression(QStringLiteral("<p>un</p>")));
    // The result is the bare file name; the file itself goes under PJ/S7, the folder of company 7.
    EXPECT_EQ(sauvegarderCommePj(chemin, 7, QStringLiteral("Relance")), u"PJ-Relance.html");
    ASSERT_TRUE(ecrireFichierImpression(QStringLiteral("<p>deux</p>")));
    EXPECT_EQ(sauvegarderCommePj(chemin, 7, QStringLiteral("Relance")), u"PJ-Relance.html") << "replaced";
    EXPECT_TRUE(LireFichier(chemin + QStringLiteral("/PJ/S7/PJ-Relance.html")).contains(u"deux"));
    EXPECT_EQ(sauvegarderCommePj(chemin, 7, QString()), u"PJ-.html") << "no template selected";
    // A name with a slash, a backslash or ".." is refused outright with an empty result; it is not
    // shortened to its last part.
    for (const char* nom : {"../../evasion", "sous/dossier", "a\\b", ".."})
        EXPECT_TRUE(sauvegarderCommePj(chemin, 7, QString::fromLatin1(nom)).isEmpty()) << nom;
    EXPECT_TRUE(sauvegarderCommePj(chemin, 0, QStringLiteral("Relance")).isEmpty()) << "no company shown";
    // Two levels above PJ/S7 is the folder itself, where "../../evasion" would have landed.
    EXPECT_FALSE(QFile::exists(chemin + QStringLiteral("/evasion.html")));
    QDir(chemin).removeRecursively();
}

namespace {
// Fixture for the window on the SQLite base: company 7 is on the card, three templates are stored,
// and the texts sent to the company's log are collected in journal.
class FenetreCourrier : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so this
        // one has to stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Jean Dupont");
        // The attached documents are written under this folder, so they land beside the test base.
        state().Chemin = QFileInfo(sqlitePath).absolutePath();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (7, 'Acme')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                              "values ('Relance', '1', '', '<html><body><p>Lettre pour #raisonsociale#</p></body></html>', 'Jean'), "
                                              "('Note', '2', '', '<p>Note</p>', 'Jean'), ('Mail', '0', '', 'x', 'Jean')")));
        // The window reads its company from the card's fields. The number must match the row
        // inserted above, since it also names the folder S7.
        state().setField(fields::FormProspect::Num, QStringLiteral("7"));
        state().setField(fields::FormProspect::RaisonSociale, QStringLiteral("Acme"));
        companyScreen().journaliserTexte = [this](const QString& t) { journal << t; };
        campagnes::installFormMailing();
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture, so it must go before the fixture is destroyed.
        companyScreen().journaliserTexte = {};
        // topLevelWidgets() returns a list of its own, so deleting the window inside the loop does
        // not disturb the iteration. The window goes before the shared base is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"FormEnvoiCourrier")
                delete w;
        BaseCommune().close();
        state().reset();
        test::EngineTest::TearDown();
    }
    QStringList journal;
};
}

TEST_P(FenetreCourrier, LetterPrintedLoggedAndSaved)
{
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormEnvoiCourrier")));
    FormEnvoiCourrier* f = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FormEnvoiCourrier")
            f = static_cast<FormEnvoiCourrier*>(w);
    ASSERT_NE(f, nullptr);
    // Types 1 and 2 are listed, "Relance" and "Note". The e-mail template, type 0, is not.
    ASSERT_EQ(f->ListeModeles()->count(), 2) << "letter templates only";
    QListWidgetItem* it = f->ListeModeles()->findItems(QStringLiteral("Relance"), Qt::MatchExactly).value(0);
    ASSERT_NE(it, nullptr);
    // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not to
    // the list.
    input::mouseClick(f->ListeModeles()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f->ListeModeles()->viewport(), f->ListeModeles()->visualItemRect(it)));
    // The page loads asynchronously; printing before the end of the load would not have the merged
    // letter.
    ASSERT_TRUE(f->HTMLED()->waitForLoad(30000));

    if (const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dossier.isEmpty()) {
        QTest::qWait(300);
        f->grab().save(dossier + QStringLiteral("/formenvoicourrier.png"));
    }
    // The raw pointer stays usable while the recorder is installed. Ownership goes to
    // installPagePrinter, so all reads of the recorder come before the previous printer is put
    // back.
    auto* enregistreur = new PagePrintRecorder;
    auto precedent = installPagePrinter(std::unique_ptr<PagePrinter>(enregistreur));
    // Only a letter the printer took is logged: a preview left without printing logs nothing,
    // a printer that does not answer is told and logs nothing either.
    const struct {
        PrintOutcome issue;
        bool note;
        QStringList messages;
    } cas[] = {
        {PrintOutcome::NotPrinted, false, {}},
        {PrintOutcome::Refused, false, {MessageImprimanteAbsente}},
        {PrintOutcome::Printed, true, {}},
    };
    for (const auto& c : cas) {
        journal.clear();
        enregistreur->outcome = c.issue;
        // Declared inside the loop so that each outcome starts with an empty list of messages.
        MessageRecorder m;
        test::input::mouseClick(f->Imprimer());
        QStringList vus;
        for (const auto& s : m.shown)
            vus << s.texte;
        EXPECT_EQ(vus, c.messages) << int(c.issue);
        EXPECT_EQ(journal, c.note ? QStringList{QStringLiteral("Impression courrier postal à Acme\r\nModele : Relance")}
                                  : QStringList{})
            << int(c.issue);
    }
    // The page reaches the printer in all three cases, whatever the outcome. The outcome changes
    // only the message and the log.
    ASSERT_EQ(enregistreur->pages.size(), 3);
    const QString page = QString::fromUtf8(enregistreur->pages[0].bytes);
    EXPECT_TRUE(page.startsWith(u"     ")) << page.toStdString();
    // The field #raisonsociale# has been replaced by the company's name in the bytes handed over,
    // not merely on screen.
    EXPECT_TRUE(page.contains(u"Lettre pour Acme")) << page.toStdString();
    EXPECT_EQ(enregistreur->previews, 3);
    installPagePrinter(std::move(precedent));

    {
        MessageRecorder m;
        input::mouseClick(f->ConvertirPDF(), Qt::LeftButton);
        ASSERT_EQ(m.shown.size(), 1);
        // The message gives the name without its extension; the file on disk is PJ-Relance.html.
        EXPECT_EQ(m.shown[0].texte, QStringLiteral("Sauvegarde du fichier effectuée sous le nom de PJ-Relance dans le "
                                                   "dossier des documents joints"));
    }
    EXPECT_TRUE(LireFichier(state().Chemin + QStringLiteral("/PJ/S7/PJ-Relance.html")).contains(u"Lettre pour Acme"));
}

// These window tests run on SQLite alone, and the fixture takes its folder from sqlitePath.
INSTANTIATE_TEST_SUITE_P(Sqlite, FenetreCourrier, ::testing::Values(Engine::SQLite), test::engineParamName);
