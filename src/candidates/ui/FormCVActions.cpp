// The candidate screen's quick filters, searches, paging, list actions, basket and set-aside
// files: the menus and labels of the candidate panel and what they run.
#include "candidates/ui/FormCV.h"

#include "candidates/list/ActionsListeCV.h"
#include "candidates/intake/FichiersNonIntegres.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "cvanalysis/EmailIntitule.h"
#include "database/CsvQuery.h"
#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/FormCVFields.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace orv {

using namespace filtres_cv;
namespace acl = actions_liste_cv;

namespace {

// Reads a colour whose red is in the low byte, green in the next and blue in the third: 0x00AAFF
// gives "rgb(255,170,0)" for a style sheet.
QString rgb(int c) { return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF); }

// The object name given here is the key by which action() finds the entry again, so renaming one
// means changing its lookups too. The menu owns the action.
QAction* entreeMenu(QMenu* m, const QString& nom, const QString& texte, bool cochable = false)
{
    QAction* a = m->addAction(texte);
    a->setObjectName(nom);
    a->setCheckable(cochable);
    return a;
}

// Writes to the log just when DebugMode is 1, so the search handlers can call it without a test of
// their own.
void debug(const QString& label, const QString& cle, const QString& valeur)
{
    if (state().DebugMode == 1)
        JournaliserDebug(label, cle, valeur);
}

// The criteria search window only hides when closed.
void fermerFiltreCV()
{
    if (FormFiltreCV* w = formFiltreCV())
        w->close();
}

// The hourglass while a handler runs.
struct Sablier {
    // Override cursors stack in Qt, so nested handlers, such as a click on a suggestion that runs
    // LoupeCV_Click and then rechercheMotsCles, each push and pop their own. The destructor
    // restores the cursor on early returns as well.
    Sablier() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Sablier() { QApplication::restoreOverrideCursor(); }
};

}

// findChild also looks into submenus. It gives null for an unknown name, and the callers use the
// result at once, so the names must match those given in construireMenus.
QAction* FormCV::action(QMenu* m, const QString& nom) const { return m->findChild<QAction*>(nom); }

// The menu is noted before it is shown, so with menusModaux_ off it can still be read through
// dernierMenu().
void FormCV::montrerMenu(QMenu* menu, QAction* defaut)
{
    dernierMenu_ = menu;
    if (menusModaux_)
        afficherMenu(menu, defaut, QCursor::pos());
}

