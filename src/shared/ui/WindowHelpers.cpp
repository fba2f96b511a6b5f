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
// The window's first showing was placed.
const char* const kProprieteTenue = "orvTenueDansEcran";
// The window to centre on at the first showing (montrerDevant's owner).
const char* const kCentrerSur = "orvCentrerSur";
// The frame asked for at the first showing, how the window is placed (kPlacement), and
// whether it is in its first moments on screen, when the window manager frames it and its
// opener may still size it (kJeune, kEnPlacement while it is being placed).
const char* const kCadreDemande = "orvCadreDemande";
const char* const kPlacement = "orvPlacement";
const char* const kJeune = "orvJeune";
const char* const kEnPlacement = "orvEnPlacement";
// How a window is placed at its first showing.
enum Placement { GarderPlace = 1, CentrerSurFenetre = 2, CentrerSurEcran = 3 };

bool estDecoree(const QWidget* w)
{
    const Qt::WindowType t = w->windowType();
    return !(w->windowFlags() & Qt::FramelessWindowHint) && (t == Qt::Window || t == Qt::Dialog);
}

QMargins margesReelles(const QWidget* w) { return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins(); }

// The frame of the last window the window manager framed in its normal state: the best guess
// for the next one (a maximised window often has a title bar and no borders).
QMargins& dernieresMarges()
{
    static QMargins m;
    return m;
}

