/*
 * Shows one company at a time on the companies screen, with its fields, contact cards, map cross
 * and tree node, and hands edits to the save. AfficherItem drives a display: it reads the company,
 * empties the card, fills the fields, builds the contact cards, animates the ring and selects the
 * tree node. Events are handled between those steps, so a display carries a generation number and
 * gives up once a newer one has begun. Edits raise flags in the shared program state, which the
 * 100 ms timer, a hide or a close then act on. Hooks set by installFormProspect let other windows
 * reach whichever screen exists at the time of the call.
 */
#include "companies/ui/FormProspect.h"
#include "shared/CommunicationWindows.h"

#include "companies/ChampsSociete.h"
#include "companies/CommandesCarte.h"
#include "companies/EnregistrementSociete.h"
#include "companies/InteractionListeSocietes.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/FormFiltre.h"
#include "companies/ui/ImageCarte.h"
#include "companies/ui/PagesProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysSociete.h"
#include "shared/Triggers.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shared/ui/TreeCacheWidget.h"
#include "shell/NomsFenetres.h"
#include "shell/NoticeFile.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "templates/MergeHooks.h"
#include "users/ListesFree.h"
#include "users/Rights.h"
#include "users/Users.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTimer>

namespace orv {

namespace {

namespace FP = fields::FormProspect;

// A QPointer goes back to null when the screen is destroyed, so formProspect() can be tested at
// any moment instead of returning a dead pointer.
QPointer<FormProspect> g_formProspect;
// When false, pause() still handles pending events but no longer waits, so a display goes through
// the same steps without delay.
bool g_animationsProspect = true;

// The table is created at the first call, so a page can register its factory before anything else
// here has run.
QHash<QString, FabriquePageProspect>& fabriquesPagesProspect()
{
    static QHash<QString, FabriquePageProspect> f;
    return f;
}

// The zones the constructor tries to fill, in this order. A factory registered under a name absent
// from this list is used only if it is registered while a screen already exists.
const QStringList& zonesPagesProspect()
{
    static const QStringList z = {QStringLiteral("CadreSuivi"), QStringLiteral("CadreFinance"),
                                  QStringLiteral("CadreOpportunites"), QStringLiteral("CadreLiens"),
                                  QStringLiteral("WebBrowser1"), QStringLiteral("AjoutPJ")};
    return z;
}

// The card background: a pale card with a thin border and a band on its left.
QPixmap fondCarteContact(const QSize& taille)
{
    QPixmap p(taille);
    // A new pixmap holds undefined pixels, and the corners outside the rounded card are never
    // painted, so they have to be made transparent first.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0xB8, 0xC6, 0xD8), 1));
    g.setBrush(QColor(0xFB, 0xFC, 0xFE));
    // A one-pixel pen is centred on its path, so the half-pixel offset puts the border on whole
    // pixels. For a width of 252 the rectangle runs from 0.5 to 251.5.
    g.drawRoundedRect(QRectF(0.5, 0.5, taille.width() - 1, taille.height() - 1), 5, 5);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x55, 0x77, 0xDD));
    // The band leaves 6 pixels free above and below: for a height of 115 it is 103 high and runs
    // from 6 to 109.
    g.drawRoundedRect(QRectF(4, 6, 4, taille.height() - 12), 2, 2);
    return p;
}

// Accepts a null parent, so the result of a page lookup can be passed straight in even when that
// page was not installed.
template <typename T>
T* enfantProspect(QWidget* parent, const QString& nom)
{
    return parent ? parent->findChild<T*>(nom) : nullptr;
}

}

// Stores or replaces the factory of a zone. If a screen is already open without that page, the
// page is built at once, so registration may come before or after the screen. An empty factory is
// stored but builds nothing, and a page already installed is not replaced.
void enregistrerPageProspect(const QString& zone, FabriquePageProspect fabrique)
{
    fabriquesPagesProspect().insert(zone, fabrique);
    if (FormProspect* f = g_formProspect.data())
        if (fabrique && !f->page(zone))
            f->installerPage(zone, fabrique(f));
}

// An unknown zone gives an empty function, which the caller has to test before calling it.
FabriquePageProspect fabriquePageProspect(const QString& zone) { return fabriquesPagesProspect().value(zone); }

FormProspect* formProspect() { return g_formProspect.data(); }

void FormProspect::setAnimations(bool on) { g_animationsProspect = on; }

// One flag for every screen, held up during a save by both Proprietaire_Entree and Timer1_Timer.
// If a save handles events while it runs, the timer then finds the flag up and does not start a
// second save inside the first.
bool& FormProspect::sauvegardeEnCours()
{
    static bool enCours = false;
    return enCours;
}
bool FormProspect::animations() { return g_animationsProspect; }

// Builds the controls, resets the shared fields of the card and installs the registered pages. The
// tree and the labels are filled later by Form_Load, which has to be called once the screen is
// made.
FormProspect::FormProspect(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormProspect"));
    // Set before the controls are built, so that code reached during construction already finds
    // this screen through formProspect().
    g_formProspect = this;
    // A plain child widget lets its parent show through unless it fills its own background with
    // the Window colour of its palette.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    construire();
    // A new screen shows no company: nothing modified, the card empty.
    state().setField(FP::FicheModifiee, false);
    state().setField(FP::Num, QString());
    state().setField(FP::NbCartes, QStringLiteral("0"));
    state().setField(FP::OuvertureDepuisListe, false);
    for (const QString& zone : zonesPagesProspect())
        if (FabriquePageProspect f = fabriquePageProspect(zone))
            installerPage(zone, f(this));
    // Tab 0 needs no company, so no message appears although Num has just been emptied.
    choisirOnglet(0);
    disposer();
    // The screen lives on: rights an administrator changed on another workstation, read at the
    // user's next look, decide the quick entry from then on.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::droitsChanges, this,
            &FormProspect::appliquerDroitsSaisie);
    auto* timer1 = new QTimer(this);
    timer1->setObjectName(QStringLiteral("Timer1"));
    connect(timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // Ten ticks a second. Timer1_Timer leaves at once when nothing is modified, and the timer, a
    // child of the screen, stops with it.
    timer1->start(100);
    // A merge for the company on the card reads the card as it stands, unsaved edits included:
    // every named text box of the screen with its text, in the order the screen made them.
    installSeam(mergeWindows().companyCardControls, [this] {
        QList<ControlText> l;
        for (QWidget* w : findChildren<QWidget*>()) {
            const QString nom = w->objectName();
            // Names starting with qt_ belong to the inner widgets of Qt's own controls, not to
            // fields of the card.
            if (nom.isEmpty() || nom.startsWith(QLatin1String("qt_")))
                continue;
            if (auto* e = qobject_cast<QLineEdit*>(w))
                l.append({nom, e->text()});
            else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
                l.append({nom, t->toPlainText()});
        }
        return l;
    });
}

