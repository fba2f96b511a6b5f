// An administrator right-clicks the lists of the main screens through the window system and
// picks every entry of the menu each one pops up, on a line and on a group: the candidate
// tree, the company list, the vacancy tree, and the day panel of the agenda with its print
// menu. Each entry must show what it did.
#include "Balayage.h"
#include "WindowInput.h"

#include <QLabel>

#include "agenda/ui/FormListeActions.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "vacancies/ui/CadreAO.h"

using namespace orv;

namespace {

class BalayageListes : public test::Balayage {
protected:
    FormCV* candidats()
    {
        ecran(5);
        toutAfficher();
        return attendreFenetre<FormCV>();
    }
    FormProspect* societes()
    {
        ecran(0);
        toutAfficher();
        return attendreFenetre<FormProspect>();
    }
    // The node the menu is opened on, in sight, its groups open.
    void montrer(KeyedTree* arbre, const QString& cle)
    {
        ASSERT_TRUE(attendre([&] { return arbre->contains(cle); }, 5000)) << cle.toStdString() << " is not listed";
        cliquerNoeud(arbre, cle);
    }
    void clicDroit(KeyedTree* arbre, const QString& cle)
    {
        arbre->scrollToItem(arbre->item(cle));
        pomper(20);
        cliquer(arbre->viewport(), Qt::RightButton, arbre->centreNoeud(cle));
    }
};

}

TEST_P(BalayageListes, EveryEntryOfTheCandidateTreesMenus)
{
    remplirBase();
    pleinEcran();
    const QString cle = QStringLiteral("s%1").arg(fixture.cv);
    QString groupe;
    {
        FormCV* f = candidats();
        ASSERT_TRUE(f);
        ASSERT_TRUE(attendre([&] { return f->ListeCV()->contains(cle); })) << "the candidate is not listed";
        groupe = f->ListeCV()->parentKey(cle);
        ASSERT_FALSE(groupe.isEmpty()) << "the candidate has no group";
    }
    const QList<test::Exception> candidat = {
        {"Fusionner", "merges the candidates ticked in the list, and none is ticked"},
        {"Missions > Associer à une mission > Associer à",
         "files the candidate under a category of the current vacancy, and no vacancy is current"},
        {"Missions > Associer à une mission > Associer à une mission",
         "a caption over the vacancies listed under it, with no command of its own"},
    };
    balayerMenu(
        QStringLiteral("candidat"),
        [&] {
            FormCV* f = candidats();
            ASSERT_TRUE(f);
            montrer(f->ListeCV(), cle);
        },
        [&] { clicDroit(attendreFenetre<FormCV>()->ListeCV(), cle); }, candidat, {{"Statut > A traiter", "Evenements"}});
    balayerMenu(
        QStringLiteral("groupe de candidats"),
        [&] {
            FormCV* f = candidats();
            ASSERT_TRUE(f);
            montrer(f->ListeCV(), cle);
        },
        [&] { clicDroit(attendreFenetre<FormCV>()->ListeCV(), groupe); }, {});
}

TEST_P(BalayageListes, EveryEntryOfTheCompanyListsMenus)
{
    remplirBase();
    pleinEcran();
    const QString cle = QStringLiteral("s%1").arg(fixture.societe);
    QString categorie;
    {
        FormProspect* f = societes();
        ASSERT_TRUE(f);
        ASSERT_TRUE(attendre([&] { return f->panneau()->arbre()->contains(cle); })) << "the company is not listed";
        categorie = f->panneau()->arbre()->parentKey(cle);
        ASSERT_FALSE(categorie.isEmpty()) << "the company has no category";
    }
    const QList<test::Exception> societe = {
        {"Contacter > Contacter par FAX",
         "a fax goes through the e-mail-to-fax gateway of the settings, which this office has not set up"},
        {"Consulter son CV", "opens the CV of a candidate's own company, and this one is a client"},
        {"Envoyer vers Google Contacts", "needs the Google account of the settings, and none is connected"},
    };
    for (const QString& noeud : {cle, categorie})
        balayerMenu(
            noeud == cle ? QStringLiteral("société") : QStringLiteral("catégorie de sociétés"),
            [&] {
                // An entry of the menu may have moved the company to another category: it is put
                // back, so that its category keeps the contacts the export writes.
                Database db = base();
                db.execute(QStringLiteral("update Societes set Categorie = 'CLIENTS' where Num = ?"), {fixture.societe});
                FormProspect* f = societes();
                ASSERT_TRUE(f);
                montrer(f->panneau()->arbre(), cle);
            },
            [&] { clicDroit(attendreFenetre<FormProspect>()->panneau()->arbre(), noeud); },
            noeud == cle ? societe : QList<test::Exception>{},
            noeud == cle ? QList<test::Ecriture>{{"Catégorie > PROSPECTS", "Societes"}, {"Catégorie > CONTACTS PRIVES", "Societes"}}
                         : QList<test::Ecriture>{});
}