// Needs liste_, arbre_ and PageCV_ with its layout to exist already. Several slots keep a
// reference to the state inside liste_, so that object must not be replaced while the menus live.
void FormCV::construireMenus()
{
    EtatListeCV& e = liste_->etat();

    menuParamCV_ = new QMenu(this);
    menuParamCV_->setObjectName(QStringLiteral("MenuParamCV"));
    // toggled also fires when code changes the check mark, so setting this entry from a program
    // path empties the cache and rebuilds the list just as a click does.
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuAffCVSupprimes"), QStringLiteral("Afficher les CV supprimés"), true),
            &QAction::toggled, this, [this, &e](bool coche) {
                e.MenuAffCVSupprimes = coche;
                ViderCacheCV();
                InitListeCV();
            });
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuCVAffScore"), QStringLiteral("Afficher les étoiles de Score"), true),
            &QAction::toggled, this, [&e](bool coche) { e.MenuCVAffScore = coche; });
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuCVAffObsolescence"), QStringLiteral("Afficher l'obsolescence"), true),
            &QAction::toggled, this, [this, &e](bool coche) {
                e.MenuCVAffObsolescence = coche;
                // With no filter in force an always-true condition is put in, so the list counts
                // as filtered from here on, for instance for the entries that Image5_Click
                // enables. Unchecking the entry later leaves that condition in place.
                if (coche && e.Filtre.isEmpty())
                    e.Filtre = QStringLiteral(" where 1=1 ");
                InitListeCV();
            });
    menuParamCV_->addSeparator();
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuShineMAJCV"), QStringLiteral("Surbrillance CV avec MAJ récentes"), true),
            &QAction::toggled, this, [this, &e](bool coche) {
                e.MenuShineMAJCV = coche;
                ViderCacheCV();
                InitListeCV();
            });
    menuParamCV_->addSeparator();
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuPnEnvoiEmail"), QStringLiteral("Envoyer un Email à toute la liste")),
            &QAction::triggered, this, [this] { campagne(QStringLiteral("MailCV")); });
    connect(entreeMenu(menuParamCV_, QStringLiteral("mEnvoiSMSListe"), QStringLiteral("Envoyer un SMS à toute la liste")),
            &QAction::triggered, this, &FormCV::mEnvoiSMSListe_Click);
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuPnChangerCat"), QStringLiteral("Changer la catégorie des CV affichés")),
            &QAction::triggered, this, &FormCV::changerCategorie);
    connect(entreeMenu(menuParamCV_, QStringLiteral("MenuPnAjoutPanier"), QStringLiteral("Ajouter les CV affichés au panier")),
            &QAction::triggered, this, &FormCV::MenuPnAjoutPanier_Click);

    menuFiltre_ = new QMenu(this);
    menuFiltre_->setObjectName(QStringLiteral("MenuFiltre"));
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVJour1"), QStringLiteral("Mes CV Intégrés aujourd'hui")),
            &QAction::triggered, this, &FormCV::MenuCVJour1_Click);
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVJour5"), QStringLiteral("Dernières candidatures reçues")),
            &QAction::triggered, this, &FormCV::ShowCVJour5);
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVRDV7"), QStringLiteral("Entretiens des 7 derniers jours")),
            &QAction::triggered, this, [this] { appliquerFiltre(filtreEntretiens7(), true); });
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVPresentes30"), QStringLiteral("CV Présentés les 30 derniers jours")),
            &QAction::triggered, this, [this] { appliquerFiltre(filtrePresentes30(), true); });
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVAniversaires"), QStringLiteral("Anniversaires du jour")),
            &QAction::triggered, this, [this] {
                // The base is asked for at the click, not when the menu is built, because the SQL
                // of the filter depends on whether it is MySQL at that moment. Without a base the
                // non-MySQL form is used.
                const Database db = liste_->base();
                appliquerFiltre(filtreAnniversaires(db && db.isMySql(), Clock::today()), false);
            });
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVInactifs"), QStringLiteral("CV inactifs depuis...")),
            &QAction::triggered, this, [this] {
                const QString r = saisie(QStringLiteral("Indiquer la date limite (dernier évènement)"),
                                         QStringLiteral("CV inactifs depuis..."));
                const Database db = liste_->base();
                // filtreInactifs may return no filter for the typed answer; the list and its
                // current filter then stay as they are.
                if (const auto f = filtreInactifs(r, db && db.isMySql()))
                    appliquerFiltre(*f, false);
            });
    QMenu* anciens = menuFiltre_->addMenu(QStringLiteral("Anciens CV"));
    anciens->setObjectName(QStringLiteral("MenuAnciensCV"));
    const std::pair<int, const char*> ages[] = {
        {180, "Anciens CV de plus de 6 mois"}, {365, "Anciens CV de plus d'un an"}, {720, "Anciens CV de plus de 2 ans"}};
    // Each age gives its entry's name and its filter: 365 makes MenuCVAnciens365 and calls
    // filtreAnciens with 365. The number is copied into the slot because the loop variable is gone
    // by the time of the click.
    for (const auto& [jours, texte] : ages)
        connect(entreeMenu(anciens, QStringLiteral("MenuCVAnciens%1").arg(jours), QString::fromUtf8(texte)),
                &QAction::triggered, this, [this, jours = jours] {
                    const Database db = liste_->base();
                    appliquerFiltre(filtreAnciens(jours, db && db.isMySql()), false);
                });
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuDerniersCV"), QStringLiteral("Derniers CV consultés")),
            &QAction::triggered, this, &FormCV::MenuDerniersCV_Click);
    menuFiltre_->addSeparator();
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVFiltrePerso"), QStringLiteral("Filtre personnalisé")),
            &QAction::triggered, this, [] { ouvrirFenetre(fields::FormFiltreCV::Window); });
    connect(entreeMenu(menuFiltre_, QStringLiteral("MenuCVFiltreGraphique"), QStringLiteral("Filtre graphique")),
            &QAction::triggered, this, [] {
                // The hook is looked up at the click, so it may be installed after this menu was
                // built.
                if (crochets().FormGraph)
                    crochets().FormGraph();
            });

    menuChampCat_ = new QMenu(this);
    menuChampCat_->setObjectName(QStringLiteral("MenuChampCat"));
    const QList<EntreeChampCat>& champs = menuChampCat();
    // The position in menuChampCat() is at once the suffix of the object name and the argument of
    // MenuChampCat_Click. Image5_Click looks up positions 15 and 16 by that name, so reordering
    // the table or cutting it below 17 entries affects it.
    for (int i = 0; i < champs.size(); ++i)
        connect(entreeMenu(menuChampCat_, QStringLiteral("MenuChampCatItem%1").arg(i), champs[i].libelle),
                &QAction::triggered, this, [this, i] { MenuChampCat_Click(i); });

    // The quick search knows nothing of this screen: it reads the tree and starts the three
    // searches through these callbacks. They must be set before LoupeCV_Click first calls cliquer.
    recherche_.arbre = [this]() -> const TreeNodes& { return *arbre_; };
    recherche_.rechercheNom = [this](const QString& t) { rechercheNom(t); };
    recherche_.rechercheFonction = [this](const QString& t) { rechercheFonction(t); };
    recherche_.rechercheMotsCles = [this](const QString& t) { rechercheMotsCles(t); };
    recherche_.preparerMotsCles = [](const QString& t) {
        // Same condition as in rechercheMotsCles: without the Soumettre hook a keyword search
        // cannot run, so nothing is prepared for one.
        if (crochets().Soumettre)
            rechercheCV().preparerMotsCles(t);
    };
    // A criterion goes to the shared field in any case, and to the text box as well when the
    // criteria window exists, so that both hold the same value.
    recherche_.critere = [](const QString& champ, const QString& valeur) {
        state().setField(QStringLiteral("FormFiltreCV.") + champ, valeur);
        if (FormFiltreCV* w = formFiltreCV())
            if (auto* b = w->controle<QLineEdit>(champ))
                b->setText(valeur);
    };

    // The view shares the card page's layout and starts hidden; AfficherItem hides it again
    // whenever a candidate is shown.
    VueFichier_ = new QPlainTextEdit(PageCV_);
    VueFichier_->setObjectName(QStringLiteral("VueFichier"));
    VueFichier_->setReadOnly(true);
    VueFichier_->hide();
    PageCV_->layout()->addWidget(VueFichier_);
}

