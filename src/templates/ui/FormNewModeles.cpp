/*
 * Builds the template window in code, wires it to the GestionModeles object `g_` and gives that
 * object access to the boxes and editors. Clicks and menu entries go to `g_`, which holds the view
 * mode, the editor mode and the word-processing document, or act straight on the editor shown. The
 * HTML editor is a web page driven by scripts, the word processor is a view over g_->tx(), and the
 * SMS editor is a plain text box. The window serves two uses: ViewMode 1 works on a document made
 * from a template, other values manage the templates. DisposerEditeurs() shows the panels and the
 * editor that fit, so it has to run after a change of mode.
 */
#include "templates/ui/FormNewModeles.h"

#include "shell/EntreesPanneaux.h"
#include "shell/MenuSystemeEntrees.h"
#include "shared/settings/KeysPublication.h"
#include "templates/ui/FormInsertHyperlink.h"

#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/ImpressionPdf.h"
#include "platform/ui/PagePrinter.h"
#include "platform/ui/TextControlView.h"
#include "platform/ui/TextEditorChrome.h"
#include "shared/Files.h"
#include "shared/Footer.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/WindowHelpers.h"
#include "templates/FormNewModelesFields.h"
#include "templates/ModelesManager.h"
#include "templates/PagesEditeur.h"
#include "templates/TablesModeles.h"
#include "templates/VariablesModeles.h"
#include "templates/ui/FormPrintPreview.h"
#include "database/SharedDatabase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

namespace {

// A QPointer turns null by itself when the window is destroyed, so instance() then builds a new
// one and existing() answers null instead of a dangling pointer.
QPointer<FormNewModeles> g_fenetre;

// Fill colours of the inner panels and of the window around them. The style sheet of TBMenuTx
// repeats the first as rgb(224, 234, 255), so the two are to be changed together.
const QColor kPanneau(224, 234, 255);
const QColor kPourtour(172, 199, 233);

// Turns a text into a quoted script literal. The text is serialised as an array of one and the
// brackets are cut off: a"b gives ["a\"b"], then "a\"b". Quotes, backslashes and line breaks are
// escaped on the way, so a path or a template body cannot end the literal early in the scripts
// built below.
QString json(const QString& s)
{
    const QByteArray a = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(a.mid(1, a.size() - 2));
}

// A flat button dressed as a link. It stays a QPushButton, so it keeps clicked() and can be
// reached from the keyboard; the caller adds it to a layout.
QPushButton* lien(const QString& texte, QWidget* parent)
{
    auto* b = new QPushButton(texte, parent);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: #3355AA; text-decoration: underline; border: 0; padding: 2px; }"));
    return b;
}

// A panel with its own background. Without autoFillBackground a child widget lets its parent's
// colour show through, whatever its palette says.
QWidget* cadre(QWidget* parent, const QColor& fond)
{
    auto* w = new QFrame(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fond);
    w->setPalette(p);
    return w;
}

}

// Builds the window on the first call and gives the same one afterwards. The constructor loads the
// editor page and the templates, so a caller that merely wants to know whether the window exists
// uses existing().
FormNewModeles* FormNewModeles::instance()
{
    if (!g_fenetre)
        g_fenetre = new FormNewModeles();
    return g_fenetre;
}

// Null as long as instance() has not been called.
FormNewModeles* FormNewModeles::existing() { return g_fenetre; }

// The order matters. construire() makes the tree that GestionModeles is given, and the text view
// must exist before it receives the document held by `g_`. The handlers connected in construire()
// use `g_`, so nothing there may set them off while it is still null.
FormNewModeles::FormNewModeles() : QWidget(nullptr)
{
    setObjectName(QStringLiteral("FormNewModeles"));
    // Closing hides the window and keeps its content; the next instance() finds it as it was left.
    setAttribute(Qt::WA_DeleteOnClose, false);
    construire();
    g_ = std::make_unique<GestionModeles>(*this, *ListeModeles);
    MyTX->setControl(&g_->tx());

    // Size: the main window's less 2000 by 1000 twips, at most 20000 by 13000; the program's
    // rule of first placement centres it on the main window and keeps its frame on the screen.
    QRect principale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, 1366, 768);
    // A missing or hidden main window leaves the screen's available area as the measure, or 1366
    // by 768 without a screen. At 15 twips to the pixel, a width of 1366 gives 1366 - 133 = 1233,
    // below the cap of 1333.
    if (const QWidget* p = fenetrePrincipale(); p && p->isVisible())
        principale = p->geometry();
    resize(std::min(principale.width() - twipsToPixels(2000), twipsToPixels(20000)),
           std::min(principale.height() - twipsToPixels(1000), twipsToPixels(13000)));

    // Kept in a member because afficherPageEditeur() loads the editor page again from the same
    // folder.
    dossierPages_ = installerPagesEditeur(state().CheminInitial.isEmpty() ? platform::programFolder()
                                                                          : state().CheminInitial);
    // Runs after each page load, not just the first, since the same view also shows form pages. A
    // failed load leaves pageChargee_ false and puts nothing in.
    connect(CKEditor, &platform::HtmlView::loadFinished, this, [this](bool ok) {
        pageChargee_ = ok;
        if (!ok)
            return;
        const QString adresse = CKEditor->url().toLocalFile();
        // A page named DHTML.html takes its body from the email.html in its own folder, not from
        // the current template.
        if (adresse.endsWith(QLatin1String("/DHTML.html"))) {
            const QString email = QFileInfo(adresse).absolutePath() + QStringLiteral("/email.html");
            // The image setting is assigned before SetHTML() is called, in the same order as in
            // CkSetHtml(). Both values go through json(), so the file's quotes and line breaks
            // stay inside the literal.
            CKEditor->runScript(QStringLiteral("politiqueImages = %1; document.getElementById('htmlcontent').value = %2; SetHTML();")
                                    .arg(json(readSetting(keys::AdresseWebImages)), json(LireFichier(email))));
            return;
        }
        // The body put in while the page loaded reaches it now.
        if (g_->ViewMode == 0 && g_->modele())
            CkSetHtml(g_->modele()->Contenu);
    });
    // Loading starts once the handler is connected, so the end of the load cannot be missed.
    CKEditor->loadFile(dossierPages_ + QStringLiteral("/editor.html"));
    if (g_->ViewMode == 0)
        g_->NewEmptyModel();
    g_->ChargerModeles();
    // The access is stored first because remplirVariables() reads it. Without access the initial
    // list is shown; with it, the master list filtered by the empty search box.
    g_->setAccesCV(BaseAccessible());
    remplirVariables(!g_->accesCV());
    // Comes last, as it reads the modes from `g_` and touches widgets of all the panels.
    DisposerEditeurs();
}

// Defined here, where GestionModeles is a complete type, which its deletion through the owning
// pointer requires.
FormNewModeles::~FormNewModeles() = default;

// Builds the left column, then the right one, then the menus and the tool bars, and connects last,
// when all the widgets named in relier() exist.
void FormNewModeles::construire()
{
    setWindowTitle(QStringLiteral("Gestion des modèles de documents"));
    QPalette p = palette();
    p.setColor(QPalette::Window, kPourtour);
    setPalette(p);
    setAutoFillBackground(true);

    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(4, 4, 4, 4);

    // ---- left: the templates, the variables or the actions
    auto* gauche = new QVBoxLayout;
    principal->addLayout(gauche);
    construireListeModeles(gauche);
    construireVariables(gauche);
    construireActions(gauche);

    // ---- right: the bars, the subject and the editors
    auto* droite = new QVBoxLayout;
    principal->addLayout(droite, 1);
    construireBarre(droite);
    construireCadreNom(droite);
    construireSujet(droite);
    construireEditeurs(droite);

    // The menu entries copy the pointer MyTX into their handlers, and construireBarreTx() fills
    // bars made with the editors. Both must therefore follow construireEditeurs().
    construireMenus();
    construireBarreTx();

    relier();
}

// The templates of the kind chosen.
void FormNewModeles::construireListeModeles(QVBoxLayout* gauche)
{
    QWidget* cadre1 = cadre(this, kPanneau);
    cadre1->setFixedWidth(233);
    auto* v1 = new QVBoxLayout(cadre1);
    label5_ = new QLabel(QStringLiteral("Modèles de documents"), cadre1);
    label5_->setStyleSheet(QStringLiteral("font-weight: bold; color: #EE6000;"));
    v1->addWidget(label5_);
    // Two lists share this place: the tree of templates for managing them and a flat list for
    // ViewMode 1. DisposerEditeurs() picks the one on top.
    listes_ = new QStackedWidget(cadre1);
    ListeModeles = new KeyedTree(listes_);
    ListeModeles->setObjectName(QStringLiteral("ListeModeles"));
    ListeModeles->setHeaderHidden(true);
    ListeModelesGen = new QListWidget(listes_);
    ListeModelesGen->setObjectName(QStringLiteral("ListeModelesGen"));
    listes_->addWidget(ListeModeles);
    listes_->addWidget(ListeModelesGen);
    v1->addWidget(listes_);
    // The stretch of 3 stands against 2 for the panel below. The variables and the actions both
    // have 2 and DisposerEditeurs() shows one of them at a time, so the column keeps its 3 to 2
    // split in both modes.
    gauche->addWidget(cadre1, 3);
}

