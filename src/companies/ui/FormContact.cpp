/*
 * Builds the contact card window and drives it from opening to saving. The opener registered by
 * installFormContact keeps a single instance, shows it, then charger loads the contact whose
 * number and company stand in the shared state, or empties the boxes when there is no number. Text
 * set in a box is published at once to that state under the window's name, while champsCarte
 * gathers the boxes again for the save, the menus and the icons. The boxes have to be built first,
 * since the later construction steps look them up by name. Follow-up actions work on the event
 * last clicked in the tree, and the quick entry and the save hand work to each other depending on
 * whether the contact already has a number.
 */
#include "companies/ui/FormContact.h"
#include "database/ui/LargeurChamps.h"

#include "companies/CrochetsContact.h"
#include "companies/FenetresSocietes.h"
#include "companies/LiensWeb.h"
#include "companies/MenuContact.h"
#include "companies/SaisieSociete.h"
#include "companies/SuiviContact.h"
#include "companies/VCardContact.h"

#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/ComposeWindow.h"
#include "shared/Files.h"
#include "shared/FormCVFields.h"
#include "shared/FormEnvoiSMSFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "events/EventStore.h"
#include "events/EventViews.h"
#include "shared/PrincipaleFields.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "users/Rights.h"
#include "users/Users.h"
#include "shell/NomsFenetres.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QCursor>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QPushButton>
#include <QStyle>
#include <QHBoxLayout>

namespace orv {

namespace {

namespace FPC = fields::FormProspect;

// The name is used as the window's object name, as its key in the window registry and as the
// prefix of its entries in the shared state, such as ".Num", ".NumSoc" and ".Visible". A change to
// it reaches the code that reads those entries.
const QString& kFenetreContact = fenetre::Contact;

// The card's fields in their boxes, each bound by its column's name; with `seulsChanges`, a box
// already showing its field is left as it is (its cursor and selection stay).
void remplirBoites(const FormContact& f, ChampsContact c, bool seulsChanges)
{
    // A name without a box is skipped, so the list of columns may be wider than the card. Each
    // setText that changes a box also emits textChanged, which republishes the field and refreshes
    // the icons. Loading passes false to fill every box; the save passes true.
    for (const QString& nom : boitesContact())
        if (QLineEdit* e = f.champ(nom); e && (!seulsChanges || e->text() != *champContact(c, nom)))
            e->setText(*champContact(c, nom));
}

// The guarded pointer turns null by itself when the main window destroys the card as its child, so
// the opener then builds a new one instead of using a dead pointer.
QPointer<FormContact>& instanceContact()
{
    static QPointer<FormContact> f;
    return f;
}

// A twip is a fifteenth of a pixel at the screen's usual resolution.
int pixels(int twips) { return twips / 15; }

}

// Null until the card has been opened once, and again after it is destroyed. A closed card is
// still returned, because closing hides it.
FormContact* formContact() { return instanceContact().data(); }

// The order of the steps matters. construireChamps creates the boxes that the others fetch with
// champ, and construirePhotoEtBoutons creates the links caption that construireMenusEtAide adds to
// the captions. The row counter starts at 10 after the ten fields and is moved to 12 by the links
// caption and list, so the two rows of buttons land on row 12.
FormContact::FormContact(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kFenetreContact);
    setWindowTitle(QStringLiteral("FICHE D'IDENTITE"));
    auto* grille = new QGridLayout(this);
    int ligne = construireChamps(grille);
    construirePhotoEtBoutons(grille, ligne);
    construireIcones(grille);
    construireMenusEtAide();
    relierRegles();
    construireSaisieRapide(grille);
    construireSuivi(grille, ligne);
    construireBoutonsSuivi(grille, ligne);
    // Sizes are in twips and the division drops the remainder: 14800 by 8460 twips gives 986 by
    // 564 pixels.
    resize(pixels(14800), pixels(8460));
    // Rights an administrator changed on another workstation, read at the user's next look,
    // decide the quick entry of a card left open.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::droitsChanges, this,
            &FormContact::appliquerDroitsSaisie);
}

// The fields under their captions, one to a row; returns the first row under them.
int FormContact::construireChamps(QGridLayout* grille)
{
    // The title row stands from the start, empty on a new card: the guess made on leaving the
    // first name fills it without moving the fields below under the user's pointer.
    const struct {
        // The first name is both the box's object name and its key in champs_; the lookups by
        // champ elsewhere use the same spelling. The caption is read as UTF-8 because of its
        // accents. Rows follow this table, and the icons, the services button and "Ok" are placed
        // by fixed row numbers that must move with it.
        const char* nom;
        const char* libelle;
    } lignes[] = {{"Titre", "Titre"},       {"Nom", "Nom"},           {"Prenom", "Prénom"},
                  {"Fonction", "Fonction"}, {"Service", "Service"},   {"Telephone", "Tél. fixe"},
                  {"Mobile", "Mobile"},     {"Email", "E-mail"},      {"Remarques", "Autres informations"},
                  {"Text1", "Saisie rapide"}};
    int ligne = 0;
    for (const auto& l : lignes) {
        auto* libelle = new QLabel(QString::fromUtf8(l.libelle), this);
        if (ligne >= 8)  // "Autres informations", "Saisie rapide": section captions
            legendes_ << libelle;
        grille->addWidget(libelle, ligne, 0);
        grille->addWidget(boite(QString::fromLatin1(l.nom)), ligne, 1);
        ++ligne;
    }
    // Set after boite has applied the column's own limit, so five characters is the final maximum.
    // QLineEdit applies it to text set by the program as well as to typing.
    champ(QStringLiteral("Titre"))->setMaxLength(5);
    return ligne;
}

