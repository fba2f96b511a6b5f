// The company import assistant driven offscreen with real clicks and keys: the steps and
// panels, the pasted list and the simplified entry written to the base, the Outlook sources
// through their hooks, and the openers other windows use.
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/ui/FormAssistImportSoc.h"
#include "database/SharedDatabase.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Footer.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace orv;

namespace {

namespace champs = fields::FormAssistImportSoc;

// Drives one import assistant window per test against a fresh base in its own folder, then checks
// the panels shown, the rows written and the calls made to other modules. The helpers act as a
// user would: source picks a radio button, cliquer presses a numbered button, taper types into a
// named box, while compter reads the base back. SetUp puts the folder, the base and the hooks in
// place before the window is created. Tests that need other hooks or fields delete the window, set
// them and open it again. State, hooks and shared base are global, so TearDown must undo them all.
class Assistant : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        // The folder and the user name go in before OuvrirBase, so that the base and everything
        // opened after it work with this test's values.
        state().Chemin = test::freshFolder(QStringLiteral("data"));
        QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
        state().Utilisateur = QStringLiteral("Anne");
        db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        // Both hooks capture the fixture, so they may not outlive it; TearDown replaces them with
        // empty ones.
        importSocietesHooks().rafraichirListe = [this] { ++reconstructions; };
        importSocietesHooks().afficherSociete = [this](qint32 n) { affichee = n; };
        w = amenerAssistImportSoc();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the base still exist. A window that has
        // already unloaded itself leaves the QPointer null, and deleting null does nothing.
        delete w.data();
        // Tests put lambdas here that capture their own locals by reference, and those are gone
        // once the test body ends. Left in place, they would also enable sources that another test
        // expects to find disabled.
        champs::lireMails() = nullptr;
        champs::importerContacts() = nullptr;
        importSocietesHooks() = {};
        db.close();
        BaseCommune().close();
        BaseCommune() = Database();
        state().reset();
    }
    // Clicks the centre of the button's caption, the inner widget that receives the mouse, and
    // requires the button to be visible, so a step that hides it makes the test fail here.
    void cliquer(int n)
    {
        BoutonOrv* b = w->bouton(n);
        ASSERT_TRUE(b && b->isVisible()) << "BoutonOrv" << n;
        input::mouseClick(b->caption(), Qt::LeftButton, {}, b->caption()->rect().center());
    }
    void source(int n)
    {
        auto* b = w->findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(n));
        ASSERT_TRUE(b && b->isEnabled()) << n;
        // A radio button reacts only over its indicator and label, so the click lands 8 pixels
        // from the left edge rather than in the middle, which may be empty on a wide button.
        input::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        ASSERT_TRUE(b->isChecked());
    }
    // Keys are added to what the box already holds; a test that wants to replace a default value
    // clears the box first.
    void taper(const QString& champ, const QString& texte)
    {
        QWidget* c = w->champ(champ);
        ASSERT_TRUE(c && c->isVisible()) << champ.toStdString();
        c->setFocus();
        input::keyClicks(c, texte);
    }
    qint64 compter(const QString& sql) { return db.scalar(sql).toLongLong(); }

    Database db;
    // Becomes null by itself when the assistant is destroyed, which is how a test sees it unload.
    QPointer<FormAssistImportSoc> w;
    int reconstructions = 0;
    // Stays 0 as long as no company has been shown, so 0 also proves that a failed save opened
    // nothing.
    qint32 affichee = 0;
};

