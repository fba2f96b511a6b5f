// The campaign screen driven with real mouse and key events on the embedded base: a new
// e-mail campaign from its picture, ticks in the recipient tree, the template picked, saved
// once, run through a recording mail engine, stopped by the stop button and resumed, opened
// again from the list, deleted. With ORV_SCREENSHOT_DIR set it leaves pictures to look at.
#include "DbTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "campaigns/ui/FormMailing.h"
#include "companies/FenetresSocietes.h"
#include "companies/ListeSocietes.h"
#include "companies/ui/FormFiltre.h"
#include "database/SharedDatabase.h"
#include "shared/FormMailingFields.h"
#include "shared/ReportHooks.h"
#include "shared/TreeNodes.h"
#include "shared/ui/CandidateCard.h"
#include "shell/ui/Navigation.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "platform/TextControl.h"
#include "platform/ui/TextControlView.h"
#include "platform/ui/HtmlView.h"
#include "templates/Modele.h"
#include "templates/ModelesManager.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <set>

using namespace orv;
using namespace orv::campagnes;

namespace {

// Drives the campaign form with input events, then compares three places: the fields on screen,
// the rows in the database and what reached the recording mail engine or printer. The fixture lays
// down companies, contacts and templates, freezes the clock and swaps the merge and send services
// for stubs. A typical test opens the form in zone, picks a kind with imageMenu, ticks recipients,
// picks a template, saves and starts. The send stub and the test body share envois and arretApres,
// and TearDown clears the process-wide hooks and state.
class FenetreCampagnes : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be tested here before the database is touched.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Program state is shared by the whole process, so it is emptied before the user, rights
        // and settings below are written; a reset after them would wipe them.
        state().reset();
        // The frozen date is what the tests later expect as the key of the date node in the
        // campaign list, "31/01/2027".
        Clock::setFixed(QDateTime(QDate(2027, 1, 31), QTime(9, 30)));
        setOpenRetryDelays(0, 0);
        // The campaign list shows this user by initials: "Jean Dupont" gives the "JD" in "E-mails
        // JD, 3Dest.".
        state().Utilisateur = QStringLiteral("Jean Dupont");
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("jean@orvelle.test"));
        state().Chemin = QFileInfo(sqlitePath).absolutePath();
        ASSERT_TRUE(db.execute(QStringLiteral(
            "insert into Societes (Num, RaisonSociale, Categorie) values (7, 'Acme', 'Clients'), (8, 'Bureau Nord', 'Prospects')")));
        // Contacts 0 to 3 go to company 7 (Acme, Clients) and 4 and 5 to company 8 (Bureau Nord,
        // Prospects), which gives the counts 4, 2 and 6 used by the tests. They have an e-mail
        // address but no telephone, and their companies have no postal address, so the phoning and
        // letter tests insert a company of their own.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email) "
                                                  "values (?, ?, 'Martin', 'Directeur', ?)"),
                                   {i < 4 ? 7 : 8, QStringLiteral("P%1").arg(i),
                                    QStringLiteral("contact%1@exemple.test").arg(i)}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                              "values ('Relance', '0', 'Nos offres', '<HTML><body><p>Bonjour</p></body></HTML>', 'Jean')")));
        // A template of another type, there to show that an e-mail campaign leaves it out of its
        // template list.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                              "values ('Texto', '6', '', 'Bonjour', 'Jean')")));
        // The form gets its services from this static factory. The stub starts from the program's
        // own services and replaces two: merging returns the text unchanged, and sending records
        // the address and reports success.
        FormMailing::servicesRun() = [this] {
            ServicesEnvoi s = servicesProgramme();
            s.fusionner = [](const QString& t, qint32, qint32, bool) { return t; };
            s.envoyer = [this](const MessageCampagne& m, const EtapesEnvoi&) {
                envois.push_back(m.a);
                // The address is pushed before the comparison, so arretApres = 4 clicks stop from
                // inside the fourth send. That message still returns Envoye and counts as sent;
                // the run ends before the fifth.
                if (envois.size() == arretApres && formMailing())
                    clic(formMailing()->ImageStop());
                return ResultatEnvoi{IssueEnvoi::Envoye, {}};
            };
            return s;
        };
        zone = new QWidget;
        // The form is opened inside this host widget and takes its size, which the small screen
        // test relies on.
        zone->setObjectName(QStringLiteral("ZoneEcrans"));
        zone->resize(1600, 1000);
        zone->show();
    }
    void TearDown() override
    {
        // The form goes before its host widget. GoogleTest calls TearDown even when SetUp stopped
        // early; zone is then still null and deleting it does nothing.
        delete formMailing();
        delete zone;
        // The factory holds a lambda that captured this fixture, so it must be emptied before the
        // fixture is destroyed.
        FormMailing::servicesRun() = {};
        Clock::useSystem();
        BaseCommune().close();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Clicks the middle of a widget the way a real pointer would: the event goes to the deepest
    // child found at that point, with the position converted to the child's coordinates. When no
    // child lies there, the widget itself gets it.
    static void clic(QWidget* w)
    {
        const QPoint centre = w->rect().center();
        QWidget* cible = w->childAt(centre);
        if (!cible)
            cible = w;
        input::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(w, centre));
    }
    static void clicNoeud(KeyedTree* t, const QString& cle)
    {
        // The node is scrolled into view first, because the click position is in viewport
        // coordinates and a node outside the viewport could not be hit.
        t->ensureVisible(cle);
        input::mouseClick(t->viewport(), Qt::LeftButton, {}, t->centreNoeud(cle));
    }
    // Ticks or unticks a node as a user does with the keyboard: the node clicked, then Space.
    static void basculer(KeyedTree* t, const QString& cle)
    {
        // The click makes the node current, so the Space that follows acts on it. Calling this
        // twice on the same node puts its tick back as it was.
        clicNoeud(t, cle);
        input::keyClick(t, Qt::Key_Space);
    }
    // A click on the node's own tick box.
    static void clicCase(KeyedTree* t, const QString& cle)
    {
        QTreeWidgetItem* it = t->item(cle);
        // An ASSERT in a void helper leaves the helper, not the test: the failure is recorded and
        // the caller goes on with its next line.
        ASSERT_NE(it, nullptr);
        t->ensureVisible(cle);
        QStyleOptionViewItem opt;
        opt.initFrom(t->viewport());
        opt.rect = t->visualItemRect(it);
        // Without HasCheckIndicator the style would reserve no room for a tick box and the
        // rectangle asked for below would be of no use. The option is filled in as an item view
        // would, so that the style returns where the box is drawn.
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = it->text(0);
        const QRect caseRect = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t);
        input::mouseClick(t->viewport(), Qt::LeftButton, {}, caseRect.center());
    }
    static void clicModele(QListWidget* l, const QString& nom)
    {
        // findItems returns an empty list for an unknown name; value(0) then gives a null pointer
        // instead of reading out of bounds, and the assertion reports the name.
        QListWidgetItem* it = l->findItems(nom, Qt::MatchExactly).value(0);
        ASSERT_NE(it, nullptr) << nom.toStdString();
        input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(it)));
    }
    void photo(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        // Pictures are optional: without the variable the helper returns at once and adds no delay
        // to the test. The folder must already exist, since saving a pixmap does not create it.
        if (dossier.isEmpty())
            return;
        // Keeps the event loop running for 300 ms, so that pending layout and painting are done
        // before the picture is grabbed.
        QTest::qWait(300);
        w->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }
    QString texte(FormMailing* f, const char* champ) { return f->champ(QString::fromLatin1(champ))->text(); }
    QStringList cles(KeyedTree* t)
    {
        QStringList r;
        // Tree positions count from 1, so the loop runs to count() inclusive. The keys come back
        // in tree order, which lets a test compare the whole list at once.
        for (int i = 1; i <= t->count(); ++i)
            r << t->keyAt(i);
        return r;
    }
    int evenements(qint64 num)
    {
        // Events are tied to their campaign by a marker inside the Detail text, so they are
        // counted with a pattern that allows text on both sides of it.
        return db.scalar(QStringLiteral("select count(*) from Evenements where Detail like ?"),
                         {QStringLiteral("%") + marqueurCampagne(num) + QStringLiteral("%")})
            .toInt();
    }

    QWidget* zone = nullptr;
    std::vector<QString> envois;
    // Number of sends after which the stub clicks stop. 0 means no stop, because the size compared
    // with it is at least 1 after the push.
    size_t arretApres = 0;
};

}  // namespace

