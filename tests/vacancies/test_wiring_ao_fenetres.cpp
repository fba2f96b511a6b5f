// The ways into the vacancy windows from the other screens, driven by real clicks: a double
// click on a placement in the calendar's planning opens the placement window on that event; a
// click on a contact's follow-up line naming a vacancy opens the vacancy card; the company
// list's "Créer une description de poste" opens a new card on the shown company.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "agenda/CalendarHooks.h"
#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormNewCal.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/CadreEvt.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "vacancies/DetailAffectation.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/FenetresAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace orv;

namespace {

// Prepares one vacancy, its company and one candidate, then lets each test reach a vacancy window
// from another screen: the calendar, a contact's follow-up or the company list. The screens find
// each other through process-wide functions and named fields of the program state, so a test fills
// these before it opens a screen. The clock is held at 18 March 2026, and TearDown removes the
// windows and empties the function tables that it resets before closing the base.
class CablageFenetresAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("cablagefenetres"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(ouvrirBaseCarteAO());
        ecouterMessagesCarteAO();
        // Company 3 is the employer and company 40 the candidate's own record; the planning events
        // of the first test are written on 40, not on 3.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Telephone, Email, NomContact, Categorie, Proprietaire) values "
                                              "(3, 'Boulangerie Martin', '0299', 'b@m.fr', 'M. Martin', 'CLIENTS', ''), "
                                              "(40, 'PARTICULIER Claire Dubois', '', 'claire@d.fr', '', 'CANDIDATS', '')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Email) values "
                                              "(8, 3, 'Lise', 'Roux', 'lise@m.fr'), (41, 40, 'Claire', 'DUBOIS', 'claire@d.fr')")));
        // This row makes company 40 and contact 41 the candidate Claire Dubois, the name expected
        // in the planning list and in the placement window.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom) values (7, 40, 41, 'DUBOIS', 'Claire')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "DateCreation, Utilisateur) values (12, 3, 8, 'AO-12', 'Comptable', 'Ouvert', ?, 'Anne')"),
                               {QDateTime(QDate(2026, 3, 1), QTime(0, 0))}));
        installFormAO();
        installFenetresAO();
        // The calendar reaches the placement window as the program's composition has it.
        agenda::calendarHooks().ouvrirAffectation = [](qint32 numEvt, const QString& titre) {
            ouvrirEvenementAffectation(numEvt, titre);
        };
    }
    void TearDown() override
    {
        // Each window is looked up and deleted only if it is there, as no test opens them all.
        delete FormAffectation::instance();
        if (FormAO* f = formAO())
            delete f;
        if (FormContact* c = formContact())
            delete c;
        // Replaces the opener registered under this name with an empty one, so the contact window
        // does not stay reachable after the test.
        enregistrerFenetre(QStringLiteral("FormContact"), {});
        if (agenda::FormNewCal* c = agenda::formNewCal())
            delete c;
        // Deleted after the calendar that was opened in it. A Qt parent deletes its children, so
        // the calendar is removed while its own pointer can still be asked for. In the tests
        // without a calendar zone_ is null and nothing happens.
        delete zone_;
        // These tables outlive the test; emptying them keeps the next one from calling functions
        // set here.
        eventViews() = {};
        companyScreen() = {};
        Clock::useSystem();
        fermerCarteAO();
    }

    // Has no parent widget, so the fixture owns it; only the calendar test creates it.
    QWidget* zone_ = nullptr;
};

}  // namespace

