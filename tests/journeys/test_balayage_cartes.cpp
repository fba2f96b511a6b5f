// An administrator clicks, through the window system, every button of the cards: the
// candidate screen with a candidate shown, the company screen with a company shown, the
// contact card, the vacancy card and the event card. Each one must show what it did.
#include "Balayage.h"
#include "WindowInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormListeActions.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

class BalayageCartes : public test::Balayage {
protected:
    FormCV* candidat()
    {
        ecran(5);
        toutAfficher();
        auto* f = attendreFenetre<FormCV>();
        if (!f)
            return nullptr;
        const QString cle = QStringLiteral("s%1").arg(fixture.cv);
        if (state().fieldText(QStringLiteral("FormCV.Num")) != QString::number(fixture.cv)) {
            if (!attendre([&] { return f->ListeCV()->contains(cle); }))
                return nullptr;
            cliquerNoeud(f->ListeCV(), cle);
        }
        if (!attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(fixture.cv); }))
            return nullptr;
        // The sector list an earlier click dropped goes as it came, by its label.
        if (auto* secteurs = f->findChild<QWidget*>(QStringLiteral("ListeSecteurs")); secteurs && secteurs->isVisible()) {
            cliquer(f->findChild<QWidget*>(QStringLiteral("LibSecteur0")));
            attendre([&] { return !secteurs->isVisible(); }, 1000);
        }
        return f;
    }
    FormProspect* societe()
    {
        ecran(0);
        toutAfficher();
        auto* f = attendreFenetre<FormProspect>();
        if (!f)
            return nullptr;
        const QString cle = QStringLiteral("s%1").arg(fixture.societe);
        // The card shows the company (a search or a filter of the list may have emptied it).
        auto* raison = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("RaisonSociale")));
        // The identity frame a click on the summary opened goes when the company is shown again
        // from the list, as a person gets the summary back.
        QWidget* identite = f->controle(QStringLiteral("CadreBleu1"));
        if (state().fieldText(QStringLiteral("FormProspect.Num")) != QString::number(fixture.societe) || !raison
            || raison->text() != QLatin1String("ATELIERS MARTIN") || (identite && identite->isVisible())) {
            if (!attendre([&] { return f->panneau()->arbre()->contains(cle); }))
                return nullptr;
            cliquerNoeud(f->panneau()->arbre(), cle);
        }
        if (!attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(fixture.societe); }))
            return nullptr;
        attendre([&] { return f->NomVcard(0) && f->NomVcard(0)->isVisible(); });
        // A pick list an earlier click dropped goes as it came, by its picture.
        const struct {
            const char* liste;
            const char* image;
        } listes[] = {{"ListeCategories", "Image1"}, {"ListeStatutsJuridiques", "Image5"}, {"ListeUtilisateurs", "Image10"},
                      {"ListeUtil", "Image12"}, {"ListeActivites", "Image15"}};
        for (const auto& l : listes)
            if (QWidget* liste = f->controle(QString::fromLatin1(l.liste)); liste && liste->isVisible()) {
                cliquer(f->controle(QString::fromLatin1(l.image)));
                attendre([&] { return !liste->isVisible(); }, 1000);
            }
        // Back on the first tab, "Général", through its button.
        if (f->ongletCourant() != 0) {
            cliquer(f->controle(QStringLiteral("BoutonOrv2")));
            attendre([&] { return f->ongletCourant() == 0; }, 2000);
        }
        return f->ongletCourant() == 0 ? f : nullptr;
    }
    // The strip of buttons beside a contact's card, shown while the pointer is on the card: from
    // top to bottom its card, e-mail, telephone, SMS and letter buttons.
    static constexpr int kBoutonsCarte = 5;
    static QString boutonCarte(int k) { return QStringLiteral("Boutons (bouton %1)").arg(k + 1); }
    QList<test::Cible> boutonsCarte(FormProspect* f)
    {
        QList<test::Cible> c;
        QWidget* bande = f ? f->controle(QStringLiteral("Boutons")) : nullptr;
        if (!bande)
            return c;
        const int milieux[kBoutonsCarte] = {165, 490, 820, 1145, 1430};  // twips from its top
        for (int k = 0; k < kBoutonsCarte; ++k) {
            test::Cible b;
            b.nom = boutonCarte(k);
            b.widget = bande;
            b.point = QPoint(bande->width() / 2, twipsToPixels(milieux[k]));
            c << b;
        }
        return c;
    }
};

}

TEST_P(BalayageCartes, EveryButtonOfTheCandidateScreen)
{
    remplirBase();
    pleinEcran();
    balayer(
        QStringLiteral("écran candidats"),
        [&](const QString& prochaine) {
            FormCV* f = candidat();
            ASSERT_TRUE(f) << "the candidate is not shown";
            auto* recherche = f->findChild<QLineEdit*>(QStringLiteral("RechercheAO"));
            ASSERT_TRUE(recherche);
            // The vacancy search: a word no vacancy holds, for the magnifier to look for, and for
            // "Postes" to clear again.
            if (prochaine == QLatin1String("LoupeAO"))
                remplir(recherche, QStringLiteral("soudeur"));
            else if (prochaine == QLatin1String("ToutAfficherAO")) {
                remplir(recherche, QStringLiteral("soudeur"));
                touche(recherche, Qt::Key_Return);
                pomper(300);
            } else if (!recherche->text().isEmpty()) {
                cliquer(f->findChild<QWidget*>(QStringLiteral("ToutAfficherAO")));
                pomper(300);
            }
        },
        [&] { return ciblesDe(attendreFenetre<FormCV>()); },
        {
            {"ToutAfficher", "shows the whole candidate list again after a filter, and no filter holds it"},
            {"LibSecteur1", "only the main sector is chosen from the list of sectors: the second one is the analysis's"},
        });
}