// The variables a template can hold, with their search box.
void FormNewModeles::construireVariables(QVBoxLayout* gauche)
{
    // Held in a member so that DisposerEditeurs() can hide the whole panel in ViewMode 1, where
    // insererVariable() refuses to insert.
    cadreVar_ = cadre(this, kPanneau);
    cadreVar_->setFixedWidth(233);
    auto* v2 = new QVBoxLayout(cadreVar_);
    auto* titreVar = new QLabel(QStringLiteral("Variables insérables"), cadreVar_);
    titreVar->setStyleSheet(QStringLiteral("font-weight: bold; color: #EE6000;"));
    v2->addWidget(titreVar);
    RechercheVar = new QLineEdit(cadreVar_);
    RechercheVar->setObjectName(QStringLiteral("RechercheVar"));
    RechercheVar->setPlaceholderText(QStringLiteral("Rechercher"));
    v2->addWidget(RechercheVar);
    ListeVariables = new QListWidget(cadreVar_);
    ListeVariables->setObjectName(QStringLiteral("ListeVariables"));
    v2->addWidget(ListeVariables);
    gauche->addWidget(cadreVar_, 2);
}

// What can be done with the document made from the template.
void FormNewModeles::construireActions(QVBoxLayout* gauche)
{
    // Shown in ViewMode 1 alone, in the place that the variables take while templates are managed.
    cadreActions_ = cadre(this, kPanneau);
    cadreActions_->setFixedWidth(233);
    auto* v3 = new QVBoxLayout(cadreActions_);
    auto* titreAction = new QLabel(QStringLiteral("Action"), cadreActions_);
    titreAction->setStyleSheet(QStringLiteral("font-weight: bold; color: #EE6000;"));
    v3->addWidget(titreAction);
    Imprimer = lien(QStringLiteral("Imprimer"), cadreActions_);
    v3->addWidget(Imprimer);
    v3->addWidget(new QLabel(QStringLiteral("Impression locale avec aperçu"), cadreActions_));
    Envoyer = lien(QStringLiteral("Ouvrir dans Word"), cadreActions_);
    v3->addWidget(Envoyer);
    v3->addWidget(new QLabel(QStringLiteral("Modifier dans votre traitement de texte"), cadreActions_));
    ConvertirPDF = lien(QStringLiteral("Associer en PJ"), cadreActions_);
    v3->addWidget(ConvertirPDF);
    ImgSavePdf = lien(QStringLiteral("PDF"), cadreActions_);
    ImgSavePdf->setObjectName(QStringLiteral("ImgSavePdf"));
    v3->addWidget(ImgSavePdf);
    Label7 = new QLabel(QStringLiteral("Enregistre le document au format PDF."), cadreActions_);
    Label7->setWordWrap(true);
    v3->addWidget(Label7);
    ImgSendByMail = lien(QStringLiteral("Envoyer par email"), cadreActions_);
    // The object name differs from the member's name, so a search by name has to use
    // lblSendByMail.
    ImgSendByMail->setObjectName(QStringLiteral("lblSendByMail"));
    v3->addWidget(ImgSendByMail);
    auto* lblSendDetail = new QLabel(QStringLiteral("Envoie le document par email au format PDF"), cadreActions_);
    // This label has no member: setExportsPdf() finds it by this object name. Renaming it would
    // leave the explanation on screen when the link above it is hidden.
    lblSendDetail->setObjectName(QStringLiteral("lblSendDetail"));
    lblSendDetail->setWordWrap(true);
    v3->addWidget(lblSendDetail);
    connect(ImgSendByMail, &QPushButton::destroyed, lblSendDetail, [] {});
    v3->addStretch();
    gauche->addWidget(cadreActions_, 2);
}

// The kinds of template, the template's name and its commands.
void FormNewModeles::construireBarre(QVBoxLayout* droite)
{
    newTB_ = cadre(this, kPanneau);
    auto* barre = new QHBoxLayout(newTB_);
    // The position in this array is the option number given to clicOption() and taken by
    // marquerOption() and selectionnerOption(). Moving an entry would change what its button
    // selects.
    const char* const options[] = {"E-mails", "Document ", "Phoning", "Documents (html)", "SMS"};
    for (int i = 0; i < 5; ++i) {
        TypesDeModeles[i] = new QRadioButton(QString::fromUtf8(options[i]), newTB_);
        TypesDeModeles[i]->setObjectName(QStringLiteral("TypesDeModeles%1").arg(i));
        barre->addWidget(TypesDeModeles[i]);
        // clicked() is used because setChecked() does not emit it. marquerOption() can thus tick a
        // button without running clicOption(), and `i` is captured by value so that each button
        // keeps its own number.
        connect(TypesDeModeles[i], &QRadioButton::clicked, this, [this, i] { g_->clicOption(i); });
    }
    barre->addSpacing(12);
    Modele = new QLineEdit(newTB_);
    Modele->setObjectName(QStringLiteral("Modele"));
    Modele->setPlaceholderText(QStringLiteral("Nom du modèle"));
    // The box stops typed or pasted text at this length, before the name reaches `g_`.
    Modele->setMaxLength(kLongueurNomModele);
    barre->addWidget(Modele, 1);
    Nouveau = lien(QStringLiteral("Nouveau"), newTB_);
    ValiderOk = lien(QStringLiteral("Enregistrer"), newTB_);
    lblSuppr = lien(QStringLiteral("Supprimer"), newTB_);
    lblInsImg = lien(QStringLiteral("Insérer une image"), newTB_);
    lblInsImgUrl = lien(QStringLiteral("Image par URL"), newTB_);
    // Named as the window's members, so the window log places them for the display's walks.
    Nouveau->setObjectName(QStringLiteral("Nouveau"));
    ValiderOk->setObjectName(QStringLiteral("ValiderOk"));
    lblSuppr->setObjectName(QStringLiteral("lblSuppr"));
    for (QPushButton* b : {Nouveau, ValiderOk, lblSuppr, lblInsImg, lblInsImgUrl})
        barre->addWidget(b);
    droite->addWidget(newTB_);
    // Hidden until setOffreMiseAJour() shows it. It sits directly in the right column, outside the
    // bar, so it takes no room while hidden.
    lblUpgradeModel = lien(QStringLiteral("Mettre à jour le modèle vers le nouvel éditeur."), this);
    lblUpgradeModel->hide();
    droite->addWidget(lblUpgradeModel);
}

// The template shown and the name of the file it makes.
void FormNewModeles::construireCadreNom(QVBoxLayout* droite)
{
    cadreBleu_ = cadre(this, kPanneau);
    auto* bleu = new QHBoxLayout(cadreBleu_);
    lblNomModele = new QLabel(cadreBleu_);
    lblNomModele->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bleu->addWidget(lblNomModele, 1);
    bleu->addWidget(new QLabel(QStringLiteral("Nom du fichier généré"), cadreBleu_));
    txtNomFichier = new QLineEdit(cadreBleu_);
    txtNomFichier->setObjectName(QStringLiteral("txtNomFichier"));
    bleu->addWidget(txtNomFichier, 2);
    // Hidden until setLienFormulaire() gives it a text and shows it.
    lbFormView = lien(QStringLiteral("Vue formulaire"), cadreBleu_);
    lbFormView->hide();
    bleu->addWidget(lbFormView);
    droite->addWidget(cadreBleu_);
}

// The subject of an e-mail template.
void FormNewModeles::construireSujet(QVBoxLayout* droite)
{
    // DisposerEditeurs() shows this whole row for the HTML editor and hides it for the others,
    // while setSujetVisible() acts on the box alone.
    groupeSujet_ = new QWidget(this);
    auto* sujet = new QHBoxLayout(groupeSujet_);
    sujet->setContentsMargins(10, 0, 0, 0);
    sujet->addWidget(new QLabel(QStringLiteral("Sujet"), groupeSujet_));
    Sujet = new QLineEdit(groupeSujet_);
    Sujet->setObjectName(QStringLiteral("Sujet"));
    Sujet->setFixedWidth(331);
    sujet->addWidget(Sujet);
    sujet->addStretch();
    droite->addWidget(groupeSujet_);
}

