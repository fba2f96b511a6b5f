/*
 * Keeps the registries through which modules offer their screens, windows and home page, and opens
 * them on request. Modules register callbacks under an icon number or a window name; the menus and
 * panels then ask whether a target exists, or open it, without knowing its class. Two overloads of
 * enregistrerFenetre() also add the menu or panel entry that leads to the window. Opening a screen
 * records it as the current one, while opening a window makes sure it ends up in front.
 */
#include "shell/ui/Navigation.h"

#include <QApplication>
#include <QHash>

#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Principale.h"

#include <algorithm>

namespace orv {

namespace {
// Made at the first call, so a module can register at any moment, whatever the order in which
// static objects are initialised. The two registries below work the same way.
QHash<int, EcranPrincipal>& ecrans()
{
    static QHash<int, EcranPrincipal> map;
    return map;
}
QHash<QString, std::function<void()>>& fenetres()
{
    static QHash<QString, std::function<void()>> map;
    return map;
}
PageAccueil& accueilEnregistre()
{
    static PageAccueil page;
    return page;
}
}

void enregistrerEcran(int icone, EcranPrincipal ecran)
{
    // Icons run from 0 to 6 and other numbers are ignored. Registering a screen with neither
    // callback removes the one held for that icon.
    if (icone < 0 || icone > 6)
        return;
    if (ecran.amenerDevant || ecran.decharger)
        ecrans().insert(icone, std::move(ecran));
    else
        ecrans().remove(icone);
}

bool ecranEnregistre(int icone)
{
    return ecrans().contains(icone);
}

const EcranPrincipal* ecranPrincipal(int icone)
{
    auto it = ecrans().constFind(icone);
    // Points into the table itself, so the result must not be kept across another registration,
    // which may move or remove the entry.
    return it == ecrans().constEnd() ? nullptr : &it.value();
}

bool amenerEcran(int icone)
{
    const EcranPrincipal* e = ecranPrincipal(icone);
    if (!e || !e->amenerDevant)
        return false;
    Principale* p = principale();
    // The screen is brought forward before the state fields change. Without a main window it
    // receives a null zone, and the current icon is written straight into the state, as text.
    e->amenerDevant(p ? p->zone() : nullptr);
    state().setField(fields::Principale::FormCVPremPlan, icone == 5);
    if (p)
        p->setEcranEnCours(icone);
    else
        state().setField(fields::Principale::EcranEnCours, QString::number(icone));
    return true;
}

void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir)
{
    if (ouvrir)
        fenetres().insert(nom, std::move(ouvrir));
    else
        fenetres().remove(nom);
}

void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir, menusys::EntreeMenu entree,
                        SeamSite ou)
{
    enregistrerFenetre(nom, std::move(ouvrir));
    // An entry given without an action opens the window being registered, so the module need not
    // repeat its name; an entry with its own action keeps it.
    if (entree.action.sorte == menusys::Action::Rien) {
        entree.action.sorte = menusys::Action::Fenetre;
        entree.action.fenetre = nom;
    }
    menusys::enregistrerEntree(std::move(entree), ou);
}

QStringList defautsEntreesMenu(const QString& dossier)
{
    return menusys::defautsEntreesDe(dossier, [](const QString& nom) { return fenetreEnregistree(nom); });
}

void enregistrerFenetre(const QString& nom, std::function<void()> ouvrir, panneaux::EntreePanneau entree,
                        SeamSite ou)
{
    enregistrerFenetre(nom, std::move(ouvrir));
    // A panel entry that names no window gets this one; a name already given is kept.
    if (entree.fenetre.isEmpty())
        entree.fenetre = nom;
    panneaux::enregistrerEntreePanneau(std::move(entree), ou);
}

namespace {
panneaux::Registres registres()
{
    // Lookups run at each call, so modules registered later are taken into account.
    return {[](const QString& nom) { return fenetreEnregistree(nom); }, [](int icone) { return ecranEnregistre(icone); }};
}
}

QStringList defautsEntreesPanneaux(const QString& dossier)
{
    return panneaux::defautsEntreesPanneauxDe(dossier, registres());
}

bool entreePanneauDisponible(const panneaux::EntreePanneau& e)
{
    return panneaux::disponible(e, registres());
}

void agirEntreePanneau(const panneaux::EntreePanneau& e)
{
    // An entry's own callback replaces everything else. Otherwise the screen comes first and the
    // window second, so that with both set the window opens over its screen.
    if (e.agir) {
        e.agir();
        return;
    }
    if (e.ecran >= 0)
        amenerEcran(e.ecran);
    if (!e.fenetre.isEmpty())
        ouvrirFenetre(e.fenetre);
}

bool fenetreEnregistree(const QString& nom)
{
    return fenetres().contains(nom);
}

QStringList fenetresEnregistrees()
{
    QStringList noms = fenetres().keys();
    // A hash gives its keys in no fixed order; sorting makes the list the same from one call to
    // the next.
    noms.sort();
    return noms;
}

bool ouvrirFenetre(const QString& nom)
{
    auto it = fenetres().constFind(nom);
    if (it == fenetres().constEnd())
        return false;
    // A copy: the window may register again while it opens.
    const std::function<void()> ouvrir = it.value();
    // Comparing this count before and after shows whether the opener itself called
    // montrerDevant(); only then does derniereFenetreDevant() concern this opening.
    const quint64 avant = appelsMontrerDevant();
    ouvrir();
    // Whatever its opener did, the window opened is in front of the user, over the window it
    // was opened from; unless, while it opened, it brought another one in front of itself.
    QWidget* devant = appelsMontrerDevant() != avant ? derniereFenetreDevant() : nullptr;
    // Windows are matched by object name, which must equal the registered name. If the opener of A
    // ended by bringing B forward and B is visible, A is left behind it. Pop-ups are skipped. The
    // result is true once the opener has run, even if no window matched.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nom && w->isVisible() && w->windowType() != Qt::Popup
            && !(devant && devant != w && devant->isVisible() && devant->objectName() != nom))
            montrerDevant(w);
    return true;
}

void enregistrerAccueil(PageAccueil page)
{
    accueilEnregistre() = std::move(page);
}

const PageAccueil& pageAccueil()
{
    return accueilEnregistre();
}

QString legendeIcone(int icone)
{
    static const char* const legendes[] = {"Suivi commercial", "Planning et actions",
                                           "Campagnes de communication", "Recherche de prospects",
                                           "Supervision", "Gestion du recrutement", "Options"};
    // The range test must match the seven captions; any other number gives an empty string.
    return icone >= 0 && icone <= 6 ? QString::fromUtf8(legendes[icone]) : QString();
}

int droitIcone(int icone)
{
    // Icons 0, 5 and 6, like numbers out of range, give -1 instead of a right's number, so callers
    // must test for it first.
    switch (icone) {
    case 1: return 9;
    case 2: return 6;
    case 3: return 10;
    case 4: return 7;
    default: return -1;
    }
}

}
