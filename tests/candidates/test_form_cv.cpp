// The candidate screen driven by real mouse events on its tree: Ctrl and Shift selections, a
// drop onto a status group, the menus a right click prepares and the large group's question.
// With ORV_SCREENSHOT_DIR set it also draws the screen with a grouped tree (formcv.png).
#include "DbTestSupport.h"
#include "EcranCandidatsTest.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/ui/FormCV.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/ui/CandidateCard.h"
#include "shared/ui/KeyedTree.h"

#include <QListWidget>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

using namespace orv;

namespace {

// Gives a test its own data folder, SQLite base and candidate screen. The tests count on the new
// base numbering its rows from 1 in the order of insertion: the node key "s3" is the third
// candidate added. Group nodes are keyed by their status text, such as "Placé", and a group not
// yet filled holds a placeholder keyed "s" plus that text.
class EcranCV : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before Chemin is set, since the folder and base paths below are built
        // from it.
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        SqliteTarget t;
        t.path = state().Chemin + QStringLiteral("/Lumacontact.dat");
        t.createIfMissing = true;
        db = Database::sqlite(t);
        ASSERT_TRUE(db.open());
        // The screen gets its base through this callback, which reads the fixture's db member, so
        // the base must be open before the screen is made.
        form = test::ecranCandidats([this] { return db; }, QSize(1400, 800));
    }
    void TearDown() override
    {
        // The screen goes first, while the base its callback returns is still open. The trigger is
        // cleared next, because a test may have installed a lambda that refers to its own finished
        // local variables.
        form.reset();
        setProcessTrigger({});
        db.close();
        state().reset();
    }
    // Adds one candidate and leaves Num to the base. The status is also the group the candidate
    // appears under in the default list. A failed assertion here marks the test as failed but only
    // leaves this helper, so the calling test goes on.
    void candidat(const QString& nom, const QString& statut, int numSoc = 0)
    {
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, CP, NumSoc, NumContact) "
                                              "values (?, 'Jean', ?, 'Comptable', '69003', ?, 0)"),
                               {nom, statut, numSoc}));
    }
    // To be called after the rows are inserted, as the list is built here from the base. The wait
    // for exposure and the final round of events let the layout settle before node positions are
    // asked for.
    void montrer()
    {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->InitListeCV();
        QApplication::processEvents();
    }
    // Mouse events go to the viewport and not to the tree itself, because an item view handles
    // them there, in viewport coordinates.
    QWidget* vue() { return form->ListeCV()->viewport(); }
    // The position is worked out again at each call: a click can rebuild or scroll the list, and a
    // stored point would then fall on another node.
    QPoint at(const QString& cle) { return form->ListeCV()->centreNoeud(cle); }
    // Plays a drag as a press on the first node, a single move to the second with the button held,
    // and a release there. Both nodes must be in view, since their centres are used as positions.
    void glisser(const QString& de, const QString& vers)
    {
        input::mouseMove(vue(), at(de));
        input::mousePress(vue(), Qt::LeftButton, Qt::NoModifier, at(de));
        // For a move event Qt expects no button as the cause and the held ones in the button
        // state, hence NoButton followed by LeftButton. Without the second, the move would be a
        // mere hover.
        QMouseEvent move(QEvent::MouseMove, at(vers), vue()->mapToGlobal(at(vers)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(vue(), &move);
        input::mouseRelease(vue(), Qt::LeftButton, Qt::NoModifier, at(vers));
    }

    // Declared ahead of db and form, so it is built before them and destroyed after them. The
    // fixed day is 15 March 2026, one day after the date in the filter of the forced creation
    // test.
    FixedClock horloge{QDateTime(QDate(2026, 3, 15), QTime(10, 0))};
    Database db;
    std::unique_ptr<FormCV> form;
};

}

