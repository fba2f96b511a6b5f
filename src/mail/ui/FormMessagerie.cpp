/*
 * Shows the mailbox and call window and turns its clicks into calls on the mail functions, which
 * do the database work and hand back page files for the two HTML views. The state etat_ is shared
 * by these steps: construireListe fills it from the search box and the ticked users, selectionner
 * and the toolbar then act on the folder and message it holds. Building a list processes window
 * events, during which the window can be closed and deleted, so callers hold a QPointer and test
 * it before touching members again. Outside modules are reached through the hooks of
 * crochetsMessagerie, which may be empty.
 */
#include "mail/ui/FormMessagerie.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

#include "candidates/intake/IntegrationEmail.h"
#include "candidates/card/OutilsCV.h"
#include "mail/CommandesMessagerie.h"
#include "mail/ListeMails.h"
#include "mail/LireMails.h"
#include "mail/LireMailsOutlook.h"
#include "mail/MailBase.h"
#include "mail/MailsNoSuivi.h"
#include "mail/MajBaseCourrier.h"
#include "mail/VueMail.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/ComposeWindow.h"
#include "shared/CompanyScreen.h"
#include "shared/Dialing.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/FormMessagerieFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FramedPanels.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/FormAssistImportFields.h"
#include "shell/SuiviProcessus.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Rights.h"
#include "users/Users.h"
#include "shared/FormAssistImportSocFields.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {

// Becomes null by itself when the window is deleted on closing, which is how obtain knows it has
// to build a new one and how instance reports that none is open.
QPointer<FormMessagerie> fenetreMessagerie;

// Asked before collecting messages and before the contact import. construireListe asks with its
// own text, kQuestionAdresseListe.
const QString kQuestionAdresseMessagerie = QStringLiteral(
    " Afin de consulter vos Emails dans Orvelle il vous nécessaire de renseigner votre adresse Email. "
    "Souhaitez-vous le faire maintenant ?");

// Captions and pictures of the toolbar images 1 to 8.
struct ImageMenuMessagerie {
    // UTF-8 bytes, so the accented captions must go through QString::fromUtf8 when they are shown.
    const char* bulle;
    QStyle::StandardPixmap image;
};
// The order is the contract: picture n of the toolbar is entry n - 1 here, and the same n selects
// the case in MenuM_Click. Moving a row without moving its case would put a caption on another
// command.
const ImageMenuMessagerie kImagesMenuMessagerie[8] = {
    {"Répondre", QStyle::SP_ArrowBack},
    {"Transférer", QStyle::SP_ArrowForward},
    {"Imprimer", QStyle::SP_FileDialogDetailedView},
    {"Supprimer", QStyle::SP_TrashIcon},
    {"Relever les messages", QStyle::SP_BrowserReload},
    {"Disposition", QStyle::SP_FileDialogListView},
    {"Paramètres", QStyle::SP_FileDialogInfoView},
    {"Créer les contacts depuis les messages", QStyle::SP_DirOpenIcon},
};

// The layout is reckoned in twips, 1440 to the inch, and converted at the last moment. Pixels are
// whole numbers, so a size converted to pixels and back can differ slightly from the one asked
// for.
int px(double twips) { return twipsToPixels(twips); }
double tw(int pixels) { return pixelsToTwips(pixels); }

// The font is set again just when the underline really changes, because setFont makes the label
// recompute its size and repaint, and this runs over the folder captions each time the mouse
// enters one.
void souligner(QLabel* l, bool oui)
{
    QFont f = l->font();
    if (f.underline() != oui) {
        f.setUnderline(oui);
        l->setFont(f);
    }
}

// Asked for anew at each use instead of being kept in a member, so the window holds no connection
// of its own between two commands.
Database baseMessagerie() { return mail::baseCourrier(); }

}  // namespace

// Created on the first call, so the registration that runs during static initialisation at the end
// finds it constructed whatever the order of the other globals.
CrochetsMessagerie& crochetsMessagerie()
{
    static CrochetsMessagerie c;
    return c;
}

FormMessagerie* FormMessagerie::instance() { return fenetreMessagerie; }

// Returns the one window, creating it if needed. The folder counts just for a new window; one
// already open is restored and brought forward on the folder it was showing. The number must be
// from 0 to 18, since marquerDossier uses it as an index without testing it. The result can be
// null when the user closes the window while it loads, so callers test it.
FormMessagerie* FormMessagerie::obtain(int dossier)
{
    if (!fenetreMessagerie) {
        fenetreMessagerie = new FormMessagerie();
        fenetreMessagerie->setAttribute(Qt::WA_DeleteOnClose);
        // Placed where it stays before it lists anything: the list may ask a question, and
        // a window that moved once it was answered would take the next click elsewhere.
        montrerDevant(fenetreMessagerie);
        // The first list is the folder asked for, so that its question comes once.
        fenetreMessagerie->etat_.DossierEnCours = dossier;
        // The marker is moved by hand because the first layout placed it before DossierEnCours
        // received the folder asked for.
        fenetreMessagerie->marquerDossier(dossier);
        fenetreMessagerie->chargerUtilisateurs();
        // The loading waits on window events (a question, the list): the user may have
        // closed the window meanwhile.
        if (!fenetreMessagerie)
            return nullptr;
        // In front already, from before it listed anything: a window its question opened
        // (the settings, for the address) stays in front of it.
        return fenetreMessagerie;
    }
    if (fenetreMessagerie->isMinimized())
        fenetreMessagerie->showNormal();
    fenetreMessagerie->show();
    fenetreMessagerie->raise();
    fenetreMessagerie->activateWindow();
    return fenetreMessagerie;
}