// The recipient tree of an e-mail campaign: a click on a node tells its state ("Etat : Non
// envoyé, non initialisé" before the campaign is saved); a click on a ticked category's arrow
// only opens or closes it, without a word.
TEST_P(FenetreCampagnes, TheArrowOfATickedCategoryOpensItWithoutTellingAState)
{
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(0));
    KeyedTree* t = f->liste();
    ASSERT_TRUE(t->contains(QStringLiteral("PROSPECTS")));
    basculer(t, QStringLiteral("PROSPECTS"));
    ASSERT_TRUE(t->checked(QStringLiteral("PROSPECTS")));
    QTreeWidgetItem* categorie = t->item(QStringLiteral("PROSPECTS"));
    const QRect r = t->visualItemRect(categorie);
    // Qt draws the arrow in the indentation to the left of the item's rectangle, so half an
    // indentation left of its edge falls in the middle of the arrow.
    const QPoint fleche(r.left() - t->indentation() / 2, r.center().y());
    // The state is read before the click and the test expects the opposite after it, so it does
    // not depend on whether the tree starts open or closed.
    const bool ouverte = categorie->isExpanded();
    {
        MessageRecorder m;
        test::input::mouseClick(t->viewport(), Qt::LeftButton, {}, fleche);
        EXPECT_TRUE(m.shown.isEmpty()) << m.shown.value(0).texte.toStdString();
        EXPECT_NE(categorie->isExpanded(), ouverte);
        EXPECT_TRUE(t->checked(QStringLiteral("PROSPECTS")));
    }
    {
        MessageRecorder m;
        // The same row clicked on its label does tell a state, which proves that the silence above
        // came from the arrow and not from a tree that ignores clicks.
        test::input::mouseClick(t->viewport(), Qt::LeftButton, {}, t->centreNoeud(QStringLiteral("PROSPECTS")));
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, EtatNonInitialise);
    }
}