TEST_P(BalayageListes, EveryEntryOfTheVacancyTreesMenus)
{
    remplirBase();
    pleinEcran();
    const QString cle = QStringLiteral("s%1").arg(fixture.ao);
    // Under the vacancy, the group of its selected candidates, and the candidate in it.
    QString groupe, candidat;
    {
        ASSERT_TRUE(candidats());
        ASSERT_TRUE(cadreAO());
        KeyedTree* arbre = cadreAO()->ListeAO_();
        ASSERT_TRUE(attendre([&] { return arbre->contains(cle); })) << "the vacancy is not listed";
        deplier(arbre, cle, true);
        for (int i = 1; i <= arbre->count(); ++i)
            if (groupe.isEmpty() && arbre->parentKey(arbre->keyAt(i)) == cle && arbre->childCount(arbre->keyAt(i)) > 0)
                groupe = arbre->keyAt(i);
        for (int i = 1; i <= arbre->count() && !groupe.isEmpty(); ++i)
            if (candidat.isEmpty() && arbre->parentKey(arbre->keyAt(i)) == groupe)
                candidat = arbre->keyAt(i);
        ASSERT_FALSE(candidat.isEmpty()) << "the vacancy's candidate is not listed under it";
    }
    const auto preparer = [&] {
        ASSERT_TRUE(candidats());
        // "Clore" closes the vacancy, and the list shows open ones: it is opened again.
        if (!attendre([&] { return cadreAO()->ListeAO_()->contains(cle); }, 2000)) {
            Database db = base();
            ASSERT_TRUE(db.execute(QStringLiteral("update AO set EtatAO = 'Ouvert' where Num = ?"), {fixture.ao}));
            redemarrer();
            pleinEcran();
            ASSERT_TRUE(candidats());
        }
        ASSERT_TRUE(attendre([&] { return cadreAO()->ListeAO_()->contains(cle); })) << "the vacancy is not listed";
        // A vacancy's candidates are read when its group opens.
        if (!cadreAO()->ListeAO_()->contains(candidat))
            deplier(cadreAO()->ListeAO_(), cle, true);
        ASSERT_TRUE(attendre([&] { return cadreAO()->ListeAO_()->contains(candidat); })) << "the vacancy's candidate is not listed";
        deplier(cadreAO()->ListeAO_(), candidat);
    };
    const struct {
        const char* nom;
        const QString& noeud;
        QList<test::Exception> rien;
        QList<test::Ecriture> ecrit;
    } menus[] = {
        {"poste",
         cle,
         {},
         {{"Dupliquer > Avec les affectations candidats", "AO CVAO"}, {"Dupliquer > Sans les affectations candidats", "AO"}, {"Clore", "AO"}}},
        {"groupe de candidats du poste", groupe, {}, {}},
        {"candidat du poste",
         candidat,
         {{"Fusionner", "merges the candidates ticked in the list, and none is ticked"},
          {"Missions > Associer à une mission > Associer à une mission",
           "a caption over the vacancies listed under it, with no command of its own"}},
         {{"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Pressentis", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Rejetés", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Retenus", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Mise en réserve", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Convoqués", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > CV Présentés", "CVAO Evenements"},
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Candidats Présentés", "CVAO Evenements"},
          // A placed candidate's link changes; the placing's event comes with the contract.
          {"Missions > Associer à une mission > Affecter à Comptable (REF-42) dans > Candidats Placés", "CVAO"},
          // The copies "Dupliquer" made, listed under their date, time and reference: the one
          // without the candidate takes it.
          {"Missions > Associer à une mission > * Comptable (AO-*)", "CVAO Evenements"}}},
    };
    for (const auto& m : menus)
        balayerMenu(QString::fromUtf8(m.nom), preparer, [&] { clicDroit(cadreAO()->ListeAO_(), m.noeud); }, m.rien, m.ecrit);
}

TEST_P(BalayageListes, EveryEntryOfTheDayPanelsMenus)
{
    remplirBase();
    pleinEcran();
    const auto panneau = [&]() -> agenda::FormListeActions* {
        ecran(1);
        agenda::FormListeActions* p = nullptr;
        attendre([&] { return (p = agenda::formListeActions()) && p->isVisible() && p->titreCadre(0)->isVisible(); });
        return p;
    };
    balayerMenu(
        QStringLiteral("action du jour"), [&] { ASSERT_TRUE(panneau()) << "no day panel with today's action"; },
        [&] { cliquer(agenda::formListeActions()->titreCadre(0), Qt::RightButton); }, {}, {{"Marquer comme réalisé", "Evenements"}});
    balayerMenu(
        QStringLiteral("impression du jour"), [&] { ASSERT_TRUE(panneau()) << "no day panel"; },
        [&] { cliquer(agenda::formListeActions()->boutonImprimer()); }, {});
    // The panel's own clickable lines, beside the companies screen where they show their company:
    // today's action by its title and by its text, another company on the card before.
    balayer(
        QStringLiteral("panneau du jour"),
        [&](const QString&) {
            FormProspect* f = societes();
            ASSERT_TRUE(f);
            montrer(f->panneau()->arbre(), QStringLiteral("s%1").arg(fixture.societe2));
            ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(fixture.societe2); }));
            // "Liste des tâches" of the card docks the panel beside it, when the company screen
            // came in front of it.
            agenda::FormListeActions* p = agenda::formListeActions();
            const auto enVue = [&] {
                return p && p->isVisible() && test::input::widgetSousLePoint(p->titreCadre(0), test::input::pointDeClic(p->titreCadre(0))) == p->titreCadre(0);
            };
            if (!enVue()) {
                cliquer(f->controle(QStringLiteral("Image17")));
                p = nullptr;
            }
            ASSERT_TRUE(attendre([&] { return (p = agenda::formListeActions()) && enVue(); }))
                << "no day panel beside the companies screen";
        },
        [&] {
            agenda::FormListeActions* p = agenda::formListeActions();
            QList<test::Cible> c = ciblesDe(p);
            for (QLabel* l : {p->titreCadre(0), p->texteCadre(0)}) {
                test::Cible t;
                t.nom = QStringLiteral("%1 (action du jour)").arg(l == p->titreCadre(0) ? QStringLiteral("titre") : QStringLiteral("texte"));
                t.widget = l;
                c << t;
            }
            return c;
        },
        {});
}

ORV_BOTH_ENGINES(BalayageListes);