// Builds the controls before anything is sized or connected, since disposer touches nearly all of
// them. No list is built here: obtain starts that once the window is on the screen.
FormMessagerie::FormMessagerie(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormMessagerie"));
    setWindowTitle(QStringLiteral("Messagerie / Echanges téléphoniques"));
    construire();

    // Size and place over the main screen: its size less 2000 by 1000 twips, at most
    // 20000 by 13000, centred, its top at most 500 twips down.
    const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1600, 1000);
    const int l = std::min(ecran.width() - px(2000), px(20000));
    const int h = std::min(ecran.height() - px(1000), px(13000));
    // The floor of 5000 twips is the one disposer enforces. On a screen of 28800 by 15600 twips
    // the limits give 20000 by 13000; the left is then (28800 - 20000) / 2 = 4400, and the top is
    // the smaller of 1300 and 500, so 500.
    resize(std::max(l, px(5000)), std::max(h, px(5000)));
    move(ecran.left() + (ecran.width() - width()) / 2,
         std::min(ecran.top() + (ecran.height() - height()) / 2, ecran.top() + px(500)));

    // The timer stands still until relever starts it for a background copy, and suivreTraitement
    // stops it at the end of the run.
    connect(&timer1_, &QTimer::timeout, this, &FormMessagerie::suivreTraitement);
    // A user renamed while the window is open: her entry of the users list bears the new
    // name, ticked as it was, so the next list shows her exchanges under it.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::utilisateurRenomme, this,
            [this](const QString& ancien, const QString& nouveau) {
                // Every entry with the old name is changed. Changing the text leaves the tick and
                // the current row as they are, so no list is built at this point.
                for (int i = 0; i < utilisateurs_->count(); ++i)
                    if (utilisateurs_->item(i)->text() == ancien)
                        utilisateurs_->item(i)->setText(nouveau);
            });
    LoadMailsNoSuivi();
}

FormMessagerie::~FormMessagerie()
{
    // Needed besides hideEvent: if the window is destroyed while shown, QWidget hides it after
    // this class's part is gone, and the override of hideEvent is no longer reached.
    state().setField(fields::FormMessagerie::Visible, false);
}

// The parts come first and the three calls at the end last: actualiserLegendes needs the contact
// and company labels, and disposer reads or places controls made by nearly all the build methods.
// A control added later must exist before disposer runs.
void FormMessagerie::construire()
{
    construireFond();
    construireDossiers();
    construireUtilisateurs();
    construireRecherche();
    construireVues();
    construireConsultation();
    construireMenuParametres();
    construireMenuMessage();

    listeMails_->setHtml(QString());
    webBrowser1_->setHtml(QString());
    actualiserLegendes();
    // The link is left out for a user without right 11; its place under the users list is still
    // computed by disposer.
    label7_->setVisible(ADroit(11));
    disposer();
}

// The window's background, the band behind the folders and the marker of the folder shown.
void FormMessagerie::construireFond()
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF9));
    setPalette(pal);

    bande_ = new QWidget(this);
    bande_->setAutoFillBackground(true);
    QPalette pb = bande_->palette();
    pb.setColor(QPalette::Window, QColor(0xE3, 0xEA, 0xF3));
    bande_->setPalette(pb);

    marqueur_ = new QWidget(this);
    marqueur_->setAutoFillBackground(true);
    QPalette pm = marqueur_->palette();
    pm.setColor(QPalette::Window, QColor(0xFF, 0xDD, 0xAA));
    marqueur_->setPalette(pm);
}

// The folders' captions, the group headings and the command pictures.
void FormMessagerie::construireDossiers()
{
    // All 19 captions, headings included, get the event filter. A QLabel has no click signal, so
    // eventFilter finds the folder by comparing the label with libDossiers_, whose index is the
    // folder number.
    for (int i = 0; i <= 18; ++i) {
        auto* l = new QLabel(legendeDossier(i), this);
        l->setObjectName(QStringLiteral("LibDossiers%1").arg(i));
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(8.25);
        f.setBold(dossierTitre(i));
        l->setFont(f);
        l->setCursor(dossierTitre(i) ? Qt::ArrowCursor : Qt::PointingHandCursor);
        l->installEventFilter(this);
        l->setAttribute(Qt::WA_Hover);
        libDossiers_[i] = l;
    }

    const char* entetes[3] = {"Courrier électronique", "Général", "Import"};
    for (int i = 0; i < 3; ++i) {
        entetes_[i] = new QLabel(QString::fromUtf8(entetes[i]), this);
        QFont f = entetes_[i]->font();
        f.setBold(true);
        entetes_[i]->setFont(f);
    }
    for (int n = 1; n <= 8; ++n) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("MenuM%1").arg(n));
        b->setAutoRaise(true);
        b->setIcon(style()->standardIcon(kImagesMenuMessagerie[n - 1].image));
        b->setIconSize(QSize(px(480), px(480)));
        b->setToolTip(QString::fromUtf8(kImagesMenuMessagerie[n - 1].bulle));
        // The number is captured by value, so each button keeps its own n after the loop has moved
        // on.
        connect(b, &QToolButton::clicked, this, [this, n] { MenuM_Click(n); });
        menuM_[n - 1] = b;
    }
}

// The users whose mail is listed, and the links under them.
void FormMessagerie::construireUtilisateurs()
{
    legendeUtilisateurs_ = new QLabel(QStringLiteral("Utilisateurs"), this);
    QFont fu = legendeUtilisateurs_->font();
    fu.setBold(true);
    legendeUtilisateurs_->setFont(fu);
    utilisateurs_ = new QListWidget(this);
    utilisateurs_->setObjectName(QStringLiteral("ListeUtilisateurs"));
    // The flag keeps filling the list and other changes made by the program from building a
    // message list at each step. While it is true, a change of the current row rebuilds the list.
    connect(utilisateurs_, &QListWidget::currentRowChanged, this, [this] {
        if (utilisateursActifs_)
            InitListe();
    });
    toutDecocher_ = new QLabel(QStringLiteral("<a href='#'>Tout décocher</a>"), this);
    connect(toutDecocher_, &QLabel::linkActivated, this, [this] { toutDecocherClick(); });
    label7_ = new QLabel(QStringLiteral("<a href='#'>Adresses sans suivi</a>"), this);
    connect(label7_, &QLabel::linkActivated, this, [this] { adressesSansSuiviClick(); });
}

// The search box and its magnifier.
void FormMessagerie::construireRecherche()
{
    recherche_ = new QLineEdit(this);
    recherche_->setObjectName(QStringLiteral("Recherche"));
    recherche_->setPlaceholderText(QStringLiteral("Rechercher dans les messages"));
    connect(recherche_, &QLineEdit::returnPressed, this, [this] { InitListe(); });
    loupe_ = new QToolButton(this);
    loupe_->setObjectName(QStringLiteral("LoupeCV"));
    loupe_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    loupe_->setAutoRaise(true);
    connect(loupe_, &QToolButton::clicked, this, [this] { InitListe(); });
}

