#include <QApplication>
#include "WindowInput.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "../common/TestEnv.h"
#include "database/SharedDatabase.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class PrincipaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        state().Chemin = test::freshFolder(QStringLiteral("principale"));
    }
    void TearDown() override { state().reset(); }
};

}

TEST_F(PrincipaleTest, IconsOnlyForScreensThatExistAndRightsAtTheClick)
{
    QStringList ouverts;
    enregistrerEcran(2, {[&](QWidget*) { ouverts << QStringLiteral("campagnes"); }, {}});
    enregistrerEcran(3, {[&](QWidget*) { ouverts << QStringLiteral("prospects"); }, {}});
    Principale w;
    w.resize(1400, 900);
    w.ChargerMenus();
    EXPECT_FALSE(w.icone(0)->isVisibleTo(&w));
    EXPECT_TRUE(w.icone(2)->isVisibleTo(&w));
    EXPECT_FALSE(w.icone(5)->isVisibleTo(&w));

    // Right 6 (campaigns) missing, right 10 held.
    state().Droits = QStringLiteral("1;1;1;1;1;1;0;1;1;1;1;1;1;1;1;1;1;1");
    MessageRecorder boxes;
    w.cliquerIcone(2);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Vous n'avez pas accès à cette fonctionnalité"));
    EXPECT_TRUE(ouverts.isEmpty());

    w.cliquerIcone(3);
    EXPECT_EQ(ouverts, QStringList{QStringLiteral("prospects")});
    EXPECT_EQ(state().fieldText(QStringLiteral("Principale.EcranEnCours")), QStringLiteral("3"));
    EXPECT_FALSE(state().fieldOn(QStringLiteral("Principale.FormCVPremPlan")));
}

TEST_F(PrincipaleTest, ClosingSetsTerminerAndTheNextTickEnds)
{
    Principale w;
    w.show();
    EXPECT_FALSE(w.close());  // refused: the timer ends the process
    QCoreApplication::processEvents();
    EXPECT_TRUE(state().Terminer);
    EXPECT_TRUE(w.isHidden());
    // Closed again while stopping: the window unloads.
    w.show();
    EXPECT_TRUE(w.close());
}

TEST_F(PrincipaleTest, SupervisionCaptionPicksUpTheMail)
{
    int releves = 0;
    shellServices().supervision = [&releves] { ++releves; };
    enregistrerEcran(4, {[](QWidget*) {}, {}});
    enregistrerEcran(3, {[](QWidget*) {}, {}});
    Principale w;
    w.resize(1400, 900);
    w.show();
    w.ChargerMenus();
    auto* legende = w.findChild<QLabel*>(QStringLiteral("MenuLibHaut4"));
    ASSERT_NE(legende, nullptr);
    ASSERT_TRUE(legende->isVisible());
    input::mouseClick(legende, Qt::LeftButton);
    EXPECT_EQ(releves, 1);
    input::mouseClick(w.findChild<QLabel*>(QStringLiteral("MenuLibHaut3")), Qt::LeftButton);
    EXPECT_EQ(releves, 1);
    shellServices().supervision = nullptr;
    w.hide();
}

// The main window says which screen is in front; the phone formatter reads it to take the
// country of the candidate card rather than the company card's.
TEST_F(PrincipaleTest, TheCandidateScreenInFrontGivesNumbersTheCandidateCardsCountry)
{
    enregistrerEcran(3, {[](QWidget*) {}, {}});
    enregistrerEcran(5, {[](QWidget*) {}, {}});
    state().setField(fields::FormCV::CPays, QStringLiteral("SUISSE"));
    state().setField(fields::FormProspect::Pays, QStringLiteral("BELGIQUE"));
    Principale w;
    w.resize(1400, 900);
    w.ChargerMenus();
    w.cliquerIcone(5);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("CH"));
    EXPECT_EQ(FormaterTelephone(QStringLiteral("022 123 45 67"), 1), QStringLiteral("0041221234567"));
    w.cliquerIcone(3);
    EXPECT_EQ(phoneCountryCode(), QStringLiteral("BE"));
    // The candidate screen opened the shared base: closed before Qt's database layer goes.
    BaseCommune().close();
    BaseCommune() = Database();
}

TEST_F(PrincipaleTest, ScreensFillTheWorkAreaFromTheFirstPaintAndHideTheOnesBehind)
{
    // Two screens made the way the modules make theirs: in the work area, at its size when
    // they are made, which is before the main window has its own.
    const auto ecran = [](const char* nom, QColor fond) {
        return [nom, fond](QWidget* zone) {
            auto* f = zone->findChild<QWidget*>(QString::fromLatin1(nom), Qt::FindDirectChildrenOnly);
            if (!f) {
                f = new QWidget(zone);
                f->setObjectName(QString::fromLatin1(nom));
                QPalette p = f->palette();
                p.setColor(QPalette::Window, fond);
                f->setPalette(p);
                f->resize(zone->size());
                auto* controle = new QLabel(QStringLiteral("CREATION MANUELLE"), f);
                controle->setObjectName(QStringLiteral("Controle") + QString::fromLatin1(nom));
                controle->move(40, 40);
            }
            f->show();
            f->raise();
        };
    };
    enregistrerEcran(0, {ecran("FormProspect", QColor(250, 240, 200)), {}});
    enregistrerEcran(5, {ecran("FormCV", QColor(200, 230, 250)), {}});
    Principale w;
    w.ChargerMenus();
    ecranPrincipal(0)->amenerDevant(w.zone());
    ecranPrincipal(5)->amenerDevant(w.zone());
    w.resize(1500, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    const auto enFace = [&w] {
        QWidget* haut = w.zone()->childAt(QPoint(45, 45));
        while (haut && haut->parentWidget() != w.zone())
            haut = haut->parentWidget();
        return haut ? haut->objectName() : QString();
    };
    for (const char* nom : {"FormProspect", "FormCV"}) {
        auto* f = w.zone()->findChild<QWidget*>(QString::fromLatin1(nom));
        ASSERT_TRUE(f) << nom;
        EXPECT_EQ(f->geometry(), w.zone()->rect()) << nom;
        EXPECT_TRUE(f->autoFillBackground()) << nom;
    }
    EXPECT_EQ(enFace(), QStringLiteral("FormCV"));
    // What the user sees there is the candidate screen's own background, not the company
    // screen's control behind it.
    const QImage vue = w.grab().toImage();
    const QPoint ici = w.zone()->mapTo(&w, QPoint(45, 45));
    EXPECT_EQ(vue.pixelColor(ici.x() - 30, ici.y() - 30), QColor(200, 230, 250));

    // A change of size reaches every screen; the icon brings the company screen in front.
    w.resize(1300, 800);
    QApplication::processEvents();
    for (const char* nom : {"FormProspect", "FormCV"})
        EXPECT_EQ(w.zone()->findChild<QWidget*>(QString::fromLatin1(nom))->geometry(), w.zone()->rect()) << nom;
    w.cliquerIcone(0);
    EXPECT_EQ(enFace(), QStringLiteral("FormProspect"));
    w.hide();
}