// The three editors, one shown at a time: the HTML one, the word processor and the SMS box.
void FormNewModeles::construireEditeurs(QVBoxLayout* droite)
{
    editeurs_ = new QStackedWidget(this);
    CKEditor = new platform::HtmlView(platform::HtmlView::Mode::Editor, editeurs_);
    CKEditor->setObjectName(QStringLiteral("CKEditor"));
    editeurs_->addWidget(CKEditor);

    groupeTx_ = new QWidget(editeurs_);
    auto* vtx = new QVBoxLayout(groupeTx_);
    vtx->setContentsMargins(0, 0, 0, 0);
    vtx->setSpacing(2);
    TBMenuTx = new QToolBar(groupeTx_);
    TBMenuTx->setObjectName(QStringLiteral("TBMenuTx"));
    // The menu bar's solid background.
    TBMenuTx->setStyleSheet(QStringLiteral("QToolBar#TBMenuTx { background: rgb(224, 234, 255); border: 0; }"));
    vtx->addWidget(TBMenuTx);
    TbTX = new QToolBar(groupeTx_);
    TbTX->setObjectName(QStringLiteral("TbTX"));
    vtx->addWidget(TbTX);
    // The chrome supplies the text view, so it is built first and MyTX points to the view inside
    // it.
    MyTXChrome = new platform::TextEditorChrome(groupeTx_);
    MyTX = MyTXChrome->view();
    MyTX->setObjectName(QStringLiteral("MyTX"));
    vtx->addWidget(MyTXChrome, 1);
    editeurs_->addWidget(groupeTx_);
    // A child of the viewport, not of the view: cursorRect() is given in viewport coordinates, so
    // champClique() can move the button there without converting them. It also stays above the
    // text and is clipped with it.
    DeleteFieldBtn = new QPushButton(QStringLiteral("✕"), MyTX->viewport());
    DeleteFieldBtn->setObjectName(QStringLiteral("DeleteFieldBtn"));
    DeleteFieldBtn->setFixedSize(18, 18);
    DeleteFieldBtn->setToolTip(QStringLiteral("Supprimer le champ"));
    DeleteFieldBtn->hide();

    groupeSms_ = new QWidget(editeurs_);
    auto* vsms = new QVBoxLayout(groupeSms_);
    SmsEditor = new QPlainTextEdit(groupeSms_);
    SmsEditor->setObjectName(QStringLiteral("SmsEditor"));
    SmsEditor->setFont(QFont(QStringLiteral("Arial"), 11));
    SmsEditor->setMaximumSize(525, 173);
    vsms->addWidget(SmsEditor);
    // The text for an empty box; the first textChanged() replaces it with the result of
    // compteurSms().
    lblSmsCounter = new QLabel(QStringLiteral("0 Caractères - 0 SMS (160 car. = 1 SMS)"), groupeSms_);
    lblSmsCounter->setObjectName(QStringLiteral("lblSmsCounter"));
    vsms->addWidget(lblSmsCounter);
    vsms->addStretch();
    editeurs_->addWidget(groupeSms_);
    droite->addWidget(editeurs_, 1);
}

// The lists, links and editors to what they do.
void FormNewModeles::relier()
{
    // The key is read from the tree's selection, and the item that was clicked is not used.
    connect(ListeModeles, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        g_->clicArbre(ListeModeles->selectedKey().isEmpty() ? QString() : ListeModeles->selectedKey());
        Q_UNUSED(item);
    });
    connect(ListeModelesGen, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        g_->clicListeGen(item->text());
    });
    // Each change of the search text builds the list again from the master list. Once something
    // has been typed the initial list does not come back, even when the box is emptied.
    connect(RechercheVar, &QLineEdit::textChanged, this, [this] { remplirVariables(false); });
    connect(ListeVariables, &QListWidget::itemDoubleClicked, this, [this] { insererVariable(); });
    // textChanged() is also emitted by setPlainText(), so the counter follows a template that is
    // loaded or a variable that is added, not just typing.
    connect(SmsEditor, &QPlainTextEdit::textChanged, this,
            [this] { lblSmsCounter->setText(compteurSms(SmsEditor->toPlainText())); });
    connect(Nouveau, &QPushButton::clicked, this, [this] { g_->Nouveau_Click(); });
    connect(ValiderOk, &QPushButton::clicked, this, [this] { g_->Valider(); });
    connect(lblSuppr, &QPushButton::clicked, this, [this] { g_->DeleteModele(); });
    connect(lblUpgradeModel, &QPushButton::clicked, this, [this] { g_->MettreAJourModele(); });
    connect(lblInsImg, &QPushButton::clicked, this, [this] { insererImageFichier(); });
    connect(lblInsImgUrl, &QPushButton::clicked, this, [this] { insererImageUrl(); });
    connect(lbFormView, &QPushButton::clicked, this, [this] { g_->basculerVueFormulaire(); });
    connect(Imprimer, &QPushButton::clicked, this, [this] { ImpressionAperçu(); });
    connect(Envoyer, &QPushButton::clicked, this, [this] { g_->OuvrirDansWord(); });
    // One link, two results: the HTML editor writes an HTML file and the word processor a PDF.
    // With the SMS editor nothing happens.
    connect(ConvertirPDF, &QPushButton::clicked, this, [this] {
        if (g_->EditorMode == EditeurHtml)
            g_->SaveAsHtml();
        else if (g_->EditorMode == EditeurTx)
            g_->ImgSavePdf();
    });
    connect(ImgSavePdf, &QPushButton::clicked, this, [this] { g_->ImgSavePdf(); });
    connect(ImgSendByMail, &QPushButton::clicked, this, [this] { g_->EnvoyerParMail(); });
    connect(DeleteFieldBtn, &QPushButton::clicked, this, [this] { TxDeleteField(); });
    connect(MyTX, &platform::TextControlView::fieldClicked, this, [this](int id) { champClique(id); });
    // Clearing the current field first makes TxCheckFieldLeft() skip its position test and hide
    // the delete button at once.
    connect(MyTX, &platform::TextControlView::fieldLeft, this, [this] {
        g_->tx().setFieldCurrent(0);
        TxCheckFieldLeft();
    });
    // The click is first checked against the current field, then the buttons are brought in line
    // with the selection it left.
    connect(MyTX, &platform::TextControlView::clicked, this, [this] {
        TxClickField();
        TxUpdateToolbar();
    });
    connect(MyTX, &platform::TextControlView::caretMoved, this, [this] { TxUpdateToolbar(); });
    // A cut or a deletion ends the selection without moving the caret: the buttons follow it.
    connect(MyTX, &QTextEdit::selectionChanged, this, [this] { TxUpdateToolbar(); });
    connect(MyTX, &platform::TextControlView::objectClicked, this, [this] { TxUpdateToolbar(); });
    connect(MyTX, &platform::TextControlView::objectDeleted, this, [this] { TxUpdateToolbar(); });
}


// Fills the two bars above the word processor: one with the names that open the menus, one with
// the command buttons.
void FormNewModeles::construireBarreTx()
{
    // ShowMenu() looks these captions up, capitals included, and uses their position as the menu's
    // index. Text and order must match its own list.
    const char* const menus[] = {"Fichier", "Edition", "Affichage", "Insertion", "Mise en Forme", "Tableau"};
    for (const char* m : menus) {
        const QString caption = QString::fromUtf8(m);
        QAction* a = TBMenuTx->addAction(caption);
        a->setToolTip(caption);
        connect(a, &QAction::triggered, this, [this, caption] { ShowMenu(caption); });
    }
    // One button of the command bar: the key names its action and chooses what it runs. A null key
    // stands for a separator.
    struct Bouton {
        const char* cle;
        const char* tip;
    };
    const Bouton boutons[] = {{"New", "New"}, {"Open", "Open"}, {"Save", "Save"}, {nullptr, nullptr},
                              {"Print", "Imprimer"}, {"PrintPreview", "Aperçu avant impression"}, {nullptr, nullptr},
                              {"Cut", "Couper"}, {"Copy", "Copier"}, {"Paste", "Coller"}, {"Delete", "Effacer"},
                              {nullptr, nullptr}, {"Undo", "Annuler derniere action"}, {"Redo", "Refaire"},
                              {"Find", "Rechercher"}, {nullptr, nullptr}, {"MarginsPaper", "Mise en page"},
                              {"HeaderFooter", "Entêtes et pieds de pages"}, {"Columns", "Colonnes"},
                              {"PageBorders", "Borudures de page"}};
    // Captions by key, shorter than the tooltips where room is scarce: "PrintPreview" shows
    // "Aperçu". A key not listed here would show itself.
    const QHash<QString, QString> textes = {{"New", "Nouveau"}, {"Open", "Ouvrir"}, {"Save", "Enreg."},
                                            {"Print", "Imprimer"}, {"PrintPreview", "Aperçu"}, {"Cut", "Couper"},
                                            {"Copy", "Copier"}, {"Paste", "Coller"}, {"Delete", "Effacer"},
                                            {"Undo", "Annuler"}, {"Redo", "Refaire"}, {"Find", "Rechercher"},
                                            {"MarginsPaper", "Page"}, {"HeaderFooter", "Entêtes"},
                                            {"Columns", "Colonnes"}, {"PageBorders", "Bordures"}};
    for (const Bouton& b : boutons) {
        if (!b.cle) {
            TbTX->addSeparator();
            continue;
        }
        const QString cle = QString::fromUtf8(b.cle);
        QAction* a = TbTX->addAction(textes.value(cle, cle));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setObjectName(cle);
        // TxUpdateToolbar() finds the actions here by key in order to enable or disable them.
        toolActions_.insert(cle, a);
        // The key is captured by value, since the loop variable is gone when the button is
        // pressed. The four layout buttons open the same dialog with 0 for the page, 1 for headers
        // and footers, 2 for columns and 3 for borders.
        connect(a, &QAction::triggered, this, [this, cle] {
            platform::TextControlView* v = MyTX;
            if (cle == QLatin1String("Print"))
                ImpressionSansAperçu();
            else if (cle == QLatin1String("PrintPreview"))
                FormPrintPreview::instance()->ShowPreview(g_->tx(), QString(), numSocDocument());
            else if (cle == QLatin1String("Cut"))
                v->cut();
            else if (cle == QLatin1String("Copy"))
                v->copy();
            else if (cle == QLatin1String("Paste"))
                v->paste();
            else if (cle == QLatin1String("Delete"))
                v->textCursor().removeSelectedText();
            else if (cle == QLatin1String("Undo"))
                v->undo();
            else if (cle == QLatin1String("Redo"))
                v->redo();
            else if (cle == QLatin1String("Find"))
                platform::TextEditorChrome::findReplaceDialog(v, 1);
            else if (cle == QLatin1String("MarginsPaper"))
                platform::TextEditorChrome::sectionFormatDialog(v, 0);
            else if (cle == QLatin1String("HeaderFooter"))
                platform::TextEditorChrome::sectionFormatDialog(v, 1);
            else if (cle == QLatin1String("Columns"))
                platform::TextEditorChrome::sectionFormatDialog(v, 2);
            else if (cle == QLatin1String("PageBorders"))
                platform::TextEditorChrome::sectionFormatDialog(v, 3);
            // Done whichever button was pressed, as the action may have changed the text, the
            // selection or the page layout.
            MyTXChrome->refresh();
        });
    }
    // Kept apart because DisposerEditeurs() shows these two buttons in ViewMode 1 and hides them
    // otherwise.
    tbPrint_ = toolActions_.value(QStringLiteral("Print"));
    tbPreview_ = toolActions_.value(QStringLiteral("PrintPreview"));
}

