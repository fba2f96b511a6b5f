/*
 * Shows the company list of the companies screen: search box, sort buttons, tree, bottom buttons
 * and popup menus. The panel owns the widgets, while ListeSocietes, its ContexteListe and the
 * helpers built on that context do the work. Clicks and keys, some caught by eventFilter, go to
 * these helpers, which change the list's state or rebuild the tree through InitListe; majAffichage
 * then copies the state back to the widgets and shared fields. The installed hooks reach the panel
 * through panneauSocietes(), which is null while no panel exists, so they test it before use.
 */
#include "companies/ui/PanneauSocietes.h"

#include "companies/ui/FormFiltre.h"
#include "companies/CommandesCarte.h"
#include "companies/SaisieIdentite.h"
#include "events/EventViews.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysReception.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shared/FormAssistImportSocFields.h"
#include "shell/NomsFenetres.h"

#include <QActionGroup>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace orv {

using namespace liste_soc;

namespace {

// A QPointer turns null by itself when the panel is destroyed, so the hooks installed below never
// see a dangling panel.
QPointer<PanneauSocietes> g_panneau;

// Pictures of the company tree's image list, by position: 2 company, 5 pending action,
// 6 group, 7 group with an action, 8 e-mail, 9 group with an e-mail, 10 e-mail and action.
QList<QIcon> imagesSocietes()
{
    QList<QIcon> out;
    // Positions count from 1 but the list from 0: picture 7, the group with an action, sits at
    // index 6. The order must follow the image numbers used on the nodes.
    for (int i = 1; i <= 10; ++i) {
        const bool groupe = i == 6 || i == 7 || i == 9;
        QPixmap p = flatTreePicture(groupe ? QColor(85, 119, 221) : QColor(90, 120, 200), groupe);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setPen(Qt::NoPen);
        // A red dot for a pending action, a yellow one for an e-mail.
        if (i == 5 || i == 7 || i == 10) {
            g.setBrush(QColor(220, 40, 40));
            g.drawEllipse(QRectF(9, 0, 7, 7));
        }
        // The yellow dot sits bottom left and the red one top right, so picture 10 can carry both
        // without one covering the other.
        if (i == 8 || i == 9 || i == 10) {
            g.setBrush(QColor(240, 190, 40));
            g.drawEllipse(QRectF(0, 9, 7, 7));
        }
        // The painter must be finished before the pixmap is copied into an icon; a pixmap still
        // being painted cannot be shared properly.
        g.end();
        out << QIcon(p);
    }
    return out;
}

// The object name is more than a label: action() finds entries by it, and the menu preparation
// depends on that to enable or disable them.
QAction* entree(QMenu* m, const QString& nom, const QString& texte)
{
    QAction* a = m->addAction(texte);
    a->setObjectName(nom);
    return a;
}

QPushButton* bouton(QWidget* parent, const QString& nom, QStyle::StandardPixmap icone, const QString& bulle)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(nom);
    b->setIcon(parent->style()->standardIcon(icone));
    b->setToolTip(bulle);
    b->setFlat(true);
    b->setFixedSize(26, 24);
    return b;
}

}

PanneauSocietes* panneauSocietes()
{
    return g_panneau;
}

// The order of construction matters. The list logic needs the tree, the context needs the list,
// and the helpers need the context. The widgets' connections need the mouse logic, and
// majAffichage comes last because it writes to widgets and looks up a menu entry.
PanneauSocietes::PanneauSocietes(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanneauSocietes"));
    g_panneau = this;
    arbre_ = new KeyedTree(this, true);
    arbre_->setObjectName(QStringLiteral("liste"));
    arbre_->setImages(imagesSocietes());
    liste_ = std::make_unique<ListeSocietes>(*arbre_);
    // Pending events are processed whenever the list logic yields, so a click or a key can be
    // handled while that logic is still in the middle of its work.
    liste_->setYield([] { QApplication::processEvents(); });
    ctx_ = std::make_unique<ContexteListe>(*liste_);
    // A rebuild asked for by the list logic goes through the panel's own InitListe, so the wait
    // cursor and the refresh of the widgets come with it.
    ctx_->InitListe = [this] { InitListe(); };
    // The context's own sort function is copied before it is replaced. The replacement calls the
    // copy; calling ctx_->choisirTri from inside it would recurse without end.
    const auto choisir = ctx_->choisirTri;
    ctx_->choisirTri = [this, choisir](int mode) {
        choisir(mode);
        majAffichage();
    };
    souris_ = std::make_unique<InteractionListeSocietes>(*ctx_);
    menu_ = std::make_unique<orv::MenuProspect>(*ctx_);
    categorie_ = std::make_unique<orv::MenuCategorie>(*ctx_);
    export_ = std::make_unique<ExportSocietes>(*ctx_);
    filtres_ = std::make_unique<FiltresSocietes>(*ctx_);
    suppression_ = std::make_unique<SuppressionSocietes>(*ctx_);
    construire();
    construireMenus();
    majAffichage();
}