// The companyCardControls hook captures this screen, so it has to be emptied before the screen
// goes.
FormProspect::~FormProspect()
{
    // A screen made anew after a change of base keeps its own.
    if (!g_formProspect || g_formProspect.data() == this)
        mergeWindows().companyCardControls = {};
    state().setField(FP::Window + QStringLiteral(".Visible"), false);
}

int FormProspect::largeurTwips() const { return int(pixelsToTwips(width())); }
int FormProspect::hauteurTwips() const { return int(pixelsToTwips(height())); }

// value() gives null for an index that has no card, so a caller can ask past the last contact and
// test the result.
QLabel* FormProspect::NomVcard(int i) const { return noms_.value(i); }
QLabel* FormProspect::DetailVCard(int i) const { return details_.value(i); }
QLabel* FormProspect::ImageVCard(int i) const { return images_.value(i); }
QWidget* FormProspect::Croix() const { return controles_.value(QStringLiteral("Croix")); }
QWidget* FormProspect::Rond() const { return controles_.value(QStringLiteral("Rond")); }

// Mirrors the visibility in the shared state, where code that holds no pointer to the screen can
// read it.
void FormProspect::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    state().setField(FP::Window + QStringLiteral(".Visible"), true);
}

void FormProspect::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    state().setField(FP::Window + QStringLiteral(".Visible"), false);
    // Deactivate: an unsaved card is saved when the user goes elsewhere.
    enregistrerSiModifiee();
}

// Saves before the hide that follows a close. If the save leaves FicheModifiee on, hideEvent asks
// for it once more.
void FormProspect::closeEvent(QCloseEvent* e)
{
    if (state().fieldOn(FP::FicheModifiee))
        Valider_Click();
    // The tree is written for the tools that read it; the screen rebuilds its own at load.
    if (PanneauSocietes* p = panneau_)
        SauverArbre(p->arbre(), QStringLiteral("ListeSoc.txt"), p->Recherche()->text());
    QWidget::closeEvent(e);
}

// LibelleFree3 alone decides which title is shown: while it reads "Personnalisable" the panel
// invites the user to name the fields, whatever the five other labels say.
void FormProspect::afficherLibellesLibres()
{
    for (int i = 0; i < 6; ++i)
        static_cast<QLabel*>(controles_[QStringLiteral("LabelFree(%1)").arg(i)])
            ->setText(readSetting(*keys::LibellesFreeSociete[i]));
    auto* titre = static_cast<QLabel*>(controles_[QStringLiteral("Label5(6)")]);
    auto* astuce = static_cast<QLabel*>(controles_[QStringLiteral("Label1")]);
    // Named fields are the company's own: the panel says whose, and the hint to name them goes.
    if (readSetting(keys::LibelleFree3) != QLatin1String("Personnalisable")) {
        titre->setText(QStringLiteral("Informations spécifiques ") + readSetting(keys::RaisonSociale));
        astuce->clear();
    } else {
        titre->setText(QStringLiteral("Informations personnalisables"));
        astuce->setText(QStringLiteral("<a href=\"#\">Modifier les intitulés des champs personnalisables</a>"));
    }
}

// Runs at load and again when a change of rights is announced. Both controls are set either way,
// so a right given back makes the button reappear and the text editable again. A page without
// these controls is left alone.
void FormProspect::appliquerDroitsSaisie()
{
    // The quick entry writes events: without right 2 it can be read, not used.
    if (QWidget* suivi = pages_.value(QStringLiteral("CadreSuivi"))) {
        const bool droit = ADroit(2);
        if (auto* v = suivi->findChild<QPushButton*>(QStringLiteral("ValiderSaisie")))
            v->setVisible(droit);
        if (auto* t = suivi->findChild<QLineEdit*>(QStringLiteral("TexteSaisi")))
            t->setReadOnly(!droit);
    }
}

// Called once after the screen has been created and shown. The tree is filled first because the
// DejaVu setting below depends on its size.
void FormProspect::Form_Load()
{
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    panneau_->InitListe();
    afficherLibellesLibres();
    state().setField(FP::DateClientChargee, QString());
    appliquerDroitsSaisie();
    // A label longer than 8 characters is cut to its first 7: one of 9 characters loses 2, while
    // one of exactly 8 stays whole.
    if (QRadioButton* tri = panneau_->Tri(2); tri && tri->text().size() > 8)
        tri->setText(tri->text().left(7));
    // With 4 nodes or fewer in the tree the setting becomes "Saisie"; from 5 on it is emptied.
    state().setSetting(keys::DejaVu, panneau_->arbre()->count() <= 4 ? QStringLiteral("Saisie") : QString());
    contactSurligne_ = -1;
}

// Runs each time the screen is brought to the front, not just at its creation, so it must stay
// repeatable.
void FormProspect::Form_Activate()
{
    // The small windows open over the screen stay in front of it.
    static const QStringList devant = {QStringLiteral("FormEnvoiSMS"),      QStringLiteral("FormAccueil"),
                                       QStringLiteral("FormAppelTel"),      QStringLiteral("FormDetailFinance"),
                                       QStringLiteral("FormEnvoiMail2"),    QStringLiteral("FormJourCalendrier")};
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (devant.contains(w->objectName()))
            w->raise();
        else if (w->objectName() == QLatin1String("MenuSysteme"))
            w->close();
    }
    // The filter dialog goes back to filtering the company tree.
    if (FormFiltre* filtre = formFiltre(); filtre && filtre->isVisible()) {
        FormFiltre::CMailing() = false;
        filtre->setQuelleListe(QStringLiteral("0"));
        filtre->raise();
    }
    // The button frame is parked 2000 twips above the top edge rather than hidden. design_ keeps
    // the same geometry in twips and has to follow, or the two positions would disagree.
    frameBoutons_->move(frameBoutons_->x(), twipsToPixels(-2000));
    design_[frameBoutons_].moveTop(-2000);
    carteSurvolee_ = -1;
}