// --- Events of the labels and the search box ---------------------------------------------

namespace {

// Watches the program's clicks and keys while the suggestions lie over the list: Escape and a
// click outside the search box, the suggestions and the refine panel close them.
class FiltreSuggestions : public QObject {
public:
    // The zones come from a callback asked at each press, and closing is left to the owner, so
    // this class holds no widget pointer of its own.
    FiltreSuggestions(QObject* parent, std::function<QList<QWidget*>()> zones, std::function<void()> fermer)
        : QObject(parent), zones_(std::move(zones)), fermer_(std::move(fermer))
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* ev) override
    {
        // Escape is swallowed: while the suggestions are up it closes them and reaches no other
        // widget. A press outside is passed on, so the click that closes them still does its
        // normal work.
        if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_Escape) {
            fermer_();
            return true;
        }
        // A press reaches the window's handle first, then the widget under the pointer: the
        // widget tells where it was.
        auto* w = qobject_cast<QWidget*>(o);
        if (ev->type() == QEvent::MouseButtonPress && w) {
            bool dedans = false;
            // The ancestor test is needed because a press lands on the innermost widget, for
            // example the viewport of the suggestion list rather than the list itself.
            for (QWidget* z : zones_())
                dedans = dedans || (w && (w == z || z->isAncestorOf(w)));
            if (!dedans)
                fermer_();
        }
        return false;
    }

private:
    std::function<QList<QWidget*>()> zones_;
    std::function<void()> fermer_;
};

}

// Can be called when nothing is shown, and before the watcher exists. It may also run from inside
// the watcher's own eventFilter; Qt allows a filter to be removed while it is active.
void FormCV::fermerSuggestions()
{
    ListeTermes_->hide();
    Frame6_->hide();
    if (filtreSuggestions_)
        qApp->removeEventFilter(filtreSuggestions_);
}

// The watcher is created at first need and then reused; this form is its parent and deletes it.
// Removing it before installing keeps a single installation, since rechercheChange can come here
// twice for one text.
void FormCV::surveillerSuggestions()
{
    if (!filtreSuggestions_)
        filtreSuggestions_ = new FiltreSuggestions(
            this, [this] { return QList<QWidget*>{ListeTermes_, Frame6_, RechercheCV_}; },
            [this] { fermerSuggestions(); });
    qApp->removeEventFilter(filtreSuggestions_);
    qApp->installEventFilter(filtreSuggestions_);
}

// Serves the search box and the clickable labels. Handled keys return true so the box does not see
// them; clicks return false so the widget still gets its own processing.
bool FormCV::eventFilter(QObject* o, QEvent* ev)
{
    if (o == RechercheCV_ && ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            fermerSuggestions();
            Sablier s;
            // Lets the closed suggestions disappear from the screen before the search, which may
            // keep the event loop busy.
            QApplication::processEvents();
            LoupeCV_Click();
            return true;
        }
        // Down moves into the suggestion list just while it is visible; otherwise the key goes to
        // the box as usual.
        if (k == Qt::Key_Down && ListeTermes_->isVisible()) {
            ListeTermes_->setFocus();
            return true;
        }
        return false;
    }
    if (ev->type() == QEvent::MouseButtonDblClick) {
        // Qt sends press, release, double click, release. The first release has already run the
        // single-click action; this flag makes the second one be ignored, so that action does not
        // run twice.
        apresDoubleClic_ = true;
        if (o == ToutAfficher_) {
            ViderCacheSocietes();
            InitListeCV();
        } else if (o == LoupeCV_) {
            ViderCacheCV();
            InitListeCV();
        } else if (o == NbContactsFiltre_) {
            NbContactsFiltre_DblClick();
        }
        return false;
    }
    if (ev->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(ev);
        auto* w = qobject_cast<QWidget*>(o);
        // The release that ends a double click is no second click.
        if (apresDoubleClic_) {
            apresDoubleClic_ = false;
            return false;
        }
        // A click counts when the left button is let go inside the widget, so dragging off a label
        // before releasing cancels it.
        if (!w || m->button() != Qt::LeftButton || !w->rect().contains(m->position().toPoint()))
            return false;
        if (o == ToutAfficher_)
            ToutAfficher_Click();
        else if (o == Label10_)
            Label10_Click();
        else if (o == Label14_)
            Label14_Click();
        else if (o == LibPanier_)
            LibPanier_Click();
        else if (o == NbContacts_)
            NbContacts_Click();
        for (int i = 0; i < 3; ++i)
            if (o == LPage_[i])
                LPage_Click(i);
        return false;
    }
    if (ev->type() == QEvent::MouseMove) {
        for (int i = 0; i < 3; ++i) {
            if (o != LPage_[i])
                continue;
            // Both backgrounds are worked out at each move, so entering one label puts the other
            // back at rest. Over LPage_[2] the first gets FondPageRepos and the third
            // FondPageSurvol; over LPage_[1] both are at rest.
            fondPage_[0] = i == 0 ? FondPageSurvol : FondPageRepos;
            fondPage_[2] = i == 2 ? FondPageSurvol : FondPageRepos;
            styliserPages();
        }
    }
    return QWidget::eventFilter(o, ev);
}

