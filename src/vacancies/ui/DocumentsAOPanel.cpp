/*
 * Shows the documents attached to the card's vacancy in one of two stacked views, a list of the
 * files in its folder or a generated page. `rafraichir` chooses the view at each call from
 * EstFichiersODBC(). Adding through the label and following a link in the page both end in a
 * refresh when the document functions return true. The vacancy's number is asked of the card at
 * each action and not kept, so the panel follows the card without being told of a change.
 */
#include "vacancies/ui/DocumentsAOPanel.h"

#include "database/PagesPiecesJointes.h"
#include "database/StoredFiles.h"
#include "platform/ui/HtmlView.h"
#include "shared/Seams.h"
#include "vacancies/DocumentsAO.h"
#include "vacancies/FicheAO.h"

#include <QApplication>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace orv {

DocumentsAOPanel::DocumentsAOPanel(std::function<QString()> numero, QWidget* parent)
    : QWidget(parent), numero_(std::move(numero))
{
    setObjectName(QStringLiteral("DocumentsAO"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* tete = new QHBoxLayout;
    auto* titre = new QLabel(QStringLiteral("Documents joints"), this);
    titre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    tete->addWidget(titre);
    tete->addStretch(1);
    ajouterPJ_ = new QLabel(QStringLiteral("Ajouter"), this);
    ajouterPJ_->setObjectName(QStringLiteral("AjouterPJ"));
    ajouterPJ_->setCursor(Qt::PointingHandCursor);
    ajouterPJ_->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    // A QLabel has no click signal, so the click is caught in eventFilter.
    ajouterPJ_->installEventFilter(this);
    tete->addWidget(ajouterPJ_);
    v->addLayout(tete);

    pile_ = new QStackedLayout;
    fichiers_ = new QListWidget(this);
    fichiers_->setObjectName(QStringLiteral("FichiersAO"));
    page_ = new platform::HtmlView(platform::HtmlView::Mode::Generated, this);
    page_->setObjectName(QStringLiteral("WebBrowser1"));
    pile_->addWidget(fichiers_);
    pile_->addWidget(page_);
    v->addLayout(pile_, 1);
    // The card opens on an empty panel.
    pile_->setCurrentWidget(fichiers_);

    connect(page_, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) { lienPage(u.toString()); });
    connect(fichiers_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        // The item's text is the bare file name; the folder comes from the number the card holds
        // at the time of the double click.
        documents_ao::ouvrirFichierAO(documents_ao::numeroAO(numero_()), it->text());
    });
    choisirFichier = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'une base de Orvelle"), QString(),
                                            QStringLiteral("tous types de fichiers (*)"));
    };
    choisirFichiers = [this] {
        return QFileDialog::getOpenFileNames(this, QString(), QString(), QStringLiteral("Tous les fichiers (*)"));
    };

    // The card's logic asks for the refresh after a display or a save.
    QPointer<DocumentsAOPanel> moi(this);
    // The destructor leaves this function in the hook, so it holds a guarded pointer: once the
    // panel is gone, a call does nothing.
    installSeam(crochetsFicheAO().rafraichirDocuments, [moi](const QString& num) {
        if (moi)
            moi->rafraichir(num);
    });
}

DocumentsAOPanel::~DocumentsAOPanel() = default;

void DocumentsAOPanel::rafraichir(const QString& num)
{
    const qint32 n = documents_ao::numeroAO(num);
    // Without a positive number the view stays as it was, neither emptied nor switched.
    if (n <= 0)
        return;
    if (EstFichiersODBC()) {
        // The page is generated for this vacancy before the view loads its file; the other order
        // would show the earlier content.
        GenerateListePJAo(n);
        pile_->setCurrentWidget(page_);
        page_->loadFile(fichierPagePJ(PagePJ::AppelOffre));
        return;
    }
    pile_->setCurrentWidget(fichiers_);
    // Items are appended below, so without this a second refresh would list each file twice.
    fichiers_->clear();
    const QString dossier = documents_ao::dossierAO(n);
    const QFileIconProvider icones;
    // An item made with the list as parent adds itself to it and belongs to it, and the next
    // clear() deletes it.
    for (const QString& nom : documents_ao::fichiersAO(n))
        new QListWidgetItem(icones.icon(QFileInfo(QDir(dossier).filePath(nom))), nom, fichiers_);
}

void DocumentsAOPanel::AjouterPJ_Click()
{
    // Read once, before the dialog, so that the refresh concerns the vacancy the file was added
    // to.
    const QString num = numero_();
    if (documents_ao::AjouterPJ(num, choisirFichier, EstFichiersODBC()))
        rafraichir(num);
}

void DocumentsAOPanel::lienPage(const QString& adresse)
{
    const QString num = numero_();
    if (documents_ao::commandePageAO(adresse, documents_ao::numeroAO(num), choisirFichiers))
        rafraichir(num);
}

bool DocumentsAOPanel::eventFilter(QObject* o, QEvent* e)
{
    if (o == ajouterPJ_ && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        AjouterPJ_Click();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

}
