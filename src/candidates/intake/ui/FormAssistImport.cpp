/*
 * Runs the import window: the user picks a source, "Suivant" starts what belongs to it, and the
 * file and mail passes write their progress in the result list. The chosen source and the
 * interruption flag live in the shared import object, the visible and running marks in the program
 * state. A pass is queued by the click and runs from the event loop, and enCours() keeps source
 * changes, a second start and closing out of its way. Closing during a pass only asks it to stop;
 * the queued code closes the window at the end.
 */
#include "candidates/intake/ui/FormAssistImport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <QVBoxLayout>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/IntegrationDossierCourrier.h"
#include "candidates/intake/ui/ChoixDossierCourrier.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "platform/MaildirStore.h"
#include "shared/Clock.h"
#include "shared/Logs.h"
#include "shared/Seams.h"
#include "shared/settings/KeysConnexion.h"
#include "shell/ShellServices.h"
#include "users/Rights.h"
#include "candidates/card/ui/FormModifCV.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FileDialogs.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/CommandModes.h"
#include "shell/FormAssistImportFields.h"
#include "shell/PanneauxNavigation.h"
#include "shell/ui/Navigation.h"
#include "database/FormSynchronisationFields.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {
// The position of a text is the id of its radio button, which is stored as the chosen source and
// compared with the Source constants. Moving an entry would tie its text to another source.
const char* const kSources[] = {
    "Importer des CV à partir de fichiers (sélection unitaire ou multiple)",
    "Importer des candidatures depuis MS Outlook",
    "Alimenter en continu à partir d'une adresse e-mail",
    "Saisie manuelle ou copier/coller",
    "Reprise de données depuis une base Orvelle V4",
    "Reprise de données depuis une autre base de Orvelle V5",
    "Importer des identités de candidats depuis un fichier MS Excel ou CSV",
    "Importer des CV à partir d'un dossier et tous ses sous-dossiers",
};
const QString kTitre = QStringLiteral("Assistant d'importation");
const QString kPasDeDroit = QStringLiteral("Vous n'avez pas le droit de créer/modifier un CV");
const QString kOutlookInjoignable = QStringLiteral(
    "Orvelle ne parvient pas à ouvrir le sélecteur de dossiers d'Outlook. Veuillez fermer Outlook et cliquer à nouveau");
const QString kChoisirDossier = QStringLiteral(
    "Aucun dossier de messagerie à lire : choisissez le dossier des candidatures avec le bouton « Autre... ».");
// Right 13, "Consultations - MAJ CVthèque": creating and updating CVs.
constexpr int kDroitMajCV = 13;
}

