/*
 * Shows the company's follow-up as a tree of events and handles its search, context menu and quick
 * entry. suivi_soc computes the nodes, InitSuivi turns them into tree items, and a map from node
 * key to item lets the other methods find them again. A click stores the node's key in the shared
 * program state, and the menu actions and the double click work from that key, so the click has to
 * come first. Rebuilding replaces the items, hence searches are highlighted again afterwards.
 * installCadreSuivi connects the page to the hooks through which other modules ask for a refresh.
 */
#include "companies/ui/CadreSuivi.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "companies/CartesContacts.h"
#include "companies/CommandesCarte.h"
#include "companies/EnregistrementSociete.h"
#include "companies/ui/CadreFinance.h"
#include "companies/FenetresSocietes.h"
#include "companies/ListeSocietes.h"
#include "companies/SaisieSociete.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "database/ui/LargeurChamps.h"
#include "events/EventStore.h"
#include "events/EventViews.h"
#include "platform/Paths.h"
#include "shared/CompanyScreen.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/Twips.h"
#include "shell/ui/FormAccueil.h"
#include "shared/ComposeWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orv {

namespace {

namespace F = fields::FormProspect;
using namespace suivi_soc;

// The page constructed last, or null once it is gone; the installed hooks reach the page through
// this.
QPointer<CadreSuivi>& cadreSuiviCourant()
{
    static QPointer<CadreSuivi> c;
    return c;
}

// One switch shared by every instance. When off, it skips the wait in InfoSaisie_Click and the
// blinking of the entry field.
bool& animationsSuivi()
{
    static bool on = true;
    return on;
}

// The low byte is red and the third byte blue, the reverse of the usual RGB order: 0xFF8000 gives
// red 0, green 128, blue 255.
QColor couleurSuivi(quint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QLabel* lienSuivi(const QString& nom, const QString& texte, const QString& bulle, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setToolTip(bulle);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #1f4fb4;"));
    return l;
}

// A pause in which the window keeps answering.
void pauseSuivi(int ms)
{
    QElapsedTimer t;
    t.start();
    // Handlers run inside this loop, so a widget may be deleted before it returns; callers keep a
    // QPointer to whatever they touch afterwards. The 5 ms sleep keeps the loop from using a full
    // processor core, and the last turn can run past the requested time.
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

}

CadreSuivi* cadreSuivi() { return cadreSuiviCourant(); }

void CadreSuivi::setAnimations(bool on) { animationsSuivi() = on; }

CadreSuivi::CadreSuivi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CadreSuivi"));
    construire();
    construireMenu();
    cadreSuiviCourant() = this;
}

CadreSuivi::~CadreSuivi()
{
    // A newer page may already have registered itself, and the destruction of an older one must
    // not erase that entry.
    if (cadreSuiviCourant() == this)
        cadreSuiviCourant() = nullptr;
}

void CadreSuivi::construire()
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto* haut = new QHBoxLayout;
    haut->setSpacing(6);
    auto* titre = new QLabel(QStringLiteral("Suivi"), this);
    titre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    haut->addWidget(titre);
    haut->addStretch(1);
    RechercheS_ = new QLineEdit(this);
    RechercheS_->setObjectName(QStringLiteral("RechercheS"));
    RechercheS_->setPlaceholderText(QStringLiteral("Rechercher dans le suivi"));
    LoupeRechS_ = lienSuivi(QStringLiteral("LoupeRechS"), QString(), QStringLiteral("Rechercher"), this);
    // The desktop's own magnifier picture, as the company list's: a glyph would need an emoji
    // font the workstation may lack.
    LoupeRechS_->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(16, 16));
    haut->addWidget(RechercheS_);
    haut->addWidget(LoupeRechS_);
    ImageToutAfficher_ = lienSuivi(QStringLiteral("ImageToutAfficher"), QStringLiteral("Tout afficher"),
                                   QStringLiteral("Afficher tout l'historique"), this);
    ImageListeDeroulante_ = lienSuivi(QStringLiteral("ImageListeDeroulante3"), QStringLiteral("±"),
                                      QStringLiteral("Déplier ou replier tous les évènements"), this);
    Image18_ = lienSuivi(QStringLiteral("Image18"), QStringLiteral("Nouvel évènement"), QStringLiteral("Nouvel évènement"), this);
    // The hidden box carries the "show everything" state: the two labels toggle or set it, and
    // InitSuivi reads it when it rebuilds.
    ToutEvenement_ = new QCheckBox(this);
    ToutEvenement_->setObjectName(QStringLiteral("ToutEvenement"));
    ToutEvenement_->hide();
    haut->addWidget(ImageToutAfficher_);
    haut->addWidget(ImageListeDeroulante_);
    haut->addWidget(Image18_);
    v->addLayout(haut);

    ListeSuivi_ = new QTreeWidget(this);
    ListeSuivi_->setObjectName(QStringLiteral("ListeSuivi"));
    ListeSuivi_->setHeaderHidden(true);
    ListeSuivi_->setColumnCount(1);
    ListeSuivi_->setRootIsDecorated(true);
    ListeSuivi_->setUniformRowHeights(true);
    // A double click opens the event, so it must not fold or unfold the line at the same time.
    ListeSuivi_->setExpandsOnDoubleClick(false);
    // Without tracking, move events arrive only while a button is held, and eventFilter would not
    // hide the card's buttons on a plain hover.
    ListeSuivi_->setMouseTracking(true);
    ListeSuivi_->viewport()->installEventFilter(this);
    v->addWidget(ListeSuivi_, 1);

    auto* bas = new QHBoxLayout;
    Image13_ = lienSuivi(QStringLiteral("Image13"), QStringLiteral("?"), QStringLiteral("Saisie rapide"), this);
    InfoSaisie_ = lienSuivi(QStringLiteral("InfoSaisie"), QStringLiteral("Saisie"), QStringLiteral("Saisie rapide"), this);
    TexteSaisi_ = new QLineEdit(this);
    TexteSaisi_->setObjectName(QStringLiteral("TexteSaisi"));
    // The entry becomes an event's text: a paste past what the line takes is told.
    limiterALaColonne(TexteSaisi_, u"Evenements", u"Detail");
    ValiderSaisie_ = new QPushButton(QStringLiteral("Ok"), this);
    ValiderSaisie_->setObjectName(QStringLiteral("ValiderSaisie"));
    bas->addWidget(Image13_);
    bas->addWidget(InfoSaisie_);
    bas->addWidget(TexteSaisi_, 1);
    bas->addWidget(ValiderSaisie_);
    v->addLayout(bas);

    // These labels have no click signal; eventFilter tells them apart by comparing pointers.
    for (QLabel* l : {LoupeRechS_, ImageToutAfficher_, ImageListeDeroulante_, Image18_, Image13_, InfoSaisie_})
        l->installEventFilter(this);
    RechercheS_->installEventFilter(this);
    TexteSaisi_->installEventFilter(this);
    connect(RechercheS_, &QLineEdit::textChanged, this, [this] { RechercheS_Change(); });
    connect(ValiderSaisie_, &QPushButton::clicked, this, [this] { ValiderSaisie_Click(); });
    connect(ListeSuivi_, &QTreeWidget::itemDoubleClicked, this, [this] { ListeSuivi_DblClick(); });
    preparerAffichage();
    ImageToutAfficher_->hide();
}