TEST_P(BalayageCartes, EveryButtonOfTheCompanyScreen)
{
    remplirBase();
    pleinEcran();
    balayer(
        QStringLiteral("écran sociétés"),
        [&](const QString& prochaine) {
            FormProspect* f = societe();
            ASSERT_TRUE(f) << "the company is not shown";
            // The links of the tab "Internet".
            if (prochaine.startsWith(QLatin1String("ListeLiens"))) {
                cliquer(f->controle(QStringLiteral("BoutonAutre")));
                ASSERT_TRUE(attendre([&] { return f->ongletCourant() == 4; }, 2000));
            }
            if (prochaine.startsWith(QLatin1String("Boutons"))) {
                // The pointer on the first contact's card brings its strip beside it.
                test::input::mouseMove(f->DetailVCard(0));
                pomper(100);
                ASSERT_TRUE(attendre([&] { return f->controle(QStringLiteral("FrameBoutons"))->y() > 0; }, 2000))
                    << "no button strip beside the contact's card";
            }
        },
        [&] {
            FormProspect* f = attendreFenetre<FormProspect>();
            QList<test::Cible> c = ciblesDe(f) + boutonsCarte(f);
            // The summary over the map: its lines open the identity frame, the site's line the site.
            // (The list fills when its tab shows.)
            if (auto* liens = f->findChild<QListWidget*>(QStringLiteral("ListeLiens"))) {
                test::Cible l;
                l.nom = QStringLiteral("ListeLiens (premier lien)");
                l.widget = liens->viewport();
                l.point = liens->count() > 0 ? liens->visualItemRect(liens->item(0)).center() : QPoint(4, 4);
                c << l;
            }
            for (const char* n : {"Resume(0)", "Resume(1)", "Resume(2)", "Resume3"})
                if (auto* l = qobject_cast<QLabel*>(f->controle(QString::fromLatin1(n))); l && l->isVisible() && !l->text().isEmpty()) {
                    test::Cible r;
                    r.nom = l->objectName();
                    r.widget = l;
                    c << r;
                }
            return c;
        },
        {{"BoutonOrv2", "the tab « Général », the one each company opens on: the sweep comes back to it through this button"}});
}

TEST_P(BalayageCartes, EveryButtonOfTheContactVacancyAndEventCards)
{
    remplirBase();
    pleinEcran();
    balayer(
        QStringLiteral("fiche contact"),
        [&](const QString& prochaine) {
            FormProspect* f = societe();
            ASSERT_TRUE(f) << "the company is not shown";
            cliquer(f->NomVcard(0));
            auto* carte = attendreFenetre<FormContact>();
            ASSERT_TRUE(carte) << "no contact card";
            pomper(200);
            // "Ok" posts the quick entry typed beside it.
            if (prochaine == QLatin1String("Ok"))
                remplir(carte->findChild<QLineEdit*>(QStringLiteral("Text1")), QStringLiteral("Rappeler jeudi"));
        },
        [&] { return ciblesDe(attendreFenetre<FormContact>()); }, {}, {{"Ok", "Evenements"}});

    balayer(
        QStringLiteral("fiche poste"),
        [&](const QString&) {
            ecran(5);
            const QString cle = QStringLiteral("s%1").arg(fixture.ao);
            ASSERT_TRUE(cadreAO() && attendre([&] { return cadreAO()->ListeAO_()->contains(cle); })) << "the vacancy is not listed";
            cliquerNoeud(cadreAO()->ListeAO_(), cle);
            ASSERT_TRUE(attendreFenetre<FormAO>()) << "no vacancy card";
            pomper(200);
        },
        [&] { return ciblesDe(attendreFenetre<FormAO>()); }, {}, {{"BoutonOrv1", "AO"}});

    balayer(
        QStringLiteral("fiche évènement"),
        [&](const QString&) {
            ecran(1);
            agenda::FormListeActions* p = nullptr;
            ASSERT_TRUE(attendre([&] { return (p = agenda::formListeActions()) && p->isVisible() && p->titreCadre(0)->isVisible(); }))
                << "no day panel with today's action";
            doubleCliquer(p->titreCadre(0));
            ASSERT_TRUE(attendreFenetre<agenda::FormAction>()) << "no event card";
            pomper(200);
        },
        [&] { return ciblesDe(attendreFenetre<agenda::FormAction>()); }, {}, {{"orv::BoutonOrv[Effectué]", "Evenements"}});
}

ORV_BOTH_ENGINES(BalayageCartes);