TEST_F(Assistant, PastedListStepsAndResult)
{
    MessageRecorder messages;
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Assistant d'importation"));
    source(FormAssistImportSoc::ListeEmails);
    cliquer(2);
    ASSERT_TRUE(w->cadreAffiche(1));
    EXPECT_TRUE(w->cadre(1)->isVisible());
    EXPECT_TRUE(w->etapeAffichee());

    cliquer(2);  // nothing pasted yet
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Veuillez d'abord coller les adresses E-mails dans le réceptacle ci-dessus"));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 0);

    taper(QStringLiteral("Categorie"), QStringLiteral("salon "));
    // Inserted at the cursor, after the typed "salon ", which gives "salon été". The base must
    // hold SALON ETE: upper case, accents removed.
    static_cast<QLineEdit*>(w->champ(QStringLiteral("Categorie")))->insert(QStringLiteral("été"));
    w->receptacle()->setFocus();
    // One address with a display name and one bare, separated by a semicolon. Both are at acme.fr,
    // so they give two contacts but a single company.
    input::keyClicks(w->receptacle(), QStringLiteral("Paul <paul.martin@acme.fr>; lea@acme.fr"));
    cliquer(2);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Categorie = 'SALON ETE'")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 2);
    EXPECT_TRUE(w->cadreAffiche(4));
    EXPECT_EQ(w->resultat()->text(), QStringLiteral("traitement terminé 2 Contacts intégrés"));
    EXPECT_EQ(w->info()->text(), QStringLiteral("Traitement terminé"));
    // With the box emptied and button 2 hidden, another click cannot import the same list twice.
    EXPECT_TRUE(w->receptacle()->toPlainText().isEmpty());
    EXPECT_FALSE(w->bouton(2)->isVisible());
    // One refresh for the whole run, not one per contact.
    EXPECT_EQ(reconstructions, 1);

    // "Précédent" uncovers the source panel, then the list of sources; "Suivant" shows the
    // panel again before any import runs.
    cliquer(3);
    // The result panel lay over the source panel, which counted as shown all along; each step back
    // removes one layer.
    EXPECT_FALSE(w->cadreAffiche(4));
    EXPECT_TRUE(w->cadreAffiche(1));
    EXPECT_TRUE(w->bouton(2)->isVisible());
    cliquer(3);
    EXPECT_FALSE(w->cadreAffiche(1));
    cliquer(2);
    EXPECT_TRUE(w->cadreAffiche(1));
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts")), 2);
}

TEST_F(Assistant, CategoryListFollowsTheCompanyScreen)
{
    // The categories are set while no assistant exists, so the new one finds them when it is
    // built.
    delete w.data();
    state().setField(fields::FormProspect::ListeCategories,
                     QStringList{QStringLiteral("CLIENTS"), QStringLiteral("PROSPECTS"), QStringLiteral("CONTACTS PRIVES")});
    w = amenerAssistImportSoc();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    source(FormAssistImportSoc::ListeEmails);
    cliquer(2);
    QListWidget* l = w->listeCategories();
    ASSERT_EQ(l->count(), 3);
    EXPECT_EQ(l->item(0)->text(), QStringLiteral("CLIENTS"));
    EXPECT_EQ(l->item(2)->text(), QStringLiteral("CONTACTS PRIVES"));
    EXPECT_FALSE(l->isVisible());
    input::mouseClick(w->image2(), Qt::LeftButton);
    ASSERT_TRUE(l->isVisible());
    // Rows count from 0, so item 1 is PROSPECTS. The row's rectangle is in viewport coordinates,
    // hence the click on the viewport and not on the list.
    input::mouseClick(l->viewport(), Qt::LeftButton, {}, input::pointDeLigne(l->viewport(), l->visualItemRect(l->item(1))));
    EXPECT_EQ(w->texte(QStringLiteral("Categorie")), QStringLiteral("PROSPECTS"));
    EXPECT_FALSE(l->isVisible());
}

TEST_F(Assistant, ManualEntrySavesOpensTheCompanyAndGoes)
{
    MessageRecorder messages;
    source(FormAssistImportSoc::Saisie);
    cliquer(2);
    ASSERT_TRUE(w->cadreAffiche(3));
    EXPECT_EQ(w->texte(QStringLiteral("Categorie")), QStringLiteral("CREATION MANUELLE"));
    // The category filled in by default does not count as content: with nothing else entered, the
    // save is refused.
    cliquer(2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Contenu insuffisant"));

    taper(QStringLiteral("RaisonSociale"), QStringLiteral("Atelier d'Ici"));
    taper(QStringLiteral("CP"), QStringLiteral("69001"));
    taper(QStringLiteral("Nom"), QStringLiteral("martin"));
    cliquer(2);
    // The quote is doubled for SQL. Pays was never typed, so FRANCE comes from the save itself.
    ASSERT_EQ(compter(QStringLiteral("select count(*) from Societes where RaisonSociale = 'Atelier d''Ici' and Pays = 'FRANCE'")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Nom = 'MARTIN'")), 1);
    // The table holds a single company, so its Num can be read without a condition.
    EXPECT_EQ(affichee, qint32(compter(QStringLiteral("select Num from Societes"))));
    EXPECT_FALSE(w->isVisible());
    // The hidden assistant unloads itself within a second; the next one starts at step one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 3000));
    w = amenerAssistImportSoc();
    EXPECT_FALSE(w->cadreAffiche(3));
    EXPECT_FALSE(w->etapeAffichee());
}

TEST_F(Assistant, AFailedSaveKeepsTheEntryAndSaysSo)
{
    MessageRecorder messages;
    // Without this table the save cannot complete. The check on Societes at the end shows that no
    // company is left behind by the failed attempt.
    ASSERT_TRUE(db.execute(QStringLiteral("drop table Evenements")));
    ouvrirSaisieNouvelleSociete();
    taper(QStringLiteral("RaisonSociale"), QStringLiteral("ACME"));
    cliquer(2);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].texte.startsWith(QStringLiteral("Enregistrement impossible"))) << messages.shown[0].texte.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->texte(QStringLiteral("RaisonSociale")), QStringLiteral("ACME"));
    EXPECT_EQ(affichee, 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 0);
}