// The list of messages and the view of the one chosen.
void FormMessagerie::construireVues()
{
    listeMails_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
    listeMails_->setObjectName(QStringLiteral("ListeMails"));
    // The page's own menu is turned off so that a right click on a row arrives as linkContextMenu
    // and opens the window's message menu instead.
    listeMails_->setContextMenuEnabled(false);
    // A left and a right click take the same path: both select and show the row, and the second
    // argument tells selectionner whether to open the menu afterwards.
    connect(listeMails_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { selectionner(u, false); });
    connect(listeMails_, &platform::HtmlView::linkContextMenu, this, [this](const QUrl& u) { selectionner(u, true); });

    cadreBlanc1_ = new CadreBlanc(this);
    // Received pages: no scripts, nothing from the network; every link comes to the window.
    webBrowser1_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
    webBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    connect(webBrowser1_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { lienVue(u); });
}

// The HTML switch, the links to the sender's contact and company, and the CV intake buttons.
void FormMessagerie::construireConsultation()
{
    modeHtml_ = new QCheckBox(QStringLiteral("Affichage en HTML"), this);
    modeHtml_->setObjectName(QStringLiteral("ModeHTML"));
    // Connected to clicked and not to toggled: montrerVue sets the tick from the program, and
    // toggled would then render the message a second time from inside its own display.
    connect(modeHtml_, &QCheckBox::clicked, this, [this] {
        if (etat_.NumEnCours > 0 && etat_.MessageAffiche)
            montrerVue(AfficherMail(baseMessagerie(), etat_, etat_.NumEnCours, modeHtml_->isChecked()));
    });

    consultation_ = new QLabel(QStringLiteral("Consultation"), this);
    QFont fc = consultation_->font();
    fc.setBold(true);
    consultation_->setFont(fc);
    consulterContact_ = new QLabel(this);
    consulterSoc_ = new QLabel(this);
    for (QLabel* l : {consulterContact_, consulterSoc_}) {
        l->setCursor(Qt::PointingHandCursor);
        // These labels too are clicked through eventFilter, which calls consulterContactClick or
        // consulterSocieteClick.
        l->installEventFilter(this);
        l->setStyleSheet(QStringLiteral("color:#1F4E99"));
    }

    boutonOrv1_ = new BoutonOrv(QStringLiteral("Réanalyser PJ candidature"), this);
    boutonOrv2_ = new BoutonOrv(QStringLiteral("Intégrer le mail en candidature"), this);
    // Hidden until a list that sets BoutonsCandidature is built, or until a row of folder 1 is
    // selected.
    boutonOrv1_->hide();
    boutonOrv2_->hide();
    connect(boutonOrv1_, &BoutonOrv::Click, this, [this] { reanalyser(); });
    connect(boutonOrv2_, &BoutonOrv::Click, this, [this] { integrerTexte(); });
}

// The settings pages the gear opens.
void FormMessagerie::construireMenuParametres()
{
    menuParametres_ = new QMenu(this);
    const struct {
        const char* legende;
        int page;
    } parametres[] = {{"Paramètres de messagerie", 9}, {"Paramètres de téléphonie", 5}, {"Paramètres de SMS", 6},
                      {nullptr, 0}, {"Analyse des Emails", 10}};
    // An entry without a caption becomes a separator; the others open the settings on their page
    // through the hook, and do nothing when the hook is empty.
    for (const auto& p : parametres) {
        if (!p.legende) {
            menuParametres_->addSeparator();
            continue;
        }
        const int page = p.page;
        menuParametres_->addAction(QString::fromUtf8(p.legende), this, [page] {
            if (crochetsMessagerie().afficherParam)
                crochetsMessagerie().afficherParam(page, QString());
        });
    }
}

// The menu of a message of the list.
void FormMessagerie::construireMenuMessage()
{
    // One menu for all rows. It carries no message number: selectionner makes the row current in
    // etat_ and shows it before opening the menu, and each entry acts on that state.
    menuMessage_ = new QMenu(this);
    // The click that opened the menu has already displayed the message, so this entry has nothing
    // left to do.
    menuMessage_->addAction(QStringLiteral("Détail"));
    menuMessage_->addAction(QStringLiteral("Détail en HTML"), this, [this] {
        const QString eml = mail::cheminEml(etat_.NumEnCours);
        // A message without its file on disk opens nothing and gives no notice.
        if (QFileInfo::exists(eml))
            OuvrirDocument(eml);
    });
    menuMessage_->addAction(QStringLiteral("Répondre"), this, [this] { RepondreEMail(false); });
    menuMessage_->addAction(QStringLiteral("Associer à une société"), this, [this] {
        MenuAssocier(baseMessagerie(), etat_);
    });
    menuMessage_->addAction(QStringLiteral("Réanalyser candidature"), this, [this] { reanalyser(); });
    menuMessage_->addSeparator();
    menuMessage_->addAction(QStringLiteral("Imprimer"), this, [this] { ImprimerMessage(); });
    // The list is rebuilt whatever the outcome, unlike the toolbar's delete command, which
    // rebuilds it when EffacerMessage returns true.
    menuMessage_->addAction(QStringLiteral("Supprimer"), this, [this] {
        SupprimerMessage(baseMessagerie(), etat_);
        InitListe();
    });
    menuMessage_->addAction(QStringLiteral("Restaurer"), this, [this] {
        RestaurerMessage(baseMessagerie(), etat_);
        InitListe();
    });
    menuMessage_->addAction(QStringLiteral("Fiche Société"), this, [this] { ficheSociete(); });
}


