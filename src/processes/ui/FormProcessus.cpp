/*
 * Shows one process in boxes and lets the user edit, save or delete it. What is typed stays in the
 * controls until Valider: fiche() gathers the boxes into a record, which the processus functions
 * check and store, and afficherFiche() does the reverse for a process picked on the left. The task
 * and parameter lists are shared by the rows, so ligne_ remembers which row opened one, while
 * declencheur_ holds the index of the trigger chosen or loaded. Opening goes through
 * ouvrirFormProcessus, which reuses a window already open.
 */
#include "processes/ui/FormProcessus.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "processes/Definitions.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {

// The one place that knows the open window. QPointer turns null by itself when the window is
// destroyed, so instance() cannot return a pointer to a deleted window.
QPointer<FormProcessus>& ouverte()
{
    static QPointer<FormProcessus> w;
    return w;
}

QToolButton* image(const QString& texte, const QString& nom, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(texte);
    b->setObjectName(nom);
    b->setAutoRaise(true);
    // Without focus of its own, a click on the picture leaves the focus in an open pick list.
    // Otherwise eventFilter would hide the list on FocusOut first, and the click handler, finding
    // it hidden, would open it again instead of closing it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLabel* titre(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// 245 twips under the top of a picture, at 15 twips a pixel.
constexpr int kDecalageListe = 245 / 15;

}

