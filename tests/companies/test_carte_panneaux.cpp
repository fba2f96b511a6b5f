// The company card's own panels driven as a user does: the follow-up tree with its event
// menu, search and quick entry; the finance page; the documents list; the links panel; the
// process page. An embedded base in the sandbox; the events written through the engine.
#include "FenetresLaissees.h"
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/FenetresSocietes.h"
#include "companies/ListeSocietes.h"
#include "companies/ui/CadreDocuments.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/CadreOpportunites.h"
#include "companies/ui/CadreSuivi.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shell/ui/FormAccueil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace orv;

namespace {

namespace F = fields::FormProspect;

// Every test runs on a new sandbox base that holds one company, ALPHA, put on the card through the
// program state. The state, the hook tables and the shared base are global to the process, so
// SetUp fills them from empty and TearDown empties them again; a global that a test changes has to
// be covered in both.
class PanneauxCarte : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so the windows left behind are blamed on the
        // test before and not on this one. It comes first, ahead of anything in SetUp that could
        // create a window.
        ASSERT_EQ(test::fenetresAffichees(), QStringList()) << "left open by an earlier test";
        // The mark that TearDown measures against: windows created after this point are destroyed
        // there.
        fenetresAvant_ = test::fenetresExistantes();
        state().reset();
        setOpenRetryDelays(0, 0);
        state().Chemin = test::freshFolder(QStringLiteral("carte"));
        state().Utilisateur = QStringLiteral("Anne");
        // Each right is granted, so a refusal can only come from a test that shortens this list
        // itself, as the finance test does.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        db = OuvrirBase();
        BaseCommune() = db;
        ASSERT_TRUE(db.isOpen());
        // The three hook tables are emptied before installCadreSuivi(): the other way round,
        // whatever it registers in them would be wiped.
        eventViews() = {};
        companyScreen() = {};
        fenetresSocietes() = {};
        installCadreSuivi();
        CadreSuivi::setAnimations(false);
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ALPHA', 'CLIENTS')")));
        // Read right after the insert, before another row can change the last id. evenement()
        // writes this number as NumSoc and the panels read it from the state field, which is what
        // ties the events to the card.
        num = static_cast<qint32>(db.lastInsertId());
        state().setField(F::Num, QString::number(num));
        state().setField(F::RaisonSociale, QStringLiteral("ALPHA"));
    }
    // Windows go first, while the hooks and the base still exist for their closing code. The
    // record set is closed before the base, and both Database copies are then replaced by empty
    // ones.
    void TearDown() override
    {
        test::detruireFenetresDepuis(fenetresAvant_);
        // The hooks set by the tests capture locals of the test body by reference. The body has
        // returned by now, so these functions must be dropped before anything can call them.
        eventViews() = {};
        companyScreen() = {};
        fenetresSocietes() = {};
        setProcessTrigger({});
        EnregCommun().Close();
        BaseCommune().close();
        BaseCommune() = Database();
        db = Database();
        state().reset();
    }
    // Writes an event straight into the base and returns its number, from which the tree key is
    // made: event 3 is node "s3". Without a creation date the event counts as created at its own
    // date. EXPECT is used because the ASSERT macros need a function that returns void.
    qint64 evenement(const QDateTime& quand, const QString& detail, const QDateTime& creation = {})
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Anne', ?)"),
                               {num, quand, creation.isValid() ? creation : quand, detail}));
        return db.lastInsertId();
    }
    // The engine closes the shared base after each write: reads open it again.
    QVariant detail(qint64 n)
    {
        // An invalid QVariant from here means that no such event is left, which is how the
        // deletion is checked.
        db = OuvrirBase();
        return db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {n});
    }
    // A click on a node of the tree, as the pointer does it.
    static void cliquer(CadreSuivi& c, QTreeWidgetItem* item, Qt::MouseButton bouton)
    {
        // A missing node fails the test but only leaves this helper: the caller's next lines still
        // run.
        ASSERT_TRUE(item);
        // visualItemRect() is in viewport coordinates, so the click is sent to the viewport and
        // not to the tree itself. The item must be laid out, hence a shown tree.
        const QPoint p = input::pointDeLigne(c.listeSuivi()->viewport(), c.listeSuivi()->visualItemRect(item));
        input::mouseClick(c.listeSuivi()->viewport(), bouton, {}, p);
    }
    static void clic(QWidget* w) { input::mouseClick(w, Qt::LeftButton); }

    Database db;
    // QPointer goes null when its widget dies, so a window destroyed during a test leaves no
    // dangling entry in the list.
    QList<QPointer<QWidget>> fenetresAvant_;
    qint32 num = 0;
};