// Reached when Enter is released in the Proprietaire box. Does nothing when the save has no
// lireChamps hook or when another save is already running.
void FormProspect::Proprietaire_Entree()
{
    if (QWidget* l = controles_.value(QStringLiteral("ListeUtil")))
        l->hide();
    SauvegardeCarte& s = sauvegardeCarte();
    if (!s.lireChamps || sauvegardeEnCours())
        return;
    sauvegardeEnCours() = true;
    // The save works on a state of its own, so the category flag is copied in before the call.
    s.etat.CategorieModifiee = state().fieldOn(FP::CategorieModifiee);
    s.Proprietaire_Entree();
    // The card stays modified while the save waits for a correction or has kept the input, so the
    // timer or a hide can try again.
    state().setField(FP::FicheModifiee, s.etat.attenteCorrection || s.etat.saisieGardee);
    sauvegardeEnCours() = false;
}

void FormProspect::ImageOrganigramme_Click()
{
    // An empty field converts to 0, so the hook receives 0 for a missing company or contact
    // number.
    appelerFenetre(fenetresSocietes().GenerateDoc, state().fieldText(FP::Num).toInt(),
                   state().fieldText(FP::NumContact).toInt(), -1, QStringLiteral("Organigramme"), 0, QString());
}

// Called on every tick, it hands a modified card to the save. The flags are copied into the save's
// state, and FicheModifiee is copied back from it, so the card stays modified until the save
// itself clears the flag.
void FormProspect::Timer1_Timer()
{
    if (!state().fieldOn(FP::FicheModifiee) || state().fieldText(FP::Num).isEmpty())
        return;
    SauvegardeCarte& s = sauvegardeCarte();
    // Without the save's hooks (a screen built without the card's pages) nothing is saved here.
    if (!s.lireChamps)
        return;
    if (sauvegardeEnCours())
        return;
    sauvegardeEnCours() = true;
    s.etat.FicheModifiee = true;
    s.etat.CategorieModifiee = state().fieldOn(FP::CategorieModifiee);
    s.Timer1_Timer();
    state().setField(FP::FicheModifiee, s.etat.FicheModifiee);
    sauvegardeEnCours() = false;
}

// Collects the card as it stands on the screen. The list of names comes from the last display,
// while each value comes from its text box or, for a name without one, from the shared state. When
// affichage_ holds no fields the map contains just Num.
QMap<QString, QString> FormProspect::champsCarte() const
{
    QMap<QString, QString> c;
    for (const auto& [nom, valeur] : affichage_.champs) {
        QWidget* w = controles_.value(nom);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            c.insert(nom, e->text());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            c.insert(nom, t->toPlainText());
        else
            c.insert(nom, state().fieldText(FP::champ(nom)));
    }
    c.insert(QStringLiteral("Num"), state().fieldText(FP::Num));
    return c;
}

// The counterpart of champsCarte: a value goes to the text box of that name when there is one,
// otherwise to the shared state.
void FormProspect::ecrireChampsCarte(const QMap<QString, QString>& champs)
{
    for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
        QWidget* w = controles_.value(it.key());
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(it.value());
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setPlainText(it.value());
        else
            state().setField(FP::champ(it.key()), it.value());
    }
}

// Does nothing for an unmodified card, so hideEvent can call it every time.
void FormProspect::enregistrerSiModifiee()
{
    if (state().fieldOn(FP::FicheModifiee))
        appelerFenetre(fenetresSocietes().EnregistrerSociete);
}

void FormProspect::Valider_Click()
{
    if (companyScreen().Valider_Click) {
        companyScreen().Valider_Click();
        return;
    }
    // Without the save (not installed), the card is shown again as it is stored.
    const qint32 n = state().fieldText(FP::Num).toInt();
    // An empty Num converts to 0, so an empty card is left as it is.
    if (n > 0)
        AfficherItem(n);
}

// Returns true when there is no company, after telling the user why. An empty tree gets the
// message about filling the base, and a filled one the request to select a contact.
bool FormProspect::refuserOnglet()
{
    if (!state().fieldText(FP::Num).isEmpty())
        return false;
    if (panneau_->arbre()->count() > 0)
        AfficherMessage(QStringLiteral("Veuillez sélectionner un contact"), 0);
    else
        AfficherMessage(QStringLiteral("Votre base est vide. Les liens présents dans l'assistant vous permettent de "
                                       "lancer les fonctions d'alimentation de la base."),
                        0);
    return true;
}

// Switches to the panel at this index: 0 CadreAutres, 1 WebBrowser1, 2 CadreFinance, 3
// CadreOpportunites, 4 CadreLiens. A refused tab changes nothing, so onglet_ and the visible panel
// still agree.
void FormProspect::choisirOnglet(int onglet)
{
    // Every tab but the custom information needs a company on the card.
    if (onglet != 0 && refuserOnglet())
        return;
    onglet_ = onglet;
    const QStringList panneaux = {QStringLiteral("CadreAutres"), QStringLiteral("WebBrowser1"),
                                  QStringLiteral("CadreFinance"), QStringLiteral("CadreOpportunites"),
                                  QStringLiteral("CadreLiens")};
    for (int i = 0; i < panneaux.size(); ++i)
        if (QWidget* p = controles_.value(panneaux[i]))
            p->setVisible(i == onglet);
    // AjoutPJ is not in the list of panels because it goes along with tab 1 instead of being a tab
    // itself.
    if (QWidget* ajout = controles_.value(QStringLiteral("AjoutPJ")))
        ajout->setVisible(onglet == 1);
    if (QWidget* marque = controles_.value(QStringLiteral("CadreO"))) {
        const QRect b = design_.value(onglets_[onglet]);
        // The marker overlaps its tab by 15 twips on each side: a tab at 1500 with a width of 900
        // gets a marker at 1485 with a width of 930.
        placer(marque, b.x() - 15, 75, b.width() + 30, 300);
        marque->raise();
    }
    // Tabs 2 and 3 are filled by the same hook, called after their panel has been made visible.
    if (onglet == 2 || onglet == 3)
        callCompanyScreen(companyScreen().InitFinance);
    emit ongletChoisi(onglet);
}

// ---- Display --------------------------------------------------------------------------

