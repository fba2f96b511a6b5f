// The card's own pages hosted on the companies screen, driven as a user does: a company
// clicked in the tree fills the follow-up panel with its events and the "Processus" page with
// its process lines; the event menu and the double click act on the hosted tree; each tab's
// page fills itself when its tab is clicked; documents open through the desktop's opener and
// never when they are programs; "Liste des tâches", "Nouveau", the count label and the hidden
// purge. An embedded base in the sandbox.
#include "FenetresLaissees.h"
#include "EcranSocietesTest.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/EnregistrementSociete.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/CadreDocuments.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/CadreOpportunites.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesCarte.h"
#include "companies/ui/PagesProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "platform/Launcher.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orv;

// Stands for the desktop's file opener: records what the program asked to open.
class OuvreurEnregistre : public QObject {
    Q_OBJECT
public:
    // Holds local paths in the order they were asked for, so a test can compare the whole list and
    // catch an extra or repeated opening as well as a missing one.
    QStringList ouverts;
public slots:
    // Has to be a slot of a Q_OBJECT class: QDesktopServices calls its URL handler by method name
    // through the meta-object, and SetUp registers it as the string "ouvrir". The path is kept
    // without its "file" scheme so that it compares directly with paths built by QDir.
    void ouvrir(const QUrl& url) { ouverts << url.toLocalFile(); }
};