FormAssistImport::FormAssistImport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormAssistImport"));
    setWindowTitle(kTitre);
    setFixedSize(twipsToPixels(9250), twipsToPixels(5820));
    auto* haut = new QVBoxLayout(this);

    pageSources_ = new QWidget(this);
    auto* ps = new QVBoxLayout(pageSources_);
    ps->addWidget(new QLabel(QStringLiteral("Alimentation de la base de données en candidatures")));
    ps->addWidget(new QLabel(QStringLiteral("Sélectionner la source des CV à intégrer")));
    sources_ = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(kSources[i]), pageSources_);
        r->setObjectName(QStringLiteral("SourceCV%1").arg(i));
        // A source that is not offered is greyed, not left out, so the ids keep matching the
        // positions in `kSources`.
        r->setEnabled(sourceOfferte(i));
        sources_->addButton(r, i);
        ps->addWidget(r);
    }
    sources_->button(0)->setChecked(true);
    // idClicked answers a user's click, not setChecked(). The first button checked above therefore
    // does not reach choisirSource(), and the constructor sets the chosen source to 0 itself.
    connect(sources_, &QButtonGroup::idClicked, this, &FormAssistImport::choisirSource);
    haut->addWidget(pageSources_);

    // The mail-folder source's options, shown in place of the sources by its first "Suivant".
    frame2_ = new QWidget(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    auto* f2 = new QGridLayout(frame2_);
    f2->addWidget(new QLabel(QStringLiteral("Intégration des CV reçu dans MS Outlook"), frame2_), 0, 0, 1, 3);
    f2->addWidget(new QLabel(QStringLiteral("Dossier"), frame2_), 1, 0);
    dossierOutlook_ = new QLineEdit(QStringLiteral("Boîte de réception"), frame2_);
    dossierOutlook_->setObjectName(QStringLiteral("DossierOutlook"));
    dossierOutlook_->setReadOnly(true);  // shows the folder; never read to find one
    f2->addWidget(dossierOutlook_, 1, 1);
    choisirDossierBouton_ = new QPushButton(QStringLiteral("Autre..."), frame2_);
    choisirDossierBouton_->setObjectName(QStringLiteral("ChoisirDossier"));
    f2->addWidget(choisirDossierBouton_, 1, 2);
    f2->addWidget(new QLabel(QStringLiteral("Depuis le"), frame2_), 2, 0);
    // This date holds only until etapeCourrier() first shows the frame and writes the day five
    // days back.
    dateDebOutlook_ = new QLineEdit(QStringLiteral("01/01/2011"), frame2_);
    dateDebOutlook_->setObjectName(QStringLiteral("DateDebOutlook"));
    f2->addWidget(dateDebOutlook_, 2, 1);
    f2->addWidget(new QLabel(QStringLiteral("Options"), frame2_), 3, 0);
    toutScanner_ = new QCheckBox(
        QStringLiteral("Contrôler toutes les dates (dans le cas d'utilisation de Microsoft Exchange)"), frame2_);
    toutScanner_->setObjectName(QStringLiteral("ToutScanner"));
    f2->addWidget(toutScanner_, 3, 1, 1, 2);
    queDesCV_ = new QCheckBox(QStringLiteral("Tous les messages du dossier sont des candidatures"), frame2_);
    queDesCV_->setObjectName(QStringLiteral("QueDesCV"));
    f2->addWidget(queDesCV_, 4, 1, 1, 2);
    f2->addWidget(new QLabel(QStringLiteral("Pas de contrôle sur la nature des PJ"), frame2_), 5, 1, 1, 2);
    f2->setRowStretch(6, 1);
    frame2_->hide();
    haut->addWidget(frame2_, 1);
    connect(choisirDossierBouton_, &QPushButton::clicked, this, &FormAssistImport::ChoisirDossier_Click);

    resultat_ = new QListWidget(this);
    resultat_->setObjectName(QStringLiteral("Resultat"));
    QFont f(QStringLiteral("Courier New"));
    // The result lines are laid out by character position (passeCourrier() cuts the first 30), so
    // a machine without this font must still fall back on a fixed-width one.
    f.setStyleHint(QFont::Monospace);
    f.setPointSize(8);
    resultat_->setFont(f);
    resultat_->hide();
    haut->addWidget(resultat_, 1);

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    haut->addWidget(label1_);

    auto* boutons = new QHBoxLayout;
    interrompre_ = new BoutonOrv(QStringLiteral("Interrompre"), this);
    precedent_ = new BoutonOrv(QStringLiteral("Précédent"), this);
    suivant_ = new BoutonOrv(QStringLiteral("Suivant"), this);
    fermer_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    for (BoutonOrv* b : {interrompre_, precedent_, suivant_, fermer_})
        boutons->addWidget(b);
    haut->addLayout(boutons);
    connect(suivant_, &BoutonOrv::Click, this, &FormAssistImport::BoutonOrv2_Click);
    connect(fermer_, &BoutonOrv::Click, this, &FormAssistImport::BoutonOrv1_Click);
    connect(interrompre_, &BoutonOrv::Click, this, &FormAssistImport::BoutonOrv4_Click);
    connect(precedent_, &BoutonOrv::Click, this, &FormAssistImport::BoutonOrv3_Click);

    // Called after each file with its index from 0, and with -1 before the first: for three files
    // the title goes from 0/3 to 3/3. Rows are rewritten in place and added only when missing, so
    // those past the pass's own lines, such as an interruption notice, are left alone.
    passe_.apresFichier = [this](int index, int total) {
        const auto& l = passe_.lignes();
        for (int i = 0; i < l.size(); ++i) {
            if (i < resultat_->count())
                resultat_->item(i)->setText(l[i]);
            else
                resultat_->addItem(l[i]);
        }
        setWindowTitle(QStringLiteral("Intégration ") + QString::number(index + 1) + u'/'
                       + QString::number(total));
        label1_->setText(assistImport().Label1());
        // The list starts following the pass at its nineteenth row. The test also keeps the index
        // -1 of the first call away from item().
        if (index > 17)
            resultat_->scrollToItem(resultat_->item(index));
    };

    AssistImport& a = assistImport();
    // The import object outlives the window, so what an earlier import left in it is cleared
    // before this one can start a pass.
    a.SourceChoisie = 0;
    a.Interruption = false;
    a.CVCree = false;
    state().setField(fields::FormAssistImport::Visible, true);
    majBoutons();
}

