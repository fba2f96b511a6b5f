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
// How the window is placed (kPlacement), the frame asked for and where its inside was asked
// to stand, the size the window wants and the size it was given to fit the screen, whether it
// stands where asked by the frame the window manager gave it, and whether it is in its first
// moments on screen, when the window manager frames it and its opener may still size it
// (kJeune, kEnPlacement while it is being placed).
const char* const kPlacement = "orvPlacement";
const char* const kCadreDemande = "orvCadreDemande";
const char* const kInterieurDemande = "orvInterieurDemande";
const char* const kTailleVoulue = "orvTailleVoulue";
const char* const kTailleDonnee = "orvTailleDonnee";
const char* const kSurCadreReel = "orvSurCadreReel";
const char* const kJeune = "orvJeune";
const char* const kEnPlacement = "orvEnPlacement";
// A place far from the one asked, seen once: the window is its opener's or its user's only if
// it is still there a moment later (the window system also reports places it has left).
const char* const kEcartVu = "orvEcartVu";
// Placements left to a young window: a window whose frame never settles is not placed for ever.
const char* const kPlacementsRestants = "orvPlacementsRestants";
// Extensions left to a young window still waiting for its frame.
const char* const kAttentesRestantes = "orvAttentesRestantes";
// How a window is placed at its first showing.
enum Placement { GarderPlace = 1, CentrerSurFenetre = 2, CentrerSurEcran = 3 };
// The first moments of a window: at least this long, longer while the window manager has not
// framed it yet (up to kAttentes more checks, kAttente apart).
constexpr int kPremiersInstantsMs = 3000;
constexpr int kAttenteMs = 250;
constexpr int kAttentes = 68;
// Placements a young window may get: a window whose frame never settles is not placed for ever.
constexpr int kPlacementsMax = 40;
// How long a far place must hold before the window counts as moved by someone else.
constexpr int kEcartTenuMs = 250;
// A window manager's frame is a few dozen pixels a side. The window system's answer before a
// window is framed, or while it is being framed, can be anything: the sides of a size still on
// its way to the display (-909), or the distance to a place the window has left.
constexpr int kMargeMax = 128;

bool estDecoree(const QWidget* w)
{
    const Qt::WindowType t = w->windowType();
    return !(w->windowFlags() & Qt::FramelessWindowHint) && (t == Qt::Window || t == Qt::Dialog);
}

bool margesPlausibles(const QMargins& m)
{
    for (int cote : {m.left(), m.top(), m.right(), m.bottom()})
        if (cote < 0 || cote > kMargeMax)
            return false;
    return !m.isNull();
}

// The frame the window manager gave the window, null until it has given one. Before the
// window is on screen (mapped) the window system's answer measures the window against the
// screen or against a frame still being made, not the frame. Qt's own frame figures
// (frameGeometry(), pos(), move()) use its copy of these margins, which lags behind and takes
// that answer as the frame; the placement never uses them.
QMargins margesReelles(const QWidget* w)
{
    if (!w->windowHandle() || !estDecoree(w) || !w->windowHandle()->isExposed())
        return {};
    const QMargins m = w->windowHandle()->frameMargins();
    return margesPlausibles(m) ? m : QMargins();
}

// The frame of the last window the window manager framed in its normal state: the best guess
// for the next one (a maximised window often has a title bar and no borders).
QMargins& dernieresMarges()
{
    static QMargins m;
    return m;
}

void retenirMarges(const QWidget* w)
{
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    if (const QMargins m = margesReelles(w); !m.isNull())
        dernieresMarges() = m;
}

