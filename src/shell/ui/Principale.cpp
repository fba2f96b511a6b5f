/*
 * Builds the main window: a navigation bar on top, a work area that holds the screens, and a
 * footer, with the screens and services reached through registries and tested before use.
 * demarrer() is called after construction; it installs the start hooks, runs the common start,
 * then either executes a command mode and ends, or goes on to the interactive start. A click on an
 * icon passes through cliquerIcone(), which brings a screen into the work area and records its
 * number as EcranEnCours in the shared program state, where placerIcones() reads it back to place
 * the underline. A one-second timer drives the heartbeat, and closing is done in two passes around
 * the Terminer flag: the first puts everything away, then the heartbeat ends the process.
 */
#include "shell/ui/Principale.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

#include "database/SharedDatabase.h"
#include "platform/InstanceRegistry.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Dialing.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/PasseLongue.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysTelephonie.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/MessageBoxWindow.h"
#include "shell/CommandModes.h"
#include "shell/MainTimer.h"
#include "shell/NoticeFile.h"
#include "shell/ShellServices.h"
#include "shell/Startup.h"
#include "shell/ui/Accueil.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/FenetresFlottantes.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/FormVide.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"
#include "users/Settings.h"
#include "shell/NomsFenetres.h"

namespace orv {

namespace {

// The pointer empties itself when the window is destroyed, so principale() cannot hand out a dead
// window.
QPointer<Principale> g_main;

// Design places of the icons in twips: left, width.
struct IconPlace {
    int left;
    int width;
};
// Indexed by icon number, not by place on the bar: icon 5 stands leftmost at 15. The left of entry
// 6 is not used, since placerIcones() counts that icon from the right edge.
const IconPlace kPlaces[7] = {{2295, 2235}, {4575, 2400}, {7020, 3060}, {10110, 2595},
                              {12855, 2730}, {15, 2235}, {0, 900}};

// A negative right means the icon needs none, and ADroit() is then not asked.
bool aLeDroit(int icone)
{
    const int d = droitIcone(icone);
    return d < 0 || ADroit(d);
}

}

// The picture of a screen drawn in a square: a building for the companies, a calendar, an
// envelope for the campaigns, a magnifier over a page for the prospecting, bars for the
// statistics, a person for the candidates and a cog for the options.
static void dessinerPictogramme(QPainter& p, const QRectF& z, int icone, const QColor& encre)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The figures are laid out on a grid of 12 by 12 cells, u being one cell in pixels: a square
    // of 36 pixels gives u = 3 and a pen of 2.7. Under 20 pixels the pen stays at 1.5 so that the
    // strokes remain visible. The width alone sets the scale, so z has to be square.
    const double u = z.width() / 12.0;
    QPen trait(encre, qMax(1.5, u * 0.9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    const auto pt = [&](double x, double y) { return QPointF(z.left() + x * u, z.top() + y * u); };
    const auto rc = [&](double x, double y, double w, double h) { return QRectF(pt(x, y), QSizeF(w * u, h * u)); };
    switch (icone) {
    case 0:  // a building with its windows and door
        p.drawRect(rc(2.5, 1.5, 7, 10));
        p.setBrush(encre);
        // Three columns starting at 3.7, 5.6 and 7.5 and three rows at 2.8, 5.0 and 7.2; the last
        // row ends at 8.3, above the door that starts at 9.3.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(rc(3.7 + c * 1.9, 2.8 + r * 2.2, 0.9, 1.1));
        p.drawRect(rc(5.3, 9.3, 1.4, 2.2));
        break;
    case 1:  // a calendar page with its rings and days
        p.drawRoundedRect(rc(1.5, 2.5, 9, 8.5), u * 0.6, u * 0.6);
        p.drawLine(pt(1.5, 5), pt(10.5, 5));
        p.drawLine(pt(4, 1.2), pt(4, 3.6));
        p.drawLine(pt(8, 1.2), pt(8, 3.6));
        p.setBrush(encre);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawEllipse(pt(3 + c * 2, 6.8 + r * 2.2), u * 0.45, u * 0.45);
        break;
    case 2:  // an envelope
        p.drawRect(rc(1, 3, 10, 7));
        p.drawPolyline(QPolygonF{pt(1, 3), pt(6, 7.2), pt(11, 3)});
        break;
    case 3:  // a magnifier over a page
        p.drawRect(rc(1.5, 1.5, 6, 8));
        p.drawLine(pt(2.8, 3.5), pt(6, 3.5));
        p.drawLine(pt(2.8, 5.2), pt(5, 5.2));
        // The lens is filled at an opacity of 60 out of 255, so the page drawn before it still
        // shows through.
        p.setBrush(QColor(encre.red(), encre.green(), encre.blue(), 60));
        p.drawEllipse(pt(7.5, 7), u * 2.3, u * 2.3);
        p.setPen(QPen(encre, u * 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(9.2, 8.7), pt(11, 10.8));
        break;
    case 4:  // bars of a chart on its axis
        p.drawLine(pt(1.5, 11), pt(10.5, 11));
        p.setBrush(encre);
        p.drawRect(rc(2.5, 6.5, 1.8, 4.5));
        p.drawRect(rc(5.1, 3.5, 1.8, 7.5));
        p.drawRect(rc(7.7, 5, 1.8, 6));
        break;
    case 5:  // a person: head and shoulders
        p.setBrush(encre);
        p.drawEllipse(pt(6, 3.8), u * 2.2, u * 2.2);
        // Qt counts these angles in sixteenths of a degree, so 180 * 16 is a half turn: only the
        // upper half of the ellipse is drawn, from 7 to 11 on the grid.
        p.drawChord(rc(2, 7, 8, 8), 0, 180 * 16);
        break;
    default: {  // a cog
        p.setBrush(encre);
        const QPointF c = z.center();
        QPolygonF dents;
        // Sixteen sectors of 22.5 degrees alternate between the radii 5.2 and 3.9. Each adds both
        // ends of its arc, 32 points in all, which gives eight teeth with straight flanks.
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8.0;
            const double r = (i % 2 == 0 ? 5.2 : 3.9) * u;
            const double a2 = a + M_PI / 8.0;
            dents << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a))
                  << QPointF(c.x() + r * std::cos(a2), c.y() + r * std::sin(a2));
        }
        // The hole lets the plate through.
        QPainterPath roue;
        // Under this rule a point inside both the toothed outline and the inner circle counts as
        // outside, so the circle added below is left unpainted.
        roue.setFillRule(Qt::OddEvenFill);
        roue.addPolygon(dents);
        roue.closeSubpath();
        roue.addEllipse(c, u * 1.6, u * 1.6);
        p.setPen(Qt::NoPen);
        p.drawPath(roue);
        break;
    }
    }
    p.restore();
}