// Fills the users list with its ticks, then has the first message list built once. The flag is
// down while items are added, so that clear and the insertions do not each start a list.
void FormMessagerie::chargerUtilisateurs()
{
    utilisateursActifs_ = false;
    utilisateurs_->setEnabled(true);
    utilisateurs_->clear();
    int courant = -1;
    for (const EntreeUtilisateur& e : utilisateursMessagerie(utilisateursAJour())) {
        auto* item = new QListWidgetItem(e.nom, utilisateurs_);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(e.coche ? Qt::Checked : Qt::Unchecked);
        // The first entry with the user's name wins if the name occurs twice. If it is absent,
        // courant stays at -1 and InitListe is called directly below.
        if (e.nom == state().Utilisateur && courant < 0)
            courant = utilisateurs_->count() - 1;
    }
    utilisateursActifs_ = true;
    // Closing the window deletes it, so after events have been processed even the members are
    // gone. The pointer is on the stack and can be tested when this object no longer exists.
    const QPointer<FormMessagerie> ouverte(this);
    processPendingEvents();
    if (!ouverte)
        return;
    // Making the user's own name current builds the list of the received messages.
    if (courant >= 0 && utilisateurs_->currentRow() != courant)
        utilisateurs_->setCurrentRow(courant);
    else
        InitListe();
    if (!ouverte)
        return;
    // The ticks change only through the loading and "Tout décocher".
    utilisateurs_->setEnabled(false);
}

// Places every control from the window's size and the chosen arrangement. It can be called at any
// time after construire, and is called again at each resize and when the arrangement is switched.
void FormMessagerie::disposer()
{
    // Layout in twips, as the window was drawn: list and view side by side, or the view
    // under the list.
    double W = tw(width());
    double H = tw(height());
    // On a visible window this resize comes back here through resizeEvent. It does not loop,
    // because asking for a size the window already has sends no further event. The sizes are then
    // read again, since the pixels obtained may not match the twips asked for.
    if (W < 5000 || H < 5000) {
        resize(px(std::max(W, 5000.0)), px(std::max(H, 5000.0)));
        W = tw(width());
        H = tw(height());
    }
    bande_->setGeometry(0, 0, width(), px(950));
    double lmTop = 1365, lmLeft = 2800, lmWidth, lmHeight, cTop, cLeft, cWidth;
    // Side by side, with W = 20000, the view takes 10000 and the list 20000 - 10000 - 3100 = 6900.
    // The list runs from 2800 to 9700, exactly where the view starts (20000 - 10000 - 300), and
    // the view ends 300 before the edge.
    if (etat_.DispositionVerticale == 0) {
        cTop = 1000;
        cWidth = W / 2;
        lmWidth = W - cWidth - 3100;
        lmHeight = H - lmTop - 620;
        cLeft = W - cWidth - 300;
    } else {
        // One above the other, with H = 13000, the list gets a third, 4333, so the view starts at
        // 1365 + 4333 = 5698 and is 13000 - 5698 - 550 = 6752 high.
        cLeft = 2800;
        lmHeight = H / 3;
        cTop = lmTop + lmHeight;
        lmWidth = W - 3200;
        cWidth = W - cLeft - 300;
    }
    const double cHeight = H - cTop - 550;
    // The floors keep the rectangles valid in a small window: side by side at W = 5000 the list's
    // width comes to 5000 - 2500 - 3100 = -600, and 500 is used.
    listeMails_->setGeometry(px(lmLeft), px(lmTop), px(std::max(lmWidth, 500.0)), px(std::max(lmHeight, 500.0)));
    cadreBlanc1_->setGeometry(px(cLeft), px(cTop), px(cWidth), px(std::max(cHeight, 500.0)));
    // The page sits inside the white frame: 100 from its left, 120 from its top, 120 from its
    // right and 100 from its bottom.
    webBrowser1_->setGeometry(px(cLeft + 100), px(cTop + 120), px(cWidth - 220), px(std::max(cHeight - 220, 300.0)));
    const int hauteurRecherche = recherche_->sizeHint().height();
    // The magnifier is a square as high as the search box, set against the list's right edge; the
    // box takes the rest of the width. Both hang 45 twips above the list, so a taller font pushes
    // them upwards and not over it.
    loupe_->setGeometry(px(lmLeft + lmWidth - 15) - hauteurRecherche, px(lmTop) - hauteurRecherche - px(45),
                        hauteurRecherche, hauteurRecherche);
    recherche_->setGeometry(px(lmLeft), px(lmTop) - hauteurRecherche - px(45),
                            std::max(px(lmWidth) - hauteurRecherche - px(30), px(500)), hauteurRecherche);

    // Folders at the left, the users list under them.
    double y = 1000;
    // Each row takes 255 twips, and a heading other than the first adds 90 above itself to
    // separate the groups. The final y is where the users list begins, so adding a row shifts
    // everything below it.
    for (int i = 0; i <= 18; ++i) {
        const bool titre = dossierTitre(i);
        if (titre && i > 0)
            y += 90;
        libDossiers_[i]->setGeometry(px(titre ? 150 : 330), px(y), px(2400), px(250));
        y += 255;
    }
    // Placed from DossierEnCours, which LibDossiers_Click updates after its list is built. Marker
    // and band are then lowered so that the captions and pictures are painted over them.
    marqueur_->setGeometry(px(120), libDossiers_[etat_.DossierEnCours]->y() - px(15), px(2550), px(280));
    marqueur_->lower();
    bande_->lower();
    legendeUtilisateurs_->setGeometry(px(150), px(y + 150), px(2400), px(250));
    const double hautListe = y + 420;
    // The list takes the height left after 1430 twips are kept for the two links and the margin,
    // with a floor of 600.
    utilisateurs_->setGeometry(px(150), px(hautListe), px(2450), std::max(px(H - hautListe - 600 - 830), px(600)));
    toutDecocher_->setGeometry(px(150), utilisateurs_->geometry().bottom() + px(60), px(2400), px(250));
    label7_->setGeometry(px(150), utilisateurs_->geometry().bottom() + px(330), px(2400), px(250));

    // The toolbar in the band: its three groups under their headings.
    const double gauches[8] = {200, 800, 1400, 2000, 2900, 3500, 4100, 5000};
    // The left edges form the groups: 1 to 4 from 200, 5 to 7 from 2900, and 8 at 5000. The three
    // headings placed below use the same starting points, so a group must be moved together with
    // its heading.
    for (int n = 0; n < 8; ++n)
        menuM_[n]->setGeometry(px(gauches[n]), px(330), px(560), px(560));
    entetes_[0]->setGeometry(px(200), px(60), px(2400), px(250));
    entetes_[1]->setGeometry(px(2900), px(60), px(1800), px(250));
    entetes_[2]->setGeometry(px(5000), px(60), px(1200), px(250));
    consultation_->setGeometry(px(6000), px(60), px(2000), px(250));
    consulterContact_->setGeometry(px(6000), px(330), px(4200), px(250));
    consulterSoc_->setGeometry(px(6000), px(600), px(4200), px(250));
    // The candidate buttons as wide as their captions.
    const int l1 = boutonOrv1_->fontMetrics().horizontalAdvance(boutonOrv1_->libelle()) + px(600);
    const int l2 = boutonOrv2_->fontMetrics().horizontalAdvance(boutonOrv2_->libelle()) + px(600);
    const int hb = std::max(boutonOrv1_->sizeHint().height(), px(400));
    boutonOrv1_->setGeometry(px(10400), px(120), l1, hb);
    boutonOrv2_->setGeometry(px(10400) + l1 + px(120), px(120), l2, hb);
    const QSize m = modeHtml_->sizeHint();
    // The switch sits just above the view if that leaves it clear of the band, otherwise at the
    // bottom of the band. Side by side the view starts at 1000 and the band ends at 950, so it
    // goes into the band; with the view starting at 5698 it goes above the view.
    modeHtml_->setGeometry(width() - m.width() - px(200), px(cTop) - m.height() - px(30) > bande_->height()
                                                              ? px(cTop) - m.height() - px(30)
                                                              : bande_->height() - m.height() - px(30),
                           m.width(), m.height());
    modeHtml_->raise();
}