namespace {

namespace F = fields::FormProspect;

// The areas whose page registration TearDown replaces with an empty one. Registrations are made by
// area name and are not part of the form, so deleting the form does not undo them; a page
// registered for a new area needs its name added here.
const QStringList kZones = {QStringLiteral("CadreSuivi"), QStringLiteral("CadreFinance"), QStringLiteral("CadreOpportunites"),
                            QStringLiteral("CadreLiens"), QStringLiteral("WebBrowser1"), QStringLiteral("AjoutPJ")};

// Gives each test a fresh folder and base, one company with two contacts, and the companies screen
// shown and loaded. Reports, event cards and file openings are replaced by recorders held in the
// fixture, so a test clicks and then reads the lists.
class CarteHebergee : public ::testing::Test {
protected:
    // The order matters: program state and hook tables are emptied first, then the base is opened,
    // the recorders and pages are installed, the rows are inserted, and only then is the screen
    // created and loaded, so that it starts with data and hooks already in place.
    void SetUp() override
    {
        ASSERT_EQ(test::fenetresAffichees(), QStringList()) << "left open by an earlier test";
        // Taken before the screen exists, so that TearDown can tell the windows this test brought
        // from those that were already there.
        fenetresAvant_ = test::fenetresExistantes();
        state().reset();
        setOpenRetryDelays(0, 0);
        // Assigning an empty value drops every callback of the table, including lambdas that
        // captured an earlier fixture object.
        fenetresSocietes() = {};
        companyScreen() = {};
        eventViews() = {};
        reportHooks() = {};
        state().Chemin = test::freshFolder(QStringLiteral("hebergee"));
        state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        db = OuvrirBase();
        BaseCommune() = db;
        ASSERT_TRUE(db.isOpen());
        // With animations off, sizes and visibility can be checked right after a click instead of
        // waiting for a transition to end.
        FormProspect::setAnimations(false);
        CadreSuivi::setAnimations(false);
        // Title and SQL are joined with " | " into one string, the form in which the count label's
        // print is compared later.
        reportHooks().ImprimerRequete = [this](const QString& titre, const QString& sql) { impressions << titre + " | " + sql; };
        reportHooks().ImprimerDossierSociete = [this](qint32 n) { impressions << QString::number(n); };
        installFormProspect();
        installPagesCarte();
        // The company list's prints, as the composition hands them the reports.
        fenetresSocietes().ImprimerRequete = reportHooks().ImprimerRequete;
        // The hooks of the company list are filled from reportHooks() after the recorders are set
        // there; done earlier, they would receive the empty functions left by the reset above.
        fenetresSocietes().ImprimerDossierSociete = reportHooks().ImprimerDossierSociete;
        eventViews().openEventCard = [this](qint32 n) { fiches << n; };
        // Catches file URLs opened through QDesktopServices, while the opener set next catches
        // those that go through the platform layer. Both end in the same recorder, so a test need
        // not know which way a document took and no real application starts.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &ouvreur, "ouvrir");
        platform::setDesktopFileOpener([this](const QString& f) {
            ouvreur.ouvrir(QUrl::fromLocalFile(f));
            return true;
        });

        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Proprietaire) "
                                              "values ('ALPHA', 'CLIENTS', '69001', 'Lyon', 'France', '')")));
        // The base is new and this is its only company, so the highest Num is the key of the row
        // just inserted.
        alpha = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        for (const char* nom : {"MARTIN", "DURAND"})
            db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom) values (?, 'Anne', ?)"), {alpha, QString::fromLatin1(nom)});

        form = test::ecranSocietes();
        // Mouse events and visibility checks need a window that is really on screen, so the load
        // waits until the window system has exposed it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->Form_Load();
        QApplication::processEvents();
    }
    // googletest runs this even when an ASSERT in SetUp has stopped it half way, so each step must
    // also work when the screen was never created.
    void TearDown() override
    {
        // The screen goes first, while the base, the hooks and the program state it may use are
        // still there. The pointer is null if SetUp stopped early, and deleting null does nothing.
        delete form;
        // The home page a first click on a company brings.
        test::detruireFenetresDepuis(fenetresAvant_);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        platform::setDesktopFileOpener({});
        for (const QString& z : kZones)
            enregistrerPageProspect(z, {});
        sauvegardeCarte() = SauvegardeCarte();
        fenetresSocietes() = {};
        companyScreen() = {};
        eventViews() = {};
        reportHooks() = {};
        FormProspect::setAnimations(true);
        // The shared record set is closed before the base it reads from; after that both handles,
        // the shared one and the fixture's, are replaced by blank ones so that neither carries
        // over to the next test.
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        db = Database();
        state().reset();
    }
    // Adds an event to the test company and returns its Num, from which tests build the tree key:
    // event 7 is node "s7". The creation date is set 20 days before the event date. EXPECT is used
    // because googletest's ASSERT macros cannot be used in a function that returns a value.
    qint64 evenement(const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Anne', ?)"),
                               {alpha, quand, quand.addDays(-20), detail}));
        return db.lastInsertId();
    }
    // Clicks the company's node in the tree, as the user does.
    void cliquerSociete(qint32 n)
    {
        // A failed ASSERT in this helper only leaves the helper, not the calling test, so callers
        // that depend on the selection check its result themselves.
        KeyedTree* arbre = form->panneau()->arbre();
        const QString cle = QStringLiteral("s") + QString::number(n);
        ASSERT_TRUE(arbre->contains(cle));
        // A row under a collapsed parent has no rectangle to click, so every parent is opened
        // first and pending events are run before the position is read.
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->childCount() > 0)
                (*it)->setExpanded(true);
        QApplication::processEvents();
        QTreeWidgetItem* noeud = nullptr;
        // The node is found by its displayed text, taken from the key. If two nodes showed the
        // same text the last one would be clicked, so companies used with this helper need
        // distinct labels.
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->text(0) == arbre->text(cle))
                noeud = *it;
        ASSERT_NE(noeud, nullptr);
        // Scrolling comes before visualItemRect(), whose result is relative to the visible part of
        // the tree and would lie outside it for a row further down.
        arbre->scrollToItem(noeud);
        input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(noeud)));
        QApplication::processEvents();
    }
    // Takes the object name of the tab button, which may be accented ("Opportunités"), hence
    // fromUtf8 and not fromLatin1. The click goes to the caption inside the button, because that
    // child widget is what the pointer would hit.
    void onglet(const char* nom)
    {
        auto* b = form->findChild<BoutonOrv*>(QString::fromUtf8(nom));
        ASSERT_TRUE(b);
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        QApplication::processEvents();
    }
    // A double click on a row as the pointer does it: the press that selects, then the
    // double click the view answers.
    static void clic(QWidget* w) { input::mouseClick(w, Qt::LeftButton); }
    // The rectangle must be in viewport coordinates, as visualItemRect() returns them, and the row
    // must already be scrolled into view. Events go to the viewport, since that is the widget in
    // which an item view receives the mouse.
    static void doubleClic(QAbstractItemView* v, const QRect& r)
    {
        input::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        input::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // The company's document folder: "PJ/S" followed by its Num under the base folder, for example
    // "PJ/S1" for company 1.
    QString dossierPJ() const { return state().Chemin + QStringLiteral("/PJ/S") + QString::number(alpha); }
    // Creates the parent folders first, because QFile does not. The file is flushed and closed
    // when f goes out of scope, so it is complete once the helper returns.
    static void ecrire(const QString& chemin, const QByteArray& contenu)
    {
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }

    Database db;
    FormProspect* form = nullptr;
    // QPointer turns null when a window is destroyed, so the list stays usable even if one of
    // these windows disappears during the test.
    QList<QPointer<QWidget>> fenetresAvant_;
    qint32 alpha = 0;
    // Num of each event whose card was asked for, in order; no real card window is opened.
    QList<qint32> fiches;
    QStringList impressions;
    // The URL handler keeps this object's address, so the handler is unset in TearDown, before the
    // fixture and this member are destroyed.
    OuvreurEnregistre ouvreur;
};

