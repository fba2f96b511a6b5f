/*
 * Fills a stored template for a set of records, shows it in a word-processing control for editing,
 * and sends the result to the preview, Word, a PDF or a mail. GenerateDoc, GenerateFinance and a
 * click in the template list record in source_ what the document is for, and ChargerModele loads
 * the template into tx_ from it. The outputs read tx_, so they carry the user's edits, while
 * source_ still supplies the template name for files and the company number for the company's
 * folder.
 */
#include "campaigns/ui/FormEnvoiCourrier2.h"

#include "campaigns/CourrierPostal.h"
#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/TextControl.h"
#include "platform/ui/TextControlView.h"
#include "platform/ui/TextEditorChrome.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/FormProspectFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "templates/ui/FormPrintPreview.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {
QPointer<FormEnvoiCourrier2>& instanceCourrier2()
{
    static QPointer<FormEnvoiCourrier2> f;
    return f;
}

// The parent must already have a layout. The title is returned for the event filter; the
// description is handed out only where its text or visibility changes later.
QLabel* ligneAction(QWidget* parent, const QString& titre, const QString& detail, QLabel** detailLabel = nullptr)
{
    auto* t = new QLabel(titre, parent);
    t->setStyleSheet(QStringLiteral("color: #2040a0; font-weight: bold; text-decoration: underline;"));
    t->setCursor(Qt::PointingHandCursor);
    auto* d = new QLabel(detail, parent);
    d->setWordWrap(true);
    parent->layout()->addWidget(t);
    parent->layout()->addWidget(d);
    if (detailLabel)
        *detailLabel = d;
    return t;
}
}  // namespace

// The existing window, or null before the first opening and after its deletion; this never creates
// one.
FormEnvoiCourrier2* formEnvoiCourrier2() { return instanceCourrier2(); }

// The three controls are made before the body runs, because the view is bound to tx_ and the table
// commands keep its raw address. Load new content into tx_ instead of putting another object in
// its place, which would leave both pointing at a deleted control.
FormEnvoiCourrier2::FormEnvoiCourrier2(QWidget* parent)
    : FenetreLettre(QStringLiteral("FormEnvoiCourrier2"), {1, 2, 4, 5}, parent),
      tx_(std::make_unique<platform::TextControl>()), brouillon_(std::make_unique<platform::TextControl>()),
      scratch_(std::make_unique<platform::TextControl>())
{
    QWidget* cadre2 = cadreActions();
    Imprimer_ = ligneAction(cadre2, QStringLiteral("Imprimer"), QStringLiteral("Impression locale avec aperçu"));
    Envoyer_ = ligneAction(cadre2, QStringLiteral("Ouvrir dans Word"), QStringLiteral("Modifier dans votre traitement de texte"));
    ConvertirPDF_ = ligneAction(cadre2, QStringLiteral("Associer en PJ"), QStringLiteral("Enregistre le document au format PDF."),
                                &Label7_);
    lblSendByMail_ = ligneAction(cadre2, QStringLiteral("Envoyer par email"),
                                 QStringLiteral("Envoie le document par email au format PDF"), &lblSendDetail_);
    actions()->addStretch(1);
    for (QLabel* l : {Imprimer_, Envoyer_, ConvertirPDF_, lblSendByMail_})
        l->installEventFilter(this);

    auto* haut = new QHBoxLayout;
    lblNomModele_ = new QLabel(QStringLiteral("Modèle"), this);
    lblNomModele_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    haut->addWidget(lblNomModele_);
    MEF_ = new QLabel(QStringLiteral("Modifier le modèle"), this);
    MEF_->setObjectName(QStringLiteral("MEF13"));
    MEF_->setToolTip(QStringLiteral("Modifier le modèle"));
    MEF_->setStyleSheet(QStringLiteral("color: #2040a0; text-decoration: underline;"));
    MEF_->setCursor(Qt::PointingHandCursor);
    MEF_->installEventFilter(this);
    haut->addWidget(MEF_);
    haut->addStretch(1);
    haut->addWidget(new QLabel(QStringLiteral("Nom du fichier généré"), this));
    txtNomFichier_ = new QLineEdit(this);
    txtNomFichier_->setObjectName(QStringLiteral("txtNomFichier"));
    haut->addWidget(txtNomFichier_, 2);
    lblSwitchHtml_ = new QLabel(QStringLiteral("Basculer vers l'éditeur HTML"), this);
    lblSwitchHtml_->hide();
    haut->addWidget(lblSwitchHtml_);
    chrome_ = new platform::TextEditorChrome(this);
    vue_ = chrome_->view();
    vue_->setObjectName(QStringLiteral("MyTX"));
    vue_->setControl(tx_.get());
    TBMenuTx_ = new QToolBar(this);
    TBMenuTx_->setObjectName(QStringLiteral("TBMenuTx"));
    TbTX_ = new QToolBar(this);
    TbTX_->setObjectName(QStringLiteral("TbTX"));
    auto* droite = new QVBoxLayout;
    droite->addWidget(TBMenuTx_);
    droite->addWidget(TbTX_);
    droite->addLayout(haut);
    droite->addWidget(chrome_, 1);
    QGridLayout* g = grille();
    g->addWidget(cadreModeles(), 0, 0, 2, 1);
    g->addWidget(cadre2, 2, 0);
    g->addLayout(droite, 0, 1, 3, 1);
    g->setColumnMinimumWidth(0, twipsToPixels(2835));
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    // Only the template name changes: the company, contact and other records set by the last
    // GenerateDoc or GenerateFinance stay, so the new template is filled for the same ones.
    connect(ListeModeles(), &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        source_.nomModele = it ? it->text() : QString();
        ChargerModele();
    });

    dimensionner();
    construireCommandes();
    ChargerListeModeles();
    ActualiserBarreOutils();
}

