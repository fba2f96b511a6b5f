#include "shared/ui/WindowHelpers.h"
#include "WindowInput.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

TEST(Windows, CountAndFindTopLevelWindowsByTitle)
{
    auto shown = std::make_unique<QWidget>();
    shown->setWindowTitle(QStringLiteral("Orvelle"));
    shown->show();
    auto hidden = std::make_unique<QWidget>();
    hidden->setWindowTitle(QStringLiteral("Orvelle"));
    auto longer = std::make_unique<QWidget>();
    longer->setWindowTitle(QStringLiteral("Orvelle - Candidats"));
    auto phone = std::make_unique<QWidget>();
    phone->setWindowTitle(QStringLiteral("skype™ – appel en cours"));
    auto untitled = std::make_unique<QWidget>();

    EXPECT_EQ(CompterFenetres(QStringLiteral("Orvelle")), 2);  // hidden counts, "contains" does not
    EXPECT_EQ(CompterFenetres(QStringLiteral("orvelle")), 0);
    EXPECT_EQ(CompterFenetres(QString()), 0);
    EXPECT_TRUE(FenetreOuverte(QStringLiteral("SKYPE")));
    EXPECT_TRUE(FenetreOuverte(QStringLiteral("candidats")));
    EXPECT_FALSE(FenetreOuverte(QStringLiteral("X-Lite")));
    EXPECT_TRUE(FenetreOuverte(QString()));  // matches the first titled window
}

TEST(Windows, OpacityZeroLeavesTheWindowAsItIs)
{
    QWidget w;
    FixerOpacite(&w, 128);
    EXPECT_NEAR(w.windowOpacity(), 128 / 255.0, 0.01);
    FixerOpacite(&w, 0);
    EXPECT_NEAR(w.windowOpacity(), 128 / 255.0, 0.01);
    FixerOpacite(&w, 255);
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    FixerOpacite(nullptr, 10);
    TraduireFormulaire(&w);
}

namespace {

// The main window as the program names it, somewhere away from the screen's corner.
std::unique_ptr<QWidget> fenetrePrincipaleDeTest()
{
    auto principale = std::make_unique<QWidget>();
    principale->setObjectName(QStringLiteral("Principale"));
    principale->setGeometry(100, 80, 600, 450);
    principale->show();
    (void)QTest::qWaitForWindowExposed(principale.get());
    principale->activateWindow();
    QApplication::processEvents();
    return principale;
}

}

namespace {

// Counts the Hide events of one window.
class CompteurMasquages : public QObject {
public:
    CompteurMasquages(QWidget* w, int& n) : QObject(w), n_(n) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Hide)
            ++n_;
        return false;
    }

private:
    int& n_;
};

}

TEST(Windows, AWindowOpensInFrontOfTheMainWindowCentredOnIt)
{
    auto principale = fenetrePrincipaleDeTest();
    ASSERT_EQ(fenetrePrincipale(), principale.get());

    // Opened while a menu of the main window is the active window: the menu is no owner.
    QMenu menu(principale.get());
    menu.addAction(QStringLiteral("Ouvrir"));
    menu.popup(principale->geometry().center());
    (void)QTest::qWaitForWindowExposed(&menu);
    auto* carte = new QWidget(&menu, Qt::Window);
    carte->resize(300, 200);
    menu.close();
    montrerDevant(carte);
    (void)QTest::qWaitForWindowActive(carte);

    EXPECT_EQ(carte->parentWidget(), principale.get());
    EXPECT_TRUE(carte->isWindow());
    EXPECT_TRUE(carte->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), carte);
    EXPECT_LE((carte->frameGeometry().center() - principale->frameGeometry().center()).manhattanLength(), 6);

    // Brought forward again: out of its minimised state, and where the user left it.
    carte->move(120, 100);
    const QPoint ou = carte->pos();
    carte->showMinimized();
    principale->activateWindow();
    QApplication::processEvents();
    montrerDevant(carte);
    EXPECT_FALSE(carte->isMinimized());
    EXPECT_TRUE(carte->isVisible());
    EXPECT_EQ(carte->pos(), ou);
}