TEST_F(EcranCV, CtrlAndShiftClicksSelectCandidates)
{
    for (int i = 1; i <= 4; ++i)
        candidat(QStringLiteral("NOM%1").arg(i), QStringLiteral("Placé"));
    montrer();
    // A plain click makes the candidate current, which puts its number in the FormCV.Num field,
    // and it serves as the starting point for the Ctrl click that follows.
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QStringLiteral("1"));
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(QStringLiteral("s3")));
    // The selection is text, with a space after each number. Candidate 1 is in it although it was
    // clicked without Ctrl: the first Ctrl click takes in the current candidate as well.
    EXPECT_EQ(form->liste().etat().SelectionCV, QStringLiteral("1 3 "));
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s2")));
    // A plain click ends the multiple selection: the text becomes empty and does not hold "2 ".
    EXPECT_TRUE(form->liste().etat().SelectionCV.isEmpty());
    input::mouseClick(vue(), Qt::LeftButton, Qt::ShiftModifier, at(QStringLiteral("s4")));
    // Shift selects from the last plain click, on 2, to the node clicked, on 4, with both ends
    // included.
    EXPECT_EQ(form->liste().etat().SelectionCV, QStringLiteral("2 3 4 "));
    EXPECT_EQ(form->ListeCV()->backColor(QStringLiteral("s3")), couleurRGB(192, 192, 192));
}

TEST_F(EcranCV, ADropOntoAStatusGroupWritesOneEventPerCandidateAndFiresTrigger7)
{
    // The first two rows are the ones dragged. The third gives the target group "Placé" a node to
    // drop onto.
    candidat(QStringLiteral("UN"), QStringLiteral("Brouillon"), 21);
    candidat(QStringLiteral("DEUX"), QStringLiteral("Brouillon"), 22);
    candidat(QStringLiteral("TROIS"), QStringLiteral("Placé"), 23);
    montrer();
    int declenchements = 0;
    // The comparison adds 1 for trigger 7 and 0 for another number, so other triggers fired by the
    // drop do not disturb the count.
    setProcessTrigger([&](int d, const QString&) { declenchements += d == 7; });
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(QStringLiteral("s2")));
    // The recorder must be in place before the drag, because the question comes up while the
    // release is being handled. It answers 6 and keeps the message in shown.
    MessageRecorder oui(6);
    // The drop lands on a candidate, not on the group's heading. It still counts for the group,
    // since s2 is later found under "Placé".
    glisser(QStringLiteral("s1"), QStringLiteral("s3"));
    // Two candidates are moved with a single question, while the trigger and the event row below
    // come once per candidate.
    ASSERT_EQ(oui.shown.size(), 1);
    EXPECT_EQ(declenchements, 2);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like 'Changement de StatutCV de : Brouillon vers Placé'")).toInt(), 2);
    EXPECT_EQ(form->ListeCV()->parentKey(QStringLiteral("s2")), QStringLiteral("Placé"));
}

TEST_F(EcranCV, RightClicksPrepareTheirMenusAndALargeGroupAsksFirst)
{
    // The 702 insertions share one transaction, which spares SQLite a commit to disk for each row.
    db.beginTransaction();
    // Rows 1 to 701 go to "Vivier", one above the 700 that the list opens without asking. The
    // "Placé" candidate added afterwards is therefore number 702.
    for (int i = 0; i < 701; ++i)
        candidat(QStringLiteral("A%1").arg(i), QStringLiteral("Vivier"));
    candidat(QStringLiteral("B"), QStringLiteral("Placé"));
    db.commit();
    montrer();
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("s702")));
    ASSERT_EQ(form->dernierMenu(), form->MenuCandidat());
    QMenu* statut = form->MenuCandidat()->findChild<QMenu*>(QStringLiteral("MenuStatutDeb"));
    ASSERT_TRUE(statut);
    bool coche = false;
    // Passes as soon as one checked entry reads "Placé", the candidate's own status. It does not
    // look at whether another entry is checked too.
    for (QAction* a : statut->actions())
        coche = coche || (a->isChecked() && a->text() == QStringLiteral("Placé"));
    EXPECT_TRUE(coche);
    // The same button on a group heading prepares the group's menu instead of the candidate's.
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("Placé")));
    EXPECT_EQ(form->dernierMenu(), form->MenuParent());
    {
        // The block ends this recorder before the next one is made, so that the answers 7 and 6 do
        // not overlap.
        MessageRecorder non(7);
        input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("sVivier")));
        EXPECT_EQ(non.shown.size(), 1u);
        // After the answer 7 the group still has its single child, the placeholder, so it can be
        // clicked again.
        EXPECT_EQ(form->ListeCV()->childCount(QStringLiteral("Vivier")), 1);
    }
    MessageRecorder oui(6);
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("sVivier")));
    // With the answer 6 the candidates take the placeholder's place. Had it stayed beside them,
    // the count would be 702.
    EXPECT_EQ(form->ListeCV()->childCount(QStringLiteral("Vivier")), 701);
}