// Text colour and background share one style sheet, so both are written again whenever either
// changes. The colour of LPage_[2] comes from the list state, where it also tells whether a next
// page can be asked for.
void FormCV::styliserPages()
{
    LPage_[0]->setStyleSheet(QStringLiteral("color: ") + rgb(PageActive) + QStringLiteral("; background: ")
                             + rgb(fondPage_[0]));
    LPage_[2]->setStyleSheet(QStringLiteral("color: ") + rgb(liste_->etat().CouleurPageSuivante)
                             + QStringLiteral("; background: ") + rgb(fondPage_[2]));
}

void FormCV::rechercheChange(const QString& texte)
{
    EtatListeCV& e = liste_->etat();
    // The state follows the box even when the suggestions are held back by affListeTerme; code
    // reading the state must not see an older text.
    e.RechercheCV = texte;
    if (e.affListeTerme == 1)
        return;
    // A negative position means that no suggestion matches, and the list is hidden. Otherwise the
    // match is scrolled to the top of the list.
    const int p = positionSuggestion(texte);
    const QRect boite = RechercheCV_->geometry();
    ListeTermes_->setGeometry(boite.x(), boite.bottom() + 2, boite.width(), twipsToPixels(1800));
    if (p >= 0) {
        ListeTermes_->show();
        ListeTermes_->raise();
        surveillerSuggestions();
        ListeTermes_->scrollToItem(ListeTermes_->item(p), QAbstractItemView::PositionAtTop);
    } else {
        ListeTermes_->hide();
    }
    // Below two characters everything is closed, including a suggestion list shown a few lines
    // above, so a single letter leaves nothing open.
    if (texte.size() < 2) {
        fermerSuggestions();
    } else {
        // The refine panel goes under the suggestion list when that is showing, otherwise under
        // the search box, so the list's visibility must be settled before this.
        const int haut = ListeTermes_->isVisible() ? ListeTermes_->geometry().bottom() + twipsToPixels(30)
                                                   : twipsToPixels(345) + boite.y();
        Frame6_->adjustSize();
        Frame6_->setGeometry(boite.x(), haut, boite.width(), Frame6_->sizeHint().height());
        Frame6_->show();
        Frame6_->raise();
        surveillerSuggestions();
        // Bold marks the likelier search. A text in which a job title is found bolds Label10_.
        // Failing that, "abc" bolds Label14_, while "ab c" or "abc1" bolds neither because of the
        // space or the digit.
        const bool fonction = !ExtraireIntitulePoste(texte).isEmpty();
        const bool nom = !fonction && !texte.contains(QLatin1Char('0')) && !texte.contains(QLatin1Char('1'))
                         && !texte.contains(QLatin1Char('2')) && !texte.contains(QLatin1Char(' '));
        QFont f10 = Label10_->font();
        f10.setBold(fonction);
        Label10_->setFont(f10);
        QFont f14 = Label14_->font();
        f14.setBold(nom);
        Label14_->setFont(f14);
    }
    // The label offers to show everything as soon as some text is typed, and goes back to its
    // plain title when the box is empty.
    e.ToutAfficher = texte.isEmpty() ? QStringLiteral("Candidats") : QStringLiteral("Tout afficher");
    ToutAfficher_->setText(e.ToutAfficher);
}

// Puts the term back after a reset without opening the suggestions: rechercheChange stops early
// while affListeTerme is 1. The flag is up just around setText, which signals its change before it
// returns.
void FormCV::remettreRecherche(const QString& terme)
{
    EtatListeCV& e = liste_->etat();
    if (RechercheCV_->text() != terme) {
        e.affListeTerme = 1;
        RechercheCV_->setText(terme);
        e.affListeTerme = 0;
    }
    // Set even when the box already held the term, since a reset may have changed the state's copy
    // alone.
    e.RechercheCV = terme;
}

void FormCV::ListeTermes_Click()
{
    QListWidgetItem* it = ListeTermes_->currentItem();
    if (!it)
        return;
    // The text is set before the suggestions are closed, because a change of text can open them
    // again.
    RechercheCV_->setText(texteAvecTerme(RechercheCV_->text(), it->text()));
    fermerSuggestions();
    Sablier s;
    QApplication::processEvents();
    LoupeCV_Click();
}