void FormMessagerie::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    disposer();
}

// Publishes the window's visibility in the program state, where code that does not know this class
// can read it; hideEvent and the destructor withdraw it.
void FormMessagerie::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(fields::FormMessagerie::Visible, true);
}

void FormMessagerie::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state().setField(fields::FormMessagerie::Visible, false);
}

// Gives the plain labels their clicks and hover underline. A handled left click returns true and
// stops there; the other events go on to the label.
bool FormMessagerie::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    for (int i = 0; i <= 18; ++i) {
        if (watched != libDossiers_[i])
            continue;
        if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            LibDossiers_Click(i);
            return true;
        }
        // The caption entered is underlined and the other folders lose theirs. Leaving a caption
        // is not handled, so the underline stays until another one is entered.
        if (t == QEvent::Enter && !dossierTitre(i)) {
            for (int j = 1; j <= 18; ++j)
                souligner(libDossiers_[j], j == i);
        }
        return false;
    }
    if (t == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == consulterContact_) {
            consulterContactClick();
            return true;
        }
        if (watched == consulterSoc_) {
            consulterSocieteClick();
            return true;
        }
    }
    if (t == QEvent::Enter && (watched == consulterContact_ || watched == consulterSoc_)) {
        souligner(consulterContact_, watched == consulterContact_);
        souligner(consulterSoc_, watched == consulterSoc_);
    }
    return QWidget::eventFilter(watched, event);
}

// Makes a folder current and lists it. A heading takes the marker and becomes the current index,
// but no list is built for it.
void FormMessagerie::LibDossiers_Click(int index)
{
    if (index < 0 || index > 18)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Cleared before the list is built, because construireListe reads the box and would apply the
    // former folder's search to the new one. Clearing it does not count as pressing Enter, so it
    // starts no list.
    recherche_->clear();
    marquerDossier(index);
    const QPointer<FormMessagerie> ouverte(this);
    if (!dossierTitre(index))
        construireListe(index);
    if (!ouverte) {
        // Override cursors are stacked: each set needs its own restore, on this early exit too, or
        // the whole program would keep the wait cursor. The call is static, so it works after the
        // window is gone.
        QApplication::restoreOverrideCursor();
        return;
    }
    etat_.DossierEnCours = index;
    QApplication::restoreOverrideCursor();
}

void FormMessagerie::marquerDossier(int index) { marqueur_->move(marqueur_->x(), libDossiers_[index]->y() - px(15)); }

void FormMessagerie::InitListe() { construireListe(etat_.DossierEnCours); }

// Returns true when the caller must give up: neither the personal nor the company address is set.
// The answer changes nothing in the result; 6 also opens the settings if the hook is installed.
// One address out of the two is enough to go on without a question.
bool FormMessagerie::demanderAdresse(const QString& question)
{
    if (!readSetting(keys::MonEmail).isEmpty() || !readSetting(keys::EmailSociete).isEmpty())
        return false;
    // The user's address is on the personal identity page.
    if (AfficherMessage(question, 4) == 6 && crochetsMessagerie().afficherParam)
        crochetsMessagerie().afficherParam(1, keys::MonEmail.text());
    return true;
}

// Builds the list of one folder in four steps: copy the search and the ticks into etat_, check
// that an address is set, clear the display, then have ConstruireListeMails write the page to
// load. The folder is a parameter because LibDossiers_Click lists it before making it the current
// one. When the address is missing, the method ends early and listeAffichee is not emitted.
void FormMessagerie::construireListe(int dossier)
{
    etat_.Recherche = recherche_->text();
    etat_.UtilisateursCoches.clear();
    for (int i = 0; i < utilisateurs_->count(); ++i) {
        if (utilisateurs_->item(i)->checkState() == Qt::Checked)
            etat_.UtilisateursCoches << utilisateurs_->item(i)->text();
    }
    if (demanderAdresse(kQuestionAdresseListe))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // During the automatic refresh the old list and the message being read stay on the screen
    // until the new page is ready, instead of blinking at each new message.
    if (!etat_.RafraichissementAuto) {
        viderVue();
        listeMails_->setHtml(kListeChargement);
    }
    const QPointer<FormMessagerie> ouverte(this);
    // Lets the waiting page be painted before the database work blocks the window. The user may
    // close the window here, hence the test that follows.
    processPendingEvents();
    if (!ouverte) {
        QApplication::restoreOverrideCursor();
        return;
    }
    const ListeConstruite l = ConstruireListeMails(baseMessagerie(), etat_, dossier);
    QApplication::restoreOverrideCursor();
    boutonOrv1_->setVisible(etat_.BoutonsCandidature);
    boutonOrv2_->setVisible(etat_.BoutonsCandidature);
    actualiserLegendes();
    // A list built with no rows gets the fixed empty page; otherwise the file just written is
    // loaded. If nothing was built, the view keeps what it shows.
    if (l.construite) {
        if (l.lignes == 0)
            listeMails_->setHtml(kListeVide);
        else
            listeMails_->loadFile(l.chemin);
    }
    ++constructions_;
    raise();
    emit listeAffichee();
}

