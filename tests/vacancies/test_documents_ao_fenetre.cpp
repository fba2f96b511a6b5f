// The vacancy card's documents panel driven by real clicks: in the folder store, the folder
// made on display and listed, "Ajouter" copying the chosen file under a safe name, a document
// opened by a double click while a script is not run, "Ajouter" refused before the first save;
// in the database store (MariaDB), the page of the vacancy's stored documents, "Ajouter" and
// the page's own add link storing into the base. With ORV_SCREENSHOT_DIR set it draws the card
// with its documents.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/card/DocumentsCV.h"
#include "database/PagesPiecesJointes.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/VacancyCardHook.h"
#include "shared/ui/BoutonOrv.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/DocumentsAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/DocumentsAOPanel.h"
#include "vacancies/ui/FormAO.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QUrl>

using namespace orv;

// Stands for the desktop's file opener: records what the card asked to open.
class OuvreurCarteDocumentsAO : public QObject {
    Q_OBJECT
public:
    // Local paths in the order they were opened. It is never cleared here, so the counts cover the
    // whole test.
    QStringList ouverts;
public slots:
    // Reached by two routes: Qt calls it by its name for file URLs, which is why it must be a
    // slot, and the desktop opener set in SetUp calls it directly.
    void ouvrir(const QUrl& url) { ouverts << url.toLocalFile(); }
};