TEST_F(CarteHebergee, FollowUpPanelShowsTheCompanysEventsAndActsOnThem)
{
    // Tomorrow rather than later today, so the appointment is still ahead at whatever hour the
    // test runs.
    const QDateTime demain = QDateTime(QDate::currentDate().addDays(1), QTime(14, 0));
    const qint64 rdv = evenement(demain, QStringLiteral("(Rendez-vous / Entretien) RDV devis"));
    const qint64 appel = evenement(QDateTime(QDate::currentDate().addDays(-3), QTime(9, 0)),
                                   QStringLiteral("(Contact téléphonique) Appel de M. Durand"));
    // The "(PRC 2)" prefix is what sets this event apart from the other two: it is the one
    // expected as the single line of the process page.
    const qint64 processus = evenement(QDateTime(QDate::currentDate().addDays(-5), QTime(9, 0)),
                                       QStringLiteral("(PRC 2) Relance client\r\nEnvoi du courrier"));
    cliquerSociete(alpha);
    ASSERT_EQ(state().fieldText(F::Num), QString::number(alpha));

    auto* suivi = form->findChild<CadreSuivi*>();
    ASSERT_TRUE(suivi);
    // findChild() searches at any depth, so finding the panel does not show where it sits; the
    // parent and the size are checked to prove that it fills its own area.
    EXPECT_EQ(suivi->parentWidget(), form->controle(QStringLiteral("CadreSuivi"))) << "the panel sits in its area";
    EXPECT_TRUE(suivi->isVisible());
    EXPECT_EQ(suivi->size(), form->controle(QStringLiteral("CadreSuivi"))->size());
    ASSERT_TRUE(suivi->noeud(QStringLiteral("s%1").arg(rdv)));
    ASSERT_TRUE(suivi->noeud(QStringLiteral("s%1").arg(appel)));
    EXPECT_TRUE(suivi->noeud(QStringLiteral("s%1").arg(rdv))->font(0).bold()) << "a scheduled action still to do";

    // The same build handed its process line to the "Processus" page.
    auto* processusPage = form->findChild<CadreOpportunites*>();
    ASSERT_TRUE(processusPage);
    ASSERT_EQ(processusPage->listeOpportunites()->count(), 1);
    EXPECT_TRUE(processusPage->listeOpportunites()->item(0)->text().contains(QStringLiteral("Relance client")));

    // Right click on the appointment: its menu; "Marquer comme effectué" through the engine.
    suivi->setMenuNonBloquant(true);
    QTreeWidget* arbre = suivi->listeSuivi();
    QTreeWidgetItem* nRdv = suivi->noeud(QStringLiteral("s%1").arg(rdv));
    arbre->scrollToItem(nRdv);
    // The menu was set not to block, so this call returns with the menu still open and the test
    // can look at it; a menu run in its own loop would hold the test here.
    input::mouseClick(arbre->viewport(), Qt::RightButton, {}, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(nRdv)));
    EXPECT_EQ(state().fieldText(F::NodeSel), QStringLiteral("s%1").arg(rdv));
    ASSERT_TRUE(suivi->menuEvenements()->isVisible());
    QAction* fait = suivi->action(QStringLiteral("MenuEvtTE"));
    ASSERT_TRUE(fait->isEnabled());
    // The action is triggered directly, so the popup is closed by hand first; left open, it would
    // go on taking the mouse events meant for the tree.
    suivi->menuEvenements()->hide();
    fait->trigger();
    // The engine closes the shared base after its write; reads go through a fresh opening.
    db = OuvrirBase();
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {rdv}).toString().contains(QStringLiteral("Tâche exécutée")));
    // The node is looked up again by key. Marking the event as done rebuilds the tree, so the
    // pointer held in nRdv must not be used after that point.
    ASSERT_TRUE(suivi->noeud(QStringLiteral("s%1").arg(rdv)));
    EXPECT_FALSE(suivi->noeud(QStringLiteral("s%1").arg(rdv))->font(0).bold()) << "the engine rebuilt the hosted tree";

    // A double click on the call opens its event card; one on the process line too.
    QTreeWidgetItem* nAppel = suivi->noeud(QStringLiteral("s%1").arg(appel));
    arbre->scrollToItem(nAppel);
    doubleClic(arbre, arbre->visualItemRect(nAppel));
    // The whole list is compared, so a double click that opened the card twice, or the right click
    // opening it earlier, would fail here too.
    EXPECT_EQ(fiches, QList<qint32>{static_cast<qint32>(appel)});
    onglet("Opportunités");
    ASSERT_EQ(form->ongletCourant(), 3);
    EXPECT_TRUE(processusPage->isVisible());
    EXPECT_TRUE(processusPage->listeOpportunites()->isVisible());
    EXPECT_FALSE(processusPage->infoProcess()->isVisible());
    QListWidget* lignes = processusPage->listeOpportunites();
    doubleClic(lignes, lignes->visualItemRect(lignes->item(0)));
    // The recorder still holds the call from the first double click, so the process event is
    // expected as the second entry.
    EXPECT_EQ(fiches, (QList<qint32>{static_cast<qint32>(appel), static_cast<qint32>(processus)}));

    // The quick entry of the hosted panel writes an event of the shown company.
    input::keyClicks(suivi->texteSaisi(), QStringLiteral("Rappeler Mme Martin"));
    input::keyClick(suivi->texteSaisi(), Qt::Key_Return);
    // The count has to be exactly 1: zero would mean that Return saved nothing, two that the entry
    // was written twice.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '%Mme Martin%'"), {alpha}).toInt(), 1);
    EXPECT_TRUE(suivi->texteSaisi()->text().isEmpty());
}

