/*
 * Builds and drives the window where a message is written, and offers it to the other modules. One
 * window exists at a time, held by g_composition: instance() creates it and loads it either for an
 * ordinary message or, when ModifMailing is -1, for the body of a mailing. The body lives in a web
 * page that loads on its own time, so SetEditorHtml holds a text back until the page is ready and
 * LireHtmlEditeur may come back with nothing. Attachments are simply the files of one folder, from
 * which the list is rebuilt after each change. The rules on addresses, templates and sending are
 * in the composition functions; the methods here pass them the fields and write back the answers.
 * installFormEnvoiMail2 connects all this to the seams through which others open and fill the
 * window.
 */
#include "mail/ui/FormEnvoiMail2.h"

#include "companies/FormContactFields.h"
#include "mail/Composition.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/CompanyScreen.h"
#include "shared/ComposeWindow.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPublication.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/GridPlacer.h"
#include "shell/NomsFenetres.h"
#include "shell/ui/Navigation.h"
#include "templates/PagesEditeur.h"
#include "templates/RemplacerTout.h"
#include "templates/TablesModeles.h"
#include "users/Rights.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

using composition::ChampAdresse;

namespace {

// A QPointer, so it turns null when the window is destroyed. closeEvent clears it earlier, because
// a closed window is deleted only later by the event loop.
QPointer<FormEnvoiMail2> g_composition;

const QString kChampVisibleComposition = QStringLiteral("FormEnvoiMail2.Visible");

// A text as a script literal.
QString jsTexteComposition(const QString& texte)
{
    // A JSON document cannot be made from a bare string here, so the text goes into an array of
    // one and the brackets are cut off. The text a"b gives ["a\"b"], then "a\"b", its quotes
    // included; line breaks come out escaped as well, so any text fits in one script line.
    const QByteArray tableau = QJsonDocument(QJsonArray{texte}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(tableau.mid(1, tableau.size() - 2));
}

qint32 entierDe(const QString& texte) { return static_cast<qint32>(ValeurNumerique(texte)); }

// The main window's frame in twips: the window named "Principale" when there is one, else
// the screen.
QRect cadrePrincipalTwips()
{
    QRect r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale") && w->isVisible())
            r = w->frameGeometry();
    // A rectangle never assigned is not valid, which is how the absence of a visible main window
    // shows. The 1366 by 768 pixels serve only when Qt reports no screen either.
    if (!r.isValid()) {
        const QScreen* s = QGuiApplication::primaryScreen();
        r = s ? s->availableGeometry() : QRect(0, 0, 1366, 768);
    }
    return QRect(int(pixelsToTwips(r.left())), int(pixelsToTwips(r.top())), int(pixelsToTwips(r.width())),
                 int(pixelsToTwips(r.height())));
}

}

CrochetsComposition& crochetsComposition()
{
    // Created at the first call, so it is ready for code that runs while static objects are still
    // being set up.
    static CrochetsComposition c;
    return c;
}

// Never creates the window: null means none is open. Callers that only ask a question use this
// instead of instance().
FormEnvoiMail2* FormEnvoiMail2::existing() { return g_composition; }

FormEnvoiMail2* FormEnvoiMail2::instance()
{
    if (!g_composition) {
        // Assigned before the loading starts: both loads let pending events run, and a call to
        // instance() from one of them must find this window rather than create a second.
        g_composition = new FormEnvoiMail2();
        // ModifMailing is read only here, at creation, so it must be set before the call; an
        // already open window keeps the form it was loaded in.
        if (ModifMailing == -1)
            g_composition->chargerCampagne();
        else
            g_composition->chargerNormal();
    }
    return g_composition;
}

FormEnvoiMail2::FormEnvoiMail2() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FormEnvoiMail2"));
    setWindowTitle(QStringLiteral("Message"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Held in a member, so that the file dialog can be replaced by another way of choosing;
    // ChoisirPiecesJointes calls whatever stands here.
    choisirFichiers = [this](const QString& dossier) {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Sélection d'une pièce jointe"), dossier,
                                             QStringLiteral("Fichiers (*)"));
    };
    construire();
}

FormEnvoiMail2::~FormEnvoiMail2()
{
    // Also covers a window destroyed without having been closed.
    state().setField(kChampVisibleComposition, false);
}

// ------------------------------------------------------------------ building the window

void FormEnvoiMail2::construire()
{
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    construireBarre(racine);

    auto* corps = new QHBoxLayout();
    corps->setContentsMargins(8, 8, 8, 8);
    corps->setSpacing(8);

    construireModeles(corps);

    auto* droite = new QVBoxLayout();
    droite->setSpacing(6);
    construireChampsHaut(droite);
    construireChampsCaches();
    construirePiecesJointes(droite);
    construireEditeur(droite);

    corps->addLayout(droite, 1);
    racine->addLayout(corps, 1);

    // These come last because they connect to the address fields and to the editor created above.
    construireCompletion();
    construireBulle();
    relierEditeur();
}

QLineEdit* FormEnvoiMail2::texte(const char* nom)
{
    // The field starts as a child of the window; adding it to a layout later moves it under that
    // layout's widget. Those never laid out stay here and are hidden.
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nom));
    return e;
}

// The toolbar band.
void FormEnvoiMail2::construireBarre(QVBoxLayout* racine)
{
    auto* bande = new QFrame(this);
    bande->setObjectName(QStringLiteral("Shape1"));
    bande->setStyleSheet(QStringLiteral("#Shape1 { background: white; border-bottom: 1px solid #9DB3D6; }"));
    auto* barre = new QHBoxLayout(bande);
    barre->setContentsMargins(8, 4, 8, 4);
    // The position in this table is the number ImageBouton_Click switches on, so rows and cases
    // must change together.
    const struct {
        const char* texte;
        const char* bulle;
        QStyle::StandardPixmap image;
    } boutons[6] = {
        {"Envoyer", "Envoyer le message", QStyle::SP_ArrowRight},
        {"Répondre", "Répondre", QStyle::SP_ArrowBack},
        {"Joindre", "Ajouter des pièces jointes", QStyle::SP_FileDialogStart},
        {"Signature", "Insérer la signature", QStyle::SP_FileDialogContentsView},
        {"Modèles", "Gestion des modèles", QStyle::SP_FileDialogDetailedView},
        {"Serveur", "Serveur de messagerie", QStyle::SP_ComputerIcon},
    };
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(bande);
        b->setObjectName(QStringLiteral("ImageBouton%1").arg(i));
        b->setText(QString::fromUtf8(boutons[i].texte));
        b->setToolTip(QString::fromUtf8(boutons[i].bulle));
        b->setIcon(style()->standardIcon(boutons[i].image));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->installEventFilter(this);
        connect(b, &QToolButton::clicked, this, [this, i] { ImageBouton_Click(i); });
        ImageBouton[i] = b;
        // Before the last button comes the stretch, which pushes the view button, the line and the
        // server button to the right end of the band. The view button stays hidden until
        // AfficherModele meets a template containing a form.
        if (i == 5) {
            barre->addStretch(1);
            btnViewForm = new QPushButton(QStringLiteral("Vue Formulaire"), bande);
            btnViewForm->setObjectName(QStringLiteral("btnViewForm"));
            btnViewForm->hide();
            connect(btnViewForm, &QPushButton::clicked, this, &FormEnvoiMail2::btnViewForm_Click);
            barre->addWidget(btnViewForm);
            auto* ligne = new QFrame(bande);
            ligne->setObjectName(QStringLiteral("Line3"));
            ligne->setFrameShape(QFrame::VLine);
            barre->addWidget(ligne);
        }
        barre->addWidget(b);
    }
    racine->addWidget(bande);
}

