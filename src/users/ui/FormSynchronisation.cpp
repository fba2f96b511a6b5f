/*
 * Builds a window that copies data between the current database and another SQLite file, then runs
 * the pass through `moteur_`. A click on the button or on the underlined label goes to `lancer`,
 * which checks the two base names, raises `occupe_` and calls `SynchroniserBases` once, or twice
 * for the bilateral choice. `SynchroniserBases` reads its settings back from the widgets, so what
 * the window shows is what the pass uses. While the engine runs, its callbacks write progress text
 * and let events through, so `occupe_` is what keeps a second pass or a close from getting in.
 */
#include "users/ui/FormSynchronisation.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "database/FormSynchronisationFields.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "users/Bascule.h"
#include "users/Rights.h"

namespace orv {

namespace {

// Serves as a marker as well as a caption: `majBoutons` and `SynchroniserBases` compare the text
// of `baseActuelle_` with it to tell MySQL from a file path, so both sides must keep using this
// constant.
const QString kMySQL = QStringLiteral("Base de données MySQL");

QLabel* note(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setStyleSheet(QStringLiteral("color: rgb(96, 96, 96);"));
    l->setWordWrap(true);
    return l;
}

// `lecture` is true for the base that is only read, the source of the pass, and false for the one
// being updated.
Database ouvrirFichier(const QString& chemin, bool lecture)
{
    SqliteTarget t;
    t.path = chemin;
    t.readOnly = lecture;
    return Database::sqlite(t);
}

}

FormSynchronisation::FormSynchronisation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormSynchronisation"));
    setWindowTitle(QStringLiteral("Synchronisation de bases de données"));
    // Closing deletes the window, so the next `ouvrirFormSynchronisation` builds a fresh one with
    // default values.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumWidth(640);

    auto* haut = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Synchronisation - Mise à jour des données"), this);
    QFont f = titre->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    titre->setFont(f);
    haut->addWidget(titre);

    auto* grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Base actuelle"), this), 0, 0);
    baseActuelle_ = new QLineEdit(this);
    baseActuelle_->setObjectName(QStringLiteral("BaseActuelle"));
    baseActuelle_->setReadOnly(true);
    grille->addWidget(baseActuelle_, 0, 1, 1, 2);
    grille->addWidget(note(QStringLiteral("Base sur laquelle Lumacontact est actuellement connecté"), this), 1, 1, 1, 2);
    grille->addWidget(new QLabel(QStringLiteral("Autre base"), this), 2, 0);
    autreBase_ = new QLineEdit(this);
    autreBase_->setObjectName(QStringLiteral("AutreBase"));
    grille->addWidget(autreBase_, 2, 1);
    parcourir_ = new BoutonOrv(QStringLiteral("..."), this);
    parcourir_->setObjectName(QStringLiteral("Parcourir"));
    parcourir_->setFixedWidth(48);
    grille->addWidget(parcourir_, 2, 2);
    grille->addWidget(note(QStringLiteral("Base sur laquelle les données sont à récupérer ou doivent être mises à jour"), this),
                      3, 1, 1, 2);
    haut->addLayout(grille);

