// The companies screen driven as a user does: a company shown from the tree with the mouse,
// its summary, map and cards; pointing at and pressing the cards; the tabs; the pickers;
// the layout at two window sizes. Screenshots under a virtual X server with
// ORV_SCREENSHOT_DIR (screenshots.sh).
#include "EcranSocietesTest.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/FenetresSocietes.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/ImageCarte.h"
#include "companies/ui/PagesProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/CommunicationWindows.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QAction>
#include <QApplication>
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

namespace {

namespace F = fields::FormProspect;

// Shared fixture: a fresh program state, a database in a new folder, and a real companies screen
// on show. It holds two companies, one with five contacts and one with none. Message boxes and the
// mail and phone windows are replaced by lambdas that append to lists, so a test clicks and then
// compares those lists.
class ProspectTest : public ::testing::Test {
protected:
    // The order counts: the global state is emptied first, the folder is set before the database
    // is opened, the hooks are in place before the screen exists, and the rows are inserted before
    // Form_Load. An ASSERT failing here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // The state and the window hooks are global and outlive a test, so they are emptied here
        // as well as in TearDown.
        state().reset();
        fenetresSocietes() = {};
        companyScreen() = {};
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1");
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("anne@moi.fr"));
        db = OuvrirBase();
        ASSERT_FALSE(db.isNull());
        // Each message is recorded and answered with OK at once, so no dialog waits for a user.
        // The handler captures this fixture, hence the previous one is kept and put back in
        // TearDown.
        precedent = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return int(ReponseOk);
        });
        // Without animations, positions and sizes can be compared right after a click or a move.
        // The setting is not tied to the form, so TearDown turns it back on.
        FormProspect::setAnimations(false);
        installFormProspect();
        fenetresSocietes().FormEnvoiMail2 = [this](const FenetresSocietes::Message& m) { mails << m.Destinataire; };
        fenetresSocietes().FormAppelTel = [this](const QString& nom, const QString& t, qint32) {
            appels << t;
            appeles << nom;
        };
        dupont = societe(QStringLiteral("Dupont & Fils"), QStringLiteral("CLIENTS"), QStringLiteral("75008"),
                         QStringLiteral("France"));
        // The mix is deliberate for the tests below: two contacts share a surname, and Paul and
        // Jeanne have no e-mail. Bernard is inserted third but is expected on card 0, which shows
        // that the cards do not follow insertion order.
        const char* const noms[][3] = {{"Anne", "MARTIN", "anne.martin@dupont.fr"},
                                       {"Paul", "MARTIN", ""},
                                       {"Luc", "Bernard", "luc@dupont.fr"},
                                       {"Jeanne", "Petit", ""},
                                       {"Marc", "Roy", "marc.roy@dupont.fr"}};
        for (const auto& n : noms)
            db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Email, Fonction, Telephone, Mobile) "
                                      "values (?, ?, ?, ?, 'Directeur achats', '01 44 55 66 77', '06 39 98 12 34')"),
                       {dupont, QString::fromUtf8(n[0]), QString::fromUtf8(n[1]), QString::fromUtf8(n[2])});
        // The country is what matters here: it makes the screen take the world map instead of
        // Europe. No contact is added, so this company also covers the display without cards.
        lausanne = societe(QStringLiteral("Helvetia SA"), QStringLiteral("PROSPECTS"), QStringLiteral("1200"),
                           QStringLiteral("Japon"));
        form = test::ecranSocietes();
        // The isVisible and geometry checks in the tests mean something only once the window is
        // really on show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        form->Form_Load();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The form goes first, while the handlers and the database it may use are still there. If
        // SetUp stopped before creating it, the pointer is null and delete does nothing.
        delete form;
        setMessageHandler(precedent);
        fenetresSocietes() = {};
        companyScreen() = {};
        FormProspect::setAnimations(true);
        BaseCommune().close();
        state().reset();
    }
    // Inserts a company with a fixed town, street and phone, and returns its number. The number is
    // read back as the highest Num, which holds as long as numbers grow and nothing else inserts
    // in between.
    qint32 societe(const QString& nom, const QString& categorie, const QString& cp, const QString& pays)
    {
        // EXPECT and not ASSERT, because ASSERT needs a function returning void.
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Adresse1, "
                                              "Telephone, Proprietaire) values (?, ?, ?, 'Paris', ?, '1 rue de la Paix', "
                                              "'01 40 00 00 00', '')"),
                               {nom, categorie, cp, pays}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    // Clicks the company's node in the tree, as the user does.
    void cliquerSociete(qint32 n)
    {
        KeyedTree* arbre = form->panneau()->arbre();
        // Company nodes are keyed by "s" followed by the number, so company 12 is "s12".
        const QString cle = QStringLiteral("s") + QString::number(n);
        ASSERT_TRUE(arbre->contains(cle));
        // Despite its name, this will hold the company's own node, the one to be clicked.
        QTreeWidgetItem* parent = nullptr;
        // A node under a collapsed parent has no visible rectangle to click, so every node with
        // children is opened first.
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->childCount() > 0)
                (*it)->setExpanded(true);
        QApplication::processEvents();
        // The node is recognised by its displayed text. The loop does not stop at a match, so if
        // two nodes showed the same text the last would be clicked: give test companies distinct
        // names.
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if (arbre->indexOf(cle) && (*it)->text(0) == arbre->text(cle))
                parent = *it;
        // A failed ASSERT leaves only this helper; the calling test goes on and will probably fail
        // at its next check.
        ASSERT_NE(parent, nullptr);
        // Scrolling comes before reading the rectangle, which is in viewport coordinates and
        // changes with the scroll position.
        arbre->scrollToItem(parent);
        const QRect r = arbre->visualItemRect(parent);
        input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // The cast is not checked at run time: pass only the name of a control that is a QLabel.
    QLabel* resume(const char* nom) { return static_cast<QLabel*>(form->controle(QString::fromLatin1(nom))); }

    Database db;
    FormProspect* form = nullptr;
    qint32 dupont = 0, lausanne = 0;
    // FormAppelTel fills appels and appeles together, so the same index in both describes one
    // call.
    QStringList messages, mails, appels, appeles;
    MessageHandler precedent;
};