namespace {

// Returns the full path, or an empty text if the file cannot be opened. The folder must exist
// already. The file closes when the function returns, so its content is on disk before the path is
// used.
QString ecrireFichierCarteDocumentsAO(const QString& dossier, const QString& nom, const QByteArray& contenu)
{
    const QString chemin = QDir(dossier).filePath(nom);
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(contenu);
    return chemin;
}

// Opens the real card on each engine while file openings are diverted to a recorder. A test picks
// the folder store by doing nothing and the database store by calling magasinEnBase before the
// card opens.
class CarteDocumentsAO : public test::CarteAOEngineFixture {
protected:
    void SetUp() override
    {
        // The engine's SetUp is called by name, and the card is prepared only after the skip, so a
        // run without a server leaves early.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        preparerCarteAO(QStringLiteral("cartedocsao"));
        source = test::freshFolder(QStringLiteral("choixdocsao"));
        // Points the shared database at this test's own, for code that is handed none, such as
        // AjoutFicAoODBC.
        BaseCommune() = db;
        ecouterMessagesCarteAO();
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &ouvreur, "ouvrir");
        // Returning true reports the file as opened, so the card sees a success and no real
        // program starts.
        platform::setDesktopFileOpener([this](const QString& f) {
            ouvreur.ouvrir(QUrl::fromLocalFile(f));
            return true;
        });
        // Vacancy 12 is the one the tests open, and its number gives the folder name PJ/AO12.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, Fonction, Utilisateur) values (12, 'Comptable', 'Anne')")));
        installFormAO();
    }
    void TearDown() override
    {
        // The card goes first, while the database and the openers it may use are still in place.
        // TearDown also runs after a skip in SetUp, so there may be no card.
        if (FormAO* f = formAO())
            delete f;
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        platform::setDesktopFileOpener({});
        // magasinEnBase writes this file outside the test's database. Left behind, it would
        // outlast the test and could affect the store chosen by the next one.
        QFile::remove(connexionOdbcFilePath());
        fermerCarteAO();
        test::EngineTest::TearDown();
    }
    // Goes through the hook as the program does. The result is null if no card was made, so
    // callers check it, and the wait is made only for a visible card.
    FormAO* ouvrir(qint64 num)
    {
        crochetsClicsAO().FormAOAfficherAO(num);
        FormAO* f = formAO();
        if (f && f->isVisible())
            (void)QTest::qWaitForWindowExposed(f);
        return f;
    }
    // Call it before opening the card. An ASSERT in here leaves only this helper: the test is
    // marked failed but its body goes on.
    void magasinEnBase()
    {
        QDir().mkpath(platform::commonDataFolder());
        state().setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
        state().setSetting(QStringLiteral("ODBCcheminPJ"), state().Chemin + QStringLiteral("/PJ(MySQL)"));
        QFile c(connexionOdbcFilePath());
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write("x\r\n");
        c.close();
        ASSERT_TRUE(EstFichiersODBC());
    }
    // Texts from top to bottom, so comparing them checks the order of the list as well as its
    // content.
    static QStringList lignes(QListWidget* l)
    {
        QStringList e;
        for (int i = 0; i < l->count(); ++i)
            e << l->item(i)->text();
        return e;
    }
    static void doubleCliquer(QListWidget* l, const QString& texte)
    {
        // The exact match keeps a name from matching a longer one. If it is missing, the ASSERT
        // leaves this helper only.
        const QList<QListWidgetItem*> t = l->findItems(texte, Qt::MatchExactly);
        ASSERT_FALSE(t.isEmpty()) << texte.toStdString();
        const QPoint p = input::pointDeLigne(l->viewport(), l->visualItemRect(t.first()));
        // A real double click starts with a single one, so both are sent. They go to the viewport,
        // because the row's rectangle is given in its coordinates.
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
        input::mouseDClick(l->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // A null or non-numeric result reads as 0, so a row that was not found gives 0.
    qint64 nb(const QString& sql, const QVariantList& v = {}) { return db.scalar(sql, v).toLongLong(); }

    QString source;
    OuvreurCarteDocumentsAO ouvreur;
};

}

TEST_P(CarteDocumentsAO, FolderStoreListAddAndOpen)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the folder store is the embedded base's";
    const QString dossier = QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12"));
    // The files are in place before the card opens, so the first list comes from the display
    // alone.
    QDir().mkpath(dossier);
    ecrireFichierCarteDocumentsAO(dossier, QStringLiteral("contrat.txt"), "contrat");
    ecrireFichierCarteDocumentsAO(dossier, QStringLiteral("lancer.sh"), "#!/bin/sh\n");
    FormAO* f = ouvrir(12);
    ASSERT_NE(f, nullptr);
    DocumentsAOPanel* p = f->documents();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->listeFichiers()->isVisible());
    EXPECT_EQ(lignes(p->listeFichiers()), QStringList({QStringLiteral("contrat.txt"), QStringLiteral("lancer.sh")}));

    // "Ajouter": the chosen file copied under a safe name, and listed.
    const QString choisi = ecrireFichierCarteDocumentsAO(source, QStringLiteral("fiche?poste.pdf"), "pdf");
    int demandes = 0;
    // Stands in for the file dialog. It captures locals by reference, so it may be called only
    // while the test body runs.
    p->choisirFichier = [&] {
        ++demandes;
        return choisi;
    };
    input::mouseClick(p->AjouterPJ(), Qt::LeftButton);
    EXPECT_EQ(demandes, 1);
    // The question mark is replaced: "fiche?poste.pdf" is copied as "fiche_poste.pdf". The list
    // then shows it between the other two without the test asking for a refresh.
    EXPECT_EQ(test::readAll(QDir(dossier).filePath(QStringLiteral("fiche_poste.pdf"))), QByteArray("pdf"));
    EXPECT_EQ(lignes(p->listeFichiers()),
              QStringList({QStringLiteral("contrat.txt"), QStringLiteral("fiche_poste.pdf"), QStringLiteral("lancer.sh")}));

    // A double click opens a document with its program; a script is not run.
    doubleCliquer(p->listeFichiers(), QStringLiteral("lancer.sh"));
    // The script comes first, while the recorder is still empty, so the single opening counted
    // afterwards can only be that of "contrat.txt".
    EXPECT_TRUE(ouvreur.ouverts.isEmpty());
    EXPECT_EQ(messages, QStringList{documents_cv::MessageNonOuvert});
    doubleCliquer(p->listeFichiers(), QStringLiteral("contrat.txt"));
    ASSERT_EQ(ouvreur.ouverts.size(), 1);
    // Compared as files and not as texts, so two spellings of the same path count as equal.
    EXPECT_EQ(QFileInfo(ouvreur.ouverts[0]), QFileInfo(QDir(dossier).filePath(QStringLiteral("contrat.txt"))));
}

