/*
 * Builds and drives the candidates screen: search row, sorted tree of candidates, basket, card
 * page and sliding vacancy panel. construire makes the widgets, then the ListeCandidats that fills
 * the tree and the InteractionListeCV that interprets gestures on it. A press first saves the
 * card's fields, and a click goes to clicNoeud, which acts on the SuiteClic it gets back. Sorting
 * and refreshing set the shared EtatListeCV, rebuild through InitListeCV, and majAffichage copies
 * that state to the widgets. Optional features are reached through the function hooks of
 * crochets(), tested before they are called. installFormCV registers the screen with the shell,
 * which creates it at its first opening.
 */
#include "candidates/ui/FormCV.h"

#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "candidates/web/ui/RechercheWebCV.h"

#include "candidates/card/ui/FicheCVWidget.h"

#include "documents/LectureFic.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/ui/CandidateCard.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"
#include "candidates/NomsFenetres.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QListWidget>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orv {

namespace {

// Guarded pointer to the current screen. Qt sets it to null when the widget is destroyed, so
// formCV() gives null before the first opening and after the screen is unloaded; callers have to
// test for it.
QPointer<FormCV> g_form;

// Pictures of the tree's image list, by position: what each position stands for.
QList<QIcon> imagesListe()
{
    // The first argument matches the highest position in the table. Positions are picture numbers
    // and not row numbers, so the gaps (3 to 5, for instance) are deliberate and entries must not
    // be renumbered to close them.
    return flatTreeImages(22, {
                                  {2, QColor(90, 120, 200)},          // candidate
                                  {6, QColor(85, 119, 221), true},    // group
                                  {11, QColor(240, 190, 40)},         // one star
                                  {12, QColor(250, 140, 0)},          // two stars
                                  {16, QColor(221, 119, 85), true},   // salaried
                                  {18, QColor(153, 0, 119), true},    // Internet
                                  {19, QColor(153, 0, 119)},          // web result
                                  {20, QColor(230, 40, 40), true},    // set-aside files
                                  {21, QColor(40, 160, 60)},          // placed in a vacancy group
                                  {22, QColor(120, 200, 120)},        // "Pressentis"
                              });
}

// Adds an entry and returns it, so that the caller can name or connect it in the same statement.
// The menu owns the action.
QAction* entree(QMenu* m, const QString& texte, bool actif = true)
{
    QAction* a = m->addAction(texte);
    a->setEnabled(actif);
    return a;
}

}

// One set of hooks for the whole program, built at the first call. It exists apart from any
// screen, so hooks can be filled in before a FormCV is made and survive its deletion.
FormCV::Crochets& FormCV::crochets()
{
    static Crochets c;
    return c;
}

FormCV* formCV() { return g_form; }

FormCV::FormCV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCV"));
    // Without tracking, move events would arrive only with a button held, and mouseMoveEvent could
    // not close the candidate card when the pointer merely passes over the background.
    setMouseTracking(true);
    // The screens share the main window's area: the company screen, built first, stays
    // behind this one and must not show through its gaps.
    setAutoFillBackground(true);
    // The prompt is held as a function, so it can be replaced. It takes the question first and the
    // title second, the reverse of getText. A cancelled dialog returns an empty string, the same
    // as an empty answer.
    saisie = [this](const QString& invite, const QString& titre) {
        return QInputDialog::getText(this, titre, invite);
    };
    construire();
    // Set only once construire has finished: code called while the widgets are being made does not
    // get this screen from formCV(). The CadreAO hook below runs after it and can use formCV().
    g_form = this;
    if (crochets().CadreAO)
        crochets().CadreAO(*this);
}

// The child widgets are deleted later, by the base class destructor, so this body can still use
// them, and g_form still points here while the hook runs.
FormCV::~FormCV()
{
    // The card's panel is stored while the screen's lists still exist.
    if (crochets().EnregistrerAutresInfos)
        crochets().EnregistrerAutresInfos();
    // The basket outlives the screen; a failed write is told, the screen still closes.
    if (!panier_.sauver())
        AfficherMessage(QStringLiteral("Le panier n'a pas pu être enregistré (") + PanierCV::chemin()
                            + QStringLiteral(")."),
                        0);
}