bool FormProspect::pause(int ms, quint64 generation)
{
    // Events are handled even for a pause of 0, which is how a click on another company gets in
    // between two steps. A false result means that another display took over, and the caller must
    // then stop without touching the card.
    QApplication::processEvents();
    if (g_animationsProspect && ms > 0) {
        QElapsedTimer t;
        t.start();
        // The wait is cut into sleeps of at most 5 ms with events handled after each one, so a 100
        // ms pause does not freeze the window.
        while (t.elapsed() < ms) {
            QThread::msleep(std::min<qint64>(5, ms - t.elapsed() > 0 ? ms - t.elapsed() : 0));
            QApplication::processEvents();
        }
    }
    // A display asked in the meantime takes over.
    return generation == generation_ && g_formProspect == this;
}

// Empties what is shown but leaves Num alone; a caller that wants no company at all, such as
// Purge_DblClick, clears Num itself.
void FormProspect::viderCarte()
{
    for (const char* n : {"Resume(0)", "Resume(1)", "Resume(2)", "Resume3"})
        static_cast<QLabel*>(controles_[QString::fromLatin1(n)])->clear();
    listeContacts_->clear();
    // The three lists grow and shrink together. Card 0 is kept and hidden because
    // construireCartesContacts reuses it; the cards after it are deleted.
    while (images_.size() > 1) {
        delete images_.takeLast();
        delete noms_.takeLast();
        delete details_.takeLast();
    }
    images_[0]->hide();
    noms_[0]->hide();
    details_[0]->hide();
    // A follow-up page of another class is still emptied, provided it has a tree named ListeSuivi.
    if (auto* cadre = qobject_cast<CadreSuivi*>(pages_.value(QStringLiteral("CadreSuivi"))))
        cadre->vider();
    else if (KeyedTree* suivi = enfantProspect<KeyedTree>(pages_.value(QStringLiteral("CadreSuivi")), QStringLiteral("ListeSuivi")))
        suivi->clear();
    choisirOnglet(0);
    state().setField(FP::NbCartes, QStringLiteral("0"));
    state().setField(FP::CategorieModifiee, false);
    Rond()->hide();
    static_cast<QLineEdit*>(controles_[QStringLiteral("DateCreation")])->clear();
    // Both are card indexes and would point at labels that have just been deleted.
    carteSurvolee_ = -1;
    contactSurligne_ = -1;
}

// Shows company n. What remains on screen depends on the read: RefusService and Aucune leave the
// previous card in place, Absente and RefusProprietaire leave an empty one, and Candidat empties
// the card and goes to the candidate's record instead.
void FormProspect::AfficherItem(qint32 n)
{
    // A call in progress on the company shown is written before the read of another one
    // replaces the card's fields.
    if (const auto& valider = communicationWindows().validerAppel)
        valider();
    // A display numbered 7 that is waiting in pause() finds 8 here when the user picks another
    // company, and stops.
    const quint64 generation = ++generation_;
    // The guards of a display taken over are cleared: the new one starts clean.
    survolEnCours_ = false;
    surlignageEnCours_ = false;
    const bool depuisListe = panneau_->souris().etat().OuvertureDepuisArbre;
    // Read again further on to decide whether the contact cards and the ring appear with short
    // pauses. It is turned off below when the contact window is visible.
    state().setField(FP::OuvertureDepuisListe, depuisListe);

    // The follow-up search is reset before the read (the follow-up page's own controls).
    QWidget* suivi = pages_.value(QStringLiteral("CadreSuivi"));
    const auto resetsSuivi = [suivi] {
        if (auto* tout = enfantProspect<QCheckBox>(suivi, QStringLiteral("ToutEvenement")))
            tout->setChecked(false);
        if (auto* r = enfantProspect<QLineEdit>(suivi, QStringLiteral("RechercheS"))) {
            r->clear();
            r->hide();
        }
        for (const char* n : {"LoupeRechS", "ShapeRechercheS"})
            if (QWidget* w = enfantProspect<QWidget>(suivi, QString::fromLatin1(n)))
                w->hide();
    };

    // The same height in twips as hautFrameCarte_ in construireCartesContacts; change both
    // together, since the cards are placed from what this read returns.
    const int hautFrame = 3800;
    AffichageSociete a = lireAffichageSociete(OuvrirBase(), n, {hauteurTwips(), hautFrame});
    if (a.issue == AffichageSociete::RefusService)
        return;
    // Runs after the test for RefusService, so a refused read leaves the user's follow-up search
    // as it was.
    resetsSuivi();
    if (FormVisible(fenetre::Contact))
        state().setField(FP::OuvertureDepuisListe, false);
    if (a.issue == AffichageSociete::Aucune)
        return;

    viderCarte();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, early returns included. Qt stacks override cursors, so
    // a display nested inside a pause removes its own and not this one.
    struct RetourCurseur {
        ~RetourCurseur() { QApplication::restoreOverrideCursor(); }
    } retour;

    if (a.issue == AffichageSociete::Absente || a.issue == AffichageSociete::RefusProprietaire)
        return;
    if (a.issue == AffichageSociete::Candidat) {
        // Without a candidate number or without the hook, the candidate screen is brought up
        // through its icon instead.
        if (a.numCV >= 0 && fenetresSocietes().FormCVAfficherItem)
            fenetresSocietes().FormCVAfficherItem(a.numCV);
        else if (Principale* p = principale())
            p->cliquerIcone(5);
        return;
    }

    // Kept before anything is shown: champsCarte takes its list of names from it and animerAnneau
    // reads anneauArrete.
    affichage_ = a;
    state().setField(FP::NbCartes, QString::number(a.cartes.size()));
    // A company the tree does not list (a candidate's own, shown for the candidate card's
    // letter or mail) leaves no other company highlighted beside it: the card and the tree
    // then named two records.
    if (KeyedTree* arbre = panneau_->arbre(); !arbre->contains(QStringLiteral("s") + QString::number(n))) {
        arbre->setCurrentItem(nullptr);
        arbre->clearSelection();
    }
    montrerChamps(a);
    // Cleared after the fields are filled, because a change reported to champModifie meanwhile
    // would count as an edit by the user.
    state().setField(FP::FicheModifiee, false);
    sauvegardeCarte().societeAffichee(NormaliserMajuscules(a.champ(QStringLiteral("RaisonSociale"))),
                                      a.champ(QStringLiteral("DateClient")));
    // Gives the save the values to compare with. It has to follow montrerChamps, as champsCarte
    // reads the text boxes, and to precede the first pause, during which the timer may tick.
    sauvegardeCarte().retenirChamps(champsCarte(), a.ligneStockee);
    if (!pause(0, generation))
        return;
    construireCartesContacts(a, generation);
    // construireCartesContacts returns nothing even when it stops half way, so the takeover is
    // tested here.
    if (generation != generation_)
        return;
    callCompanyScreen(companyScreen().InitSuivi);

    // The map cross and its ring.
    QWidget* croix = Croix();
    croix->hide();
    if (a.croix) {
        // Positions are in twips: 135 twips make 9 pixels at 96 dpi.
        placer(croix, a.croix->x(), a.croix->y(), 135, 135);
        croix->show();
        croix->raise();
    }
    // When a context menu was asked for, the ring is skipped and the cross stays as just shown.
    if (!panneau_->souris().etat().MenuContextuelDemande && a.croix && !animerAnneau(generation))
        return;

    // The company's node in the tree.
    KeyedTree* arbre = panneau_->arbre();
    if (arbre->contains(a.noeudCategorie))
        arbre->setExpanded(a.noeudCategorie, true);
    if (!pause(0, generation))
        return;
    // Companies are keyed in the tree by "s" and their number, so company 42 is "s42".
    const QString cle = QStringLiteral("s") + QString::number(n);
    if (arbre->contains(cle))
        arbre->setSelected(cle);
    // The alert popup stays in front; the day window names this company.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (w->objectName() == QLatin1String("FormPopupMail"))
            w->raise();
        if (w->objectName() == QLatin1String("FormJourCalendrier"))
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("NouvelleAction")))
                l->setText(QStringLiteral("Evènement ") + a.champ(QStringLiteral("RaisonSociale")));
    }
}