// The template list.
void FormEnvoiMail2::construireModeles(QHBoxLayout* corps)
{
    // Kept in one frame so that chargerCampagne can hide the caption and the list together.
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* colonne = new QVBoxLayout(Frame2);
    colonne->setContentsMargins(0, 0, 0, 0);
    auto* titreModeles = new QLabel(QStringLiteral("Modèles de messages"), Frame2);
    titreModeles->setObjectName(QStringLiteral("Label2_4"));
    colonne->addWidget(titreModeles);
    ListeModeles = new QListWidget(Frame2);
    ListeModeles->setObjectName(QStringLiteral("ListeModeles"));
    connect(ListeModeles, &QListWidget::itemClicked, this, &FormEnvoiMail2::ListeModeles_Click);
    colonne->addWidget(ListeModeles);
    Frame2->setFixedWidth(twipsToPixels(3400));
    corps->addWidget(Frame2);
}

// The sender, the recipients and the subject under their captions, the send options beside them.
void FormEnvoiMail2::construireChampsHaut(QVBoxLayout* droite)
{
    // One container for all the fields and options of the top, so that a mailing hides them in one
    // step.
    champsHaut_ = new QWidget(this);
    auto* grille = new QGridLayout(champsHaut_);
    grille->setContentsMargins(0, 0, 0, 0);
    grille->setHorizontalSpacing(6);
    grille->setVerticalSpacing(4);
    const GridPlacer grillePlace{grille, champsHaut_};
    Emetteur = texte("Emetteur");
    Destinataire = texte("Destinataire");
    Copie = texte("Copie");
    CopieI = texte("CopieI");
    Sujet = texte("Sujet");
    UtiliserMailSoc = new QPushButton(QStringLiteral("Email société"), champsHaut_);
    UtiliserMailSoc->setObjectName(QStringLiteral("UtiliserMailSoc"));
    UtiliserMailSoc->setFlat(true);
    UtiliserMailSoc->setCursor(Qt::PointingHandCursor);
    UtiliserMailSoc->setStyleSheet(QStringLiteral("QPushButton { color: #1F4E99; text-decoration: underline; }"));
    connect(UtiliserMailSoc, &QPushButton::clicked, this, &FormEnvoiMail2::UtiliserMailSoc_Click);
    // The numbers Image1_Click tells the fields apart by: 0 for the recipient, 7 for the copy, and
    // 2 for the blind copy. They follow the order of the rows, not their own.
    const int index1[3] = {0, 7, 2};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QToolButton(champsHaut_);
        b->setObjectName(QStringLiteral("Image1_%1").arg(index1[i]));
        b->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
        b->setToolTip(QStringLiteral("Contacts de la société"));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, n = index1[i]] { Image1_Click(n); });
        Image1[i] = b;
    }
    // One entry per row from top to bottom, with the widget placed at its right. The subject has
    // none, so its third column stays empty.
    const struct {
        const char* libelle;
        QLineEdit* champ;
        QWidget* aCote;
    } lignes[] = {{"Emetteur", Emetteur, UtiliserMailSoc},
                  {"Destinataire", Destinataire, Image1[0]},
                  {"En copie", Copie, Image1[1]},
                  {"CCi", CopieI, Image1[2]},
                  {"Objet", Sujet, nullptr}};
    int r = 0;
    for (const auto& l : lignes) {
        grillePlace.field(r, QString::fromUtf8(l.libelle), l.champ)->setBuddy(l.champ);
        if (l.aCote)
            grille->addWidget(l.aCote, r, 2);
        ++r;
    }
    auto* options = new QVBoxLayout();
    const auto option = [this, options](const char* nom, const char* libelle) {
        auto* c = new QCheckBox(QString::fromUtf8(libelle), champsHaut_);
        c->setObjectName(QString::fromLatin1(nom));
        options->addWidget(c);
        return c;
    };
    HautePriorite = option("HautePriorite", "Message de haute priorité");
    AvisLecture = option("AvisLecture", "Demander un avis de lecture");
    AccuseReception = option("AccuseReception", "Demander un accusé de réception");
    Outlookavantenvoi = option("Outlookavantenvoi", "Ouvrir dans Outlook avant envoi");
    // Hidden until chargerNormal finds that the send options call for it.
    Outlookavantenvoi->hide();
    connect(Outlookavantenvoi, &QCheckBox::toggled, this, [this](bool coche) {
        // Kept twice: in the member, and in the program state, where code without access to the
        // window can read it.
        OutlookEnvoiIndirect = coche ? 1 : 0;
        state().setField(QStringLiteral("FormEnvoiMail2.OutlookEnvoiIndirect"), OutlookEnvoiIndirect);
    });
    options->addStretch(1);
    // Spans the five rows of the table above; a row added there needs this count raised.
    grille->addLayout(options, 0, 3, 5, 1);
    grille->setColumnStretch(1, 1);
    droite->addWidget(champsHaut_);
}

// The hidden record fields.
void FormEnvoiMail2::construireChampsCaches()
{
    NumSoc = texte("NumSoc");
    NumContact = texte("NumContact");
    NumCV = texte("NumCV");
    Nom = texte("Nom");
    Prenom = texte("Prenom");
    for (QLineEdit* e : {NumSoc, NumContact, NumCV, Nom, Prenom})
        e->hide();
    // "-1" stands for "not given": chargerNormal replaces it with the numbers of the prospect
    // screen, and societeDuMessage treats it as no company.
    NumSoc->setText(QStringLiteral("-1"));
    NumContact->setText(QStringLiteral("-1"));
    Nom->setText(QStringLiteral("nom"));
}

// The attachments.
void FormEnvoiMail2::construirePiecesJointes(QVBoxLayout* droite)
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* pj = new QGridLayout(Frame1);
    pj->setContentsMargins(6, 4, 6, 4);
    GridPlacer{pj, Frame1}.caption(QStringLiteral("Documents joints (Copier-Coller ou parcourir)"), 0, 0);
    WebBrowser1 = new QListWidget(Frame1);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setViewMode(QListView::ListMode);
    WebBrowser1->setFlow(QListView::LeftToRight);
    WebBrowser1->setWrapping(true);
    WebBrowser1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Both the list and its viewport need this, as they do the event filter below: drag and drop
    // events arrive at the viewport, key presses at the list itself.
    WebBrowser1->setAcceptDrops(true);
    WebBrowser1->viewport()->setAcceptDrops(true);
    WebBrowser1->setDropIndicatorShown(true);
    WebBrowser1->setFixedHeight(twipsToPixels(900));
    WebBrowser1->installEventFilter(this);
    WebBrowser1->viewport()->installEventFilter(this);
    pj->addWidget(WebBrowser1, 1, 0, 2, 1);
    AjouterPJ = new BoutonOrv(QStringLiteral("Parcourir..."), Frame1);
    AjouterPJ->setObjectName(QStringLiteral("AjouterPJ"));
    connect(AjouterPJ, &BoutonOrv::Click, this, &FormEnvoiMail2::AjouterPJ_Click);
    BtnPjCand = new BoutonOrv(QStringLiteral("PJ Candidat"), Frame1);
    BtnPjCand->setObjectName(QStringLiteral("BtnPjCand"));
    BtnPjCand->setToolTip(QStringLiteral("Ajouter un document candidat"));
    connect(BtnPjCand, &BoutonOrv::Click, this, &FormEnvoiMail2::BtnPjCand_Click);
    pj->addWidget(AjouterPJ, 1, 1);
    pj->addWidget(BtnPjCand, 2, 1);
    pj->setColumnStretch(0, 1);
    droite->addWidget(Frame1);
}