// The order matters: the frame and its layout come first, the tree before the list logic that
// holds a reference to it, the list before the mouse logic that refers to the list, and PageCV_
// before the card that setCarte puts in it.
void FormCV::construire()
{
    CadreCV_ = new QFrame(this);
    CadreCV_->setObjectName(QStringLiteral("CadreCV"));
    CadreCV_->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(CadreCV_);
    v->setContentsMargins(6, 6, 6, 6);
    v->setSpacing(4);

    construireRecherche(v);
    construireSuggestions();
    construireTri(v);

    arbre_ = new KeyedTree(CadreCV_);
    arbre_->setObjectName(QStringLiteral("ListeCV"));
    arbre_->setImages(imagesListe());
    v->addWidget(arbre_, 1);

    construirePanier(v);
    construireBarre(v);
    construirePanneaux();

    // The list keeps working on the tree given here, and the mouse logic on the list, so neither
    // the tree nor liste_ may be replaced alone.
    liste_ = std::make_unique<ListeCandidats>(*arbre_);
    // A long rebuild lets the screen repaint; clicks wait for the tree it is building.
    liste_->setYield([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    souris_ = std::make_unique<InteractionListeCV>(*liste_);
    // The number of the candidate on display is read from the shared state at each call, not
    // copied, so the mouse logic follows a change of card made elsewhere.
    souris_->numAffiche = [] { return state().fieldText(fields::FormCV::Num); };
    souris_->afficherItem = [this](qint64 n) { AfficherItem(n); };

    construireMenusContextuels();
    relierArbre();

    construireMenus();

    // The toolbar over the card page and the follow-up and documents pages, with the
    // actions on one candidate or a selection.
    auto* actions = new ActionsCarteCV(*this);

    // Every second the page labels come back to rest.
    Timer1_ = new QTimer(this);
    Timer1_->setInterval(1000);
    connect(Timer1_, &QTimer::timeout, this, [this] {
        // Only the first and last labels are reset; the middle one shows the current page. A
        // background set on either of the two therefore lasts at most about a second unless it is
        // set again. The same tick clears the ArbreAOOccupe flag.
        fondPage_[0] = fondPage_[2] = FondPageRepos;
        styliserPages();
        state().setField(QStringLiteral("FormCV.ArbreAOOccupe"), false);
    });
    Timer1_->start();

    // A basket kept from the last run comes back.
    panier_.charger();
    majPanier();

    // The candidate card in the card page, the toolbar over its view and the pages and the
    // set-aside file in the view's place.
    auto* fiche = new FicheCVWidget(this);
    fiche->relierActions(*actions);
    fiche->placerVueFichier(VueFichier_);
    setCarte(fiche);
}

// The search row: the box, its magnifier, and the quick filters, grouping and refresh buttons.
void FormCV::construireRecherche(QVBoxLayout* v)
{
    auto* ligneRecherche = new QHBoxLayout;
    RechercheCV_ = new QLineEdit(CadreCV_);
    RechercheCV_->setObjectName(QStringLiteral("RechercheCV"));
    RechercheCV_->setPlaceholderText(QStringLiteral("Rechercher un candidat"));
    RechercheCV_->installEventFilter(this);
    // textChanged is also emitted when the program sets the text. majAffichage does so, and raises
    // affListeTerme around its setText for that reason.
    connect(RechercheCV_, &QLineEdit::textChanged, this, &FormCV::rechercheChange);
    LoupeCV_ = new QPushButton(CadreCV_);
    LoupeCV_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    LoupeCV_->setObjectName(QStringLiteral("LoupeCV"));
    LoupeCV_->setToolTip(QStringLiteral("Rechercher (double-clic : recharger depuis la base)"));
    LoupeCV_->setFixedWidth(30);
    // A push button has a clicked signal but none for a double click, so the reload announced in
    // the tooltip has to come through the event filter. The single click keeps its own slot.
    LoupeCV_->installEventFilter(this);
    connect(LoupeCV_, &QPushButton::clicked, this, &FormCV::LoupeCV_Click);
    auto petitBouton = [this](const QString& nom, QStyle::StandardPixmap icone, const QString& aide) {
        auto* b = new QPushButton(CadreCV_);
        b->setObjectName(nom);
        b->setIcon(style()->standardIcon(icone));
        b->setToolTip(aide);
        b->setFixedWidth(30);
        return b;
    };
    QPushButton* filtres = petitBouton(QStringLiteral("BoutonOrv3"), QStyle::SP_FileDialogDetailedView,
                                       QStringLiteral("Filtres rapides"));
    connect(filtres, &QPushButton::clicked, this, &FormCV::BoutonOrv3_Click);
    QPushButton* champ = petitBouton(QStringLiteral("Image5"), QStyle::SP_FileDialogListView,
                                     QStringLiteral("Regrouper par un champ"));
    connect(champ, &QPushButton::clicked, this, &FormCV::Image5_Click);
    QPushButton* rafraichir = petitBouton(QStringLiteral("Image9"), QStyle::SP_BrowserReload,
                                          QStringLiteral("Actualiser la liste"));
    connect(rafraichir, &QPushButton::clicked, this, &FormCV::Image9_Click);
    ligneRecherche->addWidget(RechercheCV_);
    ligneRecherche->addWidget(LoupeCV_);
    ligneRecherche->addWidget(filtres);
    ligneRecherche->addWidget(champ);
    ligneRecherche->addWidget(rafraichir);
    v->addLayout(ligneRecherche);
}

// Suggested terms and the refine panel lie over the list, under the search box.
void FormCV::construireSuggestions()
{
    // Neither this list nor Frame6_ is put in a layout: they float over their siblings and keep
    // whatever geometry they are given. The tree is created after them and so stacks above them
    // until they are raised.
    ListeTermes_ = new QListWidget(CadreCV_);
    ListeTermes_->setObjectName(QStringLiteral("ListeTermes"));
    ListeTermes_->addItems(filtres_cv::termesSuggeres());
    ListeTermes_->hide();
    connect(ListeTermes_, &QListWidget::itemClicked, this, [this] { ListeTermes_Click(); });
    Frame6_ = new QFrame(CadreCV_);
    Frame6_->setObjectName(QStringLiteral("Frame6"));
    Frame6_->setFrameShape(QFrame::Box);
    Frame6_->setAutoFillBackground(true);
    auto* f6 = new QVBoxLayout(Frame6_);
    f6->setContentsMargins(6, 4, 6, 4);
    f6->addWidget(new QLabel(QStringLiteral("Affiner la recherche sur"), Frame6_));
    Label14_ = new QLabel(QStringLiteral("Nom ou début de nom"), Frame6_);
    Label14_->setObjectName(QStringLiteral("Label14"));
    Label10_ = new QLabel(QStringLiteral("Fonction"), Frame6_);
    Label10_->setObjectName(QStringLiteral("Label10"));
    for (QLabel* l : {Label14_, Label10_}) {
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: rgb(0,0,160)"));
        l->installEventFilter(this);
        f6->addWidget(l);
    }
    Frame6_->hide();
}

// The list's caption (a click shows every candidate) and the sort row.
void FormCV::construireTri(QVBoxLayout* v)
{
    ToutAfficher_ = new QLabel(QStringLiteral("Candidats"), CadreCV_);
    ToutAfficher_->setObjectName(QStringLiteral("ToutAfficher"));
    QFont f = ToutAfficher_->font();
    f.setBold(true);
    ToutAfficher_->setFont(f);
    ToutAfficher_->setCursor(Qt::PointingHandCursor);
    ToutAfficher_->installEventFilter(this);
    v->addWidget(ToutAfficher_);

    auto* ligneTri = new QHBoxLayout;
    Tri_ = new QButtonGroup(this);
    // The position in this table is the button's id in the group and also the value stored in
    // TriCV, so inserting or reordering a caption changes the meaning of every sort number after
    // it. Caption 0 is a placeholder that majAffichage replaces with Tri0.
    const char* legendes[] = {"Date", "Statut", "Secteur", "Dpt", "Date"};
    for (int i = 0; i < 5; ++i) {
        TriBoutons_[i] = new QRadioButton(QString::fromUtf8(legendes[i]), CadreCV_);
        TriBoutons_[i]->setObjectName(QStringLiteral("Tri%1").arg(i));
        Tri_->addButton(TriBoutons_[i], i);
        ligneTri->addWidget(TriBoutons_[i]);
    }
    TriBoutons_[0]->setVisible(false);  // shown once a column is chosen
    TriBoutons_[1]->setChecked(true);
    // idClicked comes from a user's click only, not from setChecked. That is why choisirTri has to
    // call Tri_Click itself after checking a button.
    connect(Tri_, &QButtonGroup::idClicked, this, &FormCV::Tri_Click);
    auto* deplier = new QPushButton(CadreCV_);
    deplier->setObjectName(QStringLiteral("ImageListeDeroulante0"));
    deplier->setIcon(style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
    deplier->setToolTip(QStringLiteral("Replier / déplier tous les groupes"));
    deplier->setFixedWidth(30);
    connect(deplier, &QPushButton::clicked, this, &FormCV::ImageListeDeroulante_Click);
    ligneTri->addStretch(1);
    ligneTri->addWidget(deplier);
    v->addLayout(ligneTri);
}

// The basket under the tree, hidden while it is empty.
void FormCV::construirePanier(QVBoxLayout* v)
{
    FramePanier_ = new QFrame(CadreCV_);
    FramePanier_->setObjectName(QStringLiteral("FramePanier"));
    FramePanier_->setFrameShape(QFrame::StyledPanel);
    auto* p = new QHBoxLayout(FramePanier_);
    LibPanier_ = new QLabel(FramePanier_);
    LibPanier_->setObjectName(QStringLiteral("LibPanier"));
    LibPanier_->setCursor(Qt::PointingHandCursor);
    LibPanier_->setToolTip(QStringLiteral("Afficher les candidats du panier"));
    LibPanier_->installEventFilter(this);
    p->addWidget(LibPanier_, 1);
    auto* vider = new QPushButton(FramePanier_);
    vider->setObjectName(QStringLiteral("Image7"));
    vider->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
    vider->setToolTip(QStringLiteral("Vider le panier"));
    vider->setFixedWidth(30);
    connect(vider, &QPushButton::clicked, this, &FormCV::Image7_Click);
    p->addWidget(vider, 0, Qt::AlignTop);
    FramePanier_->hide();
    v->addWidget(FramePanier_);
}

// Two rows under the tree: the count and the pages, then the page count and the actions.
void FormCV::construireBarre(QVBoxLayout* v)
{
    auto* barre = new QFrame(CadreCV_);
    barre->setObjectName(QStringLiteral("CadreFiltreCV"));
    auto* rangs = new QVBoxLayout(barre);
    rangs->setContentsMargins(0, 0, 0, 0);
    rangs->setSpacing(2);
    auto* b = new QHBoxLayout;
    auto* b2 = new QHBoxLayout;
    rangs->addLayout(b);
    rangs->addLayout(b2);
    NbContacts_ = new QLabel(barre);
    NbContacts_->setObjectName(QStringLiteral("NbContacts"));
    NbContacts_->setToolTip(QStringLiteral("Nombre de CV par statut"));
    NbContacts_->installEventFilter(this);
    b->addWidget(NbContacts_);
    b->addStretch(1);
    const char* pages[] = {"Page 1", "Page 1", "Page suivante"};
    for (int i = 0; i < 3; ++i) {
        // Labels have no click signal, so these act as links through the event filter. Index 0
        // goes to the first page, 1 shows the current page and is rewritten by majAffichage, and 2
        // is the next page.
        LPage_[i] = new QLabel(QString::fromUtf8(pages[i]), barre);
        LPage_[i]->setObjectName(QStringLiteral("LPage%1").arg(i));
        // Lets the event filter see the pointer pass over the label with no button held.
        LPage_[i]->setMouseTracking(true);
        LPage_[i]->setAutoFillBackground(true);
        LPage_[i]->installEventFilter(this);
        LPage_[i]->setContentsMargins(3, 1, 3, 1);
        b->addWidget(LPage_[i]);
    }
    LPage_[0]->setText(QStringLiteral("«"));
    LPage_[0]->setToolTip(QStringLiteral("Page 1"));
    NbContactsFiltre_ = new QLabel(QStringLiteral("Pages"), barre);
    NbContactsFiltre_->setObjectName(QStringLiteral("NbContactsFiltre"));
    NbContactsFiltre_->installEventFilter(this);
    NbContactsFiltre_->setToolTip(QStringLiteral("Nombre de pages de la recherche"));
    b2->addWidget(NbContactsFiltre_);
    b2->addStretch(1);
    auto boutonBarre = [&](const QString& nom, QStyle::StandardPixmap icone, const QString& aide) {
        auto* bt = new QPushButton(barre);
        bt->setObjectName(nom);
        bt->setIcon(style()->standardIcon(icone));
        bt->setToolTip(aide);
        bt->setFixedWidth(30);
        b2->addWidget(bt);
        return bt;
    };
    connect(boutonBarre(QStringLiteral("Image8"), QStyle::SP_ToolBarHorizontalExtensionButton, QStringLiteral("Actions sur la liste")),
            &QPushButton::clicked, this, &FormCV::Image8_Click);
    connect(boutonBarre(QStringLiteral("ExportCSV"), QStyle::SP_DialogSaveButton, QStringLiteral("Exporter la liste (CSV)")),
            &QPushButton::clicked, this, &FormCV::ExportCSV_Click);
    connect(boutonBarre(QStringLiteral("ImprimerListeCV"), QStyle::SP_FileIcon, QStringLiteral("Imprimer la liste")),
            &QPushButton::clicked, this, &FormCV::ImprimerListeCV_Click);
    v->addWidget(barre);
}

// The card page, and the vacancy panel that slides in over a narrow window.
void FormCV::construirePanneaux()
{
    PageCV_ = new QFrame(this);
    PageCV_->setObjectName(QStringLiteral("PageCV"));
    PageCV_->setFrameShape(QFrame::StyledPanel);
    PageCV_->setStyleSheet(QStringLiteral("#PageCV { background: white; }"));
    // A layout built with a widget as its argument installs itself on it. setCarte relies on it,
    // through PageCV_->layout().
    new QVBoxLayout(PageCV_);

    CadreAO_ = new QFrame(this);
    CadreAO_->setObjectName(QStringLiteral("CadreAO"));
    CadreAO_->setFrameShape(QFrame::StyledPanel);
    new QVBoxLayout(CadreAO_);
    auto* postes = new QLabel(QStringLiteral("Postes"), CadreAO_);
    postes->setObjectName(QStringLiteral("ToutAfficherAO"));
    CadreAO_->layout()->addWidget(postes);
    // layout() returns the base type, which has no addStretch. The cast holds only as long as
    // CadreAO_ keeps the QVBoxLayout installed above.
    static_cast<QVBoxLayout*>(CadreAO_->layout())->addStretch(1);

    Frame7_ = new QPushButton(QStringLiteral("Postes ›"), this);
    Frame7_->setObjectName(QStringLiteral("Frame7"));
    connect(static_cast<QPushButton*>(Frame7_), &QPushButton::clicked, this, [this] {
        // Slides the vacancy panel into a narrow window and back out, 200 twips every 20 ms;
        // a panel neither open nor hidden (the window was resized) slides open.
        const int w = width();
        // The open position is the same as in the wide layout of resizeEvent: the panel's right
        // edge stops 250 twips short of the window's.
        const int ouvert = w - CadreAO_->width() - twipsToPixels(250);
        // Only a panel standing exactly at its open position slides out; from anywhere else, a
        // slide in progress included, the click opens it.
        const int cible = CadreAO_->x() != ouvert ? ouvert : w;
        auto* glisse = new QPropertyAnimation(CadreAO_, "pos", this);
        // Multiplying before dividing keeps the precision of the integer arithmetic. From the
        // hidden position the panel crosses 4200 + 250 = 4450 twips, about 22 steps of 200, which
        // takes roughly 445 ms. The two qMax calls prevent a zero duration and a division by zero.
        glisse->setDuration(qMax(1, qAbs(cible - CadreAO_->x()) * 20 / qMax(1, twipsToPixels(200))));
        glisse->setEndValue(QPoint(cible, CadreAO_->y()));
        glisse->start(QAbstractAnimation::DeleteWhenStopped);
        // The panel has to pass over the card page, but once open it lies under the button's place
        // too; raising the button last keeps it clickable to slide the panel out again.
        CadreAO_->raise();
        Frame7_->raise();
    });
}

// Popup menus; an entry whose window is not built here has no hook and stays disabled.
void FormCV::construireMenusContextuels()
{
    // The menus are built once and adjusted by clicNoeud before each use. It finds entries by
    // object name, so changing a name here without changing it there leaves the entry in its
    // initial state.
    menuCandidat_ = new QMenu(this);
    menuCandidat_->setObjectName(QStringLiteral("MenuCandidat"));
    entree(menuCandidat_, QStringLiteral("Modifier"), false)->setObjectName(QStringLiteral("MenuModifierCand"));
    entree(menuCandidat_, QStringLiteral("Supprimer"), false)->setObjectName(QStringLiteral("MenuSupprimerCand"));
    QMenu* contacter = menuCandidat_->addMenu(QStringLiteral("Contacter"));
    for (const char* t : {"Contacter par téléphone", "Contacter par Email", "Contacter par courrier", "Contacter par SMS"})
        entree(contacter, QString::fromUtf8(t), false);
    entree(menuCandidat_, QStringLiteral("Fusionner"), false)->setObjectName(QStringLiteral("MenuFusionCand"));
    entree(menuCandidat_, QStringLiteral("Mettre à jour à partir d'un CV"), false);
    entree(menuCandidat_, QStringLiteral("Réanalyser PDF"), false)->setObjectName(QStringLiteral("reanalPDF"));
    menuCandidat_->addSeparator();
    // Left empty here: majAffichage fills it with the statuses of the list and rebuilds it at each
    // refresh.
    menuStatut_ = menuCandidat_->addMenu(QStringLiteral("Statut"));
    menuStatut_->setObjectName(QStringLiteral("MenuStatutDeb"));
    entree(menuCandidat_, QStringLiteral("Missions"), false);
    QAction* panier = entree(menuCandidat_, QStringLiteral("Ajouter au post it"));
    panier->setObjectName(QStringLiteral("MenuAjoutPanier"));
    connect(panier, &QAction::triggered, this, &FormCV::MenuAjoutPanier_Click);
    entree(menuCandidat_, QStringLiteral("Envoyer son CV"), false);

    menuParent_ = new QMenu(this);
    menuParent_->setObjectName(QStringLiteral("MenuParent"));
    entree(menuParent_, QStringLiteral("Renommer"), false)->setObjectName(QStringLiteral("MenuRenommer"));
    QAction* extraire = entree(menuParent_, QStringLiteral("Extraire"), false);
    extraire->setObjectName(QStringLiteral("MenuExtraire"));
    // The group is read when the entry is chosen, not when the menu is built, so the query covers
    // the node that the mouse logic holds at that moment. With MembresGroupe equal to "12,15", the
    // text ends in "where Num in (12,15)".
    connect(extraire, &QAction::triggered, this, [this] {
        if (crochets().ImprimerRequete)
            crochets().ImprimerRequete(
                QStringLiteral("Candidats ") + arbre_->text(souris_->etat().NoeudCourant),
                QStringLiteral("Select StatutCV,Nom, Prenom,Fonction,CP,CPays,Niveaubac,Secteur1 from CV where Num in (")
                    + souris_->etat().MembresGroupe + QLatin1Char(')'));
    });
    QMenu* contacterCat = menuParent_->addMenu(QStringLiteral("Contacter"));
    for (const char* t : {"Par téléphone", "Par Email", "Par courrier"})
        entree(contacterCat, QString::fromUtf8(t), false);
    entree(menuParent_, QStringLiteral("Supprimer"), false)->setObjectName(QStringLiteral("MenuSupprimerCat"));

    menuKO_ = new QMenu(this);
    menuKO_->setObjectName(QStringLiteral("MenuCandidatsKO"));
    QAction* forcer = entree(menuKO_, QStringLiteral("Forcer la création"), false);
    forcer->setObjectName(QStringLiteral("MenuKoForcer"));
    connect(forcer, &QAction::triggered, this, &FormCV::MenuKoForcer_Click);
    QAction* supprimer = entree(menuKO_, QStringLiteral("Supprimer"));
    supprimer->setObjectName(QStringLiteral("MenuKoSupprimer"));
    connect(supprimer, &QAction::triggered, this, &FormCV::MenuKoSupprimer_Click);
}

// The tree's gestures go to the list's mouse logic.
void FormCV::relierArbre()
{
    connect(arbre_, &KeyedTree::boutonEnfonce, this, [this](int bouton, int touches, double x, double y) {
        // The card's edited fields are saved before anything else changes, while the card still
        // shows their candidate: a question of the save (a field changed on another workstation)
        // is answered over her, and the click that let the button go meanwhile comes after.
        enregistrementAuClic_ = true;
        if (crochets().EnregistrerAutresInfos)
            crochets().EnregistrerAutresInfos();
        enregistrementAuClic_ = false;
        // Runs on each way out of the handler, the early return below included, so a click put
        // aside is not lost. On the normal path it comes after souris_->boutonEnfonce, giving the
        // mouse logic the press before the click. The exchange empties clicDiffere_ first, so the
        // click is played once.
        const auto rejouer = qScopeGuard([this] {
            if (const std::optional<QString> c = std::exchange(clicDiffere_, std::nullopt))
                clicNoeud(*c);
        });
        const QString cle = arbre_->cleA(x, y);
        // A press beside the nodes has saved the card's fields and does nothing more.
        if (cle.isEmpty())
            return;
        // The contact and candidate edit windows close (each with its own closing questions).
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()
                && (w->objectName() == QLatin1String("FormContact") || w->objectName() == QLatin1String("FormModifCV")))
                w->close();
        souris_->boutonEnfonce(bouton, touches, cle);
    });
    connect(arbre_, &KeyedTree::deplacement, this, [this](int boutons, int touches, double x, double y) {
        if (enregistrementAuClic_)
            return;
        // The drag pointer needs both button 1 held and a candidate picked up by the mouse logic
        // (NumGlisse not negative); otherwise the normal pointer comes back, which also ends the
        // drag look after the release.
        arbre_->setPointeur(boutons == 1 && souris_->etat().NumGlisse >= 0 ? KeyedTree::Pointeur::Glisser
                                                                          : KeyedTree::Pointeur::Normal);
        const QString cle = arbre_->cleA(x, y);
        souris_->deplacement(boutons, cle);
        // The popup card of a candidate node among the first 200.
        const int index = arbre_->indexOf(cle);
        // Tree positions start at 1, so 0 or less means no node. The key must also start with "s"
        // and carry a positive number, which keeps the popup off other nodes. The position doubles
        // as the key into InfosCandidats, so that table has to follow the order of the tree.
        if (index > 0 && index <= 200 && cle.startsWith(QLatin1Char('s')) && numeroCle(cle) > 0)
            AfficherInfoCandidat(static_cast<qint16>(x + 500), static_cast<qint16>(y + 2400), touches,
                                 liste_->etat().InfosCandidats.value(index));
    });
    connect(arbre_, &KeyedTree::clicNoeud, this, [this](const QString& cle) {
        if (enregistrementAuClic_) {
            // A single key is kept: if several clicks come during the save, the last one is
            // played.
            clicDiffere_ = cle;
            return;
        }
        clicNoeud(cle);
    });
}

// Chooses a sort from the program, with the same effect as a click on its button. The index must
// be 0 to 4, as it is not checked here; the rafraichirCandidatsTri service tests it before
// calling.
void FormCV::choisirTri(int index)
{
    TriBoutons_[index]->setChecked(true);
    Tri_Click(index);
}

void FormCV::Tri_Click(int index)
{
    // majAffichage raises this flag while it checks the button that matches the state. Without the
    // test, a call made in that interval would start a rebuild, which ends in majAffichage again.
    if (vtridefEC_)
        return;
    liste_->etat().TriCV = index;
    InitListeCV();
}

// Rebuilds the tree from the current state (filter, sort, search), then shows the counts and
// captions that the rebuild left there. Change the state before calling it. During the rebuild the
// yield function lets timers and repaints run, but not clicks.
void FormCV::InitListeCV()
{
    setCursor(Qt::WaitCursor);
    liste_->InitListeCV();
    majAffichage();
    unsetCursor();
}

void FormCV::majAffichage()
{
    // A reference, not a copy: the changes made through etat further down are visible through e as
    // well.
    const EtatListeCV& e = liste_->etat();
    ToutAfficher_->setText(e.ToutAfficher);
    QFont f = ToutAfficher_->font();
    f.setUnderline(e.ToutAfficherSouligne);
    ToutAfficher_->setFont(f);
    // A count of zero is shown as nothing. A text starting with ">" is kept in any case, since it
    // stands for more than a figure and nombreEnTete may give 0 for it.
    NbContacts_->setText(nombreEnTete(e.NbContacts) == 0 && !e.NbContacts.startsWith(QLatin1Char('>'))
                             ? QString()
                             : e.NbContacts);
    styliserPages();
    LPage_[1]->setText(e.PageCourante);
    NbContactsFiltre_->setText(e.NbContactsFiltre);
    // The text of a search that ran is shown as it is: no suggestion comes over its results.
    if (RechercheCV_->text() != e.RechercheCV) {
        EtatListeCV& etat = liste_->etat();
        const int avant = etat.affListeTerme;
        // setText runs rechercheChange before it returns, so the flag has to be up for that call
        // and is then put back to its former value.
        etat.affListeTerme = 1;
        RechercheCV_->setText(e.RechercheCV);
        etat.affListeTerme = avant;
        // The caption was already set at the top of this method; it is set again, in the state and
        // on the label, to agree with the search text just placed in the box.
        etat.ToutAfficher = e.RechercheCV.isEmpty() ? QStringLiteral("Candidats") : QStringLiteral("Tout afficher");
        ToutAfficher_->setText(etat.ToutAfficher);
    }
    // clear() deletes the actions the menu owns, so no pointer to a status entry may be kept
    // across a refresh. The check marks go with them; clicNoeud puts one back after its own call
    // to this method.
    menuStatut_->clear();
    for (const QString& s : e.MenuStatut)
        entree(menuStatut_, s)->setCheckable(true);
    menuStatut_->addSeparator()->setObjectName(QStringLiteral("TR01"));
    entree(menuStatut_, QStringLiteral("Nouveau statut ..."))->setObjectName(QStringLiteral("MenuNouveauStatut"));
    TriBoutons_[0]->setText(e.Tri0);
    // The first sort button exists for the user only when a column has been chosen and Tri0 holds
    // its name.
    TriBoutons_[0]->setVisible(!e.Tri0.isEmpty());
    vtridefEC_ = true;
    if (e.TriCV >= 0 && e.TriCV < 5)
        TriBoutons_[e.TriCV]->setChecked(true);
    vtridefEC_ = false;
}

// Carries out a click on a node. The mouse logic decides and updates its state, and the SuiteClic
// it returns says what is left for the screen: follow a dropped candidate's status, search the
// web, empty the card, show a file or a web result, prepare a menu. Several of these can apply to
// one click.
void FormCV::clicNoeud(const QString& cle)
{
    const SuiteClic s = souris_->clicNoeud(cle);
    // Must come before the menu is prepared: it rebuilds the status submenu, and would erase a
    // check mark set earlier.
    majAffichage();
    if (s.depose)
        if (FicheCVWidget* fiche = ficheCV())
            fiche->suivreStatut();
    // The search takes over from here: the card is left as it is and no menu is prepared.
    if (s.rechercheWeb) {
        lancerRechercheCVWeb(*this, cle);
        return;
    }
    if (s.viderCarte) {
        // The old content goes first, so a node without a readable file leaves both the view and
        // the card empty rather than showing the previous candidate.
        VueFichier_->clear();
        VueFichier_->hide();
        if (FicheCVWidget* fiche = ficheCV()) {
            fiche->ViderFicheCV();
            fiche->viderVue();
        }
        // A set-aside file is read as text, never opened by a browser.
        if (s.afficherTexteFichier) {
            VueFichier_->setPlainText(lectureFic(s.fichier));
            VueFichier_->show();
            VueFichier_->raise();
        }
    }
    // A CV found on the web: its caption names the person, its key is the page.
    if (s.resultatWeb) {
        if (FicheCVWidget* fiche = ficheCV()) {
            VueFichier_->hide();
            fiche->AfficherCVWeb(cle, arbre_->text(cle));
        }
    }
    QMenu* menu = nullptr;
    QAction* defaut = nullptr;
    const EtatListeCV& e = liste_->etat();
    switch (s.menu) {
    case SuiteClic::Menu::Candidat: {
        menu = menuCandidat_;
        // A multiple selection turns the entries around: Modifier works on one candidate and is
        // disabled, while Fusionner needs the selection and is enabled.
        const bool selection = !e.SelectionCV.isEmpty();
        for (QAction* a : menuCandidat_->actions()) {
            const QString n = a->objectName();
            if (n == QLatin1String("MenuModifierCand")) {
                defaut = a;
                a->setEnabled(!selection);
            } else if (n == QLatin1String("MenuSupprimerCand")) {
                a->setVisible(ADroit(1));
            } else if (n == QLatin1String("MenuFusionCand")) {
                a->setEnabled(selection);
            } else if (n == QLatin1String("reanalPDF")) {
                a->setVisible(souris_->etat().reanalPDF);
            }
        }
        // The current status is recognised by its caption: the entry whose text equals that of the
        // candidate's parent node is checked. When the list is grouped by something else, no entry
        // matches and all stay unchecked.
        const QString parent = arbre_->text(arbre_->parentKey(cle));
        for (QAction* a : menuStatut_->actions())
            a->setChecked(a->text() == parent);
        break;
    }
    case SuiteClic::Menu::Parent:
        menu = menuParent_;
        for (QAction* a : menuParent_->actions()) {
            if (a->objectName() == QLatin1String("MenuExtraire"))
                a->setEnabled(bool(crochets().ImprimerRequete));
            else if (a->objectName() == QLatin1String("MenuRenommer"))
                a->setEnabled(s.renommer);
            else if (a->objectName() == QLatin1String("MenuSupprimerCat"))
                a->setEnabled(s.supprimerGroupe && ADroit(1));
        }
        break;
    case SuiteClic::Menu::FichiersKO:
        menu = menuKO_;
        // The menu's slots take no argument, so the file that was clicked is left in the shared
        // state before the menu opens.
        state().setField(fields::FormCV::NomFichier, s.fichier);
        action(menuKO_, QStringLiteral("MenuKoForcer"))->setEnabled(s.forcerCreation);
        break;
    case SuiteClic::Menu::Aucun:
        break;
    }
    // Recorded even when it is null or not shown. With menusModaux_ off, the menu is prepared in
    // the same way but not opened, so its entries can be examined without blocking on a popup.
    dernierMenu_ = menu;
    if (menu && menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

// Puts the card in the card page, which becomes its owner and deletes it with the screen. A second
// call adds a widget below the first and does not replace it.
void FormCV::setCarte(QWidget* carte)
{
    carte->setParent(PageCV_);
    PageCV_->layout()->addWidget(carte);
}

// The vacancy panel's frame takes ownership of the widget, which is added under the "Postes"
// caption.
void FormCV::setPanneauOffres(QWidget* panneau)
{
    panneau->setParent(CadreAO_);
    CadreAO_->layout()->addWidget(panneau);
}

void FormCV::ImageListeDeroulante_Click()
{
    EtatListeCV& e = liste_->etat();
    const int n = arbre_->count();
    // Tree positions run from 1 to count() inclusive. Nodes without children are passed over, as
    // they have nothing to expand.
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre_->keyAt(i);
        if (arbre_->childCount(k) > 0)
            arbre_->setExpanded(k, e.DeplierCV);
    }
    // DeplierCV holds what the next click will do, not the present state: if it was true, this
    // click expanded the groups and the next one collapses them.
    e.DeplierCV = !e.DeplierCV;
}

void FormCV::mouseMoveEvent(QMouseEvent* e)
{
    // Over the window's background the candidate card closes.
    FermerInfoCandidat();
    QWidget::mouseMoveEvent(e);
}

// Qt sends ActivationChange both when the window gains and when it loses activation; the
// isActiveWindow test keeps only the loss.
void FormCV::changeEvent(QEvent* e)
{
    // Leaving the window saves the card's edited fields.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && crochets().EnregistrerAutresInfos)
        crochets().EnregistrerAutresInfos();
    QWidget::changeEvent(e);
}

// Places the three areas by hand, with no layout between them. Lengths are in twips, converted to
// pixels at each use. The list keeps a fixed width of 4400, the vacancy panel 4200, and the card
// page takes what remains.
void FormCV::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int W = width();
    const int H = height();
    const int marge = twipsToPixels(105);
    const int largeurCV = twipsToPixels(4400);
    const int largeurAO = twipsToPixels(4200);
    CadreCV_->setGeometry(0, 0, largeurCV, H - marge);
    const int gauchePage = largeurCV + twipsToPixels(100);
    CadreAO_->resize(largeurAO, H - marge);
    if (pixelsToTwips(W) < 18000) {
        // Narrow: the vacancy panel waits outside the right edge; Frame7 slides it in.
        PageCV_->setGeometry(gauchePage, 0, W - gauchePage - twipsToPixels(200), H);
        // Any resize of a narrow window puts the panel back outside, even if the user had slid it
        // in.
        CadreAO_->move(W, 0);
        Frame7_->show();
    } else {
        // At the limit of 18000 twips (1200 pixels at 15 twips each), the card page starts at 4500
        // and is 9000 wide, ending at 13500. The panel starts at 13550 and ends at 17750, leaving
        // 250 on the right.
        CadreAO_->move(W - largeurAO - twipsToPixels(250), 0);
        PageCV_->setGeometry(gauchePage, 0, W - gauchePage - largeurAO - twipsToPixels(300), H);
        Frame7_->hide();
    }
    Frame7_->setGeometry(W - twipsToPixels(1100), twipsToPixels(60), twipsToPixels(1000), twipsToPixels(330));
    Frame7_->raise();
}

// Registers the screen, its three candidate lists and two refresh services with the shell. No
// widget is made here: the lambdas look the screen up with formCV() when they are called, so they
// stay valid when it is deleted and built again.
void installFormCV()
{
    EcranPrincipal ecran;
    // The first call creates and fills the screen; later ones only fit it to the zone and bring it
    // to the front, keeping the list, search and card as they were.
    ecran.amenerDevant = [](QWidget* zone) {
        FormCV* f = formCV();
        if (!f) {
            f = new FormCV(zone);
            f->resize(zone->size());
            state().setField(fields::Principale::EcranEnCours, 5);
            f->show();
            // Lets the empty screen paint before the first build of the list, which can take time.
            QApplication::processEvents();
            // The default grouping is chosen before the first build, which then uses it.
            if (state().isInteractive())
                f->AppliquerTriDefaut();
            // The assignment marks are known before the first build shows them.
            if (FormCV::crochets().ChargerAffectations)
                FormCV::crochets().ChargerAffectations();
            f->InitListeCV();
            // Suggestions are allowed from here on, once the first build has finished writing to
            // the search box.
            f->liste().etat().affListeTerme = 0;
            // The vacancy pane's menus, then the tree.
            if (state().isInteractive() && FormCV::crochets().ChargerMenuCategories)
                FormCV::crochets().ChargerMenuCategories();
            if (state().isInteractive() && FormCV::crochets().ChargerUtilisateursAO)
                FormCV::crochets().ChargerUtilisateursAO();
            if (FormCV::crochets().ToutAfficherAO)
                FormCV::crochets().ToutAfficherAO();
        }
        f->resize(zone->size());
        f->show();
        f->raise();
    };
    // A change of base: the screen goes with what it shows; the next opening builds it on
    // the new base.
    ecran.decharger = [] { delete formCV(); };
    enregistrerEcran(5, ecran);
    // The candidates panel's lists, on the screen once it is made.
    enregistrerFenetre(fenetre::CVJour1, [] { if (formCV()) formCV()->ShowCVJour1(); },
                       panneaux::EntreePanneau(QStringLiteral("cv-aujourdhui"), 5, QStringLiteral("CV intégrés aujourd'hui")).avecNumero(21));
    // Like its neighbours, this entry does nothing while the screen does not exist; it does not
    // open it.
    enregistrerFenetre(fenetre::CVJour5, [] { if (formCV()) formCV()->ShowCVJour5(); },
                       panneaux::EntreePanneau(QStringLiteral("cv-5-jours"), 5, QStringLiteral("CV intégrés 5 derniers jours")).avecNumero(22));
    enregistrerFenetre(fenetre::DerniersCV, [] { if (formCV()) formCV()->MenuDerniersCV_Click(); },
                       panneaux::EntreePanneau(QStringLiteral("derniers-cv"), 5, QStringLiteral("Derniers CV consultés")).avecNumero(23));
    // Without a screen the call is dropped and the filter is not kept for the next opening.
    installSeam(shellServices().rafraichirCandidats, [](const QString& filtre) {
        if (FormCV* f = formCV()) {
            f->liste().etat().Filtre = filtre;
            f->InitListeCV();
        }
    });
    installSeam(shellServices().rafraichirCandidatsTri, [](const QString& filtre, int tri) {
        // A sort number outside 0 to 4 rejects the whole request, filter included, because it
        // would index past the radio buttons.
        if (FormCV* f = formCV(); f && tri >= 0 && tri < 5) {
            // The filter is stored first because choisirTri rebuilds the list at once and has to
            // find it there; one rebuild then serves both changes.
            f->liste().etat().Filtre = filtre;
            f->choisirTri(tri);
        }
    });
}

// Gives each hook under its own name. A hook added to Crochets has to be added here as well, or it
// will be missing from the list that callers receive.
void FormCV::Crochets::seams(SeamList& l) const
{
    l.add("AfficherItem", AfficherItem);
    l.add("EnregistrerAutresInfos", EnregistrerAutresInfos);
    l.add("Soumettre", Soumettre);
    l.add("ReinitialiserValeurs", ReinitialiserValeurs);
    l.add("FormGraph", FormGraph);
    l.add("InitListeAO", InitListeAO);
    l.add("CadreAO", CadreAO);
    l.add("ChargerAffectations", ChargerAffectations);
    l.add("ChargerMenuCategories", ChargerMenuCategories);
    l.add("ChargerUtilisateursAO", ChargerUtilisateursAO);
    l.add("ToutAfficherAO", ToutAfficherAO);
    l.add("marquerOffres", marquerOffres);
    l.add("Matching", Matching);
    l.add("FormMailing", FormMailing);
    l.add("ImprimerRequete", ImprimerRequete);
}

namespace {
// The constant exists for its initialiser, which registers the hooks while the program's static
// objects are being set up. The lambda reaches them through crochets(), whose local static is
// built on demand, so the order of initialisation between source files does not matter.
const bool seamsFormCVCrochets = registerSeams("FormCV::crochets", [](SeamList& l) { FormCV::crochets().seams(l); });
}

}