// The window manager's frame around a window: its own once the window manager has told it,
// before that the frame of a window framed earlier, the best guess of what it will get.
QMargins margesCadre(const QWidget* fenetre)
{
    if (!estDecoree(fenetre))
        return {};
    if (const QMargins m = margesReelles(fenetre); !m.isNull())
        return m;
    if (!dernieresMarges().isNull())
        return dernieresMarges();
    QList<QWidget*> modeles{fenetrePrincipale()};
    modeles += QApplication::topLevelWidgets();
    QMargins maximisee;
    for (const QWidget* w : modeles)
        if (w && w != fenetre && w->isVisible()) {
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

// Whether this display has a window manager that frames windows: one of the program's
// windows was framed. Offscreen, or without one, no frame ever comes.
bool cadresAttendus()
{
    if (!dernieresMarges().isNull())
        return true;
    const QWidget* principale = fenetrePrincipale();
    return principale && !margesReelles(principale).isNull();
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

// The inside sized from the size the window wants, small enough for the frame to fit the area
// (scroll bars when the content cannot shrink that far). A size given to fit an earlier guess
// of the frame is not the window's own: the window is fitted again from the size it wanted.
void ajusterTaille(QWidget* fenetre, QMargins marges, const QRect& dispo)
{
    const QSize taille = fenetre->size();
    const QVariant donnee = fenetre->property(kTailleDonnee);
    const QSize voulue = donnee.isValid() && donnee.toSize() == taille ? fenetre->property(kTailleVoulue).toSize() : taille;
    const QSize cible = tailleDansEcran(voulue, marges, dispo);
    fenetre->setProperty(kTailleVoulue, voulue);
    if (cible != taille) {
        QSize mini = fenetre->minimumSize();
        if (QLayout* l = fenetre->layout())
            mini = mini.expandedTo(l->sizeConstraint() == QLayout::SetFixedSize ? l->totalSizeHint() : l->totalMinimumSize());
        if (mini.width() > cible.width() || mini.height() > cible.height())
            envelopperDansDefilement(fenetre, mini);
        fenetre->resize(cible);
    }
    fenetre->setProperty(kTailleDonnee, fenetre->size());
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

// Puts the frame's top-left corner at `coin` by placing the inside below and right of it by
// the frame (the window manager's, else the one expected), as the window system places a
// window: by its inside, the window manager hanging the title bar above it.
void placerCadre(QWidget* w, QPoint coin)
{
    const QMargins m = margesCadre(w);
    const QPoint interieur = coin + QPoint(m.left(), m.top());
    w->setProperty(kInterieurDemande, interieur);
    w->setGeometry(QRect(interieur, w->size()));
}

// Where the frame is: the inside as the window system last told it, and around it the frame
// the window manager gave (before it has, the one expected).
QRect cadreActuel(const QWidget* w)
{
    const QMargins m = margesCadre(w);
    const QRect interieur = w->geometry();
    return QRect(interieur.topLeft() - QPoint(m.left(), m.top()), interieur.size().grownBy(m));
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
        cadre.moveCenter(cadreActuel(centre).center());
    else if (mode == GarderPlace)
        // Where its opener put it: the frame's place before the window showed.
        cadre.moveTopLeft(w->property(kCadreDemande).isValid() ? w->property(kCadreDemande).toRect().topLeft() : w->pos());
    else
        cadre.moveCenter(dispo.center());
    cadre = dansZone(cadre, dispo);
    placerCadre(w, cadre.topLeft());
    w->setProperty(kCadreDemande, cadre);
    w->setProperty(kSurCadreReel, !margesReelles(w).isNull() || !estDecoree(w));
}

void placerDeNouveau(QWidget* w)
{
    const int restants = w->property(kPlacementsRestants).toInt();
    if (restants <= 0) {
        w->setProperty(kJeune, false);
        return;
    }
    w->setProperty(kPlacementsRestants, restants - 1);
    w->setProperty(kEnPlacement, true);
    placerPremiereFois(w);
    w->setProperty(kEnPlacement, false);
}

bool estPlaceable(const QWidget* w)
{
    return w->isVisible() && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// How far the inside stands from where it was asked to: the window manager shifts it by its
// frame at most; further, its opener or its user moved it.
bool loinDeSaPlace(const QWidget* w)
{
    const QMargins m = margesCadre(w);
    const QPoint ecart = w->geometry().topLeft() - w->property(kInterieurDemande).toPoint();
    return qAbs(ecart.x()) > m.left() + m.right() + 1 || qAbs(ecart.y()) > m.top() + m.bottom() + 1;
}

void suivrePremiersInstants(QWidget* w);

// A far place seen a moment ago: still there, the window is its opener's or its user's, who
// know better; back near its place, that was the window system telling a place it had left.
void revoirEcart(QWidget* w)
{
    const QVariant vu = w->property(kEcartVu);
    w->setProperty(kEcartVu, QVariant());
    if (!vu.isValid() || !w->property(kJeune).toBool() || !estPlaceable(w))
        return;
    if (w->geometry().topLeft() == vu.toPoint() && loinDeSaPlace(w)) {
        w->setProperty(kJeune, false);
        return;
    }
    suivrePremiersInstants(w);
}

// A window in its first moments whose frame is no longer the one asked for: the window
// manager framed it (its real frame differs from the guess) or its opener sized it. Placed
// again by the same rule, unless it was moved meanwhile, further than the window manager's
// own shift of a frame (by its opener or its user, who know better): then it is theirs.
void suivrePremiersInstants(QWidget* w)
{
    if (!w->property(kJeune).toBool() || w->property(kEnPlacement).toBool() || !estPlaceable(w))
        return;
    retenirMarges(w);
    if (loinDeSaPlace(w)) {
        const QPoint ici = w->geometry().topLeft();
        if (w->property(kEcartVu).toPoint() != ici || !w->property(kEcartVu).isValid()) {
            const bool attendu = w->property(kEcartVu).isValid();
            w->setProperty(kEcartVu, ici);
            if (!attendu) {
                QPointer<QWidget> garde(w);
                QTimer::singleShot(kEcartTenuMs, w, [garde] {
                    if (garde)
                        revoirEcart(garde);
                });
            }
        }
        return;
    }
    w->setProperty(kEcartVu, QVariant());
    const bool cadreReel = !margesReelles(w).isNull();
    if (cadreActuel(w) == w->property(kCadreDemande).toRect()) {
        if (cadreReel)
            w->setProperty(kSurCadreReel, true);
        return;
    }
    placerDeNouveau(w);
}

// The end of a window's first moments: not before the window manager has framed it and it
// stands where asked by that frame, on a display whose window manager frames windows.
void finPremiersInstants(QPointer<QWidget> garde)
{
    if (!garde)
        return;
    QWidget* w = garde;
    const int restantes = w->property(kAttentesRestantes).toInt();
    if (w->property(kJeune).toBool() && estPlaceable(w) && !w->property(kSurCadreReel).toBool() && cadresAttendus()
        && restantes > 0) {
        w->setProperty(kAttentesRestantes, restantes - 1);
        suivrePremiersInstants(w);
        QTimer::singleShot(kAttenteMs, w, [garde] { finPremiersInstants(garde); });
        return;
    }
    w->setProperty(kJeune, false);
    w->setProperty(kCentrerSur, QVariant());
}

// The first moments of a window just placed for its first showing.
void commencerPremiersInstants(QWidget* w)
{
    w->setProperty(kJeune, true);
    w->setProperty(kEcartVu, QVariant());
    w->setProperty(kPlacementsRestants, kPlacementsMax);
    w->setProperty(kAttentesRestantes, kAttentes);
    QPointer<QWidget> garde(w);
    QTimer::singleShot(kPremiersInstantsMs, w, [garde] { finPremiersInstants(garde); });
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
                commencerPremiersInstants(w);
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

QPointer<QWidget>& derniereDevant()
{
    static QPointer<QWidget> w;
    return w;
}

quint64& appelsDevant()
{
    static quint64 n = 0;
    return n;
}

}

QWidget* derniereFenetreDevant() { return derniereDevant().data(); }
quint64 appelsMontrerDevant() { return appelsDevant(); }

void montrerDevant(QWidget* fenetre, QWidget* parent)
{
    if (!fenetre)
        return;
    derniereDevant() = fenetre;
    ++appelsDevant();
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
        // Not over a window brought in front after it.
        if (garde && garde->isVisible() && !garde->isActiveWindow() && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget() && (!derniereDevant() || derniereDevant() == garde)) {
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