TEST_P(CarteDocumentsAO, NewCardAddsOnlyAfterItsFirstSave)
{
    if (GetParam() == Engine::MySQL)
        GTEST_SKIP() << "the folder store is the embedded base's";
    // A new card has no vacancy number yet, hence no folder to copy into.
    crochetsCommandesAO().NouveauFormAO(QStringLiteral("10/03/2026"));
    FormAO* f = formAO();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    DocumentsAOPanel* p = f->documents();
    int demandes = 0;
    // An empty answer means a cancelled dialog. The count tells the two cases apart: it must stay
    // 0, because the refusal comes before any dialog.
    p->choisirFichier = [&] {
        ++demandes;
        return QString();
    };
    input::mouseClick(p->AjouterPJ(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{documents_ao::MessageNonCree});
    EXPECT_EQ(demandes, 0);

    // The first save shows the new vacancy's folder.
    f->setTexte(QStringLiteral("Fonction"), QStringLiteral("Caviste"));
    // The click is aimed at the centre of the button's caption, the widget that receives it.
    input::mouseClick(f->BoutonOrv1()->caption(), Qt::LeftButton, {}, f->BoutonOrv1()->caption()->rect().center());
    // The number is read from the card after the save, not assumed, and names the folder expected
    // below.
    const QString num = f->texte(QStringLiteral("Num"));
    ASSERT_FALSE(num.isEmpty());
    EXPECT_TRUE(QFileInfo(QDir(state().Chemin).filePath(QStringLiteral("PJ/AO") + num)).isDir());
    const QString choisi = ecrireFichierCarteDocumentsAO(source, QStringLiteral("annonce.txt"), "a");
    p->choisirFichier = [&] { return choisi; };
    // The same panel now accepts the file, so the card need not be reopened after its first save.
    input::mouseClick(p->AjouterPJ(), Qt::LeftButton);
    EXPECT_EQ(lignes(p->listeFichiers()), QStringList{QStringLiteral("annonce.txt")});
}

TEST_P(CarteDocumentsAO, DatabaseStorePage)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "documents are stored in the base on MySQL only";
    // Must come before the card opens, so that the panel shows the page and not the folder's list.
    magasinEnBase();
    FormAO* f = ouvrir(12);
    ASSERT_NE(f, nullptr);
    DocumentsAOPanel* p = f->documents();
    platform::HtmlView* page = p->WebBrowser1();
    ASSERT_TRUE(page->isVisible());
    // The page loads in its own time, so its text is waited for and not read at once.
    EXPECT_TRUE(page->waitForText(15000).contains(QStringLiteral("Documents joints à l'appel d'offre")));

    // "Ajouter" stores the file in the base and the page shows it; nothing goes to a folder.
    const QString choisi = ecrireFichierCarteDocumentsAO(source, QStringLiteral("grille salaires.pdf"), "g");
    p->choisirFichier = [&] { return choisi; };
    input::mouseClick(p->AjouterPJ(), Qt::LeftButton);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where NumAo = 12 and NomDocument = 'grille salaires.pdf'")), 1);
    // The counterpart of the row check: the file must not also land in the vacancy's folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12/grille salaires.pdf"))));
    // The page is rebuilt after the click and may still show its earlier text, so the read is
    // repeated until the name appears or the time runs out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->waitForText(3000).contains(QStringLiteral("grille salaires.pdf")); }, 15000));

    // The page's own add link, clicked where it lies on an empty vacancy's page: the files
    // chosen are stored in their order and the page shows them.
    db.execute(QStringLiteral("delete from DocumentsAo"));
    // The rows were deleted behind the panel's back, so it must be told to reload. The wait below
    // makes sure the old page is gone before the clicks start.
    p->rafraichir(QStringLiteral("12"));
    ASSERT_FALSE(page->waitForText(15000).contains(QStringLiteral("grille")));
    const QString a = ecrireFichierCarteDocumentsAO(source, QStringLiteral("annonce.pdf"), "a");
    const QString b = ecrireFichierCarteDocumentsAO(source, QStringLiteral("contrat.odt"), "b");
    int demandes = 0;
    // The page's link asks for several files through this callback, while the "Ajouter" button
    // uses choisirFichier for a single one.
    p->choisirFichiers = [&] {
        ++demandes;
        return QStringList{a, b};
    };
    // The link's height depends on how the page is drawn, so clicks go down the column x = 40 at y
    // = 10, 16, 22 and so on to 196, and stop once the dialog is asked for.
    for (int y = 10; y < 200 && demandes == 0; y += 6) {
        input::mouseClick(page->inputWidget(), Qt::LeftButton, {}, QPoint(40, y));
        // Gives the click time to reach the link. Without it the loop could click again before the
        // count changes and ask twice.
        QTest::qWait(60);
    }
    ASSERT_EQ(demandes, 1);
    EXPECT_EQ(nb(QStringLiteral("select count(*) from DocumentsAo where NumAo = 12")), 2);
    // Growing row numbers show that the files were stored in the order the dialog returned them.
    EXPECT_LT(nb(QStringLiteral("select Num from DocumentsAo where NomDocument = 'annonce.pdf'")),
              nb(QStringLiteral("select Num from DocumentsAo where NomDocument = 'contrat.odt'")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->waitForText(3000).contains(QStringLiteral("contrat.odt")); }, 15000));
}