// A CV set aside as neither a CV nor a letter, forced from the menu of its node: the candidate
// comes out with its file in its folder and named in its row, and the list shows it in place
// of the file.
TEST_F(EcranCV, AForcedCreationKeepsItsFileAndTheListShowsTheCandidate)
{
    // This folder lies in the program's temporary folder and not in the fixture's data folder, so
    // files from an earlier run could still be there. It is emptied and made again to leave one
    // file to list.
    const QString illisibles = platform::privateTempFolder() + QStringLiteral("/Illisibles");
    QDir(illisibles).removeRecursively();
    QDir().mkpath(illisibles);
    const QString chemin = illisibles + QStringLiteral("/(NCV)cv-dubois.txt");
    ASSERT_TRUE(EcrireFichier(chemin, QStringLiteral(
        "Claire DUBOIS · 4 rue Pascal · 63000 Clermont-Ferrand · 07 12 98 76 54\r\n"
        "Assistante administrative\r\nParcours\r\n2016 – 2024 Mairie de Chamalières\r\n"), 0));
    // assistImport() is shared by the whole program and the fixture does not touch it, so the test
    // gives it the base here and takes it back at the end.
    assistImport().reset();
    assistImport().setDatabase(db);
    // The clause starts one day before the fixture's fixed date. Its date is written between #
    // signs even though the base underneath is SQLite.
    form->liste().etat().Filtre = QStringLiteral(" where DateIntegration >= #2026-03-14#");
    montrer();
    QString cle;
    // The test does not know the key of the file's node, so it looks for the label. Positions in
    // the tree run from 1 to count(), both included.
    for (int i = 1; i <= form->ListeCV()->count(); ++i)
        if (form->ListeCV()->text(form->ListeCV()->keyAt(i)) == QStringLiteral("(NCV)cv-dubois.txt"))
            cle = form->ListeCV()->keyAt(i);
    ASSERT_FALSE(cle.isEmpty());
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(cle));
    ASSERT_EQ(form->dernierMenu(), form->MenuCandidatsKO());
    // The entry must be enabled as well as present: trigger() does nothing on a disabled action,
    // and the checks below would then fail with no clear cause.
    QAction* forcer = form->MenuCandidatsKO()->findChild<QAction*>(QStringLiteral("MenuKoForcer"));
    ASSERT_TRUE(forcer && forcer->isEnabled());
    {
        MessageRecorder ok(ReponseOk);
        forcer->trigger();
        ASSERT_EQ(ok.shown.size(), 1u);
        EXPECT_EQ(ok.shown[0].texte, QStringLiteral("Créé"));
    }
    const qint64 num = db.scalar(QStringLiteral("select Num from CV where Nom = 'DUBOIS'")).toLongLong();
    // A missing row reads as 0 through toLongLong(), so this stops the test before the number is
    // used to build keys and queries.
    ASSERT_GT(num, 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select NomFichier from CV where Num = ?"), {num}).toString(),
              QStringLiteral("(NCV)cv-dubois.txt"));
    // The attachment folder is named after NumSoc and not after the candidate's own number: with
    // NumSoc 5 the file would be in PJ/S5.
    const qint64 soc = db.scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {num}).toLongLong();
    EXPECT_TRUE(QFile::exists(state().Chemin + QStringLiteral("/PJ/S%1/(NCV)cv-dubois.txt").arg(soc)));
    // The file was moved and not copied: it is gone from the folder of unreadable files.
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_TRUE(form->ListeCV()->contains(QStringLiteral("s%1").arg(num)));
    // The group of set-aside files leaves the list along with its last file, and the new candidate
    // becomes the current one.
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("CVKO")));
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QString::number(num));
    // Hands the shared import an empty Database before TearDown closes the real one, so that it
    // does not keep a closed base into the next test.
    assistImport().setDatabase(Database());
    assistImport().reset();
}