// The editor, and under it the mailing's ready button.
void FormEnvoiMail2::construireEditeur(QVBoxLayout* droite)
{
    CKEditor = new platform::HtmlView(platform::HtmlView::Mode::Editor, this);
    CKEditor->setObjectName(QStringLiteral("CKEditor"));
    droite->addWidget(CKEditor, 1);

    MailingRdy = new BoutonOrv(QStringLiteral("Prêt pour mailing"), this);
    MailingRdy->setObjectName(QStringLiteral("MailingRdy"));
    // Shown only by chargerCampagne.
    MailingRdy->hide();
    connect(MailingRdy, &BoutonOrv::Click, this, &FormEnvoiMail2::MailingRdy_Click);
    auto* basDroite = new QHBoxLayout();
    basDroite->addStretch(1);
    basDroite->addWidget(MailingRdy);
    droite->addLayout(basDroite);
}

// The completion lists float under the field they serve.
void FormEnvoiMail2::construireCompletion()
{
    // In no layout, so that it can lie over the other widgets; placerSous gives it its place each
    // time it opens.
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    // Both signals lead to the same method: a click chooses a line, and so does the keyboard once
    // the down arrow has moved into the list.
    connect(List1, &QListWidget::itemClicked, this, &FormEnvoiMail2::List1_Click);
    connect(List1, &QListWidget::itemActivated, this, &FormEnvoiMail2::List1_Click);
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    List2->hide();
    connect(List2, &QListWidget::itemChanged, this, &FormEnvoiMail2::List2_ItemCheck);
    // textChanged also fires when the program itself sets the text. The methods that fill these
    // fields from a list therefore raise remplissage_, which completer checks first.
    connect(Destinataire, &QLineEdit::textChanged, this, [this] { completer(ChampAdresse::Destinataire); });
    connect(Copie, &QLineEdit::textChanged, this, [this] { completer(ChampAdresse::Copie); });
    connect(CopieI, &QLineEdit::textChanged, this, [this] { completer(ChampAdresse::CopieI); });
    for (QLineEdit* e : {Destinataire, Copie, CopieI})
        e->installEventFilter(this);
}

// The tooltip panel, hidden every two seconds.
void FormEnvoiMail2::construireBulle()
{
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setStyleSheet(QStringLiteral("#Frame3 { background: #FFFFE1; border: 1px solid #888; }"));
    ToolTip = new QLabel(Frame3);
    ToolTip->setObjectName(QStringLiteral("ToolTip"));
    (new QHBoxLayout(Frame3))->addWidget(ToolTip);
    Frame3->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, Frame3, &QWidget::hide);
    Timer1->start();
}

// The editor's pages, and what reaches the page once it has loaded.
void FormEnvoiMail2::relierEditeur()
{
    // The pages are installed under the starting folder, or under the program's folder when none
    // is set; every page loaded later is taken from the folder returned here.
    dossierPages_ = installerPagesEditeur(state().CheminInitial.isEmpty() ? platform::programFolder()
                                                                          : state().CheminInitial);
    connect(CKEditor, &platform::HtmlView::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        // Sent again after each load, since a newly loaded page has lost the script variables of
        // the one before.
        const QString politique = jsTexteComposition(readSetting(keys::AdresseWebImages));
        // The form page takes its own text, contenuFormulaire_, and returns: a body held back in
        // pageEnAttente_ is meant for the editor page only.
        if (CKEditor->url().toLocalFile().endsWith(QLatin1String("/DHTML.html"))) {
            CKEditor->runScript(QStringLiteral("politiqueImages = %1; document.getElementById('htmlcontent').value = %2; "
                                               "SetHTML();")
                                    .arg(politique, jsTexteComposition(contenuFormulaire_)));
            return;
        }
        CKEditor->runScript(QStringLiteral("politiqueImages = %1;").arg(politique));
        // The body given while the page loaded reaches it now.
        if (attenteCorps_) {
            // Lowered before the call, because SetEditorHtml raises it again if the view should
            // already be loading another page.
            attenteCorps_ = false;
            SetEditorHtml(pageEnAttente_);
        }
    });
}


// ------------------------------------------------------------------ loading

void FormEnvoiMail2::chargerNormal()
{
    // The load for an ordinary message. The window is shown early, empty, and the sender, the
    // record numbers, the attachments and the templates are filled in afterwards; isLoaded_ is set
    // only at the end.
    ProgramState& st = state();
    // Raw: an empty mode reads 0 here (the mail client), not the key's default.
    const composition::Options o =
        composition::optionsEnvoi(st.setting(keys::TypeEnvoi), readSetting(keys::EnvoiDirectOutlook));
    Outlookavantenvoi->setVisible(o.outlookVisible);
    if (o.outlookVisible) {
        Outlookavantenvoi->setChecked(o.outlookCoche);
        // After setChecked, not before: ticking the box runs the handler that writes 0 or 1 into
        // this member, and the value from the options has to prevail.
        OutlookEnvoiIndirect = o.OutlookEnvoiIndirect;
    }
    HautePriorite->setEnabled(o.prioriteActive);
    AccuseReception->setEnabled(o.accuseActive);
    MailingRdy->hide();
    JournaliserDebug(QStringLiteral("FormEnvoiMail2.Load"), QStringLiteral("Loading"), QString());
    BtnPjCand->setLibelle(QStringLiteral("PJ Candidat"));
    appliquerBtnPjCand();
    ModeVueFormulaire_ = false;

    // The frame is worked out in twips from the main window's and turned back into pixels for Qt.
    const QRect p = cadrePrincipalTwips();
    const composition::Cadre c = composition::cadreFenetre(p.left(), p.top(), p.width(), p.height());
    setGeometry(twipsToPixels(c.gauche), twipsToPixels(c.haut), twipsToPixels(c.largeur), twipsToPixels(c.hauteur));
    CKEditor->loadFile(dossierPages_ + QStringLiteral("/editor.html"));
    show();
    raise();
    state().setField(kChampVisibleComposition, true);
    // Lets the window appear before the rest of the loading. The editor page may finish loading in
    // here, as may any other waiting event.
    processPendingEvents();

    const composition::Expediteur e =
        composition::expediteurAuChargement(st.Utilisateur, readSetting(keys::MonEmail),
                                            readSetting(keys::EmailSociete),
                                            readSetting(keys::RaisonSociale));
    // No value means the field is to be left alone, which differs from an empty sender.
    if (e.emetteur)
        Emetteur->setText(*e.emetteur);
    UtiliserMailSoc->setText(e.libelle);
    UtiliserMailSoc->setEnabled(e.libelleActif);
    UtiliserMailSoc->setVisible(e.libelleVisible);

    // Defaults from the prospect screen. The opener in installFormEnvoiMail2 writes its fields
    // after this load, so the numbers it is given replace these.
    if (NumSoc->text() == QLatin1String("-1"))
        NumSoc->setText(st.fieldText(fields::FormProspect::Num));
    if (NumContact->text() == QLatin1String("-1"))
        NumContact->setText(st.fieldText(fields::FormProspect::NumContact));

    const QString dossier = dossierPjMail();
    // A caller that has already put files in the folder sets NoCleanPj beforehand to keep them. It
    // counts for one load only, hence the reset below.
    if (composeWindow().NoCleanPj == 0) {
        JournaliserDebug(QStringLiteral("FormEnvoiMail2.Load"), dossier, QStringLiteral("Vidage"));
        // When the folder cannot be emptied the load stops here, with the window visible but the
        // template list unfilled and isLoaded_ not yet set.
        if (!CleanPjMail()) {
            AfficherMessage(QStringLiteral("Composition du mail impossible..."), 1);
            return;
        }
    }
    composeWindow().NoCleanPj = 0;
    rafraichirPj();
    TousEnCopie_ = TousEnCopieI_ = false;
    BoutonSurvole = -1;
    InitListe();
    isLoaded_ = true;
    JournaliserDebug(QStringLiteral("FormEnvoiMail2.Load"), QStringLiteral("Loaded"), QString());
}

