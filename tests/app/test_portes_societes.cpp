// The company screen's doors through the program's own composition: real clicks on the
// company list, the contact card and the day panel, then the window that opened or the base.
#include "CablageSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "agenda/AgendaHooks.h"
#include "agenda/ui/FormListeActions.h"
#include "app/Composition.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "templates/ui/FormNewModeles.h"
#include "shell/NomsFenetres.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace orv {
namespace portes_societes {

// Chooses entries of the pop-up menu that the next gesture opens, one caption per menu level,
// with clicks on the menu as the user does; a menu that does not show within two seconds is
// left (the test then fails on what did not open).
// Ten seconds of tries at least: with several tests a core, a menu can take seconds to come up.
void choisirDansMenu(const QStringList& chemin, int essais = 1000)
{
    QTimer::singleShot(10, [chemin, essais] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const QString voulu = chemin.value(0);
        QAction* cible = nullptr;
        if (menu)
            for (QAction* a : menu->actions())
                if (a->text() == voulu && a->isVisible())
                    cible = a;
        if (!cible) {
            if (essais > 0)
                choisirDansMenu(chemin, essais - 1);
            else if (menu)
                menu->close();
            return;
        }
        if (!cible->isEnabled()) {
            // A disabled entry cannot be chosen: the menu closes with nothing done.
            while (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                m->close();
            return;
        }
        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cible).center());
        if (chemin.size() > 1)
            choisirDansMenu(chemin.mid(1), essais);
    });
}

// The entries of the pop-up menu that the next gesture opens, read while it shows (each visible
// entry, its caption and whether it can be chosen, submenus included); the menu is then closed.
void lireMenu(QMap<QString, bool>* etats, int essais = 1000)
{
    QTimer::singleShot(10, [etats, essais] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (essais > 0)
                lireMenu(etats, essais - 1);
            return;
        }
        std::function<void(QMenu*)> lire = [&](QMenu* m) {
            for (QAction* a : m->actions()) {
                if (!a->isVisible() || a->isSeparator())
                    continue;
                etats->insert(a->text(), a->isEnabled());
                if (a->menu())
                    lire(a->menu());
            }
        };
        lire(menu);
        menu->close();
    });
}

class PortesSocietes : public test::ProgrammeComplet {
protected:
    void SetUp() override
    {
        ProgrammeComplet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setFixed(QDateTime(QDate(2026, 3, 17), QTime(10, 0)));
        state().Utilisateur = QStringLiteral("Anne");
        state().CheminInitial = QStringLiteral(ORV_BIN_DIR);
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("anne@moi.fr"));
        autreReponse = reponse = int(ReponseOk);
        FormProspect::setAnimations(false);

        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville, "
                                              "Telephone, Proprietaire) values ('Dupont & Fils', 'CLIENTS', "
                                              "'1 rue de la Paix', '75008', 'Paris', '01 40 00 00 00', '')")));
        dupont = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Telephone) "
                                              "values (?, 'Marc', 'ROY', 'Acheteur', '01 44 55 66 77')"),
                               {dupont}));
        roy = db.scalar(QStringLiteral("select max(Num) from Contacts")).toInt();

        zone = new QWidget;
        zone->setObjectName(QStringLiteral("ZoneEcrans"));
        zone->resize(1600, 1000);
        zone->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(zone));
        const EcranPrincipal* ecran = ecranPrincipal(0);
        ASSERT_TRUE(ecran && ecran->amenerDevant);
        ecran->amenerDevant(zone);
        ASSERT_NE(formProspect(), nullptr);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (FormContact* c = formContact())
            delete c;
        if (agenda::FormListeActions* p = agenda::formListeActions())
            delete p;
        if (const EcranPrincipal* e = ecranPrincipal(0); e && e->decharger)
            e->decharger();
        delete FormNewModeles::existing();
        delete zone;
        zone = nullptr;
        ProgrammeComplet::TearDown();
    }

    KeyedTree* arbre() { return formProspect()->panneau()->arbre(); }
    // A click on the company's node in the tree, with the given button.
    void cliquerSociete(qint32 n, Qt::MouseButton bouton = Qt::LeftButton)
    {
        const QString cle = QStringLiteral("s") + QString::number(n);
        ASSERT_TRUE(arbre()->contains(cle));
        for (QTreeWidgetItemIterator it(arbre()); *it; ++it)
            if ((*it)->childCount() > 0)
                (*it)->setExpanded(true);
        QApplication::processEvents();
        const QPoint p = arbre()->centreNoeud(cle);
        input::mouseClick(arbre()->viewport(), bouton, {}, p);
        QApplication::processEvents();
    }
    // The letter the template editor shows: its records and base name.
    void attendreLettre(qint32 numSoc, qint32 numContact, const QString& nomFichier)
    {
        FormNewModeles* w = FormNewModeles::existing();
        ASSERT_NE(w, nullptr) << "no letter opened";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->gestion().ViewMode, 1);
        EXPECT_EQ(w->gestion().EditorMode, 1);
        EXPECT_EQ(w->gestion().fNumSoc, numSoc);
        EXPECT_EQ(w->gestion().fNumContact, numContact);
        EXPECT_EQ(w->gestion().fNomFichier, nomFichier);
    }

    QWidget* zone = nullptr;
    qint32 dupont = 0;
    qint32 roy = 0;
};