TEST_F(EcranCV, AGroupPlaceholderAsksAbove700)
{
    montrer();
    // The two values sit on either side of the limit: 700 opens without a question and 701 asks.
    for (const int n : {700, 701}) {
        KeyedTree* t = form->ListeCV();
        // The tree is filled by hand and the base holds no candidate, so the size of the group can
        // only come from the placeholder's label, such as " 701 Contacts".
        t->clear();
        t->add(QString(), QStringLiteral("Vivier"), QStringLiteral("Vivier"));
        t->add(QStringLiteral("Vivier"), QStringLiteral("sVivier"), QStringLiteral(" %1 Contacts").arg(n));
        // The group must be open for its placeholder to have a place on screen where it can be
        // clicked.
        t->setExpanded(QStringLiteral("Vivier"), true);
        QApplication::processEvents();
        // A new recorder for each turn starts from an empty shown, so a message from one size is
        // not counted for the next.
        MessageRecorder non(ReponseNon);
        input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("sVivier")));
        EXPECT_EQ(non.shown.size(), n > 700 ? 1 : 0) << n;
    }
}

TEST_F(EcranCV, ListMenusFollowTheListSizeAndTheConsultedCandidates)
{
    for (int i = 1; i <= 3; ++i)
        candidat(QStringLiteral("NOM%1").arg(i), QStringLiteral("Placé"));
    montrer();
    auto bouton = [&](const char* nom) { return form->findChild<QPushButton*>(QString::fromLatin1(nom)); };
    // Reads the state left by the last preparation of the menu, so the menu has to be opened again
    // after a change. The name must exist in it, as the result is used without a check.
    auto actif = [&](QMenu* m, const char* nom) { return m->findChild<QAction*>(QString::fromLatin1(nom))->isEnabled(); };
    struct Cas {
        const char* legende;
        bool masse;
    };
    // The size is read from the caption text, here set by hand over a list of three. " 999 CV"
    // keeps the bulk entries and "1000 CV" turns them off. "> 300 CV" keeps them too, so the sign
    // in front does not prevent the reading.
    for (const Cas& c : {Cas{" 999 CV", true}, Cas{"1000 CV", false}, Cas{"> 300 CV", true}}) {
        form->liste().etat().NbContacts = QString::fromLatin1(c.legende);
        input::mouseClick(bouton("Image8"), Qt::LeftButton);
        ASSERT_EQ(form->dernierMenu(), form->MenuParamCV());
        EXPECT_EQ(actif(form->MenuParamCV(), "MenuPnAjoutPanier"), c.masse) << c.legende;
        EXPECT_EQ(actif(form->MenuParamCV(), "MenuPnChangerCat"), c.masse) << c.legende;
        // Campaigns need the campaign window.
        EXPECT_FALSE(actif(form->MenuParamCV(), "mEnvoiSMSListe"));
    }
    input::mouseClick(bouton("BoutonOrv3"), Qt::LeftButton);
    ASSERT_EQ(form->dernierMenu(), form->MenuFiltre());
    // No candidate has been consulted yet. The click on s2 below counts as a consultation, and the
    // second click on the button prepares the menu again with the entry enabled.
    EXPECT_FALSE(actif(form->MenuFiltre(), "MenuDerniersCV"));
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s2")));
    input::mouseClick(bouton("BoutonOrv3"), Qt::LeftButton);
    EXPECT_TRUE(actif(form->MenuFiltre(), "MenuDerniersCV"));
    // Lists just the consulted candidates: s2 stays under its status and s1 disappears. The list
    // is now filtered, and the next check depends on it.
    form->MenuFiltre()->findChild<QAction*>(QStringLiteral("MenuDerniersCV"))->trigger();
    EXPECT_EQ(form->ListeCV()->parentKey(QStringLiteral("s2")), QStringLiteral("Placé"));
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("s1")));
    // The group-by menu offers the current job titles only with a filter.
    input::mouseClick(bouton("Image5"), Qt::LeftButton);
    EXPECT_TRUE(actif(form->MenuChampCat(), "MenuChampCatItem16"));
    input::mouseClick(form->findChild<QLabel*>(QStringLiteral("ToutAfficher")), Qt::LeftButton);
    // Showing everything removes the filter, which turns the job title entry off at the next
    // opening and brings s1 back.
    EXPECT_TRUE(form->liste().etat().Filtre.isEmpty());
    input::mouseClick(bouton("Image5"), Qt::LeftButton);
    EXPECT_FALSE(actif(form->MenuChampCat(), "MenuChampCatItem16"));
    EXPECT_TRUE(form->ListeCV()->contains(QStringLiteral("s1")));
}