// An entry of the editor's menus, its action run in the window's context.
template <class F>
QAction* FormNewModeles::item(QMenu* m, const QString& texte, F action, const QKeySequence& raccourci)
{
    QAction* a = m->addAction(texte);
    if (!raccourci.isEmpty())
        a->setShortcut(raccourci);
    // With the window as context the connection ends when the window is destroyed, so the handlers
    // can use `this` and the view without a check.
    connect(a, &QAction::triggered, this, action);
    return a;
}

// Each builder fills one place of menus_, at the index that ShowMenu() expects. All six must be
// filled before the loop below, which reads the title of each menu to name it.
void FormNewModeles::construireMenus()
{
    construireMenuFichier();
    construireMenuEdition();
    construireMenuAffichage();
    construireMenuInsertion();
    construireMenuMiseEnForme();
    construireMenuTableau();
    for (QMenu* m : menus_)
        m->setObjectName(m->title());
}

void FormNewModeles::construireMenuFichier()
{
    platform::TextControlView* v = MyTX;
    auto rien = [] {};
    QMenu* fichier = menus_[0] = new QMenu(QStringLiteral("Fichier"), this);
    item(fichier, QStringLiteral("Nouveau modèle"), [this] { g_->Nouveau_Click(); });
    fichier->addSeparator();
    item(fichier, QStringLiteral("Exporter (durtx)"), [this] { g_->exporterModele(); });
    // Kept in mImport_ so that DisposerEditeurs() can disable it in ViewMode 1, where opening a
    // file would replace the document made from the template.
    mImport_ = item(fichier, QStringLiteral("Ouvrir un fichier..."), [this] {
        const QString chemin = QFileDialog::getOpenFileName(
            this, QStringLiteral("Importer un fichier"), QString(),
            QStringLiteral("Microsoft Word (*.docx);;Microsoft Word 97-2003 (*.doc);;Rich Text Format (*.rtf);;Modele Duranval (*.durtx);;Tous les fichiers (*)"));
        // A cancelled dialog gives an empty path, and the current document then stays as it is.
        if (!chemin.isEmpty())
            g_->OuvrirFichier(chemin);
    });
    fichier->addSeparator();
    item(fichier, QStringLiteral("Enregistrer le modèle..."), [this] { g_->TxSauverModele(); });
    item(fichier, QStringLiteral("Enregsitrer le modèle sous..."), rien);
    item(fichier, QStringLiteral("Supprimer modèle"), rien);
    fichier->addSeparator();
    // These two entries are enabled by DisposerEditeurs() in ViewMode 1 alone, together with the
    // matching buttons of the tool bar.
    mPrint_ = item(fichier, QStringLiteral("Imprimer"), [this] { ImpressionSansAperçu(); });
    mPPreview_ = item(fichier, QStringLiteral("Aperçu avant impression"), [this] { ImpressionAperçu(); });
    item(fichier, QStringLiteral("Mise en page..."), [v] { platform::TextEditorChrome::sectionFormatDialog(v, 0); });
    fichier->addSeparator();
    item(fichier, QStringLiteral("Quitter"), rien);
}

void FormNewModeles::construireMenuEdition()
{
    platform::TextControlView* v = MyTX;
    QMenu* edition = menus_[1] = new QMenu(QStringLiteral("Edition"), this);
    // TxUpdateEditMenu() reaches these entries by position: 0 undo, 1 redo, 2 cut, 3 copy, 4
    // paste. An entry inserted between them would shift the states onto the wrong ones.
    editionActions_ << item(edition, QStringLiteral("Annuler"), [v] { v->undo(); }, QKeySequence(QStringLiteral("Ctrl+Z")))
                    << item(edition, QStringLiteral("Répéter"), [v] { v->redo(); }, QKeySequence(QStringLiteral("Ctrl+Y")));
    edition->addSeparator();
    editionActions_ << item(edition, QStringLiteral("Couper"), [v] { v->cut(); }, QKeySequence(QStringLiteral("Ctrl+X")))
                    << item(edition, QStringLiteral("Copier"), [v] { v->copy(); }, QKeySequence(QStringLiteral("Ctrl+C")))
                    << item(edition, QStringLiteral("Coller"), [v] { v->paste(); }, QKeySequence(QStringLiteral("Ctrl+V")));
    // Left out of editionActions_, so it is not greyed with the others; without a selection it
    // removes nothing.
    item(edition, QStringLiteral("Effacer"), [v] { v->textCursor().removeSelectedText(); }, QKeySequence(QKeySequence::Delete));
    edition->addSeparator();
    item(edition, QStringLiteral("Sélectionner tout"), [this, v] {
        // Each call with true needs its call with false, because setCurseurAttente() counts them.
        setCurseurAttente(true);
        v->selectAll();
        setCurseurAttente(false);
    }, QKeySequence(QStringLiteral("Ctrl+A")));
    edition->addSeparator();
    item(edition, QStringLiteral("Rechercher"), [v] { platform::TextEditorChrome::findReplaceDialog(v, 1); }, QKeySequence(QStringLiteral("Ctrl+F")));
    item(edition, QStringLiteral("Remplacer"), [v] { platform::TextEditorChrome::findReplaceDialog(v, 2); }, QKeySequence(QStringLiteral("Ctrl+H")));
}

void FormNewModeles::construireMenuAffichage()
{
    QMenu* vue = menus_[2] = new QMenu(QStringLiteral("Affichage"), this);
    item(vue, QStringLiteral("Entêtes et Pieds de page"), [this] {
        platform::TextControl& tx = g_->tx();
        // Header and footer are created together when the document has neither. If it already has
        // one of them, none is added.
        if (!tx.hasPart(platform::TextControl::Header) && !tx.hasPart(platform::TextControl::Footer)) {
            tx.setHeaderFooter(platform::TextControl::Header, true);
            tx.setHeaderFooter(platform::TextControl::Footer, true);
        }
        // A document with a separate first-page header opens on that one, otherwise on the
        // ordinary header.
        tx.headerFooterActivate(tx.hasPart(platform::TextControl::FirstHeader) ? platform::TextControl::FirstHeader
                                                                              : platform::TextControl::Header);
        MyTX->refresh();
    });
    mMarks_ = item(vue, QStringLiteral("Marqueurs de mise en forme"), [this] {
        QTextOption o = MyTX->document()->defaultTextOption();
        // The new state comes from the document's own option and not from the tick. One flag is
        // enough for the test, since both are always set and cleared together here.
        const bool voir = !(o.flags() & QTextOption::ShowTabsAndSpaces);
        // Adding or masking just these two flags keeps the other text options of the document.
        o.setFlags(voir ? (o.flags() | QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators)
                        : (o.flags() & ~(QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators)));
        MyTX->document()->setDefaultTextOption(o);
        // A checkable entry flips its tick when chosen. Setting it again from the document puts it
        // right if the two had drifted apart, for instance after another document was loaded.
        mMarks_->setChecked(voir);
    });
    mMarks_->setCheckable(true);
    vue->addSeparator();
    QMenu* zoom = vue->addMenu(QStringLiteral("Zoom"));
    for (int z : {25, 50, 75, 100, 150, 200, 300})
        item(zoom, QStringLiteral("%1%").arg(z), [this, z] {
            // The largest level offered is 300, so the limit of 400 changes none of them.
            MyTX->setZoom(std::min(z, 400));
            MyTXChrome->refresh();
        });
}