TEST_P(PortesSocietes, TheCompanyListsLetterEntryOpensABlankLetterForTheCompany)
{
    cliquerSociete(dupont);
    ASSERT_EQ(state().fieldText(fields::FormProspect::Num), QString::number(dupont));
    choisirDansMenu({QStringLiteral("Contacter"), QStringLiteral("Contacter par courrier postal")});
    cliquerSociete(dupont, Qt::RightButton);
    attendreLettre(dupont, 0, QStringLiteral("Courrier Dupont & Fils"));
    if (const QString dir = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !dir.isEmpty() && FormNewModeles::existing())
        FormNewModeles::existing()->grab().save(dir + QStringLiteral("/lettre-depuis-liste-societes.png"));
}

TEST_P(PortesSocietes, TheContactCardsLetterEntryOpensABlankLetterForTheContact)
{
    cliquerSociete(dupont);
    state().setField(QStringLiteral("FormContact.NumSoc"), QString::number(dupont));
    state().setField(QStringLiteral("FormContact.Num"), QString::number(roy));
    ASSERT_TRUE(ouvrirFenetre(fenetre::Contact));
    FormContact* carte = formContact();
    ASSERT_NE(carte, nullptr);
    EXPECT_EQ(carte->champ(QStringLiteral("Nom"))->text(), QStringLiteral("ROY"));
    choisirDansMenu({QStringLiteral("Contacter par courrier")});
    input::mouseClick(carte->BoutonOrv3(), Qt::LeftButton);
    attendreLettre(dupont, roy, QStringLiteral("Courrier Dupont & Fils"));
}

// A letter merged for the company on the card takes the card's values as they stand on screen,
// before the card's own save wrote them.
TEST_P(PortesSocietes, AMergeForTheCompanyOnTheCardTakesTheValuesOnScreen)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Lettre ville', '2', ?)"),
                           {QStringLiteral("<p>Lettre pour #raisonsociale# a #ville#.</p>")}));
    cliquerSociete(dupont);
    choisirDansMenu({QStringLiteral("Contacter"), QStringLiteral("Contacter par courrier postal")});
    cliquerSociete(dupont, Qt::RightButton);
    FormNewModeles* w = FormNewModeles::existing();
    ASSERT_NE(w, nullptr);

    auto* ville = qobject_cast<QLineEdit*>(formProspect()->controle(QStringLiteral("Ville")));
    ASSERT_NE(ville, nullptr);
    // The identity's boxes open from a click on the card's summary.
    input::mouseClick(formProspect()->controle(QStringLiteral("Resume(2)")));
    ASSERT_TRUE(ville->isVisible());
    input::mouseClick(ville);
    ville->selectAll();
    input::keyClicks(ville, QStringLiteral("Marseille"));
    ASSERT_EQ(ville->text(), QStringLiteral("Marseille"));

    // The generation list is filled anew by each rendering: the item is found at each click.
    const auto cliquerModele = [w] {
        const auto trouves = w->ListeModelesGen->findItems(QStringLiteral("Lettre ville"), Qt::MatchExactly);
        ASSERT_EQ(trouves.size(), 1);
        w->ListeModelesGen->scrollToItem(trouves.first());
        input::mouseClick(w->ListeModelesGen->viewport(), Qt::LeftButton, {},
                          input::pointDeLigne(w->ListeModelesGen->viewport(), w->ListeModelesGen->visualItemRect(trouves.first())));
    };
    cliquerModele();
    const QString texte = w->gestion().htmlFusionne();
    // The card had not saved yet: the base still holds the old town, the letter the new one.
    EXPECT_EQ(db.scalar(QStringLiteral("select Ville from Societes where Num = ?"), {dupont}).toString(),
              QStringLiteral("Paris"));
    EXPECT_TRUE(texte.contains(QStringLiteral("Lettre pour Dupont &amp; Fils a Marseille."))) << texte.toStdString();

    // With the company screen gone, the merge reads the base.
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->decharger)
        e->decharger();
    ASSERT_TRUE(db.execute(QStringLiteral("update Societes set Ville = 'Lyon' where Num = ?"), {dupont}));
    cliquerModele();
    const QString depuisBase = w->gestion().htmlFusionne();
    EXPECT_TRUE(depuisBase.contains(QStringLiteral("Lettre pour Dupont &amp; Fils a Lyon.")))
        << depuisBase.toStdString();
}

