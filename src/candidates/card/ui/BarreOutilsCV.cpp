/*
 * Builds the strip of command buttons and sends each click to a numbered command. eventFilter
 * turns mouse events on the buttons into calls of ToolCV_Click, which hides the add bar, stops on
 * a web CV, runs commande and then refreshes two menu rights. commande and its helpers read the
 * shown card afresh through carteAffichee, so the strip keeps no copy of the candidate. Whatever
 * depends on the surrounding card goes through std::function members that are tested before use,
 * apart from the PagesCV pointer, which may be null.
 */
#include "candidates/card/ui/BarreOutilsCV.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/DocumentsCV.h"
#include "candidates/card/OutilsCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/FormModifCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "users/Rights.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>

namespace orv {

using outils_cv::Carte;

namespace {

// Pictures of the buttons, left to right, and the command each runs.
struct Bouton {
    // The command number, and the slot in boutons_. It is not the place in the strip: command 9
    // stands before command 8, and a table entry can move without changing what its button runs.
    int index;
    QStyle::StandardPixmap image;
    const char* bulle;
    // Read only when image is SP_CustomBase, which serves here as the mark for "no picture".
    const char* texte;
};
// A button shows its picture, or its letters when it has none.
const Bouton kBoutonsBarre[] = {
    {0, QStyle::SP_FileDialogDetailedView, "Modifier le candidat", ""},
    {1, QStyle::SP_DirOpenIcon, "Documents du candidat", ""},
    {2, QStyle::SP_FileDialogListView, "Suivi du candidat (clic droit : nouvelle action)", ""},
    {3, QStyle::SP_DialogSaveButton, "Imprimer", ""},
    {4, QStyle::SP_FileIcon, "CV d'origine", ""},
    {5, QStyle::SP_FileDialogContentsView, "Contenu du CV sans modèle", ""},
    {6, QStyle::SP_CustomBase, "Modèles de présentation", "123"},
    {7, QStyle::SP_CustomBase, "Profil Viadeo", "V"},
    {9, QStyle::SP_CustomBase, "Profil Linked'in", "in"},
    {8, QStyle::SP_DriveNetIcon, "Localisation Google Map", ""},
};

// Qt stacks override cursors, so each call with true needs exactly one call with false, on every
// way out.
void sablier(bool oui)
{
    if (oui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

}

BarreOutilsCV::BarreOutilsCV(PagesCV* pages, QWidget* parent) : QFrame(parent), pages_(pages)
{
    setObjectName(QStringLiteral("Frame3"));
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(twipsToPixels(45), 2, 2, 2);
    h->setSpacing(0);
    for (const Bouton& b : kBoutonsBarre) {
        auto* t = new QToolButton(this);
        t->setObjectName(QStringLiteral("ToolCV%1").arg(b.index));
        if (b.image != QStyle::SP_CustomBase)
            t->setIcon(style()->standardIcon(b.image));
        else
            t->setText(QString::fromUtf8(b.texte));
        t->setToolTip(QString::fromUtf8(b.bulle));
        t->setAutoRaise(true);
        const int largeur = (b.index == 0 || b.index == 7) ? 480 : b.index == 6 ? 510 : 435;
        t->setFixedSize(twipsToPixels(largeur), twipsToPixels(585));
        // The strip acts on raw mouse events in eventFilter; no clicked signal is connected.
        t->installEventFilter(this);
        boutons_[b.index] = t;
        h->addWidget(t);
    }
    label2_ = new QLabel(QStringLiteral("PDF"), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setCursor(Qt::PointingHandCursor);
    label2_->installEventFilter(this);
    h->addSpacing(6);
    h->addWidget(label2_);
    h->addStretch(1);

    survol_ = new QFrame(this);
    survol_->setObjectName(QStringLiteral("Shape3"));
    survol_->setStyleSheet(QStringLiteral("#Shape3 { border: 1px solid rgb(255,128,0); background: transparent; }"));
    // The hover frame lies over the button it outlines. Without this attribute it would take the
    // mouse events and the button beneath would get no press.
    survol_->setAttribute(Qt::WA_TransparentForMouseEvents);
    survol_->setGeometry(twipsToPixels(45), twipsToPixels(75), twipsToPixels(420), twipsToPixels(435));

    // Defaults for two of the hooks. The owner may replace them after construction; relierActions
    // does so for pageVueCV.
    ouvrirNavigateur = [](const QUrl& url) { return platform::openUrl(url.toString(QUrl::FullyEncoded)); };
    pageVueCV = [] { return platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"); };
}

bool BarreOutilsCV::eventFilter(QObject* o, QEvent* e)
{
    // The PDF label runs the same command as button 4, but on the release and with whichever mouse
    // button.
    if (o == label2_ && e->type() == QEvent::MouseButtonRelease) {
        ToolCV_Click(4);
        return true;
    }
    for (int n = 0; n < 10; ++n) {
        if (o != boutons_[n])
            continue;
        if (e->type() == QEvent::Enter) {
            // The frame moves sideways and keeps its height. On button 0 it goes 45 twips from the
            // strip's left edge, on button 7 it goes 45 twips past the button's own left edge, and
            // elsewhere it lines up with the button.
            const int gauche = boutons_[n]->x() + ((n == 0 || n == 7) ? twipsToPixels(45) : 0);
            survol_->move(n == 0 ? twipsToPixels(45) : gauche, survol_->y());
            survol_->raise();
        } else if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The follow-up button: the right button starts a new action, any other shows
            // the page at once. Every other button runs its command on the press.
            if (n == 2) {
                if (m->button() == Qt::RightButton)
                    nouvelleActionRapide();
                else if (pages_)
                    pages_->AfficherSuiviCV();
            } else {
                ToolCV_Click(n);
            }
            // Taking the event keeps it from QToolButton, so the button's own click handling does
            // not start.
            return true;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            // The press ran the command; the release runs only the follow-up's common steps.
            if (n == 2 && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                ToolCV_Click(2);
            return true;
        }
    }
    return QFrame::eventFilter(o, e);
}

// Shared entry for the buttons and for callers elsewhere. The common steps stand here and the work
// itself in commande, which lets one command run another without repeating them.
void BarreOutilsCV::ToolCV_Click(int n)
{
    if (pages_)
        pages_->masquerAjout();
    const Carte c = outils_cv::carteAffichee();
    // Printing, command 3, stays possible on a web CV; the other numbers stop at the message and
    // leave the two menu fields as they were.
    if (n != 3 && c.cvWeb()) {
        AfficherMessage(outils_cv::MessageCVWeb, 0);
        return;
    }
    commande(n);
    // Deleting contacts and moving them to another company follow right 1.
    state().setField(fields::Principale::MenuSupprimerContactEnabled, ADroit(1));
    state().setField(fields::Principale::MenuContactRappacherEnabled, ADroit(1));
}

void BarreOutilsCV::commande(int n)
{
    const Carte c = outils_cv::carteAffichee();
    switch (n) {
    case 0: {
        // Raw: the box's number is the PDF mode itself.
        const int mode = state().settingInt(keys::ModePDF);
        state().setField(fields::Principale::ModePDFCourant, mode);
        FormModifCV* w = ouvrirModifCV(c.num(), c.NumSoc);
        // The analysis button is shown only when the form opened, has a NomFichier box and that
        // box names a PDF. The text is put in capitals first, so "cv.pdf" matches ".PDF".
        if (w && w->champ(QStringLiteral("NomFichier"))
            && w->champ(QStringLiteral("NomFichier"))->text().toUpper().contains(QLatin1String(".PDF")) && w->boutonAnalAlt()) {
            w->boutonAnalAlt()->setLibelle(outils_cv::libelleAnalAltOutil(mode));
            w->boutonAnalAlt()->show();
        }
        break;
    }
    case 1:
        if (pages_)
            pages_->afficherDocuments();
        break;
    case 2:
        // A plain release on the button comes here with SuiviForce false and shows nothing, since
        // the press has already shown the page. A caller that wants the page sets the flag around
        // its call.
        if (SuiviForce && pages_)
            pages_->AfficherSuiviCV();
        break;
    case 3:
        imprimer();
        break;
    case 4:
        // A CV kept among the documents has no single file to open, so command 1 runs instead.
        // Calling commande directly avoids a second pass through the common steps.
        if (outils_cv::sourceCV(c.NomFichier, EstFichiersODBC()) == outils_cv::SourceCV::PageDocuments)
            commande(1);
        else
            fichierRecu();
        break;
    case 5:
        // The layout must be emptied before the view is rendered, because the rendering reads it
        // to choose its form.
        if (viderModele)
            viderModele();
        if (AfficherImageCV)
            AfficherImageCV();
        break;
    case 6:
        if (MenuVisuel)
            MenuVisuel(QCursor::pos());
        break;
    case 7:
        if (c.num() > 0)
            ouvrirAdresse(outils_cv::adresseViadeo(c.Nom, c.Prenom));
        break;
    case 8: {
        Database db = OuvrirBase();
        const outils_cv::AdresseCarte a = outils_cv::adresseCarte(db, c.numSoc());
        if (!a.valide) {
            // Only the answer 6 opens the edit form, where the four address boxes are coloured and
            // the first takes the focus. With another answer nothing opens.
            if (AfficherMessage(QStringLiteral("Adresse du candidat invalide. Souhaitez-vous la compléter maintenant ?"), 4) == 6) {
                if (FormModifCV* w = ouvrirModifCV(c.num(), c.NumSoc)) {
                    for (const char* champ : {"Adresse1", "Adresse2", "CP", "Ville"})
                        if (QLineEdit* e = w->champ(QString::fromLatin1(champ)))
                            e->setStyleSheet(QStringLiteral("background: rgb(255,255,160);"));
                    if (QLineEdit* e = w->champ(QStringLiteral("Adresse1")))
                        e->setFocus();
                }
            }
            // No map is opened even after the form was shown; the user runs the command again once
            // the address is filled in. ToolCV_Click still refreshes the menu rights.
            return;
        }
        ouvrirAdresse(a.url);
        break;
    }
    case 9: {
        Database db = OuvrirBase();
        ouvrirAdresse(outils_cv::adresseLinkedIn(db, c.Nom, c.Prenom));
        break;
    }
    case 10:
        if (crochetsCarteCV().ficheContact)
            crochetsCarteCV().ficheContact(c.numContact());
        break;
    default:
        break;
    }
}

void BarreOutilsCV::imprimer()
{
    // The word-processing face has its own preview and ends the command here, even when no
    // imprimerTexte hook is set.
    if (texteVisible && texteVisible()) {
        if (imprimerTexte)
            imprimerTexte();
        return;
    }
    // Only a page of the program is printed: not a folder or an empty view.
    QString page;
    // Visible pages win over the CV view. Without them the page file comes from the hook, and with
    // neither the path stays empty and the test below ends the command.
    if (pages_ && !pages_->isHidden()) {
        page = pages_->fichierAffiche();
    } else if (pageVueCV) {
        page = pageVueCV();
    }
    if (!page.contains(QLatin1String(".html")) || !QFileInfo(page).isFile())
        return;
    if (pagePrinter().load(page))
        pagePrinter().preview();
}

// Opens the CV file as it was received, from the database or from the folder, according to what
// sourceCV makes of the file name.
void BarreOutilsCV::fichierRecu()
{
    const Carte c = outils_cv::carteAffichee();
    switch (outils_cv::sourceCV(c.NomFichier, EstFichiersODBC())) {
    case outils_cv::SourceCV::Internet:
        AfficherMessage(QStringLiteral("Source Internet: pas de fichier attaché."), 0);
        return;
    case outils_cv::SourceCV::Base: {
        sablier(true);
        const QString p = RecupFicSocOdbc(c.numSoc(), c.NomFichier);
        // The normal cursor comes back before a message box or a document is opened.
        sablier(false);
        if (p.isEmpty())
            AfficherMessage(messageDocumentIntrouvable(c.numSoc(), c.NomFichier), 0);
        else
            documents_cv::ouvrirDocument(p);
        return;
    }
    case outils_cv::SourceCV::Dossier: {
        const QString p = outils_cv::cheminCVDossier(c.numSoc(), c.NomFichier);
        if (p.isEmpty() || !QFileInfo(p).isFile()) {
            AfficherMessage(QStringLiteral("Pas de CV original disponible"), 0);
            return;
        }
        documents_cv::ouvrirDocument(p);
        return;
    }
    // Reached only if the source is the documents page, which commande has already sent to command
    // 1.
    case outils_cv::SourceCV::PageDocuments:
        return;
    }
}

// Tries the desktop browser first and falls back on the pageWeb hook when the browser hook is
// unset or reports false. The address goes out fully encoded, so accents and spaces in a name
// survive.
void BarreOutilsCV::ouvrirAdresse(const QUrl& url)
{
    if (url.isEmpty())
        return;
    if (ouvrirNavigateur && ouvrirNavigateur(url))
        return;
    if (crochetsCarteCV().pageWeb)
        crochetsCarteCV().pageWeb(url.toString(QUrl::FullyEncoded));
}

void BarreOutilsCV::nouvelleActionRapide()
{
    if (!ADroit(2)) {
        AfficherMessage(outils_cv::MessageDroits, 0);
        return;
    }
    const Carte c = outils_cv::carteAffichee();
    QString societe;
    // If the base does not open, the company name stays empty and the new event is still offered.
    if (Database db = OuvrirBase())
        societe = db.scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {c.numSoc()}).toString();
    if (crochetsCarteCV().nouvelEvenement)
        crochetsCarteCV().nouvelEvenement(c.numSoc(), societe, QString());
}

}
