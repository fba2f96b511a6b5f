// A recruiter moving between companies, candidates and vacancies in the running program: the
// company card's organigram, its process line that names a vacancy, the owner typed and
// validated with Enter, a business card's contact registered to a collective event; the
// candidate screen marking the vacancies of the candidate shown, its vacancy tree folded and
// unfolded, the CV search window pointing out the criteria of the web search; and the main
// window putting away or bringing back the windows that float over it.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "candidates/ui/FormCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "cvanalysis/Lexique.h"
#include "companies/ui/CadreOpportunites.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "platform/ui/TextControlView.h"
#include "templates/GestionModeles.h"
#include "templates/TablesModeles.h"
#include "templates/ui/FormNewModeles.h"
#include "vacancies/ListeAO.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

class Cartes : public test::Parcours {
protected:
    qint32 inserer(const QString& sql, const QVariantList& valeurs, const QString& table)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(sql, valeurs)) << sql.toStdString() << " " << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from ") + table).toInt();
    }

    // The popup menu on screen once it is up: `agir` runs inside its loop.
    static void pendantMenu(std::function<void(QMenu*)> agir)
    {
        auto* minuteur = new QTimer(qApp);
        minuteur->setInterval(20);
        auto essais = std::make_shared<int>(0);
        QObject::connect(minuteur, &QTimer::timeout, [minuteur, essais, agir = std::move(agir)] {
            auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (m && m->isVisible()) {
                minuteur->stop();
                minuteur->deleteLater();
                agir(m);
            } else if (++*essais > 150) {
                minuteur->stop();
                minuteur->deleteLater();
                ADD_FAILURE() << "no menu came up";
            }
        });
        minuteur->start();
    }
    static void cliquerEntree(QMenu* menu, const QString& nom)
    {
        QAction* a = menu->findChild<QAction*>(nom);
        ASSERT_TRUE(a) << nom.toStdString();
        ASSERT_TRUE(a->isEnabled()) << nom.toStdString();
        input::mouseMove(menu, menu->actionGeometry(a).center());
        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    }

    // A node of a keyed tree clicked where the user sees it: its groups opened first with the
    // keyboard, as the user would with "+".
    void cliquerNoeud(KeyedTree* arbre, const QString& cle)
    {
        ASSERT_TRUE(arbre->contains(cle)) << cle.toStdString();
        QStringList parents;
        for (QString p = arbre->parentKey(cle); !p.isEmpty(); p = arbre->parentKey(p))
            parents.prepend(p);
        for (const QString& p : parents)
            if (!arbre->item(p)->isExpanded()) {
                // On the branch sign left of the group's text.
                arbre->scrollToItem(arbre->item(p));
                const QRect r = arbre->visualItemRect(arbre->item(p));
                cliquer(arbre->viewport(), Qt::LeftButton, QPoint(r.left() - arbre->indentation() / 2, r.center().y()));
                pomper(20);
            }
        arbre->scrollToItem(arbre->item(cle));
        pomper(20);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
        pomper(50);
    }

    // A click where the user clicks a drawn button: on the child that draws its centre.
    static void cliquerDessus(QWidget* w)
    {
        ASSERT_TRUE(w);
        const QPoint c = w->rect().center();
        QWidget* cible = w->childAt(c);
        if (!cible)
            cible = w;
        cliquer(cible, Qt::LeftButton, cible->mapFrom(w, c));
    }

    // The main window over the whole screen, as the window manager gives it to a maximised
    // window (a bare X server has none).
    void pleinEcran()
    {
        principale()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        pomper(200);
    }

    FormProspect* ecranSocietes()
    {
        cliquer(principale()->icone(0));
        return attendreFenetre<FormProspect>();
    }
    FormCV* ecranCandidats()
    {
        cliquer(principale()->icone(5));
        return attendreFenetre<FormCV>();
    }
};