FormProcessus::FormProcessus(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // Closing destroys the window and whatever was typed and not saved; the next opening builds a
    // new one with a freshly read list.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FormProcessus"));
    setWindowTitle(QStringLiteral("Définition des processus automatiques d'enchaînement de tâches"));

    auto* racine = new QHBoxLayout(this);
    auto* gauche = new QVBoxLayout;
    gauche->addWidget(titre(QStringLiteral("Processus existants"), this));
    ListeProcessus = new QListWidget(this);
    ListeProcessus->setObjectName(QStringLiteral("ListeProcessus"));
    ListeProcessus->setMinimumWidth(220);
    gauche->addWidget(ListeProcessus);
    racine->addLayout(gauche);

    auto* droite = new QVBoxLayout;
    auto* entete = new QGridLayout;
    entete->addWidget(new QLabel(QStringLiteral("Description du processus"), this), 0, 0);
    Description = new QLineEdit(this);
    Description->setObjectName(QStringLiteral("Description"));
    entete->addWidget(Description, 0, 1, 1, 2);
    Actif = new QCheckBox(QStringLiteral("Actif"), this);
    Actif->setObjectName(QStringLiteral("Actif"));
    Actif->setChecked(true);
    Confirmation = new QCheckBox(QStringLiteral("Confirmation manuelle"), this);
    Confirmation->setObjectName(QStringLiteral("Confirmation"));
    auto* cases = new QHBoxLayout;
    cases->addWidget(Actif);
    cases->addWidget(Confirmation);
    cases->addStretch();
    entete->addLayout(cases, 1, 1, 1, 2);
    entete->addWidget(new QLabel(QStringLiteral("Elément déclencheur"), this), 2, 0);
    Declencheur = new QLineEdit(this);
    Declencheur->setObjectName(QStringLiteral("Declencheur"));
    Declencheur->setReadOnly(true);
    entete->addWidget(Declencheur, 2, 1);
    Image1 = image(QStringLiteral("▼"), QStringLiteral("Image1"), this);
    entete->addWidget(Image1, 2, 2);
    entete->addWidget(new QLabel(QStringLiteral("Paramètre"), this), 3, 0);
    ParamDeclencheur = new QLineEdit(this);
    ParamDeclencheur->setObjectName(QStringLiteral("ParamDeclencheur"));
    entete->addWidget(ParamDeclencheur, 3, 1);
    Image4 = image(QStringLiteral("▼"), QStringLiteral("Image4"), this);
    Image4->hide();
    entete->addWidget(Image4, 3, 2);
    // Hidden box that carries the number of the process shown. "-1" stands for a process not saved
    // yet, which supprimerProcessus refuses to delete.
    Num = new QLineEdit(QStringLiteral("-1"), this);
    Num->setObjectName(QStringLiteral("Num"));
    Num->hide();
    entete->setColumnStretch(1, 1);
    droite->addLayout(entete);

    droite->addWidget(new QLabel(QStringLiteral("Type d'évènement jour J"), this));
    droite->addWidget(titre(QStringLiteral("Opérations subordonnées"), this));
    auto* grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("J+"), this), 0, 0);
    grille->addWidget(new QLabel(QStringLiteral("Tâche automatique à exécuter"), this), 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Paramètre 1"), this), 0, 3);
    grille->addWidget(new QLabel(QStringLiteral("Paramètre 2"), this), 0, 5);
    for (int i = 0; i < kLignes; ++i) {
        const QString n = QString::number(i);
        JPlus[i] = new QLineEdit(this);
        JPlus[i]->setObjectName(QStringLiteral("JPlus") + n);
        JPlus[i]->setMaximumWidth(48);
        TacheSub[i] = new QLineEdit(this);
        TacheSub[i]->setObjectName(QStringLiteral("TacheSub") + n);
        TacheSub[i]->setReadOnly(true);
        TacheSub[i]->setMinimumWidth(300);
        Image2[i] = image(QStringLiteral("▼"), QStringLiteral("Image2_") + n, this);
        ParamTacheSub[i] = new QLineEdit(this);
        ParamTacheSub[i]->setObjectName(QStringLiteral("ParamTacheSub") + n);
        // Lets eventFilter update Image3 when this box takes the focus, which also covers rows
        // filled by afficherFiche, where Image3 is not touched.
        ParamTacheSub[i]->installEventFilter(this);
        Image3[i] = image(QStringLiteral("▼"), QStringLiteral("Image3_") + n, this);
        Image3[i]->hide();
        ParamT2[i] = new QLineEdit(this);
        ParamT2[i]->setObjectName(QStringLiteral("ParamT2") + n);
        Suppr[i] = image(QStringLiteral("✕"), QStringLiteral("Suppr") + n, this);
        Suppr[i]->setToolTip(QStringLiteral("Supprimer cette tâche"));
        Suppr[i]->hide();
        grille->addWidget(JPlus[i], i + 1, 0);
        grille->addWidget(TacheSub[i], i + 1, 1);
        grille->addWidget(Image2[i], i + 1, 2);
        grille->addWidget(ParamTacheSub[i], i + 1, 3);
        grille->addWidget(Image3[i], i + 1, 4);
        grille->addWidget(ParamT2[i], i + 1, 5);
        grille->addWidget(Suppr[i], i + 1, 6);
        connect(Image2[i], &QToolButton::clicked, this, [this, i] { listeTaches(i); });
        connect(Image3[i], &QToolButton::clicked, this, [this, i] { listeParametreTache(i); });
        connect(Suppr[i], &QToolButton::clicked, this, [this, i] { supprimerLigne(i); });
    }
    grille->setColumnStretch(3, 1);
    grille->setColumnStretch(5, 1);
    droite->addLayout(grille);
    auto* note = new QLabel(QStringLiteral("Les tâches subordonnées s'appliqueront sur la société concernée dès "
                                           "l'apparition de cet évènement"),
                            this);
    note->setWordWrap(true);
    droite->addWidget(note);
    auto* boutons = new QHBoxLayout;
    Nouveau = new BoutonOrv(QStringLiteral("Nouveau"), this);
    Supprimer = new BoutonOrv(QStringLiteral("Supprimer"), this);
    Valider = new BoutonOrv(QStringLiteral("Valider"), this);
    Fermer = new BoutonOrv(QStringLiteral("Fermer"), this);
    for (BoutonOrv* b : {Nouveau, Supprimer, Valider, Fermer}) {
        b->setMinimumWidth(110);
        boutons->addWidget(b);
    }
    boutons->insertStretch(2);
    droite->addLayout(boutons);
    racine->addLayout(droite, 1);

    // The pick lists lie over the window, hidden until their picture opens them.
    auto liste = [this](const QString& nom) {
        auto* l = new QListWidget(this);
        l->setObjectName(nom);
        l->hide();
        l->setMinimumWidth(360);
        l->setMaximumHeight(200);
        l->installEventFilter(this);
        return l;
    };
    ListeDeclencheurs = liste(QStringLiteral("ListeDeclencheurs"));
    ListeTaches = liste(QStringLiteral("ListeTaches"));
    ListeParam0 = liste(QStringLiteral("ListeParam0"));
    ListeParam = liste(QStringLiteral("ListeParam"));
    // The order of these labels matters: choisirDeclencheur takes the row number in the list as
    // the trigger's index.
    ListeDeclencheurs->addItems(processus::libellesDeclencheurs());
    ListeTaches->addItems(processus::libellesTaches());

    connect(ListeProcessus, &QListWidget::itemClicked, this, &FormProcessus::montrerProcessus);
    connect(Image1, &QToolButton::clicked, this, &FormProcessus::basculerDeclencheurs);
    connect(ListeDeclencheurs, &QListWidget::itemClicked, this, &FormProcessus::choisirDeclencheur);
    connect(Image4, &QToolButton::clicked, this, &FormProcessus::listeParametreDeclencheur);
    connect(ListeParam0, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ParamDeclencheur->setText(item->text());
        ListeParam0->hide();
    });
    connect(ListeTaches, &QListWidget::itemClicked, this, &FormProcessus::choisirTache);
    connect(ListeParam, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        ParamTacheSub[ligne_]->setText(item->text());
        ListeParam->hide();
    });
    connect(Nouveau, &BoutonOrv::Click, this, &FormProcessus::nouveau);
    connect(Valider, &BoutonOrv::Click, this, &FormProcessus::EnregistrerProcessus);
    connect(Supprimer, &BoutonOrv::Click, this, &FormProcessus::supprimerProcessus);
    connect(Fermer, &BoutonOrv::Click, this, &QWidget::close);

    ouverte() = this;
    ChargerListeProcessus();
}