TEST_F(EcranCV, ATypedStatementUnderThePageLabelIsKeptToAdministrators)
{
    candidat(QStringLiteral("NOM1"), QStringLiteral("Placé"));
    montrer();
    int demandes = 0;
    // Stands in for the input prompt. It counts the requests, so the test can tell a refusal made
    // before the prompt from one made after it.
    form->saisie = [&](const QString& invite, const QString&) {
        ++demandes;
        EXPECT_EQ(invite, QStringLiteral("Requête"));
        return QStringLiteral("Update CV set StatutCV = 'Vivier'");
    };
    QLabel* pages = form->NbContactsFiltre();
    // Seventeen rights, with the twelfth at 0. The double click then shows one message and the
    // statement is not even asked for.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1");
    {
        MessageRecorder oui(ReponseOui);
        input::mouseDClick(pages, Qt::LeftButton);
        EXPECT_EQ(oui.shown.size(), 1);
        EXPECT_EQ(demandes, 0);
    }
    // With no rights text at all the same double click is let through to the prompt.
    state().Droits.clear();
    {
        MessageRecorder oui(ReponseOui);
        input::mouseDClick(pages, Qt::LeftButton);
        EXPECT_EQ(demandes, 1);
        // One message again, but this time it is a question that the recorder answers with
        // ReponseOui, after which the statement is run.
        ASSERT_EQ(oui.shown.size(), 1);
        EXPECT_EQ(oui.shown[0].boutons, 4);
    }
    // The typed statement has no condition, and the base holds one candidate, so a single value is
    // enough to see that it ran.
    EXPECT_EQ(db.scalar(QStringLiteral("select StatutCV from CV")).toString(), QStringLiteral("Vivier"));
}

TEST_F(EcranCV, TheMagnifierSearchesNamesThenJobTitles)
{
    // The term is the first row's name, while in the second row it only begins a word of the job
    // title. The two searches therefore give different candidates.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumContact) values "
                                          "('PAUL', 'Marc', 'Placé', 'Comptable', 0), "
                                          "('DURAND', 'Luc', 'Placé', 'Paulownia expert', 0)")));
    montrer();
    {
        // With nothing typed, the magnifier asks for a term instead of searching.
        MessageRecorder ok(ReponseOk);
        input::mouseClick(form->findChild<QPushButton*>(QStringLiteral("LoupeCV")), Qt::LeftButton);
        ASSERT_EQ(ok.shown.size(), 1);
        EXPECT_EQ(ok.shown[0].texte, QStringLiteral("Veuillez saisir un terme à rechercher"));
    }
    input::keyClicks(form->RechercheCV(), QStringLiteral("Paul"));
    EXPECT_TRUE(form->Frame6()->isVisible());
    input::keyClick(form->RechercheCV(), Qt::Key_Return);
    EXPECT_TRUE(form->ListeCV()->contains(QStringLiteral("s1")));
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("s2")));
    // The search by name leaves its term in the search window's Nom field, which shows which of
    // the two searches was run.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormFiltreCV.Nom")), QStringLiteral("Paul"));
    // The criteria search resets the screen and empties the box: the term is read first.
    FormCV::crochets().ReinitialiserValeurs = [this] {
        form->RechercheCV()->clear();
        form->liste().etat().Filtre.clear();
    };
    // Return a second time on an unchanged term goes on to the job titles, so s2 replaces s1 in
    // the list.
    input::keyClick(form->RechercheCV(), Qt::Key_Return);
    // The hooks are static and outlive this test, and the lambda holds its this pointer, so the
    // hook is emptied before the test ends.
    FormCV::crochets().ReinitialiserValeurs = nullptr;
    // The hook has just cleared the box, so finding the term there means the screen put it back
    // after the reset.
    EXPECT_EQ(form->RechercheCV()->text(), QStringLiteral("Paul"));
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("s1")));
    EXPECT_TRUE(form->ListeCV()->contains(QStringLiteral("s2")));
}

