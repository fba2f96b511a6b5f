#include "shared/ui/WindowHelpers.h"

#include "shared/TextForms.h"

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

namespace orv {

int CompterFenetres(const QString& titre)
{
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (!title.isEmpty() && title == titre)
            ++count;
    }
    return count;
}

bool FenetreOuverte(const QString& texte)
{
    const QString wanted = NormaliserMajuscules(texte);
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (title.isEmpty())
            continue;
        if (NormaliserMajuscules(title).contains(wanted))
            return true;
    }
    return false;
}

void FixerOpacite(QWidget* fenetre, int opacite)
{
    if (!fenetre || opacite <= 0)
        return;
    fenetre->setWindowOpacity(qMin(opacite, 255) / 255.0);
}

void TraduireFormulaire(QWidget*) {}

QWidget* fenetrePrincipale()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale") && w->isWindow())
            return w;
    return nullptr;
}

namespace {

bool estFenetreDurable(const QWidget* w)
{
    if (!w)
        return false;
    const Qt::WindowType t = w->windowType();
    return t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && w->isVisible();
}

const char* const kNomDefilement = "DefilementFenetre";
const char* const kProprieteTenue = "orvTenueDansEcran";

// The window manager's frame around a window: its own once the window manager has told it,
// before that the main window's (or another decorated window's), the best guess of what it
// will get.
QMargins margesCadre(const QWidget* fenetre)
{
    if (fenetre->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (fenetre->windowHandle()) {
        const QMargins m = fenetre->windowHandle()->frameMargins();
        if (!m.isNull())
            return m;
    }
    QList<QWidget*> modeles{fenetrePrincipale()};
    modeles += QApplication::topLevelWidgets();
    for (const QWidget* w : modeles)
        if (w && w != fenetre && w->isVisible() && w->windowHandle() && !(w->windowFlags() & Qt::FramelessWindowHint)
            && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
            const QMargins m = w->windowHandle()->frameMargins();
            if (!m.isNull())
                return m;
        }
    return {};
}

// The window's content moves into a scroll area filling the window: the content keeps the
// size it needs (`mini`, and its fixed size if it had one), the window may become smaller.
void envelopperDansDefilement(QWidget* fenetre, QSize mini)
{
    if (fenetre->findChild<QScrollArea*>(QLatin1String(kNomDefilement), Qt::FindDirectChildrenOnly))
        return;
    const QSize maxi = fenetre->maximumSize();
    auto* contenu = new QWidget;
    contenu->setObjectName(QStringLiteral("ContenuFenetre"));
    const QList<QWidget*> enfants = fenetre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    QList<QWidget*> visibles;
    for (QWidget* e : enfants)
        if (!e->isWindow() && !(e->isHidden() && e->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            visibles.append(e);
    if (QLayout* l = fenetre->layout()) {
        contenu->setLayout(l);  // takes the layout with the widgets it places
    } else {
        // Children placed by hand keep the room they were placed in.
        mini = mini.expandedTo(fenetre->size());
    }
    for (QWidget* e : enfants)
        if (!e->isWindow() && e->parentWidget() == fenetre) {
            const QRect g = e->geometry();
            e->setParent(contenu);
            e->setGeometry(g);
        }
    for (QWidget* e : visibles)
        e->show();
    contenu->setMinimumSize(mini);
    contenu->setMaximumSize(maxi);
    auto* zone = new QScrollArea(fenetre);
    zone->setObjectName(QLatin1String(kNomDefilement));
    zone->setFrameShape(QFrame::NoFrame);
    zone->setWidgetResizable(true);
    zone->setWidget(contenu);
    fenetre->setMinimumSize(0, 0);
    fenetre->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    auto* racine = new QVBoxLayout(fenetre);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->addWidget(zone);
    zone->show();
}

// Once mapped, the window manager's frame is known: the window is checked again with it,
// unless it was moved or resized meanwhile (by its opener or its user, who know better).
void revoirApresAffichage(QWidget* w)
{
    QPointer<QWidget> garde(w);
    const QPoint coin = w->pos();
    const QSize taille = w->size();
    QTimer::singleShot(200, w, [garde, coin, taille] {
        if (garde && garde->isVisible() && garde->pos() == coin && garde->size() == taille)
            tenirDansEcran(garde);
    });
}

bool aTenirDansEcran(const QWidget* w)
{
    if (!w->isWindow() || w->property(kProprieteTenue).toBool())
        return false;
    const Qt::WindowType t = w->windowType();
    if (t != Qt::Window && t != Qt::Dialog)
        return false;
    // The main window frames itself; a message box sizes itself to its text when it shows.
    return w != fenetrePrincipale() && w->objectName() != QLatin1String("Principale") && !qobject_cast<const QMessageBox*>(w);
}

class GardeEcran : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (aTenirDansEcran(w)) {
                w->setProperty(kProprieteTenue, true);
                tenirDansEcran(w);
                revoirApresAffichage(w);
            }
        }
        return false;
    }
};

QWidget* parentPour(QWidget* fenetre, QWidget* parent)
{
    QWidget* p = parent ? parent->window() : nullptr;
    // A window that already has an owner keeps it, unless that owner is a menu or a pop-up.
    if (!p && fenetre->parentWidget() && estFenetreDurable(fenetre->parentWidget()->window()))
        p = fenetre->parentWidget()->window();
    if (!p) {
        QWidget* principale = fenetrePrincipale();
        p = principale && principale->isVisible() ? principale : nullptr;
    }
    // Not the active window otherwise: a dialog or an assistant that goes (deleted on close)
    // would take with it the window it opened.
    // A window never becomes its own owner, nor the owner of one of its owners.
    if (p == fenetre || (p && fenetre->isAncestorOf(p)))
        return nullptr;
    return p;
}

}