TEST_F(ProspectTest, UneSocieteCliqueeDansLArbreSAfficheAvecSesCartes)
{
    cliquerSociete(dupont);
    EXPECT_EQ(state().fieldText(F::Num), QString::number(dupont));
    // The number must also reach the main window's field, not just this screen's own.
    EXPECT_EQ(state().fieldText(fields::Principale::NumSoc), QString::number(dupont));
    EXPECT_EQ(resume("Resume(0)")->text(), QStringLiteral("Dupont & Fils"));
    EXPECT_TRUE(resume("Resume(2)")->text().contains(QStringLiteral("75008 Paris")));
    EXPECT_EQ(form->Image2()->fond(), FondCarte::Europe);
    EXPECT_TRUE(form->Croix()->isVisible());
    EXPECT_EQ(form->Croix()->geometry().topLeft(), QPoint(twipsToPixels(6265), twipsToPixels(1360)));
    EXPECT_FALSE(form->Rond()->isVisible());
    EXPECT_EQ(state().fieldText(F::NbCartes), QStringLiteral("5"));
    // The surname is shown in capitals whatever its case in the database: "Bernard" becomes
    // "BERNARD".
    EXPECT_EQ(form->NomVcard(0)->text(), QStringLiteral("Luc BERNARD"));
    EXPECT_TRUE(form->NomVcard(4)->isVisible());
    EXPECT_TRUE(form->controle(QStringLiteral("ImageOrganigramme"))->isVisible());
    EXPECT_EQ(form->panneau()->arbre()->selectedKey(), QStringLiteral("s") + QString::number(dupont));
    EXPECT_TRUE(messages.isEmpty());

    // Another company: the cards are rebuilt, the world map taken, the cross on item 12.
    cliquerSociete(lausanne);
    EXPECT_EQ(form->Image2()->fond(), FondCarte::Monde);
    EXPECT_EQ(state().fieldText(F::NbCartes), QStringLiteral("0"));
    // Going from five cards to none, card 0 is kept but hidden, while cards 1 and above are gone
    // and NomVcard returns null for them.
    EXPECT_FALSE(form->NomVcard(0)->isVisible());
    EXPECT_EQ(form->NomVcard(1), nullptr);
    EXPECT_TRUE(form->controle(QStringLiteral("NouveauContact(0)"))->isVisible());
}

