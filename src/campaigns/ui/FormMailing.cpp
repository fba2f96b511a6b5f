/*
 * Drives the campaigns screen, where e-mail, phoning, letter and SMS campaigns are created,
 * reopened, saved, run, suspended and deleted. The campaign's state lives in c_ and the current
 * call's in ph_; handlers read the fields with lireSaisie, call these objects, then redraw with
 * afficher. Picking a template fills corps_ and modeleChoisi_, which executerCampagne sends or
 * prints according to the kind. remplissage_ mutes the change handlers while code fills the
 * widgets, and runEnCours_ blocks commands during a send. installFormMailing registers the screen
 * and its entry points with the rest of the program.
 */
#include "campaigns/ui/FormMailing.h"
#include "shared/FormEnvoiSMSFields.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPublication.h"
#include "shared/settings/KeysSociete.h"
#include "shell/NomsFenetres.h"
#include "templates/ui/FormNewModeles.h"

#include "campaigns/ui/FormAppelTel.h"
#include "campaigns/ui/FormEnvoiCourrier.h"
#include "campaigns/ui/FormEnvoiCourrier2.h"
#include "campaigns/ui/FormEnvoiSMS.h"
#include "campaigns/ApercuModele.h"
#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/FormFiltre.h"
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "templates/ui/FormPrintPreview.h"
#include "candidates/ui/FormCV.h"
#include "shared/CommunicationWindows.h"
#include "shared/ComposeWindow.h"
#include "shared/CompanyScreen.h"
#include "shared/Dialing.h"
#include "shared/Footer.h"
#include "shared/FormMailingFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/CandidateCard.h"
#include "shared/ui/FramedPanels.h"
#include "shared/ui/GridPlacer.h"
#include "shared/ui/KeyedTree.h"
#include "templates/Modele.h"
#include "templates/RemplacerTout.h"
#include "templates/RemplacerToutMailingLoad.h"
#include "users/Rights.h"
#include "campaigns/NomsFenetres.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {

// Assigned in ouvrirFormMailing. The QPointer turns null when the screen is deleted, so callers
// test it and never meet a dead screen.
QPointer<FormMailing>& instanceMailing()
{
    static QPointer<FormMailing> f;
    return f;
}

const QString kVisible = QStringLiteral("FormMailing.Visible");
// The counter field TypeMailCV gives to nouvelle, where the other kinds give the company screen's
// NbContacts.
const QString kNbContactsCV = QStringLiteral("FormCV.NbContacts");

// A framed panel with its heading and a body the window lays its controls in.
class Cadre : public NouveauCadre {
public:
    // The body has no geometry of its own until resizeEvent places it, so controls are laid out on
    // corps() and not on the frame itself.
    Cadre(const QString& titre, QWidget* parent) : NouveauCadre(parent)
    {
        titre_ = new QLabel(titre, this);
        titre_->setStyleSheet(QStringLiteral("color: #203060; font-weight: bold; background: transparent;"));
        corps_ = new QWidget(this);
        setMinimumSize(120, 80);
    }
    QWidget* corps() const { return corps_; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        NouveauCadre::resizeEvent(e);
        // If haut is 22 pixels, a frame of 300 by 200 gets a heading of 284 by 18 and a body at
        // (6, 26) of 286 by 166, which leaves 8 pixels free on the right and at the bottom.
        const int haut = twipsToPixels(330);
        titre_->setGeometry(8, 2, width() - 16, haut - 4);
        corps_->setGeometry(6, haut + 4, width() - 14, height() - haut - 12);
    }

private:
    QLabel* titre_;
    QWidget* corps_;
};

// A QLabel sends no signal for a plain click: whoever creates a link must also install the
// screen's event filter on it, and eventFilter decides what it does.
QLabel* lien(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline; background: transparent;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// The object name matters beyond styling: champ() finds the field again by it.
QLineEdit* champLecture(const QString& nom, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(nom);
    e->setReadOnly(true);
    return e;
}

// Base address for the images of the preview: the configured folder when it exists on disk,
// otherwise the images folder under CheminInitial. The final slash is needed, because resolving
// "logo.png" against an address ending in "images" would replace that last part instead of looking
// inside it.
QUrl dossierImages()
{
    const QString web = readSetting(keys::AdresseWebImages);
    if (!web.isEmpty() && QDir(web).exists())
        return QUrl::fromLocalFile(QDir(web).absolutePath() + QLatin1Char('/'));
    return QUrl::fromLocalFile(QDir(state().CheminInitial).filePath(QStringLiteral("images")) + QLatin1Char('/'));
}

}  // namespace

FormMailing* formMailing() { return instanceMailing(); }