TEST_F(CarteHebergee, EachTabFillsItsPageWhenClicked)
{
    // One plain document and two files that would run something if opened, a shell script and a
    // desktop launcher. All three must be listed; only the first may be opened.
    ecrire(dossierPJ() + QStringLiteral("/devis.pdf"), "%PDF-1.4");
    ecrire(dossierPJ() + QStringLiteral("/lancer.sh"), "#!/bin/sh\nrm -rf ~\n");
    ecrire(dossierPJ() + QStringLiteral("/raccourci.desktop"), "[Desktop Entry]\nExec=xterm\n");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('ANNUAIRE', 'https://annuaire/?q=#raisonsociale#')")));
    cliquerSociete(alpha);

    // "Documents": the company's files, under them the line that adds more.
    onglet("BoutonOrv1");
    ASSERT_EQ(form->ongletCourant(), 1);
    auto* documents = form->findChild<CadreDocuments*>();
    ASSERT_TRUE(documents);
    EXPECT_TRUE(documents->isVisible());
    QListWidget* fichiers = documents->listeFichiers();
    QStringList noms;
    for (int i = 0; i < fichiers->count(); ++i)
        noms << fichiers->item(i)->text();
    // Sorted so that the check covers which files are listed, not the order in which the list
    // shows them.
    noms.sort();
    EXPECT_EQ(noms, (QStringList{"devis.pdf", "lancer.sh", "raccourci.desktop"}));
    QLabel* ajout = documents->ajoutPJ();
    EXPECT_EQ(ajout->parentWidget(), form->controle(QStringLiteral("AjoutPJ"))) << "the line has its own area under the list";
    EXPECT_TRUE(ajout->isVisible());

    // A double click opens a document through the desktop; a script or a launcher never.
    MessageRecorder m;
    // The document comes last, so its opening also shows that the two refusals before it leave the
    // list working.
    for (const QString& nom : {QStringLiteral("lancer.sh"), QStringLiteral("raccourci.desktop"), QStringLiteral("devis.pdf")}) {
        const QList<QListWidgetItem*> trouves = fichiers->findItems(nom, Qt::MatchExactly);
        ASSERT_EQ(trouves.size(), 1);
        doubleClic(fichiers, fichiers->visualItemRect(trouves[0]));
    }
    EXPECT_EQ(ouvreur.ouverts, QStringList{QDir(dossierPJ()).absoluteFilePath(QStringLiteral("devis.pdf"))});
    EXPECT_EQ(m.shown.size(), 2) << "the user is told twice that a program is not opened";

    // The line under the list adds a chosen file; a second one of the same name keeps both.
    const QString source = test::freshFolder(QStringLiteral("source")) + QStringLiteral("/devis.pdf");
    ecrire(source, "autre");
    // Takes the place of the file dialog, which would otherwise wait for a user; it returns a file
    // from another folder with the name of one already attached.
    documents->choisirFichiers = [source] { return QStringList{source}; };
    input::mouseClick(ajout, Qt::LeftButton, {}, QPoint(10, ajout->height() / 2));
    // Three files plus the added one. The newcomer is stored as "devis(1).pdf", so the existing
    // "devis.pdf" is not overwritten.
    EXPECT_EQ(fichiers->count(), 4);
    EXPECT_TRUE(QFile::exists(dossierPJ() + QStringLiteral("/devis(1).pdf")));

    // "Internet": the links the company fills.
    onglet("BoutonAutre");
    ASSERT_EQ(form->ongletCourant(), 4);
    auto* liens = form->findChild<CadreLiens*>();
    ASSERT_TRUE(liens && liens->isVisible());
    ASSERT_EQ(liens->listeLiens()->count(), 1);
    // The add line lives in an area of its own, outside the list's page, so it has to be hidden
    // separately when another tab comes to the front.
    EXPECT_FALSE(ajout->isVisible());

    // "Financier": its page in front, filled.
    onglet("BoutonFinance");
    auto* finance = form->findChild<CadreFinance*>();
    ASSERT_TRUE(finance && finance->isVisible());
    EXPECT_FALSE(liens->isVisible());

    // "Processus" without any process line: the help text instead of the empty list.
    onglet("Opportunités");
    auto* processus = form->findChild<CadreOpportunites*>();
    ASSERT_TRUE(processus && processus->isVisible());
    // The two widgets exclude each other: the first test, which has a process line, expects the
    // list shown and this text hidden.
    EXPECT_TRUE(processus->infoProcess()->isVisible());
    EXPECT_FALSE(processus->listeOpportunites()->isVisible());
}