// Clears the registration only if it is this window's, so the end of an older window does not
// unregister a newer one that has taken its place.
FormProcessus::~FormProcessus()
{
    if (ouverte() == this)
        ouverte() = nullptr;
}

FormProcessus* FormProcessus::instance() { return ouverte(); }

void FormProcessus::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    TraduireFormulaire(this);
}

// Takes the texts as typed, without checks. The rows are written by index, so a new FicheProcessus
// must already hold kLignes of them.
processus::FicheProcessus FormProcessus::fiche() const
{
    processus::FicheProcessus f;
    f.num = Num->text();
    f.description = Description->text();
    f.actif = Actif->isChecked();
    f.confirmation = Confirmation->isChecked();
    f.declencheur = Declencheur->text();
    f.param = ParamDeclencheur->text();
    for (int i = 0; i < kLignes; ++i)
        f.lignes[i] = {JPlus[i]->text(), TacheSub[i]->text(), ParamTacheSub[i]->text(), ParamT2[i]->text()};
    return f;
}

// Overwrites the boxes and all the rows, so nothing typed for the previous process remains.
// value() yields an empty row when the record has fewer than kLignes, and the delete picture shows
// only on rows with a task label.
void FormProcessus::afficherFiche(const processus::FicheProcessus& f)
{
    Num->setText(f.num);
    Description->setText(f.description);
    Actif->setChecked(f.actif);
    Confirmation->setChecked(f.confirmation);
    Declencheur->setText(f.declencheur);
    ParamDeclencheur->setText(f.param);
    for (int i = 0; i < kLignes; ++i) {
        const processus::LigneTache l = f.lignes.value(i);
        JPlus[i]->setText(l.jour);
        TacheSub[i]->setText(l.tache);
        ParamTacheSub[i]->setText(l.p);
        ParamT2[i]->setText(l.q);
        Suppr[i]->setVisible(!l.tache.isEmpty());
    }
}

void FormProcessus::ChargerListeProcessus()
{
    ListeProcessus->clear();
    ListeProcessus->addItems(processus::ChargerListeProcessus());
}

void FormProcessus::montrerProcessus(QListWidgetItem* item)
{
    // The process is looked up by the text of its list entry, which may be out of date if the
    // process was deleted since the list was read. The reload then deletes item, so it must not be
    // used after that.
    const std::optional<processus::FicheProcessus> f = processus::lireProcessus(item->text());
    if (!f) {
        AfficherMessage(processus::kMessageIntrouvable, 0);
        ChargerListeProcessus();
        return;
    }
    afficherFiche(*f);
    const int k = processus::IndexDeclencheur(f->declencheur);
    declencheur_ = k < 0 ? 0 : k;
}

// Opens a list just below the top of the given control, kept inside the window on the right and 60
// to 200 pixels high. In a window 900 wide and 600 high, a control at x 700 gets its list at x 540
// (900 - 360); a list starting at y 500 is 100 high, one starting at y 580 is 60.
void FormProcessus::ouvrirListe(QListWidget* liste, QWidget* sous)
{
    const QPoint p = sous->mapTo(this, QPoint(0, kDecalageListe));
    const int largeur = std::max(liste->minimumWidth(), 360);
    liste->setGeometry(std::min(p.x(), std::max(0, width() - largeur)), p.y(), largeur,
                       std::min(200, std::max(60, height() - p.y())));
    liste->show();
    liste->raise();
    // The lists named in eventFilter close when they lose the focus, so they must have it first.
    liste->setFocus();
}