// The company card: the organigram, a process line naming a vacancy, the owner, a collective
// event's registration. Before: the organigram button did nothing, the vacancy line's double
// click found the vacancy and threw it away, Enter in the owner field saved nothing, and the
// business card's "Inscrire à un évènement collectif" had no events under it.
TEST_P(Cartes, CompanyCardCommandsReachTheirWindowsAndTheBase)
{
    demarrer();
    const QString moi = state().Utilisateur;
    const QDateTime maintenant = Clock::now();
    const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) "
                                              "values ('ATELIERS MARTIN', 'CLIENTS', '69003', 'Lyon')"),
                               {}, QStringLiteral("Societes"));
    const struct {
        const char* prenom;
        const char* nom;
        const char* fonction;
    } contacts[] = {{"Jeanne", "MARTIN", "Présidente"}, {"Paul", "RIVIERE", "Comptable"}, {"Lucie", "BERNARD", "Commerciale"}};
    for (const auto& c : contacts)
        inserer(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values (?, ?, ?, ?)"),
                {soc, QString::fromUtf8(c.prenom), QString::fromUtf8(c.nom), QString::fromUtf8(c.fonction)},
                QStringLiteral("Contacts"));
    inserer(QStringLiteral("insert into Modeles (NomModele, TypeModele, Contenu) values ('Organigramme', '1', ?)"),
            {QStringLiteral("<html><body><p>Direction : #Direction#</p><p>Comptabilité : #Comptabilite#</p>"
                            "<p>Commercial : #Commercial#</p></body></html>")},
            QStringLiteral("Modeles"));
    const qint32 ao = inserer(QStringLiteral("insert into AO (NumSoc, ReferenceAO, Fonction, EtatAO, Utilisateur, DateCreation) "
                                             "values (?, 'REF-42', 'Comptable', 'Ouvert', ?, ?)"),
                              {soc, moi, maintenant.addDays(-3)}, QStringLiteral("AO"));
    // A process that ran for the company on that vacancy.
    inserer(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                           "values (?, ?, ?, ?, ?)"),
            {soc, maintenant.addDays(-2), maintenant.addDays(-2), moi,
             QStringLiteral("(PRC 3) Appel d'offre : REF-42 - Comptable\r\nRelance du client")},
            QStringLiteral("Evenements"));
    // A meeting open to all, in ten days.
    const qint32 reunion = inserer(
        QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                       "values (0, ?, ?, ?, 'Réunion annuelle des clients')"),
        {QDateTime(maintenant.date().addDays(10), QTime(9, 0)), maintenant.addDays(-1), moi}, QStringLiteral("Evenements"));
    redemarrer();

    // The candidate screen stays open behind, as the vacancy line needs it.
    ASSERT_TRUE(ecranCandidats());
    FormProspect* f = ecranSocietes();
    ASSERT_TRUE(f);
    cliquerNoeud(f->panneau()->arbre(), QStringLiteral("s%1").arg(soc));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); }));
    ASSERT_TRUE(attendre([&] { return f->NomVcard(2) && f->NomVcard(2)->isVisible(); }));

    // The organigram: the template rendered for the company, its three contacts by department.
    QWidget* organigramme = f->controle(QStringLiteral("ImageOrganigramme"));
    ASSERT_TRUE(organigramme && organigramme->isVisible());
    pleinEcran();
    capture(principale(), QStringLiteral("cartes_carte_societe"));
    cliquer(organigramme);
    auto* modeles = attendreFenetre<FormNewModeles>();
    ASSERT_TRUE(modeles);
    EXPECT_EQ(modeles->gestion().ViewMode, 1);
    const QString organi = modeles->gestion().htmlFusionne();
    for (const char* nom : {"Jeanne MARTIN", "Paul RIVIERE", "Lucie BERNARD"})
        EXPECT_TRUE(organi.contains(QString::fromUtf8(nom))) << nom << " in " << organi.toStdString();
    EXPECT_FALSE(organi.contains(QStringLiteral("#Direction#")));
    capture(modeles, QStringLiteral("cartes_organigramme"));
    modeles->close();
    pomper(50);

    // The process line names the vacancy: its card opens on it.
    cliquerDessus(f->controle(QStringLiteral("Opportunités")));
    auto* page = qobject_cast<CadreOpportunites*>(f->page(QStringLiteral("CadreOpportunites")));
    ASSERT_TRUE(page);
    QListWidget* lignes = page->listeOpportunites();
    ASSERT_TRUE(attendre([&] { return lignes->isVisible() && lignes->count() == 1; }))
        << lignes->isVisible() << " " << lignes->count() << " " << page->isVisible() << " "
        << page->infoProcess()->toPlainText().toStdString();
    doubleCliquer(lignes->viewport(), input::pointDeLigne(lignes->viewport(), lignes->visualItemRect(lignes->item(0))));
    auto* carteAO = attendreFenetre<FormAO>();
    ASSERT_TRUE(carteAO);
    EXPECT_EQ(carteAO->texte(QStringLiteral("Num")), QString::number(ao));
    EXPECT_EQ(carteAO->texte(QStringLiteral("ReferenceAO")), QStringLiteral("REF-42"));
    carteAO->close();
    pomper(50);

    // The owner typed and validated with Enter: in capitals, on the card and in the base.
    cliquerDessus(f->controle(QStringLiteral("BoutonOrv2")));
    auto* proprietaire = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("Proprietaire")));
    ASSERT_TRUE(proprietaire && proprietaire->isVisible());
    remplir(proprietaire, QStringLiteral("service lyon"));
    touche(proprietaire, Qt::Key_Return);
    EXPECT_EQ(base().scalar(QStringLiteral("select Proprietaire from Societes where Num = ?"), {soc}).toString(),
              QStringLiteral("SERVICE LYON"));
    EXPECT_EQ(proprietaire->text(), QStringLiteral("SERVICE LYON"));
    EXPECT_EQ(f->window()->focusWidget(), f->controle(QStringLiteral("Free1")));

    // The second business card's contact registered to the meeting from its menu.
    QLabel* carte = f->DetailVCard(1);
    ASSERT_TRUE(carte && carte->isVisible());
    const QString nomCarte = f->NomVcard(1)->text();
    pendantMenu([](QMenu* menu) {
        QAction* rtec = menu->findChild<QAction*>(QStringLiteral("MenuRTEC"));
        ASSERT_TRUE(rtec && rtec->isEnabled());
        input::mouseMove(menu, menu->actionGeometry(rtec).center());
        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rtec).center());
        QMenu* sous = rtec->menu();
        ASSERT_TRUE(QTest::qWaitFor([&] { return sous->isVisible(); }, 2000));
        cliquerEntree(sous, QStringLiteral("MenuEvenementCollectif0"));
    });
    cliquer(carte, Qt::RightButton);
    pomper(100);
    EXPECT_TRUE(base().scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {reunion}).toString().endsWith(
        QStringLiteral("\r\nParticipant : ") + nomCarte + QStringLiteral(" - ATELIERS MARTIN")));
    const QString inscription = base().scalar(QStringLiteral("select Detail from Evenements where NumSoc = ? and Detail like ?"),
                                              {soc, QStringLiteral("Inscription de %")}).toString();
    EXPECT_EQ(inscription, QStringLiteral("Inscription de ") + nomCarte + QStringLiteral(" à :\r\nRéunion annuelle des clients"));
    // The follow-up shows it at once.
    auto* suivi = f->findChild<QTreeWidget*>(QStringLiteral("ListeSuivi"));
    ASSERT_TRUE(suivi);
    const auto lignesSuivi = [&] {
        QStringList l;
        for (QTreeWidgetItemIterator it(suivi); *it; ++it)
            l << (*it)->text(0);
        return l;
    };
    // (A line wider than the tree comes in pieces, each starting with a space.)
    EXPECT_TRUE(attendre([&] { return lignesSuivi().join(QString()).contains(QStringLiteral("Inscription de ") + nomCarte + QStringLiteral(" à :")); }, 2000))
        << lignesSuivi().join(u'|').toStdString();
}

