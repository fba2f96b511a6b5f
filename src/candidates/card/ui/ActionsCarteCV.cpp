/*
 * Connects the candidate screen's menus, card buttons and CV sending entries to the windows that
 * carry them out. Handlers read the card shown at the moment of the click, then call a hook of the
 * card or of the screen, or fill the edit window. When the list holds a selection, the contact
 * entries leave the card aside: they write a filter to the shared state and open the mailing form,
 * which must come in that order. Menu entries are first found by name or label and given an object
 * name, and the enabling pass later looks them up by that name, so the two have to agree.
 */
#include "candidates/card/ui/ActionsCarteCV.h"

#include "candidates/card/ContactCV.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/DocumentsCV.h"
#include "candidates/card/EnvoiCV.h"
#include "candidates/card/MajCV.h"
#include "candidates/card/OutilsCV.h"
#include "candidates/card/StatutsCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/FormModifCV.h"
#include "candidates/card/ui/IdentiteCarteCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "database/StoredFiles.h"
#include "documents/LectureFic.h"
#include "platform/Cp1252.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ComposeWindow.h"
#include "shared/Helpers.h"
#include "shared/FormProspectFields.h"
#include "shared/Files.h"
#include "shared/InputBox.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/FormCVFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QMenu>
#include <QPlainTextEdit>