void FormEnvoiMail2::chargerCampagne()
{
    // The load for a mailing's body: only the editor and the ready button stay in sight. No
    // sender, number or attachment is prepared, and the attachment folder is not touched.
    MailingRdy->setLibelle(QStringLiteral("Prêt pour mailing"));
    MailingRdy->show();
    for (QWidget* w : {static_cast<QWidget*>(champsHaut_), static_cast<QWidget*>(Frame1), static_cast<QWidget*>(Frame2)})
        w->hide();
    for (QToolButton* b : ImageBouton)
        b->hide();
    const QRect p = cadrePrincipalTwips();
    const composition::Cadre c = composition::cadreFenetre(p.left(), p.top(), p.width(), p.height());
    setGeometry(twipsToPixels(c.gauche), twipsToPixels(c.haut), twipsToPixels(c.largeur), twipsToPixels(c.hauteur));
    CKEditor->loadFile(dossierPages_ + QStringLiteral("/editor.html"));
    show();
    raise();
    state().setField(kChampVisibleComposition, true);
    processPendingEvents();
    BtnPjCand->hide();
    isLoaded_ = true;
    OutlookEnvoiIndirect = -2;
}

void FormEnvoiMail2::closeEvent(QCloseEvent* e)
{
    // Done here and not left to the destructor, which runs only later. Resetting ModifMailing
    // makes the next instance() load an ordinary message again, so whoever wants a mailing must
    // set it after the close.
    isLoaded_ = false;
    ModifMailing = 0;
    state().setField(kChampVisibleComposition, false);
    // Unloaded: the next access loads a new window.
    if (g_composition == this)
        g_composition = nullptr;
    QWidget::closeEvent(e);
}

void FormEnvoiMail2::changeEvent(QEvent* e)
{
    // The CV screen may have moved to another candidate while this window was in the background,
    // so the button is decided again each time the window becomes active.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        appliquerBtnPjCand();
    QWidget::changeEvent(e);
}

void FormEnvoiMail2::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The lists are in no layout, so they have to be moved by hand when their field changes place
    // or width.
    if (List1->isVisible())
        placerSous(List1, champ(champList1_));
    if (List2->isVisible())
        placerSous(List2, champ(champList2_));
}