// The candidate screen: the vacancies of the candidate shown are coloured in the vacancy tree
// and cleared for the next candidate; the tree's expand-all folds then unfolds back; the CV
// search window points out the web criteria once web results are in the list. Before: no
// mark ever appeared, the vacancy tree had no expand-all, and the frames did not exist.
TEST_P(Cartes, CandidateScreenMarksTheCandidatesVacancies)
{
    demarrer();
    const QString moi = state().Utilisateur;
    const QDateTime maintenant = Clock::now();
    const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')"), {},
                               QStringLiteral("Societes"));
    const qint32 soc2 = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('BETA', 'CLIENTS')"), {},
                                QStringLiteral("Societes"));
    qint32 aos[3];
    const char* postes[] = {"Comptable", "Vendeur", "Chef de projet"};
    for (int i = 0; i < 3; ++i)
        aos[i] = inserer(QStringLiteral("insert into AO (NumSoc, Fonction, EtatAO, Utilisateur, DateCreation) values (?, ?, 'Ouvert', ?, ?)"),
                         {i < 2 ? soc : soc2, QString::fromUtf8(postes[i]), moi, maintenant.addDays(-5)}, QStringLiteral("AO"));
    const QString contenu = QStringLiteral("Comptable|Sage|Vernet|Master CCA|Anglais courant|Obj|Div||Texte du CV");
    const qint32 cv1 = inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV, DateIntegration) "
                                              "values ('DURAND', 'Jean', 'Comptable', 'A traiter', ?, ?, ?)"),
                               {moi, contenu, maintenant.addDays(-1)}, QStringLiteral("CV"));
    const qint32 cv2 = inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV, DateIntegration) "
                                              "values ('PETIT', 'Anne', 'Vendeuse', 'A traiter', ?, ?, ?)"),
                               {moi, contenu, maintenant.addDays(-1)}, QStringLiteral("CV"));
    for (int i = 0; i < 2; ++i)
        inserer(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, 'Sélection', ?)"),
                {cv1, aos[i], maintenant.addDays(-1)}, QStringLiteral("CVAO"));
    redemarrer();

    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    CadreAO* panneau = cadreAO();
    ASSERT_TRUE(panneau);
    KeyedTree* arbreAO = panneau->ListeAO_();
    ASSERT_TRUE(attendre([&] { return arbreAO->contains(QStringLiteral("s%1").arg(aos[2])); }));
    const auto marques = [&] {
        QStringList m;
        for (int i = 1; i <= arbreAO->count(); ++i)
            if (arbreAO->backColor(arbreAO->keyAt(i)) == liste_ao::CouleurVacanceLiee)
                m << arbreAO->keyAt(i);
        return m;
    };

    cliquerNoeud(f->ListeCV(), QStringLiteral("s%1").arg(cv1));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv1); }));
    EXPECT_EQ(marques(), (QStringList{QStringLiteral("s%1").arg(aos[0]), QStringLiteral("s%1").arg(aos[1])}));
    pleinEcran();
    capture(principale(), QStringLiteral("cartes_candidats_marques"));

    cliquerNoeud(f->ListeCV(), QStringLiteral("s%1").arg(cv2));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv2); }));
    EXPECT_TRUE(marques().isEmpty()) << marques().join(u' ').toStdString();

    // Expand-all: the first click folds the groups, the second brings the tree back.
    const auto etats = [&] {
        QStringList e;
        for (int i = 1; i <= arbreAO->count(); ++i)
            e << arbreAO->keyAt(i) + (arbreAO->expanded(arbreAO->keyAt(i)) ? u'+' : u'-');
        return e;
    };
    const QStringList depart = etats();
    QPushButton* deplier = panneau->ImageListeDeroulante4();
    cliquer(deplier);
    for (const QString& g : arbreAO->topKeys())
        if (arbreAO->childCount(g) > 0 && !g.startsWith(u's')) {
            EXPECT_FALSE(arbreAO->expanded(g)) << g.toStdString();
        }
    cliquer(deplier);
    EXPECT_EQ(etats(), depart);

    // The CV search window frames the web criteria only once "Candidats sur Internet" has
    // children: not while the list holds no web results.
    const auto ouvrirRecherche = [&] {
        pendantMenu([](QMenu* menu) { cliquerEntree(menu, QStringLiteral("MenuCVFiltrePerso")); });
        cliquer(f->findChild<QPushButton*>(QStringLiteral("BoutonOrv3")));
        return attendreFenetre<FormFiltreCV>();
    };
    // (The window lives as long as the process: an earlier journey of this test program may
    // already have framed them; the program's own run starts with them hidden.)
    const bool dejaMarquee = formFiltreCV() && !formFiltreCV()->findChild<QWidget*>(QStringLiteral("Label2_17"))->isHidden();
    FormFiltreCV* avant = ouvrirRecherche();
    ASSERT_TRUE(avant);
    EXPECT_FALSE(f->ListeCV()->contains(QStringLiteral("CVroot0")));
    if (!dejaMarquee) {
        for (const char* n : {"Shape2_0", "Shape2_1", "Label2_17"})
            EXPECT_FALSE(avant->findChild<QWidget*>(QString::fromLatin1(n))->isVisible()) << n;
    }
    avant->close();
    pomper(50);
    remplir(f->RechercheCV(), QStringLiteral("comptable"));
    touche(f->RechercheCV(), Qt::Key_Return);
    ASSERT_TRUE(attendre([&] { return f->ListeCV()->contains(QStringLiteral("CVroot0")); }));
    ASSERT_GT(f->ListeCV()->childCount(QStringLiteral("CVroot0")), 0);
    auto* recherche = ouvrirRecherche();
    ASSERT_TRUE(recherche);
    pomper(50);
    for (const char* n : {"Shape2_0", "Shape2_1", "Label2_17"}) {
        QWidget* w = recherche->findChild<QWidget*>(QString::fromLatin1(n));
        ASSERT_TRUE(w) << n;
        EXPECT_TRUE(w->isVisible()) << n;
    }
    EXPECT_EQ(recherche->findChild<QLabel*>(QStringLiteral("Label2_17"))->text(),
              QStringLiteral("Critères intervenants dans la recherche de CV sur Internet"));
    capture(recherche, QStringLiteral("cartes_recherche_cv"));
}