// --- Searches ----------------------------------------------------------------------------

void FormCV::reinitialiserCriteres()
{
    // The hook replaces the reset below entirely, so whatever this screen relies on being cleared
    // must be cleared by the hook too.
    if (crochets().ReinitialiserValeurs) {
        crochets().ReinitialiserValeurs();
        return;
    }
    // Without the criteria search window, its reset of this screen's values.
    EtatListeCV& e = liste_->etat();
    e.MotsEnGras.clear();
    e.Filtre.clear();
    // The label and the colour go together: LPage_Click reads the page number from this text and
    // takes PageActive as permission to go on.
    e.PageCourante = QStringLiteral("Page 1");
    e.CouleurPageSuivante = PageActive;
    e.NbContactsFiltre = QStringLiteral("Pages");
    majAffichage();
}

void FormCV::rechercheFonction(const QString& terme)
{
    debug(QStringLiteral("Label10_Click"), QStringLiteral("RechercheCV-0"), terme);
    // The term is read before the reset, which may empty the search box.
    reinitialiserCriteres();
    // The order matters: the reset may empty both box and filter, so the term is put back and the
    // new filter set after it, and the list is rebuilt last.
    remettreRecherche(terme);
    debug(QStringLiteral("Label10_Click"), QStringLiteral("RechercheCV-1"), RechercheCV_->text());
    EtatListeCV& e = liste_->etat();
    e.Filtre = filtreFonction(terme);
    debug(QStringLiteral("Label10_Click"), QStringLiteral("Filtre"), e.Filtre);
    InitListeCV();
}

// Same sequence as rechercheFonction, but the count label is also put back to "CV", and the
// ModeRapide setting, read at each search, takes part in the filter.
void FormCV::rechercheNom(const QString& terme)
{
    debug(QStringLiteral("Label14_Click"), QStringLiteral("RechercheCV-0"), terme);
    reinitialiserCriteres();
    remettreRecherche(terme);
    debug(QStringLiteral("Label14_Click"), QStringLiteral("RechercheCV-1"), RechercheCV_->text());
    EtatListeCV& e = liste_->etat();
    e.NbContacts = QStringLiteral("CV");
    e.Filtre = filtreNom(terme, readSetting(keys::ModeRapide));
    debug(QStringLiteral("Label14_Click"), QStringLiteral("Filtre"), e.Filtre);
    InitListeCV();
}

// Unlike the other two searches this one sets no filter and does not rebuild the list: it fills
// the skills criterion and leaves the rest to Soumettre. Without that hook it changes nothing.
void FormCV::rechercheMotsCles(const QString& terme)
{
    if (!crochets().Soumettre)
        return;
    Sablier s;
    Frame6_->hide();
    reinitialiserCriteres();
    remettreRecherche(terme);
    debug(QStringLiteral("LoupeCV_Click"), QStringLiteral("RechercheCV-3"), terme);
    // Written after the reset, which may clear the criteria. The open window's box gets the same
    // text, so field and window agree when Soumettre runs.
    state().setField(liste_cv::ChampCompetences, terme);
    if (FormFiltreCV* w = formFiltreCV())
        if (auto* b = w->controle<QPlainTextEdit>(QStringLiteral("Competences")))
            b->setPlainText(terme);
    crochets().Soumettre();
}

// text() returns a copy, so the term survives the reset inside the search even if that empties the
// box.
void FormCV::Label10_Click() { rechercheFonction(RechercheCV_->text()); }

void FormCV::Label14_Click() { rechercheNom(RechercheCV_->text()); }

void FormCV::LoupeCV_Click()
{
    const QString terme = RechercheCV_->text();
    if (terme.isEmpty()) {
        // The quick search is told of the empty click too, before the message stops the user.
        recherche_.cliquer(terme);
        AfficherMessage(QStringLiteral("Veuillez saisir un terme à rechercher"), 0);
        RechercheCV_->setFocus();
        return;
    }
    // The counter and the previous term are logged before cliquer runs, so the log shows the state
    // from which the click started.
    debug(QStringLiteral("LoupeCV_Click"), QStringLiteral("Cpteur-0"), QString::number(recherche_.Cpteur));
    debug(QStringLiteral("LoupeCV_Click"), QStringLiteral("OldRech-0"), recherche_.OldRech);
    debug(QStringLiteral("LoupeCV_Click"), QStringLiteral("RechercheCV-0"), terme);
    recherche_.cliquer(terme);
}

// Replaces the condition and rebuilds, with no reset of the criteria: words in bold and the page
// label stay as they were. The box is emptied on request, for filters that do not build on its
// text.
void FormCV::appliquerFiltre(const QString& filtre, bool viderRecherche)
{
    if (viderRecherche)
        RechercheCV_->clear();
    liste_->etat().Filtre = filtre;
    InitListeCV();
}

