/*
 * Shows one event card at a time and turns what the person does in it into calls on carte_, the
 * CarteAction that holds the values and the rules. Control runs in a loop: a signal or eventFilter
 * changes the card, then afficher() copies the whole card back into the widgets. The flag
 * miseAJour_ keeps that copy from being taken for typing. The buttons' actions return a Suite,
 * which apres() turns into closing or redrawing. The window deletes itself on close, so a pointer
 * to it must not be kept across a close or a call to nouvelleFormAction.
 */
#include "agenda/ui/FormAction.h"

#include "agenda/AgendaHooks.h"
#include "agenda/CalendarHooks.h"
#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormListeActions.h"
#include "shared/Clock.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "events/FormActionFields.h"
#include "shared/CompanyScreen.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/WindowHelpers.h"
#include "users/Rights.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

namespace orv::agenda {

namespace {

// The guarded pointer turns null by itself when the window is deleted, which is how formAction()
// comes to return null after a close.
QPointer<FormAction>& instance()
{
    static QPointer<FormAction> f;
    return f;
}

// The card keeps CR LF line ends; the text box shows plain line feeds.
QString versCarte(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }
// afficher() compares the text box with this form; with the CR LF ends left in, a text of several
// lines would differ at each redraw and be set again.
QString versBoite(QString t) { return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QLabel* libelle(QWidget* parent, const QString& texte, int x, int y, int w = 110)
{
    auto* l = new QLabel(texte, parent);
    l->setGeometry(x, y, w, 20);
    l->setStyleSheet(QStringLiteral("color: rgb(51,85,170);"));
    return l;
}

QLineEdit* champTexte(QWidget* parent, int x, int y, int w)
{
    auto* e = new QLineEdit(parent);
    e->setGeometry(x, y, w, 22);
    return e;
}

QListWidget* listeCachee(QWidget* parent, int x, int y, int w, int h)
{
    auto* l = new QListWidget(parent);
    l->setGeometry(x, y, w, h);
    l->hide();
    return l;
}

}  // namespace

// Null when there is no card. A card that has just closed can still be returned, hidden, until its
// deferred deletion has run.
FormAction* formAction() { return instance(); }

// Replaces the current card without a question, since a close made by the program is not
// spontaneous; callers that care about unsaved input must ask before.
FormAction* nouvelleFormAction()
{
    if (FormAction* f = instance()) {
        f->close();
        // Deleted at once rather than left to the deferred deletion: the destructor sets the
        // Visible field to false, and running later it would undo the true that the new card's
        // showEvent writes.
        delete f;
    }
    auto* f = new FormAction;
    instance() = f;
    f->centrer();
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

// The order matters: the builders create the widgets, the pick lists come after them so that they
// lie above the fields they cover, and relier() and afficher() use pointers that all of these
// steps have set.
FormAction::FormAction(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FormAction"));
    setWindowTitle(QStringLiteral("Evènement / Action"));
    setFixedSize(780, 520);

    construireEntete();
    construireTexte();
    construireDeduites();
    construireMiniCalendrier();
    construireBoutons();

    listeSoc_ = listeCachee(this, 120, 34, 380, 180);
    listeUtilisateurs_ = listeCachee(this, 120, 62, 200, 150);
    listeUtilisateurs_->setObjectName(QStringLiteral("ListeUtilisateurs"));
    listeActions_ = listeCachee(this, 400, 328, 220, 180);
    listeDuree_ = listeCachee(this, 80, 328, 120, 170);
    listeDuree_->addItems(agenda::listeDurees());
    listeActions_->addItems(TypesAct());

    timer_ = new QTimer(this);
    // Ten times a second, while something is highlighted, the card moves its fade on one step and
    // is redrawn. With an empty highlight the tick returns at once. This repeated redraw is why
    // afficher() must leave unchanged boxes untouched.
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (carte_.surlignage.isEmpty())
            return;
        carte_.fondu();
        afficher();
    });
    timer_->start();

    relier();

    // The day panel's bold days and tool tips show on the card's month when both show the same
    // one, from the card's first drawing on.
    carte_.grillePanneau = []() -> const GrilleMois* {
        FormListeActions* p = formListeActions();
        return p && p->isVisible() ? &p->panneau().grille : nullptr;
    };
    carte_.grille = AfficherMois(Clock::today(), carte_.grillePanneau());