// Three events, one of each kind the menu treats differently, go through right click, menu action
// and double click. The steps build on each other: the appointment is marked done before the call
// is deleted, and the e-mail is the one left at the end.
TEST_F(PanneauxCarte, FollowUpTreeAndItsEventMenu)
{
    // The clock stands between the call of 1 December and the appointment of the 20th, so what is
    // past and what is to come does not depend on the day the test runs.
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    const qint64 appel = evenement(QDateTime(QDate(2026, 12, 1), QTime(9, 0)), QStringLiteral("(Contact téléphonique) Appel de M. Durand"));
    const qint64 rdv = evenement(QDateTime(QDate(2026, 12, 20), QTime(14, 0)), QStringLiteral("(Rendez-vous / Entretien) RDV devis\r\nSalle B"),
                                 QDateTime(QDate(2026, 12, 2), QTime(9, 0)));
    // The sender and the subject are read back from this text, so its layout matters. The tags in
    // the subject are there to prove the escaping further down.
    const qint64 courriel = evenement(QDateTime(QDate(2026, 11, 3), QTime(9, 0)),
                                      QStringLiteral("Réception E-mail de : Paul <paul@exemple.fr>\r\nSujet : Devis <b>urgent</b>"));
    CadreSuivi c;
    // The right click has to return with the menu still up, since the next checks read its
    // visibility and the state of its actions.
    c.setMenuNonBloquant(true);
    c.resize(600, 500);
    c.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&c));
    c.InitSuivi();
    QTreeWidgetItem* nRdv = c.noeud(QStringLiteral("s%1").arg(rdv));
    ASSERT_TRUE(nRdv);
    EXPECT_TRUE(nRdv->font(0).bold());
    EXPECT_TRUE(c.noeud(QStringLiteral("Décembre 2026"))) << "a separator before the second month";
    EXPECT_TRUE(c.actionEnCours());

    // Right click on the appointment: its menu, "Marquer comme effectué" enabled.
    cliquer(c, nRdv, Qt::RightButton);
    // The click also records the node in NodeSel, the state field checked again at the end for the
    // separator.
    EXPECT_EQ(state().fieldText(F::NodeSel), QStringLiteral("s%1").arg(rdv));
    EXPECT_TRUE(c.menuEvenements()->isVisible());
    EXPECT_TRUE(c.action(QStringLiteral("MenuEvtTE"))->isEnabled());
    EXPECT_FALSE(c.action(QStringLiteral("MenuRepondre"))->isEnabled());
    EXPECT_TRUE(c.action(QStringLiteral("MenuSupprEvenement"))->isEnabled());
    // Triggering an action from code does not close the popup, so it is hidden by hand first.
    c.menuEvenements()->hide();
    c.action(QStringLiteral("MenuEvtTE"))->trigger();
    EXPECT_TRUE(detail(rdv).toString().contains(QStringLiteral("Tâche exécutée")));
    // The node is looked up again by its key because the rebuild destroys the old items: nRdv must
    // not be used from here on.
    ASSERT_TRUE(c.noeud(QStringLiteral("s%1").arg(rdv)));
    EXPECT_FALSE(c.noeud(QStringLiteral("s%1").arg(rdv))->font(0).bold()) << "the engine rebuilt the tree";
    EXPECT_FALSE(c.actionEnCours());

    // "Supprimer": the engine asks, then the tree loses the node.
    cliquer(c, c.noeud(QStringLiteral("s%1").arg(appel)), Qt::RightButton);
    c.menuEvenements()->hide();
    {
        // The recorder answers yes in the user's place. The braces keep that answer to this one
        // deletion.
        MessageRecorder oui(ReponseOui);
        c.action(QStringLiteral("MenuSupprEvenement"))->trigger();
    }
    EXPECT_FALSE(detail(appel).isValid());
    EXPECT_FALSE(c.noeud(QStringLiteral("s%1").arg(appel)));

    // The e-mail: a right click enables "Ouvrir l'E-mail", which writes the page escaped and
    // fills the compose window.
    QList<FenetresSocietes::Message> messages;
    // Takes the place of the compose window and keeps what it would have been given.
    fenetresSocietes().FormEnvoiMail2 = [&](const FenetresSocietes::Message& m) { messages << m; };
    QList<qint32> fiches;
    eventViews().openEventCard = [&](qint32 n) { fiches << n; };
    cliquer(c, c.noeud(QStringLiteral("s%1").arg(courriel)), Qt::RightButton);
    c.menuEvenements()->hide();
    EXPECT_TRUE(c.action(QStringLiteral("MenuRepondre"))->isEnabled());
    c.action(QStringLiteral("MenuRepondre"))->trigger();
    ASSERT_EQ(messages.size(), 1);
    // Everything after the colon is kept, so the leading space is part of the expected sender, and
    // of the subject too.
    EXPECT_EQ(messages[0].Emetteur, QStringLiteral(" Paul <paul@exemple.fr>"));
    EXPECT_EQ(messages[0].Sujet, QStringLiteral(" Devis <b>urgent</b>"));
    EXPECT_EQ(messages[0].NumSoc, num);
    const QByteArray page = test::readAll(QDir(platform::privateTempFolder()).filePath(QStringLiteral("email.html")));
    EXPECT_TRUE(page.contains("&lt;b&gt;urgent&lt;/b&gt;")) << page.constData();
    // A left double click on the same node opens the event card instead.
    QTreeWidgetItem* nCourriel = c.noeud(QStringLiteral("s%1").arg(courriel));
    // The plain click is needed: Qt's item views treat a double click on a row that was not
    // pressed before as a simple press.
    cliquer(c, nCourriel, Qt::LeftButton);
    input::mouseDClick(c.listeSuivi()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(c.listeSuivi()->viewport(), c.listeSuivi()->visualItemRect(nCourriel)));
    EXPECT_EQ(fiches, QList<qint32>{static_cast<qint32>(courriel)});
    // Still the one message from the menu: the double click did not go through the compose window.
    EXPECT_EQ(messages.size(), 1);

    // "Modifier" and the month separator.
    cliquer(c, c.noeud(QStringLiteral("Décembre 2026")), Qt::LeftButton);
    EXPECT_EQ(state().fieldText(F::NodeSel), QStringLiteral("s%1").arg(courriel)) << "a separator is not a node to act on";
}