TEST_F(Assistant, PastedIdentityFillsTheEntry)
{
    ouvrirSaisieNouvelleSociete();
    EXPECT_TRUE(w->cadreAffiche(3));
    EXPECT_EQ(w->sourceChoisie(), int(FormAssistImportSoc::Saisie));
    auto* zone = static_cast<QPlainTextEdit*>(w->champ(QStringLiteral("TexteAction")));
    zone->setFocus();
    // Three characters stay below the length that starts the analysis.
    input::keyClicks(zone, QStringLiteral("Abc"));
    EXPECT_TRUE(w->texte(QStringLiteral("RaisonSociale")).isEmpty()) << "short texts are not analysed";
    zone->clear();
    // Inserted in one go, as a paste would be, so the analysis sees the whole text. The name comes
    // from the line "ACME Industrie", put in upper case, and the postcode from "75002 Paris".
    zone->insertPlainText(QStringLiteral("Paul MARTIN\nDirecteur commercial\nACME Industrie\n12 rue de la Paix\n75002 Paris\n"
                                         "Tél : 01 42 33 44 55\npaul.martin@acme-industrie.fr\n"));
    EXPECT_EQ(w->texte(QStringLiteral("RaisonSociale")), QStringLiteral("ACME INDUSTRIE"));
    EXPECT_EQ(w->texte(QStringLiteral("CP")), QStringLiteral("75002"));
    EXPECT_EQ(w->texte(QStringLiteral("Email")), QStringLiteral("paul.martin@acme-industrie.fr"));
    EXPECT_TRUE(w->texte(QStringLiteral("TexteAction")).startsWith(QStringLiteral("Paul MARTIN")));
    cliquer(2);
    // The pasted text is kept as the detail of an event, so the street survives there too; * is
    // the wildcard in this LIKE.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail like '*12 rue de la Paix*'")), 1);
}

