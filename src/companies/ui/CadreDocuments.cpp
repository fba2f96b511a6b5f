/*
 * Shows a company's attached documents and its web links in two panels, both working on whatever
 * record the program state currently displays. The documents panel takes files from a click, a
 * drop or a paste, and these routes all meet in deposer, which stores the files and redraws. Its
 * redraw shows either a generated HTML page or a plain list of files, depending on
 * EstFichiersODBC. The links panel must be filled by remplir first; a click then turns the stored
 * template into an address for the displayed record and hands it to ouvrirAdresse.
 */
#include "companies/ui/CadreDocuments.h"

#include "candidates/card/DocumentsCV.h"
#include "companies/DocumentsSociete.h"
#include "companies/FenetresSocietes.h"
#include "companies/LiensWeb.h"
#include "companies/ui/FormNewWeb.h"
#include "database/PagesPiecesJointes.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "events/EventViews.h"
#include "platform/ui/HtmlView.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

namespace {

namespace F = fields::FormProspect;

// Keeps only URLs that point to local files, so a mixed drop of one file and one web link yields
// one path. Null mime data or no local file gives an empty list, which deposer ignores.
QStringList cheminsDesUrls(const QMimeData* m)
{
    QStringList chemins;
    if (!m)
        return chemins;
    for (const QUrl& u : m->urls())
        if (u.isLocalFile())
            chemins << u.toLocalFile();
    return chemins;
}

}

CadreDocuments::CadreDocuments(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CadreDocuments"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    pile_ = new QStackedLayout;
    Fichiers_ = new QListWidget(this);
    Fichiers_->setObjectName(QStringLiteral("ListeFichiersPJ"));
    Fichiers_->setAcceptDrops(true);
    Fichiers_->viewport()->setAcceptDrops(true);
    // The filter sits on both objects because Qt sends a list's drag and drop events to its
    // viewport, while key presses go to the list itself.
    Fichiers_->viewport()->installEventFilter(this);
    Fichiers_->installEventFilter(this);
    Page_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
    Page_->setObjectName(QStringLiteral("WebBrowser1"));
    pile_->addWidget(Fichiers_);
    pile_->addWidget(Page_);
    v->addLayout(pile_, 1);
    AjoutPJ_ = new QLabel(QStringLiteral("Copier/coller, glisser/déposer ou cliquer ici pour ajouter"), this);
    AjoutPJ_->setObjectName(QStringLiteral("AjoutPJ"));
    AjoutPJ_->setCursor(Qt::PointingHandCursor);
    AjoutPJ_->setStyleSheet(QStringLiteral("color: #1f4fb4;"));
    AjoutPJ_->installEventFilter(this);
    v->addWidget(AjoutPJ_);
    connect(Page_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { lienPage(u.toString()); });
    connect(Fichiers_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { ouvrirFichier(it->text()); });
    // Held as a replaceable function because two routes use it: the click on the label and the
    // commands of the HTML page. Cancelling the dialog returns an empty list, which adds nothing.
    choisirFichiers = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Ajouter des documents"), QString(), QStringLiteral("Tous les fichiers (*)"));
    };
}

// Read afresh from the state at each call, so the panel follows the displayed company without a
// copy of its number. An empty or non-numeric field gives 0, which the callers treat as no
// company.
qint32 CadreDocuments::numSoc() const { return state().fieldText(F::Num).toInt(); }

void CadreDocuments::vider()
{
    // Both views are emptied, whichever one the stack is showing.
    Fichiers_->clear();
    Page_->setHtml(QString());
}

void CadreDocuments::rafraichir()
{
    const qint32 n = numSoc();
    if (EstFichiersODBC()) {
        // The page has to be generated for this company before the view loads its file, or the
        // view would read what was there before.
        GenerateListePJSoc(n, true);
        pile_->setCurrentWidget(Page_);
        Page_->loadFile(fichierPagePJ(PagePJ::Societe));
        return;
    }
    pile_->setCurrentWidget(Fichiers_);
    Fichiers_->clear();
    Fichiers_->addItems(documents_soc::fichiersSociete(n));
}

void CadreDocuments::afficher()
{
    if (numSoc() > 0)
        rafraichir();
}

void CadreDocuments::deposer(const QStringList& chemins)
{
    if (numSoc() <= 0 || chemins.isEmpty())
        return;
    documents_soc::ajouterFichiers(numSoc(), chemins, EstFichiersODBC());
    rafraichir();
}