// One navigation icon: the picture of the program folder when there is one, else a drawn
// tile with the picture of its screen; greyed when the user lacks its right, lit under the
// pointer.
class NavIcon : public QWidget {
public:
    NavIcon(int n, QWidget* parent) : QWidget(parent), n_(n)
    {
        setObjectName(QStringLiteral("IconeMenu%1").arg(n));
        setCursor(Qt::PointingHandCursor);
        // Without tracking, Qt reports moves only while a button is held, and survole would not
        // hear a plain hover.
        setMouseTracking(true);
    }
    std::function<void(int)> clicked;
    std::function<void(int, double)> survole;  // the icon and the pointer's height in twips
    // Reads the pictures and the user's right again. The right is kept in grise_, so a change of
    // rights shows only after another call, which ChargerMenus() makes. A missing file leaves a
    // null pixmap, and paintEvent() then draws the tile.
    void charger()
    {
        const QString images = QDir(state().CheminInitial).filePath(QStringLiteral("images"));
        normal_ = QPixmap(QDir(images).filePath(QStringLiteral("Menu%1.bmp").arg(n_)));
        hover_ = QPixmap(QDir(images).filePath(QStringLiteral("Menu%1H.bmp").arg(n_)));
        grise_ = !aLeDroit(n_);
        const QPixmap d(QDir(images).filePath(QStringLiteral("Menu%1D.bmp").arg(n_)));
        // The greyed picture takes the place of the normal one only when its file exists;
        // otherwise the normal picture, if there is one, stays.
        if (grise_ && !d.isNull())
            normal_ = d;
        update();
    }
    bool grise() const { return grise_; }

protected:
    void enterEvent(QEnterEvent*) override
    {
        // A greyed icon does not light up but still reports its clicks: the answer to them is
        // given in cliquerIcone().
        survol_ = !grise_;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        survol_ = false;
        update();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // The release has to fall inside the icon, so a press dragged off it is given up.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && clicked)
            clicked(n_);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Converted to twips because survolerIcone() compares the height with limits in twips; the
        // icon is 750 twips high.
        if (survole)
            survole(n_, pixelsToTwips(int(e->position().y())));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPixmap& pic = survol_ && !hover_.isNull() ? hover_ : normal_;
        if (!pic.isNull()) {
            p.drawPixmap(rect(), pic);
            return;
        }
        // Drawn tile: a rounded blue plate with the initials of its caption.
        const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        if (grise_) {
            g.setColorAt(0, QColor(225, 225, 225));
            g.setColorAt(1, QColor(190, 190, 190));
        } else if (survol_) {
            g.setColorAt(0, QColor(255, 214, 140));
            g.setColorAt(1, QColor(255, 166, 60));
        } else {
            g.setColorAt(0, QColor(120, 170, 230));
            g.setColorAt(1, QColor(30, 90, 170));
        }
        p.setPen(QPen(QColor(20, 60, 120, grise_ ? 60 : 160), 1));
        p.setBrush(g);
        p.drawRoundedRect(r, 8, 8);
        // The picture takes 72 % of the smaller side, centred on the plate, which also gives
        // dessinerPictogramme() the square it needs: a plate 50 pixels high leaves a square of 36.
        const double cote = qMin(r.width(), r.height()) * 0.72;
        QRectF zone(0, 0, cote, cote);
        zone.moveCenter(r.center());
        dessinerPictogramme(p, zone, n_, grise_ ? QColor(150, 150, 150) : QColor(255, 255, 255));
    }

private:
    int n_;
    QPixmap normal_, hover_;
    bool grise_ = false;
    bool survol_ = false;
};

