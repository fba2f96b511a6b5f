#include "shared/ui/WindowHelpers.h"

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
