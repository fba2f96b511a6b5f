// The process editor driven with real clicks and keys on both engines. With
// ORV_SCREENSHOT_DIR set (screenshots.sh) it also saves the window as a PNG file.
#include "ProcessTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "processes/Definitions.h"
#include "processes/ui/FormProcessus.h"
#include "shared/MessageBox.h"
#include "shared/ui/BoutonOrv.h"

using namespace orv;
using namespace orv::test;
using processus::libelleDeclencheur;
using processus::libelleTache;

namespace {

// Sends a left click to the centre of a widget, so the tests go through the same event path as a
// user.
void cliquer(QWidget* w)
{
    // A BoutonOrv gets its click on its caption widget, at the caption's own centre, because the
    // position is read in the coordinates of the widget that receives the event.
    if (auto* b = qobject_cast<BoutonOrv*>(w)) {
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
        return;
    }
    input::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// Picks the first entry whose text equals texte in full. The ASSERT leaves this helper alone: on a
// missing entry the test is marked failed, but the caller carries on with its next line.
void cliquerItem(QListWidget* l, const QString& texte)
{
    const QList<QListWidgetItem*> items = l->findItems(texte, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << texte.toStdString();
    // Scroll first: visualItemRect depends on the scroll position, and an entry out of view would
    // give a point outside the viewport.
    l->scrollToItem(items.first());
    input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(items.first())));
}

// Replaces the field's text by keystrokes: select all, delete, then type. The Delete matters when
// texte is empty, since no key would then overwrite the selection.
void taper(QLineEdit* e, const QString& texte)
{
    e->setFocus();
    e->selectAll();
    input::keyClick(e, Qt::Key_Delete);
    input::keyClicks(e, texte);
}

// Holds one editor window per test, along with helpers that read back what the window stored in
// Processus.
class Editor : public ProcessTest {
protected:
    void SetUp() override
    {
        ProcessTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it is
        // tested again here before the base is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The two users go both into the shared field and into the Utilisateurs table below, so
        // the two sources agree.
        state().setField(QStringLiteral("Principale.ListeUtilisateurs"),
                         QStringList{QStringLiteral("Paul Martin"), QStringLiteral("Jeanne Roux")});
        // The editor offers the users as the base holds them.
        Database base = OuvrirBase();
        for (const char* nom : {"Paul Martin", "Jeanne Roux"})
            ASSERT_TRUE(base.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur) values (?, 'poste', ?)"),
                                     {QString::fromUtf8(nom), QString::fromUtf8(nom)}));
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down. When SetUp was skipped or the test
        // never opened it, w is null and the delete does nothing.
        delete w;
        ProcessTest::TearDown();
    }
    // Shows the window and waits until it is exposed. Tests call it after adding their processes
    // and templates, so that these are in the base when the editor is built.
    FormProcessus* ouvrir()
    {
        w = new FormProcessus;
        w->resize(1200, 700);
        w->show();
        // Focus needs an active window: the focusWidget check and the pictures that show with the
        // focus rely on this.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return w;
    }
    // What the tests compare from a Processus record. The defaults remain when the table is empty,
    // so count is the member to check first.
    struct Row {
        int count = 0;
        QString description, param, subordonne;
        int declencheur = -9;
        bool actif = false, confirmation = false;
    };
    // Reads the base, not the window. The count covers the whole table, while the other values
    // come from the record with the lowest Num.
    Row row()
    {
        Row r;
        Recordset rs = db.openRecordset(QStringLiteral("Select * from Processus order by Num"));
        r.count = rs.RecordCount();
        if (rs.Eof())
            return r;
        r.description = rs.text(QStringLiteral("Description"));
        r.param = rs.text(QStringLiteral("Param"));
        r.subordonne = rs.text(QStringLiteral("Subordonne"));
        r.declencheur = rs.toInt(QStringLiteral("Declencheur"));
        r.actif = rs.toBool(QStringLiteral("Actif"));
        r.confirmation = rs.toBool(QStringLiteral("Confirmation"));
        return r;
    }
    // A QPointer turns null if the window is destroyed before TearDown, which keeps the delete
    // there from running twice on one object.
    QPointer<FormProcessus> w;
};