TEST_F(ProspectTest, SansCodePostalLAnneauResteEtLaSocieteEstSelectionnee)
{
    db.execute(QStringLiteral("update Societes set CP = '', Telephone = '00331 44 55 66 77' where Num = ?"), {dupont});
    // The row was changed after Form_Load had run, so the list is built again before the click.
    form->panneau()->InitListe();
    cliquerSociete(dupont);
    EXPECT_TRUE(form->Rond()->isVisible());
    EXPECT_FALSE(form->Croix()->isVisible());
    // With animations off the ring is already small: it must be under 500 twips right after the
    // click.
    EXPECT_LT(form->Rond()->width(), twipsToPixels(500));
    // The display went on: the tree shows the company.
    EXPECT_EQ(form->panneau()->arbre()->selectedKey(), QStringLiteral("s") + QString::number(dupont));
    // A company with a postcode: the ring closes and the cross stays.
    cliquerSociete(lausanne);
    EXPECT_FALSE(form->Rond()->isVisible());
    EXPECT_TRUE(form->Croix()->isVisible());
}

TEST_F(ProspectTest, PointerUneCarteSortLeBandeauEtLaPresserChoisitLeContact)
{
    // 600 pixels make 9000 twips: five cards overlap 500 twips apart.
    form->resize(1600, 600);
    cliquerSociete(dupont);
    // Overlapping cards: the name of card 2 shows, its detail lies under card 3.
    QLabel* nom = form->NomVcard(2);
    ASSERT_NE(nom, nullptr);
    // The point is relative to the label, near its top left corner, the part the next card leaves
    // uncovered.
    input::mouseMove(nom, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(form->CarteSurvolee(), 2);
    EXPECT_EQ(state().fieldText(F::NumCarte), QStringLiteral("2"));
    QWidget* bandeau = form->controle(QStringLiteral("FrameBoutons"));
    // The next card begins less than 1000 twips lower: the compact strip.
    EXPECT_EQ(bandeau->height(), twipsToPixels(300));
    EXPECT_GT(bandeau->y(), 0);

    input::mousePress(nom, Qt::RightButton, {}, QPoint(20, 10));
    // The tool tip of the name label carries the contact's number, which lets the test compare
    // without knowing it. The choice is checked before the release: pressing is enough, and the
    // menu then concerns the right contact.
    EXPECT_EQ(state().fieldText(F::NumContact), form->NomVcard(2)->toolTip());
    input::mouseRelease(nom, Qt::RightButton, {}, QPoint(20, 10));
    QMenu* menu = form->MenuContact();
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("MenuContactEmail"))->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>(QStringLiteral("MenuContactTexto"))->isEnabled() == false);  // no SMS window
    EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("MenuRTEC"))->isEnabled());

    // Moving over the company tree puts the strip away.
    input::mouseMove(form->panneau()->arbre()->viewport(), QPoint(30, 30));
    QApplication::processEvents();
    EXPECT_EQ(form->CarteSurvolee(), -1);
    // The strip is put away by moving it above the top edge, so its position is tested rather than
    // its visibility.
    EXPECT_LT(bandeau->y(), 0);
}