void retenirMarges(const QWidget* w)
{
    if (!estDecoree(w) || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins m = margesReelles(w);
    if (!m.isNull())
        dernieresMarges() = m;
}

// The window manager's frame around a window: its own once the window manager has told it,
// before that the frame of a window framed earlier, the best guess of what it will get.
QMargins margesCadre(const QWidget* fenetre)
{
    if (fenetre->windowFlags() & Qt::FramelessWindowHint)
        return {};
    if (const QMargins m = margesReelles(fenetre); !m.isNull())
        return m;
    if (!dernieresMarges().isNull())
        return dernieresMarges();
    QList<QWidget*> modeles{fenetrePrincipale()};
    modeles += QApplication::topLevelWidgets();
    QMargins maximisee;
    for (const QWidget* w : modeles)
        if (w && w != fenetre && w->isVisible() && estDecoree(w)) {
            const QMargins m = margesReelles(w);
            if (m.isNull())
                continue;
            if (!(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                return m;
            if (maximisee.isNull())
                maximisee = m;
        }
    return maximisee;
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

// The inside made small enough for the frame to fit the area (scroll bars when the content
// cannot shrink that far). Returns whether the size changed.
bool ajusterTaille(QWidget* fenetre, QMargins marges, const QRect& dispo)
{
    const QSize taille = fenetre->size();
    const QSize cible = tailleDansEcran(taille, marges, dispo);
    if (cible == taille)
        return false;
    QSize mini = fenetre->minimumSize();
    if (QLayout* l = fenetre->layout())
        mini = mini.expandedTo(l->sizeConstraint() == QLayout::SetFixedSize ? l->totalSizeHint() : l->totalMinimumSize());
    if (mini.width() > cible.width() || mini.height() > cible.height())
        envelopperDansDefilement(fenetre, mini);
    fenetre->resize(cible);
    return true;
}

// A frame moved into the area; one larger than it (it never is once sized) keeps its top-left
// corner, and so its title bar, inside.
QRect dansZone(QRect cadre, const QRect& dispo)
{
    cadre.moveRight(qMin(cadre.right(), dispo.right()));
    cadre.moveBottom(qMin(cadre.bottom(), dispo.bottom()));
    cadre.moveLeft(qMax(cadre.left(), dispo.left()));
    cadre.moveTop(qMax(cadre.top(), dispo.top()));
    return cadre;
}

// Puts the frame's top-left corner at `coin`. Until the window manager has framed the window,
// Qt places its inside, and the window manager hangs the title bar above it: the inside goes
// below and right of `coin` by the frame expected, so that the title bar lands on `coin` and
// not above it, off the screen at the top.
void placerCadre(QWidget* w, QPoint coin)
{
    if (w->testAttribute(Qt::WA_WState_Created) && estDecoree(w) && margesReelles(w).isNull()) {
        const QMargins m = margesCadre(w);
        w->move(coin + QPoint(m.left(), m.top()));
        return;
    }
    w->move(coin);
}

// Where the frame is: the window manager's once known, before that around the inside.
QRect cadreActuel(const QWidget* w)
{
    if (!margesReelles(w).isNull() || !estDecoree(w) || !w->testAttribute(Qt::WA_WState_Created))
        return w->frameGeometry();
    const QMargins m = margesCadre(w);
    return QRect(w->pos() - QPoint(m.left(), m.top()), w->size().grownBy(m));
}

QScreen* ecranDe(const QWidget* w, const QWidget* centre)
{
    if (centre && centre->screen())
        return centre->screen();
    return w->screen();
}

// The window a window opens centred on: the one montrerDevant gave, else its owner, else the
// main window.
QWidget* centrePour(QWidget* w)
{
    QObject* donne = w->property(kCentrerSur).value<QObject*>();
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t == donne && t != w && t->isVisible())
            return t;
    if (w->parentWidget()) {
        QWidget* p = w->parentWidget()->window();
        if (p != w && estFenetreDurable(p))
            return p;
    }
    QWidget* principale = fenetrePrincipale();
    return principale && principale != w && principale->isVisible() ? principale : nullptr;
}

// The first showing: inside the available area, its frame whole, centred on the window it
// belongs to unless its opener placed it. Placed again, during its first moments, with the
// same choice: the frame the window manager gives, or a size its opener sets after showing it.
void placerPremiereFois(QWidget* w)
{
    int mode = w->property(kPlacement).toInt();
    QWidget* centre = nullptr;
    if (mode == 0) {
        centre = w->property(kCentrerSur).isValid() || !w->testAttribute(Qt::WA_Moved) ? centrePour(w) : nullptr;
        mode = centre ? CentrerSurFenetre : (w->testAttribute(Qt::WA_Moved) ? GarderPlace : CentrerSurEcran);
        w->setProperty(kPlacement, mode);
    } else if (mode == CentrerSurFenetre) {
        centre = centrePour(w);
    }
    QScreen* ecran = ecranDe(w, centre);
    if (!ecran)
        return;
    const QRect dispo = ecran->availableGeometry();
    const QMargins marges = margesCadre(w);
    ajusterTaille(w, marges, dispo);
    QRect cadre(QPoint(0, 0), w->size().grownBy(marges));
    if (centre)
        cadre.moveCenter(centre->frameGeometry().center());
    else if (mode == GarderPlace)
        cadre.moveTopLeft(w->property(kCadreDemande).isValid() ? w->property(kCadreDemande).toRect().topLeft() : w->pos());
    else
        cadre.moveCenter(dispo.center());
    cadre = dansZone(cadre, dispo);
    placerCadre(w, cadre.topLeft());
    w->setProperty(kCadreDemande, cadre);
}

// A window in its first moments whose frame is no longer the one asked for: the window
// manager framed it (its real frame differs from the guess) or its opener sized it. Placed
// again by the same rule, unless it was moved meanwhile, further than the window manager's
// own shift of a frame (by its opener or its user, who know better): then it is theirs.
void suivrePremiersInstants(QWidget* w)
{
    if (!w->property(kJeune).toBool() || w->property(kEnPlacement).toBool() || !w->isVisible()
        || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
        return;
    retenirMarges(w);
    const QRect demande = w->property(kCadreDemande).toRect();
    const QRect actuel = cadreActuel(w);
    if (actuel == demande)
        return;
    const QMargins m = margesCadre(w);
    const QPoint ecart = actuel.topLeft() - demande.topLeft();
    const bool deplacee = qAbs(ecart.x()) > m.left() + m.right() + 1 || qAbs(ecart.y()) > m.top() + m.bottom() + 1;
    if (deplacee) {
        w->setProperty(kJeune, false);
        return;
    }
    w->setProperty(kEnPlacement, true);
    placerPremiereFois(w);
    w->setProperty(kEnPlacement, false);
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
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Show:
            if (aTenirDansEcran(w)) {
                w->setProperty(kProprieteTenue, true);
                w->setProperty(kPlacement, QVariant());
                w->setProperty(kCadreDemande, QVariant());
                w->setProperty(kEnPlacement, true);
                placerPremiereFois(w);
                w->setProperty(kEnPlacement, false);
                w->setProperty(kJeune, true);
                QPointer<QWidget> garde(w);
                QTimer::singleShot(3000, w, [garde] {
                    if (garde) {
                        garde->setProperty(kJeune, false);
                        garde->setProperty(kCentrerSur, QVariant());
                    }
                });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (w->isWindow())
                suivrePremiersInstants(w);
            break;
        default:
            break;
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
    installerFenetresDansEcran();
    QWidget* p = parentPour(fenetre, parent);
    const bool premiere = !fenetre->property("orvPlaceeDevant").toBool();
    if (p && fenetre->parentWidget() != p) {
        if (fenetre->isVisible() && fenetre->windowHandle() && p->windowHandle()) {
            // A window its opener has just shown keeps its native window: taken into another
            // parent it would be unmapped and mapped again at once, and a window manager may
            // miss the second mapping (the window then never shows). Its owner is told to the
            // window manager instead, which keeps it above that window all the same.
            fenetre->windowHandle()->setTransientParent(p->windowHandle());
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
        fenetre->setProperty(kCentrerSur, QVariant::fromValue<QObject*>(p));
        if (fenetre->isVisible()) {
            fenetre->setProperty(kProprieteTenue, true);
            fenetre->setProperty(kPlacement, QVariant());
            fenetre->setProperty(kEnPlacement, true);
            placerPremiereFois(fenetre);
            fenetre->setProperty(kEnPlacement, false);
        } else {
            // Placed as it shows, before the window manager maps it.
            fenetre->setProperty(kProprieteTenue, false);
        }
    }
    if (fenetre->isMinimized())
        fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
    fenetre->show();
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

void installerFenetresDansEcran()
{
    static QPointer<GardeEcran> garde;
    if (garde || !qApp)
        return;
    garde = new GardeEcran(qApp);
    qApp->installEventFilter(garde);
}

}