void FormNewModeles::construireMenuInsertion()
{
    platform::TextControlView* v = MyTX;
    QMenu* insertion = menus_[3] = new QMenu(QStringLiteral("Insertion"), this);
    item(insertion, QStringLiteral("Image..."), [this] {
        // The insertion asks for the file through this callback, which uses the title it is given,
        // ignores the second argument and offers its own picture filter.
        TxInsererImage(g_->tx(), [this](const QString& titre, const QString&) {
            return QFileDialog::getOpenFileName(this, titre, QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
        });
        MyTX->refresh();
    });
    item(insertion, QStringLiteral("Symbole..."), [v] { platform::TextEditorChrome::symbolDialog(v); });
    item(insertion, QStringLiteral("Lien hypertexte..."), [this] {
        // A real link field (type 1, the address as its data), which the saved template keeps.
        FormInsertHyperlink d(this);
        // Must be set before exec(), which refuses to open the dialog without a document.
        d.tx = &g_->tx();
        d.exec();
        // The document was changed through the control, not through the view, so the view is
        // refreshed. This also happens after a cancel.
        MyTX->refresh();
    });
    insertion->addSeparator();
    item(insertion, QStringLiteral("Saut de page"), [this] {
        // Acts on the control, like the link above, hence the refresh that follows.
        g_->tx().insertPageBreak();
        MyTX->refresh();
    });
}

void FormNewModeles::construireMenuMiseEnForme()
{
    platform::TextControlView* v = MyTX;
    auto rien = [] {};
    QMenu* mef = menus_[4] = new QMenu(QStringLiteral("Mise en forme"), this);
    item(mef, QStringLiteral("Caractères..."), [v] { platform::TextEditorChrome::fontDialog(v); });
    item(mef, QStringLiteral("Paragraphes..."), [v] { platform::TextEditorChrome::paragraphDialog(v); });
    item(mef, QStringLiteral("Puces et numérotation..."), [v] { platform::TextEditorChrome::listDialog(v); });
    item(mef, QStringLiteral("Tabulations..."), [v] { platform::TextEditorChrome::tabDialog(v); });
    mef->addSeparator();
    item(mef, QStringLiteral("Styles..."), rien);
    item(mef, QStringLiteral("Entêtes et pieds de page..."), [v] { platform::TextEditorChrome::sectionFormatDialog(v, 1); });
    mef->addSeparator();
    item(mef, QStringLiteral("Image de fond..."), [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'une image"), QString(),
                                                       QStringLiteral("Fichier de type image (*.png *.jpg *.jpeg *.gif *.bmp)"));
        // A cancelled choice gives an empty name and inserts nothing.
        if (!f.isEmpty()) {
            g_->tx().imageInsert(f, -1, 100, 100);
            MyTX->refresh();
        }
    });
}