FormEnvoiCourrier2::~FormEnvoiCourrier2()
{
    // tx_ is destroyed with the members, before the QWidget base deletes its child widgets.
    // Detaching it first keeps the view from holding a deleted control in between.
    vue_->setControl(nullptr);
}

FormEnvoiCourrier2* ouvrirFormEnvoiCourrier2() { return ouvrirFenetreLettre(instanceCourrier2()); }

void FormEnvoiCourrier2::GenerateDoc(qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv, const QString& pNomModele,
                                     qint32, const QString& pNomFichier, const QString& pContenuHTML)
{
    // The last field is the finance document, 0 here because a plain document has none. source_ is
    // filled even when HTML is handed over, since the save commands need the company number and
    // the names.
    source_ = {pNomModele, pNomFichier, pNumSoc, pNumContact, pNumCv, 0};
    if (pContenuHTML.isEmpty()) {
        ChargerModele();
        return;
    }
    // The HTML handed over is the document to show.
    tx_->loadFromMemory(pContenuHTML.toUtf8(), platform::TextControl::Html);
}

void FormEnvoiCourrier2::GenerateFinance(const QString& pNomModele, qint32 pNumSoc, qint32 pNumContact, qint32 pNumCv,
                                         qint32 pNumFinance, qint32, const QString& pNomFichier)
{
    source_ = {pNomModele, pNomFichier, pNumSoc, pNumContact, pNumCv, pNumFinance};
    ChargerModele();
}

void FormEnvoiCourrier2::ChargerModele()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty name leaves the heading and the proposed file name untouched.
    if (!source_.nomModele.isEmpty()) {
        lblNomModele_->setText(source_.nomModele);
        txtNomFichier_->setText(proposerNomFichier(source_.nomModele, source_.baseFichier, Clock::today()));
    }
    Database db = OuvrirBase();
    const int type = chargerModeleDocument(db, source_, *tx_, *brouillon_, *scratch_);
    // Types 1 and 2 count as HTML, 4 and 5 do not: for type 2 the mail labels are hidden and the
    // HTML switch shows, for type 4 it is the reverse. Any other result leaves the labels as they
    // were.
    if (type == 1 || type == 2 || type == 4 || type == 5) {
        const bool html = type <= 2;
        lblSwitchHtml_->setVisible(html);
        for (QLabel* l : {lblSendByMail_, lblSendDetail_})
            l->setVisible(!html);
        Label7_->setText(html ? QStringLiteral("Enregistre le document au format HTML.")
                              : QStringLiteral("Enregistre le document au format PDF."));
    }
    QApplication::restoreOverrideCursor();
    ActualiserBarreOutils();
}

