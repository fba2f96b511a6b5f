// The import window as the rest of the program reaches it, driven with real clicks: the CV
// import assistant's candidate source (the window in candidate mode), the pop-up menu and the
// company import assistant, closing and opening again, the category list, and the refreshes
// of the other windows at the end of a run and after an interruption.
#include "TestEnv.h"
#include "WindowInput.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "companies/SaisieIdentite.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "database/SharedDatabase.h"
#include "import/CategoriesImport.h"
#include "import/ui/FormRepriseCSV.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/FormAssistImportFields.h"
#include "shell/NomsFenetres.h"
#include "shell/ShellServices.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/Navigation.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "QtPrint.h"

using namespace orv;
using namespace orv::import;

namespace {

void cliquerBoutonEntrees(BoutonOrv* b)
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(b && b->isVisible() && b->isEnabled());
    input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
}

void cliquerSourceEntrees(QWidget* fenetre, int n)
{
    auto* r = fenetre->findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(n));
    ASSERT_TRUE(r && r->isEnabled()) << n;
    input::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
    ASSERT_TRUE(r->isChecked());
}

void fermerRepriseCSVEntrees()
{
    if (FormRepriseCSV* f = formRepriseCSV())
        delete f;
}

// The shared base of a fresh data folder; the windows opened by name use it.
class ImportEntreesRepriseCSV : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("entrees"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        installFormRepriseCSV();
        ShellServices& s = shellServices();
        s.rafraichirSocietes = [this] {
            ++arbresSocietes;
            const QCursor* c = QApplication::overrideCursor();
            pointeurs << (c ? int(c->shape()) : -1);
        };
        enregistrerEcran(2, {[](QWidget*) {}, [this] { ++campagnesDechargees; }});
        enregistrerAccueil({[](QWidget*) {}, [this] { ++accueilsFermes; }});
    }
    void TearDown() override
    {
        fermerRepriseCSVEntrees();
        FormPopMenu::decharger();
        QTest::qWait(10);
        enregistrerEcran(0, {});
        enregistrerEcran(2, {});
        enregistrerAccueil({});
        shellServices() = ShellServices();
        importSocietesHooks() = {};
        db.close();
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    QString fichier(const QString& nom, const QByteArray& contenu)
    {
        const QString chemin = QDir(state().Chemin).filePath(nom);
        QFile f(chemin);
        if (f.open(QIODevice::WriteOnly))
            f.write(contenu);
        return chemin;
    }
    // The path typed, the separator confirmed: the window's analysis.
    static void analyser(FormRepriseCSV* w, const QString& chemin)
    {
        w->fic()->selectAll();
        input::keyClicks(w->fic(), chemin);
        w->sepaCols()->selectAll();
        input::keyClicks(w->sepaCols(), QStringLiteral(";"));
        cliquerBoutonEntrees(w->valideSepa());
    }
    int compte(const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); }

    Database db;
    int arbresSocietes = 0;
    QList<int> pointeurs;  // the override pointer at each company-tree rebuild, -1 for none
    int campagnesDechargees = 0;
    int accueilsFermes = 0;
};

}

// The assistant's candidate-identities source brings the window forward; with the assistant
// still shown the analysis works in candidate mode, and a run makes candidates that the
// candidate tree shows at once. Without the assistant the same file makes companies only.
TEST_F(ImportEntreesRepriseCSV, CandidateSourceOfTheCvAssistantOpensTheWindowInCandidateMode)
{
    MessageRecorder boites;
    FormCV ecranCV;
    ecranCV.resize(1200, 700);
    ecranCV.show();
    ecranCV.InitListeCV();

    auto assistant = std::make_unique<FormAssistImport>();
    assistant->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(assistant.get()));
    ASSERT_EQ(formRepriseCSV(), nullptr);
    ASSERT_TRUE(fenetreEnregistree(fenetre::RepriseCSV));
    ASSERT_FALSE(state().settingOn(QStringLiteral("ModeSynchro")));
    ASSERT_TRUE(FormAssistImport::sourceOfferte(SourceIdentitesCSV));
    cliquerSourceEntrees(assistant.get(), SourceIdentitesCSV);
    cliquerBoutonEntrees(assistant->boutonSuivant());
    FormRepriseCSV* w = formRepriseCSV();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_EQ(accueilsFermes, 1);

    const QString chemin = fichier(QStringLiteral("Candidats.csv"),
                                   "Nom;Prenom;CP;Email\r\nDurand;Luc;69003;luc.durand@exemple.fr\r\n"
                                   "Petit;Ana;75011;ana.petit@exemple.fr\r\n");
    analyser(w, chemin);
    EXPECT_TRUE(w->definition().modeCandidats);
    cliquerBoutonEntrees(w->integrer());
    EXPECT_EQ(compte("select count(*) from CV"), 2);
    EXPECT_EQ(compte("select count(*) from Societes where Categorie = 'CANDIDATS'"), 2);
    const qint64 numCV = db.scalar(QStringLiteral("select Num from CV where Nom like 'Durand' or Nom like 'DURAND'")).toLongLong();
    ASSERT_GT(numCV, 0);
    EXPECT_TRUE(ecranCV.ListeCV()->contains(QStringLiteral("s") + QString::number(numCV)));

    // The assistant closed: the same kind of file is a list of companies.
    assistant->close();
    assistant.reset();
    const QString autre = fichier(QStringLiteral("Autres.csv"), "Nom;Prenom;CP;Email\r\nMoreau;Paul;13001;paul@moreau.fr\r\n");
    analyser(w, autre);
    EXPECT_FALSE(w->definition().modeCandidats);
    cliquerBoutonEntrees(w->integrer());
    EXPECT_EQ(compte("select count(*) from CV"), 2);
    EXPECT_EQ(compte("select count(*) from Societes where Categorie = 'AUTRES'"), 1);
}