void FormNewModeles::construireMenuTableau()
{
    platform::TextControlView* v = MyTX;
    auto rien = [] {};
    QMenu* table = menus_[5] = new QMenu(QStringLiteral("Tableau"), this);
    QMenu* inserer = table->addMenu(QStringLiteral("Insérer"));
    // Records an entry under a key for TxUpdateTableMenu(), which enables the recorded ones
    // according to whether the caret is in a table. An entry made without this helper keeps its
    // state.
    auto tableau = [this](const QString& cle, QAction* a) { tableActions_.insert(cle, a); };
    platform::TextControl* tx = nullptr;
    Q_UNUSED(tx);
    // Asked when an entry is chosen, not when the menu is built, so it gives the table the caret
    // is in at that moment. The handlers copy this lambda and the next one, as both locals are
    // gone once the menu is built.
    auto courant = [this] { return g_->tx().tableAtInputPos(); };
    auto fin = [this] { MyTX->refresh(); };
    tableau(QStringLiteral("mInsTab"), item(inserer, QStringLiteral("Tableau..."), [v] { platform::TextEditorChrome::tableInsertDialog(v); }));
    tableau(QStringLiteral("mInsColLeft"), item(inserer, QStringLiteral("Colonne à gauche"), [=, this] {
                g_->tx().tableInsertColumns(courant(), g_->tx().tableColumnAtInputPos());
                fin();
            }));
    // Left and right differ by one in the index passed: with the caret in column 2, the left entry
    // gives 2 and this one gives 3. The row entries follow the same pattern, with +1 for the row
    // below.
    tableau(QStringLiteral("mInsColRight"), item(inserer, QStringLiteral("Colonne à droite"), [=, this] {
                g_->tx().tableInsertColumns(courant(), g_->tx().tableColumnAtInputPos() + 1);
                fin();
            }));
    tableau(QStringLiteral("mInsRowUnder"), item(inserer, QStringLiteral("Ligne au dessous"), [=, this] {
                g_->tx().tableInsertRows(courant(), g_->tx().tableRowAtInputPos() + 1);
                fin();
            }));
    tableau(QStringLiteral("mInsRowAbove"), item(inserer, QStringLiteral("Ligne au dessus"), [=, this] {
                g_->tx().tableInsertRows(courant(), g_->tx().tableRowAtInputPos());
                fin();
            }));
    QMenu* supprimer = table->addMenu(QStringLiteral("Supprimer"));
    // The submenu's own entry is recorded too, so the whole submenu is greyed outside a table.
    tableau(QStringLiteral("mDelT"), supprimer->menuAction());
    tableau(QStringLiteral("mDelTab"), item(supprimer, QStringLiteral("Tableau"), [=, this] {
                g_->tx().tableDelete(courant());
                fin();
            }));
    tableau(QStringLiteral("mDelCol"), item(supprimer, QStringLiteral("Colonne"), [=, this] {
                g_->tx().tableDeleteColumns(courant(), g_->tx().tableColumnAtInputPos());
                fin();
            }));
    tableau(QStringLiteral("mDelRows"), item(supprimer, QStringLiteral("Lignes"), [=, this] {
                g_->tx().tableDeleteRows(courant(), g_->tx().tableRowAtInputPos());
                fin();
            }));
    QMenu* selection = table->addMenu(QStringLiteral("Sélectionner"));
    tableau(QStringLiteral("mSelectT"), selection->menuAction());
    tableau(QStringLiteral("mSelTable"), item(selection, QStringLiteral("Tableau"), [this] {
                // textCursor() gives a copy: the selection built on it takes effect when it is
                // handed back with setTextCursor(). The first setPosition() drops the anchor and
                // the second keeps it, which selects what lies between. Outside a table
                // currentTable() is null and the selection stays as it was.
                QTextCursor c = MyTX->textCursor();
                if (QTextTable* t = c.currentTable()) {
                    c.setPosition(t->firstPosition());
                    c.setPosition(t->lastPosition(), QTextCursor::KeepAnchor);
                    MyTX->setTextCursor(c);
                }
            }));
    item(selection, QStringLiteral("Colonne"), rien);
    tableau(QStringLiteral("mSelRow"), item(selection, QStringLiteral("Ligne"), [this] {
                QTextCursor c = MyTX->textCursor();
                if (QTextTable* t = c.currentTable()) {
                    // The row is that of the cell holding the caret. The selection runs from the
                    // start of its first cell to the end of its last: in a table of 4 columns,
                    // from column 0 to column 3.
                    const int r = t->cellAt(c).row();
                    c.setPosition(t->cellAt(r, 0).firstCursorPosition().position());
                    c.setPosition(t->cellAt(r, t->columns() - 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    MyTX->setTextCursor(c);
                }
            }));
    tableau(QStringLiteral("mSelCell"), item(selection, QStringLiteral("Cellule"), [this] {
                QTextCursor c = MyTX->textCursor();
                if (QTextTable* t = c.currentTable()) {
                    // The same steps for one cell: from its first cursor position to its last, so
                    // the neighbouring cells stay out.
                    const QTextTableCell cell = t->cellAt(c);
                    c.setPosition(cell.firstCursorPosition().position());
                    c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                    MyTX->setTextCursor(c);
                }
            }));
    table->addSeparator();
    tableau(QStringLiteral("mMergeCell"), item(table, QStringLiteral("Fusionner"), [this] {
                // The view's cursor carries the cell selection that mergeCells() works on. Without
                // several cells selected nothing is merged.
                QTextCursor c = MyTX->textCursor();
                if (QTextTable* t = c.currentTable())
                    t->mergeCells(c);
            }));
    tableau(QStringLiteral("mSplitCell"), item(table, QStringLiteral("Diviser"), [=, this] {
                g_->tx().tableSplitCell(courant(), g_->tx().tableRowAtInputPos(), g_->tx().tableColumnAtInputPos());
                fin();
            }));
    table->addSeparator();
    // The border width itself is the state: above 0 it becomes 0, and 0 becomes 1. A table with a
    // border of 3 therefore loses it, and gets 1 when the entry is chosen again.
    mShowGrid_ = item(table, QStringLiteral("Afficher lignes"), [this] {
        QTextCursor c = MyTX->textCursor();
        if (QTextTable* t = c.currentTable()) {
            QTextTableFormat f = t->format();
            f.setBorder(f.border() > 0 ? 0 : 1);
            t->setFormat(f);
        }
    });
    // The tick is set from the table's border each time the menu opens, in TxUpdateTableMenu().
    mShowGrid_->setCheckable(true);
    tableau(QStringLiteral("mTabProp"), item(table, QStringLiteral("Propriétés..."), [v] { platform::TextEditorChrome::tableAttributesDialog(v); }));
}


// ---------------------------------------------------------------- menus and editor states

void FormNewModeles::ShowMenu(const QString& caption)
{
    // One index serves three things: this list, the buttons of TBMenuTx and menus_. A caption that
    // is not in the list opens nothing.
    static const QStringList captions = {QStringLiteral("Fichier"), QStringLiteral("Edition"), QStringLiteral("Affichage"),
                                         QStringLiteral("Insertion"), QStringLiteral("Mise en Forme"), QStringLiteral("Tableau")};
    const int i = int(captions.indexOf(caption));
    if (i < 0)
        return;
    // The states of the Edition and Tableau entries depend on the caret, the selection and the
    // clipboard, so they are worked out just before the menu appears.
    if (i == 1)
        TxUpdateEditMenu();
    if (i == 5)
        TxUpdateTableMenu();
    // The menu opens under the lower left corner of its button, or of the whole bar when the
    // action has no button.
    QWidget* bouton = TBMenuTx->widgetForAction(TBMenuTx->actions().value(i));
    const QPoint p = bouton ? bouton->mapToGlobal(QPoint(0, bouton->height())) : TBMenuTx->mapToGlobal(QPoint(0, TBMenuTx->height()));
    menus_[i]->popup(p);
}

// Brings the command buttons in line with the selection, the clipboard and the undo history. It
// runs on caret, selection, click and object signals, and when the window becomes active.
void FormNewModeles::TxUpdateToolbar()
{
    const bool selection = MyTX->textCursor().hasSelection();
    // A key without an action is passed over, so a button can be taken out of the bar without
    // breaking this.
    auto activer = [this](const char* cle, bool on) {
        if (QAction* a = toolActions_.value(QString::fromLatin1(cle)))
            a->setEnabled(on);
    };
    activer("Cut", selection);
    activer("Copy", selection);
    activer("Delete", selection);
    activer("Paste", MyTX->canPaste());
    activer("Undo", MyTX->document()->isUndoAvailable());
    activer("Redo", MyTX->document()->isRedoAvailable());
    activer("Find", true);
}

// Same rules as TxUpdateToolbar(), for the menu. The positions are those in which
// construireMenuEdition() added the entries, and all five must be there, as value() gives null
// beyond the end.
void FormNewModeles::TxUpdateEditMenu()
{
    const bool selection = MyTX->textCursor().hasSelection();
    editionActions_.value(0)->setEnabled(MyTX->document()->isUndoAvailable());
    editionActions_.value(1)->setEnabled(MyTX->document()->isRedoAvailable());
    editionActions_.value(2)->setEnabled(selection);
    editionActions_.value(3)->setEnabled(selection);
    editionActions_.value(4)->setEnabled(MyTX->canPaste());
}

// Runs each time the table menu opens, as its entries are not updated when the caret moves.
void FormNewModeles::TxUpdateTableMenu()
{
    const bool dans = g_->tx().tableAtInputPos() != 0;
    // Inserting a table is the exception: it is offered outside a table, the other recorded
    // entries inside one.
    for (auto it = tableActions_.begin(); it != tableActions_.end(); ++it)
        it.value()->setEnabled(it.key() == QLatin1String("mInsTab") ? !dans : dans);
    QTextCursor c = MyTX->textCursor();
    // Outside a table there is no border to read, and the entry is shown without a tick.
    mShowGrid_->setChecked(c.currentTable() && c.currentTable()->format().border() > 0);
}

// ---------------------------------------------------------------- merge fields

void FormNewModeles::champClique(int id)
{
    platform::TextControl& tx = g_->tx();
    // Tells TxClickField() that this click chose a field, so that the same click does not make it
    // check for a field left and hide the button again.
    fieldJustClicked_ = true;
    // The field must be current before its bounds are read, since fieldStart() and fieldEnd() take
    // no id.
    tx.setFieldCurrent(id);
    tx.setSelStart(tx.fieldStart());
    // A field from 10 to 17 is selected with start 10 and length 7.
    tx.setSelLength(tx.fieldEnd() - tx.fieldStart());
    MyTX->refresh();
    // Read after the refresh, so that the button is placed by the caret of the new selection.
    const QRect r = MyTX->cursorRect();
    // The button sits 4 pixels above the caret line: with its top at 100 and a button 18 high, at
    // 100 - 18 - 4 = 78. On the first line the result would be negative, and 0 keeps the button
    // inside the view.
    DeleteFieldBtn->move(std::max(0, r.left()), std::max(0, r.top() - DeleteFieldBtn->height() - 4));
    DeleteFieldBtn->setEnabled(true);
    DeleteFieldBtn->show();
}

// Hides the delete button once the caret is no longer in the current field. With no current field
// it hides the button without looking at the caret.
void FormNewModeles::TxCheckFieldLeft()
{
    platform::TextControl& tx = g_->tx();
    if (tx.fieldCurrent() != 0) {
        const int s = tx.selStart();
        // Both ends count as inside, so a caret just before or just after the field keeps it
        // current and the button in place.
        if (tx.fieldStart() <= s && s <= tx.fieldEnd())
            return;
        tx.setFieldCurrent(0);
    }
    DeleteFieldBtn->move(0, 0);
    DeleteFieldBtn->hide();
    DeleteFieldBtn->setEnabled(false);
}

// Handles a plain click in the text. When champClique() has just chosen a field the flag makes
// this call do nothing but clear it; the next click is then examined as usual.
void FormNewModeles::TxClickField()
{
    if (!fieldJustClicked_) {
        if (g_->tx().fieldCurrent() == 0) {
            DeleteFieldBtn->move(0, 0);
            DeleteFieldBtn->hide();
            DeleteFieldBtn->setEnabled(false);
        } else {
            TxCheckFieldLeft();
        }
    }
    fieldJustClicked_ = false;
}

// Removes the current field. Without one, or when the control refuses, the button and the
// selection stay as they are.
void FormNewModeles::TxDeleteField()
{
    platform::TextControl& tx = g_->tx();
    if (tx.fieldCurrent() == 0)
        return;
    if (!tx.fieldDelete(true))
        return;
    // The deleted field must not remain current, or later calls would read the bounds of a field
    // that is gone.
    tx.setFieldCurrent(0);
    MyTX->refresh();
    DeleteFieldBtn->hide();
    DeleteFieldBtn->setEnabled(false);
}

void FormNewModeles::TxInsertField(const QString& nom)
{
    // The name is put in lower case here, so callers may pass it as it is written in the list.
    InsertFieldTo(g_->tx(), nom.toLower(), true);
    MyTX->refresh();
    // The variable was double-clicked in the list, which took the focus; giving it back lets the
    // user go on typing in the document.
    MyTX->setFocus();
}

// ---------------------------------------------------------------- variables and pictures

void FormNewModeles::remplirVariables(bool initiale)
{
    // The list is rebuilt whole, so the current line is lost with each change of the search. When
    // `initiale` is true the search box and the access are not consulted.
    ListeVariables->clear();
    ListeVariables->addItems(initiale ? listeVariablesInitiale()
                                      : RechercherVariables(listeMaitreVariables(), RechercheVar->text(), g_->accesCV()));
}

void FormNewModeles::insererVariable()
{
    // In ViewMode 1 the document is already made from its template, and no variable is added to
    // it.
    if (g_->ViewMode == 1)
        return;
    QListWidgetItem* item = ListeVariables->currentItem();
    // Headers and empty lines have no token, so a double click on one ends at the test below.
    const QString jeton = item ? jetonDeLigne(item->text()) : QString();
    if (jeton.isEmpty())
        return;
    switch (g_->EditorMode) {
    case EditeurHtml:
        // The token travels through the page's `htmlvar` element, which is filled before
        // InsertVar() is called. The space added after it keeps the next word apart.
        executer(QStringLiteral("document.getElementById('htmlvar').textContent = %1; InsertVar();").arg(json(jeton + u' ')));
        break;
    case EditeurTx:
        // The field takes the name without its two signs: "#raisonsociale#" has 15 characters, and
        // mid(1, 13) leaves "raisonsociale".
        TxInsertField(jeton.mid(1, jeton.size() - 2));
        break;
    case EditeurSms:
        // The token goes to the end of the message, wherever the caret is, followed by a space.
        // Setting the text also updates the counter.
        SmsEditor->setPlainText(SmsEditor->toPlainText() + jeton + u' ');
        break;
    }
}

// For the HTML editor, the one with which DisposerEditeurs() shows this link. The page receives
// the path of the chosen file, not its content.
void FormNewModeles::insererImageFichier()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'une image"), QString(),
                                                   QStringLiteral("Images (*.jpg *.png)"));
    if (f.isEmpty())
        return;
    bool ok = false;
    // Same passage as for a variable: the path is put in `imgsrc`, then InsertImage() is called.
    // json() doubles the backslashes of a path, which the script would otherwise take for escapes.
    executer(QStringLiteral("document.getElementById('imgsrc').textContent = %1; InsertImage();").arg(json(f)), &ok);
    if (!ok)
        JournaliserErreur(QStringLiteral("FormNewModeles.imgInsImage_Click"), 0, f);
}