void montrerDevant(QWidget* fenetre, QWidget* parent)
{
    if (!fenetre)
        return;
    QWidget* p = parentPour(fenetre, parent);
    const bool premiere = !fenetre->property("orvPlaceeDevant").toBool();
    if (p && fenetre->parentWidget() != p) {
        if (fenetre->isVisible()) {
            // Already on screen (its opener showed it): a new parent would unmap the window and
            // map it again at once, and a window manager still withdrawing it then leaves it
            // unmapped, shown for the program and invisible for the user. The window manager
            // is told its owner at its next mapping; the next opening gives it its parent.
            if (QWindow* h = fenetre->windowHandle(); h && p->windowHandle())
                h->setTransientParent(p->windowHandle());
        } else {
            // setParent() takes the window type from the flags given: the window keeps its own.
            const Qt::WindowFlags drapeaux = fenetre->windowFlags() | Qt::Window;
            fenetre->setParent(p, drapeaux);
        }
    }
    if (premiere) {
        fenetre->setProperty("orvPlaceeDevant", true);
        if (!fenetre->testAttribute(Qt::WA_Resized))
            fenetre->adjustSize();
        tenirDansEcran(fenetre);
        QRect cible = p ? p->frameGeometry() : QRect();
        QScreen* ecran = p ? p->screen() : fenetre->screen();
        if (!cible.isValid() && ecran)
            cible = ecran->availableGeometry();
        if (cible.isValid()) {
            const QMargins marges = margesCadre(fenetre);
            QRect g(QPoint(0, 0), fenetre->size().grownBy(marges).expandedTo(fenetre->frameGeometry().size()));
            g.moveCenter(cible.center());
            if (ecran) {
                const QRect dispo = ecran->availableGeometry();
                g.moveRight(qMin(g.right(), dispo.right()));
                g.moveBottom(qMin(g.bottom(), dispo.bottom()));
                g.moveLeft(qMax(g.left(), dispo.left()));
                g.moveTop(qMax(g.top(), dispo.top()));
            }
            fenetre->move(g.topLeft());
        }
    }
    if (fenetre->isMinimized())
        fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
    fenetre->show();
    if (premiere) {
        tenirDansEcran(fenetre);
        revoirApresAffichage(fenetre);
    }
    fenetre->raise();
    fenetre->activateWindow();
    // A window the opener was still filling may be mapped after this call: it is asked again
    // once the events of its showing have run.
    QPointer<QWidget> garde(fenetre);
    QTimer::singleShot(50, fenetre, [garde] {
        if (garde && garde->isVisible() && !garde->isActiveWindow() && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget()) {
            garde->raise();
            garde->activateWindow();
        }
    });
}

QSize tailleDansEcran(QSize taille, QMargins marges, const QRect& dispo)
{
    const QSize place(dispo.width() - marges.left() - marges.right(), dispo.height() - marges.top() - marges.bottom());
    return taille.boundedTo(place.expandedTo(QSize(1, 1)));
}

bool tenirDansEcran(QWidget* fenetre)
{
    if (!fenetre || !fenetre->isWindow() || fenetre->isMaximized() || fenetre->isFullScreen())
        return false;
    QScreen* ecran = fenetre->screen();
    if (!ecran)
        return false;
    const QRect dispo = ecran->availableGeometry();
    const QMargins marges = margesCadre(fenetre);
    bool change = false;
    const QSize taille = fenetre->size();
    const QSize cible = tailleDansEcran(taille, marges, dispo);
    if (cible != taille) {
        QSize mini = fenetre->minimumSize();
        if (QLayout* l = fenetre->layout())
            mini = mini.expandedTo(l->sizeConstraint() == QLayout::SetFixedSize ? l->totalSizeHint()
                                                                                : l->totalMinimumSize());
        if (mini.width() > cible.width() || mini.height() > cible.height())
            envelopperDansDefilement(fenetre, mini);
        fenetre->resize(cible);
        change = true;
    }
    // The frame inside the available area.
    const QSize cadre = fenetre->size().grownBy(marges);
    QPoint coin = fenetre->pos();
    coin.setX(qMax(dispo.left(), qMin(coin.x(), dispo.left() + dispo.width() - cadre.width())));
    coin.setY(qMax(dispo.top(), qMin(coin.y(), dispo.top() + dispo.height() - cadre.height())));
    if (coin != fenetre->pos()) {
        fenetre->move(coin);
        change = true;
    }
    return change;
}

void installerFenetresDansEcran()
{
    static QPointer<GardeEcran> garde;
    if (garde || !qApp)
        return;
    garde = new GardeEcran(qApp);
    qApp->installEventFilter(garde);
}

}