namespace {

// The navigation bar's background (ImageMenu), drawn.
class BarreMenu : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(246, 249, 255));
        g.setColorAt(1, QColor(205, 220, 244));
        p.fillRect(rect(), g);
        p.setPen(QColor(150, 170, 205));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (clicked)
            clicked();
    }
};

// The work area where the main screens live. Every screen takes the area's whole size, from
// its first showing and at each change of size, and paints its own background: the screen in
// front hides the ones behind it, which stay loaded for the windows that read them.
class ZoneEcrans : public QWidget {
public:
    using QWidget::QWidget;

    // Screens are told apart by object name alone, so one whose name is not in this list is not
    // sized by the area. Principale::eventFilter() holds the same four names. The test on the
    // widget type is what makes the casts in the callers valid.
    static bool estEcran(const QObject* o)
    {
        static const QStringList ecrans = {QStringLiteral("FormProspect"), QStringLiteral("FormCV"),
                                           QStringLiteral("FormMailing"), QStringLiteral("FormNewWeb")};
        return o->isWidgetType() && ecrans.contains(o->objectName());
    }
    // The filled background keeps the screens behind from showing through. A screen already at the
    // right size is left alone, which spares it a needless resize.
    void ajuster(QWidget* ecran)
    {
        ecran->setAutoFillBackground(true);
        if (ecran->geometry() != rect())
            ecran->setGeometry(rect());
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        // Hidden screens are resized too, so that one brought forward later already has the right
        // size.
        for (QObject* o : children())
            if (estEcran(o))
                ajuster(static_cast<QWidget*>(o));
    }
    bool event(QEvent* e) override
    {
        // A screen is named in its constructor, after it joined the area: it is placed when
        // it is polished, before its first paint.
        if (e->type() == QEvent::ChildPolished) {
            QObject* o = static_cast<QChildEvent*>(e)->child();
            if (estEcran(o))
                ajuster(static_cast<QWidget*>(o));
        }
        return QWidget::event(e);
    }
};

}

// Null before the window is built and after it is destroyed, so callers have to test it.
Principale* principale()
{
    return g_main.data();
}

namespace {
// The caption "Supervision" of the bar: a click picks up the mail now.
class ClicSupervision : public QObject {
public:
    using QObject::QObject;
    // Watches the caption without consuming anything: false is returned in all cases, so the label
    // still gets its event. With no supervision service registered the click has no effect here.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton
            && shellServices().supervision)
            shellServices().supervision();
        return false;
    }
};
}