// With a zone the screen is a child widget that fills it; without one it is a window of its own.
FormMailing::FormMailing(QWidget* zone) : QWidget(zone, zone ? Qt::Widget : Qt::Window)
{
    setObjectName(QStringLiteral("FormMailing"));
    setWindowTitle(QStringLiteral("Campagnes"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Everything below uses widgets made here, so construire has to come first.
    construire();
    pageVide();
    InitListeCampagnes();
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
    c_.ArretCampagne = false;
    c_.EnvoiActif = false;
    // The list only informs: letters print on the program's current printer.
    const QString defaut = QPrinterInfo::defaultPrinterName();
    for (const QString& nom : QPrinterInfo::availablePrinterNames())
        comboPrinters_->addItem(nom);
    // The combo box is not editable, so this selects the entry of that name; a default printer
    // missing from the list changes nothing.
    comboPrinters_->setCurrentText(defaut);
    if (zone) {
        setGeometry(zone->rect());
        // Lets eventFilter see the zone's Resize events and keep the screen the same size as its
        // zone.
        zone->installEventFilter(this);
    }
}

FormMailing::~FormMailing()
{
    // txViewer_ is a member and dies before the base class deletes the child widgets, so the view
    // must let go of it now or it would hold a dangling pointer.
    TXViewer_->setControl(nullptr);
    state().setField(kVisible, false);
}

// The five builders create the frames and the grid then places them: list and content span the two
// upper rows, and the command bar runs under all three columns.
void FormMailing::construire()
{
    auto* grille = new QGridLayout(this);
    grille->setContentsMargins(4, 4, 4, 4);
    grille->setSpacing(4);

    QWidget* cadre1 = construireListe();
    QWidget* cadre2 = construireCampagne();
    QWidget* cadreDest = construireDestinataires();
    QWidget* colonne3 = construireContenu();
    QWidget* cadre6 = construireCommandes();

    grille->addWidget(cadre1, 0, 0, 2, 1);
    grille->addWidget(cadre2, 0, 1);
    grille->addWidget(cadreDest, 1, 1);
    grille->addWidget(colonne3, 0, 2, 2, 1);
    grille->addWidget(cadre6, 2, 0, 1, 3);
    grille->setColumnStretch(0, 2);
    grille->setColumnStretch(1, 4);
    grille->setColumnStretch(2, 5);
    grille->setRowStretch(0, 0);
    grille->setRowStretch(1, 1);
    cadre2->setMinimumHeight(twipsToPixels(3000));
    // Last, because the sender line comes from construireContenu and Label1_ from
    // construireCommandes; with no campaign chosen yet, neither is shown.
    montrerExpediteur(false);
    Label1_->hide();
}

// List frame: the four kinds of campaign, then the campaigns.
QWidget* FormMailing::construireListe()
{
    auto* cadre1 = new Cadre(QStringLiteral("Communication"), this);
    cadre1->setObjectName(QStringLiteral("NouveauCadre1"));
    auto* v1 = new QVBoxLayout(cadre1->corps());
    v1->setContentsMargins(0, 0, 0, 0);
    const QString titres[4] = {QStringLiteral("Campagne e-mail"), QStringLiteral("Campagne de phoning"),
                               QStringLiteral("Campagne de courrier"), QStringLiteral("Campagne SMS")};
    // The index ties everything together: the object name, the image file, the slot in imageMenu_
    // and the case in eventFilter. Changing the order here means changing it there.
    for (int i = 0; i < 4; ++i) {
        auto* im = new QLabel(cadre1->corps());
        im->setObjectName(QStringLiteral("ImageMenu%1").arg(i));
        const QPixmap p(QDir(state().CheminInitial).filePath(QStringLiteral("images/MenuCOM%1.bmp").arg(i)));
        // An image that can't be loaded is replaced by a bordered label with the title, so the
        // entry stays visible and clickable.
        if (p.isNull()) {
            im->setText(titres[i]);
            im->setStyleSheet(QStringLiteral("color: #203060; padding: 4px; border: 1px solid #8899cc; "
                                             "background: #eef2ff;"));
        } else {
            im->setPixmap(p);
        }
        im->setToolTip(titres[i]);
        im->setCursor(Qt::PointingHandCursor);
        im->installEventFilter(this);
        imageMenu_[i] = im;
        v1->addWidget(im);
    }
    auto* titreListe = new QLabel(QStringLiteral("Liste des campagnes"), cadre1->corps());
    titreListe->setStyleSheet(QStringLiteral("font-weight: bold; color: #203060;"));
    v1->addWidget(titreListe);
    TreeView1_ = new KeyedTree(cadre1->corps());
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    v1->addWidget(TreeView1_, 1);
    connect(TreeView1_, &KeyedTree::clicNoeud, this, &FormMailing::ouvrirCampagne);
    return cadre1;
}

// Campaign frame: its state, its reference and the templates it can use.
QWidget* FormMailing::construireCampagne()
{
    auto* cadre2 = new Cadre(QStringLiteral("Campagne"), this);
    cadre2->setObjectName(QStringLiteral("NouveauCadre2"));
    auto* h2 = new QHBoxLayout(cadre2->corps());
    h2->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    TypeCampagne_ = champLecture(QStringLiteral("TypeCampagne"), cadre2->corps());
    DateCampagne_ = champLecture(QStringLiteral("DateCampagne"), cadre2->corps());
    Utilisateur_ = champLecture(QStringLiteral("Utilisateur"), cadre2->corps());
    EtatCampagne_ = champLecture(QStringLiteral("EtatCampagne"), cadre2->corps());
    NbDestinataires_ = champLecture(QStringLiteral("NbDestinataires"), cadre2->corps());
    NbRealise_ = champLecture(QStringLiteral("NbRealise"), cadre2->corps());
    form->addRow(QStringLiteral("Type de campagne"), TypeCampagne_);
    form->addRow(QStringLiteral("Date démarrage"), DateCampagne_);
    form->addRow(QStringLiteral("Initiateur / Utilisateur"), Utilisateur_);
    form->addRow(QStringLiteral("Etat de la campagne"), EtatCampagne_);
    form->addRow(QStringLiteral("Nombre destinataires"), NbDestinataires_);
    form->addRow(QStringLiteral("Nombre réalisé"), NbRealise_);
    h2->addLayout(form, 3);
    auto* v2 = new QVBoxLayout;
    auto* ref = new QHBoxLayout;
    ref->addWidget(new QLabel(QStringLiteral("Référence CPG"), cadre2->corps()));
    NumCampagne_ = champLecture(QStringLiteral("NumCampagne"), cadre2->corps());
    ref->addWidget(NumCampagne_);
    v2->addLayout(ref);
    v2->addWidget(new QLabel(QStringLiteral("Modèles disponibles"), cadre2->corps()));
    Modele_ = new QListWidget(cadre2->corps());
    Modele_->setObjectName(QStringLiteral("Modele"));
    v2->addWidget(Modele_, 1);
    h2->addLayout(v2, 2);
    // Clearing or refilling the list changes the current text too; the flag keeps those changes
    // from loading a template.
    connect(Modele_, &QListWidget::currentTextChanged, this, [this] {
        if (!remplissage_)
            choisirModele();
    });
    // The template shown, saved in the manager, is taken again at once: the preview, the
    // letters printed and the messages sent are its new text, with no pick to do again.
    connect(
        &AnnoncesModeles::instance(), &AnnoncesModeles::modeleEnregistre, this,
        [this](const QString& nom) {
            // The names are compared on the first kLongueurNomModele characters of the one shown.
            // During a run nothing is reloaded, and passing false avoids repeating the warning
            // about absolute frames.
            const QString choisi = Modele_->currentItem() ? Modele_->currentItem()->text() : QString();
            if (!runEnCours_ && !choisi.isEmpty() && choisi.left(kLongueurNomModele) == nom)
                choisirModele(false);
        },
        Qt::QueuedConnection);
    // A template made or renamed in the manager is offered as soon as the manager closes.
    connect(&AnnoncesModeles::instance(), &AnnoncesModeles::gestionFermee, this, [this] {
        if (runEnCours_)
            return;
        const QString choisi = Modele_->currentItem() ? Modele_->currentItem()->text() : QString();
        // Refilling drops the selection, so the former name is selected again with the flag up:
        // the list shows it without choisirModele running a second time. A name that no longer
        // exists leaves nothing selected.
        InitListeModeles();
        remplissage_ = true;
        if (const QList<QListWidgetItem*> l = Modele_->findItems(choisi, Qt::MatchExactly); !l.isEmpty())
            Modele_->setCurrentItem(l.first());
        remplissage_ = false;
    });
    return cadre2;
}

// Recipient frame.
QWidget* FormMailing::construireDestinataires()
{
    auto* cadreDest = new Cadre(QStringLiteral("Destinataires"), this);
    cadreDest->setObjectName(QStringLiteral("CadreDestinataire"));
    auto* v3 = new QVBoxLayout(cadreDest->corps());
    v3->setContentsMargins(0, 0, 0, 0);
    liste_ = new KeyedTree(cadreDest->corps());
    liste_->setObjectName(QStringLiteral("liste"));
    liste_->setHeaderHidden(true);
    v3->addWidget(liste_, 1);
    Filtrer_ = new BoutonOrv(QStringLiteral("Filtrer"), cadreDest->corps());
    Filtrer_->setObjectName(QStringLiteral("BoutonOrv3"));
    // Usable only if a filter window has been registered when the screen is built.
    Filtrer_->setEnabled(fenetreEnregistree(fenetre::Filtre));
    v3->addWidget(Filtrer_, 0, Qt::AlignRight);
    connect(Filtrer_, &BoutonOrv::Click, this, &FormMailing::filtrer);
    // itemChanged fires for changes made by code as well as by the user. Without the flag, the
    // ticks that caseCochee writes would come back here as new user ticks.
    connect(liste_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        if (remplissage_ || !it)
            return;
        // Ticking a box can also raise clicNoeud; this mark makes clicDestinataire ignore that
        // click.
        cocheRecente_ = true;
        caseCochee(it->data(0, Qt::UserRole).toString(), it->checkState(0) == Qt::Checked);
    });
    // A press on a node's arrow opens or closes its branch: no click on the node, which would
    // tell the state of a recipient nobody asked about.
    connect(liste_, &KeyedTree::boutonEnfonce, this, [this](int, int, double xTwips, double yTwips) {
        // Each press starts clean, so a mark left by an earlier tick can't swallow a later genuine
        // click.
        cocheRecente_ = false;
        const QPoint p(twipsToPixels(xTwips), twipsToPixels(yTwips));
        QTreeWidgetItem* it = liste_->itemAt(p);
        // The arrow is drawn left of the item's own rectangle. With that rectangle starting at x =
        // 40, a press at 25 is on the arrow and one at 45 is on the node or its box.
        surFleche_ = it && p.x() < liste_->visualItemRect(it).left();
    });
    connect(liste_, &KeyedTree::clicNoeud, this, &FormMailing::clicDestinataire);
    return cadreDest;
}

// Content frame, with the phoning frame under it in the same column.
QWidget* FormMailing::construireContenu()
{
    auto* cadreEmail = new Cadre(QStringLiteral("Modèles - Contenu"), this);
    cadreEmail->setObjectName(QStringLiteral("CadreEmail"));
    auto* v4 = new QVBoxLayout(cadreEmail->corps());
    v4->setContentsMargins(0, 0, 0, 0);
    auto* g4 = new QGridLayout;
    lblExpediteur_ = new QLabel(QStringLiteral("Email expéditeur"), cadreEmail->corps());
    Expediteur_ = new QLineEdit(cadreEmail->corps());
    Expediteur_->setObjectName(QStringLiteral("Expediteur"));
    g4->addWidget(lblExpediteur_, 0, 0);
    g4->addWidget(Expediteur_, 0, 1);
    GridPlacer{g4, cadreEmail->corps()}.caption(QStringLiteral("Sujet"), 1, 0);
    Sujet_ = new QLineEdit(cadreEmail->corps());
    Sujet_->setObjectName(QStringLiteral("Sujet"));
    g4->addWidget(Sujet_, 1, 1);
    v4->addLayout(g4);
    // This HTML view and the word-processing view below share the same place; choisirModele shows
    // one and hides the other according to the template.
    WebBrowser1_ = new platform::HtmlView(platform::HtmlView::Mode::Received, cadreEmail->corps());
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));
    v4->addWidget(WebBrowser1_, 1);
    // The first control holds the letter on view; the two hidden ones are handed with it to the
    // letter printing, which needs controls that are not on screen.
    txViewer_ = std::make_unique<platform::TextControl>();
    txHidden_ = std::make_unique<platform::TextControl>();
    txHidden2_ = std::make_unique<platform::TextControl>();
    TXViewer_ = new platform::TextControlView(cadreEmail->corps());
    TXViewer_->setObjectName(QStringLiteral("TXViewer"));
    TXViewer_->setControl(txViewer_.get());
    TXViewer_->setReadOnly(true);
    TXViewer_->hide();
    v4->addWidget(TXViewer_, 1);
    auto* colonne3 = new QWidget(this);
    auto* v5 = new QVBoxLayout(colonne3);
    v5->setContentsMargins(0, 0, 0, 0);
    v5->setSpacing(4);
    v5->addWidget(cadreEmail, 1);
    // construirePhoning sets CadrePhoning_, so it must run before the frame is added to the
    // column.
    construirePhoning(colonne3);
    v5->addWidget(CadrePhoning_);
    return colonne3;
}