TEST_F(EcranCV, TheBasketFillsFromTheMenuAndListsItsCandidates)
{
    // Starts without a basket file, so the basket holds just what this test adds.
    QFile::remove(PanierCV::chemin());
    for (int i = 1; i <= 4; ++i)
        candidat(QStringLiteral("NOM%1").arg(i), QStringLiteral("Placé"));
    montrer();
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    input::mouseClick(vue(), Qt::LeftButton, Qt::ControlModifier, at(QStringLiteral("s3")));
    // A right click on a selected candidate keeps the selection, so the menu entry acts on both 1
    // and 3.
    input::mouseClick(vue(), Qt::RightButton, Qt::NoModifier, at(QStringLiteral("s3")));
    ASSERT_EQ(form->dernierMenu(), form->MenuCandidat());
    form->MenuCandidat()->findChild<QAction*>(QStringLiteral("MenuAjoutPanier"))->trigger();
    EXPECT_TRUE(form->FramePanier()->isVisible());
    // The basket puts the space before each number, whereas SelectionCV puts it after: " 1 3" here
    // against "1 3 " there.
    EXPECT_EQ(form->panier().Panier, QStringLiteral(" 1 3"));
    input::mouseClick(form->LibPanier(), Qt::LeftButton);
    EXPECT_TRUE(form->ListeCV()->contains(QStringLiteral("s3")));
    EXPECT_FALSE(form->ListeCV()->contains(QStringLiteral("s2")));
    // Emptying the basket hides its frame and also deletes its file, so nothing is left to be read
    // back later.
    input::mouseClick(form->findChild<QPushButton*>(QStringLiteral("Image7")), Qt::LeftButton);
    EXPECT_FALSE(form->FramePanier()->isVisible());
    EXPECT_FALSE(QFile::exists(PanierCV::chemin()));
}