void CadreSuivi::construireMenu()
{
    MenuEvenements_ = new QMenu(this);
    MenuEvenements_->setObjectName(QStringLiteral("MenuEvenements"));
    // A text of "-" makes a separator. Each action is stored under its name, and clicNoeud looks
    // it up by that name without testing for null, so a name changed here must be changed there
    // too.
    auto ajouter = [this](const char* nom, const QString& texte) {
        QAction* a = texte == QLatin1String("-") ? MenuEvenements_->addSeparator() : MenuEvenements_->addAction(texte);
        a->setObjectName(QString::fromLatin1(nom));
        actions_.insert(QString::fromLatin1(nom), a);
        return a;
    };
    QAction* modifier = ajouter("MenuEditEvenement", QStringLiteral("Modifier"));
    QFont gras = modifier->font();
    gras.setBold(true);
    modifier->setFont(gras);
    QAction* suppr = ajouter("MenuSupprEvenement", QStringLiteral("Supprimer"));
    QAction* imprimer = ajouter("MenuImprimerEvt", QStringLiteral("Imprimer"));
    ajouter("TR8", QStringLiteral("-"));
    QAction* repondre = ajouter("MenuRepondre", QStringLiteral("Ouvrir l'E-mail"));
    ajouter("TRevt0", QStringLiteral("-"));
    ajouter("OuvrirAOdansOrv", QStringLiteral("Ouvrir dans Orvelle"));
    QAction* effectue = ajouter("MenuEvtTE", QStringLiteral("Marquer comme effectué"));
    ajouter("TrEvt1", QStringLiteral("-"));
    ajouter("MenuEnvoiAgenda", QStringLiteral("Envoyer vers Google Agenda"));
    ajouter("MenuEvtTNE", QStringLiteral("Tâche non effectuée"))->setVisible(false);
    // Stays disabled until a right click on a line for which etatMenu allows it.
    repondre->setEnabled(false);

    connect(modifier, &QAction::triggered, this, [this] {
        if (!eventViews().openEventCard)
            return;
        callView(eventViews().openEventCard, static_cast<qint32>(evenementSel()));
    });
    // The event number is read when the action fires, not when the menu is built, so it belongs to
    // the line clicked last.
    connect(suppr, &QAction::triggered, this, [this] {
        if (!SupprimerEvenement(static_cast<qint32>(evenementSel()), numSoc(), QString(), QString()))
            AfficherMessage(QStringLiteral("Cet évènement n'a pas pu être supprimé"), 0);
    });
    connect(imprimer, &QAction::triggered, this, [this] {
        if (reportHooks().ImprimerEvenement)
            reportHooks().ImprimerEvenement(static_cast<qint32>(evenementSel()));
    });
    // Goes through the double-click path. The right click that opened the menu left menuRepondre
    // set, and ouvrirNoeud receives that flag.
    connect(repondre, &QAction::triggered, this, [this] { ListeSuivi_DblClick(); });
    connect(effectue, &QAction::triggered, this,
            [this] { MarquerEffectue(static_cast<qint32>(evenementSel()), numSoc(), QString(), QString()); });
}

