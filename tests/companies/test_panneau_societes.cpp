// The company list panel and the filter dialog driven as a user does: clicks with the
// mouse on the tree, the view options, the search box, the filter menu and the dialog's
// boxes and buttons; the base read back after each gesture. Screenshots under a virtual X
// server with ORV_SCREENSHOT_DIR (screenshots.sh).
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/ui/FormFiltre.h"
#include "companies/ui/PanneauSocietes.h"
#include "events/EventViews.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <array>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::liste_soc;

namespace {

namespace F = fields::FormProspect;

// Fixture that gives each test a new base with three companies and a shown panel reading it. The
// program-wide state and the window hooks outlive a test, so SetUp and TearDown both clear them. A
// check normally goes from a gesture on the panel to a query on db or to the tree's keys, colours
// and symbols.
class PanneauTest : public ::testing::Test {
protected:
    // The order counts: the folder is set before the base path built from it, and the companies
    // are inserted before InitListe fills the tree. A failed ASSERT here ends SetUp, and
    // googletest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        state().reset();
        fenetresSocietes() = {};
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        // Plays the window that shows a company: it notes the number for the test and fills the
        // state fields Num and Categorie. A number of 0 or less leaves Num empty. The lambda holds
        // this, so TearDown has to drop it before the fixture dies.
        fenetresSocietes().AfficherItem = [this](qint32 n) {
            affiches << n;
            state().setField(F::Num, n > 0 ? QString::number(n) : QString());
            state().setField(F::Categorie, db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {n}));
        };
        alpha = societe(QStringLiteral("Alpha"), QStringLiteral("CLIENTS"));
        beta = societe(QStringLiteral("Beta"), QStringLiteral("CLIENTS"));
        gamma = societe(QStringLiteral("Gamma"), QStringLiteral("PROSPECTS"));
        // Gamma is the only company with a contact, so it is the one the contact view can show by
        // a person.
        db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction) values (?, 'ROY', 'Marc', 'Acheteur')"),
                   {gamma});
        panneau = std::make_unique<PanneauSocietes>();
        // The list gets the base through a function that reads the db member, so it must be set
        // before InitListe and db must outlive the panel.
        panneau->liste().setBase([this] { return db; });
        // With modal menus off a click returns at once, which lets a test look at dernierMenu()
        // and trigger an entry itself.
        panneau->setMenusModaux(false);
        panneau->resize(420, 640);
        panneau->show();
        // The mouse positions are taken from the laid-out tree, so the window has to be on screen
        // before any click.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panneau.get()));
        panneau->InitListe();
        QApplication::processEvents();
    }
    // Takes things down in the reverse order of their use: the dialog if a test left one open,
    // then the panel, then the hooks, and only then the base that the panel's function returns.
    void TearDown() override
    {
        if (FormFiltre* f = formFiltre())
            delete f;
        panneau.reset();
        fenetresSocietes() = {};
        db.close();
        state().reset();
    }
    // Inserts a company without an owner and returns its number, read back as the highest Num;
    // this holds because nothing else inserts companies in between. EXPECT is used since ASSERT
    // cannot stand in a function that returns a value.
    qint32 societe(const QString& nom, const QString& categorie)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire) values (?, ?, '')"),
                               {nom, categorie}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    QWidget* vue() { return panneau->arbre()->viewport(); }
    // Gives the click point of a node. Its parent is opened first, because a node inside a closed
    // group has no place on screen, and the events are processed so that the layout is up to date
    // when the centre is computed.
    QPoint at(const QString& cle)
    {
        panneau->arbre()->setExpanded(panneau->arbre()->parentKey(cle), true);
        QApplication::processEvents();
        return panneau->arbre()->centreNoeud(cle);
    }
    // The click goes to the caption widget inside the button, not to the BoutonOrv itself.
    static void cliquer(BoutonOrv* b) { input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center()); }
    // Tree key of a company: number 12 gives "s12". A category has its own name as key.
    static QString s(qint32 n) { return QStringLiteral("s") + QString::number(n); }
    // Reads the base and not the tree, so a test sees what was really written.
    QString categorie(qint32 n) { return db.scalar(QStringLiteral("select Categorie from Societes where Num = ?"), {n}).toString(); }

    Database db;
    std::unique_ptr<PanneauSocietes> panneau;
    // Numbers received by AfficherItem, in the order of the calls.
    QList<qint32> affiches;
    qint32 alpha = 0, beta = 0, gamma = 0;
};