// A window its opener showed before handing it over: giving it an owner then would unmap it and
// map it again at once, which a window manager still withdrawing it answers by leaving it
// unmapped. It stays on screen as it is, the window manager told its owner at its next mapping,
// and the next opening makes it the main window's.
TEST(Windows, AWindowAlreadyShownIsNotUnmappedToChangeItsOwner)
{
    auto principale = fenetrePrincipaleDeTest();
    auto* carte = new QWidget(nullptr, Qt::Window);
    carte->setAttribute(Qt::WA_DeleteOnClose);
    carte->resize(300, 200);
    carte->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(carte));
    const WId natif = carte->winId();
    int masquages = 0;
    auto* compte = new CompteurMasquages(carte, masquages);
    montrerDevant(carte);
    QApplication::processEvents();
    EXPECT_EQ(masquages, 0);
    EXPECT_TRUE(carte->isVisible());
    EXPECT_EQ(carte->winId(), natif);
    ASSERT_TRUE(carte->windowHandle());
    EXPECT_EQ(carte->windowHandle()->transientParent(), principale->windowHandle());

    carte->hide();
    montrerDevant(carte);
    EXPECT_EQ(carte->parentWidget(), principale.get());
    EXPECT_TRUE(carte->isVisible());
    delete compte;
    carte->close();
}

TEST(Windows, AWindowLargerThanTheMainWindowStaysOnItsScreen)
{
    auto principale = fenetrePrincipaleDeTest();
    QWidget grande;
    QScreen* ecran = principale->screen();
    ASSERT_TRUE(ecran);
    const QRect dispo = ecran->availableGeometry();
    grande.resize(dispo.width() - 20, dispo.height() - 20);
    montrerDevant(&grande);
    EXPECT_TRUE(dispo.contains(grande.frameGeometry()));
    // Owned by the main window, which is deleted first: the window leaves it before.
    grande.setParent(nullptr);
}

TEST(Windows, TheInsideOfAWindowIsBoundedSoItsFrameFitsTheAvailableArea)
{
    const QMargins titre(1, 30, 1, 1);  // a window manager's title bar and borders
    const struct {
        QSize taille;
        QMargins marges;
        QRect dispo;
        QSize attendu;
    } cas[] = {
        // The report window on a bare 1366x768 screen: 12 px of height too many.
        {{1200, 780}, {}, {0, 0, 1366, 768}, {1200, 768}},
        // The vacancy card under a title bar, above a 40 px panel: its bottom 24 px were lost.
        {{1200, 720}, titre, {0, 0, 1366, 728}, {1200, 697}},
        // A window that fits keeps its size, on a screen that does not start at the origin too.
        {{760, 470}, titre, {1366, 24, 1600, 976}, {760, 470}},
        {{1700, 500}, titre, {1366, 24, 1600, 976}, {1598, 500}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(tailleDansEcran(c.taille, c.marges, c.dispo), c.attendu) << c.taille.width() << "x" << c.taille.height();
}

namespace {

// A window whose layout needs more room than the screen offers, a button at its bottom.
struct FenetreHaute {
    explicit FenetreHaute(const QSize& mini)
    {
        fenetre.setObjectName(QStringLiteral("FenetreHaute"));
        auto* l = new QVBoxLayout(&fenetre);
        haut = new QLabel(QStringLiteral("Rapports de données"));
        l->addWidget(haut);
        auto* milieu = new QWidget;
        milieu->setMinimumSize(mini);
        l->addWidget(milieu, 1);
        bas = new QPushButton(QStringLiteral("Ouvrir dans Excel"));
        QObject::connect(bas, &QPushButton::clicked, [this] { ++clics; });
        l->addWidget(bas);
    }
    QWidget fenetre;
    QLabel* haut = nullptr;
    QPushButton* bas = nullptr;
    int clics = 0;
};

QRect dansFenetre(QWidget* w)
{
    return {w->mapTo(w->window(), QPoint(0, 0)), w->size()};
}

}

TEST(Windows, AWindowThatCannotShrinkToTheScreenGetsScrollBarsAndStaysUsable)
{
    const QRect dispo = QGuiApplication::primaryScreen()->availableGeometry();
    FenetreHaute f(QSize(dispo.width() / 2, dispo.height() + 200));
    f.fenetre.resize(dispo.width() / 2 + 40, dispo.height() + 300);
    f.fenetre.move(dispo.topLeft() + QPoint(30, 30));
    montrerDevant(&f.fenetre);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.fenetre));
    EXPECT_TRUE(dispo.contains(f.fenetre.frameGeometry())) << f.fenetre.frameGeometry().x() << "," << f.fenetre.frameGeometry().y() << " " << f.fenetre.frameGeometry().width() << "x" << f.fenetre.frameGeometry().height() << " in " << dispo.width() << "x" << dispo.height();
    auto* zone = f.fenetre.findChild<QScrollArea*>();
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->widget()->isAncestorOf(f.bas));
    EXPECT_TRUE(zone->verticalScrollBar()->isVisible());
    EXPECT_TRUE(f.haut->isVisible());
    EXPECT_TRUE(f.bas->isVisible());
    // The bottom button is brought into view by the scroll bar and answers a click there.
    zone->verticalScrollBar()->setValue(zone->verticalScrollBar()->maximum());
    QApplication::processEvents();
    EXPECT_TRUE(f.fenetre.rect().contains(dansFenetre(f.bas))) << dansFenetre(f.bas).bottom();
    input::mouseClick(f.bas, Qt::LeftButton);
    EXPECT_EQ(f.clics, 1);
    // Opened again, the window keeps the one scroll area.
    f.fenetre.hide();
    montrerDevant(&f.fenetre);
    EXPECT_EQ(f.fenetre.findChildren<QScrollArea*>().size(), 1);
}