void FormMessagerie::viderVue()
{
    webBrowser1_->setHtml(QString());
    // The toolbar's print command reads this path, so it must go with the page, or a message no
    // longer on the screen could still be printed.
    pageVue_.clear();
    // The view is blank: the commands on "the message shown" have nothing to act on.
    etat_.MessageAffiche = false;
}

// Puts the result of AfficherMail on the screen. When the message was not found, the HTML switch
// keeps its tick and its enabled state, and an empty page blanks the view. The path is kept in
// pageVue_ for the print command.
void FormMessagerie::montrerVue(const VueAffichee& v)
{
    modeHtml_->setVisible(v.modeHtmlVisible);
    if (v.trouve) {
        modeHtml_->setEnabled(v.modeHtmlActif);
        modeHtml_->setChecked(v.modeHtml);
    }
    pageVue_ = v.page;
    if (v.page.isEmpty())
        webBrowser1_->setHtml(QString());
    else
        webBrowser1_->loadFile(v.page);
    actualiserLegendes();
    emit vueAffichee();
}

// Copies the two captions from etat_ and greys out a link whose target module has installed no
// function. Called after each list and each display, since both can change the captions.
void FormMessagerie::actualiserLegendes()
{
    consulterContact_->setText(etat_.LegendeContact);
    consulterSoc_->setText(etat_.LegendeSociete);
    consulterContact_->setEnabled(bool(crochetsMessagerie().afficherContact));
    consulterSoc_->setEnabled(bool(companyScreen().AfficherItem));
}

// Handles a click on a row of the list. A message is shown and, on a right click, gets its menu; a
// row of the other folders shows an event page. A link that carries no row number gives a negative
// value and is ignored.
void FormMessagerie::selectionner(const QUrl& adresse, bool menuContextuel)
{
    const qint64 num = numeroSelection(adresse.toString());
    if (num < 0)
        return;
    if (etat_.DossierListe == 1) {
        boutonOrv1_->show();
        boutonOrv2_->show();
    }
    if (EtatMessagerie::dossierMessages(etat_.DossierEnCours)) {
        const VueAffichee v = AfficherMail(baseMessagerie(), etat_, num, modeHtml_->isChecked());
        montrerVue(v);
        if (!v.trouve)
            return;
        JournaliserDebug(QStringLiteral("messagerie - doc comp"), QStringLiteral("contextmenu > 0?"),
                         menuContextuel ? QStringLiteral("1") : QStringLiteral("0"));
        if (!menuContextuel)
            return;
        const QPointer<FormMessagerie> ouverte(this);
        // Lets the message appear before the menu covers part of the window. The menu is opened
        // with popup, which returns at once, so nothing waits here for the choice.
        processPendingEvents();
        if (ouverte)
            menuMessage_->popup(QCursor::pos());
        return;
    }
    if (menuContextuel)
        return;  // event rows have no item menu
    const QString page = AfficherEvenement(baseMessagerie(), etat_, num);
    // Without a page the view and pageVue_ both keep the previous one, so what is printed still
    // matches what is shown.
    if (!page.isEmpty()) {
        pageVue_ = page;
        webBrowser1_->loadFile(page);
        processPendingEvents();
    }
    actualiserLegendes();
    emit vueAffichee();
}

// Decides what a link inside a displayed page may do. A link containing #pj is treated as an
// attachment and ends here even when no file is found for it. Of the rest, http, https and mailto
// go to the system, and every other scheme, such as file, is ignored.
void FormMessagerie::lienVue(const QUrl& adresse)
{
    const QString texte = adresse.toString();
    if (texte.contains(QLatin1String("#pj"))) {
        const QString fichier = fichierLienPieceJointe(baseMessagerie(), texte);
        // Programs and scripts received by mail are never started.
        if (!fichier.isEmpty() && outils_cv::ouvrableSansRisque(fichier))
            OuvrirDocument(fichier);
        return;
    }
    const QString schema = adresse.scheme().toLower();
    if (schema == QLatin1String("http") || schema == QLatin1String("https") || schema == QLatin1String("mailto"))
        platform::openUrl(texte);
}

// Runs toolbar command n, from 1 to 8. Commands 1, 2 and 4 depend on the current folder and do
// nothing, without a message, where they do not apply.
void FormMessagerie::MenuM_Click(int n)
{
    const int d = etat_.DossierEnCours;
    switch (n) {
    case 1:
        if (d == 1 || d == 3 || d == 12)
            RepondreEMail(false);
        break;
    case 2:
        // Folder 2 can be forwarded but not replied to; folders 1, 3 and 12 allow both.
        if (d == 1 || d == 3 || d == 12 || d == 2)
            RepondreEMail(true);
        break;
    case 3:
        // Prints the page on display, events included, whereas ImprimerMessage builds a separate
        // print page for the message.
        if (!pageVue_.isEmpty() && pagePrinter().load(pageVue_))
            pagePrinter().preview();
        break;
    case 4:
        // EffacerMessage is called for message folders alone, and the view is blanked only if it
        // returns true, so a refusal leaves the message on the screen.
        if (EtatMessagerie::dossierMessages(d) && EffacerMessage(baseMessagerie(), etat_)) {
            viderVue();
            InitListe();
        }
        break;
    case 5:
        relever();
        break;
    case 6:
        etat_.DispositionVerticale = etat_.DispositionVerticale == 0 ? 1 : 0;
        disposer();
        InitListe();
        break;
    case 7:
        // Opens under the gear: its left edge and the band's height of 950 twips, turned into
        // screen coordinates.
        menuParametres_->popup(mapToGlobal(QPoint(menuM_[6]->x(), px(950))));
        break;
    case 8:
        if (demanderAdresse(kQuestionAdresseMessagerie))
            break;
        if (!ouvrirFenetre(fenetre::AssistImportSoc))
            AfficherMessage(QStringLiteral("Vous ne pouvez pas accéder à cette fonctionnalité"), 0);
        break;
    default:
        break;
    }
}