TEST_F(CarteHebergee, TaskListNouveauCountAndPurge)
{
    // "Liste des tâches": the day's-actions panel, and the screen narrows to leave it room.
    QWidget* panneauActions = nullptr;
    // Registers what is run when the program asks for this window by name. The lambda holds a
    // reference to a local variable, so the registration is emptied again before the test ends.
    enregistrerFenetre(QStringLiteral("FormListeActions"), [&] {
        panneauActions = new QWidget;
        panneauActions->setObjectName(QStringLiteral("FormListeActions"));
        panneauActions->resize(300, 600);
        panneauActions->show();
    });
    auto* taches = qobject_cast<QLabel*>(form->controle(QStringLiteral("Image17")));
    ASSERT_TRUE(taches && taches->isVisible());
    // Without a main window the screen is its own width; once a window of the program has been
    // opened, the program's fitting of windows to the screen takes a frame's width off it.
    const int largeur = form->width();
    input::mouseClick(taches, Qt::LeftButton, {}, QPoint(12, taches->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(panneauActions);
    // The sum is done in twips and converted once, so that rounding agrees with the screen's own.
    // At 15 twips a pixel, a width of 1600 would give 24000 - 4500 - 200 = 19300 twips, a little
    // under 1287 pixels.
    EXPECT_EQ(form->width(), twipsToPixels(pixelsToTwips(largeur) - pixelsToTwips(300) - 200));
    delete panneauActions;
    enregistrerFenetre(QStringLiteral("FormListeActions"), {});
    // The screen was narrowed for the task list; a generous size gives the controls clicked below
    // their room back.
    form->resize(1600, 1000);

    // "Nouveau": refused on a synchronised base and without right 0, else the assistant.
    int assistants = 0;
    enregistrerFenetre(QStringLiteral("FormAssistImportSoc"), [&] { ++assistants; });
    QLabel* nouveau = form->panneau()->Nouveau();
    {
        MessageRecorder m;
        // Each refusal is tried alone: synchronised mode with all rights granted, then normal mode
        // with right 0 withdrawn. With both set together, one message could hide that the other
        // check does not work.
        state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("1"));
        input::mouseClick(nouveau, Qt::LeftButton);
        state().setSetting(QStringLiteral("ModeSynchro"), QStringLiteral("0"));
        state().Droits = QStringLiteral("0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        input::mouseClick(nouveau, Qt::LeftButton);
        ASSERT_EQ(m.shown.size(), 2);
        EXPECT_EQ(m.shown[0].texte, QStringLiteral("En mode synchronisation cette action n'est pas autorisée"));
        EXPECT_EQ(m.shown[1].texte, QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"));
        EXPECT_EQ(assistants, 0);
    }
    // Rights are counted from zero between the semicolons, so the 0 in twelfth place is right 11.
    // Right 0 is back, which lets "Nouveau" through here, while the purge further down stays
    // forbidden.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;1");
    input::mouseClick(nouveau, Qt::LeftButton);
    EXPECT_EQ(assistants, 1);
    enregistrerFenetre(QStringLiteral("FormAssistImportSoc"), {});

    // The count label prints the companies by category through the printed reports.
    input::mouseClick(form->panneau()->NbContacts(), Qt::LeftButton);
    EXPECT_EQ(impressions, QStringList{QStringLiteral("Nombre de Contacts pas catégories | Select Categorie, count(Num) as Total "
                                                      "from Societes group by Categorie order by Categorie")});

    // The hidden purge: nothing without right 11, not even a question.
    cliquerSociete(alpha);
    QWidget* purge = form->controle(QStringLiteral("Purge"));
    ASSERT_TRUE(purge && purge->isVisible());
    {
        // The recorder would answer yes to any question, so an empty list together with the
        // company still in the base proves that the right is checked before anything is asked.
        MessageRecorder oui(ReponseOui);
        input::mouseDClick(purge, Qt::LeftButton);
        EXPECT_TRUE(oui.shown.isEmpty());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 1);
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    {
        // Answering no to the first question ends the purge: one message is shown and the company
        // stays.
        MessageRecorder non(ReponseNon);
        input::mouseDClick(purge, Qt::LeftButton);
        EXPECT_EQ(non.shown.size(), 1);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 1);
    {
        MessageRecorder oui(ReponseOui);
        input::mouseDClick(purge, Qt::LeftButton);
        // Yes lets it go on to a second message. After it the company is gone, and its two
        // contacts with it.
        EXPECT_EQ(oui.shown.size(), 2);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes")).toInt(), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Contacts")).toInt(), 0);
    EXPECT_TRUE(state().fieldText(F::Num).isEmpty()) << "the card is emptied";
    EXPECT_FALSE(form->panneau()->arbre()->contains(QStringLiteral("s%1").arg(alpha))) << "the list is rebuilt";
}

TEST_F(CarteHebergee, FollowUpSearchAndTheQuickEntryRight)
{
    QList<qint64> notes;
    // Weekly notes from 1 January 2026: note 5 falls on 5 February and note 23 on 11 June. Fixed
    // dates keep the order of the tree the same whatever the day of the run.
    for (int i = 0; i < 24; ++i)
        notes << evenement(QDateTime(QDate(2026, 1, 1).addDays(i * 7), QTime(9, 0)), QStringLiteral("Note %1\r\nligne").arg(i));
    // Dated before all the notes, so the event to be highlighted is the oldest of the 25. It names
    // the contact in mixed case while the record has the surname in capitals, so the match has to
    // ignore case.
    const qint64 appel = evenement(QDateTime(QDate(2025, 12, 1), QTime(9, 0)),
                                   QStringLiteral("(Contact téléphonique) Appel\r\nAppel de Anne Durand"));
    cliquerSociete(alpha);
    // Pointing at a contact's card highlights the events that name the contact.
    int durand = -1;
    // The card is searched for by name because the order in which the two contacts are shown is
    // not part of what is tested; the index stays at -1, and the next check fails, if neither card
    // carries the name.
    for (int i = 0; i < 2; ++i)
        if (form->NomVcard(i) && form->NomVcard(i)->text().contains(QStringLiteral("DURAND")))
            durand = i;
    ASSERT_GE(durand, 0);
    input::mouseMove(form->DetailVCard(durand), QPoint(20, 10));
    QApplication::processEvents();
    {
        auto* s = form->findChild<CadreSuivi*>();
        ASSERT_TRUE(s && s->noeud(QStringLiteral("s%1").arg(appel)));
        EXPECT_EQ(s->noeud(QStringLiteral("s%1").arg(appel))->background(0).color(), QColor(0xFF, 0xEE, 0xAA));
        // A note that does not name the contact must stay plain, otherwise colouring every row
        // would pass as well.
        EXPECT_NE(s->noeud(QStringLiteral("s%1").arg(notes[3]))->background(0).color(), QColor(0xFF, 0xEE, 0xAA));
    }
    auto* suivi = form->findChild<CadreSuivi*>();
    ASSERT_TRUE(suivi && suivi->rechercheS()->isVisible());
    clic(suivi->imageToutAfficher());
    // Typed in lower case against "Note 5", so the search ignores case too. Notes 15 and the like
    // do not contain "note 5", as their digit 1 comes in between.
    input::keyClicks(suivi->rechercheS(), QStringLiteral("note 5"));
    QTreeWidgetItem* n5 = suivi->noeud(QStringLiteral("s%1").arg(notes[5]));
    ASSERT_TRUE(n5);
    EXPECT_EQ(n5->background(0).color(), QColor(0xFF, 0xEE, 0xAA));
    // Emptied with Backspace, then Backspace once more in the empty box: colours back to plain.
    for (int i = 0; i < 7; ++i)
        input::keyClick(suivi->rechercheS(), Qt::Key_Backspace);
    // The search text has six characters and seven Backspaces were sent: six empty the box, and
    // the seventh is a key press that changes no text but must still leave the colours plain.
    EXPECT_TRUE(suivi->rechercheS()->text().isEmpty());
    EXPECT_NE(suivi->noeud(QStringLiteral("s%1").arg(notes[5]))->background(0).color(), QColor(0xFF, 0xEE, 0xAA));

    // Without right 2 the quick entry can be read, not used.
    state().Droits = QStringLiteral("1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    // Loading again applies the rights just changed; the panel found earlier is still the same
    // object, so its pointer can be used for the checks.
    form->Form_Load();
    EXPECT_FALSE(suivi->validerSaisie()->isVisible());
    EXPECT_TRUE(suivi->texteSaisi()->isReadOnly());
}

TEST_F(CarteHebergee, BroughtForwardTheScreenKeepsItsSmallWindowsInFront)
{
    QWidget appel, menuSysteme;
    // These windows are plain widgets: the object name is the only thing that tells the screen
    // which one to keep in front and which one to close.
    appel.setObjectName(QStringLiteral("FormAppelTel"));
    menuSysteme.setObjectName(QStringLiteral("MenuSysteme"));
    appel.show();
    menuSysteme.show();
    QWidget zone;
    zone.resize(1600, 1000);
    const EcranPrincipal* ecran = ecranPrincipal(0);
    ASSERT_TRUE(ecran && ecran->amenerDevant);
    ecran->amenerDevant(&zone);
    QApplication::processEvents();
    EXPECT_TRUE(appel.isVisible());
    EXPECT_FALSE(menuSysteme.isVisible()) << "the system menu window is closed";
    // -1 stands for no contact card under the pointer; bringing the screen forward must not leave
    // one marked.
    EXPECT_EQ(form->CarteSurvolee(), -1);
}

TEST_F(CarteHebergee, TheCardSavesWhatTheUserTyped)
{
    cliquerSociete(alpha);
    // A custom field: saved by the card's timer a second after the last key.
    auto* free2 = qobject_cast<QLineEdit*>(form->controle(QStringLiteral("Free2")));
    ASSERT_TRUE(free2 && free2->isVisible());
    input::keyClicks(free2, QStringLiteral("Grand compte"));
    EXPECT_TRUE(state().fieldOn(F::FicheModifiee));
    // Well within the one-second delay, so the base must still hold the old value; the following
    // wait then allows up to three seconds for the timer to save and clear the modified flag.
    QTest::qWait(400);
    EXPECT_TRUE(db.scalar(QStringLiteral("select Free2 from Societes where Num = ?"), {alpha}).toString().isEmpty())
        << "not while the user types";
    QTRY_VERIFY_WITH_TIMEOUT(!state().fieldOn(F::FicheModifiee), 3000);
    EXPECT_EQ(db.scalar(QStringLiteral("select Free2 from Societes where Num = ?"), {alpha}).toString(), QStringLiteral("Grand compte"));

    // A click on the summary opens the identity frame; a number that cannot be read is named,
    // the card keeps what was typed.
    QWidget* identite = form->controle(QStringLiteral("CadreBleu1"));
    ASSERT_FALSE(identite->isVisible());
    input::mouseClick(form->controle(QStringLiteral("Resume(0)")), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(identite->isVisible());
    auto* effectif = qobject_cast<QLineEdit*>(form->controle(QStringLiteral("Effectif")));
    auto* nom = qobject_cast<QLineEdit*>(form->controle(QStringLiteral("RaisonSociale")));
    QWidget* valider = form->controle(QStringLiteral("Valider"));
    ASSERT_TRUE(effectif && nom && valider);
    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it.
    nom->selectAll();
    input::keyClicks(nom, QStringLiteral("Alpha Groupe"));
    effectif->selectAll();
    input::keyClicks(effectif, QStringLiteral("12a"));
    {
        MessageRecorder m;
        input::mouseClick(valider, Qt::LeftButton);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_TRUE(m.shown[0].texte.contains(QStringLiteral("Effectif"))) << m.shown[0].texte.toStdString();
        // Longer than the timer's second, so at least one automatic save falls due while the
        // unreadable number is still there; it must not bring the message up again.
        QTest::qWait(1500);
        EXPECT_EQ(m.shown.size(), 1) << "the timer does not repeat the message";
    }
    EXPECT_EQ(effectif->text(), QStringLiteral("12a"));
    // Typed as "Alpha Groupe": the field turns names into capitals, and the refused save leaves
    // the new text in place.
    EXPECT_EQ(nom->text(), QStringLiteral("ALPHA GROUPE"));
    EXPECT_TRUE(state().fieldOn(F::FicheModifiee));
    // One unreadable field holds back the whole record: the name was valid, yet the base still has
    // the old one.
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {alpha}).toString(), QStringLiteral("ALPHA"));

    // Corrected with a decimal comma: saved, the tree follows the new name, the card is shown again.
    effectif->selectAll();
    input::keyClicks(effectif, QStringLiteral("12,4"));
    input::mouseClick(valider, Qt::LeftButton);
    // "12,4" is read with the comma as decimal sign and stored as the whole number 12; the field
    // then shows "12" because the card is filled again from what was saved.
    EXPECT_EQ(db.scalar(QStringLiteral("select Effectif from Societes where Num = ?"), {alpha}).toInt(), 12);
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {alpha}).toString(), QStringLiteral("ALPHA GROUPE"));
    EXPECT_FALSE(state().fieldOn(F::FicheModifiee));
    EXPECT_EQ(effectif->text(), QStringLiteral("12"));
    EXPECT_TRUE(form->panneau()->arbre()->text(QStringLiteral("s%1").arg(alpha)).contains(QStringLiteral("ALPHA GROUPE")));

    // A right press on the summary: the company menu; the site's line opens the site.
    input::mousePress(form->controle(QStringLiteral("Resume(1)")), Qt::RightButton, {}, QPoint(5, 5));
    input::mouseRelease(form->controle(QStringLiteral("Resume(1)")), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_TRUE(form->panneau()->dernierMenu());
    EXPECT_EQ(form->panneau()->dernierMenu(), form->panneau()->MenuProspect());
    // The popup is closed before the next click, which it would otherwise take for itself.
    form->panneau()->dernierMenu()->hide();
    QStringList sites;
    fenetresSocietes().ouvrirSiteWeb = [&](const QString& a) { sites << a; };
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set SiteWeb = 'www.alpha.fr' where Num = ?"), {alpha}));
    // The site is written straight into the base, behind the card's back, so the company has to be
    // shown again before its line can carry it.
    form->AfficherItem(alpha);
    input::mouseClick(form->controle(QStringLiteral("Resume3")), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sites, QStringList{QStringLiteral("www.alpha.fr")});
}

