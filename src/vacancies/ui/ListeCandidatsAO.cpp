/*
 * Shows the candidates of a vacancy as a tree of groups and turns mouse gestures, menu entries and
 * buttons into calls on one SelectionCandidatsAO, which decides what they do. Each gesture goes
 * from the tree to that object, and its answer (pointer shape, menu to open, ticks) is then
 * applied to the widgets here. The commands reach other windows through the hooks of
 * crochetsSelectionAO, filled with the default functions below where nothing was set before.
 * Entries are greyed from the state of those hooks when a menu opens. The record is read through
 * the callbacks of the card, so they must be set before construction.
 */
#include "vacancies/ui/ListeCandidatsAO.h"

#include "candidates/ui/FormCV.h"
#include "shared/CommunicationWindows.h"
#include "shared/ComposeWindow.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/NomsFenetres.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shared/Twips.h"
#include "users/ParametresHooks.h"
#include "vacancies/DepotAO.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/FormAffectation.h"

#include <QAction>
#include <QBoxLayout>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>

namespace orv {

namespace {

// The tree of the card: the keyed tree, with its double click handed on.
class ArbreSelectionAO : public KeyedTree {
public:
    explicit ArbreSelectionAO(QWidget* parent) : KeyedTree(parent)
    {
        // Moves with no button held end a drag: the viewport must hear them.
        viewport()->setMouseTracking(true);
    }
    std::function<void()> doubleClic;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The tree handles the event first, so the callback runs on the state it leaves. Double
        // clicks of the other buttons go no further than the tree.
        KeyedTree::mouseDoubleClickEvent(e);
        if (e->button() == Qt::LeftButton && doubleClic)
            doubleClic();
    }
};

// The windows the commands open, installed by default (plain functions, so that an entry can
// tell a default whose window is missing from a hook a caller gave).
void formCVDevantListeCandidatsAO()
{
    // Nothing happens unless the screen is registered, can be brought forward and the main window
    // exists. The screen is raised inside the main window's zone first, then the main window
    // itself.
    const EcranPrincipal* e = ecranPrincipal(5);
    Principale* p = principale();
    if (e && e->amenerDevant && p) {
        e->amenerDevant(p->zone());
        p->raise();
        p->activateWindow();
    }
}

void formContactListeCandidatsAO(qint64 numContact, qint64 numSoc)
{
    // Without a registered window nothing is written to the shared state either. Otherwise both
    // numbers are put there before the window opens, so that they are already in place when it
    // does.
    if (!fenetreEnregistree(fenetre::Contact))
        return;
    state().setField(fenetre::Contact + QStringLiteral(".NumSoc"), QString::number(numSoc));
    state().setField(fenetre::Contact + QStringLiteral(".Num"), QString::number(numContact));
    ouvrirFenetre(fenetre::Contact);
}

// A new e-mail campaign on the contacts of the companies of Principale.Filtre.
void campagneListeCandidatsAO()
{
    if (communicationWindows().demarrerCampagne)
        communicationWindows().demarrerCampagne(QStringLiteral("Mail"));
}

void parametresListeCandidatsAO(int page)
{
    if (shellServices().afficherParam)
        shellServices().afficherParam(page);
}

void matchingListeCandidatsAO(qint32 numAO)
{
    if (FormCV::crochets().Matching)
        FormCV::crochets().Matching(numAO);
}

void placementListeCandidatsAO(qint64 numCV, const QString& numSocDest, const QString& numAO)
{
    formAffectation()->nouvellePlacementAO(QString::number(numCV), numSocDest, numAO);
}

// Tells whether a command can do something. An empty hook gives false. A hook holding exactly the
// default function is usable only if the window that function needs is there; any other callable
// is taken as usable. For example, the default contact function with no contact window registered
// gives false, while a lambda given by a test gives true in the same situation. The comparison
// relies on target<P>(), which finds the function only if the hook stores it as a plain function
// pointer, not wrapped in a lambda.
template <typename F, typename P>
bool defautSansFenetre(const std::function<F>& h, P defaut, bool fenetreLa)
{
    if (!h)
        return false;
    const auto* p = h.template target<P>();
    return !(p && *p == defaut) || fenetreLa;
}

bool suiviDisponible()
{
    return defautSansFenetre(crochetsSelectionAO().FormContact, &formContactListeCandidatsAO,
                             fenetreEnregistree(fenetre::Contact));
}
bool campagneDisponible()
{
    return defautSansFenetre(crochetsSelectionAO().CampagneEmail, &campagneListeCandidatsAO,
                             bool(communicationWindows().demarrerCampagne));
}
bool parametresDisponible()
{
    return defautSansFenetre(crochetsSelectionAO().AfficherParam, &parametresListeCandidatsAO,
                             bool(shellServices().afficherParam));
}
bool matchingDisponible()
{
    return defautSansFenetre(crochetsSelectionAO().Matching, &matchingListeCandidatsAO, bool(FormCV::crochets().Matching));
}
// The default placement calls formAffectation() directly, without a registry or a second hook that
// could be empty, so a filled hook is enough here.
bool placementDisponible() { return bool(crochetsSelectionAO().PlacementAO); }

}  // namespace