// A company name longer than its column: the box stops at 50 characters and the footer says
// so, whether the name is typed or comes from a pasted identity; the company saved twice is
// found the second time under the name as stored.
TEST_F(Assistant, ANameLongerThanItsColumnIsCutAndToldAndFoundAgain)
{
    QStringList pied;
    // The handler captures the local list, so the previous one is put back before the test ends.
    const FooterHandler ancien = setFooterHandler([&](const QString& t) { pied << t; });
    const QString longue = QStringLiteral("Société Coopérative d'Intérêt Collectif des Ateliers Réunis de Lyon");
    // Guards the sample itself: it has 67 characters, so the box keeps the first 50, ending in
    // "des Atelie", and drops 17.
    ASSERT_GT(longue.size(), 50);

    ouvrirSaisieNouvelleSociete();
    taper(QStringLiteral("RaisonSociale"), longue);
    EXPECT_EQ(w->texte(QStringLiteral("RaisonSociale")), longue.left(50));
    ASSERT_FALSE(pied.isEmpty());
    EXPECT_EQ(pied.last(), QStringLiteral("Texte coupé à 50 caractères"));
    taper(QStringLiteral("CP"), QStringLiteral("69001"));
    cliquer(2);
    ASSERT_EQ(compter(QStringLiteral("select count(*) from Societes")), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select RaisonSociale from Societes")).toString(), longue.left(50));

    // A pasted identity whose company, read from its mail domain, is longer than the box: cut
    // by the box and said.
    delete w.data();
    // Emptied so that the message from the typed name cannot satisfy the check on the pasted one.
    pied.clear();
    w = ouvrirSaisieNouvelleSociete();
    auto* zone = static_cast<QPlainTextEdit*>(w->champ(QStringLiteral("TexteAction")));
    // No line names a company here, so the name is taken from the domain, whose 54 characters
    // before ".fr" exceed the box by 4. This entry is never saved.
    zone->insertPlainText(QStringLiteral("Paul MARTIN\nDirecteur commercial\n12 rue de la Paix\n69001 Lyon\n"
                                         "p.martin@cooperative-des-ateliers-reunis-de-la-region-lyonnaise.fr\n"));
    const QString nom = w->texte(QStringLiteral("RaisonSociale"));
    ASSERT_EQ(nom.size(), 50) << nom.toStdString();
    EXPECT_TRUE(pied.contains(QStringLiteral("Texte coupé à 50 caractères"))) << pied.join(u'|').toStdString();

    // Typed again whole, the name finds the company stored cut: its contact joins it.
    delete w.data();
    w = ouvrirSaisieNouvelleSociete();
    taper(QStringLiteral("RaisonSociale"), longue);
    taper(QStringLiteral("CP"), QStringLiteral("69001"));
    taper(QStringLiteral("Nom"), QStringLiteral("martin"));
    cliquer(2);
    // Still one company: the 67 characters typed are cut to the same 50 that were stored, so the
    // lookup matches and only the contact is added.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes")), 1);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Contacts where Nom = 'MARTIN'")), 1);
    setFooterHandler(ancien);
}

TEST_F(Assistant, MailAnalysisForcesProspectCreationForItsRunOnly)
{
    delete w.data();
    QList<std::pair<int, QString>> appels;
    QString pendant;
    // Stands in for the mail module and notes the setting as it is during the call, since the
    // assistant puts it back afterwards.
    champs::lireMails() = [&](int jours, const QString& dossier) {
        appels << std::make_pair(jours, dossier);
        pendant = state().setting(QStringLiteral("CreactionProspect"));
    };
    state().setSetting(QStringLiteral("CreactionProspect"), QStringLiteral("0"));
    w = amenerAssistImportSoc();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    source(FormAssistImportSoc::AnalyseOutlook);
    cliquer(2);
    ASSERT_TRUE(w->cadreAffiche(5));
    EXPECT_TRUE(appels.isEmpty());
    // The box opens with a default number of days; without this, the 7 would be added to it.
    static_cast<QLineEdit*>(w->champ(QStringLiteral("NbJours")))->clear();
    taper(QStringLiteral("NbJours"), QStringLiteral("7"));
    cliquer(2);
    ASSERT_EQ(appels.size(), 1);
    EXPECT_EQ(appels[0], std::make_pair(7, QStringLiteral("Boîte de réception")));
    // Creation is forced to 1 while the mails are read, then the user's 0 is back once the call
    // returns.
    EXPECT_EQ(pendant, QStringLiteral("1"));
    EXPECT_EQ(state().setting(QStringLiteral("CreactionProspect")), QStringLiteral("0"));
    EXPECT_EQ(w->info()->text(), QStringLiteral("Intégration terminée"));
    EXPECT_TRUE(w->cadreAffiche(4));

    // From the mailbox: the setting stays, no result panel; "Choisir un autre dossier"
    // empties the folder so the store asks for one.
    cliquer(3);
    // Makes the assistant believe the mailbox window is open, which selects the other behaviour.
    state().setField(QStringLiteral("FormMessagerie.Visible"), true);
    input::mouseClick(w->bouton(7)->caption(), Qt::LeftButton, {}, w->bouton(7)->caption()->rect().center());
    ASSERT_EQ(appels.size(), 2);
    EXPECT_EQ(appels[1], std::make_pair(7, QString()));
    EXPECT_EQ(pendant, QStringLiteral("0"));
    EXPECT_FALSE(w->cadreAffiche(4));

    // "Précédent" goes back to the list of sources; another source starts at its panel.
    cliquer(3);
    EXPECT_FALSE(w->cadreAffiche(5));
    source(FormAssistImportSoc::ListeEmails);
    cliquer(2);
    EXPECT_TRUE(w->cadreAffiche(1));
    EXPECT_EQ(appels.size(), 2);
}

TEST_F(Assistant, ContactFolderThroughTheMailModule)
{
    delete w.data();
    QStringList dossiers;
    // This hook takes no arguments: it reads the folder from the state, and writes the chosen
    // folder and the progress back there for the assistant to display.
    champs::importerContacts() = [&] {
        dossiers << state().fieldText(champs::DossierContacts);
        if (dossiers.last().isEmpty())
            state().setField(champs::DossierContacts, QStringLiteral("Contacts/Clients"));
        state().setField(champs::ProgressBar1, 100);
    };
    w = amenerAssistImportSoc();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data()));
    source(FormAssistImportSoc::ContactsOutlook);
    cliquer(2);
    ASSERT_TRUE(w->cadreAffiche(2));
    cliquer(2);  // the panel's own buttons run the import
    EXPECT_TRUE(dossiers.isEmpty());
    cliquer(5);
    cliquer(6);
    // Button 5 imports the folder shown, "Contacts" by default; button 6 empties it first, so the
    // hook picks one, and that choice then appears in the box.
    EXPECT_EQ(dossiers, (QStringList{QStringLiteral("Contacts"), QString()}));
    EXPECT_EQ(w->texte(QStringLiteral("DossierContacts")), QStringLiteral("Contacts/Clients"));
    EXPECT_EQ(w->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);
}