Principale::Principale(QWidget* parent) : QWidget(parent)
{
    // Set first, so that principale() already answers while the rest of the window is being built.
    g_main = this;
    setObjectName(QStringLiteral("Principale"));
    setWindowTitle(QStringLiteral("Orvelle"));
    state().setField(fields::Principale::Caption, windowTitle());
    setMinimumSize(ui::twipsRect(0, 0, 15400, 11000).size());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* barre = new BarreMenu(this);
    barre->setObjectName(QStringLiteral("FrameMenu"));
    // The icons end at 210 + 750 = 960 twips, which leaves 75 below them. At 15 twips per pixel
    // that is 5 pixels, just enough for the underline that placerIcones() puts there.
    barre->setFixedHeight(ui::twipsRect(0, 0, 0, 1035).height());
    barre_ = barre;
    zone_ = new ZoneEcrans(this);
    zone_->setObjectName(QStringLiteral("ZoneEcrans"));
    zone_->setAutoFillBackground(true);
    QPalette pz = zone_->palette();
    pz.setColor(QPalette::Window, QColor(171, 171, 171));
    zone_->setPalette(pz);
    footer_ = new FormBasDePage(this);
    col->addWidget(barre_);
    // The stretch of 1 gives the work area the height that the bar and the footer leave.
    col->addWidget(zone_, 1);
    col->addWidget(footer_);
    zone_->installEventFilter(this);

    for (int n = 0; n <= 6; ++n) {
        icones_[n] = new NavIcon(n, barre_);
        icones_[n]->clicked = [this](int i) { cliquerIcone(i); };
        icones_[n]->survole = [this](int i, double y) { survolerIcone(i, y); };
        legendes_[n] = new QLabel(legendeIcone(n), barre_);
        legendes_[n]->setObjectName(n == 6 ? QStringLiteral("Label12") : QStringLiteral("MenuLibHaut%1").arg(n));
        QFont f = legendes_[n]->font();
        f.setPointSizeF(f.pointSizeF() * 0.9);
        legendes_[n]->setFont(f);
        legendes_[n]->setStyleSheet(QStringLiteral("color: rgb(30, 60, 110);"));
        // Icons and captions start hidden; ChargerMenus() shows those whose screen is registered,
        // once the start has got that far.
        icones_[n]->hide();
        legendes_[n]->hide();
    }
    // The filter is a child of the label it watches and is freed with it.
    legendes_[4]->installEventFilter(new ClicSupervision(legendes_[4]));
    souligne_ = new QLabel(barre_);
    souligne_->setObjectName(QStringLiteral("Souligne"));
    souligne_->setStyleSheet(QStringLiteral("background: rgb(255, 153, 17);"));
    souligne_->hide();

    // Minus one matches no icon, so the first move over any of them counts as an arrival in
    // survolerIcone().
    state().setField(fields::Principale::PrecIndex, QStringLiteral("-1"));
    state().setField(fields::Principale::NbProcessus, QStringLiteral("0"));

    // These hooks give the heartbeat its hold on the window, the running copies and the services.
    // The services are looked up at each call, so one registered after the window was built still
    // works.
    MainTimer::Hooks h;
    h.hideMainWindow = [this] { hide(); };
    h.endProcess = [] {
        // This copy leaves the registry before the event loop is told to stop. CodeSortie is read
        // at that moment, so it may be set until then.
        platform::InstanceRegistry::unregisterSelf();
        QCoreApplication::exit(state().CodeSortie);
    };
    h.closeMessageBox = [] {
        if (MessageBoxWindow* box = currentMessageBox())
            box->close();
    };
    h.verifierAlertes = [] {
        if (shellServices().verifierAlertes)
            shellServices().verifierAlertes();
    };
    h.lireAppelEntrant = [] { LireAppelEntrant(); };
    h.runningCopies = [] { return platform::InstanceRegistry::count(); };
    h.startAutoCopy = [] { return platform::startSelf({QStringLiteral("Auto")}).started; };
    h.refreshCandidates = [](const QString& filtre) {
        if (shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(filtre);
    };
    heartbeat_ = std::make_unique<MainTimer>(std::move(h));
    connect(&timer1_, &QTimer::timeout, this, [this] { tick(); });
    // The timer runs from construction on, so a tick can already arrive while demarrer() is
    // processing events.
    timer1_.start(1000);
}

Principale::~Principale()
{
    // The program state outlives the window, so the field has to be put back here.
    state().setField(fields::Principale::Visible, false);
}

// Empties the work area before a change of base; rechargerEcrans() is its counterpart. The
// registrations themselves stay, only what they built goes.
void Principale::dechargerEcrans()
{
    // The day's actions panel lives in the work area beside the screens and shows the old
    // base's day too.
    for (QWidget* w : zone_->findChildren<QWidget*>(fenetre::ListeActions, Qt::FindDirectChildrenOnly))
        delete w;
    if (pageAccueil().fermer)
        pageAccueil().fermer();
    for (int n = 0; n <= 6; ++n)
        if (const EcranPrincipal* e = ecranPrincipal(n); e && e->decharger)
            e->decharger();
}

// Fills the work area again once the new base is open. The candidates come after the company
// screen, so when both exist EcranEnCours ends at 5.
void Principale::rechargerEcrans()
{
    ProgramState& st = state();
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant) {
        setEcranEnCours(0);
        e->amenerDevant(zone_);
    }
    if (const EcranPrincipal* e = ecranPrincipal(5); e && e->amenerDevant && BaseAccessible()) {
        setEcranEnCours(5);
        e->amenerDevant(zone_);
    }
    if (!readSetting(keys::ModeRapide) && shellServices().rechargerEvenements)
        shellServices().rechargerEvenements();
    // A base without companies opens on the home page.
    if (st.fieldText(fields::Principale::NbSoc) == QLatin1String("0") && pageAccueil().amenerDevant)
        pageAccueil().amenerDevant(zone_);
    // Left to the end: it reads the rights and the state of the candidate table again and sets the
    // underline for the screen chosen above.
    ChargerMenus();
}