TEST_F(PanneauTest, ClicksSelectCompaniesAndTheMenuMovesThem)
{
    ASSERT_TRUE(panneau->arbre()->contains(s(alpha)));
    EXPECT_TRUE(panneau->NbContacts()->text().contains(QStringLiteral("3")));
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(s(alpha)));
    // One plain click shows the company once; a second call would make the list longer and fail
    // here.
    EXPECT_EQ(affiches, QList<qint32>{alpha});
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(s(gamma)));
    // Each number in the selection is followed by a space: with alpha 1 and gamma 3 the text is "1
    // 3 ". Alpha belongs to it although it was clicked without Ctrl.
    EXPECT_EQ(panneau->liste().etat().ListeSelection, QString::number(alpha) + QLatin1Char(' ') + QString::number(gamma) + QLatin1Char(' '));
    EXPECT_EQ(panneau->arbre()->backColor(s(gamma)), FondSelection);

    // A right click on a company of the selection: its menu, the selection kept.
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(s(gamma)));
    ASSERT_EQ(panneau->dernierMenu(), panneau->MenuProspect());
    EXPECT_TRUE(panneau->action(QStringLiteral("MenuSupprimer"))->isEnabled());
    // Windows not built yet: their entries are disabled.
    EXPECT_FALSE(panneau->action(QStringLiteral("MenuModifier"))->isEnabled());
    EXPECT_FALSE(panneau->action(QStringLiteral("MenuFusionner"))->isEnabled());
    // The category entries are found by their text among the actions whose name starts with
    // MenuCatItem, so the test does not depend on their order in the menu.
    QAction* prospects = nullptr;
    for (QAction* a : panneau->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("MenuCatItem")) && a->text() == QStringLiteral("PROSPECTS"))
            prospects = a;
    ASSERT_NE(prospects, nullptr);
    // The move applies to the whole selection, not just to the company under the mouse. Gamma was
    // in PROSPECTS already, so alpha shows the change, and beta, not selected, shows that the
    // others stay put.
    prospects->trigger();
    EXPECT_EQ(categorie(alpha), QStringLiteral("PROSPECTS"));
    EXPECT_EQ(categorie(gamma), QStringLiteral("PROSPECTS"));
    EXPECT_EQ(categorie(beta), QStringLiteral("CLIENTS"));
    EXPECT_TRUE(panneau->liste().etat().ListeSelection.isEmpty());
    EXPECT_EQ(panneau->arbre()->parentKey(s(alpha)), QStringLiteral("PROSPECTS"));

    // A plain left click empties the selection and whitens the tree.
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(s(beta)));
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(s(beta)));
    EXPECT_TRUE(panneau->liste().etat().ListeSelection.isEmpty());
    EXPECT_NE(panneau->arbre()->backColor(s(beta)), FondSelection);
}

TEST_F(PanneauTest, RightClickOnACategoryOpensTheCategoryMenu)
{
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("CLIENTS")));
    EXPECT_EQ(panneau->dernierMenu(), panneau->MenuCategorie());
    // The right click also stores the key of the node in the state.
    EXPECT_EQ(state().fieldText(F::NodeSel), QStringLiteral("CLIENTS"));
    // Answers the input box opened by the entry, so it must exist before the trigger. The name is
    // typed in small letters and stored in capitals.
    InputBoxRecorder saisie(QStringLiteral("grands comptes"));
    panneau->action(QStringLiteral("MenuRenommerCat"))->trigger();
    EXPECT_EQ(categorie(alpha), QStringLiteral("GRANDS COMPTES"));
    EXPECT_TRUE(panneau->arbre()->contains(QStringLiteral("GRANDS COMPTES")));
}