    TraduireFormulaire(this);
    afficher();
}

// What the event concerns and whom it is given to, with their pickers.
void FormAction::construireEntete()
{
    libelle(this, QStringLiteral("Concernant"), 12, 12);
    societe_ = champTexte(this, 120, 10, 330);
    libelle(this, QStringLiteral("Affecté à"), 12, 40);
    utilisateur_ = champTexte(this, 120, 38, 200);
    utilisateur_->setObjectName(QStringLiteral("Utilisateur"));
    utilisateur_->setReadOnly(true);
    // The arrows and the question mark are plain labels with no click signal. eventFilter receives
    // their presses and tells them apart by object name, so changing a name here without changing
    // it there makes the label dead.
    auto* choixUtil = new QLabel(QStringLiteral("▼"), this);
    choixUtil->setObjectName(QStringLiteral("Image1_1"));
    choixUtil->setGeometry(324, 38, 20, 22);
    auto* choixSoc = new QLabel(QStringLiteral("▼"), this);
    choixSoc->setObjectName(QStringLiteral("Image1_2"));
    choixSoc->setGeometry(454, 10, 20, 22);
    auto* image5 = new QLabel(QStringLiteral("?"), this);
    image5->setObjectName(QStringLiteral("Image5"));
    image5->setToolTip(QStringLiteral("Rechercher la société citée"));
    image5->setGeometry(478, 10, 22, 22);
    for (QLabel* l : {choixUtil, choixSoc, image5})
        l->installEventFilter(this);
}

// The text typed in plain words, the fields below derived from it.
void FormAction::construireTexte()
{
    texte_ = new QPlainTextEdit(this);
    texte_->setObjectName(QStringLiteral("TexteAction"));
    texte_->setGeometry(12, 70, 488, 150);
    texte_->setToolTip(QStringLiteral("Saisir ici en langage naturel votre action information ou évènement"));
    frame1_ = new QLabel(QStringLiteral("Les champs ci-dessous s'initialiseront automatiquement"), this);
    frame1_->setGeometry(12, 226, 488, 20);
    frame1_->setStyleSheet(QStringLiteral("color: rgb(128,128,128); font-style: italic;"));
}

// What the analysis of the text found: date, time, type, duration, recurrence, nature.
void FormAction::construireDeduites()
{
    auto* deduites = new QLabel(QStringLiteral("Informations déduites de la saisie"), this);
    deduites->setGeometry(12, 250, 300, 20);
    deduites->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(51,85,170);"));
    libelle(this, QStringLiteral("Date"), 12, 278, 60);
    jourJ_ = champTexte(this, 80, 276, 100);
    jourJ_->setObjectName(QStringLiteral("JourJ"));
    libelle(this, QStringLiteral("Heure"), 190, 278, 50);
    heure_ = champTexte(this, 240, 276, 60);
    heure_->setPlaceholderText(QStringLiteral("HH:MM"));
    libelle(this, QStringLiteral("Type d'action"), 310, 306, 90);
    type_ = champTexte(this, 400, 304, 200);
    type_->setReadOnly(true);
    auto* choixType = new QLabel(QStringLiteral("▼"), this);
    choixType->setObjectName(QStringLiteral("Image1_0"));
    choixType->setGeometry(602, 304, 16, 22);
    libelle(this, QStringLiteral("Durée"), 12, 306, 60);
    duree_ = champTexte(this, 80, 304, 100);
    duree_->setReadOnly(true);
    // This arrow has no object name; eventFilter recognises it by its pointer, as it does
    // analyse_.
    dureeBouton_ = new QLabel(QStringLiteral("▼"), this);
    dureeBouton_->setGeometry(182, 304, 16, 22);
    libelle(this, QStringLiteral("Périodicité"), 200, 334, 80);
    periodicite_ = champTexte(this, 280, 332, 110);
    periodicite_->setReadOnly(true);
    libelle(this, QStringLiteral("Date de fin"), 12, 334, 70);
    dateFin_ = champTexte(this, 80, 332, 100);

    auto* natureTitre = new QLabel(QStringLiteral("Nature de l'évènement"), this);
    natureTitre->setGeometry(12, 364, 200, 20);
    const QStringList legendes{QStringLiteral("Information"), QStringLiteral("Action programmée individuelle"),
                               QStringLiteral("Evènement collectif"), QStringLiteral("Affectation - Planning"),
                               QStringLiteral("Tâche à réaliser")};
    for (int i = 0; i < 5; ++i) {
        natures_[size_t(i)] = new QRadioButton(legendes[i], this);
        // Two columns, filled row by row: button 3 stands at x = 12 + 250 = 262 and y = 388 + 24 =
        // 412, button 4 alone in the third row at x = 12 and y = 436.
        natures_[size_t(i)]->setGeometry(12 + (i % 2) * 250, 388 + (i / 2) * 24, 240, 22);
        // Qt refuses to uncheck the checked button of an auto-exclusive group. With that off,
        // afficher() can set each button from carte_.nature, and clear all five when the nature is
        // none of 0 to 4.
        natures_[size_t(i)]->setAutoExclusive(false);
        natures_[size_t(i)]->installEventFilter(this);
    }
    natures_[2]->setToolTip(QStringLiteral("Formation, Colloque, Séminaire, etc."));
    libelle(this, QStringLiteral("Créé le"), 12, 466, 60);
    creeLe_ = new QLabel(this);
    creeLe_->setGeometry(80, 466, 160, 20);
    // The name the analysis found, on a line of its own: beside "Créé le" it read as the
    // event's creation ("Créé le BERENGER").
    nomRecherche_ = new QLabel(this);
    nomRecherche_->setObjectName(QStringLiteral("NomRecherche"));
    nomRecherche_->setGeometry(350, 492, 170, 20);
    nomRecherche_->setToolTip(QStringLiteral("Nom reconnu dans la saisie, cherché parmi les sociétés"));
    infos_ = new QLabel(this);
    infos_->setGeometry(12, 492, 300, 20);
    analyse_ = new QLabel(QStringLiteral("◉"), this);
    analyse_->setObjectName(QStringLiteral("Image7"));
    analyse_->setGeometry(320, 490, 22, 22);
    for (QLabel* l : {choixType, dureeBouton_, analyse_})
        l->installEventFilter(this);
}

// Mini-calendar.
void FormAction::construireMiniCalendrier()
{
    auto* cadre = new QWidget(this);
    cadre->setGeometry(530, 10, 236, 200);
    cadre->setStyleSheet(QStringLiteral("background: white;"));
    auto* prec = new QLabel(QStringLiteral("◀"), cadre);
    prec->setObjectName(QStringLiteral("Label5_0"));
    prec->setGeometry(4, 4, 20, 20);
    auto* suiv = new QLabel(QStringLiteral("▶"), cadre);
    suiv->setObjectName(QStringLiteral("Label5_1"));
    suiv->setGeometry(212, 4, 20, 20);
    titreMois_ = new QLabel(cadre);
    titreMois_->setGeometry(28, 4, 180, 20);
    titreMois_->setAlignment(Qt::AlignCenter);
    // The week header " L  M  M  J   V   S   D", one letter over each column.
    for (int k = 0; k < 7; ++k) {
        auto* lettre = new QLabel(QString(QStringLiteral("LMMJVSD")[k]), cadre);
        lettre->setGeometry(4 + k * 32, 26, 30, 18);
        lettre->setAlignment(Qt::AlignCenter);
    }
    // Six rows of seven days. Cell 9 is column 2 of row 1, so x = 4 + 64 = 68 and y = 46 + 24 =
    // 70. The index i is also the one used in carte_.grille.cellules and given to cliquerJour, so
    // the three must keep the same order.
    for (int i = 0; i < 42; ++i) {
        auto* j = new QLabel(cadre);
        j->setGeometry(4 + (i % 7) * 32, 46 + (i / 7) * 24, 30, 22);
        j->setAlignment(Qt::AlignCenter);
        j->installEventFilter(this);
        jours_[size_t(i)] = j;
    }
    prec->installEventFilter(this);
    suiv->installEventFilter(this);
}

// Valider, Effectué, Supprimer, Imprimer, Email and the calendars' settings.
void FormAction::construireBoutons()
{
    // Only place and wording are set here; afficher() decides which buttons are visible and
    // enabled.
    valider_ = new BoutonOrv(QStringLiteral("Valider et fermer"), this);
    valider_->setGeometry(560, 470, 200, 36);
    realise_ = new BoutonOrv(QStringLiteral("Effectué"), this);
    realise_->setToolTip(QStringLiteral("Marquer comme effectué"));
    realise_->setGeometry(630, 226, 130, 30);
    supprimer_ = new BoutonOrv(QStringLiteral("Supprimer"), this);
    supprimer_->setToolTip(QStringLiteral("Supprimer l'évènement"));
    supprimer_->setGeometry(630, 262, 130, 30);
    imprimer_ = new BoutonOrv(QStringLiteral("Imprimer"), this);
    imprimer_->setToolTip(QStringLiteral("Imprimer l'évènement"));
    imprimer_->setGeometry(630, 298, 130, 30);
    mail_ = new BoutonOrv(QStringLiteral("Email"), this);
    mail_->setToolTip(QStringLiteral("Envoyer un email de confirmation"));
    mail_->setGeometry(630, 334, 130, 30);
    parametres_ = new QLabel(QStringLiteral("⚙"), this);
    parametres_->setObjectName(QStringLiteral("Image3"));
    parametres_->setToolTip(QStringLiteral("Paramètrer la mise à jour d'autres agenda"));
    parametres_->setGeometry(630, 370, 24, 24);
    parametres_->setAlignment(Qt::AlignCenter);
    parametres_->setStyleSheet(QStringLiteral("font-size: 18px; color: rgb(72,113,162);"));
    parametres_->setCursor(Qt::PointingHandCursor);
    parametres_->installEventFilter(this);
    // A press in the company box also brings up the company's screen, see eventFilter.
    societe_->installEventFilter(this);
}

// The boxes, the pick lists and the buttons to what they do.
void FormAction::relier()
{
    texte_->installEventFilter(this);
    connect(texte_, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires when afficher() itself sets the text. Without this test the
        // redraw would feed its own text back to the card and start another redraw inside the
        // first.
        if (miseAJour_)
            return;
        carte_.setTexteAction(versCarte(texte_->toPlainText()));
        afficher();
    });
    jourJ_->installEventFilter(this);
    // textEdited fires for typing only, not for setText, so the line edits need no miseAJour_
    // test.
    connect(jourJ_, &QLineEdit::textEdited, this, [this](const QString& t) {
        carte_.setJourJ(t);
        afficher();
    });
    // No redraw follows here, unlike for the date: the box keeps what is being typed, and the
    // other fields wait for the next afficher().
    connect(heure_, &QLineEdit::textEdited, this, [this](const QString& t) { carte_.changerHeure(t); });
    // Typing only offers companies; choisirSociete runs when a line of the list is clicked. The
    // list needs two characters once outer blanks are removed: " D " hides it, "Du" opens it.
    connect(societe_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const auto items = carte_.societesCommencantPar(t);
        listeSoc_->clear();
        if (t.trimmed().size() < 2) {
            listeSoc_->hide();
            return;
        }
        for (const auto& [nom, n] : items) {
            auto* it = new QListWidgetItem(nom, listeSoc_);
            // The company number travels with the line, so the click below passes on the number as
            // well as the name, and two companies of the same name stay distinct.
            it->setData(Qt::UserRole, n);
        }
        listeSoc_->show();
        listeSoc_->raise();
    });
    connect(listeSoc_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        carte_.choisirSociete(it->text(), it->data(Qt::UserRole).toInt());
        listeSoc_->hide();
        afficher();
    });
    connect(listeUtilisateurs_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        carte_.choisirUtilisateur(it->text());
        listeUtilisateurs_->hide();
        afficher();
    });
    connect(listeActions_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        listeActions_->hide();
        carte_.choisirType(it->text());
        afficher();
    });
    connect(listeDuree_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        listeDuree_->hide();
        carte_.choisirDuree(it->text());
        afficher();
    });
    // The card does the work and answers with a Suite: Fermer closes the window, any other value
    // redraws it so that it shows the state the action left.
    connect(valider_, &BoutonOrv::Click, this, [this] { apres(carte_.Valider()); });
    connect(realise_, &BoutonOrv::Click, this, [this] { apres(carte_.Realise()); });
    connect(supprimer_, &BoutonOrv::Click, this, [this] { apres(carte_.Supprimer()); });
    // Printing leaves the card open.
    connect(imprimer_, &BoutonOrv::Click, this, [this] {
        // The hook is tested again at the click, although afficher() disables the button without
        // it. An empty card number is passed on as 0.
        if (agendaHooks().imprimerEvenement)
            agendaHooks().imprimerEvenement(carte_.num.toInt());
    });
    connect(mail_, &BoutonOrv::Click, this, [this] {
        if (agendaHooks().mailConfirmation)
            agendaHooks().mailConfirmation(carte_);
    });
}