// Gives null for a name that was not registered in construireMenu.
QAction* CadreSuivi::action(const QString& nom) const { return actions_.value(nom); }

qint32 CadreSuivi::numSoc() const { return static_cast<qint32>(valeurNombre(state().fieldText(F::Num))); }

// With a key of one character followed by 125, mid(1) leaves "125". The key comes from the shared
// state and not from the tree's current item, so it is the one clicNoeud stored last.
qint64 CadreSuivi::evenementSel() const
{
    // The event number is the number after the first character of the key.
    return static_cast<qint64>(valeurNombre(state().fieldText(F::NodeSel).mid(1)));
}

void CadreSuivi::preparerAffichage()
{
    // Clearing the field would otherwise emit textChanged and run RechercheS_Change for a search
    // nobody typed.
    const QSignalBlocker b(RechercheS_);
    RechercheS_->clear();
    RechercheS_->hide();
    LoupeRechS_->hide();
    ToutEvenement_->setChecked(false);
}

// Rebuilds the tree from the database for the shown company, with the current search text and
// options. The search field is only ever shown here, never hidden; preparerAffichage does the
// hiding.
void CadreSuivi::InitSuivi()
{
    OptionsSuivi o;
    o.anteChrono = readSetting(keys::AnteChrono);
    o.toutEvenement = ToutEvenement_->isChecked();
    o.recherche = RechercheS_->text();
    o.nomActionPerso = readSetting(keys::NomActionPerso);
    // A viewport of 50 pixels or less is taken as not laid out yet, and 356 pixels stand in: 40
    // becomes 356, while 700 stays 700. The result is then converted to twips.
    o.largeurTwips = static_cast<int>(pixelsToTwips(ListeSuivi_->viewport()->width() > 50 ? ListeSuivi_->viewport()->width() : 356));
    // A rebuild after a follow-up shows the company list's own groups again from the base.
    ListeSuivi_->hide();
    // clear() deletes the items, so the map of raw pointers to them has to be emptied with it.
    ListeSuivi_->clear();
    noeuds_.clear();
    const QString num = state().fieldText(F::Num);
    // Without a shown company no database is opened, and InitSuivi of suivi_soc receives an empty
    // Database and the number 0.
    Database db = num.isEmpty() ? Database() : OuvrirBase();
    const ResultatSuivi r = suivi_soc::InitSuivi(db, num.isEmpty() ? 0 : numSoc(), o);
    modele_ = r.noeuds;
    QFont gras = ListeSuivi_->font();
    gras.setBold(true);
    for (const NoeudSuivi& n : r.noeuds) {
        // The parent is looked up among the items made so far, so a parent must come before its
        // children in the list. A node whose parent is not found goes to the top level.
        QTreeWidgetItem* parent = n.parent.isEmpty() ? nullptr : noeuds_.value(n.parent);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(ListeSuivi_);
        item->setText(0, n.texte);
        item->setData(0, Qt::UserRole, n.cle);
        // The colour is also kept as data, because clicNoeud and ListeSuivi_DblClick recognise
        // month headings by comparing it with CouleurMois. A colour of 0 leaves the default text
        // colour.
        item->setData(0, Qt::UserRole + 1, static_cast<uint>(n.couleur));
        if (n.couleur)
            item->setForeground(0, couleurSuivi(n.couleur));
        // Bold is more than a look: actionEnCours and the menu state read it back from the item's
        // font.
        if (n.gras)
            item->setFont(0, gras);
        noeuds_.insert(n.cle, item);
    }
    ImageToutAfficher_->setVisible(r.imageToutAfficher);
    if (r.rechercheVisible) {
        RechercheS_->show();
        LoupeRechS_->show();
    }
    // The selected node is brought into view, made current and left folded; with no selection the
    // view returns to the top.
    if (!r.selection.isEmpty()) {
        if (QTreeWidgetItem* s = noeuds_.value(r.selection)) {
            ListeSuivi_->scrollToItem(s);
            ListeSuivi_->setCurrentItem(s);
            s->setExpanded(false);
        }
    } else {
        ListeSuivi_->scrollToTop();
    }
    ListeSuivi_->show();
    // Stored before the signal, so a listener that asks the page gets the same lines as the signal
    // carries. The tab request comes last, once the lines have been handed over.
    opportunites_ = r.opportunites;
    emit opportunitesChangees(opportunites_);
    if (r.tacheEnAttente)
        emit ouvrirOngletProcessus();
}