void FormCV::ShowCVJour1()
{
    const Database db = liste_->base();
    appliquerFiltre(filtreCVJour1(state().Utilisateur, state().MonService, db && db.isMySql(), Clock::today()), true);
}

void FormCV::ShowCVJour5()
{
    const Database db = liste_->base();
    RechercheCV_->clear();
    EtatListeCV& e = liste_->etat();
    e.Filtre = filtreCVJour5(state().Utilisateur, state().MonService, ADroit(16), db && db.isMySql(), Clock::today());
    // Option 4 is the grouping by date. If it is already chosen a rebuild is enough; otherwise the
    // button is checked and Tri_Click called directly, because setChecked does not emit clicked.
    if (e.TriCV == 4) {
        InitListeCV();
        return;
    }
    TriBoutons_[4]->setChecked(true);
    Tri_Click(4);
}

void FormCV::MenuDerniersCV_Click()
{
    // The criteria window is closed just when there are consulted candidates, but the filter is
    // replaced and the list rebuilt in both cases.
    if (!CVConsultes_.isEmpty())
        fermerFiltreCV();
    liste_->etat().Filtre = filtreDerniersCV(CVConsultes_);
    InitListeCV();
}

// The filter, the bold words and the quick search counter are cleared and the default grouping
// chosen before the rebuild, so the tree is built once in its final form. The label texts are set
// after it and shown by majAffichage.
void FormCV::ToutAfficher_Click()
{
    Sablier s;
    fermerFiltreCV();
    RechercheCV_->clear();
    EtatListeCV& e = liste_->etat();
    e.Filtre.clear();
    e.MotsEnGras.clear();
    recherche_.Cpteur = 0;
    AppliquerTriDefaut();
    // The whole list is what the label promises: it is shown at once.
    InitListeCV();
    e.ToutAfficher = QStringLiteral("Candidats");
    e.ToutAfficherSouligne = false;
    majAffichage();
}

// Chooses the grouping without rebuilding; the caller must call InitListeCV afterwards, as
// ToutAfficher_Click does. vtridefEC_ is up for the duration, marking that the button changes come
// from the setting and not from the user.
void FormCV::AppliquerTriDefaut()
{
    vtridefEC_ = true;
    const QString v = readSetting(keys::TriCVDef);
    // 0 stands for a setting that is none of the four fixed names and is taken as a column name.
    // "Dpt" gives 3, so button 3 is checked and TriCV becomes 3.
    int index = 0;
    if (v == QLatin1String("Statut"))
        index = 1;
    else if (v == QLatin1String("Secteur"))
        index = 2;
    else if (v == QLatin1String("Dpt"))
        index = 3;
    else if (v == QLatin1String("Date"))
        index = 4;
    EtatListeCV& e = liste_->etat();
    if (index == 0) {
        // A setting that names no CV column (empty on a new installation) would list every
        // candidate in one group: the status grouping is kept instead.
        const QString avant = e.Tri0;
        // The column is tried out by placing it in the state and asking colonneChoisie. If that
        // finds none, the former value is put back and option 1 is used: an empty setting ends
        // with TriCV at 1 and Tri0 unchanged.
        e.Tri0 = v;
        if (liste_->colonneChoisie().isEmpty()) {
            e.Tri0 = avant;
            index = 1;
        } else {
            TriBoutons_[0]->setText(v);
            TriBoutons_[0]->setVisible(true);
        }
    }
    TriBoutons_[index]->setChecked(true);
    e.TriCV = index;
    vtridefEC_ = false;
}

void FormCV::MenuChampCat_Click(int index)
{
    const QList<EntreeChampCat>& champs = menuChampCat();
    // An index outside the table is ignored, so the grouping and the list stay as they are.
    if (index < 0 || index >= champs.size())
        return;
    EtatListeCV& e = liste_->etat();
    e.Tri0 = champs[index].colonne;
    TriBoutons_[0]->setText(e.Tri0);
    TriBoutons_[0]->setVisible(true);
    // From another grouping the option is switched through Tri_Click. When option 0 is already in
    // force just its column has changed, and a rebuild is enough.
    if (e.TriCV != 0) {
        TriBoutons_[0]->setChecked(true);
        Tri_Click(0);
    } else {
        InitListeCV();
    }
}

void FormCV::LPage_Click(int index)
{
    EtatListeCV& e = liste_->etat();
    if (index == 0) {
        // Going back to the first page clears the three paging markers, so the search submitted
        // below starts from the beginning. The labels are reset even if there is no hook to run
        // it.
        state().setField(fields::FormFiltreCV::Dernier, QStringLiteral("-1"));
        state().setField(fields::FormFiltreCV::ValDepart, QStringLiteral("-1"));
        state().setField(fields::FormFiltreCV::PrecTexte, QString());
        e.CouleurPageSuivante = PageActive;
        e.PageCourante = QStringLiteral("Page 1");
        majAffichage();
        if (crochets().Soumettre)
            crochets().Soumettre();
        return;
    }
    // The colour doubles as the flag for a next page: anything but PageActive means the label is
    // inactive and the click is dropped.
    if (e.CouleurPageSuivante != PageActive || !crochets().Soumettre)
        return;
    Sablier s;
    // "Page " is five characters long, so "Page 3" leaves "3" and becomes "Page 4". Changing the
    // wording of the label breaks this count.
    e.PageCourante = QStringLiteral("Page ") + QString::number(nombreEnTete(e.PageCourante.mid(5)) + 1);
    majAffichage();
    crochets().Soumettre();
}

