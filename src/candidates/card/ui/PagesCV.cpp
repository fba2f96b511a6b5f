/*
 * Shows one of two faces, an HTML page or the list of the candidate's folder, and turns clicks in
 * them into actions on the candidate of the card. montrer switches between the faces;
 * EstFichiersODBC() decides which one serves for documents, the attachments page when true and the
 * folder list otherwise. Links and forms from the browser first save the card, then read the
 * candidate shown and act, and the page is loaded again where its content changed. The constructor
 * also registers two global hooks through which other code refreshes these pages, and the
 * destructor clears them.
 */
#include "candidates/card/ui/PagesCV.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/DocumentsCV.h"
#include "candidates/card/OutilsCV.h"
#include "candidates/card/SuiviCV.h"
#include "database/EntretienFichiers.h"
#include "database/PagesPiecesJointes.h"
#include "database/StoredFiles.h"
#include "events/EventViews.h"
#include "platform/ui/HtmlView.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace orv {

using documents_cv::LienCV;

namespace {

// Makes a widget clickable by watching its left-button release. The widget is its parent and frees
// it, which is why the caller can create one without keeping the pointer.
class Cliquable : public QObject {
public:
    Cliquable(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            f_();
            return true;
        }
        return false;
    }

private:
    std::function<void()> f_;
};

}

PagesCV::PagesCV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PagesCV"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    frame5_ = new QFrame(this);
    frame5_->setObjectName(QStringLiteral("Frame5"));
    auto* h = new QHBoxLayout(frame5_);
    h->setContentsMargins(6, 2, 6, 2);
    label6_ = new QLabel(QStringLiteral("+ Ajouter un fichier"), frame5_);
    label6_->setObjectName(QStringLiteral("Label6"));
    label6_->setCursor(Qt::PointingHandCursor);
    label6_->setStyleSheet(QStringLiteral("color: #1a4f9c; text-decoration: underline;"));
    new Cliquable(label6_, [this] { Label6_Click(); });
    h->addWidget(label6_);
    h->addStretch(1);
    frame5_->hide();
    v->addWidget(frame5_);


    // The folder of the file storage, as its list of files.
    dossier_ = new QListWidget(this);
    dossier_->setObjectName(QStringLiteral("DossierCandidat"));
    dossier_->setViewMode(QListView::ListMode);
    v->addWidget(dossier_, 1);
    dossier_->hide();
    // The item's text carries a date after the file name, so the path comes from the UserRole data
    // that remplirDossier sets.
    connect(dossier_, &QListWidget::itemActivated, this, [](QListWidgetItem* it) {
        documents_cv::ouvrirDocument(it->data(Qt::UserRole).toString());
    });

    choisirFichiers = [this] {
        return QFileDialog::getOpenFileNames(this, QString(), QDir::homePath(), QStringLiteral("Tous les fichiers (*)"));
    };
    choisirFichier = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'un fichier"), QDir::homePath(),
                                            QStringLiteral("tous types de fichiers (*)"));
    };

    // The event engine asks for the page again after it stored an event of this company.
    installSeam(eventViews().rebuildCandidateFollowUp, [this] {
        // AfficherSuiviCV brings the browser forward, so the rebuild runs only when the follow-up
        // page is already on screen, recognised by its file name. Without this test a stored event
        // would replace the CV view or the documents the user is reading.
        if (navigateur_ && navigateur_->isVisible() && navigateur_->url().fileName() == QLatin1String("Duranval.html"))
            AfficherSuiviCV();
    });
    installSeam(setPagePJHandler, [this](const QString& fenetre, const QString& page) {
        // The handler receives the window's name with each page; only those for FormCV are loaded.
        // Loading does not bring the browser forward, since montrer is not called.
        if (fenetre == QLatin1String("FormCV"))
            navigateurPages()->loadFile(page);
    });
}

// The browser starts with the first page shown: a screen never asked for a page starts no
// browser engine.
platform::HtmlView* PagesCV::navigateurPages()
{
    if (!navigateur_) {
        navigateur_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
        navigateur_->setObjectName(QStringLiteral("WebBrowser1"));
        // Index 1 places the browser between the add frame (index 0) and the folder list, both
        // added by the constructor.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, navigateur_, 1);
        navigateur_->hide();
        connect(navigateur_, &platform::HtmlView::linkClicked, this, &PagesCV::suivreLien);
        connect(navigateur_, &platform::HtmlView::formSubmitted, this, &PagesCV::saisieEnvoyee);
    }
    return navigateur_;
}