// Command bar: the campaign's buttons, the settings links and the printer.
QWidget* FormMailing::construireCommandes()
{
    auto* cadre6 = new Cadre(QStringLiteral("Réalisation de la campagne"), this);
    cadre6->setObjectName(QStringLiteral("NouveauCadre6"));
    cadre6->setMinimumHeight(twipsToPixels(1300));
    auto* h6 = new QHBoxLayout(cadre6->corps());
    h6->setContentsMargins(0, 0, 0, 0);
    ImageSave_ = new BoutonOrv(QStringLiteral("Enregistrer la campagne"), cadre6->corps());
    ImageSave_->setObjectName(QStringLiteral("ImageSave"));
    ImageStart_ = new BoutonOrv(QStringLiteral("Démarrer ou reprendre"), cadre6->corps());
    ImageStart_->setObjectName(QStringLiteral("ImageStart"));
    ImageStop_ = new BoutonOrv(QStringLiteral("Arrêter ou suspendre"), cadre6->corps());
    ImageStop_->setObjectName(QStringLiteral("ImageStop"));
    Statistiques_ = new BoutonOrv(QStringLiteral("Statistiques"), cadre6->corps());
    Statistiques_->setObjectName(QStringLiteral("Statistiques"));
    Statistiques_->setEnabled(fenetreEnregistree(fenetre::StatCom));
    Supprimer_ = new BoutonOrv(QStringLiteral("Supprimer"), cadre6->corps());
    Supprimer_->setObjectName(QStringLiteral("Supprimer"));
    for (BoutonOrv* b : {ImageSave_, ImageStart_, ImageStop_, Statistiques_, Supprimer_}) {
        b->setMinimumWidth(twipsToPixels(2200));
        h6->addWidget(b);
    }
    connect(ImageSave_, &BoutonOrv::Click, this, &FormMailing::enregistrer);
    connect(ImageStart_, &BoutonOrv::Click, this, &FormMailing::demarrer);
    ImageStop_->setToolTip(QStringLiteral("Arrêter ou suspendre"));
    connect(ImageStop_, &BoutonOrv::Click, this, &FormMailing::arreter);
    connect(Supprimer_, &BoutonOrv::Click, this, &FormMailing::supprimer);
    // The statistics window belongs to the statistics module; without it the button does nothing.
    connect(Statistiques_, &BoutonOrv::Click, this, [] { ouvrirFenetre(fenetre::StatCom); });
    auto* liens = new QGridLayout;
    Action1_ = lien(QStringLiteral("Paramètres d'envois des Emails"), cadre6->corps());
    Action2_ = lien(QStringLiteral("Paramètres de téléphonie"), cadre6->corps());
    GererMessages_ = lien(QStringLiteral("Modifier les modèles"), cadre6->corps());
    GererMessages_->setObjectName(QStringLiteral("GererMessages"));
    // Starts hidden; nouvelle shows it for TypeMail, and ouvrirCampagne for a reopened e-mail
    // campaign.
    Label1_ = lien(QStringLiteral("Modifier le mail avant envoi"), cadre6->corps());
    Label1_->setObjectName(QStringLiteral("Label1"));
    // These links act through eventFilter; one left out of this list would look clickable and do
    // nothing.
    for (QLabel* l : {Action1_, Action2_, GererMessages_, Label1_})
        l->installEventFilter(this);
    liens->addWidget(Action1_, 0, 0);
    liens->addWidget(Action2_, 1, 0);
    liens->addWidget(GererMessages_, 0, 1);
    liens->addWidget(Label1_, 1, 1);
    h6->addLayout(liens, 1);
    auto* imp = new QVBoxLayout;
    auto* lblImp = new QLabel(QStringLiteral("Imprimante sélectionnée :"), cadre6->corps());
    lblImp->setObjectName(QStringLiteral("lblDefPrinter"));
    imp->addWidget(lblImp);
    comboPrinters_ = new QComboBox(cadre6->corps());
    comboPrinters_->setObjectName(QStringLiteral("comboPrinters"));
    imp->addWidget(comboPrinters_);
    h6->addLayout(imp);
    return cadre6;
}


// Looks the field up by object name among the children, and returns null when no line edit bears
// that name.
QLineEdit* FormMailing::champ(const QString& nom) const { return findChild<QLineEdit*>(nom); }

// Reached both from the window's activation event and from ouvrirFormMailing. It points a filter
// window already on screen at this screen's recipient list, then closes the candidate card.
void FormMailing::Form_Activate()
{
    // The filter window open beside the screen serves the campaign's recipient list.
    if (FormFiltre* filtre = formFiltre(); filtre && filtre->isVisible()) {
        FormFiltre::CMailing() = true;
        filtre->setQuelleListe(QStringLiteral("1"));
        filtre->raise();
    }
    FermerInfoCandidat();
}

bool FormMailing::event(QEvent* e)
{
    // Child widgets receive WindowActivate along with their window, so the visibility test keeps a
    // hidden campaigns screen from claiming the filter window. The event still goes on to the base
    // class.
    if (e->type() == QEvent::WindowActivate && isVisible())
        Form_Activate();
    return QWidget::event(e);
}

void FormMailing::showEvent(QShowEvent* e)
{
    state().setField(kVisible, true);
    QWidget::showEvent(e);
}

void FormMailing::hideEvent(QHideEvent* e)
{
    state().setField(kVisible, false);
    QWidget::hideEvent(e);
}