void FormProcessus::basculerDeclencheurs()
{
    ListeParam0->hide();
    if (ListeDeclencheurs->isVisible()) {
        ListeDeclencheurs->hide();
        return;
    }
    ouvrirListe(ListeDeclencheurs, Declencheur);
}

void FormProcessus::choisirDeclencheur(QListWidgetItem* item)
{
    Declencheur->setText(item->text());
    if (Description->text().isEmpty())
        Description->setText(item->text());
    ListeDeclencheurs->hide();
    declencheur_ = ListeDeclencheurs->row(item);
    // A parameter chosen for the previous trigger has no meaning for the new one.
    ParamDeclencheur->clear();
    if (declencheur_ == 2)
        JPlus[0]->setFocus();
    else
        ParamDeclencheur->setFocus();
    // When the parameter comes from a list, Image4 opens it and the box refuses typing; for other
    // triggers the picture is hidden and the user types.
    const bool liste = processus::parametreParListe(declencheur_);
    Image4->setVisible(liste);
    ParamDeclencheur->setReadOnly(liste);
}

void FormProcessus::listeParametreDeclencheur()
{
    if (ListeParam0->isVisible()) {
        ListeParam0->hide();
        return;
    }
    ListeParam0->clear();
    QString message;
    const QStringList choix = processus::choixParametreDeclencheur(declencheur_, &message);
    // A message means there is nothing to choose: the list stays closed and the focus goes to a
    // box to fill, the first day box for trigger 2.
    if (!message.isEmpty()) {
        (declencheur_ == 2 ? static_cast<QWidget*>(JPlus[0]) : ParamDeclencheur)->setFocus();
        AfficherMessage(message, 0);
        return;
    }
    ListeParam0->addItems(choix);
    ouvrirListe(ListeParam0, ParamDeclencheur);
}

void FormProcessus::listeTaches(int i)
{
    // Rows are filled from the top without gaps: choosing a task in row 3 needs a day in row 2.
    // Row 0 has no row above it to check.
    if (i > 0 && JPlus[i - 1]->text().isEmpty()) {
        AfficherMessage(processus::kMessageConsecutif, 0);
        JPlus[i - 1]->setFocus();
        return;
    }
    // Set before the list opens, because choisirTache gets only the item clicked. One list serves
    // all rows: while it is open, a click on another row's picture closes it.
    ligne_ = i;
    if (ListeTaches->isVisible()) {
        ListeTaches->hide();
        return;
    }
    ouvrirListe(ListeTaches, Image2[i]);
}

void FormProcessus::choisirTache(QListWidgetItem* item)
{
    TacheSub[ligne_]->setText(item->text());
    ListeTaches->hide();
    // The first parameter depends on the kind of task and is emptied; the second parameter and the
    // day stay as typed.
    ParamTacheSub[ligne_]->clear();
    Suppr[ligne_]->show();
    afficherImage3(ligne_);
    update();
}

// For two kinds, AlerteTous and RappelCourant, the picture that opens the parameter list is
// hidden. Other rows show it, even one without a task.
void FormProcessus::afficherImage3(int i)
{
    const int k = processus::IndexTache(TacheSub[i]->text());
    Image3[i]->setVisible(k != processus::tache::AlerteTous && k != processus::tache::RappelCourant);
}

void FormProcessus::listeParametreTache(int i)
{
    ligne_ = i;
    if (ListeParam->isVisible()) {
        ListeParam->hide();
        return;
    }
    ListeParam->clear();
    ListeParam->addItems(processus::choixParametreTache(processus::IndexTache(TacheSub[i]->text())));
    ouvrirListe(ListeParam, Image3[i]);
}