TEST_F(ProspectTest, LesBoutonsDuBandeauAppellentLesFenetres)
{
    // Two cards: spaced widely, the strip shows its five buttons (address and postcode).
    db.execute(QStringLiteral("delete from Contacts where Nom <> 'MARTIN'"));
    cliquerSociete(dupont);
    // Paul's card has no e-mail: the button answers with a message.
    input::mouseMove(form->DetailVCard(0), QPoint(20, 10));
    QApplication::processEvents();
    QWidget* bandeau = form->controle(QStringLiteral("FrameBoutons"));
    EXPECT_EQ(bandeau->height(), twipsToPixels(1575));
    auto* boutons = static_cast<QLabel*>(form->controle(QStringLiteral("Boutons")));
    // The five buttons are one label, and the height of the click picks the button: 450 twips down
    // is e-mail, 800 is phone. The x position is just somewhere inside.
    input::mouseClick(boutons, Qt::LeftButton, {}, QPoint(10, twipsToPixels(450)));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Ce contact ne possède pas d'adresse E-mail")});
    EXPECT_TRUE(mails.isEmpty());
    input::mouseMove(form->DetailVCard(1), QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_EQ(form->CarteSurvolee(), 1);
    input::mouseClick(boutons, Qt::LeftButton, {}, QPoint(10, twipsToPixels(450)));   // e-mail
    input::mouseClick(boutons, Qt::LeftButton, {}, QPoint(10, twipsToPixels(800)));   // phone
    // Exactly one entry: the click on Paul's card gave a message and no mail. The recipient is the
    // displayed name followed by the address in angle brackets.
    EXPECT_EQ(mails, QStringList{QStringLiteral("Anne MARTIN<anne.martin@dupont.fr>")});
    EXPECT_EQ(state().fieldText(F::NumContact), form->NomVcard(1)->toolTip());
    // Stops here if no call was recorded, since reading appels[0] from an empty list would be
    // invalid.
    ASSERT_EQ(appels.size(), 1);
    // The mobile stored as 06 39 98 12 34 comes out in international form. The check uses contains
    // because the text handed to the phone window may hold more than this number.
    EXPECT_TRUE(appels[0].contains(QStringLiteral("+33(0)6 39 98 12 34")));
    EXPECT_EQ(appeles, QStringList{QStringLiteral("Anne MARTIN")});
}

TEST_F(ProspectTest, OngletsRefusesSansSocieteEtPanneauxEchanges)
{
    auto* finance = form->findChild<BoutonOrv*>(QStringLiteral("BoutonFinance"));
    // The click goes to the caption inside the button, the widget a user's pointer would meet.
    // With no company shown, the tab must stay on 0 and a message appear.
    input::mouseClick(finance->caption(), Qt::LeftButton, {}, finance->caption()->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Veuillez sélectionner un contact")});
    EXPECT_EQ(form->ongletCourant(), 0);

    int finances = 0;
    companyScreen().InitFinance = [&finances] { ++finances; };
    cliquerSociete(dupont);
    // Goes through tabs 1 to 4 in turn and ends on 4, the one whose frame is checked after the
    // loop. Tabs 2 and 3 each call InitFinance, which gives the count of 2.
    for (int onglet = 1; onglet < 5; ++onglet) {
        form->choisirOnglet(onglet);
        EXPECT_EQ(form->ongletCourant(), onglet);
    }
    EXPECT_EQ(finances, 2);  // "Financier" and "Processus"
    EXPECT_TRUE(form->controle(QStringLiteral("CadreLiens"))->isVisible());
    EXPECT_FALSE(form->controle(QStringLiteral("CadreAutres"))->isVisible());
    // A display comes back to "Général".
    cliquerSociete(dupont);
    EXPECT_EQ(form->ongletCourant(), 0);
}

TEST_F(ProspectTest, PagesDesAutresPartiesDansLeursZones)
{
    auto* page = new QLabel(QStringLiteral("Suivi"));
    form->installerPage(QStringLiteral("CadreSuivi"), page);
    EXPECT_EQ(form->page(QStringLiteral("CadreSuivi")), page);
    const QSize avant = page->size();
    form->resize(1366, 768);
    QApplication::processEvents();
    EXPECT_LT(page->width(), avant.width());
    // With 15 twips to a pixel, 768 pixels are 11520 twips; less 3900 and 60 that leaves 7560
    // twips, so a page 504 pixels high.
    EXPECT_EQ(page->height(), twipsToPixels(pixelsToTwips(768) - 3900 - 60));
    // A page registered while the screen is there takes its area at once.
    enregistrerPageProspect(QStringLiteral("CadreLiens"), [](QWidget* parent) {
        auto* l = new QLabel(QStringLiteral("Liens"), parent);
        l->setObjectName(QStringLiteral("PageLiens"));
        return l;
    });
    EXPECT_NE(form->page(QStringLiteral("CadreLiens")), nullptr);
    // An empty function withdraws the registration. The registry is not reset by the fixture, so
    // without this the page would be created in later tests too.
    enregistrerPageProspect(QStringLiteral("CadreLiens"), {});
}

TEST_F(ProspectTest, DispositionSelonLaLargeur)
{
    // The two widths, 18000 and 18100 twips, sit on either side of the point where Image17
    // appears.
    form->resize(twipsToPixels(18000), 800);
    QApplication::processEvents();
    EXPECT_FALSE(form->controle(QStringLiteral("Image17"))->isVisible());
    form->resize(twipsToPixels(18100), 800);
    QApplication::processEvents();
    EXPECT_TRUE(form->controle(QStringLiteral("Image17"))->isVisible());
    // The browser stops at 6000 twips; the outline follows the window.
    form->resize(twipsToPixels(9840 + 305 + 7000), 800);
    QApplication::processEvents();
    EXPECT_EQ(form->controle(QStringLiteral("WebBrowser1"))->width(), twipsToPixels(6000));
    EXPECT_EQ(form->controle(QStringLiteral("Shape4"))->width(), twipsToPixels(7030));
}

// At the two common screen sizes, every label of the identity and custom-information frames
// shows its whole text, no two controls of a frame lie over each other (the legal-status
// picker once covered the "Siret" label), and the tree panel's sort choices are not cut.
TEST_F(ProspectTest, CadresSansTexteCoupeNiChevauchement)
{
    for (const QSize taille : {QSize(1366, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(taille.width()).arg(taille.height()).toStdString());
        form->resize(taille);
        QApplication::processEvents();
        for (const char* nom : {"CadreBleu1", "CadreAutres"}) {
            SCOPED_TRACE(nom);
            QWidget* cadre = form->controle(QString::fromLatin1(nom));
            ASSERT_NE(cadre, nullptr);
            QList<QWidget*> enfants;
            // isHidden is true only for controls hidden themselves. isVisible would also be false
            // for every child of a frame that is not on show, and the checks would then run on
            // nothing.
            for (QWidget* w : cadre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (!w->isHidden())
                    enfants << w;
            // Guards against a test that passes because the frame was found almost empty.
            ASSERT_GT(enfants.size(), 10);
            for (qsizetype i = 0; i < enfants.size(); ++i) {
                if (auto* l = qobject_cast<QLabel*>(enfants[i])) {
                    EXPECT_LE(l->sizeHint().width(), l->width()) << l->objectName().toStdString();
                }
                EXPECT_TRUE(cadre->rect().contains(enfants[i]->geometry()))
                    << enfants[i]->objectName().toStdString();
                // Starting at i + 1 compares each pair once and never a control with itself.
                // Controls that merely touch do not intersect.
                for (qsizetype j = i + 1; j < enfants.size(); ++j)
                    EXPECT_FALSE(enfants[i]->geometry().intersects(enfants[j]->geometry()))
                        << enfants[i]->objectName().toStdString() << " / " << enfants[j]->objectName().toStdString();
            }
        }
        for (int i = 1; i <= 4; ++i) {
            QRadioButton* tri = form->panneau()->Tri(i);
            EXPECT_GE(tri->width(), tri->sizeHint().width()) << tri->text().toStdString();
        }
    }
}

TEST_F(ProspectTest, ChoixDUneActiviteEtDuContactPrincipal)
{
    int enregistrements = 0;
    fenetresSocietes().EnregistrerSociete = [&enregistrements] { ++enregistrements; };
    // First without a company: the picker must answer with a message instead of opening.
    input::mouseClick(form->controle(QStringLiteral("Image15")), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Veuillez d'abord sélectionner une société")});
    cliquerSociete(dupont);
    input::mouseClick(form->controle(QStringLiteral("Image15")), Qt::LeftButton);
    auto* activites = static_cast<QListWidget*>(form->controle(QStringLiteral("ListeActivites")));
    ASSERT_TRUE(activites->isVisible());
    ASSERT_EQ(activites->count(), 99);
    // Item 9 is the tenth row, hence the "10" expected in the APE field. It is scrolled into view
    // first so that its rectangle can be clicked.
    activites->scrollToItem(activites->item(9));
    input::mouseClick(activites->viewport(), Qt::LeftButton, {}, input::pointDeLigne(activites->viewport(), activites->visualItemRect(activites->item(9))));
    EXPECT_EQ(static_cast<QLineEdit*>(form->controle(QStringLiteral("Free1")))->text(),
              QStringLiteral("Industries alimentaires"));
    EXPECT_EQ(state().fieldText(F::champ(QStringLiteral("APE"))), QStringLiteral("10"));
    // Choosing an activity saves the company at once, and only once; the refused click above saved
    // nothing.
    EXPECT_EQ(enregistrements, 1);
    EXPECT_FALSE(activites->isVisible());

    // A key in a custom field marks the card modified.
    state().setField(F::FicheModifiee, false);
    input::keyClick(form->controle(QStringLiteral("Free2")), Qt::Key_A);
    EXPECT_TRUE(state().fieldOn(F::FicheModifiee));
    EXPECT_EQ(state().fieldText(F::champ(QStringLiteral("Free2"))), QStringLiteral("a"));
}

TEST_F(ProspectTest, ColonneDeCartesGlisseEtRevient)
{
    cliquerSociete(dupont);
    QWidget* frame = form->controle(QStringLiteral("FrameCarte"));
    const int bas = frame->y();
    form->PlusDeCartes_Click();
    EXPECT_EQ(frame->y(), twipsToPixels(700));
    form->PlusDeCartes_Click();
    // The column comes back to 3870 twips, not to the 3800 it started from. The third click
    // therefore starts from a slightly different place and must still move it up to 700.
    EXPECT_EQ(frame->y(), twipsToPixels(3870));
    form->PlusDeCartes_Click();
    EXPECT_EQ(frame->y(), twipsToPixels(700)) << "the third click moves the column as the first";
    EXPECT_EQ(bas, twipsToPixels(3800));
}

// A call window left open is validated on the company it was about, before the clicked
// company replaces it on the screen.
TEST_F(ProspectTest, UnAppelEnCoursEstValideSurLaSocieteAfficheeAvantLaSuivante)
{
    QStringList numerosVus;
    // Notes which company number is on the screen at the moment the call is validated, which is
    // what reveals the order of the two steps.
    communicationWindows().validerAppel = [&numerosVus] { numerosVus << state().fieldText(F::Num); };
    // The hook refers to a local list, and TearDown does not clear communicationWindows. A
    // destructor removes it even when an ASSERT leaves the test early, and before the list is
    // destroyed, since nettoyage is declared after it.
    struct Nettoyage {
        ~Nettoyage() { communicationWindows().validerAppel = {}; }
    } nettoyage;
    cliquerSociete(dupont);
    ASSERT_FALSE(numerosVus.isEmpty());
    EXPECT_NE(numerosVus.first(), QString::number(dupont));
    // Emptied so that the next check sees only the validations caused by the second click.
    numerosVus.clear();
    cliquerSociete(lausanne);
    ASSERT_FALSE(numerosVus.isEmpty());
    EXPECT_EQ(numerosVus.first(), QString::number(dupont)) << "validated while the first company is shown";
    EXPECT_EQ(state().fieldText(F::Num), QString::number(lausanne));
}

TEST_F(ProspectTest, LesAutresFenetresAffichentUneSociete)
{
    // SetUp emptied companyScreen before the screen was installed, so a hook present here was put
    // there by the screen's own set-up.
    ASSERT_TRUE(companyScreen().AfficherItem);
    companyScreen().AfficherItem(dupont);
    EXPECT_EQ(state().fieldText(F::Num), QString::number(dupont));
}

TEST(CarteDuMonde, AucuneLigneNeTraverseLaCarteAuCercleArctique)
{
    // Eastern Russia's outline is cut at the 180th meridian; drawn as read, its edge from one
    // side to the other crossed the whole map near 69° N, over the sea.
    const ContoursCartes c = lireContoursCartes(QStringLiteral(ORV_BIN_DIR "/CartesContours.txt"));
    ASSERT_TRUE(c.valide());
    const QSize taille(1170, 900);
    const QImage carte = ImageCarte::dessiner(FondCarte::Monde, taille, c).toImage();
    // Must stay equal to the sea colour used by ImageCarte::dessiner; the comparison is exact,
    // without tolerance.
    const QColor mer(0xDC, 0xEA, 0xF6);
    // The Greenland Sea, the Norwegian Sea and Baffin Bay at that latitude.
    for (const double lon : {-10.0, 0.0, -60.0, 3.0}) {
        const QPointF p = pointMonde(lon, 69.2, QSizeF(taille));
        // Seven pixels in height are read at each place, because a stray line could pass a little
        // above or below the chosen latitude.
        for (int dy = -3; dy <= 3; ++dy)
            EXPECT_EQ(carte.pixelColor(int(p.x()), int(p.y()) + dy), mer) << lon << " " << dy;
    }
    // Chukotka, beyond the meridian, is still drawn: at the map's left edge.
    const QPointF tchoukotka = pointMonde(-175, 66.5, QSizeF(taille));
    EXPECT_NE(carte.pixelColor(int(tchoukotka.x()), int(tchoukotka.y())), mer);
}

TEST_F(ProspectTest, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    // Skipped in ordinary runs: this test checks nothing and only writes images.
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    form->resize(ecran);
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    // Pending events are handled and 50 ms allowed before the grab, so the picture shows the
    // finished state. The folder must exist already, since save does not create it.
    const auto photo = [&](const QString& nom) {
        QApplication::processEvents();
        QTest::qWait(50);
        form->grab().save(dossier + QStringLiteral("/formprospect-") + nom + suffixe);
    };
    cliquerSociete(dupont);
    photo(QStringLiteral("cinq-contacts"));
    input::mouseMove(form->DetailVCard(1), QPoint(20, 10));
    photo(QStringLiteral("bandeau"));
    // In the order of the tab numbers, as each name labels the picture of the tab with the same
    // index.
    const char* const onglets[] = {"general", "documents", "financier", "processus", "internet"};
    for (int i = 0; i < 5; ++i) {
        form->choisirOnglet(i);
        photo(QStringLiteral("onglet-") + QString::fromLatin1(onglets[i]));
    }
    form->choisirOnglet(0);
    // The identity frame is shown by hand and raised above its neighbours for one picture, then
    // hidden again so that it does not cover the next one.
    form->controle(QStringLiteral("CadreBleu1"))->show();
    form->controle(QStringLiteral("CadreBleu1"))->raise();
    photo(QStringLiteral("identite"));
    form->controle(QStringLiteral("CadreBleu1"))->hide();
    cliquerSociete(lausanne);
    photo(QStringLiteral("monde"));
}

}