// The photograph, the links found on the net, Valider and Fermer, the services' picker and VCard.
void FormContact::construirePhotoEtBoutons(QGridLayout* grille, int& ligne)
{
    photo_ = new QLabel(this);
    photo_->setObjectName(QStringLiteral("Photo"));
    // The fixed size, 97 by 113 pixels, keeps the grid still when a picture arrives or goes.
    photo_->setFixedSize(pixels(1460), pixels(1700));
    photo_->setAlignment(Qt::AlignCenter);
    grille->addWidget(photo_, 0, 2, 6, 1);
    label2_ = new QLabel(QStringLiteral("Clic droit pour coller une photographie"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setWordWrap(true);
    grille->addWidget(label2_, 6, 2);
    legendeLiens_ = new QLabel(QStringLiteral("Sur le net"), this);
    // ligne is taken by reference: this caption and the list below each use up a row, and the
    // caller then passes the advanced value to the follow-up, which spans the same height.
    grille->addWidget(legendeLiens_, ligne++, 0, 1, 3);
    liens_ = new QListWidget(this);
    liens_->setObjectName(QStringLiteral("ListeLiens"));
    liens_->setMaximumHeight(pixels(1500));
    grille->addWidget(liens_, ligne++, 0, 1, 3);
    valider_ = new QPushButton(QStringLiteral("Valider"), this);
    valider_->setObjectName(QStringLiteral("BoutonOrv2"));
    grille->addWidget(valider_, ligne, 2);
    connect(valider_, &QPushButton::clicked, this, &FormContact::BoutonOrv2_Click);
    fermer_ = new QPushButton(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("Fermer"));
    grille->addWidget(fermer_, ligne, 1, Qt::AlignRight);
    connect(fermer_, &QPushButton::clicked, this, &QWidget::close);
    image2_ = new QPushButton(QStringLiteral("..."), this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setToolTip(QStringLiteral("Services"));
    grille->addWidget(image2_, 4, 3);
    services_ = new QListWidget(this);
    services_->setObjectName(QStringLiteral("ListeServices"));
    services_->addItems(listeServices());
    // A list over the card, not a pop-up: the pointer moving on the card's background hides it.
    services_->hide();
    // The filter sees the list lose its focus and hides it. That is why the list is given the
    // focus when shown.
    services_->installEventFilter(this);
    // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent would
    // not see the pointer simply passing over the background.
    setMouseTracking(true);
    connect(image2_, &QPushButton::clicked, this, [this] {
        if (services_->isVisible()) {
            services_->hide();
            return;
        }
        QLineEdit* service = champ(QStringLiteral("Service"));
        // The list is in no layout, so it is placed by hand: the bottom left corner of the service
        // box is converted to the card's coordinates. It is raised because it covers widgets that
        // belong to the grid.
        services_->move(service->mapTo(this, QPoint(0, service->height())));
        services_->resize(service->width(), pixels(2600));
        services_->show();
        services_->raise();
        services_->setFocus();
    });
    connect(services_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        champ(QStringLiteral("Service"))->setText(item->text());
        services_->hide();
    });
    vcard_ = new QPushButton(QStringLiteral("VCard"), this);
    vcard_->setObjectName(QStringLiteral("VCard"));
    grille->addWidget(vcard_, ligne, 0);
    connect(vcard_, &QPushButton::clicked, this, &FormContact::VCard_Click);
    // A click on a link opens it in the browser, web addresses only.
    connect(liens_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The list's text is a label that lienContact turns into an address with the names now in
        // the boxes and the company name published by the company screen. An address that
        // adresseNavigable does not accept comes back invalid and nothing opens.
        const QUrl url = adresseNavigable(lienContact(item->text(), champ(QStringLiteral("Nom"))->text(),
                                                      champ(QStringLiteral("Prenom"))->text(),
                                                      state().fieldText(FPC::RaisonSociale)));
        if (url.isValid())
            platform::openUrl(url.toString());
    });
}

// The icons beside the phone and e-mail boxes, shown while their box holds something.
void FormContact::construireIcones(QGridLayout* grille)
{
    // The three tables share one index, which ImageMenu_Click and montrerIcones also use: 0 is the
    // e-mail, 1 the mobile, 2 the fixed phone. The rows 7, 6 and 5 are those of the matching boxes
    // in construireChamps.
    const char* const icones[] = {"E-mail", "Mobile", "Tél."};
    const char* const champsIcones[] = {"Email", "Mobile", "Telephone"};
    const int lignesIcones[] = {7, 6, 5};
    for (int i = 0; i < 3; ++i) {
        imageMenu_[i] = new QPushButton(QString::fromUtf8(icones[i]), this);
        imageMenu_[i]->setObjectName(QStringLiteral("ImageMenu%1").arg(i));
        grille->addWidget(imageMenu_[i], lignesIcones[i], 3);
        connect(imageMenu_[i], &QPushButton::clicked, this, [this, i] { ImageMenu_Click(i); });
        // textChanged also fires for setText and clear, so loading another contact updates the
        // icons with no further call.
        connect(champ(QString::fromLatin1(champsIcones[i])), &QLineEdit::textChanged, this, &FormContact::montrerIcones);
    }
    // Empty boxes have emitted nothing yet, so the first state of the icons has to be set by hand.
    montrerIcones();
}

// The photograph's and the VCard's menus, and the hint over the section captions.
void FormContact::construireMenusEtAide()
{
    menuPhoto_ = new QMenu(this);
    menuPhoto_->setObjectName(QStringLiteral("MenuPhoto"));
    QAction* coller = menuPhoto_->addAction(QStringLiteral("Coller"));
    // Photo_MouseDown finds these entries again by object name. A name changed here alone would
    // make findChild return null there.
    coller->setObjectName(QStringLiteral("MenuCollerPhoto"));
    connect(coller, &QAction::triggered, this, &FormContact::MenuCollerPhoto_Click);
    QAction* supprimer = menuPhoto_->addAction(QStringLiteral("Supprimer"));
    supprimer->setObjectName(QStringLiteral("MenuSupprimerPhoto"));
    connect(supprimer, &QAction::triggered, this, &FormContact::MenuSupprimerPhoto_Click);
    photo_->installEventFilter(this);
    label2_->installEventFilter(this);
    // Joined to the two captions noted by construireChamps before the loop below gives them all
    // tracking and the filter. The follow-up caption is made later and does the same for itself in
    // construireSuivi.
    legendes_ << legendeLiens_;
    // A hint shown while the pointer is over a section caption, gone when it reaches it.
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(pixels(480)));
    image1_->setToolTip(QStringLiteral("Cliquez sur les légendes soulignées pour agir"));
    image1_->setMouseTracking(true);
    image1_->installEventFilter(this);
    image1_->hide();
    for (QLabel* l : legendes_) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }
    menuVcard_ = new QMenu(this);
    menuVcard_->setObjectName(QStringLiteral("MenuVcard"));
    QAction* ouvrir = menuVcard_->addAction(QStringLiteral("Ouvrir au format VCard"));
    ouvrir->setObjectName(QStringLiteral("MenuOuvrirVcard"));
    connect(ouvrir, &QAction::triggered, this, &FormContact::MenuOuvrirVcard_Click);
    QAction* envoyer = menuVcard_->addAction(QStringLiteral("Envoyer en pièce jointe"));
    envoyer->setObjectName(QStringLiteral("MenuEnvoyerVCard"));
    connect(envoyer, &QAction::triggered, this, &FormContact::MenuEnvoyerVCard_Click);
    QAction* bluetooth = menuVcard_->addAction(QStringLiteral("Envoyer par BlueTooth"));
    bluetooth->setObjectName(QStringLiteral("MenuEnvoiBlueTooth"));
    bluetooth->setEnabled(false);
}

