/*
 * Shows the vacancy tree with its search box, sort buttons, menus and links, and passes what the
 * user does there to helper objects that do the work. Those helpers share one tree and one list
 * state; after a command, majAffichage copies that state back into the widgets and rebuilds the
 * entries that depend on it. The flag majEnCours_ keeps signals raised by such updates from being
 * taken for user actions. Clicks and drops on the tree both go through clicNoeud. Widgets and
 * menus must be built before the first refresh, which looks entries up by object name.
 */
#include "vacancies/ui/CadreAO.h"

#include "candidates/ui/FormCV.h"
#include "shared/FormCVFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/CommunicationWindows.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace orv {

namespace {

// Becomes null by itself when the panel is destroyed, so cadreAO() gives no dangling pointer. A
// second panel would take the place of the first.
QPointer<CadreAO> g_cadre;

// Pictures of the tree's image list by position: vacancy (2), group (6), one and two stars
// (11, 12), candidate in a group (15), placement (16), highlighted candidate (17), job board
// (18).
QList<QIcon> imagesAO()
{
    return flatTreeImages(22, {
                                  {2, QColor(60, 110, 190), true},
                                  {6, QColor(85, 119, 221), true},
                                  {11, QColor(240, 190, 40)},
                                  {12, QColor(250, 140, 0)},
                                  {15, QColor(90, 150, 90)},
                                  {16, QColor(192, 64, 0), true},
                                  {17, QColor(230, 60, 60)},
                                  {18, QColor(153, 0, 119), true},
                              });
}

// action() finds entries by this object name, so a renamed entry needs its lookups renamed too.
QAction* entree(QMenu* m, const QString& texte, const QString& nom, bool actif = true)
{
    QAction* a = m->addAction(texte);
    a->setObjectName(nom);
    a->setEnabled(actif);
    return a;
}

// A QLabel has no click signal: the caller installs the panel as event filter, and eventFilter
// turns the release of the left button into the command.
QLabel* etiquetteLien(const QString& texte, const QString& nom, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: rgb(0,0,160)"));
    return l;
}

}  // namespace

CadreAO* cadreAO() { return g_cadre; }

