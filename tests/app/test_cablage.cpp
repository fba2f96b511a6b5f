// The program's own composition, without fakes: every seam a module below reaches through a
// hook is answered in the running program, every window name opened is registered.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QStringList>

#include "QtPrint.h"
#include "Composer.h"
#include "shared/FormCVFields.h"
#include "shared/ProgramState.h"
#include "shell/MenuSystemeEntrees.h"
#include "shell/ShellServices.h"
#include "shell/TableauAccueil.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/MenuSysteme.h"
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

using test::composer;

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

// For an administrator, every entry of the system menu, of the icons' panels and of the
// guide's links has what it opens: none is greyed for want of a registration.
TEST(Cablage, NoEntryIsGreyedForWantOfARegistration)
{
    composer();
    ProgramState& st = state();
    st.Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    st.setField(fields::FormCV::Visible, true);  // the takeover entries need the candidate screen
    st.setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));  // no base to probe here

    MenuSysteme* m = AfficherMenuSysteme();
    ASSERT_TRUE(m);
    for (const menusys::Entree& e : menusys::entrees()) {
        // Remote access is a program installed apart, not a window of this one.
        if (e.entete || menusys::action(e.numero).sorte == menusys::Action::AccesDistant)
            continue;
        EXPECT_TRUE(m->texteMenu(e.numero)->isEnabled()) << "system menu: " << e.legende.toStdString();
    }
    // The takeover of a previous version's base opens the assistant on its own source.
    EXPECT_TRUE(fenetreEnregistree(fenetre::AssistImportReprise));
    delete m;

    // Writing NumMenu sets every entry's state; panel 0 reads no base.
    FormPopMenu* p = FormPopMenu::obtenir();
    p->setNumMenu(0);
    int entrees = 0;
    for (int i = 0; i <= 24; ++i) {
        if (QLabel* l = p->menu(i)) {
            ++entrees;
            EXPECT_TRUE(l->isEnabled()) << "panel entry " << i << " " << l->text().toStdString();
        }
    }
    EXPECT_EQ(entrees, 25);
    FormPopMenu::decharger();

    for (const QString& cle : accueil::clesLiensGuide()) {
        const accueil::LienGuide l = accueil::lienGuide(cle);
        if (l.page > 0)
            EXPECT_TRUE(bool(shellServices().afficherParam)) << "guide key " << cle.toStdString();
        else
            EXPECT_TRUE(fenetreEnregistree(l.fenetre)) << "guide key " << cle.toStdString() << ": " << l.fenetre.toStdString();
        if (l.option > 0)
            EXPECT_TRUE(bool(shellServices().choisirSourceImportSoc)) << "guide key " << cle.toStdString();
    }
    st.reset();
}

}
}