ListeCandidatsAO::ListeCandidatsAO(CarteListeCandidatsAO carte)
    : QGroupBox(QStringLiteral("Sélection des candidats"), carte.fenetre), carte_(std::move(carte)),
      selection_(*(arbre_ = new ArbreSelectionAO(this)))
{
    setObjectName(QStringLiteral("CadreSelectionCandidats"));
    arbre_->setObjectName(QStringLiteral("ListeCandidats"));
    // The tree, and beside it the magnifier.
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 6);
    loupe_ = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString(), this);
    loupe_->setObjectName(QStringLiteral("LoupeCV"));
    loupe_->setFlat(true);
    loupe_->setToolTip(QStringLiteral("Les candidats dont l'historique cite ce poste"));
    l->addWidget(arbre_, 1);
    auto* cote = new QVBoxLayout;
    cote->addWidget(loupe_);
    cote->addStretch(1);
    l->addLayout(cote);
    arbre_->setMinimumHeight(110);

    // Both callbacks capture this and read carte_ at each call, so the selection works on the
    // fields as they are at that moment, not on a copy taken here.
    selection_.setCarte([this] { return carte_.fiche(); });
    selection_.setPlacerCarte([this](char r) { placerCarte(r); });

    rechercheCV_ = new BoutonOrv(QStringLiteral("Rechercher"), this);
    rechercheCV_->setObjectName(QStringLiteral("RechercheCV"));
    repondre_ = new BoutonOrv(QStringLiteral("Répondre"), this);
    repondre_->setObjectName(QStringLiteral("Repondre"));
    // Hidden explicitly, so that showing the card does not show them as well: they wait for
    // afficherRechercheEtReponse.
    rechercheCV_->hide();
    repondre_->hide();

    construireMenus();

    // The selection follows a drag through press, move and release. It works with node keys rather
    // than positions, hence cleA(x, y), and the pointer is refreshed after each move and release
    // because either may change it.
    connect(arbre_, &KeyedTree::boutonEnfonce, this, [this](int b, int, double, double) { selection_.MouseDown(b); });
    connect(arbre_, &KeyedTree::deplacement, this, [this](int b, int, double x, double y) {
        selection_.MouseMove(b, arbre_->cleA(x, y));
        appliquerPointeur();
    });
    connect(arbre_, &KeyedTree::boutonRelache, this, [this](int b, int, double x, double y) {
        selection_.MouseUp(b, arbre_->cleA(x, y));
        appliquerPointeur();
    });
    connect(arbre_, &KeyedTree::clicNoeud, this, [this](const QString& cle) { clicNoeud(cle); });
    // The cast holds because the constructor made arbre_ as an ArbreSelectionAO; the callback does
    // not exist on KeyedTree.
    static_cast<ArbreSelectionAO*>(arbre_)->doubleClic = [this] { selection_.DblClick(); };
    // The candidates found are listed on the candidate screen behind; the card stays in front.
    connect(loupe_, &QPushButton::clicked, this, [this] {
        selection_.LoupeCV();
        if (carte_.fenetre && carte_.fenetre->isVisible())
            montrerDevant(carte_.fenetre->window());
    });
    connect(rechercheCV_, &BoutonOrv::Click, this, [this] { selection_.RechercheCV(); });
    connect(repondre_, &BoutonOrv::Click, this, [this] { selection_.Repondre(); });

    // The group nodes alone until a vacancy is shown.
    InitListeCandidats();
}