void CadreDocuments::AjoutPJ_Click()
{
    const QStringList chemins = choisirFichiers ? choisirFichiers() : QStringList();
    if (chemins.isEmpty() || numSoc() <= 0)
        return;
    deposer(chemins);
}

void CadreDocuments::lienPage(const QString& adresse)
{
    // The picker is passed along so that a page command can ask for files. The view is redrawn
    // only when commandePage returns true.
    if (documents_soc::commandePage(adresse, numSoc(), choisirFichiers))
        rafraichir();
}

void CadreDocuments::ouvrirFichier(const QString& nom)
{
    const QString dossier = documents_soc::dossierSociete(numSoc());
    if (dossier.isEmpty())
        return;
    // Only a name listed in the company's folder opens, never a path from elsewhere.
    const QString chemin = QDir(dossier).filePath(QFileInfo(nom).fileName());
    documents_cv::ouvrirDocument(chemin);
}

bool CadreDocuments::eventFilter(QObject* o, QEvent* e)
{
    // QLabel has no click signal, so the release of the left button stands in for one.
    if (o == AjoutPJ_ && e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        AjoutPJ_Click();
        return true;
    }
    if (o == Fichiers_->viewport()) {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            // Drag enter and drag move events both derive from QDropEvent, so this cast is valid
            // for either. Returning true keeps the list's own drag handling from running and
            // refusing the files.
            auto* d = static_cast<QDropEvent*>(e);
            if (d->mimeData()->hasUrls())
                d->acceptProposedAction();
            return true;
        }
        if (e->type() == QEvent::Drop) {
            auto* d = static_cast<QDropEvent*>(e);
            d->acceptProposedAction();
            deposer(cheminsDesUrls(d->mimeData()));
            return true;
        }
    }
    // Matching the standard paste sequence follows the platform's own shortcuts rather than one
    // fixed key combination.
    if (o == Fichiers_ && e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
        deposer(cheminsDesUrls(QApplication::clipboard()->mimeData()));
        return true;
    }
    return QWidget::eventFilter(o, e);
}

CadreLiens::CadreLiens(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CadreLiens"));
    auto* v = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Liens Internet"), this);
    titre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titre);
    ListeLiens_ = new QListWidget(this);
    ListeLiens_->setObjectName(QStringLiteral("ListeLiens"));
    v->addWidget(ListeLiens_, 1);
    GererLiens_ = new QLabel(QStringLiteral("Personnaliser les liens"), this);
    GererLiens_->setObjectName(QStringLiteral("GererLiens"));
    GererLiens_->setCursor(Qt::PointingHandCursor);
    GererLiens_->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    v->addWidget(GererLiens_);
    connect(ListeLiens_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { ListeLiens_Click(ListeLiens_->row(it)); });
    GererLiens_->installEventFilter(this);
    // The web window may be unavailable, in which case the pointer is null and the click does
    // nothing.
    ouvrirAdresse = [](const QString& adresse) {
        if (FormNewWeb* w = amenerFormNewWeb())
            w->ouvrir(adresse);
    };
}

void CadreLiens::remplir()
{
    ListeLiens_->clear();
    Database db = OuvrirBase();
    // Each item is a title, a run of 50 spaces, then the template: "Plan", 50 spaces and an
    // address show as "Plan". Without that run indexOf gives -1, and left(-1) returns the whole
    // text.
    for (const QString& item : documents_soc::liensCarte(db, ficheAffichee())) {
        // The template stays in the item; the list shows its title.
        auto* it = new QListWidgetItem(item.left(item.indexOf(QString(50, QLatin1Char(' ')))), ListeLiens_);
        it->setData(Qt::UserRole, item);
    }
}

void CadreLiens::ListeLiens_Click(int ligne)
{
    QListWidgetItem* it = ListeLiens_->item(ligne);
    if (!it || !ouvrirAdresse)
        return;
    // The template is filled in at click time, so the address uses the record displayed now, even
    // if it changed since the list was built.
    ouvrirAdresse(remplirLienCarte(modeleDepuisItem(it->data(Qt::UserRole).toString()), ficheAffichee()));
}

void CadreLiens::GererLiens_Click() { callView(fenetresSocietes().AfficherParam, 17); }

bool CadreLiens::eventFilter(QObject* o, QEvent* e)
{
    if (o == GererLiens_ && e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        GererLiens_Click();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

}
