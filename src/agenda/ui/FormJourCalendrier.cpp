/*
 * Shows one day's events for one user in a single top-level window, held by a QPointer that turns
 * null once the window is destroyed. The day changes through setDt, which the Précédent and
 * Suivant buttons and ouvrirFormJourCalendrier call: it stores the day, publishes it in the
 * program state and has ActualiserActions rebuild the rows. The user is the current row of a
 * hidden list, moved by the buttons with initials. Each row carries a key from which a click takes
 * the company to load.
 */
#include "agenda/ui/FormJourCalendrier.h"

#include "agenda/AgendaHooks.h"
#include "agenda/JourCalendrier.h"
#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormListeActions.h"
#include "events/FormActionFields.h"
#include "shared/Clock.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/CompanyScreen.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "users/Rights.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTreeWidget>

namespace orv::agenda {

namespace {

// Returned by reference so that the opening function can store a new window in it.
// WA_DeleteOnClose destroys the window after a close, and the QPointer then reads as null.
QPointer<FormJourCalendrier>& instanceJour()
{
    static QPointer<FormJourCalendrier> f;
    return f;
}

}  // namespace

FormJourCalendrier* formJourCalendrier() { return instanceJour(); }

FormJourCalendrier* ouvrirFormJourCalendrier(const QDate& jour)
{
    FormJourCalendrier* f = instanceJour();
    if (!f) {
        f = new FormJourCalendrier;
        instanceJour() = f;
    }
    f->show();
    f->raise();
    f->activateWindow();
    // The day is set on an existing window too, so asking again for the day already shown still
    // reloads its rows.
    f->setDt(jour);
    return f;
}

FormJourCalendrier::FormJourCalendrier(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FormJourCalendrier"));
    setWindowTitle(QStringLiteral("Détail journée"));
    setFixedSize(760, 470);

    // Never shown: the list only holds the names and the selection. Its row i and button i stand
    // for the same user because both are filled from the same names in the same order.
    utilisateurs_ = new QListWidget(this);
    utilisateurs_->hide();
    dateJour_ = new QLabel(this);
    dateJour_->setGeometry(12, 8, 400, 24);
    dateJour_->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: rgb(51,85,170);"));
    libUtilisateur_ = new QLabel(this);
    libUtilisateur_->setGeometry(420, 8, 320, 24);
    libUtilisateur_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The buttons start hidden and are shown once they have a user. With a step of 49 the last one
    // runs from x = 698 to 743, inside the 760 of the window.
    for (int i = 0; i < 15; ++i) {
        auto* b = new BoutonOrv(this);
        b->setGeometry(12 + i * 49, 38, 45, 26);
        b->hide();
        connect(b, &BoutonOrv::Click, this, [this, i] { choisirUtilisateur(i); });
        util_[size_t(i)] = b;
    }
    liste_ = new QTreeWidget(this);
    liste_->setGeometry(12, 72, 736, 320);
    liste_->setRootIsDecorated(false);
    liste_->setHeaderLabels({QStringLiteral("Heure"), QStringLiteral("Utilisateur"), QStringLiteral("Societe"),
                             QStringLiteral("Detail"), QString()});
    liste_->setColumnWidth(0, 130);
    liste_->setColumnWidth(1, 110);
    liste_->setColumnWidth(2, 170);
    liste_->setColumnWidth(3, 260);
    precedent_ = new BoutonOrv(QStringLiteral("Précédent"), this);
    precedent_->setGeometry(12, 404, 120, 30);
    suivant_ = new BoutonOrv(QStringLiteral("Suivant"), this);
    suivant_->setGeometry(140, 404, 120, 30);
    fermer_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    fermer_->setGeometry(628, 404, 120, 30);
    nouvelleAction_ = new QLabel(QStringLiteral("Evènement"), this);
    nouvelleAction_->setGeometry(280, 404, 330, 16);
    nouvelleAction_->setStyleSheet(QStringLiteral("color: rgb(51,85,170); text-decoration: underline;"));
    nouvelleAction_->installEventFilter(this);
    imprimer_ = new QLabel(QStringLiteral("Imprimer les évènements de la journée"), this);
    imprimer_->setGeometry(280, 424, 330, 16);
    imprimer_->setStyleSheet(nouvelleAction_->styleSheet());
    imprimer_->installEventFilter(this);
    connect(liste_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { cliquerLigne(it); });
    connect(suivant_, &BoutonOrv::Click, this, [this] { setDt(dt_.addDays(1)); });
    connect(precedent_, &BoutonOrv::Click, this, [this] { setDt(dt_.addDays(-1)); });
    connect(fermer_, &BoutonOrv::Click, this, [this] { close(); });

    // Place: the main window's middle across, the screen's middle down.
    QWidget* principale = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"Principale" && w->isVisible())
            principale = w;
    const QRect ecran = screen() ? screen()->availableGeometry() : QRect(0, 0, 1366, 768);
    // With a main window 1366 wide this gives 683 - 380 = 303. A main window narrower than this
    // one would give a negative place, which is brought back to 0.
    const int gauche = (principale ? principale->width() : ecran.width()) / 2 - width() / 2;
    move(std::max(0, gauche), std::max(0, ecran.height() / 2 - height() / 2));
    TraduireFormulaire(this);