void FormEnvoiCourrier2::clearTX() { tx_->clear(); }

QString FormEnvoiCourrier2::GetTx() const { return QString::fromUtf8(tx_->saveToMemory(platform::TextControl::Rtf)); }

bool FormEnvoiCourrier2::loadTx(const QString& TxContent)
{
    return tx_->loadFromMemory(TxContent.toUtf8(), platform::TextControl::Rtf);
}

bool FormEnvoiCourrier2::OuvrirDansWord()
{
    if (source_.numSoc <= 0)
        return false;
    const QString chemin = enregistrerDocument(
        *tx_, dossierSociete(state().Chemin, source_.numSoc),
        nomFichierDocument(txtNomFichier_->text(), source_.nomModele, Clock::today(), QStringLiteral(".docx")),
        platform::TextControl::Docx);
    if (chemin.isEmpty())
        return false;
    // The document is saved by now, so a failed launch is only logged and the result stays true;
    // false would make eventFilter show the save error.
    if (!platform::openPath(chemin))
        JournaliserErreur(QStringLiteral("OuvrirDansWord"), 0, chemin);
    return true;
}

QString FormEnvoiCourrier2::EnregistrerPdf()
{
    if (source_.numSoc <= 0)
        return QString();
    // With MySQL the PDF goes to the user's desktop, otherwise to the company's folder; a company
    // number is required in both cases.
    const QString dossier = EstMySQL() ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
                                       : dossierSociete(state().Chemin, source_.numSoc);
    const QString chemin = enregistrerDocument(
        *tx_, dossier, nomFichierDocument(txtNomFichier_->text(), source_.nomModele, Clock::today(), QStringLiteral(".pdf")),
        platform::TextControl::Pdf);
    // A PDF that cannot be opened still exists, so its path is returned; only a missing company or
    // a failed save gives an empty text.
    if (!chemin.isEmpty() && !platform::openPath(chemin))
        JournaliserErreur(QStringLiteral("ImgSavePdf"), 0, chemin);
    return chemin;
}

QString FormEnvoiCourrier2::envoyerParEmail()
{
    ComposeFields champs;
    // The addressee is read from the company card, not from source_.
    champs.NumSoc = state().fieldText(fields::FormProspect::Num);
    const QString contact = state().fieldText(fields::FormProspect::NumContact);
    // NumContact stays unset when the field is empty, 0 or not a number.
    if (contact.toInt() != 0)
        champs.NumContact = contact;
    if (composeWindow().ouvrir)
        composeWindow().ouvrir(champs);
    // The PDF is written after the compose window was asked for, and also when no such window is
    // available.
    return enregistrerDocument(*tx_, dossierPjMail(),
                               nomFichierEmail(txtNomFichier_->text(), source_.nomModele, Clock::today()),
                               platform::TextControl::Pdf);
}

void FormEnvoiCourrier2::imprimer()
{
    FormPrintPreview::instance()->ShowPreview(*tx_, modeleImprime(), source_.numSoc);
}

bool FormEnvoiCourrier2::eventFilter(QObject* watched, QEvent* event)
{
    // Labels send no click signal, so they are recognised here by address, and a handled release
    // goes no further. Of these commands only the Word one answers a failure with a message at
    // this point.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Imprimer_) {
            imprimer();
            return true;
        }
        if (watched == Envoyer_) {
            if (!OuvrirDansWord())
                AfficherMessage(MessageEnregistrementFichier, 0);
            return true;
        }
        if (watched == ConvertirPDF_) {
            EnregistrerPdf();
            return true;
        }
        if (watched == MEF_) {
            modifierModele();
            return true;
        }
        if (watched == lblSendByMail_) {
            envoyerParEmail();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}