TEST_F(PanneauxCarte, QuickEntrySearchAndAllEvents)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    // Weekly events from 1 January to 11 June, all before the fixed date. The base is new, so
    // numbers start at 1 and "Note i" is node s(i+1): "Note 5" is s6. The search checks below rely
    // on this shift.
    for (int i = 0; i < 24; ++i)
        evenement(QDateTime(QDate(2026, 1, 1).addDays(i * 7), QTime(9, 0)), QStringLiteral("Note %1\r\nligne").arg(i));
    CadreSuivi c;
    c.resize(600, 500);
    c.show();
    c.preparerAffichage();
    c.InitSuivi();
    EXPECT_TRUE(c.imageToutAfficher()->isVisible());
    EXPECT_TRUE(c.rechercheS()->isVisible());
    // Month separators are top-level rows too; only event rows carry the user's name in brackets.
    // 22 of the 24 events are expected until the full list is asked for.
    int evenements = 0;
    for (int i = 0; i < c.listeSuivi()->topLevelItemCount(); ++i)
        evenements += c.listeSuivi()->topLevelItem(i)->text(0).contains(QStringLiteral("[Anne]"));
    EXPECT_EQ(evenements, 22);
    clic(c.imageToutAfficher());
    EXPECT_TRUE(c.toutEvenement()->isChecked());
    EXPECT_TRUE(c.noeud(QStringLiteral("s24")));

    // Typing in the follow-up search colours the events whose lines hold the text.
    input::keyClicks(c.rechercheS(), QStringLiteral("no"));
    // A default brush means the row was never painted, unlike the explicit white that a search
    // gives to rows without a match.
    EXPECT_EQ(c.noeud(QStringLiteral("s5"))->background(0), QBrush()) << "two characters change nothing";
    // The box now holds "note 5". It matches "Note 5" whatever the case, but not "Note 15", where
    // a 1 follows the space.
    input::keyClicks(c.rechercheS(), QStringLiteral("te 5"));
    EXPECT_EQ(c.noeud(QStringLiteral("s6"))->background(0).color(), QColor(0xFF, 0xEE, 0xAA));
    EXPECT_EQ(c.noeud(QStringLiteral("s7"))->background(0).color(), QColor(Qt::white));

    // The quick entry: Enter makes the event, the tree shows it, the box is emptied.
    input::keyClicks(c.texteSaisi(), QStringLiteral("Rappeler Mme Martin demain"));
    input::keyClick(c.texteSaisi(), Qt::Key_Return);
    EXPECT_TRUE(c.texteSaisi()->text().isEmpty());
    // The base takes * as its wildcard in a like, not %.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like '*Mme Martin*'")).toInt(), 1);
    // Set up only now, so the single message counted comes from Enter in the emptied box.
    MessageRecorder m;
    input::keyClick(c.texteSaisi(), Qt::Key_Return);
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, QStringLiteral("Veuillez saisir un texte"));
    // The same journal reached through the screen's hook, as other windows would do it: the text
    // is stored exactly as given, without passing through the entry box.
    companyScreen().journaliserTexte(QStringLiteral("Courrier envoyé"));
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail = 'Courrier envoyé'")).toInt(), 1);

    // The hint empties DejaVu and brings the home page, which tells the quick entry; it does
    // nothing while the compose window is up.
    state().setSetting(QStringLiteral("DejaVu"), QStringLiteral("Saisie"));
    // The state field alone plays the part of the open compose window; none is created.
    state().setField(QStringLiteral("FormEnvoiMail2.Visible"), true);
    clic(c.infoSaisie());
    EXPECT_EQ(state().setting(QStringLiteral("DejaVu")), QStringLiteral("Saisie"));
    // No instance at all: the blocked click did not even build the page hidden.
    EXPECT_FALSE(FormAccueil::instance());
    state().setField(QStringLiteral("FormEnvoiMail2.Visible"), false);
    clic(c.infoSaisie());
    EXPECT_TRUE(state().setting(QStringLiteral("DejaVu")).isEmpty());
    ASSERT_TRUE(FormAccueil::instance());
    EXPECT_TRUE(FormAccueil::instance()->isVisible());
    FormAccueil::decharger();
}