bool FormEnvoiMail2::eventFilter(QObject* o, QEvent* e)
{
    // Toolbar hover: the picture under the pointer is the one shown raised.
    for (int i = 0; i < 6; ++i)
        if (o == ImageBouton[i] && e->type() == QEvent::Enter && BoutonSurvole != i)
            BoutonSurvole = i;
    // The attachment view takes dropped and pasted files, and Suppr removes the selected ones.
    if (o == WebBrowser1->viewport() || o == WebBrowser1) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // The enter and move events derive from QDropEvent, so one cast serves for both.
            // Accepting them is what allows the drop to follow.
            auto* d = static_cast<QDropEvent*>(e);
            if (d->mimeData()->hasUrls()) {
                d->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            // Addresses that are not local files are passed over, as there is nothing to copy from
            // disk.
            QStringList fichiers;
            for (const QUrl& u : d->mimeData()->urls())
                if (u.isLocalFile())
                    fichiers << u.toLocalFile();
            joindre(fichiers);
            d->acceptProposedAction();
            return true;
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Paste is taken over completely: it returns true even when the clipboard holds no
            // file, so the list never handles it itself.
            if (k->matches(QKeySequence::Paste)) {
                QStringList fichiers;
                if (const QMimeData* m = QApplication::clipboard()->mimeData())
                    for (const QUrl& u : m->urls())
                        if (u.isLocalFile())
                            fichiers << u.toLocalFile();
                joindre(fichiers);
                return true;
            }
            if (k->key() == Qt::Key_Delete) {
                // A line's text is the file's name in the attachment folder, so the file is
                // deleted there and the list rebuilt from what remains.
                for (QListWidgetItem* it : WebBrowser1->selectedItems())
                    QFile::remove(QDir(dossierPjMail()).filePath(it->text()));
                rafraichirPj();
                return true;
            }
        }
    }
    // Escape closes an open completion list; the down arrow enters it.
    if ((o == Destinataire || o == Copie || o == CopieI) && e->type() == QEvent::KeyPress && List1->isVisible()) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape) {
            List1->hide();
            return true;
        }
        if (k->key() == Qt::Key_Down) {
            List1->setFocus();
            // With two lines or more the second becomes current; with a single one min(1, 0) gives
            // the first. An empty list gives -1, which selects nothing.
            List1->setCurrentRow(std::min(1, List1->count() - 1));
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void FormEnvoiMail2::appliquerBtnPjCand()
{
    // Shown as soon as the CV screen holds a company number other than zero; BtnPjCand_Click asks
    // for a positive one.
    BtnPjCand->setVisible(ValeurNumerique(state().fieldText(fields::FormCV::NumSoc)) != 0);
}

// ------------------------------------------------------------------ the attachment folder

QStringList FormEnvoiMail2::fichiersJoints() const { return composition::fichiersPj(dossierPjMail()); }

void FormEnvoiMail2::rafraichirPj()
{
    // The folder is the only record of what is attached, so the list is always rebuilt whole from
    // it. The program's own changes therefore end with this call.
    WebBrowser1->clear();
    QFileIconProvider icones;
    const QString dossier = dossierPjMail();
    for (const QString& n : fichiersJoints())
        WebBrowser1->addItem(new QListWidgetItem(icones.icon(QFileInfo(QDir(dossier).filePath(n))), n));
}

bool FormEnvoiMail2::CleanPjMail()
{
    const QString dossier = dossierPjMail();
    // Nothing to do when the folder is there and holds no files. A missing folder goes on to
    // viderDossier, although there is nothing in it to list.
    if (composition::fichiersPj(dossier).isEmpty() && QDir(dossier).exists())
        return true;
    if (!composition::viderDossier(dossier)) {
        AfficherMessage(QStringLiteral("Problème de gestion du dossier temporaire"), 1);
        return false;
    }
    rafraichirPj();
    return true;
}

void FormEnvoiMail2::joindre(const QStringList& fichiers)
{
    // The list is rebuilt after all the copies, so it shows what is really in the folder rather
    // than what was asked for.
    const QString dossier = dossierPjMail();
    for (const QString& f : fichiers)
        composition::copierDans(f, dossier);
    rafraichirPj();
}

// Adds one file to the attachments. An empty path only brings the list up to date, which suits a
// caller that wrote into the folder itself.
void FormEnvoiMail2::SendMailto(qint32, qint32, const QString& chemin)
{
    if (!chemin.isEmpty())
        composition::copierDans(chemin, dossierPjMail());
    rafraichirPj();
}

void FormEnvoiMail2::ChoisirPiecesJointes(QString dossier)
{
    // The folder is taken by value because it may be replaced here: a company without a documents
    // folder starts the dialog in the user's home.
    if (!QFileInfo(dossier).isDir())
        dossier = QDir::homePath();
    const QStringList fichiers = choisirFichiers ? choisirFichiers(dossier) : QStringList();
    if (fichiers.isEmpty())
        return;
    joindre(fichiers);
}

QString FormEnvoiMail2::societeDuMessage() const
{
    // A message written for a person (a candidate from the card) is that person's company's,
    // whatever the company screen shows.
    const QString propre = NumSoc->text().trimmed();
    // A NumSoc of "-1", "0" or nothing fails the test, and the company shown on the prospect
    // screen is used instead.
    return ValeurNumerique(propre) > 0 ? propre : state().fieldText(fields::FormProspect::Num);
}

void FormEnvoiMail2::AjouterPJ_Click()
{
    const QString num = societeDuMessage();
    ChoisirPiecesJointes(ValeurNumerique(num) > 0 ? composition::dossierDocuments(num) : QDir::homePath());
}

void FormEnvoiMail2::BtnPjCand_Click()
{
    const QString num = state().fieldText(fields::FormCV::NumSoc);
    // Checked again because the button's visibility dates from the last time the window became
    // active, and the candidate may have been left since.
    if (!(ValeurNumerique(num) > 0)) {
        BtnPjCand->hide();
        AfficherMessage(QStringLiteral("Pas de candidat sélectionné...."), 1);
        return;
    }
    ChoisirPiecesJointes(composition::dossierDocuments(QString::number(entierDe(num))));
}

// ------------------------------------------------------------------ the editor page

QVariant FormEnvoiMail2::executer(const QString& script, bool* ok)
{
    // A page that never answers costs five seconds, not the window.
    return CKEditor->runScriptAndWait(script, 5000, ok);
}

// Puts a text into the editor page, now or when its load ends. A second text given during the same
// load replaces the first, so only the last one arrives; the handler in relierEditeur delivers it.
void FormEnvoiMail2::SetEditorHtml(const QString& contenu)
{
    if (CKEditor->isLoading()) {
        pageEnAttente_ = contenu;
        attenteCorps_ = true;
        return;
    }
    CKEditor->runScript(QStringLiteral("document.getElementById('htmlcontent').value = %1; SetHTML();")
                            .arg(jsTexteComposition(contenu)));
}

std::optional<QString> FormEnvoiMail2::LireHtmlEditeur()
{
    // No value means the page did not answer, which callers must keep apart from an empty message:
    // taking it for one would lose what the user wrote. ModeVueFormulaire_ chooses the script, so
    // it must match the page actually loaded, since the two pages have different functions and
    // fields.
    bool ok = false;
    const QVariant v = ModeVueFormulaire_
                           ? executer(QStringLiteral("ChargerContenu(); document.getElementById('contenu').value"), &ok)
                           : executer(QStringLiteral("GetXHTML(); document.getElementById('htmlcontent').value"), &ok);
    if (!ok || v.typeId() != QMetaType::QString) {
        JournaliserErreur(QStringLiteral("FromModele.CkGetHtml"), 0,
                          ModeVueFormulaire_ ? QStringLiteral("ChargerContenu") : QStringLiteral("GetXHTML"));
        return std::nullopt;
    }
    return v.toString();
}

void FormEnvoiMail2::AfficherVueFormulaire(const QString& contenu)
{
    const QString temp = platform::privateTempFolder();
    const QString copie = temp + QStringLiteral("/DHTML.html");
    // QFile::copy does not overwrite, so the earlier copy has to go first.
    QFile::remove(copie);
    QFile::copy(dossierPages_ + QStringLiteral("/DHTML.html"), copie);
    EcrireFichier(temp + QStringLiteral("/email.html"), contenu, 0);
    // Set before the load starts, because the handler in relierEditeur reads it when the page is
    // ready. Dropping the held-back body as well keeps an older text from turning up in the next
    // editor page.
    contenuFormulaire_ = contenu;
    attenteCorps_ = false;
    CKEditor->loadFile(copie);
    CKEditor->waitForLoad(5000);
}

void FormEnvoiMail2::afficherEditeur()
{
    CKEditor->loadFile(dossierPages_ + QStringLiteral("/editor.html"));
    // At most 50 waits of 100 ms for the page.
    CKEditor->waitForLoad(5000);
}

void FormEnvoiMail2::btnViewForm_Click()
{
    if (!ModeVueFormulaire_) {
        // The text is read from the current page before the other one is loaded, as loading
        // discards it. If the page does not answer, the view and the flag stay as they are and
        // nothing is lost.
        const std::optional<QString> corps = LireHtmlEditeur();
        if (!corps) {
            AfficherMessage(composition::MessageEditeurMuet, 0);
            return;
        }
        AfficherVueFormulaire(*corps);
        btnViewForm->setText(QStringLiteral("Retour éditeur"));
        ModeVueFormulaire_ = true;
        return;
    }
    bool ok = false;
    const QVariant v = executer(QStringLiteral("ChargerContenu(); document.getElementById('contenu').value"), &ok);
    if (!ok || v.typeId() != QMetaType::QString) {
        AfficherMessage(composition::MessageEditeurMuet, 0);
        return;
    }
    // Waits for the editor page, then hands it the form's content; should the page still be
    // loading after the wait, SetEditorHtml holds the text until it is ready.
    afficherEditeur();
    SetEditorHtml(v.toString());
    btnViewForm->setText(QStringLiteral("Vue formulaire"));
    // Changed only once the form has been read and the page replaced, because LireHtmlEditeur
    // relies on it to choose its script.
    ModeVueFormulaire_ = false;
}

// ------------------------------------------------------------------ templates

void FormEnvoiMail2::InitListe()
{
    // Filled once per window: both the load and AfficherRepondre call this, and without the test
    // the templates would be listed twice.
    if (ListeModeles->count() == 0)
        ListeModeles->addItems(composition::lignesModeles(composition::nomsModelesEmail()));
}

void FormEnvoiMail2::ListeModeles_Click(QListWidgetItem* item)
{
    if (!item)
        return;
    // A line that stands for no template gives no value, and clicking it changes nothing.
    const std::optional<QString> nom = composition::modeleDeLigne(item->text());
    if (!nom)
        return;
    List1->hide();
    AfficherModele(*nom);
}

bool FormEnvoiMail2::AfficherModele(const QString& nomModele)
{
    // Without the template the message is left as it is and the answer is false. If the user
    // accepts the offer to create it, the window is hidden rather than closed, so instance() still
    // returns it with its fields.
    const std::optional<composition::Modele> m = composition::lireModele(nomModele);
    if (!m) {
        if (AfficherMessage(QStringLiteral("Le modèle ") + nomModele
                                + QStringLiteral(" n'existe pas. Souhaitez vous le créer maintenant ?"),
                            4)
            == 6) {
            if (crochetsComposition().gererModeles)
                crochetsComposition().gererModeles(nomModele);
            hide();
            state().setField(kChampVisibleComposition, false);
        }
        return false;
    }
    const qint32 numSoc = entierDe(NumSoc->text());
    const qint32 numContact = entierDe(NumContact->text());
    // An empty NumSoc means there is no company to merge from, so the subject is taken as written.
    // It is merged in plain form, unlike the body further down.
    Sujet->setText(NumSoc->text().isEmpty()
                       ? m->Sujet
                       : RemplacerTout(m->Sujet, numSoc, numContact, 0, 0, 0, true, MergeForm::Plain));
    const composition::Destinataire d =
        composition::civiliteDestinataire(Destinataire->text(), NumContact->text().isEmpty(), m->Contenu);
    // The name fields change only when a name was found for the recipient, and a missing first
    // name does not erase the one already there.
    if (d.nomPris) {
        Nom->setText(d.nom);
        if (!d.prenom.isEmpty())
            Prenom->setText(d.prenom);
    }
    const QString corps = RemplacerTout(d.corps, numSoc, numContact, 0, 0, 0, true);
    // A body with a form is shown in the form page, and the button then offers the editor. The
    // flag is set before the page is loaded, so both agree once this ends.
    if (ContientFormulaire(corps)) {
        ModeVueFormulaire_ = true;
        btnViewForm->setText(QStringLiteral("Vue éditeur"));
        btnViewForm->show();
        AfficherVueFormulaire(corps);
    } else {
        ModeVueFormulaire_ = false;
        btnViewForm->hide();
        btnViewForm->setText(QStringLiteral("Vue formulaire"));
        // The editor page is loaded again only when the form page is in its place; otherwise the
        // text goes straight into the page already there.
        if (CKEditor->url().toString().contains(QLatin1String("DHTML.html")))
            afficherEditeur();
        SetEditorHtml(corps);
    }
    return true;
}

void FormEnvoiMail2::InsererSignature()
{
    const QString signature = readSetting(keys::MaSignature);
    // Without a signature nothing is inserted. The settings open only if the user agrees and
    // another module has installed the hook.
    if (signature.isEmpty()) {
        if (AfficherMessage(QStringLiteral("Vous n'avez pas défini de signature. Souhaitez-vous le faire maintenant ?"), 4)
                == 6
            && crochetsComposition().AfficherParam)
            crochetsComposition().AfficherParam(1);
        return;
    }
    // A plain signature keeps its lines: its text is escaped and inserted as HTML. An HTML one
    // loses what could run; both reach the page as text, parsed only by the editing frame.
    const composition::Signature s = composition::fragmentSignature(
        signature.contains(QLatin1Char('<')) ? signature : signature.toHtmlEscaped());
    CKEditor->runScript(QStringLiteral("document.getElementById('htmlvar').textContent = %1; InsertHtml();")
                            .arg(jsTexteComposition(s.fragment)));
}

// ------------------------------------------------------------------ new message and reply

void FormEnvoiMail2::AfficherRepondre()
{
    // Prepares the window for a new answer: attachments emptied, templates listed and the user's
    // own address as the sender. It leaves the recipient, the subject and the body alone, so they
    // may be set before.
    composition::viderDossier(dossierPjMail());
    rafraichirPj();
    processPendingEvents();
    InitListe();
    const QString monEmail = readSetting(keys::MonEmail);
    if (monEmail.isEmpty()) {
        if (AfficherMessage(QStringLiteral("Vous n'avez pas renseigné votre e-mail pour pouvoir émettre et recevoir des "
                                           "Messages. Souhaitez-vos le faire maintenant ?"),
                            4)
                == 6
            && crochetsComposition().AfficherParam)
            crochetsComposition().AfficherParam(1);
        // Without an address of the user the sender field keeps its content, even after a visit to
        // the settings.
        return;
    }
    Emetteur->setText(composition::emetteurUtilisateur(state().Utilisateur, monEmail));
    processPendingEvents();
}

void FormEnvoiMail2::Repondre_Click()
{
    // The fields are copied into a Champs record because preparerReponse rewrites them there; the
    // window changes only once the body has been read.
    composition::Champs c;
    c.Emetteur = Emetteur->text();
    c.Destinataire = Destinataire->text();
    c.Sujet = Sujet->text();
    // A page that does not give the message keeps it: nothing is quoted, nothing changes.
    const std::optional<QString> corps = LireHtmlEditeur();
    if (!corps) {
        AfficherMessage(composition::MessageEditeurMuet, 0);
        return;
    }
    // Built before preparerReponse runs, so that the quotation shows the sender, recipient and
    // subject of the message being answered and not those of the answer.
    const QString page = composition::pageReponse(c, *corps);
    EcrireFichier(platform::privateTempFolder() + QStringLiteral("/email.html"), page, 0);
    composition::preparerReponse(c);
    Destinataire->setText(c.Destinataire);
    Sujet->setText(c.Sujet);
    // The quoted message is shown in the editor, ready for the answer above it.
    if (ModeVueFormulaire_) {
        // The quotation needs the editor page, which must be back before SetEditorHtml: the form
        // page would otherwise receive the script.
        afficherEditeur();
        ModeVueFormulaire_ = false;
        btnViewForm->hide();
    }
    SetEditorHtml(page);
    // Called last, because it replaces the sender, which the quotation above still needed.
    AfficherRepondre();
}

void FormEnvoiMail2::UtiliserMailSoc_Click()
{
    const ProgramState& st = state();
    // The caption of the button doubles as the state: it goes in with the settings, and the new
    // caption that comes back is stored in the button for the next click.
    const composition::Bascule b = composition::basculerExpediteur(
        UtiliserMailSoc->text(), st.Utilisateur, readSetting(keys::MonEmail),
        readSetting(keys::EmailSociete), readSetting(keys::RaisonSociale));
    Emetteur->setText(b.emetteur);
    UtiliserMailSoc->setText(b.libelle);
}

void FormEnvoiMail2::MailingRdy_Click()
{
    // A page that does not give the body keeps the window and the campaign's body as they are.
    const std::optional<QString> corps = LireHtmlEditeur();
    if (!corps) {
        AfficherMessage(composition::MessageEditeurMuet, 0);
        return;
    }
    // Copied out of the member, so the function stays whole while it runs even if it replaces or
    // closes the window. The two resets come before the call, so that code reached from it already
    // sees the mailing's editing as ended.
    const auto rendu = renduCampagne;
    isLoaded_ = false;
    ModifMailing = 0;
    if (rendu)
        rendu(*corps);
    close();
}

// ------------------------------------------------------------------ toolbar and send

void FormEnvoiMail2::ImageBouton_Click(int index)
{
    switch (index) {
    case 0:
        EnvoyerMessage();
        break;
    case 1:
        Repondre_Click();
        break;
    case 2:
        AjouterPJ_Click();
        break;
    case 3:
        InsererSignature();
        break;
    case 4:
        // The right is checked before anything happens, and a refusal leaves the message open.
        // Past it the window closes, whether or not the template screen is installed.
        if (!ADroit(8)) {
            AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations suffisantes pour accéder à cette fonction"), 0);
            break;
        }
        if (crochetsComposition().gererModeles)
            crochetsComposition().gererModeles(QString());
        close();
        break;
    case 5:
        if (crochetsComposition().AfficherParam)
            crochetsComposition().AfficherParam(9);
        break;
    default:
        break;
    }
}

void FormEnvoiMail2::EnvoyerMessage()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Brings the list in line with the folder before sending, since it is the folder that is
    // passed on.
    rafraichirPj();
    composition::Champs c;
    c.Emetteur = Emetteur->text();
    c.Destinataire = Destinataire->text();
    c.Copie = Copie->text();
    c.CopieI = CopieI->text();
    c.Sujet = Sujet->text();
    c.NumSoc = NumSoc->text();
    c.NumContact = NumContact->text();
    c.HautePriorite = HautePriorite->isChecked();
    c.AvisLecture = AvisLecture->isChecked();
    c.AccuseReception = AccuseReception->isChecked();
    composition::Environnement env;
    // Given as a function, so the sending code asks for the body when it needs it and can see that
    // the page did not answer, instead of being handed an empty text.
    env.lireCorps = [this] { return LireHtmlEditeur(); };
    env.numCarte = state().fieldText(fields::FormProspect::Num);
    // The current line may be one that is no longer selected; only a selected one names the
    // template of this message.
    if (QListWidgetItem* it = ListeModeles->currentItem(); it && it->isSelected())
        env.ligneModele = it->text();
    // The contact window's number counts only while that window is visible; a field left over from
    // an earlier visit is not passed on.
    if (FormVisible(fenetre::Contact))
        env.numContactFenetre = entierDe(state().fieldText(fields::FormContact::Num));
    const composition::ResultatEnvoi r = composition::EnvoyerMessage(c, dossierPjMail(), env);
    // The send may have rewritten both copy fields in the record. They are written back whatever
    // the outcome, so the user sees them as they were used.
    Copie->setText(c.Copie);
    CopieI->setText(c.CopieI);
    // Before any message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (r.issue == composition::Issue::ErreurCorps) {
        AfficherMessage(composition::MessageErreurEnvoi, 0);
        return;
    }
    if (r.issue != composition::Issue::Envoye) {
        // The window stays with the message as written; the user learns why it did not leave.
        if (r.issue == composition::Issue::Echec && !r.errorText.isEmpty())
            AfficherMessage(composition::MessageEchecEnvoi + r.errorText, 0);
        return;
    }
    // The record's company number may also have been changed by the send, and the test below
    // compares the number as it is now.
    NumSoc->setText(c.NumSoc);
    // Hidden first, so the window is gone from sight while the company screen refreshes; close()
    // then ends it.
    hide();
    state().setField(kChampVisibleComposition, false);
    // The follow-up list is refreshed only when the company screen shows the company that this
    // message was written to.
    if (c.NumSoc == state().fieldText(fields::FormProspect::Num))
        callCompanyScreen(companyScreen().InitSuivi);
    close();
}