TEST_P(Editor, OneAlertTaskSavedAsElevenSlotsTwiceInOneRow)
{
    ouvrir();
    MessageRecorder boites;
    cliquer(w->Nouveau);
    cliquer(w->Image1);
    ASSERT_TRUE(w->ListeDeclencheurs->isVisible());
    cliquerItem(w->ListeDeclencheurs, libelleDeclencheur(2));
    EXPECT_FALSE(w->ListeDeclencheurs->isVisible());
    EXPECT_EQ(w->Description->text(), libelleDeclencheur(2));  // an empty description takes the label
    EXPECT_FALSE(w->Image4->isVisible());
    taper(w->Description, QStringLiteral("Appel d'un client"));
    // The offset is typed before the task is picked; a row whose offset is missing is refused, as
    // the next test shows.
    taper(w->JPlus[0], QStringLiteral("0"));
    cliquer(w->Image2[0]);
    cliquerItem(w->ListeTaches, libelleTache(1));
    EXPECT_EQ(w->TacheSub[0]->text(), libelleTache(1));
    EXPECT_FALSE(w->Image3[0]->isVisible());  // no parameter list for an alert to all
    EXPECT_TRUE(w->Suppr[0]->isVisible());
    cliquer(w->Valider);
    EXPECT_TRUE(boites.shown.isEmpty());
    Row r = row();
    EXPECT_EQ(r.count, 1);
    // A slot reads offset;task;parameter;second text and ends with a bar. Offset 0 and task 1 with
    // both texts empty give "0;1;;|", and ten empty slots bring the total to eleven.
    EXPECT_EQ(r.subordonne, QStringLiteral("0;1;;|") + vides(10));
    EXPECT_EQ(r.declencheur, 2);
    EXPECT_EQ(r.description, QStringLiteral("Appel d un client"));  // the apostrophe as a blank
    EXPECT_TRUE(r.actif);
    EXPECT_FALSE(r.confirmation);
    // Num is taken from the base instead of being assumed, since the engine assigns it on insert.
    EXPECT_EQ(w->Num->text(), QString::number(db.scalar(QStringLiteral("Select Num from Processus")).toInt()));
    ASSERT_EQ(w->ListeProcessus->count(), 1);
    EXPECT_EQ(w->ListeProcessus->item(0)->text(), QStringLiteral("Appel d un client"));
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.NbProcessus")), QStringLiteral("1"));

    // The second save edits the same row; a separator typed in a row is stored apart.
    cliquer(w->Confirmation);
    taper(w->ParamT2[0], QStringLiteral("a;b|c"));
    cliquer(w->Valider);
    r = row();
    EXPECT_EQ(r.count, 1);
    EXPECT_TRUE(r.confirmation);
    // The semicolon became a comma and the bar a slash: "a;b|c" is stored as "a,b/c", so splitting
    // the record on its separators still gives four parts in this slot.
    EXPECT_EQ(r.subordonne, QStringLiteral("0;1;;a,b/c|") + vides(10));

    // The stored description finds the process again.
    cliquer(w->Nouveau);
    // -1 marks a process not yet saved, so what follows is read from the base and not left over
    // from the previous display.
    EXPECT_EQ(w->Num->text(), QStringLiteral("-1"));
    cliquerItem(w->ListeProcessus, QStringLiteral("Appel d un client"));
    EXPECT_EQ(w->TacheSub[0]->text(), libelleTache(1));
    EXPECT_EQ(w->ParamT2[0]->text(), QStringLiteral("a,b/c"));
    EXPECT_TRUE(w->Confirmation->isChecked());
    EXPECT_EQ(w->declencheurCourant(), 2);
}