QWidget* Principale::icone(int n) const
{
    return n >= 0 && n <= 6 ? icones_[n] : nullptr;
}

void Principale::tick()
{
    heartbeat_->tick();
}

// Ends the run at once instead of at the next timer tick.
void Principale::terminerSansAttendre()
{
    // What the run left queued (a file closed late, an object deleted later) goes first.
    if (!state().Commande.isEmpty() && state().Terminer)
        processPendingEvents();
    heartbeat_->terminerSansAttendre();
}

void Principale::demarrer()
{
    if (demarre_)
        return;
    // Set before the work begins, so a second call made while the start is processing events
    // returns at once.
    demarre_ = true;
    ProgramState& st = state();

    StartupWindows w;
    w.logicalDpi = [] { return QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInchX() : 96.0; };
    w.screenWidthTwips = [] {
        QScreen* s = QGuiApplication::primaryScreen();
        // A screen of 1920 pixels at 96 dpi gives 1920 * 1440 / 96 = 28800 twips. Without a screen
        // the value returned is larger than any real width.
        return s ? s->geometry().width() * 1440.0 / s->logicalDotsPerInchX() : 1e9;
    };
    w.showMainWindow = [this] { show(); };
    w.setSplashVisible = [](bool visible) {
        if (Accueil* s = Accueil::instance())
            s->setVisible(visible);
    };
    // The hooks have to be in place before demarrageCommun() runs.
    setStartupWindows(std::move(w));
    // Started without an argument: the splash shows while the start runs.
    if (st.Commande.isEmpty())
        Accueil::charger();

    // When the common start fails the splash is taken down and the program ends, with neither a
    // command nor a screen started.
    if (!demarrageCommun()) {
        Accueil::decharger();
        terminerSansAttendre();
        return;
    }
    footer_->charger();

    const ModeCommande mode = modeDeCommande(st.Commande);
    // A command mode does its work without building the screens, then ends the program.
    if (mode != ModeCommande::Interactif) {
        Accueil::decharger();
        executerModeCommande(mode, st.Commande);
        terminerSansAttendre();
        return;
    }
    demarrageInteractif();
}

void Principale::demarrageInteractif()
{
    ProgramState& st = state();
    // An interactive start may still carry a command line; the cover window and the extra event
    // pass are kept for a start without one.
    const bool sansArgument = st.Commande.isEmpty();
    st.setField(fields::Principale::PrecIndex, QStringLiteral("-1"));
    if (readSetting(keys::PresentationNumero))
        InitialiserModem();
    QDir(platform::privateTempFolder()).mkpath(QStringLiteral("PjMail"));
    SubNbProcAuto();
    // The interactive steps run in two batches split at AvantEcrans: these before the screens are
    // built, the others once the window is maximised.
    executerEtapesInteractives(INT_MIN, etape_interactive::AvantEcrans);
    ChargerMenus();

    // The window has to be shown before the screens are brought up: Qt reports an icon as visible
    // only if its window is, and placerIcones() hides the underline otherwise. showMaximized()
    // further down gives it its full size.
    showMinimized();
    show();
    EcrireLog(st.Utilisateur + QStringLiteral(", ") + Traduire(QStringLiteral("bonjour.")));
    if (sansArgument)
        chargerFormVide(this, barre_->height(), footer_->height());

    // The screens of the icons, the company screen first, then candidates when readable.
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant) {
        // Set before the screen is built, so whatever it runs while loading already finds itself
        // named as the current one.
        setEcranEnCours(0);
        e->amenerDevant(zone_);
    }
    if (const EcranPrincipal* e = ecranPrincipal(5); e && e->amenerDevant && BaseAccessible()) {
        setEcranEnCours(5);
        e->amenerDevant(zone_);
        if (sansArgument)
            processPendingEvents();
    }
    showMaximized();
    if (sansArgument)
        dechargerFormVide();

    executerEtapesInteractives(etape_interactive::AvantEcrans, INT_MAX);

    Accueil::decharger();
    // Brought up after the screens, so that it ends in front of them.
    if (pageAccueil().amenerDevant)
        pageAccueil().amenerDevant(zone_);
    valeursDemarrageInteractif();
    if (!EstMySQL()) {
        const QFileInfo base(QDir(st.Chemin).filePath(QStringLiteral("Lumacontact.dat")));
        // A missing file has size 0 for QFileInfo and so gives no message.
        if (base.size() > 1700000000LL)
            AfficherMessage(QStringLiteral("Votre base de données nécessite d'être recompactée"), 0);
    }
}