namespace orv {

using outils_cv::Carte;

namespace {
// Not an owner: the constructor registers the latest instance here and the destructor withdraws
// it. Code that uses it must accept null while no screen exists.
ActionsCarteCV* g_actions = nullptr;
// Kept outside the class so that a value set before any screen exists is still read by the first
// majEntrees() of the next one.
bool g_entreesSynchro = true;

// Depth-first search by exact visible label, accents included; the first match in menu order wins
// and null means none. A relabelled entry is no longer found, and since the callers skip null it
// would stay unconnected without any message.
QAction* trouver(QMenu* m, const QString& texte)
{
    for (QAction* a : m->actions()) {
        if (a->text() == texte)
            return a;
        // An entry that opens a submenu is compared by its own title first, then its content is
        // searched before moving on to the next sibling.
        if (a->menu())
            if (QAction* b = trouver(a->menu(), texte))
                return b;
    }
    return nullptr;
}
}

ActionsCarteCV* actionsCarteCV() { return g_actions; }

void activerEntreesSynchro(bool actives)
{
    // The flag is stored before the refresh because majEntrees() reads it back.
    g_entreesSynchro = actives;
    if (g_actions)
        g_actions->majEntrees();
}

FormModifCV* ouvrirModifCV(qint64 num, const QString& numSoc)
{
    FormModifCV* w = nullptr;
    // Hidden windows are passed over because a closed one is deleted later by the event loop and
    // can still be listed here. There is no early exit, so with several visible edit windows the
    // last one listed is reused.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FormModifCV*>(t); f && !f->isHidden())
            w = f;
    if (!w) {
        // Created without a parent, so it is a top-level window that the loop above can find
        // again; the delete-on-close attribute is what frees it.
        w = new FormModifCV;
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Assigned before ouvrir(), and also when num is 0 or less: the window is then brought forward
    // with the new company number but no candidate is loaded by this call.
    w->NumSocie = numSoc;
    if (num > 0)
        w->ouvrir(num);
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

// The screen becomes the QObject parent, so this object is destroyed with it and the reference
// ecran_ stays valid for the handlers. The status helper, pages and toolbar are created before the
// menus are connected, as the handlers use them.
ActionsCarteCV::ActionsCarteCV(FormCV& ecran) : QObject(&ecran), ecran_(ecran)
{
    g_actions = this;
    statuts_ = std::make_unique<StatutsCV>(ecran.liste(), ecran.souris());
    // Lets a status written by the helper itself refresh the card's badge, without going through
    // one of the menu handlers below.
    statuts_->statutEcrit = [this] { suivreStatut(); };
    pages_ = new PagesCV;
    barre_ = new BarreOutilsCV(pages_);
    pages_->hide();
    pages_->afficherCandidat = [this](qint64 n) { ecran_.AfficherItem(n); };
    pages_->enregistrerCarte = [] {
        if (FormCV::crochets().EnregistrerAutresInfos)
            FormCV::crochets().EnregistrerAutresInfos();
    };
    // The toolbar's callback is looked up when the menu is asked for, not now, so it may be set or
    // replaced after this constructor has run.
    pages_->menuVisuel = [this](const QPoint& p) {
        if (barre_->MenuVisuel)
            barre_->MenuVisuel(p);
    };
    // These three defaults are plain std::function members that can be replaced after
    // construction; the handlers call whatever is set at that time. A cancelled file dialog gives
    // an empty string.
    choisirFichier = [](const QString& titre, const QString& dossier, const QString& filtre) {
        return QFileDialog::getOpenFileName(nullptr, titre, dossier, filtre);
    };
    // The default prompt shows the invitation alone: the second argument is dropped here and
    // reaches only a replacement function.
    saisie = [](const QString& invite, const QString&) { return DemanderSaisie(invite); };
    // The HTML of the last rendering of the CV view.
    htmlVue = [] {
        // When the page file cannot be opened the result is an empty string, so a caller cannot
        // tell a view that was never rendered from an empty one.
        QFile f(platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"));
        return f.open(QIODevice::ReadOnly) ? platform::decodeUtf8OrCp1252(f.readAll()) : QString();
    };
    brancherMenus();
    // Needed for the Show and Hide events that eventFilter() turns into the shared Visible field.
    ecran.installEventFilter(this);

    // "Nouveau(x) CV" at the head of the list's bar.
    if (auto* image8 = ecran.findChild<QPushButton*>(QStringLiteral("Image8")))
        if (auto* barre = qobject_cast<QBoxLayout*>(image8->parentWidget()->layout())) {
            // A QLabel has no clicked signal, so the click is caught by eventFilter(), which
            // recognises the label by the object name set here. Changing that name in one place
            // alone would make the label inert.
            auto* nouveau = new QLabel(QStringLiteral("Nouveau(x) CV"), image8->parentWidget());
            nouveau->setObjectName(QStringLiteral("NouveauProspect"));
            nouveau->setCursor(Qt::PointingHandCursor);
            nouveau->setStyleSheet(QStringLiteral("color: #1a4f9c; text-decoration: underline;"));
            nouveau->installEventFilter(this);
            barre->insertWidget(0, nouveau);
        }
}

// Serves two watched objects: the screen, whose show and hide events are recorded and then passed
// on, and the "NouveauProspect" label, whose left-button release is consumed.
bool ActionsCarteCV::eventFilter(QObject* o, QEvent* e)
{
    // Other windows (the token merge of the follow-up history) ask whether the screen shows.
    if (o == &ecran_ && (e->type() == QEvent::Show || e->type() == QEvent::Hide))
        state().setField(fields::FormCV::Visible, e->type() == QEvent::Show);
    if (o->objectName() == QLatin1String("NouveauProspect") && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        NouveauProspect_Click();
        return true;
    }
    return QObject::eventFilter(o, e);
}

// The pointer is cleared only if it still designates this object. If a second instance B
// registered after A, destroying A leaves B registered.
ActionsCarteCV::~ActionsCarteCV()
{
    if (g_actions == this)
        g_actions = nullptr;
}

// Runs once, from the constructor. Entries that already carry a name are found by it, the others
// by their label, and all those found leave with the name majEntrees() expects.
void ActionsCarteCV::brancherMenus()
{
    QMenu* cand = ecran_.MenuCandidat();
    QMenu* parent = ecran_.MenuParent();
    // A missing entry is skipped, so a menu built without it still gets the rest of its
    // connections.
    const auto relier = [this](QAction* a, const QString& nom, void (ActionsCarteCV::*f)()) {
        if (!a)
            return;
        a->setObjectName(nom);
        connect(a, &QAction::triggered, this, f);
    };
    relier(cand->findChild<QAction*>(QStringLiteral("MenuModifierCand")), QStringLiteral("MenuModifierCand"),
           &ActionsCarteCV::MenuModifierCand_Click);
    relier(cand->findChild<QAction*>(QStringLiteral("MenuFusionCand")), QStringLiteral("MenuFusionCand"),
           &ActionsCarteCV::MenuFusionCand_Click);
    relier(cand->findChild<QAction*>(QStringLiteral("reanalPDF")), QStringLiteral("reanalPDF"), &ActionsCarteCV::reanalPDF_Click);
    relier(trouver(cand, QStringLiteral("Mettre à jour à partir d'un CV")), QStringLiteral("MenuMAJdepuisCV"),
           &ActionsCarteCV::MenuMAJdepuisCV_Click);
    relier(trouver(cand, QStringLiteral("Contacter par téléphone")), QStringLiteral("MenuTelCand"), &ActionsCarteCV::MenuTelCand_Click);
    relier(trouver(cand, QStringLiteral("Contacter par Email")), QStringLiteral("MenuEmailCand"), &ActionsCarteCV::MenuEmailCand_Click);
    relier(trouver(cand, QStringLiteral("Contacter par courrier")), QStringLiteral("MenuCourrierCand"),
           &ActionsCarteCV::MenuCourrierCand_Click);
    relier(trouver(cand, QStringLiteral("Contacter par SMS")), QStringLiteral("MenuSMS"), &ActionsCarteCV::MenuSMS_Click);
    relier(trouver(cand, QStringLiteral("Envoyer son CV")), QStringLiteral("MenuCVEnvoyerCV"), &ActionsCarteCV::MenuCVEnvoyerCV_Click);
    relier(parent->findChild<QAction*>(QStringLiteral("MenuRenommer")), QStringLiteral("MenuRenommer"),
           &ActionsCarteCV::MenuRenommer_Click);
    // The group menu's three contact entries differ only by campaign type, so one table feeds
    // contacterGroupe(). The labels go through fromUtf8 because of their accents.
    const struct {
        const char* texte;
        const char* nom;
        QString type;
    } groupe[] = {{"Par téléphone", "MenuTelCat", contact_cv::CampagneTelephone},
                  {"Par Email", "MenuEmailCat", contact_cv::CampagneEmail},
                  {"Par courrier", "MenuCourrierCat", contact_cv::CampagneCourrier}};
    for (const auto& g : groupe)
        if (QAction* a = trouver(parent, QString::fromUtf8(g.texte))) {
            a->setObjectName(QString::fromLatin1(g.nom));
            // Copied into a local that the lambda captures by value: the table is gone when this
            // method returns, long before the entry is clicked.
            const QString type = g.type;
            connect(a, &QAction::triggered, this, [this, type] { contacterGroupe(type); });
        }
    // One connection on the submenu covers the statuses it lists, including those added later. The
    // entry's text is passed on as the status name, except for the creation entry, told apart by
    // its object name.
    if (QMenu* statut = cand->findChild<QMenu*>(QStringLiteral("MenuStatutDeb")))
        connect(statut, &QMenu::triggered, this, [this](QAction* a) {
            if (a->objectName() == QLatin1String("MenuNouveauStatut"))
                MenuNouveauStatut_Click();
            else
                MenuStatut_Click(a->text());
        });
    // Hooks and selection can change between two openings, so the state is worked out again each
    // time the menu is about to show.
    connect(cand, &QMenu::aboutToShow, this, &ActionsCarteCV::majEntrees);
    connect(parent, &QMenu::aboutToShow, this, &ActionsCarteCV::majEntrees);
    majEntrees();
}

// Contact entries depend on the selection. With none, "MenuTelCand" needs the appeler hook; with
// one, it needs FormMailing instead, because contacter() takes the campaign path. A hook that is
// not set leaves its entry greyed.
void ActionsCarteCV::majEntrees()
{
    QMenu* cand = ecran_.MenuCandidat();
    const CrochetsCarteCV& k = crochetsCarteCV();
    // A selection made of blanks alone counts as none.
    const bool selection = !ecran_.liste().etat().SelectionCV.trimmed().isEmpty();
    const bool campagne = bool(FormCV::crochets().FormMailing);
    // An entry absent from the menu is ignored, so the names below need not all exist.
    const auto activer = [](QMenu* m, const char* nom, bool oui) {
        if (QAction* a = m->findChild<QAction*>(QString::fromLatin1(nom)))
            a->setEnabled(oui);
    };
    const bool synchro = g_entreesSynchro;
    activer(cand, "MenuModifierCand", !selection);
    // Merging works on two selected candidates, hence the opposite selection test from the edit
    // and update entries around it.
    activer(cand, "MenuFusionCand", synchro && selection && bool(k.fusionner));
    activer(cand, "MenuMAJdepuisCV", synchro && !selection);
    // Who may delete is the tree's business (the entry shows to right 1 only).
    activer(cand, "MenuSupprimerCand", synchro);
    activer(cand, "reanalPDF", true);
    activer(cand, "MenuTelCand", selection ? campagne : bool(k.appeler));
    activer(cand, "MenuEmailCand", selection ? campagne : bool(k.composerMail));
    activer(cand, "MenuCourrierCand", selection ? campagne : bool(k.nouveauDocument));
    // There is no campaign form for SMS: the entry acts on the card's candidate alone and is off
    // while a selection exists.
    activer(cand, "MenuSMS", !selection && bool(k.sms));
    activer(cand, "MenuCVEnvoyerCV", bool(k.mailCV));
    QMenu* parent = ecran_.MenuParent();
    activer(parent, "MenuTelCat", campagne);
    activer(parent, "MenuEmailCat", campagne);
    activer(parent, "MenuCourrierCat", campagne);
    // Several entries may bear this name, so all of them are updated, not just the first one
    // found.
    for (QAction* a : cand->findChildren<QAction*>(QStringLiteral("MenuEnvoyerCVPJ")))
        a->setEnabled(!selection && bool(k.mailCV));
}

// --- Card buttons --------------------------------------------------------------------------

void ActionsCarteCV::Bouton_Click(int index)
{
    // Pending card information is saved before the card is read and before another window opens.
    if (FormCV::crochets().EnregistrerAutresInfos)
        FormCV::crochets().EnregistrerAutresInfos();
    const Carte c = outils_cv::carteAffichee();
    CrochetsCarteCV& k = crochetsCarteCV();
    // Override cursors stack, so each path out of this method has to restore exactly once; the
    // early return of case 1 does so itself, before its message.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString societe = contact_cv::societeCandidat(c.Prenom, c.Nom);
    // The mail, call, SMS and letter windows are given the candidate's own numbers and file
    // what they do on the candidate: the company screen keeps the company the recruiter works
    // on, and its next quick entry or quote goes there.
    switch (index) {
    // Cases 0, 5 and 6 open the same event window and differ only in the text it starts with:
    // none, favourable or unfavourable opinion.
    case 0:
        callView(k.nouvelEvenement, c.numSoc(), societe, QString());
        break;
    case 1:
        if (c.Email.trimmed().isEmpty()) {
            QApplication::restoreOverrideCursor();
            AfficherMessage(contact_cv::MessageSansEmail, 0);
            return;
        }
        JournaliserDebug(QStringLiteral("FormCV.Bouton_Click"), QStringLiteral("Calling FormNewMail2"), QString());
        callView(k.composerMail, c.numSoc(), c.numContact(), contact_cv::destinataire(c.Prenom, c.Nom, c.Email));
        break;
    case 2: {
        // The numbers to dial are the candidate's own, as its contact row holds them.
        QString numeros;
        // Numbers are phone, CR LF, mobile, such as "0100000000\r\n0600000000". If the database
        // does not open or the contact has no row, the string stays empty and the call window is
        // still requested.
        if (Database db = OuvrirBase()) {
            Recordset rs = db.openRecordset(QStringLiteral("select Telephone, Mobile from Contacts where Num = ?"), {c.numContact()});
            if (!rs.Eof())
                numeros = rs.text(QStringLiteral("Telephone")) + QStringLiteral("\r\n") + rs.text(QStringLiteral("Mobile"));
        }
        callView(k.appeler, societe, numeros, c.numSoc());
        break;
    }
    case 3:
        callView(k.sms, c.numContact());
        break;
    // The letter is also tied to the vacancy number held in the main screen's NumAO field,
    // converted from text at the time of the click.
    case 4:
        callView(k.nouveauDocument, c.numSoc(), c.numContact(), static_cast<qint32>(c.num()),
                 static_cast<qint32>(outils_cv::numero(state().fieldText(fields::Principale::NumAO))),
                 contact_cv::nomCourrier(c.Nom, c.Prenom));
        break;
    case 5:
        callView(k.nouvelEvenement, c.numSoc(), societe, QStringLiteral("Avis favorable : "));
        break;
    case 6:
        callView(k.nouvelEvenement, c.numSoc(), societe, QStringLiteral("Avis défavorable : "));
        break;
    default:
        break;
    }
    QApplication::restoreOverrideCursor();
}

// --- Contacting ----------------------------------------------------------------------------

void ActionsCarteCV::contacter(int bouton, const QString& type)
{
    // Common path of the phone, e-mail and letter entries. Without a selection it acts as the card
    // button `bouton`; otherwise it opens a campaign of kind `type`. For example
    // MenuTelCand_Click() passes 2, which is the call button in Bouton_Click().
    EtatListeCV& e = ecran_.liste().etat();
    const QList<qint64> nums = contact_cv::numerosSelection(e.SelectionCV);
    if (nums.isEmpty()) {
        Bouton_Click(bouton);
        return;
    }
    if (!FormCV::crochets().FormMailing)
        return;
    // The filter limits the campaign to the selected numbers and must be in the shared state
    // before the mailing form is called.
    state().setField(fields::Principale::Filtre, contact_cv::conditionNumeros(nums));
    FormCV::crochets().FormMailing(type);
    state().setField(fields::Principale::EcranEnCours, 2);
}

void ActionsCarteCV::MenuTelCand_Click() { contacter(2, contact_cv::CampagneTelephone); }

void ActionsCarteCV::MenuEmailCand_Click()
{
    // Stops a standard exception here and logs it, since it must not travel up through Qt's event
    // loop from a menu slot.
    try {
        contacter(1, contact_cv::CampagneEmail);
    } catch (const std::exception& ex) {
        JournaliserErreur(QStringLiteral("MenuEmailCand_Click"), 0, QString::fromUtf8(ex.what()));
    }
}

void ActionsCarteCV::MenuCourrierCand_Click() { contacter(4, contact_cv::CampagneCourrier); }
void ActionsCarteCV::MenuSMS_Click() { Bouton_Click(3); }

void ActionsCarteCV::contacterGroupe(const QString& type)
{
    if (!FormCV::crochets().FormMailing)
        return;
    // The group is the tree's current node; its displayed text, not its key, is what builds the
    // status condition.
    const QString groupe = ecran_.ListeCV()->text(ecran_.souris().etat().NoeudCourant);
    state().setField(fields::Principale::Filtre, contact_cv::conditionStatut(groupe));
    FormCV::crochets().FormMailing(type);
}

// --- Statuses ------------------------------------------------------------------------------

void ActionsCarteCV::MenuStatut_Click(const QString& statut)
{
    // The status is written first, then the screen is refreshed, then the badge follows, so both
    // displays come after the change.
    statuts_->changerStatut(statut, outils_cv::carteAffichee().num());
    ecran_.majAffichage();
    suivreStatut();
}

void ActionsCarteCV::MenuNouveauStatut_Click()
{
    const QString nom = saisie(QStringLiteral("Nom du nouveau statut"), QString());
    // An empty answer ends the method before the wait cursor is set and before anything is
    // created.
    if (nom.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the closed prompt disappear and the cursor show before the work blocks the event loop.
    // The card is read after this, so it is the one shown once those events are handled.
    QApplication::processEvents();
    const Carte c = outils_cv::carteAffichee();
    statuts_->nouveauStatut(nom, c.num(), c.numSoc());
    ecran_.majAffichage();
    suivreStatut();
    QApplication::restoreOverrideCursor();
}

void ActionsCarteCV::MenuRenommer_Click()
{
    // The key is taken before the prompt, so the renaming applies to the node that was current
    // when the entry was chosen. The badge is refreshed only when renommer() reports success.
    const QString cle = ecran_.souris().etat().NoeudCourant;
    const QString nouveau = saisie(QStringLiteral("Nouveau nom du statut"), ecran_.ListeCV()->text(cle));
    if (statuts_->renommer(cle, nouveau))
        suivreStatut();
}

void ActionsCarteCV::suivreStatut()
{
    // Does nothing while there is no card widget.
    if (FicheCVWidget* f = ficheCV())
        f->suivreStatut();
}

// --- Edit, update, re-analyse, merge -------------------------------------------------------

void ActionsCarteCV::MenuModifierCand_Click()
{
    const Carte c = outils_cv::carteAffichee();
    ouvrirModifCV(c.num(), c.NumSoc);
}

void ActionsCarteCV::MenuMAJdepuisCV_Click()
{
    const Carte c = outils_cv::carteAffichee();
    const bool enBase = EstFichiersODBC();
    const QString fichier =
        choisirFichier(maj_cv::TitreDialogue, maj_cv::dossierInitial(c.numSoc(), enBase || c.numSoc() <= 0), maj_cv::FiltreFichiersCV);
    // Covers a cancelled dialog as well as a path that is not an ordinary file; in both cases the
    // edit window is not opened.
    const QFileInfo fi(fichier);
    if (fichier.isEmpty() || !fi.isFile())
        return;
    // Opened before the age check because the date to compare with is the one shown in the
    // window's own field. For instance, a field dated after the file's last change triggers the
    // question.
    FormModifCV* w = ouvrirModifCV(c.num(), c.NumSoc);
    if (!w)
        return;
    QLineEdit* date = w->champ(QStringLiteral("DateModification"));
    if (date && maj_cv::fichierPasPlusRecent(date->text(), fi.lastModified())
        && AfficherMessage(maj_cv::QuestionPlusVieux, 4) != 6) {
        // Any answer other than 6 abandons the update. The close may delete the window, so w must
        // not be used past this point.
        w->close();
        return;
    }
    const QString texte = lectureFic(fi.absoluteFilePath());
    if (QLineEdit* nom = w->champ(QStringLiteral("NomFichier")))
        nom->setText(fi.fileName());
    if (date)
        date->setText(fi.lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    // Runs once the file name and date are in their fields. Section 8 is filled after it, so the
    // text just read from the file is what that section ends up holding.
    w->MAJcvFic();
    if (QPlainTextEdit* contenu = w->Contenu(8))
        contenu->setPlainText(texte);
    maj_cv::garderFichier(c.numSoc(), fi.absoluteFilePath(), enBase);
}

void ActionsCarteCV::reanalPDF_Click()
{
    const Carte c = outils_cv::carteAffichee();
    // Raw: the box's number is the PDF mode itself.
    const int mode = state().settingInt(keys::ModePDF);
    FormModifCV* w = ouvrirModifCV(c.num(), c.NumSoc);
    if (!w)
        return;
    // The mode is published before AnalAlt_Click() is called further down, and the same value
    // gives the button its label, so the label matches the current mode.
    state().setField(fields::Principale::ModePDFCourant, mode);
    if (w->boutonAnalAlt()) {
        w->boutonAnalAlt()->setLibelle(outils_cv::libelleAnalAltMenu(mode));
        w->boutonAnalAlt()->show();
    }
    // Starts the analysis directly, as a click on the button would, even when the window has no
    // such button to show.
    w->AnalAlt_Click();
}

void ActionsCarteCV::MenuFusionCand_Click()
{
    EtatListeCV& e = ecran_.liste().etat();
    if (e.SelectionCV.trimmed().isEmpty()) {
        AfficherMessage(maj_cv::MessageFusionSansSelection, 0);
        return;
    }
    if (AfficherMessage(maj_cv::QuestionFusion, 4) != 6)
        return;
    // The trimmed text is stored back in the list's state, so the selection itself is changed, not
    // just a copy for parsing.
    e.SelectionCV = e.SelectionCV.trimmed();
    // Both numbers must be positive to go on; a pair such as (12, 0) leads to the message instead
    // of the merge window.
    const auto [n1, n2] = maj_cv::paireFusion(e.SelectionCV);
    if (n1 <= 0 || n2 <= 0) {
        AfficherMessage(maj_cv::MessageFusionUn, 0);
        return;
    }
    callView(crochetsCarteCV().fusionner, n1, n2);
}

// --- Sending the CV ------------------------------------------------------------------------

void ActionsCarteCV::MenuCVEnvoyerCV_Click()
{
    const Carte c = outils_cv::carteAffichee();
    // Published before the mail hook is called, so code reading the shared contact number finds
    // the card's candidate.
    state().setField(fields::Principale::NumContact, c.NumContact);
    JournaliserDebug(QStringLiteral("FormCV.CVEnvoyer_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    const envoi_cv::Adressage a = envoi_cv::adresser(c, state().fieldText(fields::FormProspect::Num),
                                                     state().fieldText(fields::FormProspect::NumContact));
    // A false result ends the whole action. The steps below deal only with a window that stayed
    // open after a true one.
    if (!crochetsCarteCV().mailCV
        || crochetsCarteCV().mailCV(a.numCV, a.numSoc, a.numContact, envoi_cv::ModeleProposition, false))
        return;
    // Without the proposal template, and the user not sent to create it, the window stays open
    // as a plain message: it carries the CV it proposes, the only attachment.
    if (!FormVisible(fenetre::EnvoiMail2) || !composeWindow().SendMailto)
        return;
    // The attachment folder has to be emptied before the CV file is prepared, as that file may be
    // created in this very folder. A refusal to empty it cancels the sending.
    if (composeWindow().CleanPjMail && !composeWindow().CleanPjMail())
        return;
    const QString cv = envoi_cv::fichierCVAJoindre(c, EstFichiersODBC());
    if (cv.isEmpty()) {
        AfficherMessage(envoi_cv::MessageEchecFichier, 0);
        return;
    }
    // A rendering already copied into the folder only needs the list shown again.
    const bool dejaJoint = QFileInfo(cv).absolutePath() == QFileInfo(envoi_cv::dossierPjMail()).absoluteFilePath();
    // An empty path means nothing more to copy. A CV already in the attachment folder is passed as
    // "", one stored elsewhere is passed with its full path.
    composeWindow().SendMailto(a.numSoc, a.numContact, dejaJoint ? QString() : cv);
    // The subject the template would have given says whose CV it is.
    ComposeFields sujet;
    sujet.Sujet = envoi_cv::sujetProposition(c.Prenom, c.Nom);
    sujet.focus = QStringLiteral("Destinataire");
    composeWindow().ouvrir(sujet);
}

void ActionsCarteCV::MenuEnvoyerCVPJ_Click()
{
    JournaliserDebug(QStringLiteral("FormCV.MenuEnvoyerCVPJ_Click"), QStringLiteral("Calling FormNewMail2"), QString());
    const Carte c = outils_cv::carteAffichee();
    // Emptied first, because the file produced below goes into this folder and clearing it later
    // would remove it.
    envoi_cv::viderPjMail();
    QString fichier;
    // Chooses between the two faces of the CV: the word-processing one is saved as a PDF, the HTML
    // page is attached through joindreCVHtml(). If the toolbar has no answer, the HTML route is
    // taken.
    const bool texte = barre_->texteVisible && barre_->texteVisible();
    if (texte) {
        const QString p = envoi_cv::dossierPjMail() + QLatin1Char('/') + envoi_cv::nomFichierPJ(c.Nom, c.Prenom, true);
        // A reported success is not enough: the file must also exist on disk before it counts as
        // produced.
        if (sauverTexte && sauverTexte(p, 12) && QFileInfo(p).isFile())
            fichier = p;
    } else {
        fichier = envoi_cv::joindreCVHtml(c.Nom, c.Prenom);
    }
    const envoi_cv::Adressage a = envoi_cv::adresser(c, state().fieldText(fields::FormProspect::Num),
                                                     state().fieldText(fields::FormProspect::NumContact));
    // The mail window is requested even when no file could be made; the failure message comes
    // afterwards.
    if (crochetsCarteCV().mailCV)
        crochetsCarteCV().mailCV(a.numCV, a.numSoc, a.numContact, QString(), true);
    if (fichier.isEmpty())
        AfficherMessage(envoi_cv::MessageEchecFichier, 0);
}

void ActionsCarteCV::MenuConvertirPDF_Click()
{
    const Carte c = outils_cv::carteAffichee();
    // Decides what is converted. With a template name the HTML argument stays empty; without one
    // the page's HTML is passed, provided the htmlVue callback is set.
    const QString modele = nomModele ? nomModele() : QString();
    const qint32 numAO = static_cast<qint32>(outils_cv::numero(state().fieldText(fields::Principale::NumAO)));
    callView(crochetsCarteCV().genererDocument, c.numSoc(), c.numContact(), static_cast<qint32>(c.num()), numAO, modele,
             envoi_cv::nomDocumentPDF(c.Nom, c.Prenom, c.Fonction), modele.isEmpty() && htmlVue ? htmlVue() : QString());
}

void ActionsCarteCV::MenuOuvrirWord_Click()
{
    const Carte c = outils_cv::carteAffichee();
    // The HTML view is opened straight from its temporary page file, without a name prompt or a
    // copy. The rest of the method concerns the word-processing face.
    if (!(barre_->texteVisible && barre_->texteVisible())) {
        LancerWord(platform::privateTempFolder() + QStringLiteral("/CVDuranval.html"));
        return;
    }
    // The document folder is derived from the company number, so a card without one has nowhere to
    // save to.
    if (c.numSoc() <= 0)
        return;
    const QString dossier = envoi_cv::dossierDocx(c.numSoc(), EstMySQL());
    if (dossier.isEmpty()) {
        JournaliserErreur(QStringLiteral("MenuOvrirWord_CLiock"), 76, QStringLiteral("Dossier introuvable"));
        return;
    }
    const QString reponse = saisie(QStringLiteral("Nom du document (sans extension)"), QStringLiteral("Orvelle"));
    const QString chemin = dossier + QLatin1Char('/')
                           + envoi_cv::nomDocx(reponse, c.Nom, nomModele ? nomModele() : QString(), Clock::today());
    // The document is opened only after the save reports success; without a sauverTexte callback
    // nothing is written or opened.
    if (sauverTexte && sauverTexte(chemin, 13))
        documents_cv::ouvrirDocument(chemin);
}

void ActionsCarteCV::ajouterEntreesEnvoi(QMenu* menu, QAction* avant)
{
    // Each entry goes just before the same `avant`, so the order of the calls below is the order
    // in the menu. The menu owns the actions, and the connections end with this object.
    const auto entree = [&](const QString& texte, const QString& nom, void (ActionsCarteCV::*f)()) {
        auto* a = new QAction(texte, menu);
        a->setObjectName(nom);
        menu->insertAction(avant, a);
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    entree(QStringLiteral("Ouvrir dans MS Word"), QStringLiteral("MenuOuvrirWord"), &ActionsCarteCV::MenuOuvrirWord_Click);
    QAction* pdf = entree(QStringLiteral("Convertir en PDF"), QStringLiteral("MenuConvertirPDF"), &ActionsCarteCV::MenuConvertirPDF_Click);
    QAction* pj = entree(QStringLiteral("Envoyer en pièce jointe"), QStringLiteral("MenuEnvoyerCVPJ"),
                         &ActionsCarteCV::MenuEnvoyerCVPJ_Click);
    // The windows may come after the menu: the entries follow them each time it opens. A
    // multiple selection of the tree leaves the attachment to the card's own candidate only.
    const auto majEnvoi = [this, pdf, pj] {
        pdf->setEnabled(bool(crochetsCarteCV().genererDocument));
        pj->setEnabled(bool(crochetsCarteCV().mailCV) && ecran_.liste().etat().SelectionCV.trimmed().isEmpty());
    };
    connect(menu, &QMenu::aboutToShow, this, majEnvoi);
    // Applied once at once, so the entries are already right before the menu first opens.
    majEnvoi();
}

}