// --- Menus of the panel ------------------------------------------------------------------

void FormCV::BoutonOrv3_Click()
{
    // The entries are enabled afresh at each opening, since the consulted candidates, the base and
    // the installed windows can change between two clicks.
    action(menuFiltre_, QStringLiteral("MenuDerniersCV"))->setEnabled(!CVConsultes_.isEmpty());
    const Database db = liste_->base();
    // The graphic filter needs its hook and is ruled out on MySQL. With no base at all, the hook
    // alone decides.
    action(menuFiltre_, QStringLiteral("MenuCVFiltreGraphique"))
        ->setEnabled(!(db && db.isMySql()) && bool(crochets().FormGraph));
    QAction* perso = action(menuFiltre_, QStringLiteral("MenuCVFiltrePerso"));
    perso->setEnabled(fenetreEnregistree(fields::FormFiltreCV::Window));
    montrerMenu(menuFiltre_, perso);
}

void FormCV::Image5_Click()
{
    const bool filtre = !liste_->etat().Filtre.isEmpty();
    // These two positions of menuChampCat() are offered just when a filter is in force; the other
    // groupings are not touched here.
    for (int i : {15, 16})
        action(menuChampCat_, QStringLiteral("MenuChampCatItem%1").arg(i))->setEnabled(filtre);
    montrerMenu(menuChampCat_, nullptr);
}

void FormCV::Image8_Click()
{
    // The size is read from the count text of the list, so that text must be current when the menu
    // opens. The two campaign entries also need their hook.
    const bool masse = acl::actionsDeMasse(acl::tailleListe(liste_->etat().NbContacts));
    const bool campagnes = bool(crochets().FormMailing);
    action(menuParamCV_, QStringLiteral("MenuPnEnvoiEmail"))->setEnabled(masse && campagnes);
    action(menuParamCV_, QStringLiteral("mEnvoiSMSListe"))->setEnabled(masse && campagnes);
    action(menuParamCV_, QStringLiteral("MenuPnChangerCat"))->setEnabled(masse);
    action(menuParamCV_, QStringLiteral("MenuPnAjoutPanier"))->setEnabled(masse);
    montrerMenu(menuParamCV_, nullptr);
}

// --- Actions on the whole list -----------------------------------------------------------

void FormCV::ExportCSV_Click()
{
    EtatListeCV& e = liste_->etat();
    // The question is put just when confirmerVolume asks for it at this size; otherwise the export
    // starts at once. Any answer but yes gives up before a query is built.
    if (acl::confirmerVolume(acl::tailleListe(e.NbContacts))
        && AfficherMessage(QStringLiteral("Confirmez-vous l'export des ") + NbContacts_->text() + QStringLiteral(" ?"), 4)
               != ReponseOui)
        return;
    Database db = liste_->base();
    const QString sql = acl::requeteExport(e.Filtre, readSetting(keys::LibelleFree), db);
    // The hourglass starts after the question, so it does not cover the message box.
    Sablier s;
    ExporterCSV(sql);
}

void FormCV::ImprimerListeCV_Click()
{
    // Tested first, so the user is not asked to confirm a print that has no window to run it.
    if (!crochets().ImprimerRequete)
        return;
    EtatListeCV& e = liste_->etat();
    if (acl::confirmerVolume(acl::tailleListe(e.NbContacts))
        && AfficherMessage(QStringLiteral("Confirmez-vous l'impression des") + NbContacts_->text() + QStringLiteral(" ?"), 4)
               != ReponseOui)
        return;
    Database db = liste_->base();
    const QString sql = acl::requeteImpression(e.Filtre, db);
    Sablier s;
    crochets().ImprimerRequete(acl::TitreImpression, sql);
}

// Prints the fixed query by status, whatever filter the list has, and therefore asks for no
// confirmation.
void FormCV::NbContacts_Click()
{
    if (!crochets().ImprimerRequete)
        return;
    Sablier s;
    crochets().ImprimerRequete(acl::TitreParStatut, acl::RequeteParStatut);
}

void FormCV::NbContactsFiltre_DblClick()
{
    // Asked only of a user who may run it.
    if (!ADroit(acl::DroitRequete)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les habilitations pour exécuter une requête sur la base."), 0);
        return;
    }
    const QString sql = saisie(QStringLiteral("Requête"), QStringLiteral("Orvelle"));
    if (sql.isEmpty())
        return;
    Database db = liste_->base();
    acl::executerRequeteSaisie(sql, db);
}

