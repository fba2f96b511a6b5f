// The candidates of the vacancy card in its window, driven by real mouse events on the tree:
// a candidate dragged onto another group (its link, its event line, the assignment list, the
// placement window, the group's mail, trigger 8), onto a candidate or onto itself (nothing);
// the right-click menus and their entries; the double click; the card's "Rechercher",
// "Répondre" and magnifier; the ways in that rebuild the tree. With ORV_SCREENSHOT_DIR set it
// draws the card with a filled tree.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "candidates/list/ListeCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/CommunicationWindows.h"
#include "shared/ComposeWindow.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "users/ParametresHooks.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/DepotAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/SelectionCandidatsAO.h"
#include "vacancies/ui/FenetresAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"
#include "vacancies/ui/ListeCandidatsAO.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace orv;

namespace {

// Fixture for the vacancy card's candidate tree, run on each engine. The hooks installed in
// SetUp() write a line into `appels` instead of acting, so a test compares that list to prove both
// which calls were made and in what order. The helpers below turn a tree key into real mouse
// events: a candidate's key is "s" plus its number (s5), a group's key is its name.
class FenetreSelectionAO : public test::CarteAOEngineFixture {
protected:
    // The order matters: the database first, then the setting, the message answers and the
    // recorders, then the rows, and the card's installation last. A test body therefore starts
    // with `appels` empty and the data complete.
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        preparerCarteAO(QStringLiteral("selaofen"));
        // Groups are separated by "|", and within one the name comes before ";" and its mail
        // template after it: "Rejetés" has "Cand - Rejet", "Retenus" has none. The two blank
        // entries at the end must not become groups, so the tree shows five.
        state().setSetting(QStringLiteral("ListeGroupes"),
                           QString::fromUtf8("Pressentis;|Rejetés;Cand - Rejet|Retenus;|Convoqués;Cand - Convocation|"
                                             "Candidats Placés;|;|;\r\n"));
        BaseCommune() = db;
        // Answers message boxes without a user: Oui when the button value is 4, otherwise 1. The
        // detach entries go through only because of this Oui.
        ecouterMessagesCarteAO([](int boutons) { return boutons == 4 ? int(ReponseOui) : 1; });
        // The previous trigger is kept so that TearDown() can put it back. The recorder reads the
        // trigger context at the moment of the call, so a line such as "trigger 8 cv5 ao12" also
        // proves that the candidate and vacancy numbers were set before the trigger ran.
        ancienDeclencheur_ = setProcessTrigger([this](int d, const QString&) {
            appels << QStringLiteral("trigger %1 cv%2 ao%3")
                          .arg(d)
                          .arg(contexteDeclencheur().NumCVDeclencheur)
                          .arg(contexteDeclencheur().NumAODeclencheur.toString());
        });
        // Starts from default hooks, then replaces those the tests listen to. Opening the
        // placement window is not among them, so a drop on "Candidats Placés" still opens the real
        // window.
        crochetsSelectionAO() = {};
        CrochetsSelectionAO& h = crochetsSelectionAO();
        h.PreparerMailCategorie = [this](qint64 cv, const QString& g) { appels << QStringLiteral("mail cv%1 %2").arg(cv).arg(g); };
        h.AfficherItem = [this](qint64 cv) { appels << QStringLiteral("carte cv%1").arg(cv); };
        h.FormCVDevant = [this] { appels << QStringLiteral("ecran CV"); };
        h.AfficherCandidats = [this](const QString& f) { appels << QStringLiteral("liste") + f; };
        h.Matching = [this](qint32 n) { appels << QStringLiteral("matching %1").arg(n); };
        h.ChargerAffectations = [this] { appels << QStringLiteral("affectations"); };
        h.InitListeAO = [] {};

        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Acme')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Email) values (8, 3, 'Lise', 'Roux', 'r@acme.fr')")));
        // Number 12 and reference R12 both matter: the links and triggers use the number, while
        // the event text and the magnifier's filter use the reference.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "Utilisateur, DateCreation, DateDebut, Duree) "
                                              "values (12, 3, 8, 'R12', 'Comptable', 'Ouvert', 'Tous', ?, ?, 6)"),
                               {QDateTime(QDate(2026, 6, 10), QTime(0, 0)), QDateTime(QDate(2026, 7, 1), QTime(0, 0))}));
        // Martin is inserted before Blanc and has the lower number, yet both are in "Retenus":
        // only a sort by name puts Blanc (6) first.
        const struct {
            qint64 n;
            const char *nom, *prenom, *fonction, *groupe;
        } candidats[] = {
            {5, "Martin", "Paul", "Comptable unique", "Retenus"},
            {6, "Blanc", "Jo", "Aide-comptable", "Retenus"},
            {7, "Zola", "Emile", "Comptable fournisseurs", "Pressentis"},
            {9, "Durand", "Léa", "Contrôleuse de gestion", "Convoqués"},
        };
        for (const auto& c : candidats) {
            // A candidate's own company is 100 plus the candidate's number, so the events of
            // candidate 5 are found under NumSoc 105 and those of candidate 9 under 109.
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (?, ?)"),
                                   {100 + c.n, QStringLiteral("PARTICULIER ") + QString::fromUtf8(c.nom)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, Nom, Prenom, Fonction) values (?, ?, ?, ?, ?)"),
                                   {c.n, 100 + c.n, QString::fromUtf8(c.nom), QString::fromUtf8(c.prenom),
                                    QString::fromUtf8(c.fonction)}));
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) "
                                                  "values (?, 12, ?, ?, 'Bruno')"),
                                   {c.n, QString::fromUtf8(c.groupe), maintenant.addDays(-1)}));
            // An event for this vacancy already exists for each candidate, dated the day before. A
            // change of group is expected to add its line to the end of this text, and the tests
            // check that ending. The text says "Pressentis" whatever group the link holds.
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, "
                                                  "Utilisateur, Detail) values (?, ?, ?, 'Bruno', ?)"),
                                   {100 + c.n, maintenant.addDays(-1), maintenant.addDays(-1),
                                    QStringLiteral("Référence interne : 12\r\nAjouté aux Pressentis de la mission "
                                                   "Comptable (R12) par Bruno")}));
        }
        installFormAO();
    }
    void TearDown() override
    {
        // The windows are deleted first, while the hooks, the program state and the database they
        // were built on are still in place. Either pointer is null when the test opened no such
        // window.
        if (FormAffectation* a = FormAffectation::instance())
            delete a;
        if (FormAO* f = formAO())
            delete f;
        setProcessTrigger(ancienDeclencheur_);
        crochetsSelectionAO() = {};
        fermerCarteAO();
        test::EngineTest::TearDown();
    }

    // The card opened on vacancy 12 from the vacancy tree's hook, on screen.
    FormAO* ouvrir()
    {
        // Returns null if the hook opened no card, which is why the tests assert the result before
        // using liste() or arbre().
        crochetsClicsAO().FormAOAfficherAO(12);
        FormAO* f = formAO();
        if (f) {
            f->move(20, 20);
            (void)QTest::qWaitForWindowExposed(f);
            // With modal menus off, a right click comes back to the test, which then reads
            // dernierMenu() and picks an entry through choisir(). A modal menu would hold the test
            // inside the click.
            f->listeCandidats()->setMenusModaux(false);
        }
        return f;
    }
    // This helper and the two after it start from formAO() on each call, so they need an open card
    // and follow whichever one is current.
    ListeCandidatsAO* liste() { return formAO()->listeCandidats(); }
    KeyedTree* arbre() { return liste()->ListeCandidats(); }
    // Mouse events for an item view are received by its viewport, and the points used here are in
    // the viewport's coordinates.
    QWidget* vue() { return arbre()->viewport(); }
    QPoint at(const QString& cle)
    {
        // Scrolling comes first because it changes where the node is drawn; a centre taken before
        // it could lie outside the visible part.
        arbre()->scrollToItem(arbre()->item(cle));
        return arbre()->centreNoeud(cle);
    }
    void deplacer(const QPoint& p, Qt::MouseButtons boutons)
    {
        // A move has no button of its own, hence NoButton as the fourth argument; `boutons` says
        // which ones are held down meanwhile. Passing LeftButton makes the move part of a drag,
        // passing NoButton makes it a plain hover.
        QMouseEvent e(QEvent::MouseMove, p, vue()->mapToGlobal(p), Qt::NoButton, boutons, Qt::NoModifier);
        QApplication::sendEvent(vue(), &e);
    }
    // Pressed on `de`, carried onto `vers`, let go there, then the pointer moved a little.
    void glisser(const QString& de, const QString& vers)
    {
        const QPoint a = at(de);
        const QPoint b = at(vers);
        // The 4 pixel move comes between the press and the jump to the target, so the tree sees
        // the drag begin on the source node. The last move carries no button, and processEvents()
        // then runs what the drop left in the queue before the caller checks anything.
        input::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, a);
        deplacer(a + QPoint(4, 0), Qt::LeftButton);
        deplacer(b, Qt::LeftButton);
        input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, b);
        deplacer(b + QPoint(2, 0), Qt::NoButton);
        QApplication::processEvents();
    }
    void clicDroit(const QString& cle)
    {
        input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(cle));
        QApplication::processEvents();
    }
    // Chooses an entry of a menu by a click on it (the menu popped up where it would be).
    void choisir(QMenu* menu, const QString& nom)
    {
        // A fatal assertion in this helper leaves choisir() only; the calling test carries on with
        // its next line. Checking that the entry is enabled also gives a clear failure, where a
        // click on a disabled entry would just do nothing.
        QAction* a = liste()->action(menu, nom);
        ASSERT_NE(a, nullptr) << nom.toStdString();
        ASSERT_TRUE(a->isEnabled()) << nom.toStdString();
        // popup() returns at once, unlike exec(). The menu must be on screen before the click,
        // since actionGeometry() gives the entry's place in the laid out menu.
        menu->popup(formAO()->mapToGlobal(QPoint(200, 200)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        input::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
        QApplication::processEvents();
    }
    static void cliquer(BoutonOrv* b)
    {
        // The click is sent to the button's caption widget, at the centre of that widget's own
        // rectangle, not to the BoutonOrv around it.
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        QApplication::processEvents();
    }
    // groupeDe() reads the tree and categorie() reads the link in the database. The tests check
    // both after a move, because one could change without the other.
    QString groupeDe(const QString& cle) { return arbre()->parentKey(cle); }
    QString categorie(qint64 cv)
    {
        return db.scalar(QStringLiteral("select Categorie from CVAO where NumCV = ? and NumAO = 12"), {cv}).toString();
    }

    // Declared before `horloge`, which is initialised from it: members are built in declaration
    // order. This date is the 15/06/2026 expected in the event lines.
    const QDateTime maintenant{QDate(2026, 6, 15), QTime(10, 0)};
    FixedClock horloge{maintenant};
    // Filled by the recorders in the order they are called. A test clears it before a new step so
    // that the comparison covers that step alone.
    QStringList appels;
    ProcessTrigger ancienDeclencheur_;
};

// The steps share one card and build on each other: candidate 5 is moved first, then 6, and 9
// stays where it is for the double click.
TEST_P(FenetreSelectionAO, CandidateDraggedOntoAnotherGroup)
{
    FormAO* f = ouvrir();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(arbre()->isVisible());
    // The groups in the setting's order, the candidates by name under their group.
    EXPECT_EQ(arbre()->topKeys(), (QStringList{QStringLiteral("Pressentis"), QString::fromUtf8("Rejetés"),
                                               QStringLiteral("Retenus"), QString::fromUtf8("Convoqués"),
                                               QString::fromUtf8("Candidats Placés")}));
    EXPECT_EQ(groupeDe(QStringLiteral("s6")), QStringLiteral("Retenus"));
    ASSERT_EQ(arbre()->childCount(QStringLiteral("Retenus")), 2);
    EXPECT_EQ(arbre()->item(QStringLiteral("Retenus"))->indexOfChild(arbre()->item(QStringLiteral("s6"))), 0);
    EXPECT_EQ(arbre()->text(QStringLiteral("s9")), QString::fromUtf8("Durand Léa - Contrôleuse de gestion"));
    // The list starts as one blank. The placed candidate is added as " 5 ", which gives the two
    // blanks before the 5 in the value expected below.
    state().setField(liste_cv::ChampAffectations, QStringLiteral(" "));

    // Onto "Candidats Placés": the placement window opens on the candidate, the client and
    // the vacancy (the default hook, the real window).
    glisser(QStringLiteral("s5"), QString::fromUtf8("Candidats Placés"));
    EXPECT_EQ(categorie(5), QString::fromUtf8("Candidats Placés"));
    // One row still: the move changes the existing link and does not add a second one for the new
    // group.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 5")).toInt(), 1);
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = 105"))
                    .toString()
                    .endsWith(QString::fromUtf8("\r\n Ajouté aux Candidats Placés par Anne le 15/06/2026")));
    EXPECT_EQ(groupeDe(QStringLiteral("s5")), QString::fromUtf8("Candidats Placés"));
    EXPECT_EQ(state().fieldText(liste_cv::ChampAffectations), QStringLiteral("  5 "));
    FormAffectation* placement = FormAffectation::instance();
    ASSERT_NE(placement, nullptr);
    EXPECT_TRUE(placement->isVisible());
    EXPECT_EQ(placement->modele().numCV(), QStringLiteral("5"));
    EXPECT_EQ(placement->modele().numAO(), QStringLiteral("12"));
    // The group's mail is prepared before trigger 8 fires. Comparing the whole list also shows
    // that no other recorded hook was called during the drop.
    EXPECT_EQ(appels, (QStringList{QString::fromUtf8("mail cv5 Candidats Placés"), QStringLiteral("trigger 8 cv5 ao12")}));
    EXPECT_EQ(vue()->cursor().shape(), Qt::ArrowCursor);

    // Onto another candidate, onto itself: nothing written, nothing moved.
    appels.clear();
    glisser(QStringLiteral("s6"), QStringLiteral("s7"));
    glisser(QStringLiteral("s6"), QStringLiteral("s6"));
    EXPECT_EQ(categorie(6), QStringLiteral("Retenus"));
    EXPECT_EQ(groupeDe(QStringLiteral("s6")), QStringLiteral("Retenus"));
    EXPECT_TRUE(appels.isEmpty()) << appels.join(QLatin1Char('|')).toStdString();

    // While carried over another candidate the pointer says no.
    input::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s6")));
    deplacer(at(QStringLiteral("s6")) + QPoint(3, 0), Qt::LeftButton);
    deplacer(at(QStringLiteral("s7")), Qt::LeftButton);
    EXPECT_EQ(vue()->cursor().shape(), Qt::ForbiddenCursor);
    deplacer(at(QStringLiteral("Pressentis")), Qt::LeftButton);
    EXPECT_EQ(vue()->cursor().shape(), Qt::DragMoveCursor);
    input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("Pressentis")));
    deplacer(at(QStringLiteral("Pressentis")) + QPoint(2, 0), Qt::NoButton);
    EXPECT_EQ(categorie(6), QStringLiteral("Pressentis"));
    EXPECT_EQ(groupeDe(QStringLiteral("s6")), QStringLiteral("Pressentis"));
    EXPECT_EQ(appels, (QStringList{QStringLiteral("mail cv6 Pressentis"), QStringLiteral("trigger 8 cv6 ao12")}));

    // A double click opens the candidate's card.
    appels.clear();
    // As a mouse sends it: a click, then the second press as a double click, then its release.
    const QPoint p9 = at(QStringLiteral("s9"));
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, p9);
    input::mouseDClick(vue(), Qt::LeftButton, Qt::NoModifier, p9);
    input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, p9);
    deplacer(p9 + QPoint(2, 0), Qt::NoButton);
    QApplication::processEvents();
    // The candidate is loaded into the card before the candidate screen is brought to the front.
    EXPECT_EQ(appels, (QStringList{QStringLiteral("carte cv9"), QStringLiteral("ecran CV")}));
    // The presses and the small move afterwards must not be taken for a drag, so the group is
    // unchanged.
    EXPECT_EQ(categorie(9), QString::fromUtf8("Convoqués"));
}