// Follows one campaign from an empty form to its row in the list. Each refusal is checked twice,
// by its message and by the number of rows in Campagnes: none after the save without a template,
// still one after the second save.
TEST_P(FenetreCampagnes, NewEmailCampaignTickedSavedOnceAndListed)
{
    FormMailing* f = ouvrirFormMailing(zone);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), u"2");
    // The sender field is hidden until a kind is chosen; picking the e-mail picture on the next
    // line shows it, together with the label that opens the compose window.
    EXPECT_FALSE(f->Expediteur()->isVisible());
    clic(f->imageMenu(0));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"Mailing");
    EXPECT_EQ(texte(f, "EtatCampagne"), EtatEnCreation);
    EXPECT_EQ(texte(f, "Utilisateur"), u"Jean Dupont");
    EXPECT_TRUE(f->Expediteur()->isVisible());
    EXPECT_TRUE(f->Label1()->isVisible());
    // Two categories, two companies, six contacts; nobody ticked yet.
    KeyedTree* l = f->liste();
    ASSERT_EQ(l->count(), 10);
    EXPECT_EQ(texte(f, "NbDestinataires"), u"0");
    EXPECT_EQ(f->Modele()->count(), 1) << "only the e-mail template";

    // The category of Acme ticks its company and its four contacts.
    basculer(l, QStringLiteral("CLIENTS"));
    // Keys in the recipient tree are built by joining: the category in capitals, then the company
    // name, here CLIENTS and Acme.
    EXPECT_TRUE(l->checked(QStringLiteral("CLIENTSAcme")));
    EXPECT_EQ(texte(f, "NbDestinataires"), u"4");
    // One contact unticked: the company and the category stay ticked.
    const QString premier = l->keyAt(3);
    ASSERT_EQ(l->parentKey(premier), QStringLiteral("CLIENTSAcme"));
    {
        // The tick box has its own behaviour: it changes the state in silence, while a click on
        // the label would show a message. The count drops from 4 to 3.
        MessageRecorder m;
        clicCase(l, premier);
        EXPECT_TRUE(m.shown.isEmpty()) << "a click on a tick box tells no state";
    }
    EXPECT_FALSE(l->checked(premier));
    EXPECT_TRUE(l->checked(QStringLiteral("CLIENTS")));
    EXPECT_EQ(texte(f, "NbDestinataires"), u"3");

    // Without a template the save is refused, and nothing is written.
    {
        MessageRecorder m;
        clic(f->ImageSave());
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageSansModele);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 0);

    clicModele(f->Modele(), QStringLiteral("Relance"));
    // Picking a template copies its subject and its body into the form; the campaign then works on
    // that copy, which the compose window below can change without touching the subject.
    EXPECT_EQ(f->Sujet()->text(), u"Nos offres");
    EXPECT_TRUE(f->corpsCampagne().contains(u"Bonjour"));
    photo(f, QStringLiteral("formmailing_email_1600"));

    // "Modifier le mail avant envoi": the compose window edits the body and hands it back.
    QString recu;
    // Stands in for the compose window: it keeps the body it was given and hands an edited one
    // back at once through the callback, so the new body is in the form when the click returns.
    composeWindow().editerCorpsCampagne = [&](const QString& html, std::function<void(const QString&)> rendu) {
        recu = html;
        rendu(QStringLiteral("<p>Bonjour à tous</p>"));
    };
    input::mouseClick(f->Label1(), Qt::LeftButton);
    // The hook captured a local variable by reference, so it is emptied as soon as the click is
    // over.
    composeWindow().editerCorpsCampagne = {};
    EXPECT_TRUE(recu.contains(u"Bonjour"));
    EXPECT_EQ(f->corpsCampagne(), u"<p>Bonjour à tous</p>") << "kept without the entities the view gets";
    EXPECT_EQ(f->Sujet()->text(), u"Nos offres");

    clic(f->ImageSave());
    // The reference shown starts with the campaign's number; reading that leading number gives the
    // key used in the queries and in the node of the list.
    const qint64 num = nombreEnTete(texte(f, "NumCampagne"));
    ASSERT_GT(num, 0);
    // One event for each ticked contact: 4 in the category less the one unticked. The tree drops
    // from 10 nodes to 3 because categories and companies are no longer shown.
    EXPECT_EQ(evenements(num), 3);
    EXPECT_EQ(l->count(), 3) << "the tree of a saved campaign shows its events";
    // The list groups campaigns under their date: the date node comes first, then the campaign
    // node.
    EXPECT_EQ(cles(f->TreeView1()), (QStringList{QStringLiteral("31/01/2027"), cleNoeudCampagne(num)}));
    EXPECT_EQ(f->TreeView1()->text(cleNoeudCampagne(num)), u"E-mails JD, 3Dest.");
    {
        MessageRecorder m;
        clic(f->ImageSave());
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageDejaEnregistree);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 1);
}

// A stop must lose nothing and repeat nothing. Six recipients are split by the stop into 4 and 2,
// and the test compares the addresses sent to, the counter on screen and the counter stored in the
// database.
TEST_P(FenetreCampagnes, RunStoppedByTheStopButtonResumesWithTheOthers)
{
    FormMailing* f = ouvrirFormMailing(zone);
    {
        MessageRecorder m;
        // Start with no campaign set up is answered by a single message and goes no further.
        clic(f->ImageStart());
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageEnregistrerDabord);
    }
    clic(f->imageMenu(0));
    basculer(f->liste(), QStringLiteral("CLIENTS"));
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    clicModele(f->Modele(), QStringLiteral("Relance"));
    clic(f->ImageSave());
    ASSERT_EQ(texte(f, "NbDestinataires"), u"6");

    // The fourth message's send clicks "Arrêter ou suspendre": the run ends before the fifth.
    arretApres = 4;
    {
        // This recorder answers yes to the questions the run asks. The first one must name the
        // kind and the number of recipients before anything leaves.
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
        ASSERT_GE(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, questionConfirmation(QStringLiteral("Mailing"), QStringLiteral("6")));
    }
    EXPECT_EQ(envois.size(), 4u);
    // The screen counts what was sent in this run, 4, while the stored counter stays at 0 until a
    // run goes to its end; the resumed run then stores 6 and not 2.
    EXPECT_EQ(texte(f, "NbRealise"), u"4");
    EXPECT_EQ(texte(f, "EtatCampagne"), EtatEnCours);
    const qint64 num = nombreEnTete(texte(f, "NumCampagne"));
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 0)
        << "a stopped run stores no count";
    EXPECT_TRUE(f->ImageSave()->isEnabled());

    arretApres = 0;
    {
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
        EXPECT_EQ(m.shown.last().texte, MessageEnvoiTermine + QStringLiteral(" : 2 messages envoyés."));
    }
    ASSERT_EQ(envois.size(), 6u);
    // A set drops duplicates, so 6 sends and 6 distinct addresses together show that the second
    // run skipped the first 4 recipients.
    EXPECT_EQ(std::set<QString>(envois.begin(), envois.end()).size(), 6u) << "nobody twice";
    EXPECT_EQ(texte(f, "EtatCampagne"), EtatRealisee);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 6);
}