TEST_P(CarteDocumentsAO, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const bool enBase = GetParam() == Engine::MySQL;
    // The folder store lists files straight from the vacancy's folder. For the database store they
    // are written to the source folder, then added to the base one by one.
    const QString dossier = enBase ? source : QDir(state().Chemin).filePath(QStringLiteral("PJ/AO12"));
    QDir().mkpath(dossier);
    if (enBase)
        magasinEnBase();
    for (const char* n : {"Fiche de poste comptable.pdf", "Grille des salaires 2026.xlsx", "Contrat cadre.odt"}) {
        const QString chemin = ecrireFichierCarteDocumentsAO(dossier, QString::fromUtf8(n), "x");
        if (enBase)
            AjoutFicAoODBC(12, chemin, 0, 0);
    }
    FormAO* f = ouvrir(12);
    ASSERT_NE(f, nullptr);
    f->setTexte(QStringLiteral("TexteOriginal"), QStringLiteral("Comptable H/F\nCDI à Rennes, Bac+2, SAP."));
    const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Keeps the card within the screen: with 1024 x 768 available it becomes 984 x 708, and on a
    // large screen it stays at 1200 x 760.
    f->resize(qMin(1200, ecran.width() - 40), qMin(760, ecran.height() - 60));
    f->move(10, 10);
    if (enBase)
        f->documents()->WebBrowser1()->waitForText(15000);
    // Text being present does not mean the page is painted, so the database store gets a longer
    // pause before the picture.
    QTest::qWait(enBase ? 1500 : 300);
    // The size in the name is that of the available screen, not of the card: 1280 x 800 in the
    // database store gives "formao-documents-base-1280x800.png".
    const QString nom = QStringLiteral("%1/formao-documents%2-%3x%4.png")
                            .arg(dir, enBase ? QStringLiteral("-base") : QString())
                            .arg(ecran.width())
                            .arg(ecran.height());
    // Saving fails if the folder does not exist, as nothing here creates it, and the test then
    // fails too.
    EXPECT_TRUE(f->grab().save(nom));
}

ORV_BOTH_ENGINES(CarteDocumentsAO);

#include "test_documents_ao_fenetre.moc"