ListeCandidatsAO::~ListeCandidatsAO() = default;

void ListeCandidatsAO::placerBoutons(QBoxLayout* barre)
{
    // Adding the buttons to the bar's layout also hands them to the widget that owns the layout,
    // so they leave this group box.
    barre->addWidget(rechercheCV_);
    barre->addWidget(repondre_);
}

void ListeCandidatsAO::afficherRechercheEtReponse(bool existe)
{
    rechercheCV_->setVisible(existe);
    repondre_->setVisible(existe);
    // Availability is worked out only when this method runs; a hook installed later shows on the
    // buttons at the next call.
    repondre_->setEnabled(SelectionCandidatsAO::composeLa());
    rechercheCV_->setEnabled(matchingDisponible());
}

void ListeCandidatsAO::InitListeCandidats()
{
    // The number comes from the record as last read or saved, not from the fields being edited.
    // The category menu is refilled afterwards, as its captions come from the selection.
    selection_.InitListeCandidats(carte_.ficheEnCours()[QStringLiteral("Num")]);
    majMenuCategories();
}

void ListeCandidatsAO::construireMenus()
{
    // The object name given here is the key by which action() finds the entry again, so renaming
    // one means changing the lookups in clicNoeud too.
    auto entree = [this](QMenu* m, const QString& nom, const QString& legende, auto f) {
        QAction* a = m->addAction(legende);
        a->setObjectName(nom);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    auto separateur = [](QMenu* m, const QString& nom) { m->addSeparator()->setObjectName(nom); };

    menuListeAO_ = new QMenu(this);
    menuListeAO_->setObjectName(QStringLiteral("MenuListeAO"));
    entree(menuListeAO_, QStringLiteral("MenuLAOConsulterCV"), QStringLiteral("Consulter son CV"),
           [this] { selection_.ConsulterCV(); });
    entree(menuListeAO_, QStringLiteral("MenuAOConsulterSuivi"), QStringLiteral("Consulter son suivi"),
           [this] { selection_.ConsulterSuivi(); });
    separateur(menuListeAO_, QStringLiteral("TR2"));
    menuCatRatt_ = menuListeAO_->addMenu(QStringLiteral("Catégorie de rattachement"));
    menuCatRatt_->setObjectName(QStringLiteral("MenuAOCatRatt"));
    // The submenu and its entry in the parent menu are two objects; action() compares the names of
    // entries, so the entry needs the name as well.
    menuCatRatt_->menuAction()->setObjectName(QStringLiteral("MenuAOCatRatt"));
    entree(menuListeAO_, QStringLiteral("MenuLAOPlacerCandidat"), QStringLiteral("Placer le candidat"),
           [this] { selection_.PlacerCandidat(); });
    entree(menuListeAO_, QStringLiteral("MenuLAODetacher"), QStringLiteral("Détacher le candidat"), [this] {
        selection_.DetacherCandidat();
        majMenuCategories();
    });
    separateur(menuListeAO_, QStringLiteral("TR1"));
    entree(menuListeAO_, QStringLiteral("MenuAOEnvoiEmail"), QStringLiteral("Contacter par Email"),
           [this] { selection_.EnvoiEmail(); });
    entree(menuListeAO_, QStringLiteral("MenuAOEnvoiCV"), QStringLiteral("Proposer son CV"),
           [this] { selection_.EnvoiCV(); });
    separateur(menuListeAO_, QStringLiteral("TR5"));
    entree(menuListeAO_, QStringLiteral("MenuLAOParametre"), QStringLiteral("Paramétrer le processus"),
           [this] { selection_.Parametrer(); });

    menuCatAO_ = new QMenu(this);
    menuCatAO_->setObjectName(QStringLiteral("MenuCatAO"));
    entree(menuCatAO_, QStringLiteral("MenuCatAOAfficherGroupe"), QStringLiteral("Afficher le groupe"),
           [this] { selection_.AfficherGroupe(); });
    entree(menuCatAO_, QStringLiteral("MenuCatAOGroupeEmail"), QStringLiteral("Envoyer un Email au groupe"),
           [this] { selection_.GroupeEmail(); });
    entree(menuCatAO_, QStringLiteral("MenuAODetacher"), QStringLiteral("Détacher tous les candidats de cette catégorie"),
           [this] {
               // Detaching comes first, then the category submenu is rebuilt from what the
               // selection holds after it.
               selection_.DetacherGroupe();
               majMenuCategories();
           });
    separateur(menuCatAO_, QStringLiteral("TR"));
    entree(menuCatAO_, QStringLiteral("MenuCatAOModifierGroupes"), QStringLiteral("Paramétrer le processus"),
           [this] { selection_.Parametrer(); });
}

void ListeCandidatsAO::majMenuCategories()
{
    menuCatRatt_->clear();
    const QStringList& legendes = selection_.MenuAOCatItem();
    // The position i ties three things together: the caption, the category passed to
    // CategorieRattachement and the tick read from coches() in clicNoeud. Filtering or reordering
    // the entries here would break that match.
    for (int i = 0; i < legendes.size(); ++i) {
        QAction* a = menuCatRatt_->addAction(legendes[i]);
        a->setObjectName(QStringLiteral("MenuAOCatItem") + QString::number(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] {
            selection_.CategorieRattachement(i);
            majMenuCategories();
        });
    }
}

QAction* ListeCandidatsAO::action(QMenu* menu, const QString& nom) const
{
    // Looks at the direct entries of the menu only, not inside its submenus, and gives null for an
    // unknown name. The calls in clicNoeud use the result at once, so their names must exist in
    // construireMenus.
    for (QAction* a : menu->actions())
        if (a->objectName() == nom)
            return a;
    return nullptr;
}

void ListeCandidatsAO::appliquerPointeur()
{
    switch (selection_.pointeur()) {
    case PointeurSelection::Normal:
        arbre_->setPointeur(KeyedTree::Pointeur::Normal);
        break;
    case PointeurSelection::Glisser:
        arbre_->setPointeur(KeyedTree::Pointeur::Glisser);
        break;
    case PointeurSelection::Interdit:
        // The forbidden shape is set straight on the viewport, unlike the other two, which go
        // through setPointeur.
        arbre_->viewport()->setCursor(Qt::ForbiddenCursor);
        break;
    }
}

void ListeCandidatsAO::montrer(QMenu* menu, QAction* defaut)
{
    // Recorded even when pop-ups are turned off, so a caller can still see which menu the click
    // asked for.
    dernierMenu_ = menu;
    if (menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

void ListeCandidatsAO::clicNoeud(const QString& cle)
{
    // The selection takes in the clicked node before any menu is prepared, since the ticks and the
    // commands that follow depend on it. Any result other than a group or a candidate opens
    // nothing.
    const MenuSelection m = selection_.NodeClick(cle);
    if (m == MenuSelection::Groupe) {
        action(menuCatAO_, QStringLiteral("MenuCatAOGroupeEmail"))->setEnabled(campagneDisponible());
        action(menuCatAO_, QStringLiteral("MenuCatAOModifierGroupes"))->setEnabled(parametresDisponible());
        montrer(menuCatAO_, nullptr);
    } else if (m == MenuSelection::Candidat) {
        const QList<QAction*> items = menuCatRatt_->actions();
        // Stops at the shorter of the two lists: with five entries and three ticks, the last two
        // entries keep their state.
        for (int i = 0; i < items.size() && i < selection_.coches().size(); ++i)
            items[i]->setChecked(selection_.coches()[i]);
        const bool compose = SelectionCandidatsAO::composeLa();
        action(menuListeAO_, QStringLiteral("MenuAOConsulterSuivi"))->setEnabled(suiviDisponible());
        action(menuListeAO_, QStringLiteral("MenuLAOPlacerCandidat"))->setEnabled(placementDisponible());
        action(menuListeAO_, QStringLiteral("MenuAOEnvoiEmail"))->setEnabled(compose);
        action(menuListeAO_, QStringLiteral("MenuAOEnvoiCV"))->setEnabled(compose);
        action(menuListeAO_, QStringLiteral("MenuLAOParametre"))->setEnabled(parametresDisponible());
        // "Consulter son CV" is handed over as the default entry of the candidate menu; the group
        // menu has none.
        montrer(menuListeAO_, action(menuListeAO_, QStringLiteral("MenuLAOConsulterCV")));
    }
}

void ListeCandidatsAO::placerCarte(char regle)
{
    QWidget* p = principale();
    if (!p)
        return;
    const int x = carte_.fenetre->frameGeometry().left();
    const int px = p->frameGeometry().left();
    // Rule 'A' compares left edges in either direction, within 5000 twips (about 3.5 inches, at
    // 1440 twips to the inch). Any other letter asks whether the card's left edge lies strictly
    // inside the main window's width: with a main window at 100 and 800 wide, a card at 500 is
    // minimised, while cards at 100 or 900 stay.
    const bool aMinimiser = regle == 'A' ? std::abs(x - px) < twipsToPixels(5000)
                                         : x > px && x < px + p->frameGeometry().width();
    if (aMinimiser)
        carte_.fenetre->showMinimized();
}

void installListeCandidatsAO(std::function<ListeCandidatsAO*()> listeDeLaCarte)
{
    // Only empty hooks receive a default, so one set earlier by a caller is kept. The three
    // rebuilding hooks further down are installed without that test.
    CrochetsSelectionAO& h = crochetsSelectionAO();
    if (!h.FormCVDevant)
        installSeam(h.FormCVDevant, &formCVDevantListeCandidatsAO);
    if (!h.FormContact)
        installSeam(h.FormContact, &formContactListeCandidatsAO);
    if (!h.CampagneEmail)
        installSeam(h.CampagneEmail, &campagneListeCandidatsAO);
    if (!h.AfficherParam)
        installSeam(h.AfficherParam, &parametresListeCandidatsAO);
    if (!h.Matching)
        installSeam(h.Matching, &matchingListeCandidatsAO);
    if (!h.PlacementAO)
        installSeam(h.PlacementAO, &placementListeCandidatsAO);

    // The ways in: the card's opening and saving, the placement window, the candidate screen's
    // vacancy tree and the settings window (these two only while the card is shown).
    const auto rebatir = [listeDeLaCarte] {
        // The tree is looked up again at each call instead of being kept, so a card closed or
        // replaced in between is no concern of the hook; with no finder or no tree, nothing is
        // done.
        if (ListeCandidatsAO* l = listeDeLaCarte ? listeDeLaCarte() : nullptr)
            l->InitListeCandidats();
    };
    installSeam(crochetsFicheAO().InitListeCandidats, rebatir);
    installSeam(crochetsDepotAO().FormAOInitListeCandidats, rebatir);
    installSeam(parametresHooks().initListeCandidatsAO, rebatir);
}

}