// Matches the bar to the registered screens and the user's rights. To be called again when either
// changes.
void Principale::ChargerMenus()
{
    for (int n = 0; n <= 6; ++n) {
        const bool existe = ecranEnregistre(n);
        icones_[n]->setVisible(existe);
        legendes_[n]->setVisible(existe);
        if (existe)
            icones_[n]->charger();
    }
    const bool suppr = ADroit(1);
    state().setField(fields::Principale::MenuSupprimerContactEnabled, suppr);
    state().setField(fields::Principale::MenuSupprimerCatEnabled, suppr);
    // Without a readable candidate table the bar starts with the company icon.
    const bool candidats = ecranEnregistre(5) && BaseAccessible();
    // Overrides what the loop did for icon 5: a registered screen is not enough, its table must be
    // readable too.
    icones_[5]->setVisible(candidats);
    legendes_[5]->setVisible(candidats);
    // Icons 0 to 4 then move 2000 twips to the left to fill the gap, the company icon going from
    // 2295 to 295.
    decalage_ = candidats ? 0 : 2000;
    placerIcones();
}

void Principale::placerIcones()
{
    const double w = ui::widthTwips(this);
    for (int n = 0; n <= 6; ++n) {
        // The system menu keeps to the right edge: in a window of 15400 twips it starts at 14400
        // and, being 900 wide, leaves a margin of 100.
        double left = n == 6 ? w - 1000 : kPlaces[n].left - (n <= 4 ? decalage_ : 0);
        const double width = kPlaces[n].width;
        ui::placeTwips(icones_[n], left, 210, width, 810 - 60);
        ui::placeTwips(legendes_[n], left + 120, 10, width, 200);
    }
    bool ok = false;
    // The field is text; when it is empty or not a number the conversion fails and the underline
    // is hidden.
    const int n = state().fieldText(fields::Principale::EcranEnCours).toInt(&ok);
    if (ok && n >= 0 && n <= 6 && icones_[n]->isVisible()) {
        const QRect g = icones_[n]->geometry();
        souligne_->setGeometry(g.left() + 6, g.bottom() + 2, g.width() - 12, 3);
        souligne_->show();
    } else {
        souligne_->hide();
    }
    // The statistics icon only on a wide window.
    if (ecranEnregistre(4))
        icones_[4]->setVisible(w > 16000);
}

void Principale::setEcranEnCours(int n)
{
    // Written first, because placerIcones() reads the field back.
    state().setField(fields::Principale::EcranEnCours, QString::number(n));
    placerIcones();
}

bool Principale::assezLargePourPanneau() const
{
    return pixelsToTwips(width()) > kLargeurPanneauActions;
}

// True when the panel is shown and no visible child of the work area stacked above it overlaps it,
// even partly.
bool Principale::panneauActionsDevant() const
{
    QWidget* panneau = zone_->findChild<QWidget*>(fenetre::ListeActions, Qt::FindDirectChildrenOnly);
    if (!panneau || !panneau->isVisible())
        return false;
    // The work area's children lie in their stacking order, the last one on top.
    bool auDessus = false;
    for (QObject* o : zone_->children()) {
        if (o == panneau) {
            auDessus = true;
            continue;
        }
        auto* w = qobject_cast<QWidget*>(o);
        // Children met before the panel lie behind it and do not count; neither do hidden ones,
        // nor those that are windows of their own.
        if (auDessus && w && !w->isWindow() && w->isVisible() && w->geometry().intersects(panneau->geometry()))
            return false;
    }
    return true;
}