// ------------------------------------------------------------------ address fields

QLineEdit* FormEnvoiMail2::champ(ChampAdresse c) const
{
    switch (c) {
    case ChampAdresse::Destinataire:
        return Destinataire;
    case ChampAdresse::Copie:
        return Copie;
    case ChampAdresse::CopieI:
        return CopieI;
    }
    // Reached only by a value outside the enumeration.
    return Destinataire;
}

void FormEnvoiMail2::placerSous(QListWidget* liste, QWidget* champ)
{
    // The list is a child of the window while the field lies deeper, so the field's lower left
    // corner is translated into the window's coordinates.
    const QPoint bas = champ->mapTo(this, QPoint(0, champ->height()));
    // As tall as its lines, at most eight.
    const int ligne = liste->count() > 0 ? std::max(liste->sizeHintForRow(0), 1) : 18;
    // With lines of 18 pixels and a frame of 1, three contacts give 3 * 18 + 2 + 2 = 58 pixels and
    // twenty give 8 * 18 + 4 = 148. The result is cut where needed to stay 8 pixels above the
    // window's bottom edge. An empty list counts as one line.
    const int lignes = std::clamp(liste->count(), 1, 8);
    liste->setGeometry(bas.x(), bas.y(), champ->width(),
                       std::min(height() - bas.y() - 8, lignes * ligne + 2 * liste->frameWidth() + 2));
    liste->raise();
}