TEST_P(FenetreSelectionAO, MenusOfTheTree)
{
    QStringList compose;
    // "=" stands for a recipient that was not set at all, so it can be told apart from one set to
    // an empty text, which is recorded as "ouvrir " with nothing after it.
    composeWindow().ouvrir = [&](const ComposeFields& c) {
        compose << QStringLiteral("ouvrir ") + c.Destinataire.value_or(QStringLiteral("="));
    };
    composeWindow().AfficherModele = [&](const QString& m) {
        compose << m;
        return true;
    };
    FormAO* f = ouvrir();
    ASSERT_NE(f, nullptr);

    // A left click opens no menu; a right click on a candidate opens its menu, its group checked.
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s7")));
    deplacer(at(QStringLiteral("s7")) + QPoint(2, 0), Qt::NoButton);
    EXPECT_EQ(liste()->dernierMenu(), nullptr);
    clicDroit(QStringLiteral("s5"));
    ASSERT_EQ(liste()->dernierMenu(), liste()->MenuListeAO());
    // The entries follow the order of the groups setting, counted from 0: Pressentis, Rejetés,
    // Retenus, Convoqués. So items[2] is the candidate's present group, and MenuAOCatItem3, used
    // below, is "Convoqués".
    const QList<QAction*> items = liste()->MenuAOCatRatt()->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(items[2]->text(), QStringLiteral("Retenus"));
    EXPECT_FALSE(items[0]->isChecked());
    // The contact card's window and the settings are not there in this program: disabled.
    EXPECT_FALSE(liste()->action(liste()->MenuListeAO(), QStringLiteral("MenuAOConsulterSuivi"))->isEnabled());
    EXPECT_FALSE(liste()->action(liste()->MenuListeAO(), QStringLiteral("MenuLAOParametre"))->isEnabled());
    EXPECT_TRUE(liste()->action(liste()->MenuListeAO(), QStringLiteral("MenuAOEnvoiEmail"))->isEnabled());

    // "Catégorie de rattachement" > "Convoqués": the link, the rebuilt tree, the mail, trigger 8.
    choisir(liste()->MenuAOCatRatt(), QStringLiteral("MenuAOCatItem3"));
    EXPECT_EQ(categorie(5), QString::fromUtf8("Convoqués"));
    EXPECT_EQ(groupeDe(QStringLiteral("s5")), QString::fromUtf8("Convoqués"));
    // The menu writes the date at the start of the added line, whereas a drop writes it at the end
    // ("par Anne le 15/06/2026"). The two wordings are checked separately for that reason.
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = 105"))
                    .toString()
                    .endsWith(QString::fromUtf8("(R12) par Bruno\r\n15/06/2026 Ajouté aux Convoqués par Anne")));
    EXPECT_EQ(appels, (QStringList{QString::fromUtf8("mail cv5 Convoqués"), QStringLiteral("trigger 8 cv5 ao12")}));

    // "Proposer son CV": the candidate on the card, the proposal template to the vacancy's contact.
    appels.clear();
    clicDroit(QStringLiteral("s5"));
    choisir(liste()->MenuListeAO(), QStringLiteral("MenuAOEnvoiCV"));
    // The window is opened with an empty recipient, the template is shown, and then the window is
    // opened again with the contact's address. The order is part of the check.
    EXPECT_EQ(compose, (QStringList{QStringLiteral("ouvrir "), QStringLiteral("Prospect - Proposition de CV"),
                                    QStringLiteral("ouvrir Lise Roux<r@acme.fr>")}));
    EXPECT_EQ(appels, QStringList{QStringLiteral("carte cv5")});

    // "Détacher le candidat" after "Oui".
    appels.clear();
    clicDroit(QStringLiteral("s7"));
    choisir(liste()->MenuListeAO(), QStringLiteral("MenuLAODetacher"));
    EXPECT_FALSE(arbre()->contains(QStringLiteral("s7")));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where NumCV = 7")).toInt(), 0);

    // The group menu: "Afficher le groupe" lists the group's candidates in the candidate screen.
    appels.clear();
    clicDroit(QStringLiteral("Retenus"));
    ASSERT_EQ(liste()->dernierMenu(), liste()->MenuCatAO());
    // No campaign hook is set yet, so the entry is disabled. Once the hook is assigned below, the
    // next right click on the group must show it enabled, or choisir() fails.
    EXPECT_FALSE(liste()->action(liste()->MenuCatAO(), QStringLiteral("MenuCatAOGroupeEmail"))->isEnabled());
    choisir(liste()->MenuCatAO(), QStringLiteral("MenuCatAOAfficherGroupe"));
    // Only 6 is left: "Retenus" began with 5 and 6, and 5 went to "Convoqués" earlier in this
    // test.
    EXPECT_EQ(appels, QStringList{QStringLiteral("liste and Num in (6)")});

    // "Envoyer un Email au groupe" once the campaign screen is there: an e-mail campaign on the
    // companies of the group's candidates.
    appels.clear();
    // The filter is read from the program state when the campaign starts, so it must have been
    // written to the field before this call.
    communicationWindows().demarrerCampagne = [this](const QString& type) {
        appels << QStringLiteral("campagne ") + type + state().fieldText(fields::Principale::Filtre);
    };
    clicDroit(QStringLiteral("Retenus"));
    choisir(liste()->MenuCatAO(), QStringLiteral("MenuCatAOGroupeEmail"));
    EXPECT_EQ(appels, QStringList{QStringLiteral("campagne Mail NumSoc in (select NumSoc from CV where Num in (6))")});

    // "Détacher tous les candidats de cette catégorie".
    appels.clear();
    // The group now holds two candidates: 9 from the initial rows and 5 moved there by the menu.
    // Both links must go, and with them the events of companies 105 and 109.
    clicDroit(QString::fromUtf8("Convoqués"));
    choisir(liste()->MenuCatAO(), QStringLiteral("MenuAODetacher"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CVAO where Categorie = ?"), {QString::fromUtf8("Convoqués")}).toInt(),
              0);
    EXPECT_EQ(arbre()->childCount(QString::fromUtf8("Convoqués")), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where NumSoc in (105, 109)")).toInt(), 0);
}

// Compose window calls go into `compose` and the other hooks into `appels`. The order is checked
// within each list, not between the two.
TEST_P(FenetreSelectionAO, CardButtonsAndWaysIn)
{
    QStringList compose;
    composeWindow().ouvrir = [&](const ComposeFields& c) {
        compose << c.NumSoc.value_or(QString()) + QLatin1Char('|') + c.Destinataire.value_or(QString());
    };
    composeWindow().AfficherModele = [&](const QString& m) {
        compose << m;
        return true;
    };
    // A new card: the groups alone, no "Rechercher" nor "Répondre".
    FormAO* neuve = nouveauFormAO();
    ASSERT_NE(neuve, nullptr);
    (void)QTest::qWaitForWindowExposed(neuve);
    // Five nodes are the five groups, with no candidate under them since this card is on no
    // existing vacancy.
    EXPECT_EQ(neuve->listeCandidats()->ListeCandidats()->count(), 5);
    EXPECT_FALSE(neuve->listeCandidats()->RechercheCV()->isVisible());
    EXPECT_FALSE(neuve->listeCandidats()->Repondre()->isVisible());
    // Deleted before ouvrir(), so that the helpers, which go through formAO(), work on the card of
    // vacancy 12.
    delete neuve;

    FormAO* f = ouvrir();
    ASSERT_NE(f, nullptr);
    // Visibility is asserted before the clicks: the same buttons were hidden on the new card, and
    // the results below mean something only if they can be clicked here.
    ASSERT_TRUE(liste()->RechercheCV()->isVisible());
    ASSERT_TRUE(liste()->Repondre()->isVisible());
    cliquer(liste()->RechercheCV());
    cliquer(liste()->Repondre());
    input::mouseClick(liste()->LoupeCV(), Qt::LeftButton);
    QApplication::processEvents();
    // The candidates are listed behind; the card stays open, in front of the user.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), f->window());
    // "Répondre" fills in both the client's company (3) and the contact's address, then shows the
    // proposal template.
    EXPECT_EQ(compose, (QStringList{QStringLiteral("3|Lise Roux<r@acme.fr>"), QStringLiteral("Prospect - Proposition de CV")}));
    EXPECT_EQ(appels, (QStringList{QStringLiteral("matching 12"), QStringLiteral("ecran CV"),
                                   QStringLiteral("liste where NumSoc in (select NumSoc from Evenements where Detail like "
                                                  "'*R12*') ")}));

    // A link written elsewhere shows after a way in rebuilds the tree: the candidate screen,
    // the settings window.
    ASSERT_TRUE(db.execute(QStringLiteral("update CVAO set Categorie = 'Pressentis' where NumCV = 9")));
    // The hook is checked before it is called, so that a missing one is reported as a failed
    // assertion instead of being called empty.
    ASSERT_TRUE(crochetsDepotAO().FormAOInitListeCandidats);
    crochetsDepotAO().FormAOInitListeCandidats();
    EXPECT_EQ(groupeDe(QStringLiteral("s9")), QStringLiteral("Pressentis"));
    // Set to a group other than the one the first rebuild showed; with "Pressentis" again, a tree
    // that was not rebuilt would pass too.
    ASSERT_TRUE(db.execute(QStringLiteral("update CVAO set Categorie = 'Retenus' where NumCV = 9")));
    ASSERT_TRUE(parametresHooks().initListeCandidatsAO);
    parametresHooks().initListeCandidatsAO();
    EXPECT_EQ(groupeDe(QStringLiteral("s9")), QStringLiteral("Retenus"));

    // The group's mail through the hooks the card's side windows install: the template of
    // "Rejetés" reaches the compose window.
    crochetsSelectionAO().PreparerMailCategorie = nullptr;
    installFenetresAO();
    compose.clear();
    glisser(QStringLiteral("s9"), QString::fromUtf8("Rejetés"));
    EXPECT_EQ(categorie(9), QString::fromUtf8("Rejetés"));
    // "|" alone means that neither a company nor a recipient was given. The template name is the
    // part after ";" for "Rejetés" in the groups setting.
    EXPECT_EQ(compose, (QStringList{QStringLiteral("|"), QStringLiteral("Cand - Rejet")}));
}

TEST_P(FenetreSelectionAO, Screenshot)
{
    const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Limited to one engine because the file name does not include it: a second run on MariaDB
    // would write over the same picture.
    if (dir.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    FormAO* f = ouvrir();
    ASSERT_NE(f, nullptr);
    f->setTexte(QStringLiteral("TexteOriginal"), QStringLiteral("Acme recherche un comptable H/F.\nCDI, Rennes."));
    f->setTexte(QStringLiteral("Remarques"), QStringLiteral("Annonce reçue par courrier"));
    const QSize ecran = QGuiApplication::primaryScreen()->availableGeometry().size();
    // At most 1200 by 760, less on a small screen to leave a margin: an available area of 1024 by
    // 768 gives 984 by 708.
    f->resize(qMin(1200, ecran.width() - 40), qMin(760, ecran.height() - 60));
    f->move(10, 10);
    arbre()->setCurrentItem(arbre()->item(QStringLiteral("s5")));
    // Lets the event loop handle the resize and the repaint before the card is grabbed.
    QTest::qWait(200);
    const QString nom = QStringLiteral("%1/formao-selection-%2x%3.png").arg(dir).arg(ecran.width()).arg(ecran.height());
    EXPECT_TRUE(f->grab().save(nom));
}

// Runs the tests above on both engines; GetParam() tells SetUp() and Screenshot which one is in
// use.
ORV_BOTH_ENGINES(FenetreSelectionAO);

}  // namespace