// The helpers work on one tree and one list, so arbre_ must exist before liste_ and depot_, and
// liste_ before the helpers that take it. C++ initialises members in the order the class declares
// them, not in the order written here, so moving a declaration can break this.
CadreAO::CadreAO(FormCV& form, QWidget* parent)
    : QFrame(parent),
      form_(form),
      arbre_(new KeyedTree(this)),
      liste_(*arbre_),
      depot_(*arbre_, form.ListeCV()),
      clics_(liste_, depot_),
      commandes_(liste_),
      missions_(liste_),
      proposition_(liste_),
      matching_(liste_)
{
    setObjectName(QStringLiteral("CadreAOPanneau"));
    // Lets the window repaint during long list work while clicks and keys wait in the queue, so
    // that the user can't start another command in the middle of it.
    liste_.setYield([] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    // The order counts: construireMissions ends with majMissions, which reads the tree, and
    // majAffichage can run as soon as the user acts and needs the menus of construireMenus.
    construire();
    construireMenus();
    construireMissions();
    g_cadre = this;
    // The tree of the last run shows at once; the screen's load then builds it afresh.
    if (state().isInteractive())
        ListeAO::ChargerListeAO(*arbre_, [this](const QString& t) { RechercheAO_->setText(t); });
}

// The tree is a child widget and still exists here; Qt deletes the children later, in the base
// class destructor.
CadreAO::~CadreAO()
{
    // Kept for the next run only when it shows every vacancy: no filter, no search.
    ListeAO::SauverListeAO(*arbre_, ListeAO::FiltreAO(), ListeAO::RechercheAO());
}

// Looks at the menu's own entries, not inside its sub-menus, and gives null when no name matches.
// majAffichage uses several results directly, so the names it asks for must exist in
// construireMenus.
QAction* CadreAO::action(QMenu* menu, const QString& nom) const
{
    for (QAction* a : menu->actions())
        if (a->objectName() == nom)
            return a;
    return nullptr;
}

void CadreAO::construire()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    ToutAfficherAO_ = new QLabel(QStringLiteral("Postes"), this);
    ToutAfficherAO_->setObjectName(QStringLiteral("ToutAfficherAO"));
    QFont f = ToutAfficherAO_->font();
    f.setBold(true);
    ToutAfficherAO_->setFont(f);
    ToutAfficherAO_->setCursor(Qt::PointingHandCursor);
    ToutAfficherAO_->installEventFilter(this);
    v->addWidget(ToutAfficherAO_);

    auto* ligne = new QHBoxLayout;
    RechercheAO_ = new QLineEdit(this);
    RechercheAO_->setObjectName(QStringLiteral("RechercheAO"));
    RechercheAO_->setPlaceholderText(QStringLiteral("Rechercher un poste"));
    RechercheAO_->installEventFilter(this);
    connect(RechercheAO_, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Typing just stores the text; the search waits for Enter or the magnifier. The guard
        // stops the setText() of majAffichage from storing the text a second time.
        if (!majEnCours_)
            ListeAO::setRechercheAO(t);
    });
    LoupeAO_ = new QPushButton(this);
    LoupeAO_->setObjectName(QStringLiteral("LoupeAO"));
    LoupeAO_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    LoupeAO_->setToolTip(QStringLiteral("Rechercher"));
    LoupeAO_->setFixedWidth(30);
    connect(LoupeAO_, &QPushButton::clicked, this, [this] {
        liste_.LoupeAO_Click();
        majAffichage();
    });
    ligne->addWidget(RechercheAO_, 1);
    ligne->addWidget(LoupeAO_);
    v->addLayout(ligne);

    auto* ligneTri = new QHBoxLayout;
    tri_ = new QButtonGroup(this);
    // The position here is the button's id, the sort number given to TriAO_Click and the value
    // compared with TriAO of the list state, so the order cannot change alone.
    const char* legendes[] = {"Société", "Etat", "Utilisateur"};
    for (int i = 0; i < 3; ++i) {
        TriAO_[i] = new QRadioButton(QString::fromUtf8(legendes[i]), this);
        TriAO_[i]->setObjectName(QStringLiteral("TriAO%1").arg(i));
        tri_->addButton(TriAO_[i], i);
        ligneTri->addWidget(TriAO_[i]);
    }
    // setChecked() does not emit idClicked, so this default starts no sort.
    TriAO_[0]->setChecked(true);
    ligneTri->addStretch(1);
    // Every group of the tree collapsed, then expanded, at each click.
    ImageListeDeroulante4_ = new QPushButton(this);
    ImageListeDeroulante4_->setObjectName(QStringLiteral("ImageListeDeroulante4"));
    ImageListeDeroulante4_->setIcon(style()->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
    ImageListeDeroulante4_->setToolTip(QStringLiteral("Replier / déplier tous les groupes"));
    ImageListeDeroulante4_->setFixedWidth(30);
    connect(ImageListeDeroulante4_, &QPushButton::clicked, this, [this] { liste_.DeplierTout(); });
    ligneTri->addWidget(ImageListeDeroulante4_);
    connect(tri_, &QButtonGroup::idClicked, this, [this](int i) {
        if (majEnCours_)
            return;
        liste_.TriAO_Click(i);
        majAffichage();
    });
    v->addLayout(ligneTri);

    arbre_->setObjectName(QStringLiteral("ListeAO"));
    arbre_->setImages(imagesAO());
    v->addWidget(arbre_, 1);

    auto* cadre = new QFrame(this);
    cadre->setObjectName(QStringLiteral("CadreFiltreAO"));
    auto* b = new QHBoxLayout(cadre);
    b->setContentsMargins(0, 0, 0, 0);
    auto bouton = [&](const QString& nom, QStyle::StandardPixmap icone, const QString& aide) {
        auto* bt = new QPushButton(cadre);
        bt->setObjectName(nom);
        bt->setIcon(style()->standardIcon(icone));
        bt->setToolTip(aide);
        bt->setFixedWidth(30);
        return bt;
    };
    BoutonOrv2_ = bouton(QStringLiteral("BoutonOrv2"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Filtrer les postes"));
    Image3_ = bouton(QStringLiteral("Image3"), QStyle::SP_FileIcon, QStringLiteral("Imprimer"));
    Image2_ = bouton(QStringLiteral("Image2_0"), QStyle::SP_DialogSaveButton, QStringLiteral("Exporter mes postes (CSV)"));
    NbAO_ = etiquetteLien(liste_.etat().NbAO, QStringLiteral("NbAO"), cadre);
    NbAO_->setToolTip(QStringLiteral("Nombre de postes par utilisateur"));
    NbAO_->installEventFilter(this);
    NouveauPoste_ = etiquetteLien(QStringLiteral("Nouveau poste"), QStringLiteral("NouveauPoste"), cadre);
    NouveauPoste_->installEventFilter(this);
    b->addWidget(BoutonOrv2_);
    b->addWidget(NbAO_);
    b->addStretch(1);
    b->addWidget(NouveauPoste_);
    b->addWidget(Image3_);
    b->addWidget(Image2_);
    v->addWidget(cadre);

    // The menu pointers are read at the click, not here: construireMenus creates the menus after
    // this method.
    connect(BoutonOrv2_, &QPushButton::clicked, this, [this] { montrer(menuListeAO_, nullptr); });
    connect(Image3_, &QPushButton::clicked, this, [this] { montrer(menuImp_, nullptr); });
    connect(Image2_, &QPushButton::clicked, this, [this] {
        setCursor(Qt::WaitCursor);
        commandes_.Image2_Click(0);
        unsetCursor();
    });

    // The mouse on the tree.
    connect(arbre_, &KeyedTree::boutonEnfonce, this, [this](int bouton, int, double x, double y) {
        // The card's edited fields are saved before anything else changes.
        if (FormCV::crochets().EnregistrerAutresInfos)
            FormCV::crochets().EnregistrerAutresInfos();
        clics_.boutonEnfonce(bouton, arbre_->cleA(x, y));
    });
    connect(arbre_, &KeyedTree::deplacement, this, [this](int, int, double, double) {
        // At -2 neither the pointer nor the release handler below reacts; 0 and above shows the
        // carrying pointer, -1 the normal one.
        if (clics_.CVGlisse != -2)
            arbre_->setPointeur(clics_.CVGlisse >= 0 ? KeyedTree::Pointeur::Glisser : KeyedTree::Pointeur::Normal);
    });
    connect(arbre_, &KeyedTree::boutonRelache, this, [this](int, int, double, double) {
        // The node click of the same gesture comes first; the carry ends after it.
        QTimer::singleShot(0, this, [this] {
            if (clics_.CVGlisse != -2)
                clics_.relache();
        });
    });
    connect(arbre_, &KeyedTree::clicNoeud, this, &CadreAO::clicNoeud);
    connect(arbre_, &KeyedTree::expansion, this, [this](const QString& cle) {
        // Nodes opened by the program during an update must not count as opened by the user, or
        // ListeAO_Expand would run in the middle of that update.
        if (majEnCours_)
            return;
        liste_.ListeAO_Expand(cle);
        majMissions();
    });

    // A candidate pressed in the candidate tree and let go over this tree is dropped on the
    // node under the pointer: the candidate tree holds the mouse during the gesture.
    if (KeyedTree* listeCV = form_.ListeCV()) {
        connect(listeCV, &KeyedTree::boutonRelache, this, [this](int bouton, int, double x, double y) {
            if (bouton == 1)
                depotDepuisListeCV(x, y);
        });
        connect(listeCV, &KeyedTree::boutonEnfonce, this, [this](int, int, double, double) { ouvertDepuisListeCV(); });
    }
}

void CadreAO::construireMenus()
{
    menuListeAO_ = new QMenu(this);
    menuListeAO_->setObjectName(QStringLiteral("MenuListeAO"));
    // A row without text becomes a separator. The rows marked true get a tick that majAffichage
    // sets from the list state; the others are plain entries.
    const struct {
        const char* texte;
        const char* nom;
        void (ListeAO::*f)();
        bool coche;
    } filtres[] = {
        {"Intégrés depuis les 5 derniers jours", "MenuAO5derniers", &ListeAO::MenuAO5derniers_Click, false},
        {"Intégrés depuis moins de 30 jours", "MenuAOMoins30", &ListeAO::MenuAOMoins30_Click, false},
        {"Intégrés depuis moins de 60 jours", "MenuAOMoins60", &ListeAO::MenuAOMoins60_Click, false},
        {"Date limite dans moins de 5 jours", "MenuAOmoins5Jours", &ListeAO::MenuAOmoins5Jours_Click, false},
        {nullptr, "TRAO1", nullptr, false},
        {"Ouverts", "MenuAOouverts", &ListeAO::MenuAOouverts_Click, true},
        {"Clos", "MenuAOClos", &ListeAO::MenuAOClos_Click, true},
        {"Non répondus", "MenuAONonRepondus", &ListeAO::MenuAONonRepondus_Click, true},
        {"Répondus", "MenuAOAttenteReponse", &ListeAO::MenuAOAttenteReponse_Click, true},
    };
    for (const auto& e : filtres) {
        if (!e.texte) {
            menuListeAO_->addSeparator()->setObjectName(QLatin1String(e.nom));
            continue;
        }
        QAction* a = entree(menuListeAO_, QString::fromUtf8(e.texte), QLatin1String(e.nom));
        // Qt flips the mark of a checkable entry at the click; majAffichage then sets it from the
        // list state, which has the last word.
        a->setCheckable(e.coche);
        // A copy, because the table and its row are gone when the entry is triggered.
        const auto f = e.f;
        connect(a, &QAction::triggered, this, [this, f] {
            (liste_.*f)();
            majAffichage();
        });
    }
    menuListeAO_->addSeparator();
    menuUtilisateurs_ = menuListeAO_->addMenu(QStringLiteral("Gérés par / Appartenant au service"));
    menuUtilisateurs_->setObjectName(QStringLiteral("MenuAOUtilisateurs"));

    menuAO_ = new QMenu(this);
    menuAO_->setObjectName(QStringLiteral("MenuAO"));
    // The vacancy number is read from the program state when the entry is triggered, so one menu
    // serves whichever vacancy was last recorded there.
    connect(entree(menuAO_, QStringLiteral("Ouvrir"), QStringLiteral("MenuOuvrirAO")), &QAction::triggered, this,
            [this] { commandes_.MenuOuvrirAO_Click(state().fieldInt(clics_ao::ChampNumAOec)); });
    connect(entree(menuAO_, QStringLiteral("Imprimer"), QStringLiteral("MenuImprimerAO")), &QAction::triggered, this,
            [this] { commandes_.MenuImprimerAO_Click(state().fieldInt(clics_ao::ChampNumAOec)); });
    menuDup_ = menuAO_->addMenu(QStringLiteral("Dupliquer"));
    menuDup_->setObjectName(QStringLiteral("MenuAODup"));
    // Naming the QMenu does not name the action that stands for it in the parent menu, and
    // searches such as action() compare action names.
    menuDup_->menuAction()->setObjectName(QStringLiteral("MenuAODup"));
    const char* dup[] = {"Avec les affectations candidats", "Sans les affectations candidats"};
    for (int i = 0; i < 2; ++i)
        connect(entree(menuDup_, QString::fromUtf8(dup[i]), QStringLiteral("MenuAODupAvec%1").arg(i)), &QAction::triggered,
                this, [this, i] {
                    commandes_.MenuAODupAvec_Click(i, state().fieldInt(clics_ao::ChampNumAOec));
                    majAffichage();
                });
    connect(entree(menuAO_, QStringLiteral("Publier"), QStringLiteral("MenuPublierAO")), &QAction::triggered, this,
            [this] { commandes_.MenuPublierAO_Click(); });
    connect(entree(menuAO_, QStringLiteral("Rechercher CV"), QStringLiteral("MenuAORechCV")), &QAction::triggered, this,
            [this] {
                form_.setCursor(Qt::WaitCursor);
                matching_.Matching(static_cast<qint32>(state().fieldInt(clics_ao::ChampNumAOec)));
                majMissions();
                form_.unsetCursor();
            });
    connect(entree(menuAO_, QStringLiteral("Clore"), QStringLiteral("MenuCloreAO")), &QAction::triggered, this, [this] {
        commandes_.MenuCloreAO_Click(state().fieldInt(clics_ao::ChampNumAOec));
        majAffichage();
    });
    connect(entree(menuAO_, QStringLiteral("Supprimer"), QStringLiteral("MenuSupprimerAO")), &QAction::triggered, this,
            [this] {
                form_.setCursor(Qt::WaitCursor);
                commandes_.MenuSupprimerAO_Click(state().fieldInt(clics_ao::ChampNumAOec));
                form_.unsetCursor();
                majAffichage();
            });

    menuListeAOCont_ = new QMenu(this);
    menuListeAOCont_->setObjectName(QStringLiteral("MenuListeAOCont"));
    connect(entree(menuListeAOCont_, QStringLiteral("Envoyer un email au groupe"), QStringLiteral("MenuListeAOEmail")),
            &QAction::triggered, this, [this] { proposition_.MenuListeAOEmail_Click(); });
    connect(entree(menuListeAOCont_, QStringLiteral("Afficher le groupe"), QStringLiteral("MenuListeAOAffGroupe")),
            &QAction::triggered, this, [this] { proposition_.MenuListeAOAffGroupe_Click(); });
    connect(entree(menuListeAOCont_, QStringLiteral("Imprimer la liste"), QStringLiteral("MenuListeAOImpList")),
            &QAction::triggered, this, [this] {
                setCursor(Qt::WaitCursor);
                proposition_.MenuListeAOImpList_Click();
                unsetCursor();
            });
    menuListeAOCont_->addSeparator()->setObjectName(QStringLiteral("TR15"));
    connect(entree(menuListeAOCont_, QStringLiteral("Paramétrer le processus"), QStringLiteral("MenuListeAOMGr")),
            &QAction::triggered, this, [this] { proposition_.MenuListeAOMGr_Click(); });

    menuImp_ = new QMenu(this);
    menuImp_->setObjectName(QStringLiteral("MenuImpAOIco"));
    const char* imp[] = {"Liste synthétique des postes", nullptr, "Liste détaillée des postes", "Etat détaillé des postes"};
    // The separator takes up index 1, so the commands have the numbers 0, 2 and 3, both for
    // MenuImpAO_Click and for the names majAffichage looks up.
    for (int i = 0; i < 4; ++i) {
        if (!imp[i]) {
            menuImp_->addSeparator()->setObjectName(QStringLiteral("MenuImpAO%1").arg(i));
            continue;
        }
        connect(entree(menuImp_, QString::fromUtf8(imp[i]), QStringLiteral("MenuImpAO%1").arg(i)), &QAction::triggered,
                this, [this, i] { commandes_.MenuImpAO_Click(i); });
    }
}

void CadreAO::construireMissions()
{
    // The "Missions" sub-menu of the screen's candidate menu.
    menuMissions_ = new QMenu(QStringLiteral("Missions"), &form_);
    // This menu belongs to the form, whose candidate menu shows it, while its connections end with
    // the panel because they have the panel as context.
    menuMissions_->setObjectName(QStringLiteral("MenuCVMission"));
    matchMission_ = entree(menuMissions_, QStringLiteral("Lui rechercher une mission"), QStringLiteral("MenuMatchMission"));
    connect(matchMission_, &QAction::triggered, this, [this] {
        matching_.MenuMatchMission_Click();
        majAffichage();
    });
    menuMissionCV_ = menuMissions_->addMenu(QStringLiteral("Associer à une mission"));
    menuMissionCV_->setObjectName(QStringLiteral("MenuMissionCV"));
    menuMissionCV_->menuAction()->setObjectName(QStringLiteral("MenuMissionCV"));
    menuProposer_ = menuMissions_->addMenu(QStringLiteral("Proposer une mission"));
    menuProposer_->setObjectName(QStringLiteral("MenuProposerMission"));
    menuProposer_->menuAction()->setObjectName(QStringLiteral("MenuProposerMission"));
    detacher_ = entree(menuMissions_, QStringLiteral("Détacher de la mission"), QStringLiteral("MenuDetacherMission"));
    detacher_->setVisible(false);
    connect(detacher_, &QAction::triggered, this, [this] {
        missions_.MenuDetacherMission_Click();
        majAffichage();
    });
    // Not added to menuMissionCV_ here: majMissions does it, because it empties that menu at each
    // call.
    menuMissionX_ = new QMenu(QStringLiteral("Associer à"), menuMissionCV_);
    menuMissionX_->setObjectName(QStringLiteral("MenuMissionX"));
    menuMissionX_->menuAction()->setObjectName(QStringLiteral("MenuMissionX"));
    if (QMenu* candidat = form_.MenuCandidat())
        for (QAction* a : candidat->actions())
            if (a->text() == QLatin1String("Missions") && !a->menu()) {
                // The entry is matched by its text, so a changed caption in the form's menu would
                // leave these commands out of it. An entry that already has a sub-menu keeps it.
                a->setMenu(menuMissions_);
                a->setObjectName(QStringLiteral("MenuCVMission"));
                a->setEnabled(true);
            }
    majMissions();
}

void CadreAO::ChargerMenuCategories()
{
    menuMissionX_->clear();
    for (const EntreeCategorie& c : MissionsCV::ChargerMenuCategories()) {
        QAction* a = menuMissionX_->addAction(c.groupe);
        a->setObjectName(QStringLiteral("MenuCatMissionX%1").arg(c.index));
        const QString groupe = c.groupe;
        connect(a, &QAction::triggered, this, [this, groupe] {
            missions_.MenuCatMissionX_Click(groupe);
            majAffichage();
        });
    }
}

// Rebuilds both sub-menus from the list's MenuMission. An entry remembers its position k, not the
// vacancy, so this must run again whenever that list changes; otherwise an old entry would act on
// another vacancy. That is why majAffichage ends with it.
void CadreAO::majMissions()
{
    // The vacancy entries of "Associer à une mission" and "Proposer une mission".
    menuMissionCV_->clear();
    // clear() deletes the actions a menu owns; this one is owned by menuMissionX_, so it survives
    // and is put back as the first entry.
    menuMissionCV_->addAction(menuMissionX_->menuAction());
    if (!liste_.etat().MenuMissionXLibelle.isEmpty())
        menuMissionX_->setTitle(liste_.etat().MenuMissionXLibelle);
    // Disabled, so it serves as a heading for the vacancies below it.
    entree(menuMissionCV_, QStringLiteral("Associer à une mission"), QStringLiteral("MenuAssocierMission"), false);
    menuProposer_->clear();
    const QList<EntreeMission>& entrees = liste_.etat().MenuMission;
    for (int k = 0; k < entrees.size(); ++k) {
        connect(entree(menuMissionCV_, entrees[k].libelle, QStringLiteral("MenuMission%1").arg(k)), &QAction::triggered,
                this, [this, k] {
                    // The selection is read at the click, so it reflects the candidates selected
                    // then and not when the menu was built.
                    missions_.MenuMission_Click(k, form_.liste().etat().SelectionCV);
                    majAffichage();
                });
        connect(entree(menuProposer_, entrees[k].libelle, QStringLiteral("MenuMission2_%1").arg(k)), &QAction::triggered,
                this, [this, k] { proposition_.MenuMission2_Click(k, form_.liste().etat().SelectionCV); });
    }
    const bool arbre = arbre_->count() > 0;
    menuMissionCV_->menuAction()->setEnabled(arbre);
    menuProposer_->menuAction()->setEnabled(arbre);
    matchMission_->setEnabled(arbre);
    // Needs a current vacancy number and no selection in the candidate list. For a candidate's
    // menu, clicNoeud replaces this value with its own after the refresh.
    menuMissionX_->menuAction()->setEnabled(!state().fieldText(fields::Principale::NumAO).isEmpty()
                                            && form_.liste().etat().SelectionCV.isEmpty());
}

void CadreAO::majAffichage()
{
    // A plain flag, not a counter: it is false again at the end of this method, whatever it was
    // before. Callers that set it themselves clear it first and then refresh.
    majEnCours_ = true;
    const EtatListeAO& e = liste_.etat();
    ToutAfficherAO_->setText(e.ToutAfficherAO);
    QFont f = ToutAfficherAO_->font();
    f.setUnderline(e.ToutAfficherAOSouligne);
    ToutAfficherAO_->setFont(f);
    NbAO_->setText(e.NbAO);
    // setText() moves the cursor to the end, so an unchanged text is left alone.
    if (RechercheAO_->text() != ListeAO::RechercheAO())
        RechercheAO_->setText(ListeAO::RechercheAO());
    if (e.TriAO >= 0 && e.TriAO < 3)
        TriAO_[e.TriAO]->setChecked(true);
    const struct {
        const char* nom;
        bool coche;
    } coches[] = {{"MenuAOouverts", e.MenuAOouverts},
                  {"MenuAOClos", e.MenuAOClos},
                  {"MenuAONonRepondus", e.MenuAONonRepondus},
                  {"MenuAOAttenteReponse", e.MenuAOAttenteReponse}};
    for (const auto& c : coches)
        if (QAction* a = action(menuListeAO_, QLatin1String(c.nom)))
            a->setChecked(c.coche);
    // The entries carry their position i in MenuAOUtilisateur, so they are made again at each
    // refresh to stay in step with that list.
    menuUtilisateurs_->clear();
    QAction* tous = entree(menuUtilisateurs_, e.MenuAOTousLibelle, QStringLiteral("MenuAOTous"));
    tous->setCheckable(true);
    tous->setChecked(e.MenuAOTous);
    connect(tous, &QAction::triggered, this, [this] {
        liste_.MenuAOTous_Click();
        majAffichage();
    });
    menuUtilisateurs_->addSeparator();
    for (int i = 0; i < e.MenuAOUtilisateur.size(); ++i) {
        QAction* a = entree(menuUtilisateurs_, e.MenuAOUtilisateur[i].libelle, QStringLiteral("MenuAOUtilisateur%1").arg(i));
        a->setCheckable(true);
        a->setChecked(e.MenuAOUtilisateur[i].coche);
        connect(a, &QAction::triggered, this, [this, i] {
            liste_.MenuAOUtilisateur_Click(i);
            majAffichage();
        });
    }
    // Entries whose window is not there yet show disabled.
    const bool carte = bool(crochetsClicsAO().FormAOAfficherAO);
    action(menuAO_, QStringLiteral("MenuOuvrirAO"))->setEnabled(carte);
    action(menuAO_, QStringLiteral("MenuImprimerAO"))->setEnabled(bool(reportHooks().ImprimerSituationAO));
    action(menuAO_, QStringLiteral("MenuPublierAO"))->setEnabled(bool(crochetsCommandesAO().FormPublicationAO));
    action(menuImp_, QStringLiteral("MenuImpAO0"))->setEnabled(bool(reportHooks().ImprimerRequete));
    action(menuImp_, QStringLiteral("MenuImpAO2"))->setEnabled(bool(reportHooks().ImprimerSituationAO));
    action(menuImp_, QStringLiteral("MenuImpAO3"))->setEnabled(bool(reportHooks().ImprimerSituationAO));
    // Two conditions: e-mail must be available, and there must be something to write it with,
    // either the campaign window or the mailing hook.
    action(menuListeAOCont_, QStringLiteral("MenuListeAOEmail"))->setEnabled(PropositionAO::emailDisponible() && (communicationWindows().demarrerCampagne || FormCV::crochets().FormMailing));
    action(menuListeAOCont_, QStringLiteral("MenuListeAOImpList"))->setEnabled(bool(reportHooks().ImprimerRequete));
    NouveauPoste_->setEnabled(bool(crochetsCommandesAO().NouveauFormAO));
    majEnCours_ = false;
    majMissions();
}

void CadreAO::InitListeAO()
{
    setCursor(Qt::WaitCursor);
    // An expansion signal raised while the tree is rebuilt would otherwise reach ListeAO_Expand in
    // the middle of the rebuild.
    majEnCours_ = true;
    liste_.InitListeAO();
    majEnCours_ = false;
    majAffichage();
    unsetCursor();
}

void CadreAO::ToutAfficherAO_Click()
{
    majEnCours_ = true;
    liste_.ToutAfficherAO_Click();
    majEnCours_ = false;
    majAffichage();
}

void CadreAO::ChargerUtilisateursAO()
{
    liste_.ChargerUtilisateursAO();
    majAffichage();
}

void CadreAO::montrer(QMenu* menu, QAction* defaut)
{
    // Recorded even when nothing is displayed: with menusModaux_ off, the menu asked for is noted
    // in dernierMenu_ and does not open.
    dernierMenu_ = menu;
    if (menu && menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

// One click in order: the selection goes into clics_, the click is carried out, the selection
// comes back, the display is refreshed, then the menu opens. A drop from the candidate tree takes
// the same path.
void CadreAO::clicNoeud(const QString& cle)
{
    // The kind is worked out first, because the node may be gone once the click is carried out;
    // the test with contains() below is there for the same reason.
    const bool candidat = genreNoeudAO(*arbre_, cle, liste_.etat().TriAO) == GenreNoeudAO::Candidat;
    clics_.CVSelectionnes = form_.liste().etat().SelectionCV;
    majEnCours_ = true;
    const SuiteClicAO s = clics_.clicNoeud(cle);
    majEnCours_ = false;
    if (s.ignore)
        return;
    form_.liste().etat().SelectionCV = clics_.CVSelectionnes;
    if (candidat && arbre_->contains(cle))
        suivreCarte();
    // Must come before the menu is prepared: majMissions, called from here, resets the captions
    // and enabled entries that the Candidat case then adjusts.
    majAffichage();
    dernierMenu_ = nullptr;
    switch (s.menu) {
    case SuiteClicAO::Menu::Candidat: {
        QMenu* menu = form_.MenuCandidat();
        if (!menu)
            break;
        QAction* defaut = nullptr;
        for (QAction* a : menu->actions()) {
            const QString n = a->objectName();
            // The candidate menu belongs to the form and serves both trees, so its entries are
            // recognised by object name or caption and adapted at each opening. What is hidden
            // here stays hidden until shown again; ouvertDepuisListeCV does so for the unnamed
            // separators and the status sub-menu.
            if (n == QLatin1String("MenuModifierCand")) {
                defaut = a;
                a->setEnabled(s.modifier);
            } else if (n == QLatin1String("MenuFusionCand")) {
                a->setEnabled(s.fusionner);
            } else if (n == QLatin1String("MenuSupprimerCand") || n == QLatin1String("MenuStatutDeb")
                       || (a->isSeparator() && n.isEmpty()) || (a->menu() && a->menu()->objectName() == QLatin1String("MenuStatutDeb"))) {
                a->setVisible(false);
            } else if (a->menu() && a->text() == QLatin1String("Contacter")) {
                for (QAction* c : a->menu()->actions())
                    if (c->text() == QLatin1String("Contacter par SMS"))
                        c->setEnabled(s.modifier && c->isEnabled());
            }
        }
        detacher_->setVisible(true);
        menuMissionX_->setTitle(liste_.etat().MenuMissionXLibelle.isEmpty() ? QStringLiteral("Associer à")
                                                                            : liste_.etat().MenuMissionXLibelle);
        menuMissionX_->menuAction()->setEnabled(s.associerA);
        menuMissionCV_->menuAction()->setEnabled(s.missionsActives);
        menuProposer_->menuAction()->setEnabled(s.missionsActives);
        matchMission_->setEnabled(s.missionsActives);
        montrer(menu, defaut);
        break;
    }
    case SuiteClicAO::Menu::AO:
        montrer(menuAO_, action(menuAO_, QStringLiteral("MenuOuvrirAO")));
        break;
    case SuiteClicAO::Menu::Groupe:
        montrer(menuListeAOCont_, nullptr);
        break;
    case SuiteClicAO::Menu::Aucun:
        break;
    }
    // The end of the click.
    form_.unsetCursor();
    arbre_->setPointeur(KeyedTree::Pointeur::Normal);
}

// Prepares the shared menu for the candidate tree as soon as a button is pressed there.
// majMissions then works the enabled entries out again from the tree and the selection, not from
// the last node clicked.
void CadreAO::ouvertDepuisListeCV()
{
    // The candidate tree's own menu shows the entries the vacancy tree hides.
    if (QMenu* menu = form_.MenuCandidat())
        for (QAction* a : menu->actions())
            if ((a->isSeparator() && a->objectName().isEmpty())
                || (a->menu() && a->menu()->objectName() == QLatin1String("MenuStatutDeb")))
                a->setVisible(true);
    detacher_->setVisible(false);
    majMissions();
}

void CadreAO::suivreCarte()
{
    // The candidate tree follows the card: its status group opened, its node selected, and
    // a lone candidate of that group greyed.
    KeyedTree* cv = form_.ListeCV();
    if (!cv)
        return;
    const int n = cv->count();
    // Positions run from 1 to n. Whitening the nodes first removes the grey left by an earlier
    // call.
    for (int i = 1; i <= n; ++i)
        cv->setBackColor(cv->keyAt(i), couleurRGB(255, 255, 255));
    // The status text doubles as the key of its group node.
    const QString statut = state().fieldText(QStringLiteral("FormCV.StatutCV"));
    if (!statut.isEmpty() && cv->contains(statut))
        cv->setExpanded(statut, true);
    // Candidate nodes have the key "s" plus the number: candidate 42 is "s42".
    const QString noeud = QStringLiteral("s") + state().fieldText(fields::FormCV::Num).trimmed();
    if (cv->contains(noeud)) {
        cv->setSelected(noeud);
        cv->ensureVisible(noeud);
    }
    if (!statut.isEmpty() && cv->contains(statut) && cv->childCount(statut) == 1) {
        // With one child in the group, the first node whose parent is the group is that child, so
        // the loop can stop there.
        for (int i = 1; i <= n; ++i)
            if (cv->parentKey(cv->keyAt(i)) == statut) {
                cv->setBackColor(cv->keyAt(i), couleurRGB(192, 192, 192));
                break;
            }
    }
}

void CadreAO::depotDepuisListeCV(double xTwips, double yTwips)
{
    InteractionListeCV& souris = form_.souris();
    const qint64 glisse = souris.etat().NumGlisse;
    KeyedTree* cv = form_.ListeCV();
    if (glisse <= 0 || !cv)
        return;
    // The two trees have separate coordinates: twips in the candidate tree become pixels, then a
    // screen point, then a point in this tree, and twips again for cleA().
    const QPoint global = cv->viewport()->mapToGlobal(QPoint(twipsToPixels(xTwips), twipsToPixels(yTwips)));
    const QPoint ici = arbre_->viewport()->mapFromGlobal(global);
    // Let go elsewhere: NumGlisse keeps its value, as the gesture is not for this tree.
    if (!arbre_->viewport()->rect().contains(ici))
        return;
    const QString cle = arbre_->cleA(pixelsToTwips(ici.x()), pixelsToTwips(ici.y()));
    // Cleared before the key is tested, so a drop on the blank part of this tree also ends the
    // carry.
    souris.etat().NumGlisse = -1;
    if (cle.isEmpty())
        return;
    // The drop is played as a node click with a candidate in hand. Clearing ClicDroitAO keeps an
    // earlier right press from counting, and CVGlisse goes back to -1 afterwards so that the next
    // plain click is not taken for a drop.
    clics_.ClicDroitAO = false;
    clics_.CVGlisse = glisse;
    clicNoeud(cle);
    clics_.CVGlisse = -1;
}

// Returning true ends the event here, so the label or the search box does not process it as well;
// other events go on to the base class.
bool CadreAO::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == ToutAfficherAO_) {
            ToutAfficherAO_Click();
            return true;
        }
        if (o == NbAO_) {
            NbAO_->setCursor(Qt::WaitCursor);
            commandes_.NbAO_Click();
            NbAO_->setCursor(Qt::PointingHandCursor);
            return true;
        }
        if (o == NouveauPoste_) {
            commandes_.NouveauPoste_Click();
            return true;
        }
    }
    if (o == RechercheAO_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Stored again before the search, so that the search uses what the box shows even if a
            // change was skipped under the guard.
            ListeAO::setRechercheAO(RechercheAO_->text());
            liste_.RechercheAO_KeyDown(13);
            majAffichage();
            return true;
        }
    }
    return QFrame::eventFilter(o, e);
}

}