// Which assistant states put the analysis in candidate mode.
TEST_F(ImportEntreesRepriseCSV, CandidateModeFollowsTheAssistantsShownSource)
{
    const struct {
        bool montre;
        int source;
        bool candidats;
    } cas[] = {
        {true, SourceIdentitesCSV, true}, {true, SourceRepriseV5, true}, {true, SourceFichiers, false},
        {true, SourceDossier, false},     {false, SourceIdentitesCSV, false}, {false, SourceRepriseV5, false},
    };
    for (const auto& c : cas) {
        state().setField(fields::FormAssistImport::Visible, c.montre);
        assistImport().SourceChoisie = c.source;
        EXPECT_EQ(modeCandidatsAssistant(), c.candidats) << c.montre << " " << c.source;
    }
    assistImport().SourceChoisie = 0;
}

// The pop-up menu's "Intégrer un fichier de contacts" and the company assistant's file source
// both bring the one window forward; opening it again keeps what it holds, closing it and
// opening it again starts empty.
TEST_F(ImportEntreesRepriseCSV, PopupMenuAndCompanyAssistantBringTheOneWindowForward)
{
    enregistrerEcran(0, {[](QWidget*) {}, {}});
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    FormPopMenu* m = FormPopMenu::obtenir();
    m->setNumMenu(0);
    QLabel* item = m->menu(0);
    ASSERT_TRUE(item && item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Intégrer un fichier de contacts"));
    input::mouseClick(item, Qt::LeftButton, {}, item->rect().center());
    QPointer<FormRepriseCSV> w = formRepriseCSV();
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    input::keyClicks(w->fic(), QStringLiteral("/tmp/garde.csv"));

    QPointer<FormAssistImportSoc> soc = amenerAssistImportSoc();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(soc.data()));
    cliquerSourceEntrees(soc.data(), 0);
    cliquerBoutonEntrees(soc->bouton(2));
    EXPECT_EQ(formRepriseCSV(), w.data());
    EXPECT_EQ(w->fic()->text(), QStringLiteral("/tmp/garde.csv"));
    delete soc.data();

    cliquerBoutonEntrees(w->annuler());
    QTRY_VERIFY(w.isNull());
    ASSERT_TRUE(ouvrirFenetre(fenetre::RepriseCSV));
    ASSERT_NE(formRepriseCSV(), nullptr);
    EXPECT_TRUE(formRepriseCSV()->fic()->text().isEmpty());
    EXPECT_EQ(formRepriseCSV()->definition().colDetail, -1);
}

// The category list: filled once from the companies' categories (no null), shown and hidden
// by its button, a click copies the category; typing hides it. A run without a category only
// says so and drops the list down.
TEST_F(ImportEntreesRepriseCSV, CategoryListAndTheRunWithoutCategory)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('A', 'PROSPECTS'), "
                                          "('B', 'CLIENTS'), ('C', NULL), ('D', 'CLIENTS')")));
    EXPECT_EQ(categoriesExistantes(db), (QStringList{QStringLiteral("CLIENTS"), QStringLiteral("PROSPECTS")}));

    MessageRecorder boites;
    FormRepriseCSV* w = amenerRepriseCSV();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QListWidget* liste = w->listeCategories();
    EXPECT_FALSE(liste->isVisible());
    input::mouseClick(w->image2(), Qt::LeftButton);
    ASSERT_TRUE(liste->isVisible());
    ASSERT_EQ(liste->count(), 2);
    // Beside the box, below it or above it, inside the window.
    const QRect boite(w->categorie()->mapTo(w, QPoint(0, 0)), w->categorie()->size());
    EXPECT_TRUE(liste->geometry().top() > boite.bottom() || liste->geometry().bottom() < boite.top());
    EXPECT_TRUE(w->rect().contains(liste->geometry()));
    input::mouseClick(w->image2(), Qt::LeftButton);
    EXPECT_FALSE(liste->isVisible());
    // Categories created meanwhile appear at the next opening only.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('E', 'AUTRES')")));
    input::mouseClick(w->image2(), Qt::LeftButton);
    ASSERT_EQ(liste->count(), 2);
    input::mouseClick(liste->viewport(), Qt::LeftButton, {}, input::pointDeLigne(liste->viewport(), liste->visualItemRect(liste->item(1))));
    EXPECT_EQ(w->categorie()->text(), QStringLiteral("PROSPECTS"));
    EXPECT_FALSE(liste->isVisible());
    input::mouseClick(w->image2(), Qt::LeftButton);
    ASSERT_TRUE(liste->isVisible());
    input::keyClick(w->categorie(), Qt::Key_S);
    EXPECT_FALSE(liste->isVisible());

    // No category at all: the message, the list dropped down, the focus in the box, nothing read.
    const QString chemin = fichier(QStringLiteral("x.csv"), "Societe;Ville\r\nAlpha;Lyon\r\n");
    analyser(w, chemin);
    w->categorie()->clear();
    w->categorieTrouvee()->clear();
    boites.shown.clear();
    cliquerBoutonEntrees(w->integrer());
    ASSERT_EQ(boites.shown.size(), 1);
    EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Veuillez sélectionner une catégorie")));
    EXPECT_TRUE(liste->isVisible());
    EXPECT_TRUE(w->categorie()->hasFocus() || QApplication::focusWidget() == w->categorie());
    EXPECT_FALSE(w->interrompre()->isVisible());
    EXPECT_EQ(compte("select count(*) from Societes"), 5);
}