void Principale::docherPanneauActions()
{
    ouvrirFenetre(fenetre::ListeActions);
    // Looked up again after the call, since an unregistered window opens nothing; there is then
    // nothing to dock.
    QWidget* panneau = zone_->findChild<QWidget*>(fenetre::ListeActions, Qt::FindDirectChildrenOnly);
    if (!panneau)
        return;
    if (auto* societes = zone_->findChild<QWidget*>(QStringLiteral("FormProspect"), Qt::FindDirectChildrenOnly);
        societes && societes->isVisible()) {
        // The company screen gives up the panel's width and 200 twips of gap: a window of 24000
        // with a panel of 6000 leaves it 17800. The floor of one pixel below guards against a
        // negative width.
        const double largeur = pixelsToTwips(width()) - pixelsToTwips(panneau->width()) - 200;
        societes->resize(std::max(1, twipsToPixels(int(largeur))), societes->height());
    }
    panneau->show();
    panneau->raise();
}

void Principale::survolerIcone(int n, double yTwips)
{
    ProgramState& st = state();
    bool ok = false;
    const int prec = st.fieldText(fields::Principale::PrecIndex).toInt(&ok);
    // On arrival over another icon, its number is kept only if the user has the right. Without it
    // the numbers go on differing and this branch runs at each move.
    if (!ok || prec != n) {
        if (aLeDroit(n))
            st.setField(fields::Principale::PrecIndex, QString::number(n));
        // Arriving by the upper part closes an open drop-down; arriving lower leaves it open, so
        // the pointer can pass between the icon and its panel.
        if (yTwips < 500)
            FormPopMenu::decharger();
    }
    // The lower part of the icon arms its drop-down for the next click.
    pointeurBas_ = yTwips > 600;
}

void Principale::cliquerIcone(int n)
{
    // The home page and the alert go away even when the click is then refused.
    if (pageAccueil().fermer)
        pageAccueil().fermer();
    if (shellServices().fermerPopupAlerte)
        shellServices().fermerPopupAlerte();
    if ((n == 1 || n == 2 || n == 3 || n == 4) && !aLeDroit(n)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas accès à cette fonctionnalité"), 0);
        return;
    }
    if (n < 6 && pointeurBas_) {
        // Forgetting the icon makes the next move over it count as an arrival, which closes the
        // panel again if the pointer is in the upper part.
        state().setField(fields::Principale::PrecIndex, QStringLiteral("-1"));
        FormPopMenu::obtenir()->setNumMenu(n);
        return;
    }
    const EcranPrincipal* e = ecranPrincipal(n);
    if (!e || !e->amenerDevant)
        return;
    // The cover hides the change of screen. There must be no return between here and
    // dechargerFormVide() at the end, or it would stay up.
    if (n < 6)
        chargerFormVide(this, barre_->height(), footer_->height());
    // Worked out once, so that opening the panel and docking it follow the same answer.
    const bool large = assezLargePourPanneau();
    // The calendar comes with the day's actions panel on a wide window, the panel first.
    if (n == 1 && large)
        ouvrirFenetre(fenetre::ListeActions);
    e->amenerDevant(zone_);
    state().setField(fields::Principale::FormCVPremPlan, n == 5);
    // The system menu is not a screen: the underline stays under the one it was opened from.
    if (n < 6)
        setEcranEnCours(n);
    // On a wide window the panel ends in front of the company screen or the calendar, docked
    // beside the company screen: the screen just brought forward would otherwise cover it.
    if (large && (n == 0 || n == 1))
        docherPanneauActions();
    // The new screen gets its pending layout and painting while the cover is still up.
    processPendingEvents();
    dechargerFormVide();
}

// Places the icons again after a change of size. When the window is hidden or the program is
// ending, it closes the message box and stays hidden instead.
void Principale::Retailler()
{
    if (!isVisible() || state().Terminer) {
        if (MessageBoxWindow* box = currentMessageBox())
            box->close();
        hide();
        return;
    }
    placerIcones();
}