void FormEnvoiMail2::completer(ChampAdresse c)
{
    // The text is being written by the program, from a choice already made; searching again would
    // reopen the list the user has just used.
    if (remplissage_)
        return;
    QLineEdit* e = champ(c);
    QList<composition::ContactTrouve> trouves;
    if (c == ChampAdresse::Destinataire) {
        // The recipient's input may come back corrected, besides the part to search for. The
        // correction is written with the signals blocked, as it would otherwise call this method
        // again from within itself.
        const composition::SaisieDestinataire s = composition::saisieDestinataire(e->text());
        if (s.champ != e->text()) {
            const QSignalBlocker bloque(e);
            e->setText(s.champ);
        }
        if (!s.jeton) {
            List1->hide();
            return;
        }
        trouves = composition::contactsParAdresse(*s.jeton);
    } else {
        const std::optional<QString> jeton = composition::jetonCopie(e->text(), c == ChampAdresse::CopieI);
        if (!jeton)
            return;
        trouves = composition::contactsParAdresse(*jeton);
    }
    // All three address fields are passed, not just the one being typed in, because the lines
    // offered depend on them too.
    const QStringList lignes =
        composition::listeCompletion(trouves, c, Destinataire->text(), Copie->text(), CopieI->text());
    List1->clear();
    if (lignes.isEmpty()) {
        if (c == ChampAdresse::Destinataire)
            List1->hide();
        return;
    }
    List1->addItems(lignes);
    // Remembered for List1_Click, which must know the field to fill, and for resizeEvent, which
    // must know the one to follow.
    champList1_ = c;
    placerSous(List1, e);
    List1->show();
}

void FormEnvoiMail2::List1_Click(QListWidgetItem* item)
{
    const QString ligne = item ? item->text() : QString();
    if (!ligne.isEmpty()) {
        QLineEdit* e = champ(champList1_);
        // Raised around the changes, since setText would otherwise start a new completion on the
        // chosen address.
        remplissage_ = true;
        if (champList1_ == ChampAdresse::Destinataire) {
            // A recipient replaces the whole field, while a copy is worked into the addresses
            // already there. The recipient's company then becomes the message's company; an
            // address that belongs to none leaves NumSoc as it was.
            e->setText(ligne);
            const QString adresse = composition::adresseDeLigne(ligne);
            if (!adresse.isEmpty())
                if (const std::optional<qint64> soc = composition::societeDeAdresse(adresse))
                    NumSoc->setText(QString::number(*soc));
        } else {
            e->setText(composition::choisirPourCopie(e->text(), ligne));
        }
        remplissage_ = false;
        e->setFocus();
    }
    List1->hide();
}