// The name, first name, job title and phone rules, applied when their box is left.
void FormContact::relierRegles()
{
    QLineEdit* nom = champ(QStringLiteral("Nom"));
    // editingFinished comes on Enter or when the box loses the focus, not on setText, so a name
    // loaded from the database is shown as stored until the user passes through the box.
    connect(nom, &QLineEdit::editingFinished, this, [nom] { nom->setText(regleNom(nom->text())); });
    QLineEdit* prenom = champ(QStringLiteral("Prenom"));
    connect(prenom, &QLineEdit::editingFinished, this, [this, prenom] {
        QString p = prenom->text(), titre;
        // The rule receives the first name and the present title, and may change the first name
        // and propose a title. Both boxes are written together when it returns true; on false
        // neither is touched.
        if (reglePrenom(p, champ(QStringLiteral("Titre"))->text(), titre)) {
            prenom->setText(p);
            champ(QStringLiteral("Titre"))->setText(titre);
        }
    });
    QLineEdit* fonction = champ(QStringLiteral("Fonction"));
    connect(fonction, &QLineEdit::editingFinished, this, [fonction] { fonction->setText(regleFonction(fonction->text())); });
    for (const char* n : {"Telephone", "Mobile"}) {
        QLineEdit* t = champ(QString::fromLatin1(n));
        connect(t, &QLineEdit::editingFinished, this, [t] { t->setText(regleTelephone(t->text())); });
    }
    // textEdited reports typing, not setText. The rule can therefore put a text back in the box
    // without calling itself again, and loading a contact does not set it off.
    connect(champ(QStringLiteral("Remarques")), &QLineEdit::textEdited, this, &FormContact::Remarques_Change);
}

// Quick entry: "Ok" and Enter post the text at once.
void FormContact::construireSaisieRapide(QGridLayout* grille)
{
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("Ok"));
    // Row 9 is the row of the quick entry box, so the button sits beside it.
    grille->addWidget(ok_, 9, 2, Qt::AlignLeft);
    connect(ok_, &QPushButton::clicked, this, &FormContact::ValiderSaisieRapide);
    connect(champ(QStringLiteral("Text1")), &QLineEdit::returnPressed, this, &FormContact::ValiderSaisieRapide);
}

// The follow-up, beside the fields.
void FormContact::construireSuivi(QGridLayout* grille, int ligne)
{
    auto* legendeSuivi = new QLabel(QStringLiteral("Actions et évènements de suivi concernant ce contact"), this);
    legendeSuivi->setObjectName(QStringLiteral("LegendeSuivi"));
    legendeSuivi->setWordWrap(true);
    legendes_ << legendeSuivi;
    legendeSuivi->setMouseTracking(true);
    legendeSuivi->installEventFilter(this);
    grille->addWidget(legendeSuivi, 0, 4);
    suivi_ = new KeyedTree(this);
    suivi_->setObjectName(QStringLiteral("ListeSuivi"));
    suivi_->setMinimumWidth(pixels(5340));
    // The tree keeps its place while hidden: its width decides where lines wrap.
    QSizePolicy garde = suivi_->sizePolicy();
    garde.setRetainSizeWhenHidden(true);
    suivi_->setSizePolicy(garde);
    suivi_->setHeaderHidden(true);
    suivi_->hide();
    // The tree starts under its caption and spans eleven rows, 1 to 11, ending just above the
    // buttons of row 12.
    grille->addWidget(suivi_, 1, 4, ligne - 1, 2);
    afficherSuivi_ = new QLabel(QStringLiteral("<u>Afficher le suivi</u>"), this);
    afficherSuivi_->setObjectName(QStringLiteral("AfficherSuivi"));
    afficherSuivi_->setCursor(Qt::PointingHandCursor);
    afficherSuivi_->setAlignment(Qt::AlignCenter);
    afficherSuivi_->installEventFilter(this);
    // The link shares row 1 with the hidden tree. InitSuiviContact hides it once the tree has been
    // filled, and charger brings it back when the follow-up has to wait for a click.
    grille->addWidget(afficherSuivi_, 1, 4, 1, 2);
    label3_ = new QLabel(QStringLiteral("Déployer"), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setCursor(Qt::PointingHandCursor);
    label3_->installEventFilter(this);
    grille->addWidget(label3_, 0, 5, Qt::AlignRight | Qt::AlignBottom);
    // The node's click signal carries just its key, so the button is remembered from the press,
    // where 2 means the right one. ListeSuivi_NodeClick reads it to choose between a plain click
    // and the menu.
    connect(suivi_, &KeyedTree::boutonEnfonce, this, [this](int bouton, int, double, double) { boutonDroitSuivi_ = bouton == 2; });
    connect(suivi_, &KeyedTree::clicNoeud, this, &FormContact::ListeSuivi_NodeClick);
    menuFiEvt_ = new QMenu(this);
    menuFiEvt_->setObjectName(QStringLiteral("MenuFiEvt"));
    const struct {
        const char* nom;
        const char* libelle;
        // Pointers to member functions let the loop below connect each entry straight to its own
        // handler.
        void (FormContact::*action)();
    } entreesSuivi[] = {{"MenuFiOuvrirEvt", "Ouvrir", &FormContact::MenuFiOuvrirEvt_Click},
                        {"MenuFiMarquerEffectue", "Marquer comme effectué", &FormContact::MenuFiMarquerEffectue_Click},
                        {"MenuFiSupprimerEvt", "Supprimer", &FormContact::MenuFiSupprimerEvt_Click}};
    for (const auto& e : entreesSuivi) {
        QAction* a = menuFiEvt_->addAction(QString::fromUtf8(e.libelle));
        a->setObjectName(QString::fromLatin1(e.nom));
        connect(a, &QAction::triggered, this, e.action);
    }
}

// "+" and "Plus ....".
void FormContact::construireBoutonsSuivi(QGridLayout* grille, int ligne)
{
    auto* boutons = new QHBoxLayout;
    nouvelle_ = new QPushButton(QStringLiteral("+"), this);
    nouvelle_->setObjectName(QStringLiteral("BoutonOrv4"));
    nouvelle_->setToolTip(QStringLiteral("Nouvelle action concernant ce contact"));
    connect(nouvelle_, &QPushButton::clicked, this, &FormContact::BoutonOrv4_Click);
    plus_ = new QPushButton(QStringLiteral("Plus ...."), this);
    plus_->setObjectName(QStringLiteral("BoutonOrv3"));
    connect(plus_, &QPushButton::clicked, this, &FormContact::BoutonOrv3_Click);
    boutons->addWidget(nouvelle_);
    boutons->addWidget(plus_);
    boutons->addStretch();
    grille->addLayout(boutons, ligne, 4, 1, 2);
    menuContact_ = new QMenu(this);
    menuContact_->setObjectName(QStringLiteral("MenuContact"));
    const struct {
        const char* nom;
        const char* libelle;
    } entreesContact[] = {{"MenuAppelerContact", "Contacter par téléphone"},
                          {"MenuContactEmail", "Contacter par E-mail"},
                          {"MenuContactTexto", "Contacter par SMS"},
                          {"MenuContactCourrier2", "Contacter par courrier"}};
    for (const auto& e : entreesContact) {
        QAction* a = menuContact_->addAction(QString::fromUtf8(e.libelle));
        a->setObjectName(QString::fromLatin1(e.nom));
    }
    menuContact_->addSeparator();
    QMenu* collectifs = menuContact_->addMenu(QStringLiteral("Inscrire à un évènement collectif"));
    collectifs->setObjectName(QStringLiteral("MenuEvenementCollectif"));
    // The submenu's own entry gets a name distinct from the prefix of its children.
    // BoutonOrv3_Click enables it by that name, and MenuContact_Click does not mistake it for an
    // event.
    collectifs->menuAction()->setObjectName(QStringLiteral("MenuRTEC"));
    // QMenu also reports the entries of its submenus through this signal. The collective events,
    // rebuilt each time the menu is prepared, therefore need no connection of their own.
    connect(menuContact_, &QMenu::triggered, this, &FormContact::MenuContact_Click);
}


// The flag is lowered here as well as in hideEvent: once this destructor has run, a hide made by
// the QWidget base no longer reaches the override, and a card destroyed while open would stay
// marked visible.
FormContact::~FormContact() { state().setField(kFenetreContact + QStringLiteral(".Visible"), false); }

// Creates a box, registers it under its name for champ, limits its length to its column's and
// publishes each change of its text. It returns the box without placing it.
QLineEdit* FormContact::boite(const QString& nom)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(nom);
    champs_.insert(nom, e);
    limiterLongueur(e, largeurChampContact(nom));
    connect(e, &QLineEdit::textChanged, this, [this, nom](const QString& t) { publier(nom, t); });
    return e;
}