// A campaign opened again after a run that was cut while two messages left: they show in
// doubt, and "Démarrer" first asks whether to send to them again. "Non" leaves them and the
// end says so; at the next start "Oui" sends to them.
TEST_P(FenetreCampagnes, SendsLeftInDoubtAreAskedAboutBeforeARun)
{
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(0));
    basculer(f->liste(), QStringLiteral("CLIENTS"));
    clicModele(f->Modele(), QStringLiteral("Relance"));
    clic(f->ImageSave());
    const qint64 num = nombreEnTete(texte(f, "NumCampagne"));
    ASSERT_GT(num, 0);
    // The killed run: two events hold the doubt, one the success.
    const QList<qint64> evenements = [&] {
        QList<qint64> l;
        Recordset rs = db.openRecordset(QStringLiteral("select Num from Evenements where Detail like ? order by Num"),
                                        {QStringLiteral("*") + marqueurCampagne(num) + QStringLiteral("*")}, ReadOnly);
        // A recordset that failed to open skips the loop and leaves the list empty; the size check
        // below then stops the test before any index is used.
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            l << rs.toLong(QStringLiteral("Num"));
        return l;
    }();
    ASSERT_EQ(evenements.size(), 4);
    // Builds the cut run by hand: event 0 is marked as sent, 1 and 2 as unconfirmed, and 3 keeps
    // no mark. One recipient is therefore done, two are in doubt and one was not reached.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ajouterMarqueEvenement(db, evenements[i], i == 0 ? MarqueReussi : MarqueNonConfirme));
    // Clicking the campaign in the list loads it again, so the form takes in the marks just
    // written to the database. Its counter includes the sends in doubt: 1 + 2 = 3.
    clicNoeud(f->TreeView1(), cleNoeudCampagne(num));
    EXPECT_EQ(texte(f, "NbRealise"), u"3");

    QStringList questions;
    bool renvoyer = false;
    const MessageHandler avant = setMessageHandler([&](const QString& t, int) {
        questions << t;
        // Answers no to the question about the two doubtful sends while renvoyer is false, and yes
        // to everything else, so the run itself is confirmed both times.
        return t == questionNonConfirmes(2) && !renvoyer ? ReponseNon : ReponseOui;
    });
    clic(f->ImageStart());
    // Three messages at least: the question about the doubt, then the confirmation, and the
    // closing report as the last one.
    ASSERT_GE(questions.size(), 3);
    EXPECT_EQ(questions[0], questionNonConfirmes(2));
    EXPECT_EQ(envois.size(), 1u) << "only the one never sent to";
    EXPECT_TRUE(questions.last().endsWith(QStringLiteral("2 envois d'une exécution interrompue restent non confirmés : "
                                                         "ces destinataires ont peut-être reçu le message.")))
        << questions.last().toStdString();

    questions.clear();
    renvoyer = true;
    clic(f->ImageStart());
    EXPECT_EQ(questions.value(0), questionNonConfirmes(2));
    // envois keeps growing over both runs: 1 from the first and 2 from the second. The counter
    // goes from 3 to 4 and not to 6, because the doubtful sends were already in it.
    EXPECT_EQ(envois.size(), 3u) << "the two in doubt, on the user's word";
    EXPECT_EQ(texte(f, "NbRealise"), u"4");
    EXPECT_EQ(texte(f, "EtatCampagne"), EtatRealisee);
    // The handler captured local variables by reference, so the previous one is put back before
    // they go out of scope.
    setMessageHandler(avant);
}

// Checks that opening a saved campaign brings back its fields from the database and that deleting
// it removes both its row and its events. The reference and number are kept in locals because the
// form is emptied in between by starting an SMS campaign.
TEST_P(FenetreCampagnes, OpenedFromTheListThenDeleted)
{
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(0));
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    clicModele(f->Modele(), QStringLiteral("Relance"));
    clic(f->ImageSave());
    const QString ref = texte(f, "NumCampagne");
    const qint64 num = nombreEnTete(ref);

    // Another campaign started, then the saved one opened again from the list.
    clic(f->imageMenu(3));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"SMS");
    EXPECT_FALSE(f->Label1()->isVisible());
    EXPECT_TRUE(texte(f, "NumCampagne").isEmpty());
    photo(f, QStringLiteral("formmailing_sms_1600"));
    // A date node only groups campaigns, so the SMS campaign being set up must stay on screen
    // untouched.
    clicNoeud(f->TreeView1(), QStringLiteral("31/01/2027"));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"SMS") << "a date node opens nothing";
    EXPECT_EQ(f->liste()->count(), 0);
    clicNoeud(f->TreeView1(), cleNoeudCampagne(num));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"Mailing");
    EXPECT_EQ(texte(f, "NumCampagne"), ref);
    EXPECT_EQ(texte(f, "NbDestinataires"), u"2");
    EXPECT_EQ(texte(f, "EtatCampagne"), EtatEnCreation);
    ASSERT_NE(f->Modele()->currentItem(), nullptr);
    EXPECT_EQ(f->Modele()->currentItem()->text(), u"Relance");
    EXPECT_EQ(f->Sujet()->text(), u"Nos offres");
    EXPECT_TRUE(f->Expediteur()->isVisible());
    // The reopened campaign shows its events, one for each of the two Prospects contacts, and not
    // the category and company tree used to choose them.
    EXPECT_EQ(f->liste()->count(), 2);

    // A click on a recipient not yet sent tells its state.
    {
        MessageRecorder m;
        clicNoeud(f->liste(), f->liste()->keyAt(1));
        ASSERT_EQ(m.shown.size(), 1);
        // After the save a recipient has an event waiting to be sent, so the state told differs
        // from the one an unsaved campaign gives.
        EXPECT_EQ(m.shown[0].texte, EtatInitialise);
    }

    {
        // A no to the question must leave the row in place; the yes that follows is then known to
        // be what deletes it.
        MessageRecorder m(ReponseNon);
        clic(f->Supprimer());
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, QuestionSuppression);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 1);
    {
        MessageRecorder m(ReponseOui);
        clic(f->Supprimer());
    }
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 0);
    EXPECT_EQ(evenements(num), 0);
    EXPECT_EQ(f->TreeView1()->count(), 0);
    EXPECT_EQ(texte(f, "NumCampagne"), ref) << "the reference of the deleted campaign stays shown";
    EXPECT_TRUE(texte(f, "EtatCampagne").isEmpty());
    EXPECT_EQ(texte(f, "NbRealise"), u"0");
    EXPECT_EQ(f->liste()->count(), 0);
}

// The form follows its host's size, first when opened at 1366 by 768 and again when the host grows
// while the form is open. The same visit covers what the phoning and letter kinds show and hide.
TEST_P(FenetreCampagnes, SmallScreenAndOtherKinds)
{
    zone->resize(1366, 768);
    FormMailing* f = ouvrirFormMailing(zone);
    EXPECT_EQ(f->size(), zone->size());
    clic(f->imageMenu(1));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"Phoning");
    EXPECT_FALSE(f->Label1()->isVisible());
    photo(f, QStringLiteral("formmailing_phoning_1366"));
    {
        // The recorder takes any message the letter kind may show when nobody can be written to;
        // the test does not require one.
        MessageRecorder m;
        clic(f->imageMenu(2));
    }
    EXPECT_EQ(texte(f, "TypeCampagne"), u"Courrier");
    EXPECT_EQ(f->liste()->count(), 0) << "no company has a postal address";
    zone->resize(1600, 1000);
    EXPECT_EQ(f->size(), zone->size());
}