QString PagesCV::fichierAffiche() const
{
    // isHidden tells of a widget hidden itself, not of one whose parent window is hidden, so the
    // page is still reported while only the window is out of sight.
    if (!navigateur_ || navigateur_->isHidden() || isHidden())
        return QString();
    return navigateur_->url().toLocalFile();
}

PagesCV::~PagesCV()
{
    // Both hooks captured this object; left in place, they would call into a destroyed widget.
    eventViews().rebuildCandidateFollowUp = nullptr;
    setPagePJHandler({});
}

// The card's own CV view is hidden first, then only the face asked for stays visible. The signal
// goes last, so that its listeners find the final state. The browser may not exist yet when the
// folder list is shown, hence the test.
void PagesCV::montrer(QWidget* face)
{
    if (masquerVueCV)
        masquerVueCV();
    if (navigateur_)
        navigateur_->setVisible(face == navigateur_);
    dossier_->setVisible(face == dossier_);
    // "+ Ajouter un fichier" belongs to the folder's list only.
    frame5_->setVisible(face == dossier_);
    show();
    emit pageAffichee();
}

void PagesCV::masquerAjout() { frame5_->hide(); }

void PagesCV::AfficherSuiviCV()
{
    const QString chemin = suivi_cv::ecrireSuivi();
    montrer(navigateurPages());
    // With an empty path the browser still comes forward, with the page it already held.
    if (!chemin.isEmpty())
        navigateur_->loadFile(chemin);
}

void PagesCV::afficherDocuments()
{
    const outils_cv::Carte c = outils_cv::carteAffichee();
    if (EstFichiersODBC()) {
        frame5_->hide();
        montrer(navigateurPages());
        navigateur_->loadFile(documents_cv::pageDocuments(c.numSoc()));
        return;
    }
    // The folder is asked for before it is listed, so that a candidate's first document has
    // somewhere to go.
    outils_cv::creerDossierCandidat(c.numSoc());
    remplirDossier();
    montrer(dossier_);
    frame5_->show();
}

void PagesCV::remplirDossier()
{
    dossier_->clear();
    const QString d = outils_cv::dossierCandidat(outils_cv::carteAffichee().numSoc());
    // An empty path must stop here: QDir would take it for the program's current folder and list
    // its files as the candidate's.
    if (d.isEmpty())
        return;
    // QDir::Time puts the latest modified file first; subfolders are left out.
    const QFileInfoList fichiers = QDir(d).entryInfoList(QDir::Files, QDir::Time);
    for (const QFileInfo& fi : fichiers) {
        auto* it = new QListWidgetItem(fi.fileName() + QStringLiteral("   ") + fi.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                       dossier_);
        it->setData(Qt::UserRole, fi.absoluteFilePath());
    }
}

// Loads the page without showing the browser: a caller that may start from another face calls
// montrer first, as ajouterFichiersDeposes does.
void PagesCV::rafraichirDocuments()
{
    navigateurPages()->loadFile(documents_cv::pageDocuments(outils_cv::carteAffichee().numSoc()));
}

void PagesCV::saisieEnvoyee(const QUrl& adresse)
{
    if (enregistrerCarte)
        enregistrerCarte();
    const qint32 numSoc = outils_cv::carteAffichee().numSoc();
    const QString texte = suivi_cv::saisieRapide(adresse);
    if (numSoc <= 0 || texte.isEmpty())
        return;
    // A text of one or two characters is not stored, but the page is still redrawn: "ok" only
    // reloads it, "RDV" is saved first. An empty text has already returned above, without a
    // redraw.
    if (texte.size() >= 3)
        suivi_cv::enregistrerSaisieRapide(texte, numSoc);
    AfficherSuiviCV();
}