// Fills the card from the read. A field with a text box goes there and one without goes to the
// shared state, the same split that champsCarte uses to read them back.
void FormProspect::montrerChamps(const AffichageSociete& a)
{
    for (const auto& [nom, valeur] : a.champs) {
        QWidget* w = controles_.value(nom);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->clear();
            e->setText(valeur);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            t->clear();
            t->setPlainText(valeur);
        } else {
            state().setField(FP::champ(nom), valeur);
        }
    }
    controles_[QStringLiteral("CadreBleu1")]->hide();
    static_cast<QLabel*>(controles_[QStringLiteral("Resume(0)")])->setText(a.Resume0);
    static_cast<QLabel*>(controles_[QStringLiteral("Resume(1)")])->setText(a.Resume1);
    // The display record is const and replace() works in place, so the line ends are changed in a
    // copy.
    QString adresse = a.Resume2;
    static_cast<QLabel*>(controles_[QStringLiteral("Resume(2)")])->setText(adresse.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    static_cast<QLabel*>(controles_[QStringLiteral("Resume3")])->setText(a.Resume3);
    static_cast<QLabel*>(controles_[QStringLiteral("Resume(3)")])->setText(a.MaisonMere);
    image2_->setFond(a.carte);
    auto* utilisateurs = static_cast<QListWidget*>(controles_[QStringLiteral("ListeUtilisateurs")]);
    utilisateurs->clear();
    for (int i = 0; i < a.contacts.size(); ++i) {
        auto* it = new QListWidgetItem(a.listeUtilisateurs.value(i), utilisateurs);
        // The row carries the contact's number, so it can be traced to its record without relying
        // on the text.
        it->setData(Qt::UserRole, a.contacts[i].Num);
    }
}