// Walks a phoning round: start, result button, next, typed note, previous, then the campaign
// opened again from the list. The number of the event on the panel tells which recipient is shown,
// and the database tells what was written for it.
TEST_P(FenetreCampagnes, PhoningRoundFromThePanel)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values (9, 'Cabinet Sud', 'Prospects', '2 place Bellecour', '69002', 'Lyon')")));
    // Neither contact is given a title, yet the script is expected to say "madame" for Anne and
    // "monsieur" for Bob.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Telephone) values "
                                          "(9, 'Anne', 'Roux', 'Gérante', '0472000001'), (9, 'Bob', 'Lenoir', 'Acheteur', '0472000002')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Script', '3', '', '<p>Bonjour #titrelong# #prenom# #nom#</p>', 'Jean')")));
    QList<int> declenches;
    setProcessTrigger([&](int n, const QString&) { declenches << n; });
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(1));
    EXPECT_TRUE(f->CadrePhoning()->isVisible());
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    // The Prospects category also holds Bureau Nord, whose two contacts have no telephone; only
    // the two of Cabinet Sud are counted.
    EXPECT_EQ(texte(f, "NbDestinataires"), u"2");
    clicModele(f->Modele(), QStringLiteral("Script"));
    clic(f->ImageSave());
    ASSERT_FALSE(texte(f, "NumCampagne").isEmpty());
    {
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
    }
    EXPECT_TRUE(f->Societe()->text().startsWith(u"Cabinet Sud\n2 place Bellecour\n69002 Lyon\nAnne Roux"));
    // The fields in the script really are merged here, although the fixture's merge stub returns
    // its text unchanged: the phoning panel does not go through that stub.
    EXPECT_TRUE(f->corpsCampagne().contains(u"Bonjour madame Anne Roux")) << f->corpsCampagne().toStdString();
    const qint64 premier = f->phoning().NumEvt;
    // The result button appends the user's name and the result to the recipient's own event, so
    // the Detail text is checked by its end.
    clic(f->BoutonResultat(4));
    EXPECT_TRUE(db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {premier})
                    .toString()
                    .endsWith(u"Jean Dupont : Intéressé"));
    EXPECT_TRUE(f->Detail()->toPlainText().contains(EtatAppele));
    photo(f, QStringLiteral("formmailing_phoning_panel_1600"));

    clic(f->Suivant());
    EXPECT_GT(f->phoning().NumEvt, premier);
    EXPECT_TRUE(f->corpsCampagne().contains(u"Bonjour monsieur Bob Lenoir"));
    // The field takes the focus before the keys are sent. Return stores the note as an event of
    // its own, whose Detail is exactly the typed text, and empties the field for the next one.
    f->TexteSaisi()->setFocus();
    input::keyClicks(f->TexteSaisi(), QStringLiteral("Rappeler demain 10h"));
    input::keyClick(f->TexteSaisi(), Qt::Key_Return);
    EXPECT_TRUE(f->TexteSaisi()->text().isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail = 'Rappeler demain 10h'")).toInt(), 1);
    // From the start of the round to the note, the process trigger fired once, with number 6.
    EXPECT_EQ(declenches, QList<int>{6});
    clic(f->Precedent());
    EXPECT_EQ(f->phoning().NumEvt, premier);

    // Reopened from the list, the round starts again at its first recipient; the tree shows
    // the called one as handled.
    clicNoeud(f->TreeView1(), f->TreeView1()->keyAt(2));
    EXPECT_EQ(f->phoning().NumEvt, premier);
    EXPECT_EQ(texte(f, "NbRealise"), u"1");
    // The trigger captured the local list by reference and must not outlive it.
    setProcessTrigger({});
}

// HTML letters are printed together as one document, with a page break between letters and none
// before the first: 2 letters give 2 bodies and 1 break.
TEST_P(FenetreCampagnes, LetterCampaignPrintsOnePageOfLetters)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values (9, 'Cabinet Sud', 'Prospects', '2 place Bellecour', '69002', 'Lyon')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values "
                                          "(9, 'Anne', 'Roux', 'Gérante'), (9, 'Bob', 'Lenoir', 'Acheteur')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre', '1', '', '<HTML><p>Madame, Monsieur</p></HTML>', 'Jean')")));
    // The unique_ptr handed over on the next line owns the recorder; this raw pointer is only for
    // reading it, and stays valid until the previous printer is put back at the end of the test.
    auto* enregistreur = new PagePrintRecorder;
    auto precedent = installPagePrinter(std::unique_ptr<PagePrinter>(enregistreur));
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(2));
    EXPECT_EQ(texte(f, "TypeCampagne"), u"Courrier");
    // A category, a company and its two contacts. Acme and Bureau Nord have no postal address and
    // do not appear.
    ASSERT_EQ(f->liste()->count(), 4);
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    clicModele(f->Modele(), QStringLiteral("Lettre"));
    clic(f->ImageSave());
    {
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
    }
    ASSERT_EQ(enregistreur->pages.size(), 1);
    const QString page = QString::fromUtf8(enregistreur->pages[0].bytes);
    EXPECT_EQ(page.count(u"Madame, Monsieur"), 2);
    EXPECT_EQ(page.count(u"page-break-before"), 1);
    EXPECT_EQ(enregistreur->previews, 1);
    installPagePrinter(std::move(precedent));
}