QWidget* Principale::fenetreVisible(const QString& nom) const
{
    // Separate windows are searched first, then the direct children of the work area. Hidden ones
    // are passed over, so null means nothing by that name is on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == nom && w->isVisible())
            return w;
    for (QWidget* w : zone_->findChildren<QWidget*>(nom, Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            return w;
    return nullptr;
}

void Principale::fermerFlottantes()
{
    FormPopMenu::decharger();
    // close() is used rather than delete, so each window goes through its own closing.
    for (const QString& nom : fenetres_flottantes::fermeesAuRedimensionnement())
        if (QWidget* w = fenetreVisible(nom))
            w->close();
}

// Raises the floating windows in the order of ordreActivation(), so the last one raised ends on
// top. amenees_ keeps the names raised by the latest pass only.
void Principale::amenerFlottantes()
{
    amenees_.clear();
    const int L = pixelsToTwips(frameGeometry().left());
    const int W = pixelsToTwips(frameGeometry().width());
    for (const fenetres_flottantes::Flottante& f : fenetres_flottantes::ordreActivation()) {
        QWidget* w = fenetreVisible(f.nom);
        // A window docked in the work area is found by fenetreVisible() too, but it is not a
        // window of its own and is left in its place.
        if (!w || !w->isWindow())
            continue;
        const bool normal = !(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
        if (!fenetres_flottantes::amenerDevant(f, pixelsToTwips(w->frameGeometry().left()), normal, L, W))
            continue;
        if (f.nom == QLatin1String("FormNewModeles") && shellServices().modelesEnGestion)
            shellServices().modelesEnGestion();
        w->raise();
        amenees_ << f.nom;
    }
}

bool Principale::eventFilter(QObject* o, QEvent* e)
{
    // The main screens take the whole work area whenever its size changes.
    if (o == zone_ && e->type() == QEvent::Resize)
        for (const char* nom : {"FormProspect", "FormMailing", "FormNewWeb", "FormCV"})
            for (QWidget* w : zone_->findChildren<QWidget*>(QString::fromLatin1(nom), Qt::FindDirectChildrenOnly))
                if (w->isVisible())
                    w->setGeometry(QRect(QPoint(0, 0), zone_->size()));
    // The event is not consumed, so ZoneEcrans still receives it and sizes the hidden screens as
    // well.
    return QWidget::eventFilter(o, e);
}

void Principale::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormPopMenu::decharger();
    // A change of size (not the first showing) puts away what floats over the old layout.
    if (e->oldSize().isValid() && e->oldSize() != e->size() && isVisible()) {
        // At the first showing the old size is invalid, so windows opened during the start are not
        // closed by it.
        fermerFlottantes();
        if (const EcranPrincipal* menu = ecranPrincipal(6); menu && menu->decharger)
            menu->decharger();
    }
    Retailler();
}

void Principale::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    state().setField(fields::Principale::Visible, true);
}

void Principale::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    state().setField(fields::Principale::Visible, false);
}

void Principale::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) {
        state().setField(QStringLiteral("Principale.WindowState"), int(windowState()));
        // Minimised: the floating windows go, the contact card with them.
        if (windowState() & Qt::WindowMinimized) {
            fermerFlottantes();
            if (QWidget* w = fenetreVisible(fenetres_flottantes::FermeeALaReduction))
                w->close();
        }
    }
    // Coming back to the main window brings back the windows that float over it.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !state().Terminer)
        QTimer::singleShot(0, this, [this] {
            if (isActiveWindow())
                amenerFlottantes();
        });
}

// Runs in two passes. With Terminer still false, the user's request saves, closes and hides, but
// the event is refused and the timer ends the program. With Terminer already set, the settings are
// saved and the close is accepted.
void Principale::closeEvent(QCloseEvent* e)
{
    ProgramState& st = state();
    // A pass over queued CVs first ends the CV under way; the others wait in their queue, and
    // the window closes after it.
    if (!st.Terminer && differerArret([this] { close(); })) {
        // Refused for now: the function passed to differerArret() calls close() again later.
        e->ignore();
        return;
    }
    const bool sansArgument = st.Commande.isEmpty();
    const QString dsn = st.fieldText(fields::Principale::vMySQLSSLDSN);
    // Removes the data source file from the private temporary folder; with an empty name there is
    // none to remove.
    const auto supprimerDsn = [&] {
        if (!dsn.isEmpty())
            QFile::remove(QDir(platform::privateTempFolder()).filePath(dsn + QStringLiteral(".dsn")));
    };
    FormPopMenu::decharger();
    if (!st.Terminer) {
        // The user closes the program: the timer ends it at its next tick.
        st.Terminer = true;
        // Terminer is set before the window is hidden, so the activation change that may follow no
        // longer brings the floating windows back.
        e->ignore();
        if (pageAccueil().fermer)
            pageAccueil().fermer();
        hide();
        // The settings are saved while the common base is still open.
        if (sansArgument)
            EnregistrerParametres();
        EnregCommun().Close();
        BaseCommune().close();
        // Leaves a newly constructed object in the shared place instead of the closed base.
        BaseCommune() = Database();
        dechargerFormVide();
        supprimerDsn();
        return;
    }
    if (sansArgument)
        EnregistrerParametres();
    supprimerDsn();
    e->accept();
}

}