// On a laptop's 1366x768 screen: the company card with its organigram button (in a base with
// no template "Organigramme" the editor says so) and the candidate screen with its marks.
TEST_P(Cartes, OrganigramWithoutTemplateAndScreensAt1366)
{
    demarrer();
    const QString moi = state().Utilisateur;
    const QDateTime maintenant = Clock::now();
    const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) "
                                              "values ('ATELIERS MARTIN', 'CLIENTS', '69003', 'Lyon')"),
                               {}, QStringLiteral("Societes"));
    for (const char* n : {"MARTIN", "RIVIERE", "BERNARD"})
        inserer(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction) values (?, 'Jean', ?, 'Directeur')"),
                {soc, QString::fromLatin1(n)}, QStringLiteral("Contacts"));
    const qint32 ao = inserer(QStringLiteral("insert into AO (NumSoc, Fonction, EtatAO, Utilisateur, DateCreation) "
                                             "values (?, 'Comptable', 'Ouvert', ?, ?)"),
                              {soc, moi, maintenant.addDays(-5)}, QStringLiteral("AO"));
    const qint32 cv = inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV) "
                                             "values ('DURAND', 'Jean', 'Comptable', 'A traiter', ?, 'Comptable|||||||| CV')"),
                              {moi}, QStringLiteral("CV"));
    inserer(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, 'Sélection', ?)"),
            {cv, ao, maintenant}, QStringLiteral("CVAO"));
    redemarrer();
    FormProspect* f = ecranSocietes();
    ASSERT_TRUE(f);
    cliquerNoeud(f->panneau()->arbre(), QStringLiteral("s%1").arg(soc));
    ASSERT_TRUE(attendre([&] { return f->controle(QStringLiteral("ImageOrganigramme"))->isVisible(); }));
    pleinEcran();
    capture(principale(), QStringLiteral("cartes_carte_societe_1366"));
    // No template "Organigramme" in this new base: the message names the one to make, and the
    // template manager opens on it (a word-processing document of that name), not on an empty
    // generation view.
    messages.clear();
    cliquer(f->controle(QStringLiteral("ImageOrganigramme")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Le modèle « Organigramme » n'existe pas encore. Créez un modèle de type "
                                                   "« Document » nommé « Organigramme » : le gestionnaire de modèles s'ouvre "
                                                   "sur ce nouveau modèle, à compléter puis enregistrer.")});
    FormNewModeles* m = nullptr;
    ASSERT_TRUE(attendre([&] { return (m = FormNewModeles::existing()) && m->isVisible(); }));
    EXPECT_EQ(m->Modele->text(), QStringLiteral("Organigramme"));
    EXPECT_TRUE(m->TypesDeModeles[OptionDocument]->isChecked());
    ASSERT_TRUE(m->MyTX->isVisible());
    capture(m, QStringLiteral("cartes_organigramme_a_creer_1366"));
    // Typed and saved there, the next click renders it for the company.
    cliquer(m->MyTX->viewport());
    frapper(m->MyTX, QStringLiteral("Organigramme de la société "));
    cliquer(m->ValiderOk);
    ASSERT_TRUE(attendre([&] {
        return base().scalar(QStringLiteral("select count(*) from Modeles where NomModele = 'Organigramme'")).toInt() == 1;
    })) << messages.join(QStringLiteral(" | ")).toStdString();
    m->close();
    messages.clear();
    cliquer(f->controle(QStringLiteral("ImageOrganigramme")));
    ASSERT_TRUE(attendre([&] { return m->isVisible(); }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(m->gestion().ViewMode, 1);
    EXPECT_TRUE(m->gestion().tx().text().contains(QStringLiteral("Organigramme de la société"))) << m->gestion().tx().text().toStdString();
    m->close();
    FormCV* c = ecranCandidats();
    ASSERT_TRUE(c);
    ASSERT_TRUE(attendre([&] { return cadreAO() && cadreAO()->ListeAO_()->contains(QStringLiteral("s%1").arg(ao)); }));
    cliquerNoeud(c->ListeCV(), QStringLiteral("s%1").arg(cv));
    ASSERT_TRUE(attendre([&] {
        return cadreAO()->ListeAO_()->backColor(QStringLiteral("s%1").arg(ao)) == liste_ao::CouleurVacanceLiee;
    }));
    pleinEcran();
    capture(principale(), QStringLiteral("cartes_candidats_marques_1366"));
}

// A vacancy's "Rechercher CV" from its menu in the vacancy tree: the search takes the
// vacancy's job and skills, runs over the word index, and the candidate list shows the
// candidates whose CV holds them, and only those.
TEST_P(Cartes, AVacancysCvSearchListsTheCandidatesItsCriteriaFind)
{
    demarrer();
    const QString moi = state().Utilisateur;
    const QDateTime maintenant = Clock::now();
    const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')"), {},
                               QStringLiteral("Societes"));
    const qint32 ao = inserer(QStringLiteral("insert into AO (NumSoc, Fonction, Competences, EtatAO, Utilisateur, DateCreation) "
                                             "values (?, 'Comptable', 'Sage', 'Ouvert', ?, ?)"),
                              {soc, moi, maintenant.addDays(-2)}, QStringLiteral("AO"));
    const struct {
        const char* nom;
        const char* fonction;
        const char* texte;
    } cvs[] = {
        {"DURAND", "Comptable", "Jean DURAND\r\nComptable unique\r\nSaisie et bilans sur Sage, déclarations de TVA"},
        {"PETIT", "Vendeuse", "Anne PETIT\r\nVendeuse en boutique\r\nEncaissement, conseil, caisse Sage"},
        {"MOREAU", "Comptable", "Luc MOREAU\r\nComptable fournisseurs\r\nCegid, rapprochements bancaires"},
    };
    QList<qint32> nums;
    for (const auto& c : cvs) {
        const QString texte = QString::fromUtf8(c.texte);
        nums << inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV, DateIntegration) "
                                       "values (?, 'X', ?, 'A traiter', ?, ?, ?)"),
                        {QString::fromUtf8(c.nom), QString::fromUtf8(c.fonction), moi, texte, maintenant.addDays(-1)},
                        QStringLiteral("CV"));
        Database db = base();
        ASSERT_TRUE(MajLexique(db, texte, nums.last()));
    }
    redemarrer();

    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    ASSERT_TRUE(attendre([&] { return cadreAO() && cadreAO()->ListeAO_()->contains(QStringLiteral("s%1").arg(ao)); }));
    KeyedTree* arbreAO = cadreAO()->ListeAO_();
    const QString cle = QStringLiteral("s%1").arg(ao);
    arbreAO->scrollToItem(arbreAO->item(cle));
    pomper(20);
    pendantMenu([](QMenu* m) { cliquerEntree(m, QStringLiteral("MenuAORechCV")); });
    cliquer(arbreAO->viewport(), Qt::RightButton, arbreAO->centreNoeud(cle));
    const auto listes = [&] { return candidatsListes(f->ListeCV()); };
    EXPECT_TRUE(attendre([&] { return listes() == QStringList{QStringLiteral("s%1").arg(nums[0])}; }, 10000))
        << listes().join(u' ').toStdString();
    pleinEcran();
    capture(principale(), QStringLiteral("cartes_recherche_cv_du_poste"));
}