// Word processing letters are printed one by one, so a stop can fall between two of them. Unlike a
// stopped e-mail run, this one stores its count, and the next start picks up at the letter not yet
// made.
TEST_P(FenetreCampagnes, WordProcessingLettersOneJobEachAndStop)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values (9, 'Cabinet Sud', 'Prospects', '2 place Bellecour', '69002', 'Lyon')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values "
                                          "(9, 'Anne', 'Roux', 'Gérante'), (9, 'Bob', 'Lenoir', 'Acheteur'), "
                                          "(9, 'Cid', 'Blanc', 'Chef')")));
    platform::TextControl modele;
    modele.setSelText(QStringLiteral("Lettre pour "));
    // Moves the insertion point to the end, so that the field lands after the text; the merged
    // letter then reads "Lettre pour Roux".
    modele.setSelStart(-1);
    InsertFieldTo(modele, QStringLiteral("nom"), false);
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre TT', '4', '', ?, 'Jean')"),
                           {QString::fromUtf8(modele.saveToMemory(platform::TextControl::Rtf))}));
    QStringList lettres;
    // This static hook receives each merged letter in place of the printer. It clicks stop while
    // the second letter is being handled, so that letter is still complete and counted.
    FormMailing::imprimerLettre() = [&](platform::TextControl& tx) {
        lettres << tx.text();
        if (lettres.size() == 2 && formMailing())
            clic(formMailing()->ImageStop());
    };
    FormMailing* f = ouvrirFormMailing(zone);
    clic(f->imageMenu(2));
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    clicModele(f->Modele(), QStringLiteral("Lettre TT"));
    // This type of template is previewed in the text control, and the HTML view is hidden.
    EXPECT_TRUE(f->TXViewer()->isVisible());
    EXPECT_FALSE(f->WebBrowser1()->isVisible());
    photo(f, QStringLiteral("formmailing_courrier_1600"));
    clic(f->ImageSave());
    {
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
    }
    EXPECT_EQ(lettres, (QStringList{QStringLiteral("Lettre pour Roux"), QStringLiteral("Lettre pour Lenoir")}))
        << "one job per letter; the stop ends the letters before the third";

    // Each letter made is recorded on its recipient's event, and counted; started again, the
    // campaign makes only the letter it had not made.
    const qint64 num = nombreEnTete(texte(f, "NumCampagne"));
    ASSERT_GT(num, 0);
    const auto marquees = [&](const QString& marque) {
        // The mark must come after the campaign's marker in the same Detail text, so marks left by
        // another campaign are not counted.
        return db.scalar(QStringLiteral("select count(*) from Evenements where Detail like ?"),
                         {QStringLiteral("%") + marqueurCampagne(num) + QStringLiteral("%") + marque + QStringLiteral("%")})
            .toInt();
    };
    EXPECT_EQ(marquees(MarqueImprimee), 2);
    // No event is left in doubt by the stop: the two letters made carry the printed mark and the
    // third carries neither.
    EXPECT_EQ(marquees(MarqueImpressionNonConfirmee), 0);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 2);
    EXPECT_EQ(texte(f, "NbRealise"), u"2");
    // Emptied so that the list holds the second run alone; its size then goes from 0 to 1, which
    // does not reach the stop at 2 again.
    lettres.clear();
    {
        MessageRecorder m(ReponseOui);
        clic(f->ImageStart());
    }
    FormMailing::imprimerLettre() = {};
    EXPECT_EQ(lettres, QStringList{QStringLiteral("Lettre pour Blanc")});
    EXPECT_EQ(marquees(MarqueImprimee), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes where Num = ?"), {num}).toInt(), 3);
}


// A template edited and saved while a campaign shows it: the old program kept the text it had
// read at the pick until a restart, in the preview, the letters printed and the messages sent.
// Each kind takes the saved text at once, without a pick again.
TEST_P(FenetreCampagnes, ATemplateSavedWhileShownIsTakenAtOnceByThePreviewAndTheRun)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values (9, 'Cabinet Sud', 'Prospects', '2 place Bellecour', '69002', 'Lyon')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values "
                                          "(9, 'Anne', 'Roux', 'Gérante')")));
    // Makes a word processing template from a fixed text followed by the name field, as RTF. It
    // serves for both the old and the new version, so they differ only in the text.
    const auto rtf = [](const QString& texte) {
        platform::TextControl t;
        t.setSelText(texte);
        t.setSelStart(-1);
        InsertFieldTo(t, QStringLiteral("nom"), false);
        return QString::fromUtf8(t.saveToMemory(platform::TextControl::Rtf));
    };
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre', '1', '', '<HTML><p>Ancienne lettre</p></HTML>', 'Jean')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre TT', '4', '', ?, 'Jean')"),
                           {rtf(QStringLiteral("Ancien courrier pour "))}));
    struct Cas {
        int image;  // the command picture of the kind
        const char* modele;
        qint16 type;
        QString nouveau;
        const char* attendu;  // in the preview and in what the run gives
    };
    const Cas cas[] = {
        {0, "Relance", ModeleEmail, QStringLiteral("<HTML><body><p>Nouvelle relance</p></body></HTML>"), "Nouvelle relance"},
        {2, "Lettre", ModeleHtml, QStringLiteral("<HTML><p>Nouvelle lettre</p></HTML>"), "Nouvelle lettre"},
        {2, "Lettre TT", ModeleTraitementTexte, rtf(QStringLiteral("Nouveau courrier pour ")), "Nouveau courrier pour Roux"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.modele);
        // Each case starts from a new form and an empty send list, so a text found later cannot
        // come from the case before.
        delete formMailing();
        envois.clear();
        FormMailing* f = ouvrirFormMailing(zone);
        clic(f->imageMenu(c.image));
        // The two categories are not interchangeable: the e-mail case uses Acme's contacts, while
        // the letter cases need the postal address that only Cabinet Sud has.
        basculer(f->liste(), c.image == 0 ? QStringLiteral("CLIENTS") : QStringLiteral("PROSPECTS"));
        clicModele(f->Modele(), QString::fromLatin1(c.modele));
        // Saved under the same name and type while the form shows it. The template is not clicked
        // again, so a new text in the preview can only come from the save.
        ASSERT_TRUE(SaveModele(QString::fromLatin1(c.modele), c.type, QStringLiteral("Nos offres"), c.nouveau));
        // Lets the event loop run briefly, so an update that was queued by the save reaches the
        // form before the preview is read.
        QTest::qWait(50);
        const QString attendu = QString::fromUtf8(c.attendu);
        // The preview of a word processing template is not merged, so only its fixed text is
        // looked for. The name Roux appears in the printed letter, which is compared with the full
        // expected text.
        if (c.type == ModeleTraitementTexte)
            EXPECT_TRUE(f->TXViewer()->control()->text().contains(QStringLiteral("Nouveau courrier pour")))
                << f->TXViewer()->control()->text().toStdString();
        else
            EXPECT_TRUE(f->corpsCampagne().contains(attendu)) << f->corpsCampagne().toStdString();

        auto* enregistreur = new PagePrintRecorder;
        auto precedent = installPagePrinter(std::unique_ptr<PagePrinter>(enregistreur));
        QStringList lettres;
        FormMailing::imprimerLettre() = [&](platform::TextControl& tx) { lettres << tx.text(); };
        QString corpsEnvoye;
        // Replaces the fixture's factory for this case, because the body of the message has to be
        // kept here and not its address.
        FormMailing::servicesRun() = [&] {
            ServicesEnvoi s = servicesProgramme();
            s.fusionner = [](const QString& t, qint32, qint32, bool) { return t; };
            s.envoyer = [&](const MessageCampagne& m, const EtapesEnvoi&) {
                corpsEnvoye += m.html;
                return ResultatEnvoi{IssueEnvoi::Envoye, {}};
            };
            return s;
        };
        clic(f->ImageSave());
        {
            MessageRecorder m(ReponseOui);
            clic(f->ImageStart());
        }
        FormMailing::imprimerLettre() = {};
        // Each kind is checked where its output ends up: the message body for e-mail, the page
        // printer for HTML letters, the letter hook for word processing. The last gives exactly
        // one letter, as Cabinet Sud has a single contact in this test.
        if (c.type == ModeleEmail)
            EXPECT_TRUE(QTest::qWaitFor([&] { return corpsEnvoye.contains(attendu); }, 10000)) << corpsEnvoye.toStdString();
        else if (c.type == ModeleHtml)
            EXPECT_TRUE(!enregistreur->pages.empty() && QString::fromUtf8(enregistreur->pages[0].bytes).contains(attendu));
        else
            EXPECT_EQ(lettres, QStringList{attendu});
        installPagePrinter(std::move(precedent));
    }
}