PanneauSocietes::~PanneauSocietes()
{
    // The tree widget dies with its parent after the logic that holds it.
    souris_.reset();
    // Released in reverse order of construction: the context was built on the list, so it goes
    // before it.
    ctx_.reset();
    liste_.reset();
}

// Gives a button by the number in its name, 14 giving Image14_. Another number gives null, which
// the caller has to expect.
QPushButton* PanneauSocietes::image(int n) const
{
    switch (n) {
    case 3: return Image3_;
    case 14: return Image14_;
    case 20: return Image20_;
    case 24: return Image24_;
    case 26: return Image26_;
    default: return nullptr;
    }
}

void PanneauSocietes::construire()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);

    auto* haut = new QHBoxLayout;
    Recherche_ = new QLineEdit(this);
    Recherche_->setObjectName(QStringLiteral("Recherche"));
    Recherche_->setPlaceholderText(QStringLiteral("Rechercher"));
    // The panel watches the search box itself to catch Return and Enter on key release and the
    // arrival of the focus.
    Recherche_->installEventFilter(this);
    Loupe_ = bouton(this, QStringLiteral("Loupe"), QStyle::SP_FileDialogContentsView, QStringLiteral("Rechercher"));
    // QPushButton has no double-click signal, so the filter catches that event; the single click
    // is connected further down.
    Loupe_->installEventFilter(this);
    ToutAfficher_ = new QLabel(QStringLiteral("Tout afficher"), this);
    ToutAfficher_->setObjectName(QStringLiteral("ToutAfficher"));
    ToutAfficher_->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    ToutAfficher_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so this label, like Nouveau_ and NbContacts_, acts on the
    // mouse release seen by the event filter.
    ToutAfficher_->installEventFilter(this);
    haut->addWidget(Recherche_, 1);
    haut->addWidget(Loupe_);
    haut->addWidget(ToutAfficher_);
    v->addLayout(haut);

    // The sort row takes the 8.25-point Arial of the program's framed panels: in the desktop's
    // default font the four choices are wider than the panel and their texts get cut.
    QFont policeTri(QStringLiteral("Arial"));
    policeTri.setPointSizeF(8.25);
    auto* tri = new QHBoxLayout;
    LibProspects_ = new QLabel(QStringLiteral("Societes"), this);
    LibProspects_->setObjectName(QStringLiteral("LibProspects"));
    QFont gras = policeTri;
    gras.setBold(true);
    LibProspects_->setFont(gras);
    tri->addWidget(LibProspects_);
    // The empty first entry keeps the index equal to the sort mode, so libelles[3], Tri_[3] and
    // the object name "Tri3" all mean mode 3.
    const char* libelles[] = {"", "Catégories", "Sociétés", "Contacts", "Régions"};
    for (int i = 1; i <= 4; ++i) {
        Tri_[i] = new QRadioButton(QString::fromUtf8(libelles[i]), this);
        Tri_[i]->setObjectName(QStringLiteral("Tri%1").arg(i));
        Tri_[i]->setFont(policeTri);
        tri->addWidget(Tri_[i]);
        // Passing from mode 1 to mode 2 makes two buttons emit toggled: Tri1 with false and Tri2
        // with true. Only the checked one acts, and not while majAffichage is setting the buttons
        // from the state.
        connect(Tri_[i], &QRadioButton::toggled, this, [this, i](bool coche) {
            if (coche && !triEnCours_)
                Tri_Click(i);
        });
    }
    tri->addStretch();
    v->addLayout(tri);

    arbre_->setHeaderHidden(true);
    arbre_->setAcceptDrops(true);
    // In a scrolling view the drag and mouse events reach the viewport rather than the tree
    // itself, so the viewport must accept drops and carry the event filter.
    arbre_->viewport()->setAcceptDrops(true);
    arbre_->viewport()->installEventFilter(this);
    v->addWidget(arbre_, 1);

    CadreFiltre_ = new QFrame(this);
    CadreFiltre_->setObjectName(QStringLiteral("CadreFiltre"));
    CadreFiltre_->setFrameShape(QFrame::StyledPanel);
    auto* bas = new QHBoxLayout(CadreFiltre_);
    bas->setContentsMargins(4, 2, 4, 2);
    Nouveau_ = new QLabel(QStringLiteral("Nouveau"), CadreFiltre_);
    Nouveau_->setObjectName(QStringLiteral("Nouveau"));
    Nouveau_->setCursor(Qt::PointingHandCursor);
    Nouveau_->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    Nouveau_->installEventFilter(this);
    NbContacts_ = new QLabel(CadreFiltre_);
    NbContacts_->setObjectName(QStringLiteral("NbContacts"));
    NbContacts_->setCursor(Qt::PointingHandCursor);
    NbContacts_->installEventFilter(this);
    Image14_ = bouton(CadreFiltre_, QStringLiteral("Image14"), QStyle::SP_DialogSaveButton,
                      QStringLiteral("Exporter la liste"));
    Image20_ = bouton(CadreFiltre_, QStringLiteral("Image20"), QStyle::SP_FileDialogDetailedView,
                      QStringLiteral("Imprimer la liste"));
    BoutonOrv3_ = new BoutonOrv(QStringLiteral("Filtrer"), CadreFiltre_);
    BoutonOrv3_->setObjectName(QStringLiteral("BoutonOrv3"));
    Image24_ = bouton(CadreFiltre_, QStringLiteral("Image24"), QStyle::SP_FileDialogListView,
                      QStringLiteral("Filtre personnalisé"));
    Image3_ = bouton(CadreFiltre_, QStringLiteral("Image3"), QStyle::SP_BrowserReload, QStringLiteral("Actualiser"));
    Image26_ = bouton(CadreFiltre_, QStringLiteral("Image26"), QStyle::SP_FileDialogInfoView,
                      QStringLiteral("Paramètres de la liste"));
    bas->addWidget(Nouveau_);
    bas->addWidget(NbContacts_, 1);
    bas->addWidget(Image14_);
    bas->addWidget(Image20_);
    bas->addWidget(BoutonOrv3_);
    bas->addWidget(Image24_);
    bas->addWidget(Image3_);
    bas->addWidget(Image26_);
    v->addWidget(CadreFiltre_);

    connect(Loupe_, &QPushButton::clicked, this, &PanneauSocietes::Loupe_Click);
    connect(Image3_, &QPushButton::clicked, this, &PanneauSocietes::Image3_Click);
    connect(Image14_, &QPushButton::clicked, this, &PanneauSocietes::Image14_Click);
    connect(Image20_, &QPushButton::clicked, this, &PanneauSocietes::Image20_Click);
    connect(Image24_, &QPushButton::clicked, this, &PanneauSocietes::Image24_Click);
    connect(Image26_, &QPushButton::clicked, this, &PanneauSocietes::Image26_Click);
    connect(BoutonOrv3_, &BoutonOrv::Click, this, &PanneauSocietes::BoutonOrv3_Click);
    connect(Recherche_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Typing only stores the text in the list's state; the tree is not rebuilt until Return,
        // Enter or the magnifier is used.
        liste_->etat().Recherche = t;
        // Emptying the box only hides "Tout afficher": the next build shows everything.
        if (t.isEmpty())
            ToutAfficher_->hide();
    });

    // The mouse position is turned into a node key here, so the mouse logic works on keys and does
    // not need the widget.
    connect(arbre_, &KeyedTree::boutonEnfonce, this, [this](int bouton, int touches, double x, double y) {
        souris_->boutonEnfonce(bouton, touches, arbre_->cleA(x, y));
    });
    connect(arbre_, &KeyedTree::clicNoeud, this, [this](const QString& cle) {
        souris_->clicNoeud(cle);
        // A click can change the selection and other state of the list, so the widgets are brought
        // back in line after it.
        majAffichage();
    });
    // The mouse logic decides when a menu is due and which entries the selection allows. The panel
    // prepares the menu at each opening, because the categories and the installed windows may have
    // changed since the last one.
    souris_->menuProspect = [this](const EtatsMenuProspect& etats) {
        preparerMenuProspect(etats);
        montrerMenu(menuProspect_, nullptr);
    };
    souris_->menuCategorie = [this] {
        preparerMenuCategorie();
        montrerMenu(menuCategorie_, nullptr);
    };
}