FormAssistImport::~FormAssistImport()
{
    // closeEvent() lowers the visible mark too; this covers a window destroyed without being
    // closed.
    state().setField(fields::FormAssistImport::Visible, false);
    state().setField(fields::FormAssistImport::EnCours, false);
}

bool FormAssistImport::sourceOfferte(int source)
{
    // The Outlook, e-mail, settings, takeover and CSV sources belong to other parts of the
    // program; in synchronised mode only the file source remains.
    if (readSetting(keys::ModeSynchro))
        return source == SourceFichiers;
    // A source that relies on a window or function registered elsewhere is offered only when that
    // registration exists, so "Suivant" has something to open.
    if (source == SourceRepriseV5)
        return fenetreEnregistree(fenetre::Synchronisation);
    if (source == SourceRepriseV4)
        return bool(repriseVersionPrecedente);
    if (source == SourceIdentitesCSV)
        return fenetreEnregistree(fenetre::RepriseCSV);
    if (source == SourceEmailContinu)
        return bool(shellServices().afficherParam);
    return source == SourceFichiers || source == SourceDossier || source == SourceSaisieManuelle
        || source == SourceOutlook;
}

FormModifCV* FormAssistImport::ouvrirSaisieManuelle()
{
    // Reuses a card window that is already shown, the last one found if there are several, and
    // skips hidden ones. Only a window created here is given the delete-on-close attribute.
    FormModifCV* w = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FormModifCV*>(t); f && !f->isHidden())
            w = f;
    if (!w) {
        w = new FormModifCV;
        w->setAttribute(Qt::WA_DeleteOnClose);
    }
    w->show();
    w->raise();
    w->activateWindow();
    if (!state().Commande.isEmpty())
        showMinimized();
    return w;
}

void FormAssistImport::choisirSource(int index)
{
    // The menu entry for the V4 takeover reaches this method from outside and may find the window
    // in the middle of a pass; the source of that pass must not change under it.
    if (enCours())
        return;
    assistImport().SourceChoisie = index;
    // A new choice drops the folder listing, so the next folder pass asks for a folder again.
    dossierListe_ = false;
    // Needed when the choice comes from code and not from a click, so that the button shown agrees
    // with the stored source.
    if (QAbstractButton* b = sources_->button(index))
        b->setChecked(true);
}

void FormAssistImport::montrerResultat(bool visible)
{
    pageSources_->setVisible(!visible);
    // Hidden in both directions: the mail options are shown by etapeCourrier() alone, which takes
    // the hidden frame as the sign of its first step.
    frame2_->hide();
    resultat_->setVisible(visible);
}

// Shows the refusal itself, so a caller only has to stop when the answer is false.
bool FormAssistImport::droitCV()
{
    if (ADroit(kDroitMajCV))
        return true;
    AfficherMessage(kPasDeDroit, 0);
    return false;
}