TEST_F(PanneauxCarte, FinancePageQuickEntry)
{
    FixedClock horloge(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    CadreFinance f;
    f.resize(700, 400);
    f.show();
    int suivis = 0;
    // No follow-up tree exists in this test, so a counter shows that one entry asks for exactly
    // one rebuild.
    eventViews().rebuildCompanyFollowUp = [&] { ++suivis; };
    clic(f.image7());
    ASSERT_TRUE(f.listeTypeDoc()->isVisible());
    QListWidgetItem* devis = f.listeTypeDoc()->item(0);
    input::mouseClick(f.listeTypeDoc()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(f.listeTypeDoc()->viewport(), f.listeTypeDoc()->visualItemRect(devis)));
    EXPECT_EQ(f.typeDocument()->text(), QStringLiteral("Devis"));
    EXPECT_FALSE(f.listeTypeDoc()->isVisible());
    // The amount is typed without tax and with a decimal comma: 0,50 × 1,20 gives the 0,60
    // expected in the event.
    input::keyClicks(f.totalHT(), QStringLiteral("0,50"));
    input::keyClick(f.totalHT(), Qt::Key_Return);
    ASSERT_EQ(f.listeFinance()->count(), 1);
    // The date is that of the fixed clock, in day/month/year order.
    EXPECT_TRUE(f.listeFinance()->item(0)->text().startsWith(QStringLiteral("15/12/2026 Devis")));
    EXPECT_TRUE(f.totalHT()->text().isEmpty());
    EXPECT_TRUE(f.typeDocument()->text().isEmpty());
    EXPECT_EQ(suivis, 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements")).toString(),
              QStringLiteral("Saisie élément financier :\r\nDevis 0,60 Eur"));  // 0,50 at today's 20 %, as stored
    // Emptied by hand so that the row found next can only have been read again by InitFinance.
    f.listeFinance()->clear();
    companyScreen().InitFinance();
    EXPECT_EQ(f.listeFinance()->count(), 1) << "the finance editor refreshes the page through the screen's hook";

    MessageRecorder m;
    // With 0 in third place the action is refused by a message, which the recorder must already be
    // there to catch.
    state().Droits = QStringLiteral("1;1;0");
    clic(f.nouvelElement());
    ASSERT_EQ(m.shown.size(), 1);
    EXPECT_EQ(m.shown[0].texte, QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"));
}

TEST_F(PanneauxCarte, DocumentsListTakesFilesAndLinksFillFromTheCard)
{
    const QString source = test::freshFolder(QStringLiteral("docs"));
    // Each file holds its own name as content, which is enough for a list that shows names.
    for (const char* nom : {"devis.pdf", "plan.odt"}) {
        QFile f(source + QLatin1Char('/') + QLatin1String(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nom);
    }
    CadreDocuments d;
    d.resize(500, 300);
    d.show();
    // Stands in for the file dialog and gives the same file at each click, which produces the name
    // clash.
    d.choisirFichiers = [&] { return QStringList{source + QStringLiteral("/devis.pdf")}; };
    d.afficher();
    EXPECT_EQ(d.listeFichiers()->count(), 0);
    clic(d.ajoutPJ());
    clic(d.ajoutPJ());
    EXPECT_EQ(d.listeFichiers()->count(), 2) << "the same name twice keeps both files";
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(source + QStringLiteral("/plan.odt"))});
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(mime);
    d.listeFichiers()->setFocus();
    input::keyClick(d.listeFichiers(), Qt::Key_V, Qt::ControlModifier);
    QStringList noms;
    for (int i = 0; i < d.listeFichiers()->count(); ++i)
        noms << d.listeFichiers()->item(i)->text();
    // Sorting makes the check independent of the list's own order. "devis(1).pdf" comes before
    // "devis.pdf" because the bracket has a lower code than the dot.
    noms.sort();
    EXPECT_EQ(noms, (QStringList{"devis(1).pdf", "devis.pdf", "plan.odt"}));

    // The words between # signs are filled from the card. ALPHA and 69001 complete the first link,
    // in lower case for the name; the other two ask for values that this panel does not offer
    // here.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('ANNUAIRE', 'https://annuaire/?q=#raisonsociale#&cp=#cp#')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('CONTACT', 'https://x/#nom#')")));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('SITE', 'https://x/#siteweb#')")));
    state().setField(F::CP, QStringLiteral("69001"));
    CadreLiens l;
    l.show();
    QStringList ouverts;
    // Collects the address instead of opening a browser.
    l.ouvrirAdresse = [&](const QString& a) { ouverts << a; };
    l.remplir();
    ASSERT_EQ(l.listeLiens()->count(), 1) << "no site, and the contact's link stays on the contact card";
    input::mouseClick(l.listeLiens()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l.listeLiens()->viewport(), l.listeLiens()->visualItemRect(l.listeLiens()->item(0))));
    ASSERT_EQ(ouverts.size(), 1);
    EXPECT_TRUE(ouverts[0].startsWith(QStringLiteral("https://annuaire/?q=alpha&cp=69001"))) << ouverts[0].toStdString();
}