// Builds the menus once, each entry named so that action() can find it. The handlers reach the
// helpers through the panel at the moment of the click, and the enabled states are left to the
// preparer methods.
void PanneauSocietes::construireMenus()
{
    menuProspect_ = new QMenu(this);
    menuProspect_->setObjectName(QStringLiteral("MenuProspect"));
    connect(entree(menuProspect_, QStringLiteral("MenuModifier"), QStringLiteral("Modifier")), &QAction::triggered,
            this, [this] { menu_->MenuModifier_Click(); });
    connect(entree(menuProspect_, QStringLiteral("MenuFusionner"), QStringLiteral("Fusionner")), &QAction::triggered,
            this, [this] { menu_->MenuFusionner_Click(); });
    connect(entree(menuProspect_, QStringLiteral("MenuSupprimer"), QStringLiteral("Supprimer")), &QAction::triggered,
            this, [this] {
                suppression_->MenuSupprimer_Click();
                // The deletion changes what the list holds, so the count and the other displayed
                // state are read again.
                majAffichage();
            });
    menuProspect_->addSeparator();
    // Left empty here; preparerMenuProspect fills it with the categories known at each opening.
    menuCatSoc_ = menuProspect_->addMenu(QStringLiteral("Catégorie"));
    menuCatSoc_->menuAction()->setObjectName(QStringLiteral("MenuCategorieSoc"));
    menuProspect_->addSeparator();
    QMenu* contacter = menuProspect_->addMenu(QStringLiteral("Contacter"));
    contacter->menuAction()->setObjectName(QStringLiteral("MenuContacterSoc"));
    connect(entree(contacter, QStringLiteral("MenuProspectMail"), QStringLiteral("Contacter par E-mail")),
            &QAction::triggered, this, [this] { menu_->MenuProspectMail_Click(); });
    connect(entree(contacter, QStringLiteral("MenuProspectTel"), QStringLiteral("Contacter par téléphone")),
            &QAction::triggered, this, [this] { menu_->MenuProspectTel_Click(); });
    connect(entree(contacter, QStringLiteral("MenuContactFAX"), QStringLiteral("Contacter par FAX")), &QAction::triggered,
            this, [this] { menu_->MenuContactFAX_Click(); });
    connect(entree(contacter, QStringLiteral("MenuContactCourrier"), QStringLiteral("Contacter par courrier postal")),
            &QAction::triggered, this, [this] { menu_->MenuContactCourrier_Click(); });
    menuProspect_->addSeparator();
    connect(entree(menuProspect_, QStringLiteral("MenuOuvrirOrv"), QStringLiteral("Consulter son CV")),
            &QAction::triggered, this, [this] { menu_->MenuOuvrirOrv_Click(); });
    connect(entree(menuProspect_, QStringLiteral("MenuSocCreerAO"), QStringLiteral("Créer une description de poste")),
            &QAction::triggered, this, [this] { menu_->MenuSocCreerAO_Click(); });
    menuProspect_->addSeparator();
    connect(entree(menuProspect_, QStringLiteral("MenuImprimerProspect"), QStringLiteral("Imprimer le dossier société")),
            &QAction::triggered, this, [this] { menu_->MenuImprimerProspect_Click(); });
    // No action of its own: offered, as the menu always offered it, only to a user with a
    // Google account and no multi-selection.
    entree(menuProspect_, QStringLiteral("MenuEnvoiSocGoogle"), QStringLiteral("Envoyer vers Google Contacts"));

    menuCategorie_ = new QMenu(this);
    menuCategorie_->setObjectName(QStringLiteral("MenuCategorie"));
    connect(entree(menuCategorie_, QStringLiteral("MenuRenommerCat"), QStringLiteral("Renommer la catégorie")),
            &QAction::triggered, this, [this] { categorie_->MenuRenommerCat_Click(); });
    connect(entree(menuCategorie_, QStringLiteral("MenuSupprimerCat"), QStringLiteral("Supprimer la catégorie")),
            &QAction::triggered, this, [this] {
                setCursor(Qt::WaitCursor);
                categorie_->MenuSupprimerCat_Click();
                unsetCursor();
            });
    connect(entree(menuCategorie_, QStringLiteral("MenuCreerCat"), QStringLiteral("Créer une nouvelle catégorie")),
            &QAction::triggered, this, [this] { categorie_->MenuCreerCat_Click(); });
    connect(entree(menuCategorie_, QStringLiteral("MenuAffCatServ"), QStringLiteral("Affecter la catégorie à un service")),
            &QAction::triggered, this, [this] { categorie_->MenuAffCatServ_Click(); });
    menuCategorie_->addSeparator();
    connect(entree(menuCategorie_, QStringLiteral("MenuExportCat"), QStringLiteral("Exporter les éléments de cette catégorie")),
            &QAction::triggered, this, [this] { categorie_->MenuExportCat_Click(); });
    connect(entree(menuCategorie_, QStringLiteral("MenuExportGSM"), QStringLiteral("Exporter au format VCard")),
            &QAction::triggered, this, [this] { categorie_->MenuExportGSM_Click(); });
    entree(menuCategorie_, QStringLiteral("EnvoiCatGoogle"), QStringLiteral("Envoyer vers Google Contacts"))->setVisible(false);
    menuCategorie_->addSeparator();
    connect(entree(menuCategorie_, QStringLiteral("ImprimerCategorie"), QStringLiteral("Imprimer les éléments de la catégorie")),
            &QAction::triggered, this, [this] { categorie_->ImprimerCategorie_Click(); });
    connect(entree(menuCategorie_, QStringLiteral("ImprimerToutesCat"),
                   QStringLiteral("Imprimer les éléments de toutes les catégories")),
            &QAction::triggered, this, [this] { categorie_->ImprimerToutesCat_Click(); });

    menuFiltres_ = new QMenu(this);
    menuFiltres_->setObjectName(QStringLiteral("MenuFiltres"));
    const QStringList captions = filtres_soc::captions();
    // An empty caption stands for a separator but still uses up its index. Captions "A", "", "B"
    // give MenuFiltre0, a separator and MenuFiltre2, and MenuFiltre_Click receives that same
    // position.
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i].isEmpty()) {
            menuFiltres_->addSeparator();
            continue;
        }
        connect(entree(menuFiltres_, QStringLiteral("MenuFiltre%1").arg(i), captions[i]), &QAction::triggered, this,
                [this, i] { filtres_->MenuFiltre_Click(i); });
    }
    menuFiltres_->addSeparator();
    QMenu* sy = menuFiltres_->addMenu(QStringLiteral("Affichage du symbole des alertes programmées"));
    QMenu* mr = menuFiltres_->addMenu(QStringLiteral("Affichage du symbole des messages reçus"));
    // The menu and the action that opens it both take the name, so either can be looked up by it.
    for (auto [menu, nom] : {std::pair{sy, "MenuSymboleAlertes"}, std::pair{mr, "MenuSymboleMessages"}}) {
        menu->setObjectName(QString::fromLatin1(nom));
        menu->menuAction()->setObjectName(QString::fromLatin1(nom));
    }
    // Each row ties a submenu to its setting and its choices. The number beside a caption is the
    // value stored, not its position: "A 30 jours" is entry MenuSY2 and saves 30.
    const struct {
        QMenu* menu;
        const char* prefixe;
        keys::IntKey reglage;
        std::vector<std::pair<const char*, int>> items;
    } symboles[] = {
        {sy, "MenuSY", keys::JoursAlertes, {{"Uniquement du jour", 1}, {"A 5 jours", 5}, {"A 30 jours", 30}, {"Toutes", 100}}},
        {mr, "MenuMR", keys::JoursMails, {{"Uniquement du jour", 0}, {"Depuis la veille", 1}, {"Depuis 5 jours", 5}}},
    };
    for (const auto& s : symboles) {
        // An action group is exclusive by default, so checking one period unchecks the other
        // entries of the same submenu.
        auto* groupe = new QActionGroup(s.menu);
        const QString reglage = s.reglage;
        // The setting is compared as text. A stored value that matches no choice, such as "7",
        // leaves the submenu with nothing checked. It is read once, when the menus are built;
        // later the group keeps the mark.
        const QString courant = readSettingText(s.reglage);
        for (std::size_t k = 0; k < s.items.size(); ++k) {
            QAction* a = entree(s.menu, QString::fromLatin1(s.prefixe) + QString::number(k),
                                QString::fromUtf8(s.items[k].first));
            a->setCheckable(true);
            a->setActionGroup(groupe);
            const int valeur = s.items[k].second;
            a->setChecked(courant == QString::number(valeur));
            // The key and the value are captured as copies because the table is local to this
            // method and gone by the time the entry is clicked.
            connect(a, &QAction::triggered, this, [this, reglage, valeur] {
                // The new period is stored first, then the old lists are dropped, then the symbols
                // are drawn; drawing earlier would still use the old period.
                state().setSetting(reglage, QString::number(valeur));
                // The symbols of the old period go with their lists: a shorter period shows
                // fewer companies, whatever the size of the tree.
                alertes_soc::ReinitAlertes();
                liste_->AfficherSymboles();
            });
        }
    }
    menuFiltres_->addSeparator();
    // This entry is also the one BoutonOrv3_Click passes as the default when it opens the menu, so
    // its name must match there.
    connect(entree(menuFiltres_, QStringLiteral("MenuFiltrePerso"), QStringLiteral("Filtre personnalisé...")),
            &QAction::triggered, this, [this] { ouvrirFormFiltre(*ctx_); });

    menuParam_ = new QMenu(this);
    menuParam_->setObjectName(QStringLiteral("MenuParamProspect"));
    QAction* corbeille = entree(menuParam_, QStringLiteral("MenuAfficherCorbeille"), QStringLiteral("Afficher la Corbeille"));
    corbeille->setCheckable(true);
    // Connected to triggered, which only a user's choice emits. majAffichage sets the check mark
    // with setChecked, which does not emit it, so the refresh cannot flip the state again.
    connect(corbeille, &QAction::triggered, this, &PanneauSocietes::MenuAfficherCorbeille_Click);
}