void PagesCV::actionPieceJointe(const LienPieceJointe& pj)
{
    const outils_cv::Carte c = outils_cv::carteAffichee();
    switch (pj.action) {
    case LienPieceJointe::Ajouter: {
        const QStringList f = choisirFichiers ? choisirFichiers() : QStringList();
        if (f.isEmpty())
            return;
        // The last argument says the files go into the base; the other callers take it from
        // EstFichiersODBC(), while this link asks for it outright.
        documents_cv::ajouterFichiers(c.numSoc(), f, true);
        rafraichirDocuments();
        break;
    }
    case LienPieceJointe::Supprimer:
        // Only the answer 6 goes on; any other leaves the document and the page as they are.
        if (AfficherMessage(documents_cv::QuestionSuppression, 4) != 6)
            return;
        // Only a document of the candidate shown: the number alone names nothing else.
        SupprimerPieceJointe(pj.numero, c.numSoc());
        rafraichirDocuments();
        break;
    case LienPieceJointe::Reparer: {
        if (AfficherMessage(documents_cv::questionReparation(), 4) != 6)
            return;
        // Repairing differs from viewing by the question asked first and by the true passed here;
        // both then open the path obtained, or report the document as not found when it is empty.
        const QString p = RecupFicNumOdbc(pj.numero, pj.nom, true);
        if (p.isEmpty())
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
        else
            documents_cv::ouvrirDocument(p);
        break;
    }
    case LienPieceJointe::Voir: {
        const QString p = RecupFicNumOdbc(pj.numero, pj.nom, false);
        if (p.isEmpty())
            AfficherMessage(documents_cv::messageIntrouvable(pj.nom), 0);
        else
            documents_cv::ouvrirDocument(p);
        break;
    }
    case LienPieceJointe::Aucune:
        break;
    }
}

void PagesCV::suivreLien(const QUrl& adresse)
{
    if (enregistrerCarte)
        enregistrerCarte();
    const LienCV l = documents_cv::lireLien(adresse);
    // Read after the save above, so the number and names passed on below are not those from before
    // it.
    const outils_cv::Carte c = outils_cv::carteAffichee();
    CrochetsCarteCV& k = crochetsCarteCV();
    switch (l.genre) {
    case LienCV::PieceJointe:
        actionPieceJointe(l.pj);
        break;
    case LienCV::CandidatSimilaire:
        if (afficherCandidat)
            afficherCandidat(l.numero);
        break;
    case LienCV::ImporterWeb:
        if (k.importerCVWeb) {
            const qint64 n = k.importerCVWeb();
            // Zero or a negative number means the import gave no candidate to show, and the card
            // stays on the present one.
            if (n > 0 && afficherCandidat)
                afficherCandidat(n);
        }
        break;
    case LienCV::Offre:
        callView(k.afficherOffre, static_cast<qint32>(l.numero));
        break;
    case LienCV::MenuContextuel:
        if (menuVisuel)
            menuVisuel(QCursor::pos());
        break;
    case LienCV::Evenement:
        callView(k.ouvrirEvenement, static_cast<qint32>(l.numero), c.numSoc(),
                 c.Prenom + QLatin1Char(' ') + c.Nom);
        break;
    case LienCV::Aucun:
        break;
    }
}

void PagesCV::ajouterFichiersDeposes(const QStringList& chemins)
{
    const outils_cv::Carte c = outils_cv::carteAffichee();
    // Documents are filed by company number, so a card whose number is blank, zero or negative
    // takes none.
    if (c.NumSoc.trimmed().isEmpty() || c.numSoc() <= 0 || chemins.isEmpty())
        return;
    if (AfficherMessage(documents_cv::questionDepot(chemins, c.Prenom, c.Nom), 4) != 6)
        return;
    // Asked once and kept, so that the face shown afterwards matches the place where the files
    // were stored.
    const bool enBase = EstFichiersODBC();
    documents_cv::ajouterFichiers(c.numSoc(), chemins, enBase);
    if (enBase) {
        montrer(navigateurPages());
        rafraichirDocuments();
    } else {
        remplirDossier();
        montrer(dossier_);
    }
}

void PagesCV::Label6_Click()
{
    const QString f = choisirFichier ? choisirFichier() : QString();
    if (f.isEmpty())
        return;
    const outils_cv::Carte c = outils_cv::carteAffichee();
    documents_cv::ajouterFichiers(c.numSoc(), {f}, EstFichiersODBC());
    // The list is read again only while it is on screen; afterwards afficherDocuments fills it
    // anew each time it shows it.
    if (dossier_->isVisible())
        remplirDossier();
}

}