void FormNewModeles::insererImageUrl()
{
    const QString adresse = DemanderSaisie(QStringLiteral("URL de l'image"), QStringLiteral("HTTP://"));
    if (adresse.size() <= 7)
        return;
    bool ok = false;
    executer(QStringLiteral("document.getElementById('imgsrc').textContent = %1; InsertImage();").arg(json(adresse)), &ok);
    if (!ok)
        JournaliserErreur(QStringLiteral("FormNewModeles.imgInsImageUrl_Click"), 0, adresse);
}

// ---------------------------------------------------------------- the HTML page

QVariant FormNewModeles::executer(const QString& script, bool* ok)
{
    // The page answers later; a page that never answers costs five seconds, not the window.
    return CKEditor->runScriptAndWait(script, 5000, ok);
}

// Puts a body into the editor page and waits for the script to end. A failure is logged, and the
// caller is not told.
void FormNewModeles::CkSetHtml(const QString& html)
{
    // While a page other than the editor's is loading the body is not sent. In ViewMode 0 the
    // loadFinished handler puts in the current template's content once the page is there.
    if (CKEditor->isLoading() && !CKEditor->url().toString().toLower().contains(QLatin1String("editor.html")))
        return;
    bool ok = false;
    // The image setting comes first so that it is in place when SetHTML() runs. The closing `true`
    // gives the script a plain value to answer with.
    executer(QStringLiteral("politiqueImages = %1; document.getElementById('htmlcontent').value = %2; SetHTML(); true")
                 .arg(json(readSetting(keys::AdresseWebImages)), json(html)),
             &ok);
    if (!ok)
        JournaliserErreur(QStringLiteral("FromModele.CkSetHtml"), 0, QStringLiteral("SetHTML"));
}

// GetXHTML() is called before `htmlcontent` is read, within one script, so the value read is that
// of this call. A failure is logged and gives "", which the caller cannot tell from an empty page.
QString FormNewModeles::CkGetHtml()
{
    bool ok = false;
    const QVariant v = executer(QStringLiteral("GetXHTML(); document.getElementById('htmlcontent').value"), &ok);
    if (!ok || !v.canConvert<QString>()) {
        JournaliserErreur(QStringLiteral("FromModele.CkGetHtml"), 0, QStringLiteral("GetXHTML"));
        return QString();
    }
    return v.toString();
}

// Works like CkGetHtml() through the same `htmlcontent` element, which afterwards holds plain text
// until the next call writes to it.
QString FormNewModeles::CkGetPlainText()
{
    bool ok = false;
    const QVariant v = executer(QStringLiteral("GetText(); document.getElementById('htmlcontent').value"), &ok);
    if (!ok) {
        JournaliserErreur(QStringLiteral("FromModele.CkGetPlainText"), 0, QStringLiteral("GetText"));
        return QString();
    }
    return v.toString();
}

// Waits up to five seconds for the page so that the caller can then run scripts on it. A slower
// page does not stop the call from returning.
void FormNewModeles::afficherPageFormulaire(const QString& chemin)
{
    CKEditor->loadFile(chemin);
    CKEditor->waitForLoad(5000);
}

// Puts the editor page back after a form. When it has loaded, the loadFinished handler fills it
// again from the current template in ViewMode 0.
void FormNewModeles::afficherPageEditeur()
{
    CKEditor->loadFile(dossierPages_ + QStringLiteral("/editor.html"));
    CKEditor->waitForLoad(5000);
}

// ChargerContenu() is called before `contenu` is read in the same script. A failure is logged but
// does not end the method: an invalid answer simply becomes "".
QString FormNewModeles::lireFormulaire()
{
    bool ok = false;
    const QVariant v = executer(QStringLiteral("ChargerContenu(); document.getElementById('contenu').value"), &ok);
    if (!ok)
        JournaliserErreur(QStringLiteral("FormNewModeles.lbformview_click"), 0, QStringLiteral("ChargerContenu"));
    return v.toString();
}

// ---------------------------------------------------------------- boxes and groups

QString FormNewModeles::texteSms() const { return SmsEditor->toPlainText(); }
// Setting the text emits textChanged(), so the counter needs no separate call.
void FormNewModeles::setTexteSms(const QString& texte) { SmsEditor->setPlainText(texte); }
QString FormNewModeles::nomSaisi() const { return Modele->text(); }
void FormNewModeles::setNomSaisi(const QString& nom) { Modele->setText(nom); }
QString FormNewModeles::sujetSaisi() const { return Sujet->text(); }
void FormNewModeles::setSujetSaisi(const QString& sujet) { Sujet->setText(sujet); }
QString FormNewModeles::nomFichierSaisi() const { return txtNomFichier->text(); }
void FormNewModeles::setNomFichierSaisi(const QString& nom) { txtNomFichier->setText(nom); }
void FormNewModeles::setNomModeleAffiche(const QString& nom) { lblNomModele->setText(nom); }
// Acts on the box; the row around it belongs to DisposerEditeurs().
void FormNewModeles::setSujetVisible(bool visible) { Sujet->setVisible(visible); }
void FormNewModeles::setOffreMiseAJour(bool visible) { lblUpgradeModel->setVisible(visible); }
void FormNewModeles::focusNom() { Modele->setFocus(); }
void FormNewModeles::focusSujet() { Sujet->setFocus(); }

// Counts the requests so that nested waits work: after true, true, false the count is 1 and the
// wait cursor stays, and the next false brings the normal one back. A false too many is brought
// back to 0, so that the next true still shows the wait cursor.
void FormNewModeles::setCurseurAttente(bool on)
{
    attente_ += on ? 1 : -1;
    if (attente_ > 0)
        setCursor(Qt::WaitCursor);
    else {
        attente_ = 0;
        unsetCursor();
    }
}

// To be called when the content of the document was replaced through the control, so that the view
// and the bars around it show the new one.
void FormNewModeles::documentRecharge()
{
    MyTX->refresh();
    MyTXChrome->refresh();
}

// Leaves no kind of template ticked. A checked button of an exclusive group cannot be unchecked,
// so exclusivity is lifted from all five first and restored once they are clear.
void FormNewModeles::effacerOptions()
{
    for (QRadioButton* r : TypesDeModeles)
        r->setAutoExclusive(false);
    for (QRadioButton* r : TypesDeModeles)
        r->setChecked(false);
    for (QRadioButton* r : TypesDeModeles)
        r->setAutoExclusive(true);
}

// Ticks a button without running clicOption(), for when the option is already in force. A number
// outside 0 to 4 is ignored.
void FormNewModeles::marquerOption(int option)
{
    if (option >= 0 && option < 5)
        TypesDeModeles[option]->setChecked(true);
}

// Does what a click by the user does: ticks the button, then runs clicOption(), which setChecked()
// alone would not set off.
void FormNewModeles::selectionnerOption(int index)
{
    if (index < 0 || index > 4)
        return;
    TypesDeModeles[index]->setChecked(true);
    g_->clicOption(index);
}

void FormNewModeles::selectionnerFeuille(const QString& key) { ListeModeles->setSelected(key); }

void FormNewModeles::setLienFormulaire(bool visible, const QString& texte)
{
    lbFormView->setText(texte);
    lbFormView->setVisible(visible);
}

// Shows or hides both PDF links and the explanation of the e-mail one, found by its object name.
// Label7 stays as it is; its text is changed by setLibelleExport().
void FormNewModeles::setExportsPdf(bool visible)
{
    ImgSavePdf->setVisible(visible);
    ImgSendByMail->setVisible(visible);
    if (QWidget* detail = cadreActions_->findChild<QWidget*>(QStringLiteral("lblSendDetail")))
        detail->setVisible(visible);
}

void FormNewModeles::setLibelleExport(const QString& texte) { Label7->setText(texte); }