// A save's message waits for the user while the card's timer goes on ticking: no second save
// (and no second message) starts inside it.
TEST_F(CarteHebergee, NoSaveStartsWhileASavesMessageWaits)
{
    cliquerSociete(alpha);
    // Without right 0 the save is refused with a message, and that message is what the test holds
    // open.
    state().Droits = QStringLiteral("0;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    int messages = 0;
    const MessageHandler precedent = setMessageHandler([&](const QString&, int) {
        ++messages;
        // qWait() runs the event loop, so the card's one-second timer fires about twice while the
        // message is up. A save started from there would call this handler again and raise the
        // counter above 1.
        QTest::qWait(2500);  // the dialog's own event loop
        return int(ReponseOk);
    });
    input::mouseClick(form->controle(QStringLiteral("Resume(0)")), Qt::LeftButton, {}, QPoint(10, 10));
    auto* free2 = qobject_cast<QLineEdit*>(form->controle(QStringLiteral("Free2")));
    input::keyClicks(free2, QStringLiteral("x"));
    input::mouseClick(form->controle(QStringLiteral("Valider")), Qt::LeftButton);
    // Leaves time for several more ticks once the message is closed, so a refused save that was
    // tried again would be counted as well.
    QTest::qWait(3000);
    // The earlier handler is put back before the test returns, because the lambda refers to a
    // local counter.
    setMessageHandler(precedent);
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(state().fieldOn(F::FicheModifiee)) << "a refused save without the right is not retried";
}

// The card with its hosted pages, each tab, at the virtual screen's size (screenshots.sh).
TEST_F(CarteHebergee, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Without a target folder there is nothing to write, so an ordinary run reports this test as
    // skipped, not as passed.
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const char* const noms[][3] = {{"Paul", "MARTIN", "paul.martin@alpha.fr"},
                                   {"Jeanne", "Petit", ""},
                                   {"Marc", "Roy", "marc.roy@alpha.fr"}};
    for (const auto& n : noms)
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email, Fonction, Telephone) "
                                  "values (?, ?, ?, ?, 'Directeur achats', '04 78 00 11 22')"),
                   {alpha, QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), QString::fromUtf8(n[2])});
    const QDate aujourdhui = QDate::currentDate();
    evenement(QDateTime(aujourdhui.addDays(2), QTime(14, 0)), QStringLiteral("(Rendez-vous / Entretien) RDV devis\r\nSalle B"));
    // Twelve calls nine days apart, from yesterday back to 100 days ago (9 * 11 + 1), which gives
    // the follow-up tree enough rows to look like a used card.
    for (int i = 0; i < 12; ++i)
        evenement(QDateTime(aujourdhui.addDays(-9 * i - 1), QTime(9, 0)),
                  QStringLiteral("(Contact téléphonique) Appel de M. Martin au sujet de la commande %1").arg(i));
    evenement(QDateTime(aujourdhui.addDays(-4), QTime(9, 0)), QStringLiteral("(PRC 2) Relance client\r\nEnvoi du courrier"));
    db.execute(QStringLiteral("insert into Finance (NumSoc, DateCreation, TypeDocument, TotalHT, TotalTTC, Etat) "
                              "values (?, ?, 'Devis', 1250.5, 1500.6, 'En cours')"),
               {alpha, QDateTime(aujourdhui.addDays(-6), QTime(10, 0))});
    db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('ANNUAIRE', 'https://annuaire/?q=#raisonsociale#')"));
    ecrire(dossierPJ() + QStringLiteral("/devis.pdf"), "%PDF-1.4");
    ecrire(dossierPJ() + QStringLiteral("/plan d'accès.odt"), "odt");

    const QSize ecran = QGuiApplication::primaryScreen()->size();
    form->resize(ecran);
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    // Runs pending events and waits 50 ms before grabbing, so that layout and repainting caused by
    // the last click are in the picture. On a 1280x800 screen the first file is
    // "carte-suivi-1280x800.png".
    const auto photo = [&](const QString& nom) {
        QApplication::processEvents();
        QTest::qWait(50);
        form->grab().save(dossier + QStringLiteral("/carte-") + nom + suffixe);
    };
    cliquerSociete(alpha);
    photo(QStringLiteral("suivi"));
    input::mouseMove(form->DetailVCard(1), QPoint(20, 10));
    photo(QStringLiteral("bandeau"));
    input::mouseClick(form->controle(QStringLiteral("Resume(0)")), Qt::LeftButton, {}, QPoint(10, 10));
    photo(QStringLiteral("identite"));
    // The identity frame opened for the previous picture is hidden by hand, so that it does not
    // appear in those of the tabs.
    form->controle(QStringLiteral("CadreBleu1"))->hide();
    // Pairs of tab button name and picture name. The first is passed as UTF-8 because of its
    // accent; the second is plain ASCII, which keeps the file names simple.
    const char* const onglets[][2] = {{"BoutonOrv1", "documents"}, {"BoutonFinance", "financier"},
                                      {"Opportunités", "processus"}, {"BoutonAutre", "internet"}};
    for (const auto& o : onglets) {
        onglet(o[0]);
        photo(QString::fromLatin1(o[1]));
    }
}

}

#include "test_carte_hebergee.moc"