// Each press of Valider meets one more condition than the last: trigger, description, offset, then
// task. The four messages therefore prove the order of the checks as well as their wording.
TEST_P(Editor, ChecksInOrderAndTheGapMessage)
{
    ouvrir();
    MessageRecorder boites;
    cliquer(w->Nouveau);
    cliquer(w->Valider);
    cliquer(w->Image1);
    cliquerItem(w->ListeDeclencheurs, libelleDeclencheur(0));
    // Choosing the trigger filled the empty description with its label, so it has to be cleared to
    // reach the second message.
    w->Description->clear();
    cliquer(w->Valider);
    taper(w->Description, QStringLiteral("Relances"));
    cliquer(w->Valider);
    taper(w->JPlus[0], QStringLiteral("0"));
    cliquer(w->Valider);
    ASSERT_EQ(boites.shown.size(), 4);
    EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Vous devez définir un déclencheur"));
    EXPECT_EQ(boites.shown[1].texte, QStringLiteral("Vous devez saisir une description"));
    EXPECT_TRUE(boites.shown[2].texte.startsWith(QStringLiteral("Vous devez saisir le nombre de jours")));
    EXPECT_EQ(boites.shown[3].texte, QStringLiteral("Vous devez saisir au moins une action subordonnée"));
    // None of the four refused saves may leave a record behind.
    EXPECT_EQ(row().count, 0);

    // A task for row 3 while row 2 has no offset.
    cliquer(w->Image2[3]);
    ASSERT_EQ(boites.shown.size(), 5);
    EXPECT_EQ(boites.shown[4].texte, QStringLiteral("Vous devez saisir les tâches subordonnées de manière consécutive"));
    EXPECT_FALSE(w->ListeTaches->isVisible());
    // The focus lands on the row just before the one clicked, index 2 for a click on index 3,
    // although index 1 is empty too.
    EXPECT_EQ(QApplication::focusWidget(), w->JPlus[2]);

    // The parameter of kind 0 is typed, not chosen.
    EXPECT_FALSE(w->Image4->isVisible());
    EXPECT_FALSE(w->ParamDeclencheur->isReadOnly());

    // Supprimer on a process never saved.
    cliquer(w->Supprimer);
    EXPECT_EQ(boites.shown.last().texte, QStringLiteral("Vous n'avez pas sélectionné de processus"));
}

TEST_P(Editor, RemovingRowTwoOfFiveAndTheListsOfTheKindShown)
{
    addTemplate(QStringLiteral("Bienvenue"), QStringLiteral("0"), QString(), QString());
    addTemplate(QStringLiteral("Lettre"), QStringLiteral("1"), QString(), QString());
    // Five filled slots, offsets 0 to 4, plus six empty ones make eleven. Offsets equal to the row
    // index make a shifted row easy to recognise.
    addProcess(QStringLiteral("Cinq tâches"), 5, QStringLiteral("Facture"),
               QStringLiteral("0;0;Paul Martin;|1;3;Appeler;q1|2;4;Bienvenue;a@b.fr|3;2;Jeanne Roux;q3|4;6;Lettre;|")
                   + vides(6));
    ouvrir();
    // A trigger chosen from the list shows its parameter picture; showing a process keeps it.
    cliquer(w->Image1);
    cliquerItem(w->ListeDeclencheurs, libelleDeclencheur(5));
    EXPECT_TRUE(w->Image4->isVisible());
    EXPECT_TRUE(w->ParamDeclencheur->isReadOnly());
    cliquerItem(w->ListeProcessus, QStringLiteral("Cinq tâches"));
    EXPECT_EQ(w->Declencheur->text(), libelleDeclencheur(5));
    EXPECT_EQ(w->ParamDeclencheur->text(), QStringLiteral("Facture"));
    {
        MessageRecorder boites(ReponseOui);
        cliquer(w->Suppr[2]);
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_EQ(boites.shown[0].texte, QStringLiteral("Confirmez-vous la suppression de cette tâche ?"));
    }
    EXPECT_EQ(w->JPlus[2]->text(), QStringLiteral("3"));
    EXPECT_EQ(w->TacheSub[2]->text(), libelleTache(2));
    EXPECT_EQ(w->ParamT2[2]->text(), QStringLiteral("q3"));
    EXPECT_EQ(w->TacheSub[3]->text(), libelleTache(6));
    // Four tasks remain at indexes 0 to 3, so indexes 4 to 10 must be blank, with no copy of the
    // last task left at index 4.
    for (int i = 4; i < 11; ++i) {
        EXPECT_TRUE(w->JPlus[i]->text().isEmpty()) << i;
        EXPECT_TRUE(w->TacheSub[i]->text().isEmpty()) << i;
        EXPECT_TRUE(w->ParamT2[i]->text().isEmpty()) << i;
    }
    // Nothing is written before Valider.
    EXPECT_TRUE(row().subordonne.startsWith(QStringLiteral("0;0;Paul Martin;|1;3;Appeler;q1|2;4;")));

    // A row's parameter lists: users for a reminder, e-mail templates, document templates.
    cliquer(w->ParamTacheSub[2]);  // its picture shows with the focus
    cliquer(w->Image3[2]);
    ASSERT_TRUE(w->ListeParam->isVisible());
    EXPECT_EQ(w->ListeParam->count(), 2);
    cliquerItem(w->ListeParam, QStringLiteral("Paul Martin"));
    EXPECT_EQ(w->ParamTacheSub[2]->text(), QStringLiteral("Paul Martin"));
    cliquer(w->ParamTacheSub[3]);
    cliquer(w->Image3[3]);
    // Index 3 now holds task 6, which offers the template added with "1" and leaves out Bienvenue,
    // added with "0".
    ASSERT_EQ(w->ListeParam->count(), 1);
    EXPECT_EQ(w->ListeParam->item(0)->text(), QStringLiteral("Lettre"));
    // Closed without a choice, so the row keeps Lettre, as the saved record shows further down.
    w->ListeParam->hide();
    // The trigger's list still follows the kind shown, not a row number.
    cliquer(w->Image4);
    ASSERT_TRUE(w->ListeParam0->isVisible());
    EXPECT_EQ(w->ListeParam0->count(), 6);
    cliquerItem(w->ListeParam0, QStringLiteral("Avoir"));
    EXPECT_EQ(w->ParamDeclencheur->text(), QStringLiteral("Avoir"));
    EXPECT_FALSE(w->ListeParam0->isVisible());
    MessageRecorder boites;
    cliquer(w->Valider);
    EXPECT_TRUE(boites.shown.isEmpty());
    // Four tasks and seven empty slots keep the total at eleven. The third slot carries the user
    // picked from the list, Paul Martin in place of Jeanne Roux.
    EXPECT_EQ(row().subordonne, QStringLiteral("0;0;Paul Martin;|1;3;Appeler;q1|3;2;Paul Martin;q3|4;6;Lettre;|")
                                    + vides(7));
    EXPECT_EQ(row().param, QStringLiteral("Avoir"));
}