    sens_ = new QButtonGroup(this);
    const char* const sens[] = {"Mettre à jour la base actuelle avec les données de l'autre base",
                                "Mettre à jour l'autre base à partir des données de la base actuelle",
                                "Mise à niveau bilatérale"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(sens[i]), this);
        r->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The button's id is its index, which `sens()` returns and `lancer` compares with 2 for
        // the bilateral choice. Reordering the captions would change what each choice does.
        sens_->addButton(r, i);
        haut->addWidget(r);
    }
    sens_->button(0)->setChecked(true);

    auto* periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Synchroniser depuis les "), this));
    derniere_ = new QLineEdit(QStringLiteral("5"), this);
    derniere_->setObjectName(QStringLiteral("DerniereSynchro"));
    derniere_->setFixedWidth(60);
    periode->addWidget(derniere_);
    label5_ = new QLabel(QStringLiteral("<u>derniers jours</u>"), this);
    label5_->setObjectName(QStringLiteral("Label5"));
    label5_->setCursor(Qt::PointingHandCursor);
    label5_->setToolTip(QStringLiteral("Synchroniser seulement les liens CV / offres de la période"));
    // A QLabel has no plain click signal, so the release of the mouse button is caught in
    // `eventFilter`.
    label5_->installEventFilter(this);
    periode->addWidget(label5_);
    periode->addStretch(1);
    haut->addLayout(periode);

    info_ = new QLabel(this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setMinimumHeight(24);
    haut->addWidget(info_);

    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    synchroniser_ = new BoutonOrv(QStringLiteral("Synchroniser"), this);
    synchroniser_->setObjectName(QStringLiteral("BoutonOrv2"));
    interrompre_ = new BoutonOrv(QStringLiteral("Stopper"), this);
    interrompre_->setObjectName(QStringLiteral("Interrompre"));
    fermer_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("BoutonOrv1"));
    for (BoutonOrv* b : {synchroniser_, interrompre_, fermer_}) {
        b->setFixedWidth(130);
        boutons->addWidget(b);
    }
    haut->addLayout(boutons);

    connect(parcourir_, &BoutonOrv::Click, this, [this] {
        // `choisirFichier`, when set, replaces the file dialog. An empty result means nothing was
        // chosen and leaves the field as it was.
        const QString f = choisirFichier
                              ? choisirFichier()
                              : QFileDialog::getOpenFileName(this, QStringLiteral("Sélection de la base de données"),
                                                             QDir::homePath(),
                                                             QStringLiteral("Base de données Lumacontact (Lumacontact.dat DuranvalDB.dat)"),
                                                             nullptr, QFileDialog::ReadOnly);
        if (!f.isEmpty())
            autreBase_->setText(f);
    });
    connect(synchroniser_, &BoutonOrv::Click, this, [this] { lancer(false); });
    connect(interrompre_, &BoutonOrv::Click, this, [this] { moteur_.stopper(); });
    connect(fermer_, &BoutonOrv::Click, this, [this] { close(); });
    moteur_.info = [this](const QString& t) { info_->setText(t); };
    // Lets queued events run during the pass; without it the click on "Stopper" would not be
    // handled until the pass had returned.
    moteur_.pendant = [] { processPendingEvents(); };

    // The current base, and by default the local one as the other.
    const bool mysql = EstMySQL();
    baseActuelle_->setText(mysql ? kMySQL : QDir(state().Chemin).filePath(QStringLiteral("Lumacontact.dat")));
    // With MySQL the choice is locked on button 0, checked above, so the current base is the one
    // updated.
    for (int i = 0; i < 3; ++i)
        sens_->button(i)->setEnabled(!mysql);
    autreBase_->setText(baseLocale());
    // The default other base may be the current file itself. The field is then emptied, and
    // `lancer` asks for a location instead of refusing a base paired with itself.
    if (autreBase_->text() == baseActuelle_->text())
        autreBase_->clear();
    autreBase_->setFocus();
    majBoutons();
}

FormSynchronisation::~FormSynchronisation()
{
    // Needed besides `hideEvent`: once this destructor has run, the base class can no longer reach
    // this class's override.
    state().setField(fields::FormSynchronisation::Visible, false);
}

QRadioButton* FormSynchronisation::Option1(int i) const
{
    return qobject_cast<QRadioButton*>(sens_->button(i));
}

int FormSynchronisation::sens() const
{
    // `checkedId()` is -1 when no button is checked; that counts as direction 0.
    return sens_->checkedId() < 0 ? 0 : sens_->checkedId();
}

// Centres the window across the main window but down the screen. With a main window at left 100
// and 1000 wide, a screen at top 0 and 1040 high, and a size of 640 x 400, x is 100 + 500 - 320 =
// 280 and y is 520 - 200 = 320.
QPoint FormSynchronisation::placement(const QRect& principale, const QRect& ecran, const QSize& taille)
{
    return {principale.left() + principale.width() / 2 - taille.width() / 2,
            ecran.top() + ecran.height() / 2 - taille.height() / 2};
}

void FormSynchronisation::showEvent(QShowEvent* e)
{
    state().setField(fields::FormSynchronisation::Visible, true);
    QWidget::showEvent(e);
}

void FormSynchronisation::hideEvent(QHideEvent* e)
{
    state().setField(fields::FormSynchronisation::Visible, false);
    QWidget::hideEvent(e);
}