// "Envoyer vers Google Contacts" has no action of its own: offered only with a Google account
// and no multi-selection; the contact menu never shows it, nor the softphone entry.
TEST_P(PortesSocietes, GoogleContactsEntriesAreOfferedOnlyWhereTheyMayBe)
{
    struct Cas {
        const char* compte;
        bool selection;
        bool offerte;
    } cas[] = {{"", false, false}, {"anne@gmail.com", false, true}, {"anne@gmail.com", true, false}};
    const QString google = QStringLiteral("Envoyer vers Google Contacts");
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire) "
                                          "values ('Martin SA', 'CLIENTS', '')")));
    const qint32 martin = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    // A double click on the magnifier reads the list again from the base.
    input::mouseDClick(formProspect()->panneau()->Loupe(), Qt::LeftButton);
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.compte) + (c.selection ? " with a selection" : ""));
        state().setSetting(QStringLiteral("GoogleAccount"), QString::fromLatin1(c.compte));
        cliquerSociete(dupont);
        if (c.selection) {
            const QString cle = QStringLiteral("s") + QString::number(martin);
            arbre()->setExpanded(arbre()->parentKey(cle), true);
            QApplication::processEvents();
            input::mouseClick(arbre()->viewport(), Qt::LeftButton, Qt::ControlModifier, arbre()->centreNoeud(cle));
            ASSERT_EQ(formProspect()->panneau()->liste().etat().ListeSelection.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 2);
        }
        QMap<QString, bool> etats;
        lireMenu(&etats);
        cliquerSociete(dupont, Qt::RightButton);
        ASSERT_TRUE(etats.contains(google));
        EXPECT_EQ(etats.value(google), c.offerte);
    }

    // The contact menu of a business card.
    QLabel* carte = formProspect()->DetailVCard(0);
    ASSERT_NE(carte, nullptr);
    QMap<QString, bool> etats;
    lireMenu(&etats);
    input::mouseClick(carte, Qt::RightButton, {}, carte->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !etats.isEmpty(); }, 3000));
    EXPECT_TRUE(etats.contains(QStringLiteral("Contacter par courrier")));
    EXPECT_FALSE(etats.contains(google));
    EXPECT_FALSE(etats.contains(QStringLiteral("Contacter par identifiant Skype")));
}

// The day panel's "Consulter la société" shows the frame's company on the card; its print
// entry follows its hook.
TEST_P(PortesSocietes, TheDayPanelsCompanyEntryShowsTheCompany)
{
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Proprietaire) "
                                          "values ('Martin SA', 'PROSPECTS', '')")));
    const qint32 martin = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                          "Detail) values (?, ?, ?, 'Anne', 'Rendez-vous avec Martin')"),
                           {martin, QDateTime(Clock::today(), QTime(14, 0)), QDateTime(Clock::today(), QTime(9, 0))}));
    cliquerSociete(dupont);
    agenda::FormListeActions::setGlissementInstantane(true);
    agenda::FormListeActions* p = agenda::ouvrirFormListeActions();
    ASSERT_NE(p, nullptr);
    p->ActualiserTout();
    QApplication::processEvents();
    ASSERT_TRUE(p->cadre(0)->isVisible()) << "no action listed for today";

    choisirDansMenu({QStringLiteral("Consulter la société")});
    input::mouseClick(p->titreCadre(0), Qt::RightButton);
    EXPECT_EQ(p->actionImprimerEvenement()->isEnabled(), bool(agenda::agendaHooks().imprimerEvenement));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state().fieldText(fields::FormProspect::Num) == QString::number(martin); }, 3000))
        << state().fieldText(fields::FormProspect::Num).toStdString();
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), QStringLiteral("0"));
}

ORV_BOTH_ENGINES(PortesSocietes);

}
}