void FormEnvoiMail2::Image1_Click(int index)
{
    // Read before anything changes: it is passed to listeSociete and decides at the end whether
    // the click opens or closes the list.
    const bool ouverte = List2->isVisible();
    ChampAdresse c = ChampAdresse::CopieI;
    if (index == 0)
        c = ChampAdresse::Destinataire;
    else if (index == 7)
        c = ChampAdresse::Copie;
    const QString num = societeDuMessage();
    // Without a company number nothing is looked up and the list comes out empty.
    const QList<composition::ContactTrouve> contacts =
        num.trimmed().isEmpty() ? QList<composition::ContactTrouve>()
                                : composition::contactsDeSociete(static_cast<qint64>(ValeurNumerique(num)));
    const composition::ListeSociete l =
        composition::listeSociete(contacts, c, Destinataire->text(), Copie->text(), CopieI->text(), ouverte);
    List1->clear();
    // Filling List2 sets flags and ticks, each of which signals a change; without this flag
    // List2_ItemCheck would take them for the user's and rewrite the address field.
    remplissage_ = true;
    List2->clear();
    TousEnCopie_ = TousEnCopieI_ = false;
    // A single recipient is picked from List1, like a completion, and List1_Click does the rest.
    // The copy fields take several addresses and use the check list below.
    if (c == ChampAdresse::Destinataire) {
        List1->addItems(l.lignes);
        champList1_ = c;
        placerSous(List1, Destinataire);
        List1->setVisible(!List1->isVisible());
        remplissage_ = false;
        return;
    }
    for (qsizetype i = 0; i < l.lignes.size(); ++i) {
        auto* it = new QListWidgetItem(l.lignes.at(i), List2);
        // The tick box has to be allowed and given a state; an item without a state shows no box.
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(l.coches.at(i) ? Qt::Checked : Qt::Unchecked);
    }
    (c == ChampAdresse::Copie ? TousEnCopie_ : TousEnCopieI_) = l.tous;
    champList2_ = c;
    remplissage_ = false;
    placerSous(List2, champ(c));
    List2->setVisible(!ouverte);
}

void FormEnvoiMail2::List2_ItemCheck(QListWidgetItem* item)
{
    // Ignores the changes made by Image1_Click and by the loop below, which also pass through this
    // signal.
    if (remplissage_ || !item)
        return;
    // The whole list is handed over, texts and ticks, with the row that changed: one tick can
    // alter others, so the answer holds a state for each line and the new text of the field.
    QStringList lignes;
    QList<bool> coches;
    for (int i = 0; i < List2->count(); ++i) {
        lignes << List2->item(i)->text();
        coches << (List2->item(i)->checkState() == Qt::Checked);
    }
    QLineEdit* e = champ(champList2_);
    // A reference, so that the assignment further down updates the mark of the field being edited.
    bool& marque = champList2_ == ChampAdresse::Copie ? TousEnCopie_ : TousEnCopieI_;
    const composition::Coche r = composition::changerCoche(e->text(), lignes, coches, List2->row(item), marque);
    // Covers both steps: the ticks would call this method again, and the text would start a
    // completion.
    remplissage_ = true;
    for (int i = 0; i < List2->count() && i < r.coches.size(); ++i)
        List2->item(i)->setCheckState(r.coches.at(i) ? Qt::Checked : Qt::Unchecked);
    marque = r.tous;
    e->setText(r.champ);
    remplissage_ = false;
}

// ------------------------------------------------------------------ installation

void installFormEnvoiMail2()
{
    ComposeWindow& c = composeWindow();
    installSeam(c.ouvrir, [](const ComposeFields& f) {
        FormEnvoiMail2* w = FormEnvoiMail2::instance();
        // Each optional is paired with its field. One without a value leaves the field as the load
        // filled it, whereas an empty text clears it. The entries are references into `f`, which
        // outlives this call.
        const struct {
            const std::optional<QString>& valeur;
            QLineEdit* champ;
        } champs[] = {{f.NumSoc, w->NumSoc},         {f.NumContact, w->NumContact}, {f.NumCV, w->NumCV},
                      {f.Nom, w->Nom},               {f.Prenom, w->Prenom},         {f.Emetteur, w->Emetteur},
                      {f.Destinataire, w->Destinataire}, {f.Copie, w->Copie},       {f.CopieI, w->CopieI},
                      {f.Sujet, w->Sujet}};
        for (const auto& ch : champs)
            if (ch.valeur)
                ch.champ->setText(*ch.valeur);
        w->show();
        w->raise();
        w->activateWindow();
        state().setField(kChampVisibleComposition, true);
        if (f.focus == QLatin1String("Destinataire"))
            w->Destinataire->setFocus();
        else if (f.focus == QLatin1String("Sujet"))
            w->Sujet->setFocus();
    });
    // This seam and the four after it go through instance(), so a call opens the window when there
    // is none. isLoaded uses existing() instead, since asking must not create one.
    installSeam(c.AfficherModele, [](const QString& nom) { return FormEnvoiMail2::instance()->AfficherModele(nom); });
    installSeam(c.SetEditorHtml, [](const QString& html) { FormEnvoiMail2::instance()->SetEditorHtml(html); });
    installSeam(c.AfficherRepondre, [] { FormEnvoiMail2::instance()->AfficherRepondre(); });
    installSeam(c.CleanPjMail, [] { return FormEnvoiMail2::instance()->CleanPjMail(); });
    installSeam(c.SendMailto, [](qint32 numSoc, qint32 numContact, const QString& chemin) {
        FormEnvoiMail2::instance()->SendMailto(numSoc, numContact, chemin);
    });
    installSeam(c.isLoaded, [] {
        FormEnvoiMail2* w = FormEnvoiMail2::existing();
        return w && w->isLoaded();
    });
    installSeam(c.editerCorpsCampagne, [](const QString& html, std::function<void(const QString&)> rendu) {
        // The order matters: closing resets ModifMailing to 0, so -1 can be set only afterwards,
        // and instance() reads it while creating the new window. A message being written in an
        // open window is closed with it.
        if (FormEnvoiMail2* w = FormEnvoiMail2::existing())
            w->close();
        FormEnvoiMail2::ModifMailing = -1;
        FormEnvoiMail2* w = FormEnvoiMail2::instance();
        w->renduCampagne = std::move(rendu);
        // The new page is usually still loading at this point; the body is then held back and
        // delivered when it is ready.
        w->SetEditorHtml(html);
    });
    enregistrerFenetre(fenetre::EnvoiMail2, [] {
        FormEnvoiMail2* w = FormEnvoiMail2::instance();
        w->show();
        w->raise();
    });
}

void CrochetsComposition::seams(SeamList& l) const
{
    l.add("gererModeles", gererModeles);
    l.add("AfficherParam", AfficherParam);
}

namespace {
// Runs before main: it only hands over a function, and the hooks themselves are asked for when
// that function is called.
const bool seamsCrochetsComposition = registerSeams("crochetsComposition", [](SeamList& l) { crochetsComposition().seams(l); });
}

}