// A bold item at the top level counts as a pending action. The children are skipped, whatever
// their font.
bool CadreSuivi::actionEnCours() const
{
    for (auto it = noeuds_.begin(); it != noeuds_.end(); ++it)
        if (!it.value()->parent() && it.value()->font(0).bold())
            return true;
    return false;
}

void CadreSuivi::clicNoeud(QTreeWidgetItem* item, bool droit, const QPoint& ecran)
{
    if (!item)
        return;
    // A click on a month heading changes nothing: the stored key stays that of the line clicked
    // before.
    if (item->data(0, Qt::UserRole + 1).toUInt() == CouleurMois)
        return;
    const QString cle = item->data(0, Qt::UserRole).toString();
    // Stored before the menu opens, because the menu's actions take their event number from this
    // field.
    state().setField(F::NodeSel, cle);
    // Reset at each click on an event line, so the permission to open an e-mail given by an
    // earlier right click does not carry over to a later left click or double click.
    etatMenu_.menuRepondre = false;
    actions_.value(QStringLiteral("MenuRepondre"))->setEnabled(false);
    if (droit) {
        // The text of the first child, empty when there is none, is one of the things the menu
        // state is worked out from.
        const QString premier = item->childCount() ? item->child(0)->text(0) : QString();
        etatMenu_ = etatMenu(item->text(0), item->childCount() > 0, premier, item->font(0).bold(), state().fieldText(F::Categorie),
                             etatMenu_);
        actions_.value(QStringLiteral("MenuRepondre"))->setEnabled(etatMenu_.menuRepondre);
        actions_.value(QStringLiteral("OuvrirAOdansOrv"))->setVisible(etatMenu_.ouvrirAOVisible);
        actions_.value(QStringLiteral("TRevt0"))->setVisible(etatMenu_.ouvrirAOVisible);
        actions_.value(QStringLiteral("MenuEvtTE"))->setEnabled(etatMenu_.menuEvtTE);
        actions_.value(QStringLiteral("MenuEnvoiAgenda"))->setEnabled(etatMenu_.menuEnvoiAgenda);
        actions_.value(QStringLiteral("MenuSupprEvenement"))->setEnabled(etatMenu_.menuSupprEvenement);
        MenuEvenements_->setDefaultAction(actions_.value(QStringLiteral("MenuEditEvenement")));
        // popup() returns at once, while exec() returns only when the menu has closed.
        if (menuNonBloquant_)
            MenuEvenements_->popup(ecran);
        else
            MenuEvenements_->exec(ecran);
        return;
    }
    // A left click on a line naming a vacancy shows it on the vacancy card.
    if (const qint64 numAO = offreDepuisLigne(item->text(0)))
        callView(crochetsCarteCV().afficherOffre, static_cast<qint32>(numAO));
}