// The key is the window's name, a dot and the field's name. Num and NumSoc have no box and are
// published by charger through the same path.
void FormContact::publier(const QString& nom, const QString& valeur)
{
    state().setField(kFenetreContact + QLatin1Char('.') + nom, valeur);
}

void FormContact::showEvent(QShowEvent* e)
{
    state().setField(kFenetreContact + QStringLiteral(".Visible"), true);
    appliquerDroitsSaisie();
    QWidget::showEvent(e);
}

// Runs at each showing and again when the rights change, so a card left open follows them. Right 2
// governs the quick entry, right 1 the "Plus ...." button. Disabling is not the sole check:
// ValiderSaisieRapide tests right 2 again before writing.
void FormContact::appliquerDroitsSaisie()
{
    // Right 2 writes events: without it the quick entry box is disabled.
    champ(QStringLiteral("Text1"))->setEnabled(ADroit(2));
    ok_->setEnabled(ADroit(2));
    plus_->setVisible(ADroit(1));
}

void FormContact::hideEvent(QHideEvent* e)
{
    state().setField(kFenetreContact + QStringLiteral(".Visible"), false);
    QWidget::hideEvent(e);
}

// Loads contact num, or prepares a new one for company numSoc when num is blank. It replaces
// whatever the boxes held, saved or not.
void FormContact::charger(const QString& num, const QString& numSoc)
{
    num_ = num;
    numSoc_ = numSoc;
    // The values remembered for the previous contact are dropped before either path, so a new
    // contact or one not found is not saved with another contact's values for comparison.
    chargees_.oublier();
    publier(QStringLiteral("Num"), num);
    // A new contact needs no database: the boxes are emptied, which publishes the empty fields
    // too, the company given by the caller is kept, and the follow-up returns to its unloaded
    // state.
    if (num.trimmed().isEmpty()) {
        for (QLineEdit* e : std::as_const(champs_))
            e->clear();
        remarquesAcceptees_.clear();
        liens_->clear();
        montrerPhoto(QString());
        publier(QStringLiteral("NumSoc"), numSoc);
        suivi_->clear();
        suivi_->hide();
        afficherSuivi_->show();
        numEvtSuivi_ = 0;
        boutonDroitSuivi_ = false;
        return;
    }
    Database db = OuvrirBase();
    ContexteChargement ctx;
    ctx.chemin = state().Chemin;
    ctx.modeRapide = readSetting(keys::ModeRapide);
    // Locality is passed as a function, which leaves to the loading the choice of the path it
    // tests. The result comes back as suiviImmediat, used below.
    ctx.estLocal = [](const QString& chemin) { return platform::isLocalFilesystem(chemin); };
    const ChargementContact r = chargerContact(db, num, numSoc, ctx);
    const ChampsContact& c = r.champs;
    // The company number returned by the loading replaces the one passed in, and it is the one
    // later used for the save, the events and the messages.
    numSoc_ = c.NumSoc;
    publier(QStringLiteral("NumSoc"), numSoc_);
    remplirBoites(*this, c, false);
    remarquesAcceptees_ = r.remarquesAcceptees;
    if (r.trouve) {
        // The values are read back from the boxes once they are filled, so what is retained is the
        // text as the boxes hold it, after any cut to their length. lireBase then reads the record
        // itself, and the save receives both through ctx.chargees. Moving this above remplirBoites
        // would retain the previous contact's texts.
        chargees_.retenir(num.trimmed().toLongLong(), colonnesContact(champsCarte()));
        chargees_.lireBase(db, QStringLiteral("Contacts"), QStringLiteral("Num = ?"), {num.trimmed().toLongLong()});
    }
    liens_->clear();
    liens_->addItems(r.liens);
    legendeLiens_->setText(r.legendeLiens);
    QPalette pal = champ(QStringLiteral("Email"))->palette();
    // Black is set explicitly, since the same box serves every contact and would otherwise keep
    // the red of the one before.
    pal.setColor(QPalette::Text, r.emailRouge ? QColor(255, 17, 17) : QColor(Qt::black));
    champ(QStringLiteral("Email"))->setPalette(pal);
    montrerPhoto(r.photo);
    // The follow-up menu acts on this number; zero keeps an event of the previous contact from
    // being opened through it.
    numEvtSuivi_ = 0;
    boutonDroitSuivi_ = false;
    // On a local data folder the follow-up comes at once; elsewhere on a click.
    suivi_->clear();
    suivi_->hide();
    afficherSuivi_->setVisible(!r.suiviImmediat);
    if (r.suiviImmediat)
        InitSuiviContact();
}