TEST(Windows, AWindowThatCanShrinkIsOnlyMadeSmaller)
{
    const QRect dispo = QGuiApplication::primaryScreen()->availableGeometry();
    FenetreHaute f(QSize(100, 100));
    f.fenetre.resize(dispo.width() + 100, dispo.height() + 12);
    montrerDevant(&f.fenetre);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.fenetre));
    EXPECT_TRUE(dispo.contains(f.fenetre.frameGeometry()));
    EXPECT_EQ(f.fenetre.findChild<QScrollArea*>(), nullptr);
    EXPECT_TRUE(f.fenetre.rect().contains(dansFenetre(f.bas)));
}

// However a window is opened (its own show(), a dialog), once the program's rule is installed
// it opens within the screen; controls placed by hand keep their places in the scrolled content.
TEST(Windows, AnyWindowShownOpensWithinTheScreenOnceTheRuleIsInstalled)
{
    installerFenetresDansEcran();
    const QRect dispo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget fenetre;
    fenetre.setFixedSize(dispo.width() + 50, dispo.height() + 40);
    auto* coin = new QLabel(QStringLiteral("Le vendredi 18 décembre 2026"), &fenetre);
    coin->setGeometry(dispo.width() - 100, dispo.height(), 140, 20);
    auto* cache = new QLabel(QStringLiteral("caché"), &fenetre);
    cache->hide();
    fenetre.move(dispo.topLeft() + QPoint(40, 40));
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    EXPECT_TRUE(dispo.contains(fenetre.frameGeometry()));
    auto* zone = fenetre.findChild<QScrollArea*>();
    ASSERT_TRUE(zone);
    EXPECT_EQ(coin->pos(), QPoint(dispo.width() - 100, dispo.height()));
    EXPECT_TRUE(coin->isVisible());
    EXPECT_FALSE(cache->isVisible());
    zone->ensureWidgetVisible(coin, 0, 0);
    QApplication::processEvents();
    EXPECT_TRUE(fenetre.rect().contains(dansFenetre(coin)));

    QDialog dialogue;
    dialogue.resize(300, dispo.height() + 100);
    dialogue.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialogue));
    EXPECT_TRUE(dispo.contains(dialogue.frameGeometry()));
}
