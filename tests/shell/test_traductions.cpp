// Qt's own dialogs speak French like the rest of the program.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "shell/ui/Shell.h"

TEST(TraductionsQt, QtsOwnTextsAreInFrench)
{
    ASSERT_TRUE(orv::chargerTraductionsQt());
    EXPECT_TRUE(orv::chargerTraductionsQt());  // once is enough
    QDialogButtonBox boutons(QDialogButtonBox::Cancel | QDialogButtonBox::Open | QDialogButtonBox::Save);
    EXPECT_EQ(boutons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Annuler"));
    EXPECT_EQ(boutons.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')), QStringLiteral("Ouvrir"));
    EXPECT_EQ(boutons.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Enregistrer"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Voir dans :"));
}