// Shows the picture of a file, or the empty box with its hint. The box is emptied and the hint
// shown first, so an empty path or an unreadable file needs nothing more than a return.
void FormContact::montrerPhoto(const QString& fichier)
{
    photo_->clear();
    label2_->setVisible(true);
    if (fichier.isEmpty())
        return;
    QImageReader lecteur(fichier);
    const QImage image = lecteur.read();
    if (image.isNull())
        return;  // a file that cannot be read leaves the box empty
    // ajusterPhoto works in twips, so pixels are multiplied by 15 on the way in and divided on the
    // way out: an image of 300 by 200 pixels is submitted as 4500 by 3000. Its answer already
    // settles both sides, which is why the scaling ignores the aspect ratio.
    const QSize taille = ajusterPhoto(QSize(image.width() * 15, image.height() * 15));
    photo_->setPixmap(QPixmap::fromImage(image.scaled(pixels(taille.width()), pixels(taille.height()), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation)));
    label2_->setVisible(false);
}

void FormContact::Remarques_Change(const QString& texte)
{
    QLineEdit* r = champ(QStringLiteral("Remarques"));
    // The rule judges the new text against the title and the last remarks accepted. When it asks
    // for a beep, the box is given the text the rule returns in place of what was typed.
    const RegleRemarques regle = regleRemarques(texte, champ(QStringLiteral("Titre"))->text(), remarquesAcceptees_);
    if (regle.bip) {
        QApplication::beep();
        r->setText(regle.texte);
    }
    r->setCursorPosition(r->text().size());
}

// Gives the card as it stands on screen, unsaved edits included. The contact's and company's
// numbers come from the members set by charger, since they have no box.
ChampsContact FormContact::champsCarte() const
{
    ChampsContact c;
    c.Num = num_;
    c.NumSoc = numSoc_;
    for (const QString& nom : boitesContact())
        if (QLineEdit* e = champ(nom))
            *champContact(c, nom) = e->text();
    return c;
}

// Saves the card, logs any waiting text, refreshes the screens that show this contact, then
// closes. ValiderSaisieRapide calls this method for a contact without a number, while this one
// calls it just for a contact that has one; that opposition keeps the two from calling each other
// endlessly.
void FormContact::BoutonOrv2_Click()
{
    // A text waiting in the quick entry of a saved contact is posted first.
    if (!champ(QStringLiteral("Text1"))->text().isEmpty() && !num_.trimmed().isEmpty())
        ValiderSaisieRapide();
    // c is handed to the save and read again afterwards: the boxes are refilled from it and the
    // company number is taken from it.
    ChampsContact c = champsCarte();
    ContexteEnregistrement ctx;
    // The save is told which company and which candidate the other screens are showing, so its
    // result can say what they have to redraw: raisonSocialeCarte for the company name, cvMisAJour
    // for the candidate card.
    ctx.numSocCarte = state().fieldText(FPC::Num);
    ctx.raisonSocialeCarte = state().fieldText(FPC::RaisonSociale);
    ctx.cvVisible = FormVisible(fields::FormCV::Window);
    ctx.cvNum = state().fieldText(fields::FormCV::Num);
    ctx.cvNumContact = state().fieldText(fields::FormCV::NumContact);
    Database db = OuvrirBase();
    ctx.chargees = &chargees_;
    const ResultatEnregistrement r = enregistrerContact(db, c, ctx);
    // The card shows what the save made of its fields: the name's case, and a field whose
    // other workstation's value the user took.
    remplirBoites(*this, c, true);
    if (!r.ok)
        return;  // told by the save; the card stays to be saved again
    if (!r.raisonSocialeCarte.isEmpty())
        state().setField(FPC::RaisonSociale, r.raisonSocialeCarte);
    const qint32 numSoc = c.NumSoc.toInt();
    const QString texte = champ(QStringLiteral("Text1"))->text();
    // Text still waiting here, as for a contact that had no number before the save, is logged now.
    // journaliserTexte receives the text alone, so the company screen is first brought to the
    // contact's company. The entry reads "Concernant", the first name and name as saved, a comma,
    // then the text.
    if (!texte.isEmpty()) {
        if (state().fieldText(FPC::Num) != c.NumSoc)
            callCompanyScreen(companyScreen().AfficherItem, numSoc);
        callCompanyScreen(companyScreen().journaliserTexte, Traduire(QStringLiteral("Concernant")) + QLatin1Char(' ') + r.valeurs.Prenom
                                                                + QLatin1Char(' ') + r.valeurs.Nom + QStringLiteral(", ")
                                                                + texte);
    }
    // The company screen is redrawn if it shows this contact's company; when it shows another, it
    // is left where it is.
    if (state().fieldText(FPC::Num) == c.NumSoc)
        callCompanyScreen(companyScreen().AfficherItem, numSoc);
    // The candidate card shows the new name and title at once.
    if (r.cvMisAJour && crochetsCarteCV().reafficherCarte)
        crochetsCarteCV().reafficherCarte(ctx.cvNum.toLongLong());
    // No delete-on-close is set here, so the card is hidden and kept for the next opening, which
    // loads it afresh.
    close();
}

void FormContact::montrerIcones()
{
    imageMenu_[0]->setVisible(!champ(QStringLiteral("Email"))->text().isEmpty());
    imageMenu_[1]->setVisible(!champ(QStringLiteral("Mobile"))->text().isEmpty());
    imageMenu_[2]->setVisible(!champ(QStringLiteral("Telephone"))->text().isEmpty());
}

// Index 0 writes an e-mail; 1 and 2 both open the call window, which receives the two numbers on
// separate lines. MenuContact_Click comes through here too, so the menu and the icons behave
// alike.
void FormContact::ImageMenu_Click(int index)
{
    const ChampsContact c = champsCarte();
    if (index == 0) {
        if (!composeDisponible())
            return;
        JournaliserDebug(QStringLiteral("FormContact.ImageMenu_Click"), QStringLiteral("Calling FormNewMail2"), QString());
        ComposeFields champs;
        champs.NumContact = c.Num;
        champs.NumSoc = c.NumSoc;
        // The recipient is built as the name followed by the address in angle brackets. Trimming
        // removes the space left when the first name or the name is empty; with both empty just
        // the bracketed address remains.
        champs.Destinataire = (c.Prenom + QLatin1Char(' ') + c.Nom).trimmed() + QLatin1Char('<') + c.Email + QLatin1Char('>');
        composeWindow().ouvrir(champs);
        return;
    }
    // The call is written on the contact's company, whatever the company screen shows.
    appelerFenetre(fenetresSocietes().FormAppelTel, c.Prenom + QLatin1Char(' ') + c.Nom,
                   c.Telephone + QStringLiteral("\r\n") + c.Mobile, c.NumSoc.toInt());
}

void FormContact::mouseMoveEvent(QMouseEvent* e)
{
    // Only the card's own background: a control under the pointer keeps the list.
    if (services_->isVisible() && !childAt(e->position().toPoint()))
        services_->hide();
    QWidget::mouseMoveEvent(e);
}