// Sets the window for the current view mode and editor mode. It can be called again at will, and
// must be after ViewMode changes, since nothing here watches that value.
void FormNewModeles::DisposerEditeurs()
{
    // Called before anything is laid out, as the modes of `g_` are read from here on.
    g_->suivreOption();
    const bool gestion = g_->ViewMode != 1;
    setWindowTitle(gestion ? QStringLiteral("Gestion des modèles de documents") : QStringLiteral("Courrier postal - Documents"));
    label5_->setText(gestion ? QStringLiteral("Modèles de documents") : QStringLiteral("Modèles de courriers"));
    newTB_->setVisible(gestion);
    cadreVar_->setVisible(gestion);
    cadreBleu_->setVisible(!gestion);
    cadreActions_->setVisible(!gestion);
    // The two lists are of different classes, and the cast gives both branches a common pointer
    // type.
    listes_->setCurrentWidget(gestion ? static_cast<QWidget*>(ListeModeles) : ListeModelesGen);
    if (!gestion) {
        // Refilled at each call, which drops the selection; the lines below pick the template
        // again by its exact name.
        ListeModelesGen->clear();
        ListeModelesGen->addItems(g_->listeModelesGen());
        // The template the document was made from stays the one picked: its print is noted
        // under its name.
        const QList<QListWidgetItem*> rendu = g_->fNomModele.isEmpty()
                                                  ? QList<QListWidgetItem*>()
                                                  : ListeModelesGen->findItems(g_->fNomModele, Qt::MatchExactly);
        // setCurrentItem() does not emit itemClicked(), so picking the line does not make the
        // document again.
        if (!rendu.isEmpty())
            ListeModelesGen->setCurrentItem(rendu.first());
    }
    // Printing belongs to a finished document and importing to the management of templates, so
    // these states are opposites. The menu entries are greyed while the tool bar buttons are
    // hidden.
    mPrint_->setEnabled(!gestion);
    mPPreview_->setEnabled(!gestion);
    mImport_->setEnabled(gestion);
    tbPrint_->setVisible(!gestion);
    tbPreview_->setVisible(!gestion);
    groupeSujet_->setVisible(g_->EditorMode == EditeurHtml);
    lblInsImg->setVisible(g_->EditorMode == EditeurHtml);
    lblInsImgUrl->setVisible(g_->EditorMode == EditeurHtml);
    switch (g_->EditorMode) {
    case EditeurHtml:
        editeurs_->setCurrentWidget(CKEditor);
        break;
    case EditeurTx:
        editeurs_->setCurrentWidget(groupeTx_);
        break;
    // There is no SMS view in ViewMode 1: the editor shown before stays in place.
    case EditeurSms:
        if (gestion)
            editeurs_->setCurrentWidget(groupeSms_);
        break;
    }
    MyTXChrome->refresh();
}

// ---------------------------------------------------------------- printing

qint32 FormNewModeles::numSocDocument() const
{
    // The number counts for a document made for someone, in ViewMode 1; while templates are
    // managed the answer is 0, even if fNumSoc still holds a value.
    return g_->ViewMode == 1 ? g_->fNumSoc : 0;
}

// The word processor's document goes to the preview window, with the name of the template picked
// in the list or "" when none is. Otherwise an HTML page is made and previewed by PagePrinter; if
// it does not load, the failure is logged and nothing opens.
void FormNewModeles::ImpressionAperçu()
{
    if (g_->EditorMode == EditeurTx) {
        QListWidgetItem* item = ListeModelesGen->currentItem();
        FormPrintPreview::instance()->ShowPreview(g_->tx(), item ? item->text() : QString(), numSocDocument());
        return;
    }
    const QString page = g_->pageApercuHtml();
    platform::PagePrinter imprimeur;
    if (!imprimeur.load(page, 5100)) {
        JournaliserErreur(QStringLiteral("FormNewModeles.ImpressionAperçu"), 0, page);
        return;
    }
    // Three endings are told apart: a PDF was written and is announced, printing was refused and
    // the missing printer is reported, or neither, as after a plain close, and nothing is said.
    bool refuse = false;
    if (imprimeur.preview(this, &refuse, windowTitle()) && !imprimeur.dernierPdf().isEmpty())
        annoncerPdfEcrit(imprimeur.dernierPdf());
    else if (refuse)
        AfficherMessage(MessageImprimanteAbsente, 0);
}

// Prints the word processor's document straight from the print dialog. It does not look at the
// editor mode, unlike ImpressionAperçu().
void FormNewModeles::ImpressionSansAperçu()
{
    platform::TextControl& tx = g_->tx();
    QPrinter imprimante(QPrinter::HighResolution);
    // Qt's PDF output stays offered: without a printer it is the way to the document.
    platform::proposerPdfNouveau(imprimante, g_->modele() ? g_->modele()->NomModele : QString());
    QPrintDialog dialogue(&imprimante, this);
    dialogue.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialogue.setOption(QAbstractPrintDialog::PrintSelection, false);
    // The dialog needs a range of at least one page, even when the control reports 0.
    dialogue.setMinMax(1, std::max(1, tx.currentPages()));
    dialogue.setFromTo(1, std::max(1, tx.currentPages()));
    if (dialogue.exec() != QDialog::Accepted) {
        JournaliserErreur(QStringLiteral("FormNewModeles.Impression sans Aperçu"), 32755, QStringLiteral("Annulation"));
        return;
    }
    imprimante.setDocName(windowTitle());
    // fromPage() and toPage() are 0 when the user keeps all pages. The print then runs from page 1
    // to the last; pages are counted from 1.
    const int de = imprimante.fromPage() > 0 ? imprimante.fromPage() : 1;
    const int a = imprimante.toPage() > 0 ? imprimante.toPage() : tx.currentPages();
    QPainter peintre;
    // begin() fails when the printer or the file cannot be opened, and nothing has been printed at
    // that point.
    if (!peintre.begin(&imprimante)) {
        AfficherMessage(MessageImprimanteAbsente, 0);
        return;
    }
    for (int p = de; p <= a; ++p) {
        // A new sheet is asked for between pages, not before the first. For pages 2 to 4 that is
        // before 3 and 4, so no blank sheet leads the print.
        if (p > de)
            imprimante.newPage();
        tx.printPage(peintre, p);
    }
    // A PDF is complete once end() has closed it, so the file is looked for afterwards. On a real
    // printer no path is expected and nothing is announced.
    if (peintre.end() && !platform::pdfEcrit(imprimante).isEmpty())
        annoncerPdfEcrit(platform::pdfEcrit(imprimante));
}

// ---------------------------------------------------------------- window

void FormNewModeles::afficher()
{
    // show() alone does nothing for a window already open behind others; raise() and
    // activateWindow() bring it forward and give it the keyboard.
    show();
    raise();
    activateWindow();
}

// Keeps the shared Visible field true while the window is shown; hideEvent() sets it back.
void FormNewModeles::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(fields::FormNewModeles::Visible, true);
}

// Closing merely hides the window, so its end is announced here and not in the destructor. Visible
// is already false when the signal goes out, and a listener that reads it finds the window gone.
void FormNewModeles::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state().setField(fields::FormNewModeles::Visible, false);
    emit AnnoncesModeles::instance().gestionFermee();
}

void FormNewModeles::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The clipboard may have changed in another program meanwhile, and no signal of the view tells
    // of it; this puts the paste button right when the user comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        TxUpdateToolbar();
}

// Registers what opens the window and what shows a written file. The window itself is not built
// here but by the opener, on its first use.
void installFormNewModeles()
{
    installSeam(setTemplateManagerOpener, [] {
        FormNewModeles* w = FormNewModeles::instance();
        // The window may have been left in ViewMode 1 by an earlier document. The mode is
        // therefore set before the new template is started, and DisposerEditeurs() comes last to
        // lay the panels out for it.
        w->gestion().ViewMode = 0;
        w->afficher();
        w->Nouveau_Click();
        w->DisposerEditeurs();
    });
    menusys::enregistrerEntree(menusys::EntreeMenu(QStringLiteral("modeles"), menusys::Groupe::ParametrageFonctionnel,
                                                   QStringLiteral("Personnalisation des modèles de documents"), 8,
                                                   menusys::Action::de(menusys::Action::GestionModeles))
                                   .avecNumero(7));
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("personnaliser-modeles"), 5, QStringLiteral("Personnaliser les modèles"))
                                           .avecNumero(20)
                                           .apres(QStringLiteral("integrer-cv"))
                                           .avecAction([] { OuvrirGestionModeles(); }));
    // A document written for the user is named in the footer, then handed to the desktop;
    // when nothing opens it the user is told where it lies.
    installSeam(editeurModelesHooks().ouvrirFichier, [](const QString& chemin) {
        // The path is made absolute and given the system's separators, so that the user can find
        // the file even if the caller passed a relative one.
        AfficherInfo(QStringLiteral("Fichier enregistré : ") + QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath()));
        OuvrirFichierEcrit(chemin);
        // The answer is true whatever came of the opening, whose result is not looked at here.
        return true;
    });
}

}