// A letter campaign started before it was saved prints first: a printer that does not answer
// leaves nothing recorded (no campaign row, no event in any follow-up, the state as it was)
// and says so; once the printer takes the letters, the campaign is saved with its events and
// counts its letters. Both kinds of template go through the program's page printer.
TEST_P(FenetreCampagnes, LetterCampaignIsRecordedOnlyOnceThePrinterTookTheLetters)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values (9, 'Cabinet Sud', 'Prospects', '2 place Bellecour', '69002', 'Lyon')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values "
                                          "(9, 'Anne', 'Roux', 'Gérante'), (9, 'Bob', 'Lenoir', 'Acheteur')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre', '1', '', '<HTML><p>Madame, Monsieur</p></HTML>', 'Jean')")));
    platform::TextControl tt;
    tt.setSelText(QStringLiteral("Lettre pour "));
    tt.setSelStart(-1);
    InsertFieldTo(tt, QStringLiteral("nom"), false);
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                          "values ('Lettre TT', '4', '', ?, 'Jean')"),
                           {QString::fromUtf8(tt.saveToMemory(platform::TextControl::Rtf))}));
    const auto compte = [this](const char* sql) { return db.scalar(QString::fromLatin1(sql)).toInt(); };

    for (const char* modele : {"Lettre", "Lettre TT"}) {
        SCOPED_TRACE(modele);
        // Both passes use the same database, so campaigns and events of the first are removed;
        // otherwise the counts of 0 and 1 below would not hold for the second.
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Campagnes")));
        ASSERT_TRUE(db.execute(QStringLiteral("delete from Evenements")));
        // The raw pointer is kept so that the outcome can be switched from refused to printed
        // while the same printer stays installed.
        auto* imprimante = new PagePrintRecorder;
        ScopedPagePrinter installee{std::unique_ptr<PagePrinter>(imprimante)};
        imprimante->outcome = PrintOutcome::Refused;
        FormMailing* f = ouvrirFormMailing(zone);
        clic(f->imageMenu(2));
        basculer(f->liste(), QStringLiteral("PROSPECTS"));
        clicModele(f->Modele(), QString::fromLatin1(modele));
        const QString etat = texte(f, "EtatCampagne");
        {
            MessageRecorder m(ReponseOui);
            // Start is clicked without a save before it, which is the path under test: the
            // campaign has no number yet.
            clic(f->ImageStart());
            ASSERT_FALSE(m.shown.isEmpty());
            EXPECT_EQ(m.shown.last().texte, MessageImprimanteMuette);
        }
        EXPECT_EQ(compte("select count(*) from Campagnes"), 0);
        EXPECT_EQ(compte("select count(*) from Evenements"), 0) << "no letter was printed, none is in a follow-up";
        // Compared with the text read before the start, so the check holds whatever that state
        // was.
        EXPECT_EQ(texte(f, "EtatCampagne"), etat);
        EXPECT_TRUE(texte(f, "NumCampagne").isEmpty());

        imprimante->outcome = PrintOutcome::Printed;
        {
            MessageRecorder m(ReponseOui);
            // Same form, same ticks, same template: the refused start must have left them usable,
            // since nothing is chosen again here.
            clic(f->ImageStart());
            for (const auto& vu : m.shown)
                EXPECT_NE(vu.texte, MessageImprimanteMuette);
        }
        EXPECT_EQ(compte("select count(*) from Campagnes"), 1);
        EXPECT_EQ(compte("select NbRealise from Campagnes"), 2);
        EXPECT_EQ(compte("select count(*) from Evenements where NumSoc = 9"), 2);
        EXPECT_FALSE(texte(f, "NumCampagne").isEmpty());
        EXPECT_EQ(texte(f, "NbRealise"), u"2");
        // The recorder lives through both starts. The two painted jobs are the two letters of the
        // accepted start, while the HTML previews count one for each start, the refused one
        // included.
        if (QByteArray(modele) == "Lettre TT")
            EXPECT_EQ(imprimante->paintedJobs.size(), 2) << "one job per letter";
        else
            EXPECT_EQ(imprimante->previews, 2);
        delete formMailing();
    }
}