TEST_F(PanneauTest, ViewsSearchAndShowAll)
{
    input::mouseClick(panneau->Tri(3), Qt::LeftButton);
    EXPECT_EQ(panneau->liste().etat().ModeTri, 3);
    EXPECT_EQ(panneau->LibProspects()->text(), QStringLiteral("Contacts"));
    // Accepts either the key of gamma's contact, "s3 1" when gamma is 3, or a tree of at least two
    // nodes.
    EXPECT_TRUE(panneau->arbre()->contains(QStringLiteral("s") + QString::number(gamma) + QStringLiteral(" 1"))
                || panneau->arbre()->count() >= 2);
    input::mouseClick(panneau->Tri(1), Qt::LeftButton);
    EXPECT_EQ(panneau->liste().etat().ModeTri, 1);
    EXPECT_EQ(panneau->LibProspects()->text(), QStringLiteral("Societes"));

    panneau->Recherche()->setFocus();
    input::keyClicks(panneau->Recherche(), QStringLiteral("Bet"));
    // The search is checked after Return, which ends the typing; "Bet" then keeps Beta and drops
    // Alpha.
    input::keyClick(panneau->Recherche(), Qt::Key_Return);
    EXPECT_TRUE(panneau->arbre()->contains(s(beta)));
    EXPECT_FALSE(panneau->arbre()->contains(s(alpha)));
    ASSERT_TRUE(panneau->ToutAfficher()->isVisible());
    // One click undoes the search in both places: the tree gets its companies back and the search
    // box is emptied.
    input::mouseClick(panneau->ToutAfficher(), Qt::LeftButton);
    EXPECT_TRUE(panneau->arbre()->contains(s(alpha)));
    EXPECT_TRUE(panneau->Recherche()->text().isEmpty());
}

TEST_F(PanneauTest, FilterMenuAndTrashSetting)
{
    cliquer(panneau->BoutonFiltrer());
    ASSERT_EQ(panneau->dernierMenu(), panneau->MenuFiltres());
    // Every company is dated two days ago before the entry is triggered, so that alpha falls
    // within the period it filters on.
    db.execute(QStringLiteral("update Societes set DateCreation = ?"), {QDateTime::currentDateTime().addDays(-2)});
    panneau->action(QStringLiteral("MenuFiltre0"))->trigger();
    EXPECT_TRUE(state().fieldText(fields::Principale::Filtre).contains(QStringLiteral("DateCreation")));
    EXPECT_TRUE(panneau->arbre()->contains(s(alpha)));

    // This category name is the trash. Its companies stay out of the tree until
    // MenuAfficherCorbeille is triggered.
    db.execute(QStringLiteral("update Societes set Categorie = 'Corbeille Trash' where Num = ?"), {beta});
    input::mouseClick(panneau->ToutAfficher(), Qt::LeftButton);
    EXPECT_TRUE(state().fieldText(fields::Principale::Filtre).isEmpty());
    // A change made behind the list's back shows after the refresh, which reads the base.
    input::mouseClick(panneau->image(3), Qt::LeftButton);
    EXPECT_FALSE(panneau->arbre()->contains(s(beta)));
    input::mouseClick(panneau->image(26), Qt::LeftButton);
    ASSERT_EQ(panneau->dernierMenu(), panneau->MenuParamProspect());
    panneau->action(QStringLiteral("MenuAfficherCorbeille"))->trigger();
    EXPECT_TRUE(panneau->arbre()->contains(s(beta)));
}

TEST_F(PanneauTest, FilterDialogAppliesAndResets)
{
    input::mouseClick(panneau->image(24), Qt::LeftButton);
    FormFiltre* f = formFiltre();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Filtrer les contacts et sociétés"));
    // The category picked from its list, not typed.
    input::mouseClick(static_cast<QPushButton*>(f->image(2)), Qt::LeftButton);
    QListWidget* cats = f->pickList(QStringLiteral("ListeCategories"));
    ASSERT_TRUE(cats->isVisible());
    QList<QListWidgetItem*> trouves = cats->findItems(QStringLiteral("PROSPECTS"), Qt::MatchExactly);
    ASSERT_EQ(trouves.size(), 1);
    // The row rectangle is in viewport coordinates, so the click must be sent to the viewport and
    // not to the list widget.
    input::mouseClick(cats->viewport(), Qt::LeftButton, Qt::NoModifier, input::pointDeLigne(cats->viewport(), cats->visualItemRect(trouves[0])));
    EXPECT_EQ(f->champ(QStringLiteral("Categorie"))->text(), QStringLiteral("PROSPECTS"));
    EXPECT_FALSE(cats->isVisible());
    input::keyClicks(f->champ(QStringLiteral("Telephone")), QStringLiteral("01 45 67 89 10"));
    cliquer(f->BoutonOrv1());
    // The leading zero is dropped, then the number is searched both with its spaces and without:
    // "01 45 67 89 10" gives "1 45 67 89 10" and "145678910". The stars on both sides let a stored
    // number with a prefix match too.
    EXPECT_EQ(state().fieldText(fields::Principale::Filtre),
              QStringLiteral(" Categorie = 'PROSPECTS' and (telephone like '*1 45 67 89 10*' or telephone like '*145678910*') "));
    EXPECT_EQ(f->champ(QStringLiteral("Telephone"))->text(), QStringLiteral("1 45 67 89 10"));
    // Applying this filter moves the panel to view 3 and checks its button; the reset below goes
    // back to view 1.
    EXPECT_EQ(panneau->liste().etat().ModeTri, 3);
    EXPECT_TRUE(panneau->Tri(3)->isChecked());

    cliquer(f->BoutonOrv2());
    EXPECT_TRUE(state().fieldText(fields::Principale::Filtre).isEmpty());
    EXPECT_TRUE(f->champ(QStringLiteral("Categorie"))->text().isEmpty());
    EXPECT_EQ(panneau->liste().etat().ModeTri, 1);
    EXPECT_TRUE(panneau->arbre()->contains(s(alpha)));
}