void CadreSuivi::ListeSuivi_DblClick()
{
    // Works from the stored key, which the menu needs as well. If a rebuild has removed that node,
    // the lookup gives null and nothing opens.
    const QString cle = state().fieldText(F::NodeSel);
    QTreeWidgetItem* item = noeuds_.value(cle);
    if (!item || item->data(0, Qt::UserRole + 1).toUInt() == CouleurMois)
        return;
    // Detail lines hang under their event, so a click on a detail is taken back to its parent
    // before the first detail is read.
    QTreeWidgetItem* evenement = item->parent() ? item->parent() : item;
    const QString premiere = evenement->childCount() ? evenement->child(0)->text(0) : QString();
    const qint32 soc = numSoc();
    // The lambda lets ouvrirNoeud fetch an e-mail's detail without knowing the database; it
    // returns false when the base cannot be opened.
    const OuvertureSuivi o = ouvrirNoeud(cle, premiere, etatMenu_.menuRepondre, [soc](qint64 n, QString& detail) {
        Database db = OuvrirBase();
        return !db.isNull() && lireDetailCourriel(db, soc, n, detail);
    });
    switch (o.genre) {
    case OuvertureSuivi::Rien:
        return;
    case OuvertureSuivi::Affectation:
        appelerFenetre(fenetresSocietes().FormAffectation, static_cast<qint32>(o.numEvt), state().fieldText(F::NomContact));
        return;
    case OuvertureSuivi::Courriel: {
        JournaliserDebug(QStringLiteral("FormProspect.listeSuivi_dblClick"), QStringLiteral("Calling FormNewMail2"), QString());
        // The message passed below carries the sender, the subject and the company but no body, so
        // the body is written to email.html before the window is called.
        EcrireFichier(QDir(platform::privateTempFolder()).filePath(QStringLiteral("email.html")), pageCourriel(o.detail), 0);
        if (fenetresSocietes().FormEnvoiMail2) {
            FenetresSocietes::Message m;
            m.Emetteur = o.emetteur;
            m.Sujet = o.sujet;
            m.NumSoc = soc;
            fenetresSocietes().FormEnvoiMail2(m);
        }
        return;
    }
    case OuvertureSuivi::FicheEvenement:
        callView(eventViews().openEventCard, static_cast<qint32>(o.numEvt));
        return;
    }
}

void CadreSuivi::ImageListeDeroulante_Click()
{
    // The state alternates between 0, folded, and -1, unfolded. It is one flag for the whole tree,
    // so lines opened by hand do not influence the next click.
    SuiviToutDeroule = SuiviToutDeroule ? 0 : -1;
    for (int i = 0; i < ListeSuivi_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = ListeSuivi_->topLevelItem(i);
        if (it->childCount())
            it->setExpanded(SuiviToutDeroule == -1);
    }
    if (readSetting(keys::AnteChrono) && SuiviToutDeroule == -1)
        ListeSuivi_->scrollToTop();
}

void CadreSuivi::ImageToutAfficher_Click()
{
    // The state must change before the rebuild, since InitSuivi reads it to decide how much
    // history to ask for.
    ToutEvenement_->setChecked(!ToutEvenement_->isChecked());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    InitSuivi();
    QApplication::restoreOverrideCursor();
}