// A card can be destroyed while still shown, without its hideEvent running, so the field is
// cleared here too.
FormAction::~FormAction()
{
    state().setField(fields::FormAction::Visible, false);
}

// Centres on the visible main window, found by its object name, otherwise on the screen's free
// area, otherwise on a fixed rectangle. For that last one the centre is (682, 383), and the 780 by
// 520 card goes to (292, 123).
void FormAction::centrer()
{
    QWidget* principale = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Principale" && w->isVisible())
            principale = w;
    const QRect zone = principale ? principale->geometry()
                                  : (screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768));
    move(zone.center() - QPoint(width() / 2, height() / 2));
}

// When the card finds no event the window is hidden and its deletion scheduled before this
// returns. A caller that goes on using the card must check for that, as ouvrirFicheEvenement does.
void FormAction::AfficherItem(qint32 numEvt)
{
    if (!carte_.AfficherItem(numEvt)) {
        fermer();
        return;
    }
    afficher();
}

void FormAction::teinter(QWidget* w, const QString& champ)
{
    const QColor c = QColor::fromRgb(carte_.fond(champ));
    w->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Copies the whole card into the widgets and is the single place where they are refreshed, so a
// handler changes carte_ first and calls this after. The card's values are not changed by the
// copy, since miseAJour_ silences the text box and setText does not emit textEdited.
void FormAction::afficher()
{
    miseAJour_ = true;
    const QString texteBoite = versBoite(carte_.texteAction);
    // Setting the text again would move the caret to the start and clear the undo history, so it
    // is done only on a real difference.
    if (texte_->toPlainText() != texteBoite) {
        const int pos = texte_->textCursor().position();
        texte_->setPlainText(texteBoite);
        QTextCursor c = texte_->textCursor();
        // The caret goes back to its place or, in a shorter text, to the end: position 20 in a
        // text now 12 characters long becomes 12.
        c.setPosition(std::min<int>(pos, int(texteBoite.size())));
        texte_->setTextCursor(c);
    }
    // Setting a line edit sends its caret to the end, even with the same text; skipping equal
    // values lets the person type in the middle of a box while the timer redraws.
    const auto poser = [](QLineEdit* e, const QString& v) {
        if (e->text() != v)
            e->setText(v);
    };
    poser(societe_, carte_.societe);
    poser(utilisateur_, carte_.utilisateur);
    poser(jourJ_, carte_.jourJ);
    poser(heure_, carte_.heure);
    poser(type_, carte_.typedAction);
    poser(duree_, carte_.duree);
    poser(periodicite_, carte_.periodicite);
    poser(dateFin_, carte_.dateFin);
    teinter(jourJ_, champ::JourJ);
    teinter(heure_, champ::Heure);
    teinter(type_, champ::TypedAction);
    teinter(duree_, champ::Duree);
    teinter(periodicite_, champ::Periodicite);
    teinter(dateFin_, champ::DateFin);
    for (int i = 0; i < 5; ++i) {
        natures_[size_t(i)]->setChecked(carte_.nature == i);
        if (carte_.nature == i)
            teinter(natures_[size_t(i)], champ::NatureEvenement);
        else
            natures_[size_t(i)]->setStyleSheet(QString());
    }
    jourJ_->setVisible(carte_.jourJVisible);
    const bool actif = carte_.analyseActive;
    // While the analysis is active these four boxes are filled from the text and locked against
    // typing. The type, the recurrence and the user are read-only in either mode and are not
    // touched here.
    for (QLineEdit* e : {jourJ_, heure_, duree_, dateFin_})
        e->setReadOnly(actif);
    analyse_->setText(actif ? QStringLiteral("◉") : QStringLiteral("○"));
    analyse_->setToolTip(actif ? QStringLiteral("Analyse sémantique activée")
                               : QStringLiteral("Analyse sémantique désactivée"));
    infos_->setText(analyse_->toolTip());
    creeLe_->setText(carte_.creeLe);
    nomRecherche_->setText(carte_.nomRecherche.isEmpty() ? QString() : QStringLiteral("Nom reconnu : ") + carte_.nomRecherche);
    frame1_->setVisible(carte_.frame1Visible);
    valider_->setVisible(carte_.validerVisible);
    realise_->setVisible(carte_.realiseVisible);
    supprimer_->setVisible(carte_.supprimerVisible);
    imprimer_->setVisible(carte_.imprimerVisible);
    imprimer_->setEnabled(bool(agendaHooks().imprimerEvenement));
    mail_->setVisible(carte_.mailVisible);
    mail_->setEnabled(bool(agendaHooks().mailConfirmation));
    parametres_->setEnabled(bool(calendarHooks().AfficherParam));
    titreMois_->setText(carte_.grille.titre);
    for (int i = 0; i < 42; ++i) {
        const CelluleJour& c = carte_.grille.cellules[size_t(i)];
        QLabel* l = jours_[size_t(i)];
        l->setText(c.texte);
        l->setToolTip(c.infobulle);
        l->setStyleSheet(QStringLiteral("color: %1; background: %2; font-weight: %3;")
                             .arg(QColor::fromRgb(c.couleur).name(), QColor::fromRgb(c.fond).name(),
                                  c.gras ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    carte_.publier();
    miseAJour_ = false;
}

// Returning true swallows the event, returning false lets the widget handle it as usual. The tests
// go from keys to the release on a nature button to mouse presses, and whatever is not a press
// leaves before the object names are compared.
bool FormAction::eventFilter(QObject* o, QEvent* e)
{
    if (o == texte_ && e->type() == QEvent::KeyPress) {
        // Keys that change nothing in the text (the Escape that closes the card, a move of the
        // caret) are no typing.
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Tab:
            return false;
        default:
            break;
        }
        // The card is told of the typing before the box has inserted the character; the new text
        // itself arrives afterwards through textChanged, because false is returned.
        carte_.taperTexte();
        for (QWidget* l : {static_cast<QWidget*>(listeSoc_), static_cast<QWidget*>(listeUtilisateurs_),
                           static_cast<QWidget*>(listeActions_)})
            l->hide();
        return false;
    }
    if (o == jourJ_ && e->type() == QEvent::KeyPress) {
        // Set at the key press, ahead of textEdited, so that closing the card asks about the
        // change. The validate button then depends on the user's right.
        carte_.modifie = true;
        valider_->setVisible(ADroit(2));
        return false;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        // The release is swallowed so that the radio button does not toggle itself; the card takes
        // the choice, and afficher() checks the matching button.
        for (int i = 0; i < 5; ++i)
            if (o == natures_[size_t(i)]) {
                carte_.choisirNature(i);
                afficher();
                return true;
            }
    }
    if (e->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(o, e);
    const QString nom = o->objectName();
    // The settings page of the scheduled actions.
    if (o == parametres_) {
        if (parametres_->isEnabled() && calendarHooks().AfficherParam)
            calendarHooks().AfficherParam(7);
        return true;
    }
    // The event's company on the company screen, brought forward; the box keeps its own click.
    if (o == societe_) {
        // A card without a company holds "-1" or an empty text, which reads as 0; both leave the
        // company screen alone. Otherwise the screen is brought forward before it is told which
        // company to show.
        const qint32 numSoc = carte_.numSoc.toInt();
        if (numSoc > 0) {
            amenerEcranSocietes();
            callCompanyScreen(companyScreen().AfficherItem, numSoc);
        }
        return false;
    }
    for (int i = 0; i < 42; ++i)
        if (o == jours_[size_t(i)]) {
            carte_.cliquerJour(i);
            afficher();
            return true;
        }
    if (nom == u"Label5_0" || nom == u"Label5_1") {
        // The right arrow goes one month forward, the left one back.
        carte_.moisCarte(nom == u"Label5_1" ? 1 : -1);
        afficher();
    } else if (nom == u"Image1_2") {
        // A second press closes the list. It is refilled at each opening, because typing in the
        // company box uses the same list for its own, narrower choice.
        listeSoc_->setVisible(!listeSoc_->isVisible());
        if (listeSoc_->isVisible()) {
            listeSoc_->clear();
            for (const auto& [texte, n] : carte_.listeSocietes()) {
                auto* it = new QListWidgetItem(texte, listeSoc_);
                it->setData(Qt::UserRole, n);
            }
            listeSoc_->raise();
        }
    } else if (nom == u"Image1_1") {
        listeUtilisateurs_->clear();
        listeUtilisateurs_->addItems(CarteAction::listeUtilisateurs());
        listeUtilisateurs_->setVisible(!listeUtilisateurs_->isVisible());
        listeUtilisateurs_->raise();
    } else if (nom == u"Image1_0") {
        listeActions_->setVisible(!listeActions_->isVisible());
        listeActions_->raise();
    } else if (o == dureeBouton_) {
        // Unlike the other arrows this one does not toggle: the list opens, or stays open, and
        // takes the keyboard focus. A choice or Escape closes it.
        listeDuree_->show();
        listeDuree_->raise();
        listeDuree_->setFocus();
    } else if (nom == u"Image5") {
        carte_.trouverSocieteDansTexte();
        afficher();
    } else if (o == analyse_) {
        carte_.activerAnalyse(!carte_.analyseActive);
        afficher();
    }
    return QWidget::eventFilter(o, e);
}

// The Visible field follows the window through showEvent, hideEvent and the destructor, so code
// elsewhere can read it without a pointer to the card.
void FormAction::showEvent(QShowEvent* e)
{
    state().setField(fields::FormAction::Visible, true);
    carte_.publier();
    QWidget::showEvent(e);
}

void FormAction::hideEvent(QHideEvent* e)
{
    state().setField(fields::FormAction::Visible, false);
    QWidget::hideEvent(e);
}

// Escape undoes one layer at a time. With the user list open over a modified card, the first press
// only hides the list, and the second one asks about saving.
void FormAction::keyPressEvent(QKeyEvent* e)
{
    if (e->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
    // An open pick list goes first.
    for (QListWidget* l : {listeSoc_, listeUtilisateurs_, listeActions_, listeDuree_})
        if (l->isVisible()) {
            l->hide();
            return;
        }
    if (fermetureAcceptee())
        fermer();
}

void FormAction::closeEvent(QCloseEvent* e)
{
    // The person's own close (the title bar, the window manager); the program's closes (a
    // fresh card, the stop) ask nothing.
    if (e->spontaneous() && !fermetureAcceptee()) {
        // A refused close leaves the window open and undeleted, with its input intact.
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

// Answers whether the window may go, after saving if the person wants it; it does not close
// anything itself.
bool FormAction::fermetureAcceptee()
{
    // No question for an unmodified card, nor for a new one whose text is blank. A stored event,
    // which has a number, is asked about even when its text has been emptied.
    if (!carte_.modifie || (carte_.num.isEmpty() && carte_.texteAction.trimmed().isEmpty()))
        return true;
    const int r = AfficherMessage(QStringLiteral("L'évènement a été modifié.\r\nVoulez-vous l'enregistrer avant de fermer "
                                                 "la fenêtre ? (Non : ce qui a été saisi est abandonné)"),
                                  4);
    if (r == ReponseNon)
        return true;
    // The box closed without an answer leaves the card as it is.
    if (r != ReponseOui)
        return false;
    // A save that the card does not let through cancels the closing as well, and the redraw shows
    // the state Valider left.
    if (carte_.Valider() == Suite::Garder) {
        afficher();
        return false;
    }
    return true;
}

void FormAction::apres(Suite s)
{
    if (s == Suite::Fermer)
        fermer();
    else
        afficher();
}

// hide() first takes the window away at once. close() then sends the close event even to a hidden
// window and schedules the deletion, so the calling method can still return through a live object.
void FormAction::fermer()
{
    hide();
    close();
}

}