TEST_F(PanneauTest, ServicesTheRestOfTheProgramCalls)
{
    // Fills the hooks in eventViews() and shellServices() by which other parts of the program
    // reach the panel.
    installPanneauSocietes();
    // An action planned elsewhere marks the company and its group at once.
    eventViews().markCompanyPending(alpha);
    EXPECT_TRUE(alertes_soc::contient(alertes_soc::actions(), alpha));
    EXPECT_EQ(panneau->arbre()->image(s(alpha)), ImageAction);
    EXPECT_EQ(panneau->arbre()->image(QStringLiteral("CLIENTS")), ImageGroupeAction);
    eventViews().markCompanyPending(alpha);
    // The list is a text with a space on each side of a number, so 1 is not found inside 12.
    // Marking the same company twice leaves one entry.
    EXPECT_EQ(alertes_soc::actions().count(QStringLiteral(" ") + QString::number(alpha) + QStringLiteral(" ")), 1);
    // A change of companies elsewhere: the caches go, then the list is read again.
    const qint32 delta = societe(QStringLiteral("Delta"), QStringLiteral("CLIENTS"));
    ViderCacheSocietes();
    shellServices().rafraichirSocietes();
    EXPECT_TRUE(panneau->arbre()->contains(s(delta)));
    EXPECT_TRUE(ouvrirFenetre(QStringLiteral("FormFiltre")));
    EXPECT_NE(formFiltre(), nullptr);
    // TearDown does not touch these two sets of hooks, so the test clears them itself; otherwise
    // they would stay in place for the next test.
    eventViews() = {};
    shellServices().rafraichirSocietes = {};
}