// One filter serves the services list, the captions, the hint, the photograph and the two
// clickable labels. The labels' left releases are consumed by returning true; the other events go
// on to their widget after the reaction.
bool FormContact::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut && o == services_)
        services_->hide();
    if (e->type() == QEvent::MouseMove) {
        if (o == image1_) {
            image1_->hide();
        } else if (auto* l = qobject_cast<QLabel*>(o); l && legendes_.contains(l) && !image1_->isVisible()) {
            const QPoint coin = l->mapTo(this, QPoint(l->width(), 0));
            // The hint is in no layout, so it must take its size before its width is used. It goes
            // 4 pixels (60 twips) right of the caption, at its top, and qMin pulls it back when it
            // would pass the card's right edge: 32 pixels wide on a card of 986, it starts at 954
            // at most.
            image1_->adjustSize();
            image1_->move(qMin(coin.x() + pixels(60), width() - image1_->width()), coin.y());
            image1_->show();
            image1_->raise();
        }
    }
    if (e->type() == QEvent::MouseButtonPress && (o == photo_ || o == label2_))
        Photo_MouseDown(static_cast<QMouseEvent*>(e)->button(), o == label2_);
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == afficherSuivi_) {
            InitSuiviContact();
            return true;
        }
        if (o == label3_) {
            Label3_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// Prepares the photograph's menu whatever the button, then opens it on a right click. A press on
// the picture reads the clipboard again; one on the hint leaves the paste entry as it was.
void FormContact::Photo_MouseDown(Qt::MouseButton bouton, bool depuisIndication)
{
    QAction* coller = menuPhoto_->findChild<QAction*>(QStringLiteral("MenuCollerPhoto"));
    QAction* supprimer = menuPhoto_->findChild<QAction*>(QStringLiteral("MenuSupprimerPhoto"));
    if (!depuisIndication) {
        fichierPressePapier_ = ListeFichiersPressePapier(QString(), 1);
        // A file named on the clipboard that is gone since: no menu.
        if (!fichierPressePapier_.isEmpty() && !QFileInfo(fichierPressePapier_).isFile())
            return;
        const QClipboard* presse = QGuiApplication::clipboard();
        // Pasting accepts either a file copied to the clipboard or a picture held there directly,
        // such as a screen capture.
        coller->setEnabled(!fichierPressePapier_.isEmpty() || (presse && !presse->image().isNull()));
    }
    supprimer->setEnabled(!photo_->pixmap().isNull());
    // exec blocks until the menu is closed. With menusModaux_ off, the entries are still enabled
    // or disabled as usual but nothing waits for the user; the other menus of the card follow the
    // same flag.
    if (bouton == Qt::RightButton && menusModaux_)
        menuPhoto_->exec(QCursor::pos());
}

void FormContact::MenuCollerPhoto_Click()
{
    const QClipboard* presse = QGuiApplication::clipboard();
    // The picture is read again at the moment of pasting, while the file's path is the one noted
    // when the mouse was pressed. With neither there is nothing to store.
    const QImage image = presse ? presse->image() : QImage();
    if (image.isNull() && fichierPressePapier_.isEmpty())
        return;
    // The picture is stored under the contact's number, so a contact not yet saved has nowhere to
    // put it.
    if (num_.trimmed().isEmpty()) {
        AfficherMessage(QStringLiteral("Vous devez d'abord créer le contact"), 0);
        return;
    }
    QString erreur;
    if (!enregistrerPhotoContact(state().Chemin, num_.trimmed().toInt(), fichierPressePapier_, image, &erreur)) {
        AfficherMessage(QStringLiteral("Problème lors de l'insersion de la photographie. Veuillez vérifier vos droits "
                                       "d'accès sur le dossier de destination"),
                        0);
        JournaliserErreur(QStringLiteral("Enregphoto contact"), 0, erreur);
        return;
    }
    // The card displays the stored file, not the clipboard's picture, so the user sees what was
    // really kept.
    montrerPhoto(cheminPhotoPropre(state().Chemin, num_.trimmed().toInt()));
}

void FormContact::MenuSupprimerPhoto_Click()
{
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de la photographie de ce contact ?"), 4) != ReponseOui)
        return;
    photo_->clear();
    supprimerPhotoContact(state().Chemin, num_.trimmed().toInt());
}

void FormContact::VCard_Click()
{
    // The file is made from the contact's record, which exists once the contact has a number.
    if (num_.trimmed().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord créer le contact"), 0);
        return;
    }
    menuVcard_->findChild<QAction*>(QStringLiteral("MenuEnvoyerVCard"))->setEnabled(composeDisponible());
    if (menusModaux_)
        menuVcard_->exec(QCursor::pos());
}

void FormContact::MenuOuvrirVcard_Click()
{
    Database db = OuvrirBase();
    QString erreur;
    // The record is found by its number, while the names come from the boxes and may hold edits
    // not yet saved. An empty path means failure, with the reason in erreur.
    const QString chemin = CreerFichierVCard(db, num_.toLongLong(), champ(QStringLiteral("Prenom"))->text(),
                                             champ(QStringLiteral("Nom"))->text(), &erreur);
    if (chemin.isEmpty()) {
        AfficherMessage(QStringLiteral("La carte de visite n'a pas pu être écrite : ") + erreur, 0);
        return;
    }
    OuvrirFichierEcrit(chemin);
}

void FormContact::MenuEnvoyerVCard_Click()
{
    if (!composeDisponible())
        return;
    Database db = OuvrirBase();
    const QString chemin = CreerFichierVCard(db, num_.toLongLong(), champ(QStringLiteral("Prenom"))->text(),
                                             champ(QStringLiteral("Nom"))->text());
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return;
    JournaliserDebug(QStringLiteral("FormContact.MenuEnvoyerVCard_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    ComposeWindow& w = composeWindow();
    ComposeFields champs;
    champs.NumSoc = numSoc_;
    champs.focus = QStringLiteral("Destinataire");
    // The window is opened on the company first, then its two optional hooks are called if they
    // are set. The file itself travels through SendMailto, with the company's and the contact's
    // numbers.
    w.ouvrir(champs);
    if (w.AfficherRepondre)
        w.AfficherRepondre();
    if (w.SendMailto)
        w.SendMailto(numSoc_.toInt(), num_.toInt(), chemin);
}

// Fills the follow-up tree for this contact and removes the link that asks for it. It serves as
// first load and as refresh after an event is added, marked or deleted. It searches with the names
// now in the boxes.
void FormContact::InitSuiviContact()
{
    // Pending layout and painting are let through before the tree is measured. User input is held
    // back, so a click cannot start another action in the middle of this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    suivi_contact::ContexteSuivi c;
    c.numSoc = numSoc_;
    c.nom = champ(QStringLiteral("Nom"))->text();
    c.prenom = champ(QStringLiteral("Prenom"))->text();
    c.ecranCandidats = state().fieldText(fields::Principale::EcranEnCours) == QLatin1String("5");
    // The layout is forced to settle so that the tree's width is real; its minimum serves while
    // the viewport is still narrower. At that minimum of 356 pixels and an indentation of 20, the
    // lines have 316 pixels, or 4740 twips at 15 a pixel.
    if (QLayout* l = layout())
        l->activate();
    // Lines sit one level in: the room they have is the tree's less two indentations.
    c.largeurTwips = int(pixelsToTwips(std::max(suivi_->viewport()->width(), suivi_->minimumWidth()) - 2 * suivi_->indentation()));
    Database db = OuvrirBase();
    suivi_contact::InitSuiviContact(db, *suivi_, c);
    afficherSuivi_->hide();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void FormContact::Label3_Click()
{
    // With the tree hidden, the first click loads it and stops there; unfolding starts with the
    // next click.
    if (suivi_->isHidden()) {
        InitSuiviContact();
        return;
    }
    // The caption doubles as the state: deployer receives the present wording and returns the one
    // to show next.
    label3_->setText(suivi_contact::deployer(*suivi_, label3_->text()));
}

void FormContact::ListeSuivi_NodeClick(const QString& cle)
{
    // Lowered first and raised again just where the menu is due, so each early return below leaves
    // it false.
    menuSuiviDemande_ = false;
    Database db = OuvrirBase();
    // clicNoeud decides what the click means and performs none of it; the tests below carry out
    // its answer. The lookup of an offer by its reference is passed in and borrows db, which lives
    // until the end of this method.
    const suivi_contact::ClicSuivi c =
        suivi_contact::clicNoeud(*suivi_, cle, boutonDroitSuivi_, [&db](const QString& ref) {
            return suivi_contact::offreParReference(db, ref);
        });
    const auto& afficherOffre = crochetsCarteCV().afficherOffre;
    // An offer that cannot be found and one that no installed hook can display give the user the
    // same message, and in both cases the event number noted earlier is left unchanged.
    if (c.offreIntrouvable || (c.numAO > 0 && !afficherOffre)) {
        AfficherMessage(QStringLiteral("Appel d'offre non accessible"), 0);
        return;
    }
    if (!c.reagit)
        return;
    if (c.numAO > 0)
        callView(afficherOffre, qint32(c.numAO));
    // Noted before the menu opens, because the three menu handlers receive no argument and read
    // the event from this member.
    numEvtSuivi_ = c.numEvt;
    if (!c.menu)
        return;
    QAction* supprimer = menuFiEvt_->findChild<QAction*>(QStringLiteral("MenuFiSupprimerEvt"));
    // Deleting an event needs right 3, as on the company card.
    supprimer->setEnabled(ADroit(3));
    menuFiEvt_->findChild<QAction*>(QStringLiteral("MenuFiOuvrirEvt"))->setEnabled(bool(eventViews().openEventCard));
    // Raised even when the menu is not actually opened, so the request can be observed with
    // menusModaux_ off.
    menuSuiviDemande_ = true;
    if (menusModaux_)
        afficherMenu(menuFiEvt_, menuFiEvt_->findChild<QAction*>(QStringLiteral("MenuFiOuvrirEvt")), QCursor::pos());
}

void FormContact::MenuFiOuvrirEvt_Click()
{
    // The event card shows the event with its own company's name.
    if (numEvtSuivi_ > 0)
        callView(eventViews().openEventCard, qint32(numEvtSuivi_));
}

void FormContact::MenuFiMarquerEffectue_Click()
{
    Database db = OuvrirBase();
    QString erreur;
    // On success the company screen's follow-up is rebuilt too, provided it shows this contact's
    // company. The card's own tree is reloaded in both cases, so after a failure it shows what the
    // database really holds.
    if (!suivi_contact::marquerEffectue(db, numEvtSuivi_, state().Utilisateur, DateDuJour(), &erreur))
        AfficherMessage(QStringLiteral("Cet évènement n'a pas pu être marqué comme effectué : ") + erreur, 0);
    else if (state().fieldText(FPC::Num) == numSoc_)
        callView(eventViews().rebuildCompanyFollowUp);
    InitSuiviContact();
}

void FormContact::MenuFiSupprimerEvt_Click()
{
    // Tested again although the menu entry is disabled without the right: that state dates from
    // the opening of the menu.
    if (!ADroit(3)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas le droit de supprimer un évènement"), 0);
        return;
    }
    // The program's deletion of an event: it asks the confirmation and refreshes the views.
    QString jour, texte;
    {
        // The inner block ends the recordset and the connection before the deletion starts. The
        // date and detail are handed to SupprimerEvenement along with the number; an event that
        // has vanished meanwhile leaves both empty.
        Database db = OuvrirBase();
        Recordset rs = db.openRecordset(QStringLiteral("select DateEvenement, Detail from Evenements where Num = ?"),
                                        {numEvtSuivi_}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            jour = generalDateText(rs.toDateTime(QStringLiteral("DateEvenement")));
            texte = rs.text(QStringLiteral("Detail"));
        }
    }
    SupprimerEvenement(qint32(numEvtSuivi_), numSoc_.toInt(), jour, texte);
    // Reloaded whatever the user answered to the confirmation, since no result is examined here.
    InitSuiviContact();
}

// Logs the quick entry on the contact's company. The checks run in order: an empty text does
// nothing, a missing right refuses, a contact without a number goes through the save, and the rest
// is logged here at once.
void FormContact::ValiderSaisieRapide()
{
    QLineEdit* t = champ(QStringLiteral("Text1"));
    const QString texte = suivi_contact::texteSaisieRapide(t->text(), champ(QStringLiteral("Prenom"))->text(),
                                                          champ(QStringLiteral("Nom"))->text());
    if (texte.isEmpty())
        return;
    // A text typed before the right was taken away elsewhere is not written.
    if (!ADroit(2)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les droits suffisants pour effectuer cette action"), 0);
        return;
    }
    if (num_.trimmed().isEmpty()) {
        // A contact not saved yet: the save logs the text with it.
        BoutonOrv2_Click();
        return;
    }
    // As in the save, the logging takes the text alone, so the company screen must show the
    // contact's company beforehand.
    if (state().fieldText(FPC::Num) != numSoc_)
        callCompanyScreen(companyScreen().AfficherItem, numSoc_.toInt());
    if (state().fieldText(fields::Principale::EcranEnCours) == QLatin1String("5"))
        if (Principale* p = principale())
            p->cliquerIcone(5);
    callCompanyScreen(companyScreen().journaliserTexte, texte);
    InitSuiviContact();
    // The box is emptied after the text has been handed over. For a saved contact this also keeps
    // BoutonOrv2_Click, which calls this method first, from logging the same text a second time.
    t->clear();
    // The card is brought back to the front after the calls to the other screens, so the user can
    // go on typing in it.
    raise();
    activateWindow();
}

// Read from the database by the contact's company number, because the company screen may be
// showing another company and its published name would then be the wrong one.
QString FormContact::raisonSocialeContact() const
{
    Database db = OuvrirBase();
    return db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {numSoc_.toInt()}).toString();
}

void FormContact::BoutonOrv4_Click()
{
    const auto& ouvrir = eventViews().openNewEventCard;
    if (!ouvrir)
        return;
    EventViewHooks::NewEventCard fiche;
    fiche.numSoc = numSoc_.toInt();
    // The new event starts with "A propos de", the first name and name, a comma, and whatever is
    // in the quick entry. That box is not emptied here, so its text remains available on the card.
    fiche.texte = QStringLiteral("A propos de ") + champ(QStringLiteral("Prenom"))->text() + QLatin1Char(' ') +
                  champ(QStringLiteral("Nom"))->text() + QStringLiteral(", ") + champ(QStringLiteral("Text1"))->text();
    // The contact's own company, whatever it is.
    fiche.societe = raisonSocialeContact();
    fiche.utilisateur = state().Utilisateur;
    callView(ouvrir, fiche);
}

// Sets every entry of the menu from the present boxes and installed hooks, then opens it under the
// button. Nothing is kept from the previous opening.
void FormContact::BoutonOrv3_Click()
{
    const ChampsContact c = champsCarte();
    FenetresSocietes& f = fenetresSocietes();
    const auto action = [this](const char* n) { return menuContact_->findChild<QAction*>(QString::fromLatin1(n)); };
    // Each means of contact needs both its data and the window that handles it. The letter and the
    // call also look at the company screen's fields: a contact with no phone of its own can still
    // be called when the company has one.
    action("MenuContactEmail")->setEnabled(!c.Email.isEmpty() && composeDisponible());
    action("MenuContactCourrier2")->setEnabled(!state().fieldText(FPC::CP).isEmpty() && bool(f.GenerateNewEmptyDoc));
    action("MenuAppelerContact")
        ->setEnabled((!state().fieldText(FPC::Telephone).isEmpty() || !c.Mobile.isEmpty() || !c.Telephone.isEmpty()) &&
                     bool(f.FormAppelTel));
    action("MenuContactTexto")->setEnabled(!mobileDuContact(c.Mobile, c.Telephone).isEmpty()
                                           && fenetreEnregistree(fenetre::EnvoiSMS));
    // The collective events loaded for the user ("Evt" while there are none).
    QMenu* collectifs = menuContact_->findChild<QMenu*>(QStringLiteral("MenuEvenementCollectif"));
    collectifs->clear();
    const QStringList libelles = state().field(fields::Principale::MenuEvenementCollectif).toStringList();
    // Labels and numbers are two parallel lists, the numbers in one text separated by spaces: with
    // two labels and "12 15", the first entry carries 12 and the second 15. A label without a
    // matching number gets 0, since value returns an empty string past the end.
    const QStringList numeros = state().fieldText(fields::Principale::Collectifs).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i < libelles.size(); ++i) {
        QAction* a = collectifs->addAction(libelles[i]);
        a->setObjectName(QStringLiteral("MenuEvenementCollectif%1").arg(i));
        a->setData(numeros.value(i).toLongLong());
    }
    action("MenuRTEC")->setEnabled(!libelles.isEmpty() && libelles.value(0) != QLatin1String("Evt"));
    if (menusModaux_)
        menuContact_->exec(plus_->mapToGlobal(QPoint(0, plus_->height())));
}

// The entry is recognised by its object name, not its caption, so a caption can be reworded freely
// while a name must match construireBoutonsSuivi.
void FormContact::MenuContact_Click(QAction* a)
{
    const ChampsContact c = champsCarte();
    const QString n = a->objectName();
    if (n == QLatin1String("MenuAppelerContact")) {
        ImageMenu_Click(1);
    } else if (n == QLatin1String("MenuContactEmail")) {
        // Without the user's own address no message can be sent: offer to fill it first.
        if (readSetting(keys::MonEmail).isEmpty()) {
            if (AfficherMessage(QStringLiteral("Vous n'avez pas renseigné votre e-mail pour pouvoir émettre et recevoir des "
                                               "Messages. Souhaitez-vos le faire maintenant ?"),
                                4)
                == ReponseOui)
                appelerFenetre(fenetresSocietes().AfficherParam, 1);
            return;
        }
        ImageMenu_Click(0);
    } else if (n == QLatin1String("MenuContactTexto")) {
        // The SMS goes to this contact.
        MenuContactTexto_Click(c.Num.toInt());
    } else if (n == QLatin1String("MenuContactCourrier2")) {
        appelerFenetre(fenetresSocietes().GenerateNewEmptyDoc, c.NumSoc.toInt(), c.Num.toInt(), 0, QString(), 0,
                       QStringLiteral("Courrier ") + raisonSocialeContact());
    } else if (n.startsWith(QLatin1String("MenuEvenementCollectif"))) {
        saisie_soc::Inscription ins;
        ins.numSoc = c.NumSoc.toInt();
        ins.nomCarte = (c.Prenom + QLatin1Char(' ') + c.Nom).trimmed();
        ins.raisonSociale = raisonSocialeContact();
        saisie_soc::InscrireCollectif(c.Num.toInt(), a->data().toLongLong(), ins);
    }
}

void MenuContactTexto_Click(qint32 numContact)
{
    // The contact is published before the window opens, because ouvrirFenetre is given just the
    // window's name.
    state().setField(fields::FormEnvoiSMS::NumContact, QString::number(numContact));
    ouvrirFenetre(fenetre::EnvoiSMS);
}

// Installs the contact hooks and registers the function that opens the card. Callers put the
// contact's number and company in the shared state under this window's name, then open it by that
// name.
void installFormContact()
{
    installCrochetsContact();
    enregistrerFenetre(kFenetreContact, [] {
        // An existing card is reused, even when it is already on screen, and keeps the position
        // the user gave it. Centring applies to a newly made one.
        FormContact* f = formContact();
        if (!f) {
            // Owned by the main window, never by the window that happened to be active: the
            // home page or a card closing took the contact card, and what was typed, with it.
            f = new FormContact(principale());
            instanceContact() = f;
            // Centred on the main window when it is there.
            if (QWidget* p = principale())
                f->move(p->frameGeometry().center() - f->rect().center());
        }
        f->show();
        f->raise();
        f->activateWindow();
        // Loading comes after the window is shown, when the tree has a laid-out width for the
        // follow-up to measure. Both numbers are read from the shared state at each opening, so
        // reopening the card reloads its contact.
        f->charger(state().fieldText(kFenetreContact + QStringLiteral(".Num")), state().fieldText(kFenetreContact + QStringLiteral(".NumSoc")));
    });
}

}