void CadreSuivi::LoupeRechS_Click()
{
    const QString t = RechercheS_->text();
    // With nothing to search, the magnifier acts as the "show everything" switch. Only an empty
    // text or exactly one space counts as nothing; two spaces are searched.
    if (t.isEmpty() || t == QLatin1String(" ")) {
        ToutEvenement_->setChecked(!ToutEvenement_->isChecked());
        InitSuivi();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A real search ticks the box instead of toggling it, so a second search keeps the whole
    // history in view.
    ToutEvenement_->setChecked(true);
    InitSuivi();
    // The rebuild has created new items without any background, so the highlighting has to follow
    // it.
    RechercheS_Change();
    QApplication::restoreOverrideCursor();
}

// The tree, the key map and the model are emptied together so that none refers to items of the
// others that are gone. The process lines of the last build are kept and no signal is sent.
void CadreSuivi::vider()
{
    ListeSuivi_->clear();
    noeuds_.clear();
    modele_.clear();
}

void CadreSuivi::surlignerContact(const QString& nom, const QString& prenom, const QString& email)
{
    QStringList cles;
    // With all three values empty no key is collected, and appliquerFond then only removes the
    // previous highlighting.
    if (!nom.isEmpty() || !prenom.isEmpty() || !email.isEmpty())
        for (auto it = noeuds_.begin(); it != noeuds_.end(); ++it) {
            QTreeWidgetItem* evenement = it.value();
            for (int i = 0; i < evenement->childCount(); ++i)
                if (evenementDuContact(evenement->child(i)->text(0), nom, prenom, email)) {
                    // One matching detail line is enough; leaving the loop keeps the event's key
                    // from being listed twice.
                    cles << it.key();
                    break;
                }
        }
    appliquerFond(cles);
}

void CadreSuivi::appliquerFond(const QStringList& cles)
{
    // The old highlighting is removed first, from the items that have children, and the wanted
    // keys are coloured afterwards; in the reverse order the reset would erase the new colours. A
    // key without an item is skipped.
    for (auto it = noeuds_.begin(); it != noeuds_.end(); ++it)
        if (it.value()->childCount())
            it.value()->setBackground(0, Qt::white);
    for (const QString& c : cles)
        if (QTreeWidgetItem* it = noeuds_.value(c))
            it->setBackground(0, couleurSuivi(CouleurSurlignage));
}

void CadreSuivi::RechercheS_Change()
{
    QString t = RechercheS_->text();
    if (t.contains(QStringLiteral("\r\n"))) {
        // Blocked so that writing the cleaned text does not run this method again. remove()
        // changes t itself, so the search below uses the cleaned text too.
        const QSignalBlocker b(RechercheS_);
        RechercheS_->setText(t.remove(QStringLiteral("\r\n")));
    }
    // The nodes are rebuilt from the items on screen. Colour and bold are passed as 0 and false
    // instead of their real values.
    QList<NoeudSuivi> actuels;
    for (auto it = noeuds_.begin(); it != noeuds_.end(); ++it)
        actuels.append({GenreNoeud::Ligne, it.key(), it.value()->text(0),
                        it.value()->parent() ? it.value()->parent()->data(0, Qt::UserRole).toString() : QString(), 0, false});
    const Surlignage s = surlignerRecherche(actuels, t);
    // When the search does not apply, the present backgrounds stay, including those of a
    // highlighted contact.
    if (!s.applique)
        return;
    // Both kinds of highlighting use the same backgrounds. The card is told to forget its own
    // before the search replaces it.
    if (oublierCarteSurlignee)
        oublierCarteSurlignee();
    appliquerFond(s.cles);
}

void CadreSuivi::Image18_Click()
{
    commandes_carte::NouvelEvenementSociete(state().fieldText(F::Num), state().fieldText(F::RaisonSociale));
}

void CadreSuivi::InfoSaisie_Click()
{
    if (FormVisible(fenetre::EnvoiMail2))
        return;
    state().setSetting(keys::DejaVu, QString());
    // The pause below processes events, during which the field may be destroyed; the pointer then
    // turns null and the blinking loops stop.
    QPointer<QLineEdit> boite = TexteSaisi_;
    if (animationsSuivi())
        pauseSuivi(1000);
    // Asked for, the home page explains the quick entry beside the company shown.
    FormAccueil::amenerDevant();
    clignoterSaisie(boite);
}

// The same signal as InfoSaisie_Click, without the one-second wait and without bringing the home
// page forward.
void CadreSuivi::signalerSaisie()
{
    if (FormVisible(fenetre::EnvoiMail2))
        return;
    state().setSetting(keys::DejaVu, QString());
    clignoterSaisie(TexteSaisi_);
}

void CadreSuivi::clignoterSaisie(QPointer<QLineEdit> boite)
{
    if (!animationsSuivi())
        return;
    // Each turn goes from white to red and back: green and blue fall together from 255 to 105,
    // then rise from 100 to 250, in steps of 10. That makes 32 steps of at least 10 ms, so the
    // four turns last about 1.3 seconds or more. The pointer is tested at each step because every
    // pause processes events.
    for (int fois = 0; fois < 4 && boite; ++fois) {
        for (int v = 255; v >= 105 && boite; v -= 10) {
            boite->setStyleSheet(QStringLiteral("background: rgb(255,%1,%1);").arg(v));
            pauseSuivi(10);
        }
        for (int v = 100; v <= 250 && boite; v += 10) {
            boite->setStyleSheet(QStringLiteral("background: rgb(255,%1,%1);").arg(v));
            pauseSuivi(10);
        }
    }
    if (boite)
        boite->setStyleSheet(QStringLiteral("background: white;"));
}

void CadreSuivi::ValiderSaisie_Click()
{
    // arbreVide is optional; without it the tree is taken as not empty.
    const saisie_soc::ResultatSaisie r =
        saisie_soc::ValiderSaisie(state().fieldText(F::Num), TexteSaisi_->text(), arbreVide ? arbreVide() : false);
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (r.focusTexte)
        TexteSaisi_->setFocus();
    TexteSaisi_->clear();
}

bool CadreSuivi::eventFilter(QObject* o, QEvent* e)
{
    if (o == ListeSuivi_->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The button is noted on the press and used on the release, where clicNoeud receives
            // it as its left or right choice.
            SuiviClicDroit = m->button() == Qt::RightButton;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            // The event comes from the viewport, so its position is already in the coordinates
            // itemAt expects. A release below the last line finds no item and changes nothing.
            QTreeWidgetItem* item = ListeSuivi_->itemAt(m->position().toPoint());
            if (item) {
                ListeSuivi_->setCurrentItem(item);
                clicNoeud(item, SuiviClicDroit, m->globalPosition().toPoint());
            }
        } else if (e->type() == QEvent::MouseMove) {
            if (masquerBoutonsCarte)
                masquerBoutonsCarte();
        }
        // The event is not consumed, so the tree still does its own selection, folding and
        // double-click detection.
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // The first label that matches handles the click. A release on any other watched widget,
        // such as the search field, goes on to the base class so that it keeps its normal
        // behaviour.
        if (o == LoupeRechS_)
            LoupeRechS_Click();
        else if (o == ImageToutAfficher_)
            ImageToutAfficher_Click();
        else if (o == ImageListeDeroulante_)
            ImageListeDeroulante_Click();
        else if (o == Image18_)
            Image18_Click();
        else if (o == Image13_ || o == InfoSaisie_)
            InfoSaisie_Click();
        else
            return QWidget::eventFilter(o, e);
        return true;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool entree = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Enter in the search field does the same as the magnifier, and in the entry field below
        // the same as the Ok button.
        if (o == RechercheS_ && entree) {
            LoupeRechS_Click();
            return true;
        }
        if (o == TexteSaisi_ && entree) {
            ValiderSaisie_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void installCadreSuivi()
{
    // Each handler looks the page up when it is called and not when it is installed, so it can be
    // installed before a page exists and does nothing while there is none.
    installSeam(eventViews().rebuildCompanyFollowUp, [] {
        if (CadreSuivi* c = cadreSuivi())
            c->InitSuivi();
    });
    installSeam(eventViews().clearCompanyPendingIfDone, [](qint32 num, bool) {
        CadreSuivi* c = cadreSuivi();
        // A pending action still in the tree keeps the alert. Without a page there is nothing to
        // check and the alert is removed, so the tree should be up to date before this is called.
        if (c && c->actionEnCours())
            return;
        alertes_soc::SupprAlerte(num);
        // The company list redraws its symbols after the alert is gone, so that they reflect the
        // new state.
        if (PanneauSocietes* p = panneauSocietes())
            p->liste().AfficherSymboles();
    });
    installSeam(companyScreen().InitSuivi, [] {
        if (CadreSuivi* c = cadreSuivi())
            c->InitSuivi();
    });
    installSeam(companyScreen().InitFinance, [] {
        if (CadreFinance* f = cadreFinance())
            f->InitFinance();
    });
    installSeam(companyScreen().journaliserTexte, [](const QString& texte) {
        CadreSuivi* c = cadreSuivi();
        if (!c)
            return;
        // The text goes through the entry field, so it meets the same checks and messages as a
        // typed entry and replaces whatever was being typed. Without a page the text is dropped.
        c->texteSaisi()->setText(texte);
        c->ValiderSaisie_Click();
    });
}

}