// A completed run unloads the campaign screen, empties the company-tree caches and rebuilds
// both trees; an interrupted one rebuilds the company tree only. During the run only
// Interrompre answers, and the window cannot be closed under it.
TEST_F(ImportEntreesRepriseCSV, RunRefreshesTheOtherWindows)
{
    MessageRecorder boites;
    const QString cache = state().Chemin + QStringLiteral("/PJ/Cache-1.txt");
    FormRepriseCSV* w = amenerRepriseCSV();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QByteArray contenu = "Societe;Ville;Email\r\n";
    for (int i = 1; i <= 20; ++i)
        contenu += QStringLiteral("Société %1;Lyon;c%1@soc%1.fr\r\n").arg(i).toUtf8();
    const QString chemin = fichier(QStringLiteral("Clients.csv"), contenu);
    analyser(w, chemin);
    EXPECT_FALSE(w->interrompre()->isVisible());

    // Interrupted from the run's first look at the window: the controls are off meanwhile,
    // and a close request is refused.
    bool pendant = false, fermable = true;
    QFile(cache).open(QIODevice::WriteOnly);
    QCoreApplication::processEvents();
    QTimer::singleShot(0, w, [&] {
        pendant = !w->integrer()->isEnabled() && !w->fic()->isEnabled() && !w->annuler()->isEnabled()
                  && w->interrompre()->isVisible() && w->interrompre()->isEnabled();
        fermable = w->close();
        input::mouseClick(w->interrompre()->caption(), Qt::LeftButton, {}, w->interrompre()->caption()->rect().center());
    });
    input::mouseClick(w->integrer()->caption(), Qt::LeftButton, {}, w->integrer()->caption()->rect().center());
    EXPECT_TRUE(pendant);
    EXPECT_FALSE(fermable);
    ASSERT_EQ(formRepriseCSV(), w);
    EXPECT_EQ(arbresSocietes, 1);
    EXPECT_EQ(campagnesDechargees, 0);
    EXPECT_TRUE(QFile::exists(cache));
    EXPECT_TRUE(w->integrer()->isVisible());
    EXPECT_TRUE(w->fic()->isEnabled());
    EXPECT_EQ(w->fic()->text(), chemin);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The whole file.
    FormCV ecranCV;
    ecranCV.InitListeCV();
    cliquerBoutonEntrees(w->integrer());
    EXPECT_EQ(compte("select count(*) from Societes"), 20);
    EXPECT_EQ(arbresSocietes, 2);
    EXPECT_EQ(campagnesDechargees, 1);
    EXPECT_FALSE(QFile::exists(cache));
    EXPECT_FALSE(w->integrer()->isVisible());
    EXPECT_TRUE(w->fic()->text().isEmpty());
    // The wait pointer over the closing steps only.
    EXPECT_EQ(pointeurs, (QList<int>{-1, int(Qt::WaitCursor)}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_FALSE(boites.shown.isEmpty());
    EXPECT_TRUE(boites.shown.last().texte.startsWith(QStringLiteral("traitement terminé.")));

    // A new file analysed: Intégrer is back.
    analyser(w, chemin);
    EXPECT_TRUE(w->integrer()->isVisible());
}

// "Parcourir.." analyses a path naming a "RepriseCSV" file already in the box without asking.
TEST_F(ImportEntreesRepriseCSV, BrowseUsesARepriseCsvPathTypedInTheBox)
{
    MessageRecorder boites;
    FormRepriseCSV* w = amenerRepriseCSV();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    const QString chemin = fichier(QStringLiteral("RepriseCSV-salon.csv"), "Societe;Ville;CP\r\nAlpha;Lyon;69003\r\n");
    input::keyClicks(w->fic(), chemin);
    cliquerBoutonEntrees(w->parcourir());
    EXPECT_EQ(w->nbCols()->text(), QStringLiteral("2"));
    EXPECT_EQ(w->mappage()->count(), 3);
    EXPECT_EQ(w->categorie()->text(), QStringLiteral("REPRISECSV SALON"));
    EXPECT_TRUE(boites.shown.isEmpty());
}