void FormSynchronisation::closeEvent(QCloseEvent* e)
{
    // The window holds the pass: it goes once the pass has ended.
    if (occupe_) {
        // A close request can arrive in the middle of `executer`, through the events let in by
        // `pendant`. Accepting it would lead to the deletion of `moteur_` while it is still at
        // work, so the pass is asked to stop and the window stays.
        moteur_.stopper();
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

bool FormSynchronisation::eventFilter(QObject* o, QEvent* e)
{
    if (o == label5_ && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        lancer(true);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

// Derives the enabled state of the controls from `occupe_` and the current base, so it must be
// called after each change of `occupe_`. "Stopper" is the reverse of the others.
void FormSynchronisation::majBoutons()
{
    const bool enCours = occupe_;
    synchroniser_->setEnabled(!enCours);
    fermer_->setEnabled(!enCours);
    parcourir_->setEnabled(!enCours);
    label5_->setEnabled(!enCours);
    interrompre_->setEnabled(enCours);
    const bool mysql = baseActuelle_->text() == kMySQL;
    for (int i = 0; i < 3; ++i)
        sens_->button(i)->setEnabled(!enCours && !mysql);
}

// Shared by the button (full pass) and the label (links only). The test of `occupe_` comes first
// because events handled during a pass can lead back here.
void FormSynchronisation::lancer(bool liensSeulement)
{
    if (occupe_)
        return;
    if (autreBase_->text().isEmpty()) {
        AfficherMessage(QStringLiteral("Veuillez indiquer l'emplacement de l'autre base"), 0);
        return;
    }
    if (baseActuelle_->text() == autreBase_->text()) {
        AfficherMessage(QStringLiteral("Vous ne pouvez synchroniser la base avec elle-même"), 0);
        return;
    }
    occupe_ = true;
    majBoutons();
    // Both directions, the current base first; the window shows the last one run.
    if (sens() == 2) {
        // `SynchroniserBases` takes its direction from `sens()`, so checking a button is how each
        // one is passed on. Afterwards `sens()` gives 1, no longer 2.
        sens_->button(0)->setChecked(true);
        SynchroniserBases(liensSeulement);
        sens_->button(1)->setChecked(true);
        SynchroniserBases(liensSeulement);
    } else {
        SynchroniserBases(liensSeulement);
    }
    occupe_ = false;
    majBoutons();
}

void FormSynchronisation::SynchroniserBases(bool liensSeulement)
{
    if (!ADroit(11))
        return;
    const bool mysql = baseActuelle_->text() == kMySQL;
    const int jours = periodeSynchro(derniere_->text());
    // A full pass writes back the number of days really used; a links-only pass leaves the field
    // as typed.
    if (!liensSeulement)
        derniere_->setText(QString::number(jours));

    ParametresSynchro p;
    // Only choice 1 on a file base writes to the other base. Choice 0 gives `VersActuelle`, and so
    // does MySQL whatever is checked.
    p.sens = sens() == 1 && !mysql ? SensSynchro::VersAutre : SensSynchro::VersActuelle;
    p.jours = jours;
    p.liensSeulement = liensSeulement;
    const bool actuelleSource = p.sens == SensSynchro::VersAutre;
    if (mysql) {
        p.actuelle.db = OuvrirBase();
        p.actuelle.fichiersDansBase = EstFichiersODBC();
        // The shared object is closed and emptied before `OuvrirBase` is called again, and the
        // engine receives the reopened one.
        p.rouvrirActuelle = [] {
            BaseCommune().close();
            BaseCommune() = Database();
            BaseCommune() = OuvrirBase();
            return BaseCommune();
        };
    } else {
        const QString chemin = baseActuelle_->text();
        p.actuelle.db = ouvrirFichier(chemin, actuelleSource);
        p.rouvrirActuelle = [chemin] { return ouvrirFichier(chemin, false); };
    }
    p.actuelle.dossier = state().Chemin;
    // The reverse of the flag used for the current file: with choice 1 the current file is
    // read-only and this one writable, with choice 0 the other way round.
    p.autre.db = ouvrirFichier(autreBase_->text(), !actuelleSource);
    p.autre.dossier = QFileInfo(autreBase_->text()).absolutePath();

    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    moteur_.executer(p);
    // Override cursors are stacked, so each set needs its own restore or the hourglass would stay
    // on the whole program.
    QGuiApplication::restoreOverrideCursor();
    if (mysql) {
        // The next user of the shared object opens it again.
        BaseCommune().close();
        BaseCommune() = Database();
    } else {
        p.actuelle.db.close();
    }
    p.autre.db.close();
}

void ouvrirFormSynchronisation()
{
    // The QPointer turns null when the closed window is deleted, so a stale pointer is not reused;
    // while the window lives, it is simply shown again.
    static QPointer<FormSynchronisation> ouverte;
    if (!ouverte) {
        ouverte = new FormSynchronisation;
        ouverte->adjustSize();
        // The screen stands in for the main window when no visible top-level widget is named
        // "Principale".
        QRect principale = QGuiApplication::primaryScreen()->availableGeometry();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("Principale") && w->isVisible())
                principale = w->frameGeometry();
        ouverte->move(FormSynchronisation::placement(principale, QGuiApplication::primaryScreen()->availableGeometry(),
                                                     ouverte->size()));
    }
    ouverte->show();
    ouverte->raise();
    ouverte->activateWindow();
}

}