// Collects new messages in one of two ways. In quick mode a second copy of the program does it and
// the method returns at once, leaving suivreTraitement to follow. Otherwise the work is done here,
// the window waits for it, and the list is rebuilt at the end.
void FormMessagerie::relever()
{
    if (demanderAdresse(kQuestionAdresseMessagerie))
        return;
    if (readSetting(keys::ModeRapide)) {
        // A background copy does the work; the timer follows it.
        if (platform::InstanceRegistry::count(QStringLiteral("Auto")) > 0) {
            AfficherMessage(QStringLiteral("Le processus est déjà en cours d'exécution"), 0);
            return;
        }
        AfficherInfo(QStringLiteral("Exécution des processus"));
        const QStringList arguments{QStringLiteral("Auto")};
        // A missing starter is turned into a failure result, so it takes the same path as a start
        // that failed: an entry in the error log, the footer cleared and no timer.
        const Outcome r = crochetsMessagerie().demarrerCopie
                              ? crochetsMessagerie().demarrerCopie(arguments)
                              : Outcome::failure({}, {}, 0, QStringLiteral("no program copy starter"));
        if (!r.ok) {
            JournaliserErreur(QStringLiteral("FormMessagerie.Relever"), 0, r.errorText);
            AfficherInfo(QString());
            return;
        }
        AfficherInfo(QStringLiteral("En cours..."));
        // Both are reset before the timer starts. Left over from an earlier run, autoVu_ would
        // make the first tick, before the new copy has appeared, look like the end of the run.
        autoVu_ = false;
        debutSuivi_ = QDateTime::currentMSecsSinceEpoch();
        timer1_.start(300);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Outlook is read here if it is switched on and POP3 is not; with both on, the other branch
    // applies. An account setting that matches none of the tests below reads nothing.
    if (readSetting(keys::InterroMSO) && !readSetting(keys::InterroPOP3)) {
        const QString compte = readSetting(keys::CompteOutlook);
        if (compte.isEmpty()) {
            LireMailsOutlook(3, QStringLiteral("Défaut"), QString());
        } else if (compte == QLatin1String("Les deux")) {
            LireMailsOutlook(3, QStringLiteral("Défaut"), QStringLiteral("Société"));
            LireMailsOutlook(3, QStringLiteral("Défaut"), QStringLiteral("Personnel"));
        } else if (compte == QStringLiteral("Société") || compte == QLatin1String("Personnel")) {
            LireMailsOutlook(3, QStringLiteral("Défaut"), compte);
        }
    } else {
        // The order matters: messages are read, the mail base is updated, and then the attachments
        // are taken in as CVs. The last step chooses its variant by whether the files are kept in
        // the database.
        LireMails();
        MAJbaseCourrier();
        state().setField(fields::FormAssistImport::Visible, false);
        if (readSetting(keys::RecupPJ)) {
            if (mail::fichiersEnBase(baseMessagerie()))
                IntegrationCVparEmailAdo();
            else
                IntegrationCVparEmail();
        }
    }
    QApplication::restoreOverrideCursor();
    InitListe();
}

// Timer tick, every 300 ms during a background run. On a folder other than 1 it leaves before any
// check; the timer goes on, so the follow-up resumes when folder 1 is current again.
void FormMessagerie::suivreTraitement()
{
    etat_.RafraichissementAuto = false;
    if (etat_.DossierEnCours != 1)
        return;
    const int enCours = platform::InstanceRegistry::count(QStringLiteral("Auto"));
    // Remembers that the copy has been seen, to tell not started yet from finished. Counts of 0,
    // 1, 1, 0 on successive ticks end at the last one: the first 0 comes with autoVu_ still false,
    // the last with it true.
    autoVu_ = autoVu_ || enCours > 0;
    // The background copy has ended (or never showed up within 20 seconds): one last look at
    // the messages, then the follow-up stops.
    const bool fini = enCours == 0 && (autoVu_ || QDateTime::currentMSecsSinceEpoch() - debutSuivi_ > 20000);
    if (state().isInteractive()) {
        const QString etape = derniereEtapeSuivi(LireFichier(fichierSuiviProcessus()));
        if (!etape.isEmpty())
            AfficherInfo(etape);
    }
    // Counted after the check on the copy. On the tick that finds it gone, the messages it stored
    // last are therefore included and listed before the timer stops.
    const int nb = baseMessagerie().scalar(QStringLiteral("Select count(*) as nb from Messages")).toInt();
    // The list is rebuilt when the total differs from the known one; an equal total, even after
    // one arrival and one deletion, leaves it alone. The new total is stored first, so a tick
    // arriving while the list is built compares against it.
    if (nb != etat_.NbMessagesConnu) {
        etat_.RafraichissementAuto = true;
        etat_.NbMessagesConnu = nb;
        construireListe(1);
        etat_.RafraichissementAuto = false;
    }
    if (fini) {
        timer1_.stop();
        AfficherInfo(QStringLiteral("Fin d'exécution des processus"));
    }
}

void FormMessagerie::RepondreEMail(bool transfert)
{
    // The orv:: prefix is needed: inside the class the plain name means this method, which hides
    // the free function preparing the text. Nothing opens if the message is not found or no
    // composer is installed.
    const ReponseMail r = orv::RepondreEMail(baseMessagerie(), etat_, transfert);
    if (r.trouve && crochetsMessagerie().composer)
        crochetsMessagerie().composer(r);
}

void FormMessagerie::ImprimerMessage()
{
    const QString page = pageImpressionMessage(baseMessagerie(), etat_);
    // No page and a page the printer cannot load end in the same message. The preview is opened
    // only after a successful load.
    if (page.isEmpty() || !pagePrinter().load(page)) {
        AfficherMessage(QStringLiteral("Problème lors de la génération du fichier à imprimer"), 0);
        return;
    }
    pagePrinter().preview();
}

// The contact is looked up from the sender's address at the moment of the click. A negative number
// means none was found and nothing opens; 0 counts as a contact.
void FormMessagerie::consulterContactClick()
{
    if (!crochetsMessagerie().afficherContact)
        return;
    etat_.NumContactEnCours = ContactParEmail(baseMessagerie(), etat_.EmailEnCours);
    if (etat_.NumContactEnCours >= 0)
        crochetsMessagerie().afficherContact(etat_.NumContactEnCours);
}

void FormMessagerie::degagerPrincipale()
{
    // Standing over the main window's left part, the mailbox would hide the company list.
    const Principale* p = principale();
    // Compares the left edges of the two windows. A mailbox 4000 twips to the right of the main
    // window's edge is minimised, one at 6000 stays, and one further left gives a negative
    // difference and is minimised too.
    if (p && pixelsToTwips(frameGeometry().left() - p->frameGeometry().left()) < 5000) {
        showMinimized();
        // Lets the minimising take effect before the caller goes on to the company screen.
        QApplication::processEvents();
    }
}

// Brings the company screen to the front of the main window. The state field is written even if
// there is no main window; the rest needs both the window and a screen registered under number 0.
void FormMessagerie::amenerEcranSocietes()
{
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    Principale* p = principale();
    const EcranPrincipal* e = ecranPrincipal(0);
    if (!p || !e || !e->amenerDevant)
        return;
    p->setEcranEnCours(0);
    e->amenerDevant(p->zone());
    // The day's actions panel stays over the screen when it is shown.
    for (QWidget* w : p->zone()->findChildren<QWidget*>(fenetre::ListeActions, Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            w->raise();
}

void FormMessagerie::consulterSocieteClick()
{
    // A company number of -1 or less means none is known for the message, while 0 is accepted. The
    // mailbox steps aside first, then the screen is brought forward, and the company is displayed
    // last.
    if (etat_.NumSocEnCours <= -1 || !companyScreen().AfficherItem)
        return;
    degagerPrincipale();
    amenerEcranSocietes();
    companyScreen().AfficherItem(qint32(etat_.NumSocEnCours));
}

// The menu's way to the company: it takes the company from SocieteDuMessage instead of the number
// already in etat_, and requires it to be above 0. The mailbox steps aside whether or not a
// company was found.
void FormMessagerie::ficheSociete()
{
    const qint64 numSoc = SocieteDuMessage(baseMessagerie(), etat_);
    if (numSoc > 0 && companyScreen().AfficherItem) {
        amenerEcranSocietes();
        companyScreen().AfficherItem(qint32(numSoc));
    }
    degagerPrincipale();
}

// Clears the ticks and blanks both views without building a list. The empty selection reaches
// etat_ when construireListe next reads the ticks.
void FormMessagerie::toutDecocherClick()
{
    utilisateursActifs_ = false;
    for (int i = 0; i < utilisateurs_->count(); ++i)
        utilisateurs_->item(i)->setCheckState(Qt::Unchecked);
    utilisateursActifs_ = true;
    listeMails_->setHtml(QString());
    viderVue();
}

void FormMessagerie::adressesSansSuiviClick()
{
    const QString fichier = QDir(state().Chemin).filePath(QStringLiteral("PJ/MailsNoSuivi.txt"));
    // The file is created empty on first use, after its folder, so that there is always a document
    // to open.
    if (!QFileInfo::exists(fichier)) {
        QDir().mkpath(QFileInfo(fichier).absolutePath());
        EcrireFichier(fichier, QString(), 0);
        LoadMailsNoSuivi();
    }
    OuvrirDocument(fichier);
}

// MessageAffiche has to be tested because viderVue leaves the number of the last message in etat_;
// without the test the command would work on a message no longer shown. The list is then rebuilt.
void FormMessagerie::reanalyser()
{
    if (!etat_.MessageAffiche)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MenuReanaCand(baseMessagerie(), etat_);
    QApplication::restoreOverrideCursor();
    InitListe();
}

void FormMessagerie::integrerTexte()
{
    if (!etat_.MessageAffiche)
        return;
    // A text not taken is said, with the way to the CV the message carries.
    QString resultat;
    // On a MySQL base the intake is not attempted. The result stays empty, and motifMailNonIntegre
    // decides from it what the user is told; an empty reason shows nothing.
    if (!baseMessagerie().isMySql()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        resultat = IntegrerMailCandidature(baseMessagerie(), etat_);
        QApplication::restoreOverrideCursor();
    }
    const QString motif = motifMailNonIntegre(baseMessagerie(), etat_, resultat);
    if (!motif.isEmpty())
        AfficherMessage(motif, 0);
}

// Run once at start-up: registers the two ways to open the window by name and supplies the default
// composer. It creates no window.
void installFormMessagerie()
{
    enregistrerFenetre(fields::FormMessagerie::Window, [] { FormMessagerie::obtain(); });
    // Whether a window exists must be noted before obtain, which creates one. A new window already
    // lists folder 5, so clicking it again would build the list twice; an open one ignored the
    // number and needs the click.
    enregistrerFenetre(fenetre::AppelsRecus, [] {
        // A window made for the calls lists them from the start; one already open turns to
        // them.
        const bool ouverte = FormMessagerie::instance() != nullptr;
        if (FormMessagerie* m = FormMessagerie::obtain(5); m && ouverte)
            m->LibDossiers_Click(5);
    });
    CrochetsMessagerie& c = crochetsMessagerie();
    // A composer installed earlier is kept.
    if (!c.composer) {
        // A reply or a forward goes to the one compose window; without it nothing opens.
        installSeam(c.composer, [](const ReponseMail& r) {
            if (!composeDisponible())
                return;
            ComposeFields champs;
            champs.Emetteur = r.emetteur;
            champs.Destinataire = r.destinataire;
            champs.Sujet = r.sujet;
            // Company number 0 becomes an empty field, not the text 0.
            champs.NumSoc = r.numSoc ? QString::number(r.numSoc) : QString();
            if (r.focusDestinataire)
                champs.focus = QStringLiteral("Destinataire");
            // The window is opened with its fields first and receives the body afterwards, if it
            // offers a function for that.
            composeWindow().ouvrir(champs);
            if (composeWindow().SetEditorHtml)
                composeWindow().SetEditorHtml(r.corps);
        });
    }
}

// Lists each hook under its name for the program's register of connections. A hook added to the
// structure has to be added here too, or it will be absent from that list.
void CrochetsMessagerie::seams(SeamList& l) const
{
    l.add("afficherParam", afficherParam);
    l.add("afficherContact", afficherContact);
    l.add("composer", composer);
    l.add("demarrerCopie", demarrerCopie);
}

namespace {
// The variable exists for its initialiser, which registers the list before main starts. The hooks
// are read when the function is called, so those installed later are seen.
const bool seamsCrochetsMessagerie = registerSeams("crochetsMessagerie", [](SeamList& l) { crochetsMessagerie().seams(l); });
}

}