// A status-change trigger offers the statuses the candidates have, each once and in order,
// without the empty one; the status picked is stored as it reads (apostrophe kept), and a
// change of a candidate to that status, and to no other, runs the process.
TEST_P(Editor, AStatusTriggerOffersTheStatusesInUseAndRunsOnThePickedOne)
{
    const qint32 soc = addCompany(QStringLiteral("PARTICULIER JEAN DURAND"));
    // Six candidates: Placé comes twice, one status is null and one is empty, which leaves three
    // distinct statuses to offer.
    for (const QVariant& statut : {QVariant(QStringLiteral("Placé")), QVariant(QStringLiteral("L'attente")),
                                   QVariant(QStringLiteral("Entretien prévu")), QVariant(QStringLiteral("Placé")),
                                   QVariant(QMetaType(QMetaType::QString)), QVariant(QString())})
        insert(QStringLiteral("Insert into CV (Nom, StatutCV, NumSoc, NumContact) values ('DURAND', ?, ?, 0)"), {statut, soc});
    ouvrir();
    MessageRecorder boites;
    cliquer(w->Nouveau);
    cliquer(w->Image1);
    cliquerItem(w->ListeDeclencheurs, libelleDeclencheur(7));
    EXPECT_TRUE(w->Image4->isVisible());
    EXPECT_TRUE(w->ParamDeclencheur->isReadOnly()) << "a status is chosen, not typed";
    cliquer(w->Image4);
    ASSERT_TRUE(w->ListeParam0->isVisible());
    QStringList offerts;
    for (int i = 0; i < w->ListeParam0->count(); ++i)
        offerts << w->ListeParam0->item(i)->text();
    EXPECT_EQ(offerts, (QStringList{QStringLiteral("Entretien prévu"), QStringLiteral("L'attente"), QStringLiteral("Placé")}));
    cliquerItem(w->ListeParam0, QStringLiteral("L'attente"));
    EXPECT_EQ(w->ParamDeclencheur->text(), QStringLiteral("L'attente"));
    taper(w->JPlus[0], QStringLiteral("0"));
    cliquer(w->Image2[0]);
    cliquerItem(w->ListeTaches, libelleTache(1));
    cliquer(w->Valider);
    EXPECT_TRUE(boites.shown.isEmpty());
    const Row r = row();
    EXPECT_EQ(r.declencheur, 7);
    EXPECT_EQ(r.param, QStringLiteral("L'attente"));

    const qsizetype avant = events().size();
    // Another status, the picked one with a blank for its apostrophe, and the picked one in lower
    // case. None may match, so the comparison is exact on both engines, case included.
    for (const char* statut : {"Placé", "L attente", "l'attente"}) {
        state().setField(QStringLiteral("FormCV.StatutCVec"), QString::fromUtf8(statut));
        fire(7, soc);
        EXPECT_EQ(events().size(), avant) << statut;
    }
    state().setField(QStringLiteral("FormCV.StatutCVec"), QStringLiteral("L'attente"));
    fire(7, soc);
    EXPECT_GT(events().size(), avant) << "the status picked runs the process";
}

