// An administrator clicks every entry of the main window's menus through the window system:
// the gear menu, the drop-down panel of each navigation icon, the icons themselves, the
// footer's pictures and the home page's links. Each one must show what it did.
#include "Balayage.h"
#include "WindowInput.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ProgramState.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class BalayageMenus : public test::Balayage {
protected:
    MenuSysteme* ouvrirMenuSysteme()
    {
        cliquer(principale()->icone(6));
        MenuSysteme* m = nullptr;
        attendre([&] { return (m = menuSysteme()) && m->isVisible(); }, 3000);
        return m;
    }
    FormPopMenu* ouvrirPanneau(int n)
    {
        QWidget* icone = principale()->icone(n);
        if (!icone || !icone->isVisible())
            return nullptr;
        // The icon's lower part drops its panel.
        cliquer(icone, Qt::LeftButton, QPoint(icone->width() / 2, icone->height() - 4));
        FormPopMenu* p = nullptr;
        attendre([&] { return (p = FormPopMenu::instance()) && p->isVisible() && p->numMenu() == n; }, 3000);
        return p;
    }
};

}

TEST_P(BalayageMenus, EveryEntryOfTheSystemMenuShowsWhatItDid)
{
    remplirBase();
    pleinEcran();
    const QList<test::Exception> rien = {
        {"TexteMenu5", "a header: it only heads the entries under it"},
        {"TexteMenu15", "a header: it only heads the entries under it"},
        {"TexteMenu9", "a header: it only heads the entries under it"},
        {"TexteMenu22", "a header: it only heads the entries under it"},
        {"TexteMenu20", "a header: it only heads the entries under it"},
    };
    const int n = balayer(
        QStringLiteral("menu système"),
        [&](const QString&) {
            ecran(5);
            ASSERT_TRUE(ouvrirMenuSysteme()) << "the gear menu did not open";
        },
        [&] { return ciblesDe(menuSysteme()); }, rien);
    if (!ecrituresSeules()) {
        EXPECT_GE(n, 21);
    }
}

// Each icon's drop-down panel: its entries, its quick-entry boxes, its web sites.
TEST_P(BalayageMenus, EveryEntryOfTheDropDownPanelsShowsWhatItDid)
{
    remplirBase();
    pleinEcran();
    int total = 0;
    for (int n = 0; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const auto preparer = [&, n](const QString&) {
            // The company panel and the web search act on the company shown; the candidate
            // panel's lists show on the candidate screen.
            if (n == 0 || n == 3) {
                ecran(0);
                auto* f = attendreFenetre<FormProspect>();
                ASSERT_TRUE(f);
                if (state().fieldText(QStringLiteral("FormProspect.Num")) != QString::number(fixture.societe))
                    cliquerNoeud(f->panneau()->arbre(), QStringLiteral("s%1").arg(fixture.societe));
                ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(fixture.societe); }));
            } else {
                ecran(5);
            }
            toutAfficher();
            FormPopMenu* p = ouvrirPanneau(n);
            ASSERT_TRUE(p) << "panel " << n << " did not open";
            // The panel opens short; the pointer on its "plus" bar unfolds the rest.
            if (QLabel* plus = p->plus(n); plus && plus->isVisible()) {
                test::input::mouseMove(plus);
                ASSERT_TRUE(attendre([&] { return !plus->isVisible(); }, 2000)) << "the panel does not unfold";
            }
        };
        const auto trouver = [&, n] {
            FormPopMenu* p = FormPopMenu::instance();
            QList<test::Cible> c = ciblesDe(p ? p->frameMenu(n) : nullptr);
            if (!p)
                return c;
            if (n == 0) {
                test::Cible t;
                t.nom = QStringLiteral("Text1 (Entrée)");
                t.widget = p->text1();
                t.agir = [this, w = QPointer<QPlainTextEdit>(p->text1())] {
                    remplir(w, QStringLiteral("Marie DUPONT marie.dupont@delta.fr"));
                    touche(w, Qt::Key_Return);
                };
                c << t;
            }
            if (n == 1) {
                test::Cible t;
                t.nom = QStringLiteral("Text2 (Entrée)");
                t.widget = p->text2();
                t.agir = [this, w = QPointer<QLineEdit>(p->text2())] {
                    remplir(w, QStringLiteral("Appeler Jeanne MARTIN demain"));
                    touche(w, Qt::Key_Return);
                };
                c << t;
            }
            if (n == 3) {
                QListWidget* sites = p->listeSites();
                for (int i = 0; i < sites->count(); ++i) {
                    test::Cible t;
                    t.nom = QStringLiteral("ListeSites[%1]").arg(sites->item(i)->text());
                    t.widget = sites->viewport();
                    t.point = sites->visualItemRect(sites->item(i)).center();
                    t.active = sites->isEnabled();
                    c << t;
                }
            }
            return c;
        };
        total += balayer(QStringLiteral("panneau %1").arg(n), preparer, trouver, {});
    }
    if (!ecrituresSeules()) {
        EXPECT_GE(total, 29);
    }
}

// The navigation icons, the footer's pictures and notice line, the home page's links.
TEST_P(BalayageMenus, EveryIconFooterPictureAndHomePageLinkShowsWhatItDid)
{
    remplirBase();
    pleinEcran();
    // Each icon from another screen than its own.
    balayer(
        QStringLiteral("icônes"), [&](const QString& prochaine) { ecran(prochaine == QLatin1String("IconeMenu5") ? 0 : 5); },
        [&] { return ciblesDe(principale()->barre()); }, {});

    balayer(
        QStringLiteral("pied de page"), [&](const QString&) { ecran(5); },
        [&] {
            QList<test::Cible> c = ciblesDe(principale()->basDePage());
            test::Cible log;
            log.nom = QStringLiteral("Log");
            log.widget = principale()->basDePage()->log();
            c << log;
            return c;
        },
        {});

    // The home page comes at each start.
    balayer(
        QStringLiteral("page d'accueil"),
        [&](const QString&) {
            if (!fenetreNommee(QStringLiteral("FormAccueil"))) {
                redemarrer();
                pleinEcran();
            }
            ASSERT_TRUE(attendre([&] { return fenetreNommee(QStringLiteral("FormAccueil")) != nullptr; }))
                << "no home page after the start";
        },
        [&] { return ciblesDe(fenetreNommee(QStringLiteral("FormAccueil"))); }, {});
}

ORV_BOTH_ENGINES(BalayageMenus);