    dateJour_->setText(dateJourLongue(Clock::today()));
    const QStringList noms = utilisateursVisibles();
    utilisateurs_->addItems(noms);
    // Users past the fifteenth stay in the hidden list but have no button.
    for (int i = 0; i < 15 && i < noms.size(); ++i) {
        util_[size_t(i)]->setLibelle(initialesUtilisateur(noms[i]));
        util_[size_t(i)]->setToolTip(noms[i]);
        util_[size_t(i)]->show();
    }
    // A current user missing from the names gives -1, which leaves the list without a current row;
    // ActualiserActions then falls back on the state's user.
    const int courant = int(noms.indexOf(state().Utilisateur));
    utilisateurs_->setCurrentRow(courant);
    libUtilisateur_->setText(state().Utilisateur);
    nouvelleAction_->setText(QStringLiteral("Evènement ") + state().fieldText(fields::FormProspect::RaisonSociale));
}

// A window destroyed while still shown no longer reaches this class's hideEvent, so the flag is
// cleared here as well.
FormJourCalendrier::~FormJourCalendrier()
{
    state().setField(fields::FormJourCalendrier::Visible, false);
}

// dt_ must be set before the rebuild, which reads it.
void FormJourCalendrier::setDt(const QDate& jour)
{
    dt_ = jour;
    state().setField(fields::FormJourCalendrier::Dt, shortDateText(jour));
    ActualiserActions();
}

// Rebuilds the rows from nothing for dt_ and the selected user. An invalid day leaves the list
// empty and the date caption as it was.
void FormJourCalendrier::ActualiserActions()
{
    imprimer_->setEnabled(bool(agendaHooks().imprimerJournee));
    liste_->clear();
    const QListWidgetItem* courant = utilisateurs_->currentItem();
    const QString nom = courant ? courant->text() : state().Utilisateur;
    libUtilisateur_->setText(nom);
    if (!dt_.isValid())
        return;
    for (const LigneJourDetail& l : lignesJour(dt_, nom)) {
        auto* it = new QTreeWidgetItem(liste_, {l.heure, l.utilisateur, l.societe, l.texte, l.marqueur});
        it->setData(0, Qt::UserRole, l.cle);
        // The hour in column 0 keeps the ordinary font; the columns after it take the row's
        // weight, and its colour only when the marker is "+".
        for (int c = 1; c <= 4; ++c) {
            QFont f = it->font(c);
            f.setBold(l.gras);
            it->setFont(c, f);
            if (l.marqueur == u"+")
                it->setForeground(c, QColor::fromRgb(l.couleur));
        }
    }
    dateJour_->setText(dateJourLongue(dt_));
}

void FormJourCalendrier::choisirUtilisateur(int i)
{
    if (!ADroit(12)) {
        AfficherMessage(QStringLiteral("Vous ne pouvez consulter que vos évènements"), 0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Moving the current row refreshes nothing by itself, hence the explicit call after it.
    utilisateurs_->setCurrentRow(i);
    ActualiserActions();
    QApplication::restoreOverrideCursor();
}

void FormJourCalendrier::cliquerLigne(const QTreeWidgetItem* ligne)
{
    // The key is the company number, "n" and the row's position.
    const qint32 numSoc = ligne->data(0, Qt::UserRole).toString().section(u'n', 0, 0).toInt();
    if (numSoc <= 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (pageAccueil().fermer)
        pageAccueil().fermer();
    callCompanyScreen(companyScreen().AfficherItem, numSoc);
    amenerEcranSocietes();
    if (Principale* p = principale())
        p->raise();
    ouvrirFormListeActions();
    // Raised last, so that this window ends above the ones brought forward before it.
    raise();
    activateWindow();
    QApplication::restoreOverrideCursor();
}

bool FormJourCalendrier::eventFilter(QObject* o, QEvent* e)
{
    // The card's logic gets the day first, then afficher copies it to the fields.
    if (o == nouvelleAction_ && e->type() == QEvent::MouseButtonPress) {
        FormAction* f = nouvelleFormAction();
        f->carte().setJourJ(shortDateText(dt_));
        f->afficher();
        return true;
    }
    // The day's actions of the current user, whoever is selected.
    if (o == imprimer_ && e->type() == QEvent::MouseButtonPress && imprimer_->isEnabled()) {
        if (agendaHooks().imprimerJournee)
            agendaHooks().imprimerJournee(dt_);
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FormJourCalendrier::showEvent(QShowEvent* e)
{
    state().setField(fields::FormJourCalendrier::Visible, true);
    QWidget::showEvent(e);
}

void FormJourCalendrier::hideEvent(QHideEvent* e)
{
    state().setField(fields::FormJourCalendrier::Visible, false);
    QWidget::hideEvent(e);
}

}