// Looks up an entry by object name, first among the children of the four main menus, submenus
// included, then among the actions shown by the panel's menus, whoever owns them. The first match
// wins, so names should be unique. The four menus must already exist, and an unknown name gives
// null.
QAction* PanneauSocietes::action(const QString& nom) const
{
    for (QMenu* m : {menuProspect_, menuCategorie_, menuFiltres_, menuParam_})
        for (QAction* a : m->findChildren<QAction*>(nom))
            return a;
    for (QMenu* m : findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName() == nom)
                return a;
    return nullptr;
}

void PanneauSocietes::montrerMenu(QMenu* menu, QAction* defaut)
{
    // The menu is remembered even when menusModaux_ is off and nothing is displayed, so the
    // request can still be seen without opening a popup.
    dernierMenu_ = menu;
    if (menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

void PanneauSocietes::preparerMenuProspect(const EtatsMenuProspect& etats)
{
    const FenetresSocietes& f = fenetresSocietes();
    // With a multi-selection, mail, phone and post all go through FormMailing; for a single
    // company each has its own window. The tests below check the window that the click would
    // really need.
    const bool selection = menu_->selectionUtilisee();
    // An entry whose window is not built yet stays disabled.
    const auto regler = [this](const QString& nom, bool actif) {
        if (QAction* a = action(nom))
            a->setEnabled(actif);
    };
    // Most entries need two things: that the selection allows the action and that the window's
    // hook is installed. A mail entry allowed by the selection but with no mail window stays grey.
    regler(QStringLiteral("MenuModifier"), etats.modifier && f.montrerIdentite);
    regler(QStringLiteral("MenuFusionner"), bool(f.FormFusion));
    regler(QStringLiteral("MenuSupprimer"), etats.supprimer);
    regler(QStringLiteral("MenuProspectMail"), etats.mail && (selection ? bool(f.FormMailing) : bool(f.FormEnvoiMail2)));
    regler(QStringLiteral("MenuProspectTel"), etats.tel && (selection ? bool(f.FormMailing) : bool(f.FormAppelTel)));
    regler(QStringLiteral("MenuContactFAX"), etats.fax && f.FormEnvoiMail2);
    regler(QStringLiteral("MenuContactCourrier"), selection ? bool(f.FormMailing) : bool(f.GenerateNewEmptyDoc));
    regler(QStringLiteral("MenuOuvrirOrv"), etats.ouvrirOrv && f.FormCVAfficherItem);
    regler(QStringLiteral("MenuSocCreerAO"), etats.creerAO && f.FormAO);
    regler(QStringLiteral("MenuImprimerProspect"), etats.imprimer && f.ImprimerDossierSociete);
    // Offered only when the selection allows it and a Google account is set; the setting is read
    // at each opening, so an account entered meanwhile counts.
    regler(QStringLiteral("MenuEnvoiSocGoogle"), etats.google && !readSetting(keys::GoogleAccount).isEmpty());

    // The category items: one per category of the last build, then "Nouvelle catégorie".
    menuCatSoc_->clear();
    const QStringList items = liste_->etat().MenuCatItem;
    for (int i = 0; i < items.size(); ++i) {
        // The handler keeps its own copy of the category's name, so a rebuild that replaces the
        // list of categories does not affect an open menu.
        const QString c = items[i];
        connect(entree(menuCatSoc_, QStringLiteral("MenuCatItem%1").arg(i), c), &QAction::triggered, this,
                [this, c] { menu_->MenuCatItem_Click(c); });
    }
    menuCatSoc_->addSeparator();
    connect(entree(menuCatSoc_, QStringLiteral("MenuNewCat"), QStringLiteral("Nouvelle catégorie")), &QAction::triggered,
            this, [this] { menu_->MenuNewCat_Click(); });
}

// Unlike the company menu, the results of action() are used here without a null test, so these
// names must stay the same as in construireMenus.
void PanneauSocietes::preparerMenuCategorie()
{
    const FenetresSocietes& f = fenetresSocietes();
    action(QStringLiteral("MenuSupprimerCat"))->setEnabled(orv::MenuCategorie::supprimerPermis());
    action(QStringLiteral("ImprimerCategorie"))
        ->setEnabled(orv::MenuCategorie::imprimerCategoriePermis() && f.ImprimerRequete);
    action(QStringLiteral("ImprimerToutesCat"))->setEnabled(bool(f.ImprimerRequete));
    action(QStringLiteral("MenuExportGSM"))->setEnabled(bool(f.choisirFichierVCard));
}

// The panel's single way to rebuild the tree. The display is refreshed after the build because the
// count, the categories and the "show all" link come from its result.
void PanneauSocietes::InitListe()
{
    setCursor(Qt::WaitCursor);
    liste_->InitListe();
    majAffichage();
    unsetCursor();
}

// Copies the list's state to the widgets and to the shared fields, in that direction only. It can
// be called after any action, as it neither rebuilds the tree nor runs a sort.
void PanneauSocietes::majAffichage()
{
    const EtatListeSocietes& e = liste_->etat();
    NbContacts_->setText(e.NbContacts);
    state().setField(fields::FormProspect::NbContacts, e.NbContacts);
    state().setField(fields::FormProspect::ListeCategories, e.ListeCategories);
    ToutAfficher_->setVisible(e.ToutAfficher);
    // The text is written only when it differs, because setText would move the cursor to the end
    // of the box while the user is typing.
    if (Recherche_->text() != e.Recherche)
        Recherche_->setText(e.Recherche);
    // Checking a button emits toggled, which would call Tri_Click and sort again, then come back
    // here. The flag silences the handler for the time of the change.
    triEnCours_ = true;
    // Tri_ is only filled from 1 to 4; another mode leaves the buttons as they are instead of
    // reading outside them.
    if (e.ModeTri >= 1 && e.ModeTri <= 4)
        Tri_[e.ModeTri]->setChecked(true);
    triEnCours_ = false;
    // Modes 1 and 2 are titled "Societes", modes 3 and 4 "Contacts".
    LibProspects_->setText(e.ModeTri < 3 ? QStringLiteral("Societes") : QStringLiteral("Contacts"));
    // Tested at each refresh rather than once, since the print hook may be installed after the
    // panel is built.
    Image20_->setEnabled(bool(fenetresSocietes().ImprimerRequete));
    if (QAction* a = action(QStringLiteral("MenuAfficherCorbeille")))
        a->setChecked(e.MenuAfficherCorbeille);
}

void PanneauSocietes::Tri_Click(int index)
{
    // This is the replaced function from the constructor, so the display is refreshed once the
    // sort is done.
    ctx_->choisirTri(index);
}

void PanneauSocietes::ToutAfficher_Click()
{
    Recherche_->clear();
    // Clearing a box that is already empty emits no textChanged, so the state is emptied directly
    // as well. The shared filter goes too, and both must be empty before the rebuild.
    liste_->etat().Recherche.clear();
    state().setField(fields::Principale::Filtre, QString());
    InitListe();
}

void PanneauSocietes::Loupe_Click()
{
    InitListe();
}

// The first click of a double-click has already run Loupe_Click. The second adds what that one
// does not do: it empties the company cache, so the list is read afresh.
void PanneauSocietes::Loupe_DblClick()
{
    ViderCacheSocietes();
    InitListe();
}

void PanneauSocietes::Image3_Click()
{
    // Without this the rebuild could reuse the cached companies and the refresh button would show
    // nothing new.
    ViderCacheSocietes();
    InitListe();
}

void PanneauSocietes::Image14_Click()
{
    export_->Image14_Click();
}

void PanneauSocietes::Image20_Click()
{
    export_->Image20_Click();
}

void PanneauSocietes::BoutonOrv3_Click()
{
    montrerMenu(menuFiltres_, action(QStringLiteral("MenuFiltrePerso")));
    // An entry of the filter menu may have changed the list's state, so the widgets are brought up
    // to date after it.
    majAffichage();
}

void PanneauSocietes::Image24_Click()
{
    // The search text is dropped before the filter window opens, so the search and the custom
    // filter do not add up. The tree is not rebuilt here.
    Recherche_->clear();
    liste_->etat().Recherche.clear();
    ouvrirFormFiltre(*ctx_);
}

// Opens the company menu without a mouse click, with the entry states worked out from the current
// selection, then follows the same path as the mouse logic.
void PanneauSocietes::montrerMenuProspect()
{
    preparerMenuProspect(etatsMenuProspect(liste_->etat().ListeSelection));
    montrerMenu(menuProspect_, nullptr);
}

void PanneauSocietes::Nouveau_Click()
{
    // The refusal is a ready-made message: an empty text means a new company may be created,
    // another text is shown and the import window stays closed.
    const QString refus = commandes_carte::refusNouveauProspect();
    if (!refus.isEmpty()) {
        AfficherMessage(refus, 0);
        return;
    }
    ouvrirFenetre(fenetre::AssistImportSoc);
}

void PanneauSocietes::NbContacts_Click()
{
    // The count can be clicked even when no report is installed; the click then does nothing.
    if (!fenetresSocietes().ImprimerRequete)
        return;
    setCursor(Qt::WaitCursor);
    fenetresSocietes().ImprimerRequete(commandes_carte::titreComptage(), commandes_carte::requeteComptage());
    unsetCursor();
}

void PanneauSocietes::Image26_Click()
{
    montrerMenu(menuParam_, nullptr);
}

void PanneauSocietes::MenuAfficherCorbeille_Click()
{
    EtatListeSocietes& e = liste_->etat();
    // The state is flipped first, then the cache emptied, because the cached list was made under
    // the other setting. The rebuild ends in majAffichage, which sets the menu's check mark from
    // this state.
    e.MenuAfficherCorbeille = !e.MenuAfficherCorbeille;
    ViderCacheSocietes();
    InitListe();
}

void PanneauSocietes::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}

// Turns raw events of the watched widgets into the panel's actions. Returning true consumes the
// event; cases that do not return fall to the base class at the end, and the widget then handles
// the event as usual.
bool PanneauSocietes::eventFilter(QObject* o, QEvent* e)
{
    if (o == Recherche_ && e->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            QString t = Recherche_->text();
            // A pasted text can hold line ends, which would keep the search from matching; setText
            // then passes the cleaned text to the list's state through textChanged, before the
            // rebuild.
            t.remove(QStringLiteral("\r\n"));
            Recherche_->setText(t);
            InitListe();
            return true;
        }
    } else if (o == Recherche_ && e->type() == QEvent::FocusIn) {
        // No return here: the search box must still receive the focus event, or it would not show
        // its cursor.
        appelerFenetre(fenetresSocietes().Recherche_GotFocus);
    } else if (o == Loupe_ && e->type() == QEvent::MouseButtonDblClick) {
        Loupe_DblClick();
        // Consumed so that the button does not take the second press as the start of another
        // click, which would rebuild the list once more.
        return true;
    } else if (o == Nouveau_ && e->type() == QEvent::MouseButtonRelease) {
        Nouveau_Click();
        return true;
    } else if (o == NbContacts_ && e->type() == QEvent::MouseButtonRelease) {
        NbContacts_Click();
        return true;
    } else if (o == ToutAfficher_ && e->type() == QEvent::MouseButtonRelease) {
        ToutAfficher_Click();
        return true;
    } else if (o == arbre_->viewport() && e->type() == QEvent::DragEnter) {
        auto* d = static_cast<QDragEnterEvent*>(e);
        // A drag is taken only when it carries URLs and the vCard import is installed; otherwise
        // the event goes on to the tree's own handling.
        if (d->mimeData()->hasUrls() && fenetresSocietes().ImporterVCard) {
            d->acceptProposedAction();
            return true;
        }
    } else if (o == arbre_->viewport() && e->type() == QEvent::DragMove) {
        static_cast<QDragMoveEvent*>(e)->acceptProposedAction();
        return true;
    } else if (o == arbre_->viewport() && e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        QStringList chemins;
        // Only local files are kept, as paths; a web link dropped along with them is left out, and
        // the list may end up empty.
        for (const QUrl& u : d->mimeData()->urls())
            if (u.isLocalFile())
                chemins << u.toLocalFile();
        d->acceptProposedAction();
        menu_->deposerFichiers(chemins);
        // The dropped files may have added companies, so the count and the other displayed state
        // are read again.
        majAffichage();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Installs what the rest of the program calls on the list. Each hook fetches the panel when it
// runs, so this can be called before the panel exists.
void installPanneauSocietes()
{
    installSeam(shellServices().rafraichirSocietes, [] {
        if (PanneauSocietes* p = panneauSocietes())
            p->InitListe();
    });
    // The imports rebuild the list and show the company they wrote.
    installSeam(importSocietesHooks().rafraichirListe, [] {
        if (PanneauSocietes* p = panneauSocietes())
            p->InitListe();
    });
    installSeam(eventViews().markCompanyPending, [](qint32 numSoc) {
        // The mail alerts are read before the action list is changed, and decide further down
        // which picture the company gets.
        const QString mails = alertes_soc::mails();
        // The company is added only if it is not in the list yet, so repeated events do not make
        // it grow. This comes before the panel test, so the alert is kept even when no panel is
        // open.
        if (!alertes_soc::contient(alertes_soc::actions(), numSoc))
            state().setField(fields::FormProspect::ListeAlertesActions,
                             alertes_soc::actions() + alertes_soc::entree(numSoc) + QLatin1Char(' '));
        PanneauSocietes* p = panneauSocietes();
        if (!p)
            return;
        KeyedTree* arbre = p->arbre();
        // Same key form as in the tree, company 42 being "s42". A company hidden by the current
        // filter or search has no node, and the hook stops there.
        const QString cle = QStringLiteral("s") + QString::number(numSoc);
        if (!arbre->contains(cle))
            return;
        // A company that also has an e-mail takes the combined picture, so the new alert does not
        // wipe out the mail symbol.
        arbre->setImage(cle, alertes_soc::contient(mails, numSoc) ? ImageMailAction : ImageAction);
        // The direct parent is marked too, so that a closed group still shows that one of its
        // companies has an action pending.
        const QString parent = arbre->parentKey(cle);
        if (!parent.isEmpty())
            arbre->setImage(parent, ImageGroupeAction);
    });
    installSeam(fenetresSocietes().choisirFichierVCard, [](const QString& propose) {
        // Cancelling the dialog gives an empty string, which the caller must take as "no file".
        return QFileDialog::getSaveFileName(panneauSocietes(), QStringLiteral("Enregistrer le fichier sous..."), propose,
                                            QStringLiteral("Fichiers (*.vcf)"));
    });
    // The filter window works on the panel's own context, so without a panel the request is
    // ignored.
    enregistrerFenetre(fenetre::Filtre, [] {
        if (PanneauSocietes* p = panneauSocietes())
            ouvrirFormFiltre(p->contexte());
    });
}

}