void FormCV::campagne(const QString& type)
{
    // The recipients are taken from the tree as it stands, not from the filter. An empty condition
    // means nobody to write to, and no campaign window opens.
    const QString condition = acl::destinatairesListe(*arbre_);
    if (condition.isEmpty() || !crochets().FormMailing)
        return;
    Sablier s;
    QApplication::processEvents();
    // The condition travels through this shared field, so it has to be written before the hook is
    // called with the campaign type.
    state().setField(fields::Principale::Filtre, condition);
    crochets().FormMailing(type);
}

void FormCV::mEnvoiSMSListe_Click() { campagne(QStringLiteral("SMS")); }

// Writes one category to all the candidates matched by the list's condition, then refreshes the
// tree and the card. An empty name cancels. With an empty Filtre the update carries no condition
// and covers the whole CV table.
void FormCV::changerCategorie()
{
    const QString statut = saisie(QStringLiteral("Nom de la catégorie"), QStringLiteral("Orvelle"));
    if (statut.isEmpty())
        return;
    // The condition of the list, in its " where " form: only its first "and" becomes "where".
    QString f = liste_->etat().Filtre;
    // Just an "and" within the first few characters is replaced: for " and Age > 30", p is 1 and
    // the result is " where  Age > 30". A condition that already contains "where" is left as it
    // is. The test is case-sensitive.
    const qsizetype p = f.indexOf(QStringLiteral("and"));
    if (!f.contains(QStringLiteral("where")) && p >= 0 && p <= 3)
        f = QStringLiteral(" where ") + f.mid(p + 3);
    Database db = liste_->base();
    // The typed name goes through filterLiteral to become an SQL literal. A failed update shows
    // the base's message, and the list is still rebuilt below.
    if (db && !db.execute(QStringLiteral("Update CV set StatutCV = ") + filterLiteral(statut) + QLatin1Char(' ') + f))
        AfficherMessage(db.lastError().description, 0);
    ViderCacheCV();
    InitListeCV();
    // The card may show one of the changed candidates, so it is asked to follow the new status
    // when it exists.
    if (FicheCVWidget* fiche = ficheCV())
        fiche->suivreStatut();
}

// --- Basket ------------------------------------------------------------------------------

void FormCV::majPanier()
{
    // The labels do not follow panier_ by themselves: each method here that changes the basket
    // calls majPanier afterwards.
    LibPanier_->setText(panier_.LibPanier.trimmed());
    FramePanier_->setVisible(panier_.visible);
}

void FormCV::MenuAjoutPanier_Click()
{
    // The tree's selection is passed along with the number and name held by the card's fields; the
    // basket itself decides what to add.
    panier_.ajouterCandidat(liste_->etat().SelectionCV, state().fieldText(fields::FormCV::Num),
                            state().fieldText(fields::FormCV::Prenom),
                            state().fieldText(fields::FormCV::Nom));
    majPanier();
}

void FormCV::MenuPnAjoutPanier_Click()
{
    panier_.ajouterListe(*arbre_, liste_->etat().Filtre, state().fieldText(fields::FormCV::Prenom),
                         state().fieldText(fields::FormCV::Nom));
    majPanier();
}

// The basket is shown as an ordinary filter, replacing the one in force; the text in the search
// box is not cleared.
void FormCV::LibPanier_Click()
{
    liste_->etat().Filtre = panier_.filtre();
    InitListeCV();
}

void FormCV::Image7_Click()
{
    panier_.vider();
    majPanier();
}

// --- Set-aside CV files ------------------------------------------------------------------

void FormCV::MenuKoForcer_Click()
{
    Sablier s;
    // The tree is built again with the new candidate and without the file set aside.
    forcerCreation(state().fieldText(fields::FormCV::NomFichier), souris_->etat().CleFichierKO, *arbre_,
                   [this](qint64 n) {
                       // Runs with the number of the candidate created. The cache is emptied
                       // before the rebuild, and the card comes last, once the tree has been built
                       // with the new candidate.
                       ViderCacheCV();
                       InitListeCV();
                       AfficherItem(n);
                   });
}

void FormCV::MenuKoSupprimer_Click()
{
    supprimerFichiersKO(state().fieldText(fields::FormCV::NomFichier), souris_->etat().CleFichierKO, *arbre_,
                        [this] {
                            // The view is emptied as well as hidden, so the text of a deleted file
                            // does not come back when the view is next shown.
                            VueFichier_->clear();
                            VueFichier_->hide();
                        });
}

void FormCV::Image9_Click()
{
    Sablier s;
    // Emptied first, so that the rebuild reads the candidates from the base again and not from the
    // cache.
    ViderCacheCV();
    InitListeCV();
}

void FormCV::AfficherItem(qint64 num)
{
    VueFichier_->hide();
    // The card notes the candidates it shows (never one it refused).
    if (crochets().AfficherItem) {
        // With the hook in place the card sets its own fields and notes the candidate, so the
        // method returns before doing either a second time. Without it, the number and the note
        // are all that is recorded.
        crochets().AfficherItem(num);
        return;
    }
    state().setField(fields::FormCV::Num, QString::number(num));
    noterCVConsulte(CVConsultes_, num);
}

}
