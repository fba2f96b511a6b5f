// The program's own composition, without fakes: every seam a module below reaches through a
// hook is answered in the running program, every window name opened is registered.
#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

#include "QtPrint.h"
#include "app/Composition.h"
#include "shared/Seams.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/Navigation.h"

namespace orv {
namespace {

// Seams deliberately left empty in the running program, each with its reason.
const QHash<QString, QString>& seamsVolontairementVides()
{
    static const QHash<QString, QString> vides = {
    };
    return vides;
}

void composer()
{
    static bool fait = false;
    if (!fait) {
        brancherModules();
        fait = true;
    }
}

TEST(Cablage, EverySeamIsInstalledOrListedWithItsReason)
{
    composer();
    QStringList vides;
    QSet<QString> connus;
    for (const SeamState& s : listSeams()) {
        connus.insert(s.nom);
        if (!s.installe && !seamsVolontairementVides().contains(s.nom))
            vides << s.nom;
    }
    EXPECT_TRUE(vides.isEmpty()) << vides.size() << " seams nobody installs:\n  " << vides.join(QStringLiteral("\n  ")).toStdString();
    // A deliberate entry that no longer names a seam, or names one now installed, is stale.
    for (auto it = seamsVolontairementVides().cbegin(); it != seamsVolontairementVides().cend(); ++it)
        EXPECT_TRUE(connus.contains(it.key())) << "listed but unknown: " << it.key().toStdString();
    for (const SeamState& s : listSeams())
        EXPECT_FALSE(s.installe && seamsVolontairementVides().contains(s.nom))
            << "listed as empty but installed: " << s.nom.toStdString();
}

TEST(Cablage, EveryWindowNameOpenedIsRegistered)
{
    composer();
    const QStringList enregistrees = fenetresEnregistrees();
    QStringList manquantes;
    for (const QString& nom : fenetre::tous())
        if (!enregistrees.contains(nom))
            manquantes << nom;
    EXPECT_TRUE(manquantes.isEmpty()) << "window names opened but never registered: "
                                      << manquantes.join(QStringLiteral(", ")).toStdString();
    for (int icone = 0; icone <= 5; ++icone)
        EXPECT_TRUE(ecranEnregistre(icone)) << "no screen behind icon " << icone;
}

}
}