// Brings the buttons and the published running mark into line with enCours(). It must be called
// after each change of the flags that start or end a pass, and after the flag is set, not before.
void FormAssistImport::majBoutons()
{
    const bool enCours = this->enCours();
    // The main timer holds its alerts back during a pass, not while the window merely stays open.
    state().setField(fields::FormAssistImport::EnCours, enCours);
    choisirDossierBouton_->setEnabled(!enCours);
    // A second pass cannot start while one runs.
    suivant_->setEnabled(!enCours);
    precedent_->setEnabled(!enCours);
    interrompre_->setEnabled(enCours);
    // The offer is checked again here; otherwise the end of a pass would also enable the sources
    // this copy cannot serve.
    for (QAbstractButton* b : sources_->buttons())
        b->setEnabled(!enCours && sourceOfferte(sources_->id(b)));
}

void FormAssistImport::BoutonOrv2_Click()
{
    if (enCours())
        return;
    AssistImport& a = assistImport();
    // Lowered at each start: a request left over from the previous pass would otherwise still
    // stand when the next one begins.
    a.Interruption = false;
    const int source = a.SourceChoisie;
    if (source == SourceRepriseV4) {
        if (repriseVersionPrecedente)
            repriseVersionPrecedente(*this);
        return;
    }
    if (source == SourceSaisieManuelle) {
        ouvrirSaisieManuelle();
        return;
    }
    if (source == SourceRepriseV5) {
        if (pageAccueil().fermer)
            pageAccueil().fermer();
        ouvrirFenetre(fenetre::Synchronisation);
        return;
    }
    if (source == SourceIdentitesCSV) {
        // The import window reads the chosen source at each analysis: candidate mode.
        if (pageAccueil().fermer)
            pageAccueil().fermer();
        ouvrirFenetre(fenetre::RepriseCSV);
        return;
    }
    if (source == SourceEmailContinu) {
        if (droitCV() && shellServices().afficherParam)
            shellServices().afficherParam(10);  // "Analyse Emails entrants"
        return;
    }
    if (source == SourceOutlook) {
        if (droitCV())
            etapeCourrier();
        return;
    }
    if ((source == SourceFichiers || source == SourceDossier) && !droitCV())
        return;
    if (source == SourceFichiers) {
        // A chooser function, when one is set, takes the place of Qt's dialog.
        const QStringList fichiers = choisirFichiers
            ? choisirFichiers()
            : QFileDialog::getOpenFileNames(this, QString(), QString(),
                                            QStringLiteral("CV (*.doc *.pdf *.docx *.odt *.rtf *.txt)"));
        // Cancelling leaves before the list is cleared, so the window stays as it was.
        if (fichiers.isEmpty())
            return;
        resultat_->clear();
        resultat_->addItems(fichiers);
        lancerPasse();
    } else if (source == SourceDossier) {
        // The mark holds from a successful listing until its pass ends or a source is chosen. A
        // "Suivant" in that span takes in the files already listed without asking for the folder
        // again.
        if (!dossierListe_) {
            const QString dossier = choisirDossier ? choisirDossier() : ChoisirDossier();
            resultat_->clear();
            montrerResultat(true);
            // The callback lets the window's events run while the folder and its sub-folders are
            // walked.
            if (!dossier.isEmpty())
                resultat_->addItems(listerDossierCV(dossier, [] { processPendingEvents(); }));
            setWindowTitle(QStringLiteral("Importation (") + QString::number(resultat_->count()) + u')');
            // The files listed are taken in at once: the list showed, and nothing moved until
            // a second "Suivant" nobody was asked for. A cancelled or empty choice waits for
            // the next one.
            if (resultat_->count() == 0)
                return;
            dossierListe_ = true;
        }
        lancerPasse();
    }
}