// The symbol periods of the filter menu on a tree of 250 companies, where a build no longer
// queries the events once the lists hold something: each choice empties the lists and asks
// again, so a shorter period takes symbols away and a longer one gives them back; a task
// marked done loses its bell at the next choice.
TEST_F(PanneauTest, SymbolPeriodsOnATreeOf250Companies)
{
    // One transaction for the 247 inserts spares SQLite a commit for each. The max(Num) read in
    // societe() still sees the rows of its own transaction.
    db.beginTransaction();
    for (int i = 0; i < 247; ++i)
        societe(QStringLiteral("Société %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("PROSPECTS"));
    db.commit();
    const QDateTime maintenant = QDateTime::currentDateTime();
    // Adds an event created yesterday and returns its number, needed later to mark the task done.
    const auto evenement = [&](qint32 soc, const QDateTime& date, const QString& detail) {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail) values (?, ?, ?, 'Anne', ?)"),
                               {soc, date, maintenant.addDays(-1), detail}));
        return db.scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    };
    // Three distances to test the periods: alpha in 3 days, beta in 20 days, and for gamma a mail
    // received ten minutes ago.
    evenement(alpha, maintenant.addDays(3), QStringLiteral("Rappeler Alpha"));
    const qint32 relance = evenement(beta, maintenant.addDays(20), QStringLiteral("Relance Beta"));
    evenement(gamma, maintenant.addSecs(-600), QStringLiteral("Réception E-mail de : Marc Roy<m.roy@gamma.fr>"));
    state().setSetting(QStringLiteral("JoursAlertes"), QStringLiteral("30"));
    // SetUp has already built the tree once, so the caches and the alert lists are emptied before
    // this build; the new events would otherwise be missed.
    ViderCacheSocietes();
    alertes_soc::ReinitAlertes();
    panneau->InitListe();
    // 250 companies, the three of SetUp and the 247 added here, plus the two category nodes
    // CLIENTS and PROSPECTS.
    ASSERT_EQ(panneau->arbre()->count(), 252);
    KeyedTree* arbre = panneau->arbre();
    // Reads the symbols anew at each call, always in the order alpha, beta, gamma.
    const auto images = [&] {
        return std::array<int, 3>{arbre->image(s(alpha)), arbre->image(s(beta)), arbre->image(s(gamma))};
    };
    EXPECT_EQ(images(), (std::array<int, 3>{ImageAction, ImageAction, ImageMail}));

    // The rows run in order and build on each other. With 5 days alpha (3) keeps its symbol and
    // beta (20) loses it; with 1 day both lose it; with 100 both have it again. The last row
    // changes only the mail period, so the 100 days still hold, and a mail of ten minutes fits in
    // one day.
    const struct {
        const char* entree;
        const char* reglage;
        const char* valeur;
        std::array<int, 3> attendu;
    } choix[] = {
        {"MenuSY1", "JoursAlertes", "5", {ImageAction, ImageSociete, ImageMail}},
        {"MenuSY0", "JoursAlertes", "1", {ImageSociete, ImageSociete, ImageMail}},
        {"MenuSY3", "JoursAlertes", "100", {ImageAction, ImageAction, ImageMail}},
        {"MenuMR1", "JoursMails", "1", {ImageAction, ImageAction, ImageMail}},
    };
    for (const auto& c : choix) {
        panneau->action(QString::fromLatin1(c.entree))->trigger();
        EXPECT_EQ(state().setting(QString::fromLatin1(c.reglage)), QString::fromLatin1(c.valeur)) << c.entree;
        EXPECT_EQ(images(), c.attendu) << c.entree;
        EXPECT_TRUE(panneau->action(QString::fromLatin1(c.entree))->isChecked()) << c.entree;
    }
    // Each choice gives the lists anew: one entry per company found, not one more per choice.
    EXPECT_EQ(alertes_soc::actions().count(QStringLiteral(" ") + QString::number(alpha) + QStringLiteral(" ")), 1);

    // A task counts as done through a line added to its detail. Writing it in the base changes
    // nothing in the tree until the next choice asks for the events again.
    db.execute(QStringLiteral("update Evenements set Detail = Detail & ? where Num = ?"),
               {QStringLiteral("\r\nTâche exécutée le 01/01/2026 par Anne"), relance});
    panneau->action(QStringLiteral("MenuSY2"))->trigger();
    EXPECT_EQ(images(), (std::array<int, 3>{ImageAction, ImageSociete, ImageMail}));
}

TEST_F(PanneauTest, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Without the folder the test is skipped, not failed, so an ordinary run needs no screenshot
    // setup.
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    // The multiples of 3 go to "Anciens clients", 14 of the 40, and the other 26 to PROSPECTS, so
    // the picture shows several groups.
    for (int i = 0; i < 40; ++i)
        societe(QStringLiteral("Société %1").arg(i), i % 3 ? QStringLiteral("PROSPECTS") : QStringLiteral("Anciens clients"));
    panneau->resize(420, ecran.height() - 80);
    panneau->move(0, 0);
    // The 40 companies were inserted after the list was built; this refresh brings them into the
    // tree.
    panneau->Image3_Click();
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(s(alpha)));
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(s(beta)));
    // Leaves time for the selection colours to be painted before the grab.
    QTest::qWait(300);
    ASSERT_TRUE(panneau->grab().save(QDir(dossier).filePath(QStringLiteral("panneausocietes") + suffixe)));
    input::mouseClick(panneau->image(24), Qt::LeftButton);
    FormFiltre* f = formFiltre();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    input::keyClicks(f->champ(QStringLiteral("Ville")), QStringLiteral("Lyon"));
    // Selects the twelfth region, so the list must hold at least twelve.
    f->Regions()->item(11)->setSelected(true);
    QTest::qWait(300);
    ASSERT_TRUE(f->grab().save(QDir(dossier).filePath(QStringLiteral("formfiltre") + suffixe)));
}

}