// Builds one card per entry of a.cartes and one list row per contact. Contacts beyond the last
// card appear in the list alone.
void FormProspect::construireCartesContacts(const AffichageSociete& a, quint64 generation)
{
    hautFrameCarte_ = 3800;
    frameCarte_->show();
    disposer();
    controles_[QStringLiteral("PlusDeCartes")]->hide();
    // Cards appear one by one only when the company was opened from the list and has fewer than 10
    // contacts: 9 contacts take about 0.9 second, 10 take no added time.
    const bool pauses = state().fieldOn(FP::OuvertureDepuisListe) && a.contacts.size() < 10;
    for (int i = 0; i < a.contacts.size(); ++i) {
        if (i < a.cartes.size()) {
            const AffichageSociete::Carte& c = a.cartes[i];
            // Card 0 uses the permanent labels; later cards get new ones, which viderCarte
            // deletes.
            QLabel *image = images_[0], *nom = noms_[0], *detail = details_[0];
            if (i > 0) {
                image = new QLabel(frameCarte_);
                nom = new QLabel(frameCarte_);
                detail = new QLabel(frameCarte_);
                image->setObjectName(QStringLiteral("ImageVCard(%1)").arg(i));
                nom->setObjectName(QStringLiteral("NomVcard(%1)").arg(i));
                detail->setObjectName(QStringLiteral("DetailVCard(%1)").arg(i));
                for (QLabel* l : {image, nom, detail}) {
                    // Without tracking, a label reports mouse moves only while a button is held,
                    // and the filter would miss a simple hover.
                    l->setMouseTracking(true);
                    l->installEventFilter(this);
                }
                images_ << image;
                noms_ << nom;
                details_ << detail;
            }
            placer(image, 150, c.haut, 3780, 1725);
            image->setPixmap(fondCarteContact(image->size()));
            // The image takes its top from the read, while the name and the detail are placed from
            // the index. With a spacing of 1800, the name of card 2 is at 165 + 3600 = 3765.
            placer(nom, 330, 165 + a.espacement * i, 2895, 300);
            QFont f = nom->font();
            f.setBold(true);
            nom->setFont(f);
            nom->setText(c.nom);
            nom->setToolTip(QString::number(c.num));
            nom->setStyleSheet(c.parti ? QStringLiteral("color: #C0C0C0;") : QStringLiteral("color: #808080;"));
            placer(detail, 450, 540 + a.espacement * i, 3105, 1050);
            detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            QString texte = c.detail;
            detail->setText(texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            // Comes after the label has been given its size and its text, since both are measured.
            policeDansLaLargeur(detail);
            for (QLabel* l : {image, nom, detail}) {
                l->show();
                l->raise();
            }
            // For a window 12000 twips high the limit is 12000 - 3800 - 1000 = 7200, so a card
            // whose top is at 7300 makes the arrow appear.
            if (c.haut > hauteurTwips() - hautFrameCarte_ - 1000)
                controles_[QStringLiteral("PlusDeCartes")]->show();
        }
        auto* it = new QListWidgetItem(a.listeContacts.value(i), listeContacts_);
        it->setData(Qt::UserRole, a.contacts[i].Num);
        // The display that took over has run inside this pause, so the labels now belong to it and
        // nothing more may be added.
        if (!pause(pauses ? 100 : 0, generation))
            return;
    }
    controles_[QStringLiteral("ImageOrganigramme")]->setVisible(a.organigramme);
    // The chart button stays visible but inactive when no document generator is installed.
    controles_[QStringLiteral("ImageOrganigramme")]->setEnabled(bool(fenetresSocietes().GenerateDoc));
    frameCarte_->setVisible(a.cartesVisibles);
    QWidget* plus = controles_[QStringLiteral("PlusDeCartes")];
    placer(plus, kGaucheFlecheCartes, hauteurTwips() - 4270, 300, 300);
    QWidget* nouveau = controles_[QStringLiteral("NouveauContact(0)")];
    // Just below the last card: a top of 1950 gives 1950 + 1725 + 45 = 3720. Without cards it goes
    // to 75, near the top.
    const int sous = a.cartes.isEmpty() ? 75 : a.cartes.last().haut + 1725 + 45;
    placer(nouveau, 330, sous, 2000, 240);
    nouveau->show();
    nouveau->raise();
    // "Nouveau contact..." below what the window shows is reached by the arrow too.
    if (sous + 240 > hauteurTwips() - hautFrameCarte_)
        plus->show();
    frameBoutons_->raise();
    plus->raise();
}

// Starts from the screen's font and not from the label's, so the permanent labels of card 0,
// shrunk for one contact, return to full size for the next.
void FormProspect::policeDansLaLargeur(QLabel* l)
{
    // A long function or e-mail is read whole on the card: the text, which the card's
    // commands read back, stays as it is and its font gets smaller until each line fits.
    QFont f = font();
    const QStringList lignes = l->text().split(QLatin1Char('\n'));
    const auto tient = [&](const QFont& police) {
        const QFontMetrics m(police);
        for (const QString& ligne : lignes)
            if (m.horizontalAdvance(ligne) > l->width() - 2)
                return false;
        return true;
    };
    // Goes down by half a point at a time: from 9 it tries 8.5, then 8, and stops at 5.5 even if a
    // line is still too wide. A font set in pixels reports a size of -1 and is left unchanged.
    for (qreal taille = f.pointSizeF(); taille > 5.5 && !tient(f); taille -= 0.5)
        f.setPointSizeF(taille - 0.5);
    l->setFont(f);
}

// Returns false only when another display took over; a ring that stops half way still returns
// true.
bool FormProspect::animerAnneau(quint64 generation)
{
    QWidget* croix = Croix();
    QWidget* rond = Rond();
    // Taken from design_ because the positions below are in twips, whereas the widget's own
    // geometry is in pixels.
    const QRect c = design_.value(croix);
    croix->hide();
    if (!pause(0, generation))
        return false;
    int gauche = c.x() - 450;
    const int haut = c.y() - 400;
    const bool depuisListe = state().fieldOn(FP::OuvertureDepuisListe);
    rond->show();
    rond->raise();
    // The width falls by 60 while the left edge moves by 30, so the centre stays 80 twips right of
    // the cross's left edge and the ring seems to turn. There are 17 steps from 1000 to 40, about
    // 340 ms with pauses. With anneauArrete it stops at 460, leaving the ring visible and the
    // cross hidden.
    for (int w = 1000; w >= 40; w -= 60) {
        gauche += 30;
        placer(rond, gauche, haut, w, 915);
        if (!pause(depuisListe ? 20 : 0, generation))
            return false;
        // Without a postcode the place is only approximate: the ring stays half way, where
        // the cross would be, and the display goes on.
        if (affichage_.anneauArrete && w < 500)
            return true;
    }
    rond->hide();
    croix->show();
    return true;
}

// ---- Pickers and fields ---------------------------------------------------------------

void FormProspect::champModifie(const QString& nom)
{
    // A category change raises a flag of its own and not FicheModifiee, so by itself it does not
    // make the timer save the card.
    if (nom.startsWith(QLatin1String("Free"))) {
        state().setField(FP::FicheModifiee, true);
        state().setField(FP::CompteurInactivite, 0);
        sauvegardeCarte().toucheChampPerso();
    } else if (nom == QLatin1String("DateClient")) {
        state().setField(FP::FicheModifiee, true);
        sauvegardeCarte().toucheDateClient();
    } else if (nom == QLatin1String("Categorie")) {
        state().setField(FP::CategorieModifiee, true);
    }
}

// Opens or closes the category list, which is refilled at each opening and sized by its number of
// rows.
void FormProspect::Image1_Click()
{
    auto* l = static_cast<QListWidget*>(controles_[QStringLiteral("ListeCategories")]);
    if (l->isVisible()) {
        l->hide();
        return;
    }
    l->clear();
    l->addItems(state().field(FP::ListeCategories).toStringList());
    const int h = hauteurListeCategories(l->count(), 1400);
    const QRect r = design_.value(l);
    placer(l, r.x(), r.y(), r.width(), h);
    l->show();
    l->raise();
    // eventFilter closes this list when it loses the focus, which can only happen if it was given
    // the focus first.
    l->setFocus();
}

// This list is not among those eventFilter closes on loss of focus, so it is not given the focus
// here; a second click hides it.
void FormProspect::Image5_Click()
{
    QWidget* l = controles_[QStringLiteral("ListeStatutsJuridiques")];
    l->setVisible(!l->isVisible());
    l->raise();
}

void FormProspect::Image10_Click()
{
    QWidget* l = controles_[QStringLiteral("ListeUtilisateurs")];
    l->setVisible(!l->isVisible());
    if (l->isVisible()) {
        l->raise();
        l->setFocus();
    }
}

void FormProspect::Image12_Click()
{
    auto* l = static_cast<QListWidget*>(controles_[QStringLiteral("ListeUtil")]);
    // Taken afresh as it opens: a user renamed since is offered under the new name.
    if (!l->isVisible()) {
        l->clear();
        const QStringList resp = state().field(fields::Principale::ListeResp).toStringList();
        l->addItems(listeProprietaires(resp, utilisateursAJour()));
    }
    l->setVisible(!l->isVisible());
    if (l->isVisible()) {
        l->raise();
        l->setFocus();
    }
}

// Opens or closes the activity list. Its values are worked out again at each opening from the rows
// present, the shared list and a file.
void FormProspect::Image15_Click()
{
    if (state().fieldText(FP::Num).isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez d'abord sélectionner une société"), 0);
        return;
    }
    auto* l = static_cast<QListWidget*>(controles_[QStringLiteral("ListeActivites")]);
    l->setVisible(!l->isVisible());
    if (!l->isVisible())
        return;
    l->raise();
    l->setFocus();
    QStringList actuelle;
    for (int i = 0; i < l->count(); ++i)
        actuelle << l->item(i)->text();
    const QStringList valeurs = valeursActivites(actuelle, state().field(kChampListeFree1Soc).toStringList(),
                                                 cheminListeFree1());
    // The rows are replaced only when they differ, so an unchanged list keeps its current row and
    // scroll position.
    if (valeurs != actuelle) {
        l->clear();
        l->addItems(valeurs);
    }
    state().setField(kChampListeActivites, valeurs);
}

void FormProspect::ListeActivites_Click(const QString& entree)
{
    auto* l = static_cast<QListWidget*>(controles_[QStringLiteral("ListeActivites")]);
    auto* ape = static_cast<QLineEdit*>(controles_[QStringLiteral("APE")]);
    // The choice is worked out from the current APE text, so that text must be read before it is
    // overwritten.
    const ChoixActivite c = choisirActivite(entree, l->count(), ape->text());
    static_cast<QLineEdit*>(controles_[QStringLiteral("Free1")])->setText(c.Free1);
    ape->setText(c.APE);
    state().setField(FP::FicheModifiee, true);
    l->hide();
    // Lets the closed list disappear from the screen before the save keeps the program busy.
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    appelerFenetre(fenetresSocietes().EnregistrerSociete);
    QApplication::restoreOverrideCursor();
}

// Writes the new category to the base at once, without waiting for the timer, then rebuilds the
// tree and starts the linked process. Without a company on the card it does nothing.
void FormProspect::ListeCategories_Click(const QString& entree)
{
    auto* l = static_cast<QListWidget*>(controles_[QStringLiteral("ListeCategories")]);
    const QString num = state().fieldText(FP::Num);
    if (num.isEmpty())
        return;
    if (!ADroit(0)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les autorisations de modifier les informations"), 0);
        l->hide();
        return;
    }
    auto* categorie = static_cast<QLineEdit*>(controles_[QStringLiteral("Categorie")]);
    // Compares the choice with the category still shown, so it has to come before the text is
    // replaced.
    if (devientClient(entree, categorie->text()))
        EcrireLog(QStringLiteral("Nouveau client (") + state().fieldText(FP::RaisonSociale) + QStringLiteral(")"));
    categorie->setText(entree);
    l->hide();
    if (!ecrireCategorieSociete(OuvrirBase(), num.toInt(), entree, state().Utilisateur)) {
        AfficherMessage(QStringLiteral("La catégorie n'a pas pu être modifiée."), 0);
        return;
    }
    if (estCategoriePrivee(entree))
        static_cast<QLineEdit*>(controles_[QStringLiteral("Proprietaire")])->setText(state().Utilisateur);
    controles_[QStringLiteral("CadreBleu1")]->hide();
    state().setField(FP::CategorieModifiee, true);
    panneau_->Recherche()->clear();
    // The cache has to be emptied before InitListe, or the tree could be rebuilt with the company
    // under its former category.
    ViderCacheSocietes();
    panneau_->InitListe();
    // The process is given its subject through this shared context, so both values are set before
    // it is started.
    contexteDeclencheur().ValeurDeclencheur = entree;
    contexteDeclencheur().NumSocDeclencheur = num;
    DeclencherProcessus(3, QString());
    state().setField(FP::CategorieModifiee, false);
}

// Returns true to keep an event from its widget and false to let it through. Events that concern
// none of the cases here go on to eventFilterCartes and then to the base class.
bool FormProspect::eventFilter(QObject* o, QEvent* e)
{
    const QString nom = o->objectName();
    // Pick lists close when they lose the focus.
    if (e->type() == QEvent::FocusOut
        && (nom == QLatin1String("ListeCategories") || nom == QLatin1String("ListeUtil")
            || nom == QLatin1String("ListeUtilisateurs") || nom == QLatin1String("ListeActivites"))) {
        static_cast<QWidget*>(o)->hide();
        return false;
    }
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (nom == QLatin1String("Categorie") && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            state().setField(FP::CategorieModifiee, true);
            if (!state().fieldText(FP::Num).isEmpty())
                Valider_Click();
            return true;
        }
        if (nom.startsWith(QLatin1String("Free"))) {
            // Any key pressed in a Free field counts as an edit, arrow keys included, because the
            // key itself is not examined.
            state().setField(FP::FicheModifiee, true);
            state().setField(FP::CompteurInactivite, 0);
            sauvegardeCarte().toucheChampPerso();
            // The filter runs before the box receives the key, so the length tested is the one
            // before this character: 250 passes and 251 is cut.
            if (nom == QLatin1String("Free6"))
                if (auto* f6 = qobject_cast<QLineEdit*>(o); f6 && f6->text().size() > 250)
                    f6->setText(couperFree6(f6->text()));
        } else if (nom == QLatin1String("DateClient")) {
            state().setField(FP::FicheModifiee, true);
            sauvegardeCarte().toucheDateClient();
        }
        // Key presses that were not consumed end here, so eventFilterCartes never receives one.
        return false;
    }
    // Acts on the release, when the box has already handled the key.
    if (nom == QLatin1String("Proprietaire") && e->type() == QEvent::KeyRelease) {
        const int touche = static_cast<QKeyEvent*>(e)->key();
        if (touche == Qt::Key_Return || touche == Qt::Key_Enter)
            Proprietaire_Entree();
        return false;
    }
    // Erasing the last character of the follow-up search makes the same call as moving the mouse
    // over the summary labels.
    if (nom == QLatin1String("RechercheS") && e->type() == QEvent::KeyRelease) {
        auto* r = qobject_cast<QLineEdit*>(o);
        if (r && r->text().isEmpty() && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Backspace)
            SurlignerSuiviContact(99);
        return false;
    }
    if (nom.startsWith(QLatin1String("Resume")) && o->isWidgetType()) {
        if (e->type() == QEvent::MouseMove) {
            SurlignerSuiviContact(99);
            return false;
        }
        const auto* m = static_cast<QMouseEvent*>(e);
        if (e->type() == QEvent::MouseButtonPress && m->button() == Qt::RightButton && !state().fieldText(FP::Num).isEmpty()) {
            panneau_->montrerMenuProspect();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease && m->button() == Qt::LeftButton) {
            Resume_Click(nom);
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonDblClick && o == controles_.value(QStringLiteral("Purge"))) {
        Purge_DblClick();
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && nom.startsWith(QLatin1String("LabelFree"))) {
        // The qualifier selects the free function of the namespace, even where the class has a
        // member of the same name.
        orv::Label1_Click();
        return true;
    }
    return eventFilterCartes(o, e) || QWidget::eventFilter(o, e);
}

// Resume3 opens the web site, or does nothing when the card has none. The other summary labels
// bring up the CadreBleu1 panel, which montrerChamps hides again at the next display.
void FormProspect::Resume_Click(const QString& nom)
{
    if (nom == QLatin1String("Resume3")) {
        // The web site of the card opens in the web prospecting window.
        const QString site = state().fieldText(FP::champ(QStringLiteral("SiteWeb"))).trimmed();
        if (site.isEmpty())
            return;
        if (fenetresSocietes().ouvrirSiteWeb)
            fenetresSocietes().ouvrirSiteWeb(site);
        return;
    }
    if (state().fieldText(FP::Num).isEmpty())
        return;
    if (QWidget* c = controles_.value(QStringLiteral("CadreBleu1"))) {
        c->show();
        c->raise();
    }
}

// Opens the action list and narrows this screen to make room for it. Nothing is resized if the
// window does not open or no visible panel is found.
void FormProspect::ListeTaches_Click()
{
    if (!ouvrirFenetre(fields::FormListeActions::Window))
        return;
    QWidget* panneau = nullptr;
    // Searches all widgets and not just the top-level ones, so the panel is also found when it is
    // embedded in another window.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("FormListeActions") && w->isVisible())
            panneau = w;
    if (!panneau)
        return;
    // The screen leaves the panel its width and 200 twips beside it.
    const QWidget* principaleW = principale();
    const int largeurPrincipale = principaleW ? principaleW->width() : (parentWidget() ? parentWidget()->width() : width());
    // At 15 twips per pixel, a main window of 1600 pixels and a panel of 300 leave 24000 - 4500 -
    // 200 = 19300 twips.
    const int largeur = int(pixelsToTwips(largeurPrincipale) - pixelsToTwips(panneau->width()) - 200);
    // A panel wider than the window would give a width of zero or less, so at least one pixel is
    // kept.
    resize(std::max(1, twipsToPixels(largeur)), height());
    panneau->raise();
    // The link that opens the panel goes while the panel is there.
    controles_[QStringLiteral("Image17")]->hide();
}

// Goes on only when the purge reports that it was done; otherwise the windows and the card stay as
// they are.
void FormProspect::Purge_DblClick()
{
    Database db = OuvrirBase();
    if (!commandes_carte::PurgerDonnees(db))
        return;
    // The windows that showed records close; the candidate screen is built anew when asked.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FormRecupMails") || w->objectName() == QLatin1String("FormAO"))
            w->close();
    if (const EcranPrincipal* cv = ecranPrincipal(5); cv && cv->decharger)
        cv->decharger();
    // With the flag off, neither the timer nor a hide tries to save a card whose data has just
    // been purged.
    state().setField(FP::FicheModifiee, false);
    viderCarte();
    state().setField(FP::Num, QString());
    // The cache goes first, so that the tree is rebuilt from the purged base and not from
    // remembered companies.
    ViderCacheSocietes();
    panneau_->InitListe();
}

// Registers the screen as main screen 0 and installs the hooks through which other windows use it.
// Those that need the screen look it up when called and do nothing if there is none.
void installFormProspect()
{
    EcranPrincipal ecran;
    ecran.amenerDevant = [](QWidget* zone) {
        FormProspect* f = formProspect();
        if (!f) {
            f = new FormProspect(zone);
            f->resize(zone->size());
            f->show();
            // Lets the new screen be painted before Form_Load fills the tree.
            QApplication::processEvents();
            f->Form_Load();
        }
        // Form_Load sets this too, but it runs only at creation; a return to an existing screen
        // needs it here.
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
        f->resize(zone->size());
        f->show();
        f->raise();
        f->Form_Activate();
    };
    ecran.decharger = [] {
        if (FormProspect* f = formProspect()) {
            // Deleting a widget sends no close event, so close() comes first to save the card and
            // write the tree file.
            f->close();
            delete f;
        }
    };
    enregistrerEcran(0, ecran);

    installSeam(companyScreen().AfficherItem, [](qint32 n) {
        if (FormProspect* f = formProspect())
            f->AfficherItem(n);
    });
    FenetresSocietes& fs = fenetresSocietes();
    installSeam(fs.AfficherItem, [](qint32 n) {
        if (FormProspect* f = formProspect())
            f->AfficherItem(n);
    });
    // Answers from the shared state, so it also works when no screen exists.
    installSeam(fs.FicheModifiee, [] { return state().fieldOn(FP::FicheModifiee); });
    installSeam(fs.oublierCarteSurvolee, [] {
        if (FormProspect* f = formProspect())
            f->MasquerBoutonsCarte();
    });
    installSeam(fs.montrerIdentite, [] {
        if (FormProspect* f = formProspect())
            if (QWidget* c = f->controle(QStringLiteral("CadreBleu1"))) {
                c->show();
                c->raise();
            }
    });
    installSeam(fs.setCategorieCarte, [](const QString& categorie) {
        if (FormProspect* f = formProspect())
            if (auto* c = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("Categorie"))))
                c->setText(categorie);
    });
    installSeam(fs.basculerListeCategories, [] {
        if (FormProspect* f = formProspect())
            f->basculerListeCategories();
    });
    installSeam(fs.flasherCategorie, [] {
        if (FormProspect* f = formProspect())
            if (QWidget* c = f->controle(QStringLiteral("Categorie"))) {
                // The panel is shown before the field is given the focus, since a field inside a
                // hidden panel cannot receive keys.
                if (QWidget* cadre = f->controle(QStringLiteral("CadreBleu1")))
                    cadre->show();
                c->setFocus();
            }
    });
}

}