TEST_F(PanneauxCarte, ProcessPageHelpAndManualRun)
{
    CadreOpportunites o;
    o.show();
    // With no process counted and no line to show, the page gives its help text in place of the
    // list.
    state().setField(QStringLiteral("Principale.NbProcessus"), 0);
    o.setLignes({});
    o.preparerAffichage();
    EXPECT_TRUE(o.infoProcess()->isVisible());
    EXPECT_EQ(o.infoProcess()->toPlainText(), QStringLiteral("Qu'est-ce qu'un processus automatisé ?"));
    // The line starts with the event number, padded with zeros: 004521 opens card 4521. The list
    // shows only what follows the first space.
    o.setLignes({QStringLiteral("004521N 15/03/2021 Relance client")});
    o.preparerAffichage();
    EXPECT_FALSE(o.infoProcess()->isVisible());
    EXPECT_EQ(o.listeOpportunites()->item(0)->text(), QStringLiteral("15/03/2021 Relance client"));
    QList<qint32> fiches;
    eventViews().openEventCard = [&](qint32 n) { fiches << n; };
    QListWidgetItem* it = o.listeOpportunites()->item(0);
    // The view answers a double click on the row the press before it chose.
    input::mouseClick(o.listeOpportunites()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(o.listeOpportunites()->viewport(), o.listeOpportunites()->visualItemRect(it)));
    input::mouseDClick(o.listeOpportunites()->viewport(), Qt::LeftButton, {}, input::pointDeLigne(o.listeOpportunites()->viewport(), o.listeOpportunites()->visualItemRect(it)));
    EXPECT_EQ(fiches, QList<qint32>{4521});

    QStringList declenches;
    // Notes the process number and the company in the trigger context, read while the trigger
    // runs; "2:" followed by num is one complete entry.
    setProcessTrigger([&](int d, const QString&) {
        declenches << QString::number(d) + QLatin1Char(':') + contexteDeclencheur().NumSocDeclencheur.toString();
    });
    {
        // The answer is reduced to a whole number: 2.5 runs process 2. Cutting the decimals and
        // rounding halves to even both give 2, so this value does not tell them apart.
        InputBoxRecorder r(QStringLiteral("2.5"));
        clic(o.execProcessManuel());
        EXPECT_EQ(r.questions, QStringList{QStringLiteral("Numéro de processus à exécuter ?")});
    }
    {
        // A recorder without an answer returns nothing typed, and no process must start: the list
        // checked below still has its single entry.
        InputBoxRecorder vide;
        clic(o.execProcessManuel());
    }
    EXPECT_EQ(declenches, QStringList{QStringLiteral("2:") + QString::number(num)});
}

}
