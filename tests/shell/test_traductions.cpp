// Qt's own dialogs speak French like the rest of the program.
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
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

TEST(TraductionsQt, TheFilePickersKindsAreInFrenchToo)
{
    ASSERT_TRUE(orv::chargerTraductionsQt());
    // Qt 6 asks for these under a context the installed catalogue lacks.
    QFileIconProvider icones;
    EXPECT_EQ(icones.type(QFileInfo(QDir::tempPath())), QStringLiteral("Dossier"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(QStringLiteral("pdf")),
              QStringLiteral("Fichier pdf"));
    // What the catalogue has stays its own.
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Size"), QStringLiteral("Taille"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Bogus"), QStringLiteral("Bogus"));
}

TEST(TraductionsQt, TheFrenchLocaleIsGivenToQtOnlyWhileTheApplicationIsMade)
{
    qputenv("LANG", "en_GB.UTF-8");
    qunsetenv("LC_ALL");
    {
        orv::LocaleFrancaise francais;
        EXPECT_EQ(qgetenv("LC_ALL"), QByteArray("fr_FR.UTF-8"));
        EXPECT_EQ(qgetenv("LANG"), QByteArray("fr_FR.UTF-8"));
        francais.applicationCreee();
    }
    // Programs started later get the machine's own settings back.
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_EQ(qgetenv("LANG"), QByteArray("en_GB.UTF-8"));
}