TEST_P(Editor, DeletingAProcessKeepsItsEvents)
{
    const qint32 num = addProcess(QStringLiteral("A supprimer"), 2, QString(), QStringLiteral("0;3;x;|") + vides(10));
    const qint32 soc = addCompany(QStringLiteral("S"));
    // An event whose text names a process and a task is in place beforehand, so the final count
    // shows whether the deletion reached it.
    addEvent(soc, at(2026, 3, 18, 9), QStringLiteral("Processus (PRC1) (TRC3)"));
    ouvrir();
    cliquerItem(w->ListeProcessus, QStringLiteral("A supprimer"));
    EXPECT_EQ(w->Num->text(), QString::number(num));
    {
        // The inner scope ends the recorder that answers no before the one that answers yes is
        // created.
        MessageRecorder non(ReponseNon);
        cliquer(w->Supprimer);
    }
    EXPECT_EQ(row().count, 1);
    MessageRecorder oui(ReponseOui);
    cliquer(w->Supprimer);
    EXPECT_EQ(row().count, 0);
    EXPECT_EQ(events().size(), 1);
    EXPECT_EQ(w->ListeProcessus->count(), 0);
    EXPECT_EQ(w->Num->text(), QStringLiteral("-1"));
    EXPECT_TRUE(w->Description->text().isEmpty());
}

TEST_P(Editor, Screenshot)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // One engine is enough for a picture, and without a folder there is nowhere to save it.
    if (dossier.isEmpty() || GetParam() != Engine::SQLite)
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR unset";
    addProcess(QStringLiteral("Anniversaire client"), 4, QStringLiteral("30"),
               QStringLiteral("0;2;Paul Martin;Appeler pour le bilan|5;4;Bienvenue;copie@agence.fr|") + vides(9));
    addProcess(QStringLiteral("Relance devis"), 0, QStringLiteral("devis"), QStringLiteral("2;3;Relancer;|") + vides(10));
    ouvrir();
    const QSize ecran = QGuiApplication::primaryScreen()->availableSize();
    // The size wanted by the layout, cut to the screen: a hint of 1400x700 on 1366x728 gives
    // 1366x700.
    w->resize(std::min(ecran.width(), w->sizeHint().width()), std::min(ecran.height(), w->sizeHint().height()));
    cliquerItem(w->ListeProcessus, QStringLiteral("Anniversaire client"));
    // Rows 0 and 1 have their offsets, so the list of tasks opens on row 2 and appears in the
    // picture.
    cliquer(w->Image2[2]);
    QApplication::processEvents();
    const QString suffixe = QStringLiteral("-%1x%2").arg(ecran.width()).arg(ecran.height());
    w->grab().save(QDir(dossier).filePath(QStringLiteral("formprocessus") + suffixe + QStringLiteral(".png")));
}

// The tests above are parameterised by engine and run through this instantiation.
ORV_BOTH_ENGINES(Editor);

}
