#include "shared/ui/WindowHelpers.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>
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