TEST_F(Assistant, SourcesWithoutTheirModuleAreDisabled)
{
    // No mail hook is set in this test, so these sources cannot be chosen, while the pasted list
    // and the manual entry need no module.
    for (int s : {0, 2, 3, 4, 5})
        EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(s))->isEnabled()) << s;
    for (int s : {1, 7})
        EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(s))->isEnabled()) << s;
    EXPECT_EQ(w->findChild<QRadioButton*>(QStringLiteral("SourceCV6")), nullptr);
}

TEST_F(Assistant, CapturedIdentityOpensTheEntryFilled)
{
    SaisieSimplifiee s;
    s.RaisonSociale = QStringLiteral("GARAGE CENTRAL");
    s.Ville = QStringLiteral("Bordeaux");
    s.Categorie = categories_import::CaptureInternet;
    FormAssistImportSoc* f = ouvrirSaisieIdentite(s);
    EXPECT_EQ(f, w.data()) << "the loaded assistant is reused";
    EXPECT_TRUE(f->cadreAffiche(3));
    EXPECT_EQ(f->sourceChoisie(), int(FormAssistImportSoc::Saisie));
    EXPECT_TRUE(f->etapeAffichee());
    EXPECT_EQ(f->texte(QStringLiteral("Categorie")), QStringLiteral("CAPTURE SUR INTERNET"));
    // A name, a town and a category are enough to save, without any contact.
    cliquer(2);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Categorie = 'CAPTURE SUR INTERNET'")), 1);

    // The opener selects the mail source and its panel directly, although no hook is set and a
    // click on that radio button would be refused.
    FormAssistImportSoc* m = ouvrirAnalyseMails();
    EXPECT_TRUE(m->cadreAffiche(5));
    EXPECT_EQ(m->sourceChoisie(), int(FormAssistImportSoc::AnalyseOutlook));
}

// Produces pictures for a person to look at and checks no content; it is skipped unless the folder
// is given in the environment.
TEST_F(Assistant, Screenshots)
{
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (dossier.isEmpty())
        GTEST_SKIP() << "ORV_SCREENSHOT_DIR not set";
    const QSize ecran = QGuiApplication::primaryScreen()->size();
    // The screen size is part of each name, so runs at different sizes do not overwrite one
    // another.
    const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
    auto photo = [&](const QString& nom) {
        // Lets pending layout and painting finish before the window is captured.
        waitProcessingEvents(300);
        w->grab().save(QDir(dossier).filePath(nom + suffixe));
    };
    photo(QStringLiteral("assistsoc-sources"));
    ouvrirSaisieNouvelleSociete(QStringLiteral("Paul MARTIN\nDirecteur commercial\nACME Industrie\n12 rue de la Paix\n"
                                               "75002 Paris\nTél : 01 42 33 44 55\npaul.martin@acme-industrie.fr\n"));
    photo(QStringLiteral("assistsoc-saisie"));
    // Back to the list of sources, since the radio buttons are picked from there.
    cliquer(3);
    source(FormAssistImportSoc::ListeEmails);
    cliquer(2);
    w->receptacle()->setPlainText(QStringLiteral("Paul <paul.martin@acme.fr>; lea@acme.fr"));
    photo(QStringLiteral("assistsoc-liste"));
    // Runs a real import into the test base, so the last picture shows the result panel with its
    // count.
    cliquer(2);
    photo(QStringLiteral("assistsoc-resultat"));
}

}