// "Statistiques" opens the statistics window on the fields of the campaign shown; opening any
// node of the list unloads it first, so the next click computes the new campaign.
TEST_P(FenetreCampagnes, StatisticsReadTheCampaignShownAndAnotherCampaignUnloadsThem)
{
    struct Lu {
        QString num, type, date, nb;
    };
    std::vector<Lu> lus;
    int decharges = 0;
    enregistrerFenetre(QStringLiteral("FormStatCom"), [&lus] {
        const ProgramState& st = state();
        lus.push_back({st.fieldText(fields::FormMailing::NumCampagne), st.fieldText(fields::FormMailing::TypeCampagne),
                       st.fieldText(fields::FormMailing::DateCampagne), st.fieldText(fields::FormMailing::NbDestinataires)});
    });
    reportHooks().DechargerFormStatCom = [&decharges] { ++decharges; };
    // Empties both hooks in a destructor, so they are cleared even when an ASSERT leaves the test
    // early. Being declared after lus and decharges, it is destroyed before them, and no hook is
    // left pointing at dead variables.
    struct Nettoyage {
        ~Nettoyage()
        {
            enregistrerFenetre(QStringLiteral("FormStatCom"), {});
            reportHooks().DechargerFormStatCom = {};
        }
    } nettoyage;

    FormMailing* f = ouvrirFormMailing(zone);
    ASSERT_TRUE(f->Statistiques()->isEnabled());
    clic(f->imageMenu(0));
    basculer(f->liste(), QStringLiteral("PROSPECTS"));
    clicModele(f->Modele(), QStringLiteral("Relance"));
    clic(f->ImageSave());
    const QString ref = texte(f, "NumCampagne");
    const qint64 num = nombreEnTete(ref);
    clic(f->Statistiques());
    ASSERT_EQ(lus.size(), 1u);
    EXPECT_EQ(lus[0].num, ref);
    EXPECT_EQ(lus[0].type, u"Mailing");
    EXPECT_EQ(lus[0].date, texte(f, "DateCampagne"));
    EXPECT_TRUE(lus[0].date.startsWith(QStringLiteral("31/01/2027"))) << lus[0].date.toStdString();
    EXPECT_EQ(lus[0].nb, u"2");
    // Setting up, saving and opening the statistics of the same campaign does not unload the
    // window.
    EXPECT_EQ(decharges, 0);

    // A new SMS campaign set up: its own, still empty, fields are what a click reads.
    clic(f->imageMenu(3));
    clic(f->Statistiques());
    ASSERT_EQ(lus.size(), 2u);
    EXPECT_EQ(lus[1].type, u"SMS");
    // The kind has changed but there is no number before a save, so nothing of the first campaign
    // may show through.
    EXPECT_TRUE(lus[1].num.isEmpty());

    // A date node reads no campaign but still unloads the window; the campaign node too.
    clicNoeud(f->TreeView1(), QStringLiteral("31/01/2027"));
    EXPECT_EQ(decharges, 1);
    clicNoeud(f->TreeView1(), cleNoeudCampagne(num));
    EXPECT_EQ(decharges, 2);
    clic(f->Statistiques());
    ASSERT_EQ(lus.size(), 3u);
    EXPECT_EQ(lus[2].num, ref);
    EXPECT_EQ(lus[2].nb, u"2");
}

// Without the statistics window in the program the button is greyed and a click does nothing.
TEST_P(FenetreCampagnes, StatisticsButtonGreyedWithoutTheWindow)
{
    FormMailing* f = ouvrirFormMailing(zone);
    // No test window is registered here, and the button reflects that as soon as the form opens.
    // This relies on the other statistics test having removed its own registration.
    EXPECT_FALSE(f->Statistiques()->isEnabled());
    clic(f->Statistiques());
    EXPECT_TRUE(f->isVisible());
}

// Brought to the front, the screen turns the filter window shown to the campaign list and
// closes the candidate information card.
TEST_P(FenetreCampagnes, ActivationTurnsTheFilterToCampaignsAndClosesTheCandidateCard)
{
    // The filter window works on a company list, supplied here by an in-memory tree. These locals
    // must outlive the window, which is closed at the end of the test.
    MemoryTreeNodes arbre{true};
    ListeSocietes liste{arbre};
    ContexteListe ctx{liste};
    FormFiltre* filtre = ouvrirFormFiltre(ctx);
    ASSERT_NE(filtre, nullptr);
    // Both values are set to the opposite of what is expected, so the checks after the form opens
    // show a real change.
    FormFiltre::CMailing() = false;
    filtre->setQuelleListe(QStringLiteral("0"));
    filtre->show();
    state().setSetting(QStringLiteral("Infobulles"), QStringLiteral("0"));
    AfficherInfoCandidat(500, 2400, 0, QStringLiteral("Durand Léa - Infirmière - 4"));
    ASSERT_NE(currentCandidateCard(), nullptr);

    ouvrirFormMailing(zone);
    EXPECT_TRUE(FormFiltre::CMailing());
    EXPECT_EQ(filtre->QuelleListe(), u"1");
    EXPECT_EQ(currentCandidateCard(), nullptr);

    // Hidden, the filter window keeps its mode.
    filtre->hide();
    FormFiltre::CMailing() = false;
    filtre->setQuelleListe(QStringLiteral("0"));
    // Asks for the form again while it is already open, which brings it to the front a second
    // time; with the filter hidden, flag and list choice must stay as just set.
    ouvrirFormMailing(zone);
    EXPECT_FALSE(FormFiltre::CMailing());
    EXPECT_EQ(filtre->QuelleListe(), u"0");
    filtre->close();
    // The flag is static and would carry over into later tests.
    FormFiltre::CMailing() = false;
}

// Parameterised tests run only once instantiated; here the whole set runs on the SQLite engine
// alone.
INSTANTIATE_TEST_SUITE_P(Sqlite, FenetreCampagnes, ::testing::Values(Engine::SQLite), test::engineParamName);