TEST_F(EcranCV, ExpandAllSavesTheCardAndThePopupCard)
{
    // Odd numbers go to "Placé" and even ones to "Vivier", so s1 and s3, used below, share a
    // group.
    for (int i = 1; i <= 4; ++i)
        candidat(QStringLiteral("NOM%1").arg(i), i % 2 ? QStringLiteral("Placé") : QStringLiteral("Vivier"));
    montrer();
    QPushButton* deplier = form->findChild<QPushButton*>(QStringLiteral("ImageListeDeroulante0"));
    // The first click after a build collapses every group, the next expands them all.
    for (const bool ouvert : {false, true}) {
        input::mouseClick(deplier, Qt::LeftButton);
        EXPECT_EQ(form->ListeCV()->expanded(QStringLiteral("Placé")), ouvert);
        EXPECT_EQ(form->ListeCV()->expanded(QStringLiteral("Vivier")), ouvert);
    }
    int sauvegardes = 0;
    // Counts the saves asked of the card when another candidate is picked. The groups must be
    // expanded by now, or s1 would have no position to click.
    FormCV::crochets().EnregistrerAutresInfos = [&] { ++sauvegardes; };
    input::mouseClick(vue(), Qt::LeftButton, Qt::NoModifier, at(QStringLiteral("s1")));
    // The lambda refers to a local counter, so the static hook must not keep it beyond this test.
    FormCV::crochets().EnregistrerAutresInfos = nullptr;
    EXPECT_EQ(sauvegardes, 1);

    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    input::mouseMove(vue(), at(QStringLiteral("s3")));
    // The hover is sent directly to the viewport with no button held, so that the test does not
    // depend on the platform delivering a real pointer move.
    QMouseEvent survol(QEvent::MouseMove, at(QStringLiteral("s3")), vue()->mapToGlobal(at(QStringLiteral("s3"))),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vue(), &survol);
    ASSERT_TRUE(currentCandidateCard());
    EXPECT_TRUE(currentCandidateCard()->isVisible());
    // This move goes to the form itself, 5 pixels inside its bottom right corner, to stand for a
    // pointer that has left the tree.
    QMouseEvent fond(QEvent::MouseMove, QPointF(form->width() - 5, form->height() - 5),
                     form->mapToGlobal(QPointF(form->width() - 5, form->height() - 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(form.get(), &fond);
    // The card may be hidden or destroyed when the pointer leaves; both are accepted.
    EXPECT_TRUE(!currentCandidateCard() || !currentCandidateCard()->isVisible());
}

TEST_F(EcranCV, TheDefaultGroupingComesFromTheSetting)
{
    struct Cas {
        const char* reglage;
        int tri;
        const char* legende;
    };
    // "Dpt" has a grouping number of its own, 3. "Nationalite" has none, so it gives 0 with the
    // column name kept in Tri0. An empty setting and an unknown name both fall back to 1.
    for (const Cas& c : {Cas{"Dpt", 3, ""}, Cas{"Nationalite", 0, "Nationalite"}, Cas{"", 1, ""}, Cas{"PasUneColonne", 1, ""}}) {
        // Starts from 2, which no case expects, and from an empty Tri0, so a value left by the
        // previous case cannot pass for the right one.
        form->liste().etat().TriCV = 2;
        form->liste().etat().Tri0.clear();
        state().setSetting(QStringLiteral("TriCVDef"), QString::fromLatin1(c.reglage));
        form->AppliquerTriDefaut();
        EXPECT_EQ(form->liste().etat().TriCV, c.tri) << c.reglage;
        EXPECT_EQ(form->liste().etat().Tri0, QString::fromLatin1(c.legende)) << c.reglage;
        EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("Tri%1").arg(c.tri))->isChecked()) << c.reglage;
    }
}

TEST_F(EcranCV, ChoosingAGroupingFromOutsideChecksItsButtonAndRebuildsTheList)
{
    candidat(QStringLiteral("Martin"), QStringLiteral("Disponible"));
    montrer();
    // The one candidate is named Martin, so the clause matches nobody and the grouping is changed
    // over an empty result.
    form->liste().etat().Filtre = QStringLiteral("  where Nom = 'Personne'");
    form->choisirTri(4);
    EXPECT_EQ(form->liste().etat().TriCV, 4);
    EXPECT_TRUE(form->findChild<QRadioButton*>(QStringLiteral("Tri4"))->isChecked());
    // The buttons exclude each other: checking Tri4 has released Tri1.
    EXPECT_FALSE(form->findChild<QRadioButton*>(QStringLiteral("Tri1"))->isChecked());
}

TEST_F(EcranCV, Screenshot)
{
    const QString out = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // The pictures are made on request only; without a folder the test is reported as skipped, not
    // as passed.
    if (out.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const char* statuts[] = {"Brouillon", "Brouillon - Cand. indirecte", "Contacté", "Entretien", "Placé", "Vivier"};
    db.beginTransaction();
    // Sixty candidates over six statuses, taken in turn by i % 6, make ten per group. The number
    // is padded to two digits, as in CANDIDAT07, which keeps the names in order when sorted as
    // text.
    for (int i = 0; i < 60; ++i)
        candidat(QStringLiteral("CANDIDAT%1").arg(i, 2, 10, QLatin1Char('0')), QString::fromUtf8(statuts[i % 6]));
    db.commit();
    // The size is set before the list is built. The width alone goes into the file name, so the
    // two sizes need different widths.
    for (const QSize s : {QSize(1600, 900), QSize(1366, 700)}) {
        form->resize(s);
        montrer();
        QApplication::processEvents();
        form->grab().save(out + QStringLiteral("/formcv-%1.png").arg(s.width()));
    }
}

TEST_F(EcranCV, EscapeAndAClickElsewhereCloseTheSuggestions)
{
    candidat(QStringLiteral("PAUL"), QStringLiteral("Placé"));
    montrer();
    for (int maniere = 0; maniere < 2; ++maniere) {
        SCOPED_TRACE(maniere == 0 ? "Escape" : "click on the list");
        form->RechercheCV()->clear();
        input::keyClicks(form->RechercheCV(), QStringLiteral("Paul"));
        ASSERT_TRUE(form->Frame6()->isVisible());
        // The other way is a click 5 pixels above the bottom of the list, well below the few rows
        // that a single candidate takes up, so it does not select anyone.
        if (maniere == 0)
            input::keyClick(form->RechercheCV(), Qt::Key_Escape);
        else
            input::mouseClick(vue(), Qt::LeftButton, {}, QPoint(vue()->width() / 2, vue()->height() - 5));
        EXPECT_FALSE(form->Frame6()->isVisible());
        EXPECT_FALSE(form->ListeTermes()->isVisible());
        // The typed text stays for the next search.
        EXPECT_EQ(form->RechercheCV()->text(), QStringLiteral("Paul"));
    }
    // A click back in the search box keeps them: the user goes on typing.
    form->RechercheCV()->clear();
    input::keyClicks(form->RechercheCV(), QStringLiteral("Pa"));
    ASSERT_TRUE(form->Frame6()->isVisible());
    // The same kind of click, but on the box itself: focus stays where the typing goes on, and the
    // panel must stay open.
    input::mouseClick(form->RechercheCV(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(form->Frame6()->isVisible());
}