// One "Suivant" makes one step. The first shows the options, the second finds the folder and shows
// its name, the third starts the pass. When a folder was picked with "Autre...", the second click
// starts the pass at once.
void FormAssistImport::etapeCourrier()
{
    // isHidden() reads the frame's own state; isVisible() would also be false whenever the window
    // itself is not shown.
    if (frame2_->isHidden()) {
        pageSources_->hide();
        resultat_->hide();
        frame2_->show();
        dateDebOutlook_->setText(Clock::today().addDays(-5).toString(QStringLiteral("dd/MM/yyyy")));
        return;
    }
    // The start day: an empty box reads every mail, a text that is no date yesterday's.
    if (dateDebOutlook_->text().trimmed().isEmpty())
        dateDebOutlook_->setText(QStringLiteral("01/01/1900"));
    if (!intake::dateDeChamp(dateDebOutlook_->text()).isValid())
        dateDebOutlook_->setText(Clock::today().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")));
    JournaliserDebug(QStringLiteral("AssistImport"), QStringLiteral("date debut intégration cv outlook "),
                     dateDebOutlook_->text());
    // Two members hold the folder: `dossierSelectionne_` serves one pass and is emptied at its
    // end, while `dossierChoisi_` keeps the user's own pick for the next ones. A folder found by
    // resoudreDossierCourrier() goes only into the first, so it is looked up again for each pass.
    if (dossierSelectionne_.isNull() && !dossierChoisi_.isNull()) {
        dossierSelectionne_ = dossierChoisi_;
        dossierOutlook_->setText(cheminAffiche(dossierSelectionne_).constLast());
    }
    if (dossierSelectionne_.isNull()) {
        const platform::MaildirStore store(racineMaildir());
        if (!store.exists()) {
            JournaliserDebug(QStringLiteral("Assist import outlook CV"), QStringLiteral("Erreur ouverture outlook"),
                             QStringLiteral("Dossier de messagerie introuvable : ") + store.root());
            AfficherMessage(kOutlookInjoignable, 0);
            return;
        }
        QString message;
        const QString d = resoudreDossierCourrier(store, &message);
        // Null means that no folder could be settled on, with or without a message. An empty but
        // non-null name is a folder and goes on.
        if (d.isNull()) {
            AfficherMessage(message.isEmpty() ? kChoisirDossier : message, 0);
            return;
        }
        if (!dossierCourrierExiste(store, d)) {
            AfficherMessage(messageDossierIntrouvable(d), 0);
            return;
        }
        dossierSelectionne_ = d;
        dossierOutlook_->setText(cheminAffiche(d).constLast());
        JournaliserDebug(QStringLiteral("Assist import outlook CV"), QStringLiteral("DossierOutlook"), dossierOutlook_->text());
        // Stops here so that the folder found is on screen before the next click reads it.
        return;
    }
    passeCourrier();
}

// Checks the folder once more, copies the options out of the widgets and queues the pass. The
// copies matter because the pass runs after this method has returned.
void FormAssistImport::passeCourrier()
{
    const platform::MaildirStore store(racineMaildir());
    if (!dossierCourrierExiste(store, dossierSelectionne_)) {
        // A folder removed since it was chosen is named; the next click looks for one again.
        AfficherMessage(messageDossierIntrouvable(dossierSelectionne_), 0);
        dossierSelectionne_ = QString();
        dossierChoisi_ = QString();
        return;
    }
    OptionsPasseCourrier o;
    // etapeCourrier() has already replaced an empty or unreadable text, so the field holds a date
    // by now. Another caller would have to do the same first.
    o.debut = intake::dateDeChamp(dateDebOutlook_->text()).date();
    o.toutScanner = toutScanner_->isChecked();
    o.queDesCV = queDesCV_->isChecked();
    // Reads the shared flag at each call, not a copy taken now, so a request made during the pass
    // is seen.
    o.interruption = [] { return assistImport().Interruption; };
    // Row of the attachment being analysed, or -1 when there is none. The queued function works on
    // its own copy, which lives as long as the pass that updates it.
    int enAnalyse = -1;
    montrerResultat(true);
    // Raised before the call is queued and lowered inside it, so the wait in the event queue
    // already counts as part of the pass.
    courrierEnCours_ = true;
    majBoutons();
    const QString dossier = dossierSelectionne_;
    // The pass runs from the event loop, as the file pass does: "Interrompre" and "Fermer"
    // reach it between two attachments.
    QMetaObject::invokeMethod(this, [this, store, dossier, o, enAnalyse]() mutable {
        o.ligne = [this, &enAnalyse](const QString& l, bool remplace) {
            // An outcome takes the place of its "Analyse en cours" row: if that row is number 4,
            // the next replacing line rewrites row 4 and forgets it. With no row remembered, the
            // line is added at the end like any other.
            if (remplace && enAnalyse >= 0 && enAnalyse < resultat_->count()) {
                resultat_->item(enAnalyse)->setText(l);
                enAnalyse = -1;
                return;
            }
            resultat_->addItem(l);
            if (l.endsWith(QStringLiteral("Analyse en cours"))) {
                enAnalyse = resultat_->count() - 1;
                label1_->setText(l.left(30).trimmed());  // the attachment being read
            }
            resultat_->scrollToItem(resultat_->item(resultat_->count() - 1));
        };
        o.progression = [this](int etape, int total) {
            setWindowTitle(QStringLiteral("Intégration ") + QString::number(etape) + u'/' + QString::number(total));
        };
        assistImport().lignesResultat = resultat_->count();
        passeDossierCourrier(store, dossier, o);
        // Must be lowered before majBoutons(), which would otherwise leave the buttons locked, and
        // before close(), which closeEvent() turns down while a pass is running.
        courrierEnCours_ = false;
        // The common end: the next pass finds or picks its folder again.
        dossierSelectionne_ = QString();
        passe_.finDePasse();
        setWindowTitle(kTitre);
        label1_->setText(assistImport().Label1());
        // Stays hidden until "Précédent" brings it back, so a finished result page cannot start
        // the same pass again.
        suivant_->hide();
        majBoutons();
        // A close asked for during the pass is carried out here, without the end message. A run
        // started by a command gets no message either.
        if (fermerApres_)
            close();
        else if (state().Commande.isEmpty())
            AfficherMessage(QStringLiteral("Intégration terminée"), 0);
    }, Qt::QueuedConnection);
}

void FormAssistImport::ChoisirDossier_Click()
{
    if (enCours())
        return;
    const platform::MaildirStore store(racineMaildir());
    if (!store.exists()) {
        AfficherMessage(kOutlookInjoignable, 0);
        return;
    }
    // A cancelled picker forgets an earlier choice; the box keeps its text.
    dossierSelectionne_ = choisirDossierCourrier(store.folders());
    dossierChoisi_ = dossierSelectionne_;
    if (dossierSelectionne_.isNull())
        return;
    dossierOutlook_->setText(cheminAffiche(dossierSelectionne_).constLast());
}

// The rows of the result list are the input of the pass, so they must hold file paths and nothing
// else when this is called. The pass then rewrites the same rows with its progress.
void FormAssistImport::lancerPasse()
{
    if (!droitCV())
        return;
    QStringList lignes;
    for (int i = 0; i < resultat_->count(); ++i)
        lignes << resultat_->item(i)->text();
    passe_.setFichiers(lignes);
    montrerResultat(true);
    assistImport().lignesResultat = int(lignes.size());
    // The index -1 shows the title as 0/n and the rows as the pass words them before any file is
    // read.
    passe_.apresFichier(-1, int(lignes.size()));
    // Covers the gap between this click and the queued call, which lowers it just before
    // executer() starts.
    passeAttendue_ = true;
    majBoutons();
    // The pass runs inside this click; between files the window's events run, which is how
    // "Interrompre" and "Fermer" reach it.
    QMetaObject::invokeMethod(this, [this] {
        passeAttendue_ = false;
        passe_.executer();
        // A last refresh gives the rows their final wording and scrolls a long list to its end;
        // the title it writes is replaced straight after.
        if (passe_.apresFichier)
            passe_.apresFichier(int(passe_.lignes().size()) - 1, int(passe_.lignes().size()));
        setWindowTitle(kTitre);
        label1_->setText(assistImport().Label1());
        suivant_->hide();
        // The folder's listing is used up: the next folder pass lists again.
        dossierListe_ = false;
        majBoutons();
        if (fermerApres_)
            close();
        else if (state().Commande.isEmpty())
            AfficherMessage(QStringLiteral("Intégration terminée"), 0);
    }, Qt::QueuedConnection);
}

void FormAssistImport::BoutonOrv4_Click()
{
    if (!enCours())
        return;
    // This is a request, not a stop: the CV being read is finished first, as the lines added below
    // tell the user.
    passe_.interrompre();
    for (const char* l : {" ", " ------- Interruption demandée ---------",
                          "  Orvelle termine l'intégration du CV", " ---------------------------------------"})
        resultat_->addItem(QString::fromUtf8(l));
}

void FormAssistImport::BoutonOrv3_Click()
{
    if (enCours())
        return;
    resultat_->clear();
    // This hides the mail options too, so the next mail "Suivant" begins again at its first step,
    // with the start date back at five days ago.
    montrerResultat(false);
    // Back on the source page, another pass can be started.
    suivant_->show();
}

void FormAssistImport::BoutonOrv1_Click()
{
    if (enCours()) {
        // "Fermer" during a pass: the pass ends after its current file, then the window goes.
        passe_.interrompre();
        fermerApres_ = true;
        return;
    }
    close();
}

// Closing by the title bar during a pass follows the same path as "Fermer": the request is noted
// and the close put off.
void FormAssistImport::closeEvent(QCloseEvent* e)
{
    if (enCours()) {
        passe_.interrompre();
        fermerApres_ = true;
        // Accepting the event here could delete the window while the queued pass is still using
        // its members.
        e->ignore();
        return;
    }
    state().setField(fields::FormAssistImport::Visible, false);
    // Sent only on a real close; the "Import" handler below waits for it to leave its event loop.
    emit fermee();
    QWidget::closeEvent(e);
}

FormAssistImport* amenerAssistImport()
{
    // The window deletes itself when closed, which sets this pointer back to null, so the next
    // call builds a new one. Until then each call brings the same window to the front.
    static QPointer<FormAssistImport> courant;
    if (!courant) {
        courant = new FormAssistImport;
        courant->setAttribute(Qt::WA_DeleteOnClose);
    }
    montrerDevant(courant);
    return courant;
}

void installImportAssistant()
{
    // The assistant in this copy; the takeover of a previous version's base is its source 4.
    // The system menu's entries start the import, which may run in a second copy.
    enregistrerFenetre(fenetre::AssistImport, [] { amenerAssistImport(); },
                       menusys::EntreeMenu(QStringLiteral("reprise-cv"), menusys::Groupe::ImportReprise,
                                           QStringLiteral("Création reprise de CV"), 13, menusys::Action::importCV(0),
                                           menusys::EcranCandidatsLisible)
                           .avecNumero(23));
    // The same window under a second name, opened with the V4 source already chosen. If a pass is
    // running there, the window comes forward and keeps its source.
    enregistrerFenetre(fenetre::AssistImportReprise,
                       [] { amenerAssistImport()->choisirSource(FormAssistImport::SourceRepriseV4); },
                       menusys::EntreeMenu(QStringLiteral("reprise-v4"), menusys::Groupe::ImportReprise,
                                           QStringLiteral("Reprise d'une base Orvelle V4"), 13, menusys::Action::importCV(4),
                                           menusys::EcranCandidatsLisible | menusys::HorsModeSynchro)
                           .avecNumero(21));
    // The candidates panel's entry opens the assistant here only when enough copies run
    // already; otherwise a second copy started with "Import" runs it.
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("integrer-cv"), 5, QStringLiteral("Intégrer de nouveaux CV"))
                                           .avecNumero(19)
                                           .avecFenetre(fenetre::AssistImport)
                                           .avecAction([] {
                                               if (panneaux::importPanneauDansCetteCopie(platform::InstanceRegistry::count()))
                                                   ouvrirFenetre(fenetre::AssistImport);
                                               else if (!platform::startSelf({QStringLiteral("Import")}).started)
                                                   AfficherMessage(QStringLiteral("La reprise de CV n'a pas pu être lancée."), 0);
                                           }));
    // Runs the whole assistant inside the handler. The window lives on the stack, so it must not
    // be given the delete-on-close attribute as in amenerAssistImport(). The local loop ends when
    // the window reports its close, which closeEvent() allows only once no pass is running.
    installSeam(setImportHandler, [] {
        FormAssistImport w;
        QEventLoop boucle;
        QObject::connect(&w, &FormAssistImport::fermee, &boucle, &QEventLoop::quit);
        montrerDevant(&w);
        boucle.exec();
    });
}

}