// The main window's frame: minimising it closes an open contact card; a change of its size
// closes the system menu; its activation brings the vacancy card back in front unless the
// user moved that card 12000 twips away. Before: all three windows stayed as they were.
TEST_P(Cartes, MainWindowPutsAwayAndBringsBackFloatingWindows)
{
    demarrer();
    const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')"), {},
                               QStringLiteral("Societes"));
    const qint32 contact = inserer(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom) values (?, 'Paul', 'RIVIERE')"), {soc},
                                   QStringLiteral("Contacts"));
    const qint32 ao = inserer(QStringLiteral("insert into AO (NumSoc, Fonction, EtatAO, Utilisateur, DateCreation) "
                                             "values (?, 'Comptable', 'Ouvert', ?, ?)"),
                              {soc, state().Utilisateur, Clock::now().addDays(-2)}, QStringLiteral("AO"));
    redemarrer();
    Principale* p = principale();
    FormProspect* f = ecranSocietes();
    ASSERT_TRUE(f);
    cliquerNoeud(f->panneau()->arbre(), QStringLiteral("s%1").arg(soc));
    ASSERT_TRUE(attendre([&] { return f->NomVcard(0) && f->NomVcard(0)->isVisible(); }));
    cliquer(f->NomVcard(0));
    auto* contactCarte = attendreFenetre<FormContact>();
    ASSERT_TRUE(contactCarte);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormContact.Num")), QString::number(contact));

    // The system menu goes when the main window changes size.
    cliquer(p->icone(6));
    EXPECT_TRUE(contactCarte->isVisible()) << "the contact card went with the home page the icon closed";
    MenuSysteme* menu = menuSysteme();
    ASSERT_TRUE(menu && menu->isVisible());
    p->showNormal();
    pomper(50);
    p->resize(p->width() - 40, p->height() - 30);
    pomper(100);
    EXPECT_FALSE(menuSysteme() && menuSysteme()->isVisible());
    EXPECT_TRUE(contactCarte->isVisible()) << "a size change keeps the contact card";
    // The company screen follows the work area.
    EXPECT_EQ(f->geometry(), QRect(QPoint(0, 0), p->zone()->size()));

    // Minimised: the contact card goes.
    p->showMinimized();
    pomper(100);
    EXPECT_FALSE(fenetreNommee(QStringLiteral("FormContact")));
    p->showNormal();
    pomper(100);

    // The vacancy card: brought back in front while near, left behind once moved 12000 twips away.
    // The window back to the whole screen first: narrowed, the candidate screen folds the
    // vacancy tree away behind its "Postes" button.
    p->showMaximized();
    pomper(100);
    FormCV* c = ecranCandidats();
    ASSERT_TRUE(c && cadreAO());
    ASSERT_TRUE(attendre([&] { return cadreAO()->ListeAO_()->contains(QStringLiteral("s%1").arg(ao)); }));
    cliquerNoeud(cadreAO()->ListeAO_(), QStringLiteral("s%1").arg(ao));
    auto* carteAO = attendreFenetre<FormAO>();
    ASSERT_TRUE(carteAO);
    carteAO->move(p->frameGeometry().left() + 40, carteAO->y());
    pomper(50);
    QApplication::setActiveWindow(carteAO);
    pomper(50);
    QApplication::setActiveWindow(p);
    ASSERT_TRUE(attendre([&] { return p->fenetresAmenees().contains(QStringLiteral("FormAO")); }, 2000));
    carteAO->move(p->frameGeometry().left() + twipsToPixels(12000), carteAO->y());
    pomper(50);
    QApplication::setActiveWindow(carteAO);
    pomper(50);
    QApplication::setActiveWindow(p);
    pomper(100);
    EXPECT_TRUE(p->isActiveWindow());
    EXPECT_FALSE(p->fenetresAmenees().contains(QStringLiteral("FormAO")));
}

ORV_BOTH_ENGINES(Cartes);

}