// Works on the boxes only: the stored process changes when Valider is pressed. All rows are
// rewritten because removing one can move those below it; the description and trigger boxes are
// not touched.
void FormProcessus::supprimerLigne(int i)
{
    if (AfficherMessage(processus::kQuestionSupprimerTache, 4) != ReponseOui)
        return;
    processus::FicheProcessus f = fiche();
    f.lignes = processus::supprimerLigne(f.lignes, i);
    for (int r = 0; r < kLignes; ++r) {
        JPlus[r]->setText(f.lignes[r].jour);
        TacheSub[r]->setText(f.lignes[r].tache);
        ParamTacheSub[r]->setText(f.lignes[r].p);
        ParamT2[r]->setText(f.lignes[r].q);
        Suppr[r]->setVisible(!f.lignes[r].tache.isEmpty());
    }
}

void FormProcessus::nouveau()
{
    processus::FicheProcessus f;
    f.declencheur.clear();
    afficherFiche(f);
    Description->setFocus();
}

// Takes the control name that verifierProcessus puts in Refus::champ. The names must match the
// strings here; an unlisted one leaves the focus where it is.
void FormProcessus::focus(const QString& champ)
{
    if (champ == QLatin1String("Declencheur"))
        Declencheur->setFocus();
    else if (champ == QLatin1String("Description"))
        Description->setFocus();
    else if (champ == QLatin1String("JPlus0"))
        JPlus[0]->setFocus();
    else if (champ == QLatin1String("TacheSub0"))
        TacheSub[0]->setFocus();
}

// A refused check ends the save before anything is written. If the base refuses the record, the
// boxes keep what was typed, so the user can try again.
void FormProcessus::EnregistrerProcessus()
{
    processus::FicheProcessus f = fiche();
    if (const std::optional<processus::Refus> r = processus::verifierProcessus(f)) {
        AfficherMessage(r->message, 0);
        focus(r->champ);
        return;
    }
    if (!processus::EnregistrerProcessus(f)) {
        AfficherMessage(QStringLiteral("Le processus n'a pas pu être enregistré : la base de données l'a refusé."), 0);
        return;
    }
    // The number now in the record goes back into the hidden box, so a further Valider or
    // Supprimer works on this process.
    Num->setText(f.num);
    ChargerListeProcessus();
}

void FormProcessus::supprimerProcessus()
{
    const QString num = Num->text().trimmed();
    if (num.isEmpty() || num == QLatin1String("-1")) {
        AfficherMessage(processus::kMessageAucunProcessus, 0);
        return;
    }
    if (AfficherMessage(processus::kQuestionSupprimerProcessus, 4) != ReponseOui)
        return;
    if (!processus::supprimerProcessus(num.toInt())) {
        AfficherMessage(QStringLiteral("Le processus n'a pas pu être supprimé : la base de données l'a refusé."), 0);
        return;
    }
    // The window starts afresh: list reloaded, boxes empty.
    ChargerListeProcessus();
    nouveau();
    // nouveau() leaves declencheur_, Image4 and the read-only state alone, so they are put back
    // here to their opening values.
    declencheur_ = 0;
    Image4->hide();
    ParamDeclencheur->setReadOnly(false);
}

// Hides a pick list once the focus leaves it, so a click in another box closes it, and refreshes
// Image3 when a row's first parameter box is entered. It only observes: the events still reach the
// controls.
bool FormProcessus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut
        && (watched == ListeDeclencheurs || watched == ListeTaches || watched == ListeParam))
        static_cast<QWidget*>(watched)->hide();
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < kLignes; ++i)
            if (watched == ParamTacheSub[i])
                afficherImage3(i);
    }
    return QWidget::eventFilter(watched, event);
}

// A second call finds the window through instance() and only brings it forward, keeping what is
// being typed. A new window is centred on its parent, when it has one.
void ouvrirFormProcessus()
{
    FormProcessus* w = FormProcessus::instance();
    if (!w) {
        // Owned by the main window, never by a passing window that would take it along.
        w = new FormProcessus(fenetrePrincipale());
        if (QWidget* p = w->parentWidget())
            w->move(p->geometry().center() - QPoint(w->sizeHint().width() / 2, w->sizeHint().height() / 2));
    }
    w->show();
    w->raise();
    w->activateWindow();
}

// Registers how to open the editor and its menu entry; the window itself is built when the
// callback runs.
void installFormProcessus()
{
    enregistrerFenetre(fenetre::Processus, [] { ouvrirFormProcessus(); },
                       menusys::EntreeMenu(QStringLiteral("processus"), menusys::Groupe::ParametrageFonctionnel,
                                           QStringLiteral("Processus automatiques"))
                           .avecNumero(18)
                           .avant(QStringLiteral("modeles")));
}

}