// Handles the clicks of labels, which have no signal for them, plus Return in the quick entry and
// the resizing of the zone. What it handles is consumed, except the resize.
bool FormMailing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TexteSaisi_ && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            noteRapide();
            return true;
        }
    }
    // The screen fills the main window's work area, whatever its size.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Returning false lets the zone go on and process its own resize.
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The positions follow construireListe: 0 e-mail, 1 phoning, 2 letters, 3 SMS.
        for (int i = 0; i < 4; ++i) {
            if (watched == imageMenu_[i]) {
                switch (i) {
                case 0: TypeMail(); break;
                case 1: TypePhone(); break;
                case 2: TypeAdr(); break;
                default: TypeSms(); break;
                }
                return true;
            }
        }
        if (watched == ConsulterFiche_) {
            consulterFiche();
            return true;
        }
        if (watched == Label1_) {
            modifierMail();
            return true;
        }
        if (watched == GererMessages_) {
            gererModeles();
            return true;
        }
        if (watched == Action1_ || watched == Action2_) {
            appelerFenetre(fenetresSocietes().AfficherParam, watched == Action1_ ? 9 : 5);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Fields ---------------------------------------------------------------------------------

void FormMailing::afficher()
{
    // Copies c_ to the fields, the subject included. A subject typed but not yet taken by
    // lireSaisie would be overwritten here, which is why the commands read the entry first.
    TypeCampagne_->setText(c_.TypeCampagne);
    // A campaign with no valid date shows a blank field, and the same blank text goes into the
    // state for the statistics window.
    DateCampagne_->setText(c_.DateCampagne.isValid()
                               ? jourCampagne(c_.DateCampagne) + QLatin1Char(' ')
                                     + c_.DateCampagne.time().toString(QStringLiteral("HH:mm:ss"))
                               : QString());
    Utilisateur_->setText(c_.Utilisateur);
    EtatCampagne_->setText(c_.EtatCampagne);
    NbDestinataires_->setText(c_.NbDestinataires);
    NbRealise_->setText(c_.NbRealise);
    NumCampagne_->setText(c_.NumCampagne);
    // What the statistics window reads of the campaign shown.
    ProgramState& st = state();
    st.setField(fields::FormMailing::NumCampagne, c_.NumCampagne);
    st.setField(fields::FormMailing::TypeCampagne, c_.TypeCampagne);
    st.setField(fields::FormMailing::DateCampagne, DateCampagne_->text());
    st.setField(fields::FormMailing::NbDestinataires, c_.NbDestinataires);
    // Setting an equal text would still send the cursor to the end of the field, so it is written
    // only when it differs.
    if (Sujet_->text() != c_.Sujet)
        Sujet_->setText(c_.Sujet);
}

// Takes into c_ the two things the user enters here, the subject and the chosen template; with
// nothing selected the template name becomes empty.
void FormMailing::lireSaisie()
{
    c_.Sujet = Sujet_->text();
    c_.Modele = Modele_->currentItem() ? Modele_->currentItem()->text() : QString();
}

void FormMailing::montrerExpediteur(bool oui)
{
    lblExpediteur_->setVisible(oui);
    Expediteur_->setVisible(oui);
}

void FormMailing::pageVide() { WebBrowser1_->setHtml(QString()); }

// Called once c_ has its new type, with the former one as argument. If the kind is the same, the
// template list, its selection and the preview are kept.
void FormMailing::changerType(const QString& ancienType)
{
    if (c_.TypeModele == ancienType)
        return;
    InitListeModeles();
    pageVide();
}

// Offers the templates usable for the current kind, with none selected. If the base does not open,
// the list stays empty.
void FormMailing::InitListeModeles()
{
    remplissage_ = true;
    Modele_->clear();
    Database db = OuvrirBase();
    if (db)
        Modele_->addItems(modelesUtilisables(db, c_.TypeModele));
    Modele_->setCurrentRow(-1);
    remplissage_ = false;
}

void FormMailing::InitListeCampagnes()
{
    Database db = OuvrirBase();
    // Qualified to reach the free function of the namespace; the bare name would be this method
    // itself.
    if (db)
        campagnes::InitListeCampagnes(db, *TreeView1_);
}

// Rebuilds the recipient tree under the filter condition held in the program state. The filter
// window also comes back through here, by the InitListe seam that installFormMailing sets.
void FormMailing::InitListe()
{
    Database db = OuvrirBase();
    remplissage_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    liste_->clear();
    if (db)
        c_.InitListe(db, *liste_, state().fieldText(fields::Principale::Filtre), FormVisible(fenetre::Filtre));
    liste_->setVisible(true);
    QApplication::restoreOverrideCursor();
    remplissage_ = false;
    // Comes after the tree is rebuilt, so that the fields show the counts c_ holds by then.
    afficher();
}

// --- Starting a new campaign ----------------------------------------------------------------

void FormMailing::nouvelle(const QString& typeModele, const QString& compteur, bool expediteur)
{
    if (expediteur)
        montrerExpediteur(true);
    Label1_->setVisible(expediteur);
    // nouvelleCampagne replaces the type in c_, so the former one is kept for changerType to
    // compare with.
    const QString ancien = c_.TypeModele;
    lireSaisie();
    const int nb = int(nombreEnTete(state().fieldText(compteur)));
    const bool filtreVisible = FormVisible(fenetre::Filtre);
    // False means the recipients can't be listed yet: the filter window is opened instead, and the
    // list is built when its condition comes back.
    const bool construire = c_.nouvelleCampagne(typeModele, state().Utilisateur, nb, filtreVisible);
    changerType(ancien);
    montrerPhoning();
    // The previous campaign's call is dropped before the redraw, otherwise its company and details
    // would stay in the phoning panel.
    ph_.reinitialiser();
    afficherDestinataire();
    afficher();
    if (!construire) {
        filtrer();
        AfficherMessage(MessageFiltrer, 0);
        return;
    }
    InitListe();
    if (liste_->count() == 0)
        AfficherMessage(messageSansDestinataire(typeModele), 0);
}

void FormMailing::TypeMail() { nouvelle(TypeEmail, fields::FormProspect::NbContacts, true); }
// The same template kind as TypeMail, but with the contact count of the CV screen. The sender line
// is put back as it was found, and the link to edit the mail is hidden.
void FormMailing::TypeMailCV()
{
    const bool montre = Expediteur_->isVisible();
    nouvelle(TypeEmail, kNbContactsCV, false);
    montrerExpediteur(montre);
}
void FormMailing::TypePhone() { nouvelle(TypePhoning, fields::FormProspect::NbContacts, false); }
void FormMailing::TypeAdr() { nouvelle(TypeCourrier, fields::FormProspect::NbContacts, false); }
// The constant needs its namespace, because inside the class TypeSms names this method.
void FormMailing::TypeSms() { nouvelle(campagnes::TypeSms, fields::FormProspect::NbContacts, false); }

// Starts a campaign from a word, in upper or lower case: "Mail" and "mailing" both reach TypeMail,
// "adr" reaches TypeAdr. An unknown word returns false and changes nothing.
bool FormMailing::demarrerType(const QString& type)
{
    const QString t = type.toLower();
    if (t == u"mailing" || t == u"mail")
        TypeMail();
    else if (t == u"mailcv")
        TypeMailCV();
    else if (t == u"phoning" || t == u"phone")
        TypePhone();
    else if (t == u"courrier" || t == u"adr")
        TypeAdr();
    else if (t == u"sms")
        TypeSms();
    else
        return false;
    return true;
}

// --- The campaign list and the recipient tree ------------------------------------------------

void FormMailing::ouvrirCampagne(const QString& cle)
{
    // During a run the tree and c_ belong to the campaign being sent, so no other campaign may be
    // loaded over them.
    if (cle.isEmpty() || runEnCours_)
        return;
    // The statistics shown were those of the previous campaign.
    if (reportHooks().DechargerFormStatCom)
        reportHooks().DechargerFormStatCom();
    montrerExpediteur(false);
    Label1_->hide();
    Database db = OuvrirBase();
    if (!db)
        return;
    const QString ancien = c_.TypeModele;
    // ouvrir fills the recipient tree, and with the flag up its ticks are not taken for the
    // user's.
    remplissage_ = true;
    const bool ouverte = c_.ouvrir(db, cle, *liste_);
    remplissage_ = false;
    if (!ouverte) {
        afficher();
        return;
    }
    // Refills the template list for the kind just opened; it has to come before the search for the
    // campaign's template below.
    changerType(ancien);
    montrerPhoning();
    // A campaign opened starts its round at its first recipient.
    ph_.reinitialiser();
    afficherDestinataire();
    // Giving the list the template's name picks it as a click would.
    const QList<QListWidgetItem*> trouves = Modele_->findItems(c_.Modele, Qt::MatchExactly);
    // The change of selection fires currentTextChanged, which runs choisirModele and loads the
    // text. An item that is already current would send no signal.
    if (!trouves.isEmpty() && Modele_->currentItem() != trouves.first())
        Modele_->setCurrentItem(trouves.first());
    if (c_.TypeModele == TypeEmail) {
        montrerExpediteur(true);
        Label1_->show();
    }
    // Since ph_ has just been reset, asking for the next recipient loads the first one to call,
    // and merges the script for that person.
    if (c_.TypeModele == TypePhoning)
        chargerDestinataire(true);
    afficher();
}

void FormMailing::caseCochee(const QString& cle, bool coche)
{
    // cocher writes to the tree itself, so the flag stops its changes from coming back as user
    // ticks.
    remplissage_ = true;
    c_.cocher(*liste_, cle, coche);
    remplissage_ = false;
    afficher();
}

// A click on a recipient does one of two things: in a phoning campaign it loads that call, in an
// e-mail type campaign it tells the state of the sending. Other kinds ignore it.
void FormMailing::clicDestinataire(const QString& cle)
{
    // The click belonged to a tick or to a branch arrow. Both marks are cleared here so that they
    // cancel one click and no more.
    if (cocheRecente_ || surFleche_) {
        cocheRecente_ = false;
        surFleche_ = false;
        return;
    }
    if (cle.isEmpty() || runEnCours_)
        return;
    if (c_.TypeCampagne == u"Phoning") {
        const std::optional<Cle> k = lireCle(cle);
        Database db = OuvrirBase();
        // The first part of the key is the event's number. Once the call is loaded, choisirModele
        // runs again because the script is merged with the recipient's data.
        if (k && db && !c_.Num.isEmpty() && ph_.charger(db, k->premier, liste_)) {
            afficherDestinataire();
            choisirModele();
        }
        return;
    }
    if (!estGenreEmail(c_.TypeCampagne))
        return;
    QString detail;
    // In a campaign not yet saved there is no event to look up, so the message is built from an
    // empty detail.
    if (!c_.Num.isEmpty()) {
        const std::optional<Cle> k = lireCle(cle);
        Database db = OuvrirBase();
        if (k && db)
            detail = db.scalar(QStringLiteral("Select Detail from Evenements where Num = ?"), {k->premier}).toString();
    }
    AfficherMessage(texteEtatEvenement(detail), 0);
}

// --- Template choice --------------------------------------------------------------------------

void FormMailing::choisirModele(bool avertir)
{
    // Loads the chosen template, merges the parts common to all recipients, shows the result and
    // keeps the template for executerCampagne. The wait pointer set below is restored on both ways
    // out, since Qt stacks these overrides.
    const QString nom = Modele_->currentItem() ? Modele_->currentItem()->text() : QString();
    if (nom.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<orv::Modele> m = GetModele(nom);
    if (!m) {
        QApplication::restoreOverrideCursor();
        return;
    }
    c_.Modele = nom;
    c_.Sujet = m->Sujet;
    Sujet_->setText(m->Sujet);
    if (m->TypeModele == ModeleTraitementTexte || m->TypeModele == ModeleTraitementTexte2) {
        WebBrowser1_->hide();
        TXViewer_->show();
        // A word-processing template is loaded as RTF into the viewer's control, and the offer is
        // merged straight into that control, which the letter printing later uses.
        txViewer_->loadFromMemory(m->Contenu.toUtf8(), platform::TextControl::Rtf);
        Database db = OuvrirBase();
        fusionnerOffreTraitementTexte(db, *txViewer_, nombreEnTete(state().fieldText(fields::Principale::NumAO)));
        TXViewer_->refresh();
    } else if (m->TypeModele <= ModelePhoning || m->TypeModele == ModeleSms) {
        WebBrowser1_->show();
        TXViewer_->hide();
        // The printer choice and its caption are hidden for the templates shown as HTML.
        comboPrinters_->hide();
        if (auto* l = findChild<QLabel*>(QStringLiteral("lblDefPrinter")))
            l->hide();
        Database db = OuvrirBase();
        const qint64 numAO = nombreEnTete(state().fieldText(fields::Principale::NumAO));
        const QString numCV = state().fieldText(fields::Principale::NumCV);
        // The offer is merged first, and what remains goes to the general merge below. If the base
        // is closed, the template's content is taken as it stands.
        QString texte = db ? preFusionOffre(db, m->Contenu, numAO) : m->Contenu;
        // Without a CV number both values are 0: with NumAO at 57 and NumCV empty, preFusionOffre
        // receives 57 while RemplacerToutMailingLoad receives 0 and 0.
        const qint32 cv = numCV.isEmpty() ? 0 : qint32(nombreEnTete(numCV));
        const qint32 ao = numCV.isEmpty() ? 0 : qint32(numAO);
        corps_ = RemplacerToutMailingLoad(texte, cv, ao, false);
        if (c_.TypeCampagne == u"Phoning")
            corps_ = ph_.fusionnerScript(db, corps_);
        WebBrowser1_->setHtml(corps_, dossierImages());
        if (avertir && avertirCadresAbsolus(c_.TypeModele, m->Contenu))
            AfficherMessage(MessageCadresAbsolus, 0);
    }
    // Moved last because m is read up to here. executerCampagne takes from it the kind of letter
    // to print, and prints nothing when no template was kept.
    modeleChoisi_ = std::move(m);
    QApplication::restoreOverrideCursor();
}

// Receives the text edited in the compose window. corps_ keeps it as given, for that is what gets
// sent, and only the preview has its entities encoded.
void FormMailing::setNewHTML(const QString& codeHTML)
{
    corps_ = codeHTML;
    WebBrowser1_->setHtml(EncoderEntites(codeHTML), dossierImages());
}

void FormMailing::modifierMail()
{
    if (c_.TypeModele != TypeEmail || !composeWindow().editerCorpsCampagne)
        return;
    // The answer may come after the screen has been closed, so the callback holds a guarded
    // pointer and drops the text if the screen is gone.
    QPointer<FormMailing> moi(this);
    composeWindow().editerCorpsCampagne(corps_, [moi](const QString& corps) {
        if (moi)
            moi->setNewHTML(corps);
    });
}

void FormMailing::gererModeles()
{
    if (!ADroit(8)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations suffisantes pour accéder à cette fonction"), 0);
        return;
    }
    OuvrirGestionModeles();
}

// --- Command bar ------------------------------------------------------------------------------

void FormMailing::enregistrer()
{
    if (runEnCours_)
        return;
    lireSaisie();
    Database db = OuvrirBase();
    if (!db)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    // Saving works on the recipient tree and the campaign list, and what it changes there must not
    // be handled as ticks by the user.
    remplissage_ = true;
    c_.enregistrer(db, *liste_, TreeView1_, [](const QString& t) { AfficherInfo(t); }, &ph_.NumSocDestinataire);
    remplissage_ = false;
    QApplication::restoreOverrideCursor();
    afficher();
}

// Checks that the campaign can start, then hands over to executerCampagne. A letter campaign never
// saved takes its own path and skips c_.demarrer.
void FormMailing::demarrer()
{
    if (runEnCours_)
        return;
    lireSaisie();
    // A letter campaign is recorded once its letters are printed: started before it was
    // saved, it prints first and is saved with its events only when the printer took them.
    const bool lettresAEnregistrer = c_.TypeModele == TypeCourrier && c_.Num.isEmpty();
    if (lettresAEnregistrer) {
        // c_.demarrer is not called on this path, so the recipients and the template are checked
        // here.
        if (nombreEnTete(c_.NbDestinataires) == 0) {
            AfficherMessage(MessageSansDestinataire, 0);
            return;
        }
        if (c_.Modele.isEmpty()) {
            AfficherMessage(MessageSansModele, 0);
            return;
        }
        // Clears a stop asked for during an earlier run.
        c_.ArretCampagne = false;
    } else if (!c_.demarrer()) {
        return;
    }
    executerCampagne(lettresAEnregistrer);
}

// Puts its questions first, and each refusal returns before anything is sent or printed. Then
// e-mail and SMS go to runEmailSms, phoning loads the next call, and letters are printed here.
void FormMailing::executerCampagne(bool lettresAEnregistrer)
{
    // Raw: an empty mode reads 0 here (the mail client), not the key's default.
    switch (verifierDemarrage(c_.TypeModele, state().setting(keys::TypeEnvoi).toInt(), corps_)) {
    case RefusDemarrage::ModeMapi:
        if (AfficherMessage(MessageModeMapi, 4) == ReponseOui)
            appelerFenetre(fenetresSocietes().AfficherParam, 9);
        return;
    case RefusDemarrage::JetonsOffre:
        AfficherMessage(MessageJetonsOffre, 0);
        return;
    case RefusDemarrage::Aucun:
        break;
    }
    nonConfirmesLaisses_ = 0;
    if ((c_.TypeModele == TypeEmail || c_.TypeModele == campagnes::TypeSms || c_.TypeModele == TypeCourrier)
        && !c_.Num.isEmpty()) {
        // Sends (or letters) an interrupted run left in doubt go again only if the user says so.
        Database db = OuvrirBase();
        const QStringList douteux =
            db ? noeudsNonConfirmes(db, *liste_, nombreEnTete(c_.Num), c_.TypeCampagne) : QStringList();
        // If the user declines to redo them, this count goes along with the run's parameters.
        nonConfirmesLaisses_ = int(douteux.size());
        const QString question = c_.TypeModele == TypeCourrier ? questionLettresNonConfirmees(int(douteux.size()))
                                                               : questionNonConfirmes(int(douteux.size()));
        if (!douteux.isEmpty() && AfficherMessage(question, 4) == ReponseOui) {
            // With 40 counted as done and 3 in doubt, the three are ticked again and the count
            // falls to 37; it can't go below zero.
            for (const QString& cle : douteux)
                c_.cocher(*liste_, cle, true);
            // Counted as handled when the tree was built, they are to do again.
            c_.setNbRealise(QString::number(qMax<qint64>(0, nombreEnTete(c_.NbRealise) - douteux.size())));
            nonConfirmesLaisses_ = 0;
            afficher();
        }
    }
    // Asked after the doubtful ones are settled, so that the user confirms the run as it will
    // really go.
    if (AfficherMessage(questionConfirmation(c_.TypeCampagne, c_.NbDestinataires), 4) != ReponseOui)
        return;
    if (demandeAvertissementVolume(c_.NbDestinataires) && AfficherMessage(MessageVolume, 4) != ReponseOui)
        return;
    // Opening the base may take a while (a server): the busy pointer meanwhile.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Database db = OuvrirBase();
    QApplication::restoreOverrideCursor();
    if (c_.TypeModele == TypeEmail || c_.TypeModele == campagnes::TypeSms) {
        runEmailSms(db);
        return;
    }
    if (c_.TypeModele == TypePhoning)
        chargerDestinataire(true);
    if (c_.TypeModele == TypeCourrier && modeleChoisi_) {
        const qint16 genre = modeleChoisi_->TypeModele;
        QStringList lettres;
        // The tree's keys are numbered from 1. The list is drawn up before printing, as the set of
        // letters that faireEnUne notes and closes together.
        for (int i = 1; i <= liste_->count(); ++i)
            if (donneLettre(*liste_, liste_->keyAt(i)))
                lettres << liste_->keyAt(i);
        // Each letter made is recorded on its recipient's event as it is made: a run killed or
        // stopped leaves the letters it made recorded, the others to make.
        SuiviLettres suivi(db, *liste_, lettresAEnregistrer ? 0 : nombreEnTete(c_.Num),
                           {c_.NbDestinataires, c_.Modele, c_.TypeModele, c_.TypeCampagne, c_.Stats, c_.Utilisateur});
        // A page or a file that holds every letter: all of them are in doubt until it is made.
        const auto faireEnUne = [&](const std::function<bool()>& faire) {
            // Announces each letter, makes them all in one go, then closes those announced with
            // one shared result. If avant refuses the third of five, only two are noted, 2 differs
            // from 5, faire never runs and both are closed as not made.
            QStringList notees;
            for (const QString& cle : lettres) {
                if (!suivi.avant(cle))
                    break;
                notees << cle;
            }
            const bool faite = notees.size() == lettres.size() && faire();
            for (const QString& cle : notees)
                suivi.apres(cle, faite);
        };
        if (genre == ModeleHtml || genre == ModeleHtml2) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            faireEnUne([&] {
                // Starts as not printed, so the letters count as made only if the printing reports
                // Printed.
                PrintOutcome issue = PrintOutcome::NotPrinted;
                imprimerLettresHtml(*liste_, corps_, fusionProgramme(), &issue);
                return issue == PrintOutcome::Printed;
            });
            QApplication::restoreOverrideCursor();
        } else if (genre == ModeleTraitementTexte || genre == ModeleTraitementTexte2) {
            // Copied from a replaceable hook. When it is set it takes each letter in place of the
            // page printer, and no print run is opened or closed.
            const std::function<void(platform::TextControl&)> essai = imprimerLettre();
            // Without a printer (or with the PDF output chosen) the letters go into one PDF
            // file that the user names in the print dialog; cancelled, nothing is printed.
            if (!essai && !pagePrinter().beginRun(QStringLiteral("Lettres ") + c_.Modele)) {
                // The print dialog was cancelled: no letter has been announced yet, so there is
                // nothing to record.
                InitListeCampagnes();
                return;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            c_.EnvoiActif = true;
            // The pending events handled between two letters may close and delete the screen, so
            // the callback and the code after the loop test this pointer.
            QPointer<FormMailing> moi(this);
            // On a printer each letter is a job of its own, made when the printer takes it; merged
            // into one PDF file, the letters are made when the file is written.
            const bool surImprimante = essai || !pagePrinter().runWritesFile();
            // The last two arguments record each letter as it goes. They are left empty when one
            // PDF file holds them all, because no letter exists until endRun has written the file;
            // faireEnUne records them then.
            const ResultatLettres r = imprimerLettresSurImprimante(
                *liste_, *txViewer_, *txHidden_, *txHidden2_,
                [moi] {
                    // Lets the stop button through between two letters.
                    QApplication::processEvents();
                    return moi && moi->c_.EnvoiActif;
                },
                [essai](platform::TextControl& lettre) {
                    if (!essai)
                        return imprimerLettrePagePrinter(lettre);
                    essai(lettre);
                    return PrintOutcome::Printed;
                },
                surImprimante ? std::function<bool(const QString&)>([&suivi](const QString& cle) { return suivi.avant(cle); })
                              : std::function<bool(const QString&)>(),
                surImprimante
                    ? std::function<void(const QString&, bool)>([&suivi](const QString& cle, bool f) { suivi.apres(cle, f); })
                    : std::function<void(const QString&, bool)>());
            QApplication::restoreOverrideCursor();
            QString pdf;
            if (!essai && surImprimante) {
                pagePrinter().endRun();
            } else if (!essai) {
                // Keeps only the letters really merged. After a failure the list is empty, and as
                // 0 equals 0 faireEnUne still calls endRun, which closes the run with no letter to
                // record.
                lettres = r.ok ? r.cles : QStringList();
                faireEnUne([&] {
                    pdf = pagePrinter().endRun();
                    return !pdf.isEmpty();
                });
            }
            // The screen was deleted while printing; none of its members may be touched from here
            // on.
            if (!moi)
                return;
            if (!pdf.isEmpty() && suivi.faites() > 0)
                annoncerPdfEcrit(pdf);
        }
        noterLettres(suivi);
    }
    InitListeCampagnes();
}

// Closes the tracking of the letters and brings the screen in line with what was recorded. A
// number of zero or less means no campaign to show, and the screen stays as it is.
void FormMailing::noterLettres(SuiviLettres& suivi)
{
    const bool enregistree = suivi.enregistree();
    const qint64 num = suivi.terminer();
    Database db = OuvrirBase();
    if (!db || num <= 0)
        return;
    remplissage_ = true;
    // The two cases differ in how the tree catches up: one has c_ follow the record under its
    // number, the other rebuilds the recipients without any filter condition.
    if (enregistree)
        c_.suivreEnregistrement(db, num, *liste_, TreeView1_);
    else
        c_.InitListe(db, *liste_, QString(), false);
    remplissage_ = false;
    afficher();
}

void FormMailing::runEmailSms(Database db)
{
    if (!db)
        return;
    // The run works on copies taken now. Events are handled while it sends, so a subject or
    // template changed on screen meanwhile does not alter the messages still to go.
    ParametresRun p;
    p.numCampagne = nombreEnTete(c_.Num);
    p.typeModele = c_.TypeModele;
    p.corps = corps_;
    p.sujet = Sujet_->text();
    p.expediteur = Expediteur_->text();
    p.modele = c_.Modele;
    p.nbRealise = int(nombreEnTete(c_.NbRealise));
    p.nonConfirmesLaisses = nonConfirmesLaisses_;
    p.raisonSociale = readSetting(keys::RaisonSociale);
    p.emailSociete = readSetting(keys::EmailSociete);
    p.utilisateur = state().Utilisateur;
    p.monEmail = readSetting(keys::MonEmail);
    // A hook, when set, supplies the sending services in place of the program's own.
    ServicesEnvoi s = servicesRun() ? servicesRun()() : servicesProgramme();
    QPointer<FormMailing> moi(this);
    // Handling pending events here is what lets a click on the stop button get through while the
    // run holds the thread. A screen that has been deleted counts as a stop request.
    s.arretDemande = [moi] {
        QApplication::processEvents();
        return !moi || moi->c_.ArretCampagne;
    };
    // Since events are handled during the run, this flag and the disabled buttons keep a second
    // start, a save, a deletion or the opening of another campaign from cutting in.
    runEnCours_ = true;
    remplissage_ = true;  // the run unticks what it handles; the count stays the saved one
    for (BoutonOrv* b : {ImageSave_, ImageStart_, Supprimer_})
        b->setEnabled(false);
    const int total = int(nombreEnTete(c_.NbDestinataires));
    // Called with the number done so far, it updates the fields and the footer, for example "Envoi
    // en cours : 12 / 80". It does nothing once the screen is gone.
    const ResultatRun r = executerEnvoi(db, *liste_, p, s, [moi, total](int n) {
        if (!moi)
            return;
        moi->c_.setNbRealise(QString::number(n));
        moi->afficher();
        AfficherInfo(QStringLiteral("Envoi en cours : %1 / %2").arg(n).arg(total));
    });
    // Tested before any member is used, since the screen may have been closed during the sending.
    if (!moi)
        return;
    runEnCours_ = false;
    remplissage_ = false;
    for (BoutonOrv* b : {ImageSave_, ImageStart_, Supprimer_})
        b->setEnabled(true);
    // The final figure comes from the run's result and replaces the last one given by the progress
    // callback.
    c_.setNbRealise(QString::number(r.nbRealise));
    afficher();
    // The user asked for this stop, so a line in the footer is enough and no message box follows.
    if (r.fin == FinRun::Arretee) {
        AfficherInfo(QStringLiteral("Campagne suspendue"));
        return;
    }
    // The footer no longer says a run is going on once it has ended.
    if (r.fin == FinRun::Terminee)
        AfficherInfo(r.echecs || r.nonConfirmes ? QStringLiteral("Envoi fait, avec des incidents") : MessageEnvoiTermine);
    else if (r.fin == FinRun::ServeurMuet || r.fin == FinRun::BaseIndisponible)
        AfficherInfo(QStringLiteral("Campagne interrompue"));
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (r.fin == FinRun::Terminee)
        InitListeCampagnes();
}

// Only records the request in c_. The run or the printing ends when its own test of the flags in
// c_ next comes round.
void FormMailing::arreter() { c_.arreter(); }

// --- Phoning panel ------------------------------------------------------------------------------

void FormMailing::construirePhoning(QWidget* parent)
{
    auto* cadre = new Cadre(QStringLiteral("Phoning"), parent);
    cadre->setObjectName(QStringLiteral("CadrePhoning"));
    cadre->setMinimumHeight(twipsToPixels(4200));
    CadrePhoning_ = cadre;
    auto* g = new QGridLayout(cadre->corps());
    g->setContentsMargins(0, 0, 0, 0);
    auto* saisie = new QLabel(QStringLiteral("Saisie rapide"), cadre->corps());
    TexteSaisi_ = new QLineEdit(cadre->corps());
    TexteSaisi_->setObjectName(QStringLiteral("TexteSaisi"));
    // Return and Enter in this field save the note, through eventFilter.
    TexteSaisi_->installEventFilter(this);
    g->addWidget(saisie, 0, 0);
    g->addWidget(TexteSaisi_, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Résultat de l'appel téléphonique"), cadre->corps()), 1, 0, 1, 4);
    auto* boutons = new QGridLayout;
    // Two rows of three: button 4 lands in row 1, column 1. The same index picks the label here
    // and the result text saved by resultat, so the two can't drift apart.
    for (int i = 0; i < 6; ++i) {
        resultats_[i] = new BoutonOrv(libellesResultats()[i], cadre->corps());
        resultats_[i]->setObjectName(QStringLiteral("BoutonResultat%1").arg(i));
        boutons->addWidget(resultats_[i], i / 3, i % 3);
        connect(resultats_[i], &BoutonOrv::Click, this, [this, i] { resultat(i); });
    }
    g->addLayout(boutons, 2, 0, 1, 4);
    Societe_ = new QLabel(cadre->corps());
    Societe_->setObjectName(QStringLiteral("Societe"));
    Societe_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Keeps a company text that contains angle brackets from being read as markup.
    Societe_->setTextFormat(Qt::PlainText);
    Detail_ = new QPlainTextEdit(cadre->corps());
    Detail_->setObjectName(QStringLiteral("Detail"));
    Detail_->setReadOnly(true);
    g->addWidget(Societe_, 3, 0, 1, 1);
    g->addWidget(Detail_, 3, 1, 1, 3);
    Precedent_ = new BoutonOrv(QStringLiteral("Prec."), cadre->corps());
    Suivant_ = new BoutonOrv(QStringLiteral("Suiv"), cadre->corps());
    Appeler_ = new BoutonOrv(QStringLiteral("Appeler"), cadre->corps());
    ConsulterFiche_ = lien(QStringLiteral("Consulter la fiche société"), cadre->corps());
    ConsulterFiche_->installEventFilter(this);
    g->addWidget(Precedent_, 4, 0);
    g->addWidget(Suivant_, 4, 1);
    g->addWidget(Appeler_, 4, 2);
    g->addWidget(ConsulterFiche_, 4, 3);
    g->setColumnStretch(3, 1);
    // Moving to another recipient empties the quick entry, so that a half-typed note is not saved
    // under the next company.
    connect(Precedent_, &BoutonOrv::Click, this, [this] {
        TexteSaisi_->clear();
        chargerDestinataire(false);
    });
    connect(Suivant_, &BoutonOrv::Click, this, [this] {
        TexteSaisi_->clear();
        chargerDestinataire(true);
    });
    // The number is read at the moment of the click, so it is that of the recipient loaded then.
    connect(Appeler_, &BoutonOrv::Click, this, [this] { ComposerNumero(ph_.TelephoneDestinataire); });
    cadre->hide();
}

void FormMailing::montrerPhoning() { CadrePhoning_->setVisible(c_.TypeModele == TypePhoning); }

// Moves to the next or previous call of a saved campaign; one without a number has no events to go
// through. The panel is redrawn in either case, but the script is merged again only when a
// recipient was loaded.
void FormMailing::chargerDestinataire(bool suivant)
{
    Database db = OuvrirBase();
    if (!db || c_.Num.isEmpty())
        return;
    const qint64 num = nombreEnTete(c_.NumCampagne);
    const bool charge = suivant ? ph_.chargerSuivant(db, num, c_.DateCampagne.date(), liste_)
                                : ph_.chargerPrecedent(db, num, c_.DateCampagne.date(), liste_);
    afficherDestinataire();
    if (charge)
        choisirModele();
}

void FormMailing::afficherDestinataire()
{
    // The line ends are changed on a copy for display; the texts in ph_ keep theirs.
    Societe_->setText(QString(ph_.Societe).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Detail_->setPlainText(QString(ph_.Detail).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FormMailing::resultat(int index)
{
    Database db = OuvrirBase();
    // A negative event number means no call is loaded, so there is nothing to attach the result
    // to.
    if (ph_.NumEvt <= -1)
        return;
    if (!ph_.enregistrerResultat(db, libellesResultats()[index], state().Utilisateur))
        AfficherMessage(QStringLiteral("Le résultat de l'appel n'a pas pu être enregistré : il reste affiché et sera "
                                       "ajouté au prochain résultat enregistré."),
                        0);
    afficherDestinataire();
}

void FormMailing::noteRapide()
{
    Database db = OuvrirBase();
    const QString t = TexteSaisi_->text();
    // Entries of one or two characters are ignored: "ok" is left in the field, "oui" is saved.
    if (t.size() <= 2)
        return;
    const bool ecrit = ph_.noteRapide(db, t, state().Utilisateur);
    TexteSaisi_->clear();
    afficherDestinataire();
    if (!ecrit)
        AfficherMessage(QStringLiteral("La note n'a pas pu être enregistrée dans l'historique de la société."), 0);
}

void FormMailing::consulterFiche()
{
    // No recipient with a company is loaded, so the user is asked to choose one.
    if (ph_.NumSocDestinataire <= 0) {
        AfficherMessage(MessageChoisirContact, 0);
        return;
    }
    // The company screen is brought forward in the same work area first, and then told which
    // company to show.
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant)
        e->amenerDevant(parentWidget());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    callCompanyScreen(companyScreen().AfficherItem, ph_.NumSocDestinataire);
    QApplication::restoreOverrideCursor();
}

void FormMailing::supprimer()
{
    if (runEnCours_)
        return;
    Database db = OuvrirBase();
    if (!db)
        return;
    // The deletion changes the tree and the campaign list, hence the flag.
    remplissage_ = true;
    const bool fait = c_.supprimer(db, *liste_, TreeView1_);
    remplissage_ = false;
    // The preview, the subject and the call are emptied only if the deletion took place; otherwise
    // they still belong to the campaign on screen.
    if (fait) {
        pageVide();
        Sujet_->clear();
        ph_.reinitialiser();
        afficherDestinataire();
    }
    afficher();
}

// The filter window in campaign mode: its condition comes back through InitListe.
void FormMailing::filtrer()
{
    // Set before the window is opened, so that it is already in campaign mode while it is being
    // created.
    FormFiltre::CMailing() = true;
    if (!formFiltre())
        ouvrirFenetre(fenetre::Filtre);
    // Looked up again after the opening: if no filter window could be opened, the method ends
    // without doing anything more.
    if (FormFiltre* f = formFiltre()) {
        f->setQuelleListe(QStringLiteral("1"));
        f->show();
        f->raise();
    }
}

// Empty by default, and letters then go through pagePrinter(). A function put here receives each
// merged letter instead. It is static, so it applies to the whole program.
std::function<void(platform::TextControl&)>& FormMailing::imprimerLettre()
{
    static std::function<void(platform::TextControl&)> f;
    return f;
}

// Empty by default, in which case runEmailSms uses servicesProgramme().
std::function<ServicesEnvoi()>& FormMailing::servicesRun()
{
    static std::function<ServicesEnvoi()> s;
    return s;
}

// --- Loading and installation -----------------------------------------------------------------

FormMailing* ouvrirFormMailing(QWidget* zone)
{
    // There is one screen at a time: a live one is brought forward and the zone passed in is not
    // used.
    if (FormMailing* f = instanceMailing()) {
        f->show();
        f->raise();
        f->Form_Activate();
        return f;
    }
    // Without a zone given, the widget named ZoneEcrans is searched for in the top-level windows.
    // If none has it, the screen opens as a window of its own.
    if (!zone) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"ZoneEcrans")
                zone = w;
            else if (auto* z = w->findChild<QWidget*>(QStringLiteral("ZoneEcrans")))
                zone = z;
        }
    }
    auto* f = new FormMailing(zone);
    // Stored before the screen is shown, so that formMailing() already finds it during the
    // activation.
    instanceMailing() = f;
    f->show();
    f->raise();
    f->Form_Activate();
    return f;
}

// Meant to run at start-up, before the entries are used: it registers the screen, the panel
// entries and the windows, and fills the seams through which other modules reach campaigns without
// including this class.
void installFormMailing()
{
    EcranPrincipal ecran;
    ecran.amenerDevant = [](QWidget* zone) { ouvrirFormMailing(zone); };
    // Deleting through the QPointer sets it to null, and when no screen is open this deletes a
    // null pointer, which does nothing.
    ecran.decharger = [] { delete instanceMailing().data(); };
    enregistrerEcran(2, ecran);
    // The campaigns panel's entries: the campaigns screen brought forward in the work area,
    // starting a campaign of one kind.
    const struct {
        const QString& nom;
        void (FormMailing::*demarrer)();
        const char* id;
        int numero;
        const char* legende;
        unsigned conditions;
    } kinds[] = {
        {fenetre::CampagneCourrier, &FormMailing::TypeAdr, "courrier", 6, "Courrier postal", panneaux::Toujours},
        {fenetre::CampagnePhoning, &FormMailing::TypePhone, "phoning", 8, "Phoning", panneaux::Toujours},
        {fenetre::CampagneMailing, &FormMailing::TypeMail, "mailing", 9, "Mailing", panneaux::Couvrir},
    };
    for (const auto& k : kinds) {
        // Name and method are copied into the closures, because the table is local and gone by the
        // time an entry is clicked.
        const QString nom = k.nom;
        enregistrerFenetre(
            nom,
            [demarrer = k.demarrer] {
                // Before the main window exists there is no zone to pass, and ouvrirFormMailing
                // then looks for one itself.
                Principale* p = principale();
                FormMailing* f = ouvrirFormMailing(p ? p->zone() : nullptr);
                if (p)
                    p->setEcranEnCours(2);
                (f->*demarrer)();
            },
            panneaux::EntreePanneau(QString::fromUtf8(k.id), 2, QString::fromUtf8(k.legende))
                .avecNumero(k.numero)
                .avecAction([nom] {
                    // Opening the window already starts the campaign; the lines after it mark the
                    // campaigns screen as the current one.
                    ouvrirFenetre(nom);
                    state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
                    if (Principale* p = principale())
                        p->setEcranEnCours(2);
                })
                .avecConditions(k.conditions));
    }

    CommunicationWindows& w = communicationWindows();
    installSeam(w.demarrerCampagne, [](const QString& type) {
        ouvrirFormMailing()->demarrerType(type);
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("2"));
    });
    installSeam(w.InitListe, [] {
        // With no campaigns screen open the request is dropped, and the query below answers with
        // an empty string.
        if (FormMailing* f = formMailing())
            f->InitListe();
    });
    installSeam(w.typeCampagne, [] {
        FormMailing* f = formMailing();
        return f ? f->campagne().TypeCampagne : QString();
    });
    // The company and CV windows are given the seams installed just above, so these lines must
    // stay after them.
    installSeam(fenetresSocietes().FormMailing, w.demarrerCampagne);
    installSeam(fenetresSocietes().FormMailingInitListe, w.InitListe);
    installSeam(fenetresSocietes().FormMailingTypeCampagne, w.typeCampagne);
    installSeam(FormCV::crochets().FormMailing, w.demarrerCampagne);

    // The call and SMS windows.
    installSeam(w.appelTel, [](const QString& nom, const QString& numeros, qint32 numSoc) {
        QPointer<FormAppelTel> f = ouvrirFormAppelTel(numSoc);
        // A null name leaves the window's own name alone, whereas an empty one that is not null is
        // still written.
        if (!nom.isNull())
            f->setNom(nom);
        f->setText1(numeros);
    });
    installSeam(w.validerAppel, [] {
        // Validates a call only when its window is open and on screen.
        if (FormAppelTel* f = formAppelTel(); f && f->isVisible())
            f->Ok_Click();
    });
    installSeam(w.envoiSms, [](qint32 numContact) { ouvrirFormEnvoiSMS(numContact); });
    installSeam(fenetresSocietes().FormAppelTel, [](const QString& nom, const QString& numeros, qint32 numSoc) {
        // Goes through the shared table at the time of the call, so it follows whatever appelTel
        // holds then.
        communicationWindows().appelTel(nom, numeros, numSoc);
    });
    // The postal letter window: registered only, no window opens it.
    enregistrerFenetre(fenetre::EnvoiCourrier, [] { ouvrirFormEnvoiCourrier(); });
    enregistrerFenetre(fenetre::EnvoiCourrier2, [] { ouvrirFormEnvoiCourrier2(); });
    enregistrerFenetre(fenetre::EnvoiSMS, [] {
        // A registered window takes no argument, so the contact's number is read from the program
        // state. A text that is not a number gives 0, which setNumContact looks up like any other.
        ouvrirFormEnvoiSMS(state().fieldText(fields::FormEnvoiSMS::NumContact).toInt());
    });
}

}