// The calendar's planning: a double click on a placement opens the placement window on its
// event; "Valider" rewrites that event and adds none, the candidate named as the text named
// it. A text naming nobody takes the planning row chosen as the candidate's name.
TEST_F(CablageFenetresAO, CalendarPlacementOpensThePlacementWindow)
{
    ChampsAffectation c;
    c.dateDeb = QStringLiteral("16/03/2026");
    c.dateFin = QStringLiteral("30/06/2026");
    c.concernant = QStringLiteral("Claire Dubois");
    c.typeContrat = QStringLiteral("CDD");
    c.fonction = QStringLiteral("Comptable");
    c.raisonSociale = QStringLiteral("Boulangerie Martin");
    c.lieu = QStringLiteral("Rennes");
    c.montant = QStringLiteral("2100 brut");
    c.referenceAO = QStringLiteral("AO-12");
    // The stored text comes from the program's own composer, so the window has to read back what
    // the program writes, not a layout made up for the test.
    const QString detail = ComposerDetailAffectation(c, Clock::today());
    // Adds an event for company 40 and returns its number, as the qint32 that the calendar's hook
    // takes. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    auto evenement = [this](const QDate& jour, const QString& texte) {
        const QDateTime d(jour, QTime(0, 0));
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                              "Detail) values (40, ?, ?, 'Planning', ?)"),
                               {d, d, texte}));
        return qint32(db.lastInsertId());
    };
    const qint32 evt = evenement(QDate(2026, 3, 16), detail);
    // This text holds the dates line alone. It is the case where the candidate's name cannot come
    // from the event.
    const qint32 nu = evenement(QDate(2026, 3, 23), QStringLiteral("AFFECTATION du 23/03/2026 au 27/03/2026\r\n"));
    // Counted after both inserts, so an equal count later means that "Valider" added no event.
    const int avant = db.scalar(QStringLiteral("select count(*) from Evenements")).toInt();

    agenda::installAgendaWindows();
    zone_ = new QWidget;
    zone_->resize(1366, 690);
    zone_->show();
    agenda::FormNewCal* cal = agenda::ouvrirFormNewCal(zone_);
    ASSERT_TRUE(cal);
    input::mouseClick(cal->tuile(2), Qt::LeftButton, {}, cal->tuile(2)->rect().center());
    QApplication::processEvents();
    // The click on the tile must have changed the view before any box is looked for.
    ASSERT_EQ(cal->calendrier().ModeVue, 2);
    // Finds the box by the event number it carries, since its index depends on how the calendar
    // laid out the events. Gives false when the event has no box or the box is hidden, so the
    // caller's ASSERT stops the test there.
    auto doubleClic = [cal](qint32 num) {
        CadreEvt* boite = nullptr;
        for (const auto& [i, b] : cal->calendrier().cadres)
            if (b.data == num)
                boite = cal->cadre(i);
        if (!boite || !boite->isVisible())
            return false;
        // A real mouse reaches the innermost widget under the pointer, so the double click is sent
        // to the child at the centre of the box, or to the box itself when no child covers that
        // point.
        QWidget* cible = boite->childAt(boite->rect().center());
        if (!cible)
            cible = boite;
        input::mouseDClick(cible, Qt::LeftButton, {}, cible->rect().center());
        QApplication::processEvents();
        return true;
    };
    ASSERT_TRUE(doubleClic(evt));

    FormAffectation* f = FormAffectation::instance();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    // The contract type and the amount are not in the vacancy's row, so these values can only have
    // been read from the event's text.
    EXPECT_EQ(f->champ(QStringLiteral("TypeContrat"))->text(), QStringLiteral("CDD"));
    EXPECT_EQ(f->champ(QStringLiteral("DateDeb"))->text(), QStringLiteral("16/03/2026"));
    EXPECT_EQ(f->champ(QStringLiteral("DateFin"))->text(), QStringLiteral("30/06/2026"));
    EXPECT_EQ(f->champ(QStringLiteral("Montant"))->text(), QStringLiteral("2100 brut"));
    EXPECT_EQ(f->champ(QStringLiteral("ReferenceAO"))->text(), QStringLiteral("AO-12"));
    EXPECT_EQ(f->etiquette(0)->text(), QStringLiteral("Claire Dubois"));

    QLineEdit* montant = f->champ(QStringLiteral("Montant"));
    montant->setFocus();
    // Without the selection the typed text would be added to "2100 brut" instead of replacing it.
    montant->selectAll();
    input::keyClicks(montant, QStringLiteral("2300 brut"));
    auto* valider = f->findChild<QPushButton*>(QStringLiteral("Valider"));
    ASSERT_TRUE(valider);
    input::mouseClick(valider, Qt::LeftButton, {}, valider->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), avant);
    const QString stocke = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {evt}).toString();
    // Only the amount was retyped, so the dates and the name at the head of the text must come
    // back as they were.
    EXPECT_TRUE(stocke.startsWith(QStringLiteral("AFFECTATION du 16/03/2026 au 30/06/2026\r\nConcernant : Claire Dubois\r\n")))
        << stocke.toStdString();
    EXPECT_TRUE(stocke.contains(QStringLiteral("Conditions financières : 2300 brut"))) << stocke.toStdString();
    // The window may go only when events run again. Waiting for it keeps the second half from
    // finding this window instead of a new one.
    EXPECT_TRUE(QTest::qWaitFor([] { return FormAffectation::instance() == nullptr; }, 1000));

    // A text that names nobody: the planning row chosen names the candidate.
    QListWidget* lignes = cal->listePlanning();
    ASSERT_GE(lignes->count(), 1);
    QListWidgetItem* claire = lignes->item(0);
    EXPECT_EQ(claire->text().trimmed(), QStringLiteral("Claire Dubois"));
    // The row must be chosen before the double click, as it is the only source of a name for the
    // second event.
    input::mouseClick(lignes->viewport(), Qt::LeftButton, {}, input::pointDeLigne(lignes->viewport(), lignes->visualItemRect(claire)));
    ASSERT_TRUE(doubleClic(nu));
    // Asked for again, because the earlier pointer belongs to the window that has closed. The date
    // now comes from the event's text and the name from the chosen row.
    f = FormAffectation::instance();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->champ(QStringLiteral("DateDeb"))->text(), QStringLiteral("23/03/2026"));
    EXPECT_EQ(f->etiquette(0)->text(), QStringLiteral("Claire Dubois"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A contact's follow-up: a click on the line naming a vacancy opens the vacancy card on it.
TEST_F(CablageFenetresAO, FollowUpLineOpensTheVacancyCard)
{
    const QDateTime jour(QDate(2026, 3, 10), QTime(9, 30));
    // The text has two lines, and the second names the vacancy by its number, 12, not by its
    // reference "AO-12".
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                          "values (3, ?, ?, 'Anne', ?)"),
                           {jour, jour, QStringLiteral("(Rendez-vous / Entretien) Rencontre Lise Roux\r\nRéférence interne : 12")}));
    // The tree's key for an event is "s" and its number, taken here before another insert can
    // change lastInsertId.
    const QString cle = QStringLiteral("s%1").arg(db.lastInsertId());
    // The company screen is not opened in this test, so a request to show a company is accepted
    // and does nothing.
    companyScreen().AfficherItem = [](qint32) {};
    installFormContact();
    // ouvrirFenetre takes only a window's name; company 3 and contact 8 are passed through the
    // program state and must be there before the call.
    state().setField(fields::FormProspect::Num, QStringLiteral("3"));
    state().setField(QStringLiteral("FormContact.NumSoc"), QStringLiteral("3"));
    state().setField(QStringLiteral("FormContact.Num"), QStringLiteral("8"));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormContact")));
    FormContact* c = formContact();
    ASSERT_TRUE(c);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c));
    c->setMenusModaux(false);
    // Clicked only when it is on screen; either way the follow-up tree must be visible afterwards.
    if (c->AfficherSuivi()->isVisible())
        input::mouseClick(c->AfficherSuivi(), Qt::LeftButton);
    KeyedTree* arbre = c->ListeSuivi();
    ASSERT_TRUE(arbre->isVisible());
    ASSERT_TRUE(arbre->contains(cle));
    // Clicked only while the event is closed, because its lines have to be open to be clicked.
    if (!arbre->expanded(cle))
        input::mouseClick(c->Label3(), Qt::LeftButton);
    QString ligne;
    // The line is found by its parent and its text, so the test does not depend on how the keys of
    // the lines are made. If none matches, ligne stays empty and the ASSERT below stops the test.
    for (int i = 0; i < arbre->count(); ++i) {
        const QString k = arbre->keyAt(i);
        if (arbre->parentKey(k) == cle && arbre->text(k).contains(QStringLiteral("Référence interne")))
            ligne = k;
    }
    ASSERT_FALSE(ligne.isEmpty());
    // No card may be open yet; the one found after the click is then known to come from it.
    EXPECT_EQ(formAO(), nullptr);
    input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, arbre->centreNoeud(ligne));
    QApplication::processEvents();

    FormAO* f = formAO();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("Num")), QStringLiteral("12"));
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Comptable"));
    // The program state must name the same vacancy as the card, since other screens read the
    // number there.
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNum), QStringLiteral("12"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The company list's menu on a company: a new card holding the shown company's box, not saved
// yet; the entry is enabled because the card is there.
TEST_F(CablageFenetresAO, CompanyMenuStartsANewCardOnTheCompany)
{
    namespace P = fields::FormProspect;
    // What the company card publishes while it shows company 3.
    fenetresSocietes().AfficherItem = [](qint32 n) {
        // Only the number follows n; the other values are those of company 3, the only company
        // this test clicks.
        state().setField(P::Num, QString::number(n));
        state().setField(P::RaisonSociale, QStringLiteral("Boulangerie Martin"));
        state().setField(P::Adresse1, QStringLiteral("2 rue Haute"));
        state().setField(P::CP, QStringLiteral("35000"));
        state().setField(P::Ville, QStringLiteral("Rennes"));
        state().setField(P::NomContact, QStringLiteral("M. Martin"));
        state().setField(P::Telephone, QStringLiteral("0299"));
        state().setField(P::Email, QStringLiteral("b@m.fr"));
    };
    // A local object, destroyed when the test ends and so before TearDown closes the base its list
    // reads.
    PanneauSocietes panneau;
    panneau.liste().setBase([this] { return db; });
    panneau.setMenusModaux(false);
    panneau.resize(420, 640);
    panneau.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panneau));
    panneau.InitListe();
    QApplication::processEvents();
    const QString cle = QStringLiteral("s3");
    ASSERT_TRUE(panneau.arbre()->contains(cle));
    // The company lies under a group node, which must be open before the company can be clicked.
    panneau.arbre()->setExpanded(panneau.arbre()->parentKey(cle), true);
    QApplication::processEvents();
    // The left click comes first so that company 3 is the shown one, with its fields published,
    // when the menu's entry starts the card.
    input::mouseClick(panneau.arbre()->viewport(), Qt::LeftButton, {}, panneau.arbre()->centreNoeud(cle));
    input::mouseClick(panneau.arbre()->viewport(), Qt::RightButton, {}, panneau.arbre()->centreNoeud(cle));
    ASSERT_EQ(panneau.dernierMenu(), panneau.MenuProspect());
    QAction* creer = panneau.action(QStringLiteral("MenuSocCreerAO"));
    ASSERT_TRUE(creer);
    ASSERT_TRUE(creer->isEnabled());
    creer->trigger();
    QApplication::processEvents();

    FormAO* f = formAO();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    // An empty number marks a card not yet saved, while the company number is already filled.
    EXPECT_TRUE(f->texte(QStringLiteral("Num")).isEmpty());
    EXPECT_EQ(f->texte(QStringLiteral("NumSoc")), QStringLiteral("3"));
    // The captions expected are the published ones: the contact is "M. Martin", from the company's
    // fields, not Lise Roux from the Contacts table.
    const struct {
        const char* nom;
        const char* attendu;
    } box[] = {{"RaisonSociale", "Boulangerie Martin"}, {"Adresse1", "2 rue Haute"}, {"CP", "35000"}, {"Ville", "Rennes"},
               {"NomContact", "M. Martin"},          {"Telephone", "0299"},          {"Email", "b@m.fr"}};
    for (const auto& b : box)
        EXPECT_EQ(f->etiquette(QString::fromLatin1(b.nom))->text(), QString::fromUtf8(b.attendu)) << b.nom;
    // An unsaved card has nothing to delete, so the button is hidden.
    EXPECT_FALSE(f->Supprimer()->isVisible());
    // The one row is vacancy 12 from SetUp: opening the new card wrote nothing.
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from AO")).toInt(), 1);
}
