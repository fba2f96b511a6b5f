/*
 * Shows one user's calendar as a week grid, a month grid or a planning. The model cal_ holds the
 * view mode, the texts, the boxes and their places in twips; this widget turns them into pixels
 * and passes clicks and drags back. Handlers change cal_ first, then most of them call dessiner(),
 * which rebuilds the display from it. Event boxes come from a pool of widgets reused from one
 * redraw to the next, so a box is known by its "index" property and not by its widget. One
 * instance exists at a time, reached by the rest of the program through the hooks installed at the
 * end.
 */
#include "agenda/ui/FormNewCal.h"
#include "events/FormActionFields.h"
#include "shared/CompanyScreen.h"

#include "agenda/CalendarHooks.h"
#include "agenda/ui/FormListeActions.h"
#include "companies/FenetresSocietes.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "events/EventViews.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/ui/CadreEvt.h"
#include "shared/ui/FramedPanels.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"
#include "users/Users.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QThread>

namespace orv::agenda {

namespace {

// The single calendar, shared by formNewCal(), ouvrirFormNewCal() and the screen's unload
// callback. A QPointer turns null by itself when the widget is destroyed, so a closed calendar
// needs no explicit reset here.
QPointer<FormNewCal>& instanceNewCal()
{
    static QPointer<FormNewCal> f;
    return f;
}

// Program state key that tells whether the calendar is on screen: set by showEvent, cleared by
// hideEvent and by the destructor.
const QString kVisibleNewCal = QStringLiteral("FormNewCal.Visible");

// The planning's grid picture of the program folder, or the same grid drawn here when the
// file is missing: day columns of 315 twips after the 2360-twip list, lines of 225 twips
// under a 315-twip header.
QPixmap imageGrillePlanning()
{
    QPixmap p(QDir(state().CheminInitial).filePath(QStringLiteral("images/Planning.jpg")));
    if (!p.isNull())
        return p;
    QImage img(769, 537, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    // The shading depends on the column's position alone, not on a date: column 0, then the pairs
    // 6 and 7, 13 and 14, and so on.
    for (int k = 0; k < kJoursGrillePlanning; ++k)
        if (k % 7 == 0 || k % 7 == 6)
            g.fillRect(157 + 21 * k, 21, 21, 516, QColor(0xF3, 0xF1, 0xEA));
    g.fillRect(0, 0, 769, 21, QColor(0xE8, 0xE8, 0xF0));
    g.setPen(QColor(0xD0, 0xD0, 0xDA));
    // The bound is inclusive so that the last column also gets its right edge.
    for (int k = 0; k <= kJoursGrillePlanning; ++k)
        g.drawLine(157 + 21 * k, 0, 157 + 21 * k, 536);
    for (int y = 21; y < 537; y += 15)
        g.drawLine(0, y, 768, y);
    return QPixmap::fromImage(img);
}

QLabel* libelleNewCal(QWidget* parent, const QString& texte, const QString& nom)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    return l;
}

// A plain coloured rectangle for the grids' backgrounds. Being transparent to the mouse, together
// with its children, it lets a click on a week column reach the window's mouseReleaseEvent and a
// click on a month cell reach the filter set on frameMois_.
QWidget* formeNewCal(QWidget* parent, const QColor& fond)
{
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, fond);
    w->setPalette(p);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

}  // namespace

FormNewCal* formNewCal() { return instanceNewCal(); }

QPoint FormNewCal::versPixels(int xTwips, int yTwips) { return {twipsToPixels(xTwips), twipsToPixels(yTwips)}; }

// Builds the calendar as a child of the work area, or as a window of its own when zone is null.
// The order matters: the size fixes cal_.geo, which the construire functions use to place widgets;
// the callbacks must be in place before the model loads; the widgets must exist before dessiner()
// fills them.
FormNewCal::FormNewCal(QWidget* zone) : QWidget(zone, zone ? Qt::Widget : Qt::Window)
{
    setObjectName(QStringLiteral("FormNewCal"));
    setWindowTitle(QStringLiteral("Calendrier"));
    setAutoFillBackground(true);
    setMouseTracking(true);
    if (zone) {
        // A visible day panel in the same area takes its width off the calendar's: an area of 1200
        // pixels with a panel of 250 leaves 950. The result never goes below 600 by 400, so in an
        // area of 800 the calendar is 600 wide and not 550.
        int largeur = zone->width();
        // Beside the docked day panel.
        if (FormListeActions* p = formListeActions(); p && p->isVisible() && p->parentWidget() == zone)
            largeur -= p->width();
        resize(qMax(largeur, 600), qMax(zone->height(), 400));
    } else {
        resize(twipsToPixels(kLargeurDesignCal), twipsToPixels(kHauteurDesignCal));
    }
    cal_.geo = GeometrieCalendrier::pourTaille(int(pixelsToTwips(width())), int(pixelsToTwips(height())));
    // Lets the window repaint during a long load. Clicks and keys stay queued until later, so the
    // user can't start another command in the middle of it, but timers and other events do run.
    cal_.laisserRespirer = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // One step of a sliding animation: the boxes drawn by the last dessiner() are moved to the
    // model's current places, with no full redraw. The 20 ms sleep sets the pace and blocks the
    // interface thread, so ten steps last at least 200 ms.
    cal_.pauseGlissement = [this] {
        for (const auto& [i, w] : parIndex_)
            if (auto it = cal_.cadres.find(i); it != cal_.cadres.end())
                w->move(versPixels(it->second.left, it->second.top));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(20);
    };
    cal_.fermerAccueil = [] {
        if (pageAccueil().fermer)
            pageAccueil().fermer();
    };
    construire();
    if (calendarHooks().fermerStatistiques)
        calendarHooks().fermerStatistiques();
    cal_.ChargerCalendrier();
    dessiner();
}

// The flag must be cleared here too: when a visible calendar is deleted directly, the base
// destructor can no longer reach this class's hideEvent.
FormNewCal::~FormNewCal() { state().setField(kVisibleNewCal, false); }

// Places w from a rectangle in twips, relative to w's parent. Sizes are held to at least one
// pixel, so a very small box doesn't vanish through rounding.
void FormNewCal::placer(QWidget* w, const QRect& r)
{
    w->setGeometry(twipsToPixels(r.left()), twipsToPixels(r.top()), qMax(1, twipsToPixels(r.width())),
                   qMax(1, twipsToPixels(r.height())));
}

// The order of these calls is also the stacking order, since a child created later lies above its
// earlier siblings. The month and planning frames thus cover the week grid, and the event boxes,
// created on demand by dessiner(), lie above the frames.
void FormNewCal::construire()
{
    construireTuiles();
    construireUtilisateurs();
    construireTypes();
    construireCommandes();
    construireSemaine();
    construireMois();
    construirePlanning();
    construireDetail();
    construireMenuEvt();
}

// A place given in twips of the calendar's drawing, scaled to the window.
QRect FormNewCal::echelle(int l, int t, int w, int h) const
{
    const GeometrieCalendrier& g = cal_.geo;
    return QRect(int(l * g.echelleX), int(t * g.echelleY), int(w * g.echelleX), int(h * g.echelleY));
}

// View tiles.
void FormNewCal::construireTuiles()
{
    const char* titres[3] = {"Hebdomadaire", "Mensuel", "Planning"};
    const char* seconds[3] = {"Suivi d'activité", "Suiv d'activité", "Affectations"};
    // The font follows the window's width: 15000 twips give 11 points, while 9000 would give 6 and
    // are raised to the minimum of 8.
    const int policeTuile = qMax(8, int(pixelsToTwips(width()) / 15000.0 * 11));
    for (int i = 0; i < 3; ++i) {
        auto* t = new CadreBleu(this);
        t->setObjectName(QStringLiteral("CadreBleu%1").arg(i + 1));
        placer(t, echelle(120, 720 + 900 * i, 2640, 810));
        titresTuiles_[size_t(i)] = libelleNewCal(t, QString::fromUtf8(titres[i]), QStringLiteral("LabelFree"));
        titresTuiles_[size_t(i)]->setGeometry(t->width() / 3, 6, t->width() * 2 / 3 - 4, t->height() / 2);
        QFont f = titresTuiles_[size_t(i)]->font();
        f.setPointSize(policeTuile);
        f.setBold(true);
        titresTuiles_[size_t(i)]->setFont(f);
        seconds_[size_t(i)] = libelleNewCal(t, QString::fromUtf8(seconds[i]), QStringLiteral("LabelFree"));
        seconds_[size_t(i)]->setGeometry(t->width() / 3, t->height() / 2, t->width() * 2 / 3 - 4, t->height() / 2 - 4);
        // The two labels cover much of the tile and receive the mouse in its place, so they go
        // through eventFilter, which calls changerVue with parLibelle true.
        for (QLabel* l : {titresTuiles_[size_t(i)], seconds_[size_t(i)]}) {
            l->setCursor(Qt::PointingHandCursor);
            l->installEventFilter(this);
        }
        // A click on the tile itself, beside its labels, counts as a click on the label only for
        // the planning, index 2.
        connect(t, &CadreBleu::Click, this, [this, i] { changerVue(i, i == 2); });
        tuiles_[size_t(i)] = t;
    }
}

// Users.
void FormNewCal::construireUtilisateurs()
{
    cadreUtilisateurs_ = new NouveauCadre(this);
    placer(cadreUtilisateurs_, echelle(120, 3480, 2640, 2300));
    cadreUtilisateurs_->entete()->setText(QStringLiteral("Utilisateurs"));
    utilisateurs_ = new QListWidget(cadreUtilisateurs_);
    utilisateurs_->setObjectName(QStringLiteral("ListeUtilisateurs"));
    utilisateurs_->setGeometry(6, twipsToPixels(330), cadreUtilisateurs_->width() - 12,
                               cadreUtilisateurs_->height() - twipsToPixels(370));
    remplirUtilisateurs();
    // A user renamed meanwhile: the list offers the new name, and a calendar shown under
    // the old one shows it under the new one.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::utilisateurRenomme, this,
            [this](const QString& ancien, const QString& nouveau) {
                // The comparison is made before anything changes, and the model takes the new name
                // before the list is refilled, because remplirUtilisateurs() selects the row that
                // matches cal_.UtilisateurAffiche.
                const bool affiche = cal_.UtilisateurAffiche == ancien;
                if (affiche)
                    cal_.choisirUtilisateur(nouveau);
                remplirUtilisateurs();
                if (affiche)
                    dessiner();
            });
    utilisateurs_->setEnabled(ADroit(12));
    // itemClicked reports only the user's own clicks, so the selection made by
    // remplirUtilisateurs() doesn't reload the calendar. The right is asked again at each click
    // because the list was enabled or disabled once, at construction.
    connect(utilisateurs_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (!ADroit(12))
            return;
        occupe(true);
        cal_.choisirUtilisateur(it->text());
        dessiner();
        occupe(false);
    });
}

// Action types.
void FormNewCal::construireTypes()
{
    cadreTypes_ = new NouveauCadre(this);
    placer(cadreTypes_, echelle(120, 5900, 2640, 2800));
    cadreTypes_->entete()->setText(QStringLiteral("Types d'actions"));
    const char* libelles[6] = {"Tâches réalisées", "Tâches à faire", "Echanges tel.", "Echanges Email", "Autre",
                               "Processus"};
    // Display order of the types. The model and types_ use the index i, not the row k: the third
    // row (k = 2) shows type 5, "Processus", and the fourth (k = 3) shows type 2 under the second
    // heading. Reordering the rows means changing this table only.
    const int ordre[6] = {0, 1, 5, 2, 3, 4};
    int y = twipsToPixels(330);
    auto* entete1 = libelleNewCal(cadreTypes_, QStringLiteral("Tâches programmées"), QStringLiteral("LabelFree1"));
    entete1->setGeometry(8, y, cadreTypes_->width() - 16, 18);
    y += 20;
    for (int k = 0; k < 6; ++k) {
        const int i = ordre[k];
        if (k == 3) {
            auto* entete2 = libelleNewCal(cadreTypes_, QStringLiteral("Suivi d'activité"), QStringLiteral("LabelFree2"));
            entete2->setGeometry(8, y, cadreTypes_->width() - 16, 18);
            y += 20;
        }
        auto* c = new QCheckBox(QString::fromUtf8(libelles[i]), cadreTypes_);
        c->setObjectName(QStringLiteral("TypesActions%1").arg(i));
        c->setGeometry(18, y, cadreTypes_->width() - 26, 20);
        y += 21;
        // clicked, unlike toggled, isn't emitted by setChecked(), so dessinerEntetes() can restore
        // the boxes from the model without starting another load.
        connect(c, &QCheckBox::clicked, this, [this, i](bool coche) {
            occupe(true);
            cal_.cocherType(i, coche);
            dessiner();
            occupe(false);
        });
        types_[size_t(i)] = c;
    }
}

// Commands, and the view's and period's titles.
void FormNewCal::construireCommandes()
{
    libImprimer_ = libelleNewCal(this, QStringLiteral("Imprimer"), QStringLiteral("LibImprimer"));
    placer(libImprimer_, echelle(150, 180, 1200, 300));
    libSynchro_ = libelleNewCal(this, QStringLiteral("Synchroniser"), QStringLiteral("LibSynchro"));
    placer(libSynchro_, echelle(1350, 180, 1500, 300));
    image12_ = libelleNewCal(this, QStringLiteral("⚙"), QStringLiteral("Image12"));
    image12_->setToolTip(QStringLiteral("Paramètrer la mise à jour d'autres agenda"));
    placer(image12_, echelle(2500, 420, 300, 280));
    titreVue_ = libelleNewCal(this, QString(), QStringLiteral("Label1_0"));
    placer(titreVue_, echelle(3000, 150, 4500, 420));
    QFont ft = titreVue_->font();
    ft.setPointSize(qMax(9, int(pixelsToTwips(width()) / 15000.0 * 12)));
    ft.setBold(true);
    titreVue_->setFont(ft);
    titrePeriode_ = libelleNewCal(this, QString(), QStringLiteral("LabelJour_8"));
    placer(titrePeriode_, echelle(7600, 200, 4600, 360));
    titrePeriode_->setAlignment(Qt::AlignCenter);
    precedent_ = libelleNewCal(this, QStringLiteral("◀"), QStringLiteral("Precedent"));
    placer(precedent_, echelle(12400, 180, 400, 360));
    suivant_ = libelleNewCal(this, QStringLiteral("▶"), QStringLiteral("Suivant"));
    placer(suivant_, echelle(13000, 180, 400, 360));
    for (QLabel* l : {libImprimer_, libSynchro_, image12_, precedent_, suivant_}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

// Week grid.
void FormNewCal::construireSemaine()
{
    const GeometrieCalendrier& g = cal_.geo;
    // Columns 0 to 6 are the days, 7 to 13 their headers and 14 to 20 the strips outside the
    // hours, the last two groups numbered in reverse. Day 2 thus uses colonne(2), colonne(11) and
    // colonne(18), which is why the loop below reads 13 - d and 20 - d.
    for (int i = 0; i < 21; ++i) {
        const QColor fond = i == 5 ? QColor(0xE0, 0xE7, 0xFF) : i == 6 ? QColor(0xD0, 0xE0, 0xFF)
                            : i >= 7 && i <= 13 ? QColor(0xEE, 0xEE, 0xF4)
                            : i >= 14 ? QColor(0xF6, 0xF6, 0xF6)
                                      : QColor(Qt::white);
        shape3_[size_t(i)] = formeNewCal(this, fond);
        placer(shape3_[size_t(i)], g.colonne(i));
    }
    const QRect col0 = g.colonne(0);
    // Eleven labels, from 8 H 00 to 18 H 00, spread over the height of a day column. Multiplying
    // before dividing keeps the precision: in a column 7700 twips high, hour 3 falls at 2100, less
    // the 200 by which each label is raised.
    for (int h = 0; h < 11; ++h) {
        heures_[size_t(h)] = libelleNewCal(this, QStringLiteral("_______\r\n%1 H 00").arg(8 + h), QStringLiteral("Label1"));
        placer(heures_[size_t(h)], QRect(int(2900 * g.echelleX), col0.top() + col0.height() * h / 11 - 200,
                                         int(1060 * g.echelleX), 700));
        heures_[size_t(h)]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        heures_[size_t(h)]->setStyleSheet(QStringLiteral("color: #606080;"));
    }
    horsPlage_ = libelleNewCal(this, QStringLiteral("Hors plage horaire"), QStringLiteral("Label1_13"));
    horsPlage_->setWordWrap(true);
    placer(horsPlage_, QRect(int(2900 * g.echelleX), g.colonne(20).top(), int(1060 * g.echelleX), 900));
    for (int d = 0; d < 7; ++d) {
        const QRect entete = g.colonne(13 - d);
        nomsJours_[size_t(d)] = libelleNewCal(this, QString(), QStringLiteral("LabelJour%1").arg(d));
        placer(nomsJours_[size_t(d)], QRect(entete.left(), entete.top() + 20, entete.width(), entete.height() / 2));
        nomsJours_[size_t(d)]->setAlignment(Qt::AlignCenter);
        QFont fj = nomsJours_[size_t(d)]->font();
        fj.setBold(true);
        nomsJours_[size_t(d)]->setFont(fj);
        nomsJours_[size_t(d)]->setCursor(Qt::PointingHandCursor);
        nomsJours_[size_t(d)]->installEventFilter(this);
        datesJours_[size_t(d)] = libelleNewCal(this, QString(), QStringLiteral("LabelJour2%1").arg(d));
        placer(datesJours_[size_t(d)], QRect(entete.left(), entete.top() + entete.height() / 2, entete.width(),
                                             entete.height() / 2 - 20));
        datesJours_[size_t(d)]->setAlignment(Qt::AlignCenter);
        const QRect hors = g.colonne(20 - d);
        reste_[size_t(d)] = libelleNewCal(this, QString(), QStringLiteral("Reste%1").arg(d));
        placer(reste_[size_t(d)], QRect(hors.left() + 30, hors.top() + 30, hors.width() - 60, hors.height() - 60));
        reste_[size_t(d)]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        reste_[size_t(d)]->setStyleSheet(QStringLiteral("font-size: 8pt;"));
        loupes_[size_t(d)] = libelleNewCal(this, QStringLiteral("»"), QStringLiteral("Loupe%1").arg(d));
        const QRect c = g.colonne(d);
        // The mark sits at the right end of the day's header, 20 twips from its edge. It is
        // created after the day's name and so lies above it and gets its own clicks.
        placer(loupes_[size_t(d)], QRect(c.left() + c.width() - 300, entete.top() + 10, 280, 260));
        loupes_[size_t(d)]->setCursor(Qt::PointingHandCursor);
        loupes_[size_t(d)]->installEventFilter(this);
    }
}

// Month grid.
void FormNewCal::construireMois()
{
    const GeometrieCalendrier& g = cal_.geo;
    frameMois_ = new QWidget(this);
    frameMois_->setObjectName(QStringLiteral("FrameMois"));
    placer(frameMois_, g.frameMois());
    // The cells and their numbers let the mouse through, so a single filter on the frame receives
    // every click of the month grid. The cell is then found from the position and not from the
    // widget.
    frameMois_->installEventFilter(this);
    frameMois_->setMouseTracking(true);
    for (int i = 0; i < 42; ++i) {
        const QColor fond = i % 7 == 5 ? QColor(0xE0, 0xE7, 0xFF) : i % 7 == 6 ? QColor(0xD0, 0xE0, 0xFF) : QColor(Qt::white);
        cj_[size_t(i)] = formeNewCal(frameMois_, fond);
        placer(cj_[size_t(i)], g.cellule(i));
        numJour_[size_t(i)] = libelleNewCal(cj_[size_t(i)], QString(), QStringLiteral("NumJour%1").arg(i));
        // The number sits at the bottom left of its cell and, as the cell's child, disappears with
        // it when dessinerEntetes() hides the cell.
        numJour_[size_t(i)]->setGeometry(3, cj_[size_t(i)]->height() - twipsToPixels(255), twipsToPixels(400),
                                         twipsToPixels(230));
        numJour_[size_t(i)]->setStyleSheet(QStringLiteral("font-family: 'Arial Black'; color: #8080A0;"));
    }
    frameMois_->hide();
}

// Planning.
void FormNewCal::construirePlanning()
{
    const GeometrieCalendrier& g = cal_.geo;
    framePlanning_ = new QWidget(this);
    framePlanning_->setObjectName(QStringLiteral("FramePlanning"));
    placer(framePlanning_, g.framePlanning());
    imagePlanning_ = new QLabel(framePlanning_);
    imagePlanning_->setObjectName(QStringLiteral("ImagePlanning"));
    imagePlanning_->move(0, 0);
    imageJour_ = formeNewCal(framePlanning_, QColor(0xF4, 0xC3, 0x94));
    // One label per day column, placed on the column itself: a strip of text in a fixed font
    // drifts from the grid as soon as the font's width is not exactly a third of a column.
    for (int k = 0; k < kJoursBandePlanning; ++k) {
        QLabel* l = libelleNewCal(framePlanning_, QString(), QStringLiteral("NumJours(%1)").arg(k));
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("font-size: 8pt;"));
        // The width is the difference between two converted edges, not a converted width. Each
        // label therefore ends exactly where the next begins, and rounding can't add up along the
        // row.
        l->setGeometry(twipsToPixels(kLargeurListePlanning + kColonnePlanning * k), twipsToPixels(45),
                       twipsToPixels(kLargeurListePlanning + kColonnePlanning * (k + 1))
                           - twipsToPixels(kLargeurListePlanning + kColonnePlanning * k),
                       twipsToPixels(200));
        l->hide();
        numJours_[size_t(k)] = l;
    }
    listePlanning_ = new QListWidget(framePlanning_);
    listePlanning_->setObjectName(QStringLiteral("ListePlanning"));
    // Scrolling by item makes the scroll bar's value a row number, which is what defilerPlanning()
    // is given and what survol() adds to find a row. The fixed item height below keeps the rows
    // level with the grid's lines.
    listePlanning_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    listePlanning_->setStyleSheet(
        QStringLiteral("QListWidget { font-family: Arial; font-size: 9pt; } QListWidget::item { height: %1px; padding: 0; }")
            .arg(twipsToPixels(kLignePlanning)));
    placer(listePlanning_, QRect(0, 315, kLargeurListePlanning, g.framePlanning().height() - 315));
    // Painting is suspended while the boxes follow the list, so no half-moved state shows.
    // dessiner() sets the same scroll bar again, but with its signals blocked, so this handler
    // isn't entered a second time.
    connect(listePlanning_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int haut) {
        setUpdatesEnabled(false);
        cal_.defilerPlanning(haut);
        dessiner();
        setUpdatesEnabled(true);
    });
    connect(listePlanning_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        occupe(true);
        cal_.ouvrirLignePlanning(listePlanning_->row(it));
        occupe(false);
    });
    framePlanning_->hide();
}

// Hover detail and the time of a drag.
void FormNewCal::construireDetail()
{
    const GeometrieCalendrier& g = cal_.geo;
    frmDetail_ = new QWidget(this);
    frmDetail_->setObjectName(QStringLiteral("FrmDetail"));
    frmDetail_->setAutoFillBackground(true);
    frmDetail_->setStyleSheet(QStringLiteral("#FrmDetail { background: #FFFFF0; border: 1px solid #A0A0A0; }"));
    placer(frmDetail_, g.frmDetail());
    label3_ = libelleNewCal(frmDetail_, QString(), QStringLiteral("Label3"));
    label3_->setGeometry(6, 4, frmDetail_->width() - 12, 18);
    QFont f3 = label3_->font();
    f3.setBold(true);
    label3_->setFont(f3);
    label2_ = libelleNewCal(frmDetail_, QString(), QStringLiteral("Label2"));
    label2_->setGeometry(6, 24, frmDetail_->width() - 12, frmDetail_->height() - 28);
    label2_->setWordWrap(true);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    frmDetail_->hide();
    heure_ = libelleNewCal(this, QString(), QStringLiteral("Heure"));
    heure_->setStyleSheet(QStringLiteral("background: #FFFFE0; border: 1px solid #808080; padding: 1px;"));
    heure_->hide();
}

// The menu of an event of the calendar, "Editer l'évènement" its default.
void FormNewCal::construireMenuEvt()
{
    // The entries read indexMenu_ when chosen, so appui() must set it before the menu opens.
    // appui() also enables entries by position, the separator being number 3: adding or moving an
    // entry here means changing the numbers there.
    menuEvt_ = new QMenu(this);
    menuEvt_->setObjectName(QStringLiteral("MenuEvt"));
    QAction* editer = menuEvt_->addAction(QStringLiteral("Editer l'évènement"), this,
                                          [this] { cal_.editerEvenement(cal_.cadres[indexMenu_].data); });
    menuEvt_->setDefaultAction(editer);
    menuEvt_->addAction(QStringLiteral("Imprimer l'évènement"), this, [this] {
        if (reportHooks().ImprimerEvenement)
            reportHooks().ImprimerEvenement(cal_.cadres[indexMenu_].data);
    });
    menuEvt_->addAction(QStringLiteral("Consulter la société"), this,
                        [this] { cal_.consulterSociete(cal_.cadres[indexMenu_].data); });
    menuEvt_->addSeparator();
    menuEvt_->addAction(QStringLiteral("Marquer comme réalisé"), this,
                        [this] { cal_.marquerRealise(cal_.cadres[indexMenu_].data); });
    menuEvt_->addAction(QStringLiteral("Supprimer"), this,
                        [this] { cal_.supprimerEvenement(cal_.cadres[indexMenu_].data); });
}


// Returns the box widget of a slot and enlarges the pool as far as needed: asked for slot 4 with
// two widgets, it creates 2, 3 and 4. A widget shows another event after a redraw, so its handlers
// read the "index" property when the event arrives instead of capturing an index.
CadreEvt* FormNewCal::widgetCadre(int slot)
{
    while (widgets_.size() <= slot) {
        auto* w = new CadreEvt(this);
        const int n = int(widgets_.size());
        w->setProperty("slot", n);
        connect(w, &CadreEvt::MouseMove, this, [this, w](short b, short, float x, float y) {
            deplacement(w->property("index").toInt(), b, x, y);
        });
        connect(w, &CadreEvt::MouseDown, this, [this, w](short b, short, float x, float y) {
            appui(w->property("index").toInt(), b, x, y);
        });
        connect(w, &CadreEvt::MouseUp, this,
                [this, w](short b, short, float, float) { relache(w->property("index").toInt(), b); });
        connect(w, &CadreEvt::DblClick, this, [this, w] {
            occupe(true);
            // The planning's current row goes along with the double click, as an empty text when
            // no row is current.
            const QListWidgetItem* it = listePlanning_->currentItem();
            cal_.ouvrirCadre(w->property("index").toInt(), it ? it->text() : QString());
            occupe(false);
        });
        widgets_.append(w);
    }
    return widgets_[slot];
}

// Null for an index that has no box on screen, such as an event marked couvert, which dessiner()
// skips.
CadreEvt* FormNewCal::cadre(int index) const
{
    auto it = parIndex_.find(index);
    return it == parIndex_.end() ? nullptr : it->second;
}

// An out-of-range mode is brought to the nearest tile: -1 gives the first, 5 the last.
QLabel* FormNewCal::tuile(int mode) const { return titresTuiles_[size_t(qBound(0, mode, 2))]; }

void FormNewCal::remplirUtilisateurs()
{
    // A colleague who joined or was renamed on another workstation is listed too.
    utilisateursAJour();
    utilisateurs_->clear();
    for (const QString& n : utilisateursCalendrier()) {
        auto* it = new QListWidgetItem(n, utilisateurs_);
        const int icone = iconeUtilisateur(n);
        it->setData(Qt::UserRole, icone);
        it->setIcon(style()->standardIcon(icone == 3 ? QStyle::SP_ComputerIcon : QStyle::SP_DirHomeIcon));
        // Case is ignored in finding the displayed user's row. When no name matches, no row is
        // selected here, and changerVue() allows for a list without a current item.
        if (n.compare(cal_.UtilisateurAffiche, Qt::CaseInsensitive) == 0)
            utilisateurs_->setCurrentItem(it);
    }
}

void FormNewCal::dessinerEntetes()
{
    const bool semaine = cal_.ModeVue == 0;
    const bool mois = cal_.ModeVue == 1;
    const bool planning = cal_.ModeVue == 2;
    titreVue_->setText(cal_.titreVue);
    titrePeriode_->setText(cal_.titrePeriode);
    // The month view keeps columns 7 to 13 of the week grid, because they are the background of
    // the day names it shows as well.
    for (int i = 0; i < 21; ++i)
        shape3_[size_t(i)]->setVisible(semaine || (mois && i >= 7 && i <= 13));
    for (QLabel* h : heures_)
        h->setVisible(semaine);
    horsPlage_->setVisible(semaine);
    for (int d = 0; d < 7; ++d) {
        nomsJours_[size_t(d)]->setText(cal_.nomsJours[size_t(d)]);
        nomsJours_[size_t(d)]->setVisible(!planning);
        datesJours_[size_t(d)]->setText(mois ? QString() : cal_.datesJours[size_t(d)]);
        datesJours_[size_t(d)]->setVisible(semaine);
        reste_[size_t(d)]->setText(cal_.reste[size_t(d)]);
        reste_[size_t(d)]->setVisible(semaine);
        loupes_[size_t(d)]->setVisible(semaine && cal_.loupe[size_t(d)]);
    }
    frameMois_->setVisible(mois);
    if (mois)
        for (int i = 0; i < 42; ++i) {
            cj_[size_t(i)]->setVisible(cal_.celluleVisible[size_t(i)]);
            numJour_[size_t(i)]->setText(cal_.numJour[size_t(i)]);
        }
    framePlanning_->setVisible(planning);
    if (planning) {
        // The picture is loaded or drawn once, the first time the planning is shown, then kept.
        if (imagePlanning_->pixmap().isNull()) {
            imagePlanning_->setPixmap(imageGrillePlanning());
            imagePlanning_->resize(imagePlanning_->pixmap().size());
        }
        // Refilling the list and setting the bar's value would otherwise emit valueChanged, whose
        // handler calls dessiner() and so comes back here.
        const QSignalBlocker bloque(listePlanning_->verticalScrollBar());
        // The first texts are compared only when both counts are equal and not zero, so item 0 is
        // never read from an empty list.
        if (listePlanning_->count() != cal_.listePlanning.size()
            || (listePlanning_->count() && listePlanning_->item(0)->text() != cal_.listePlanning[0].texte)) {
            listePlanning_->clear();
            for (const LigneListePlanning& l : cal_.listePlanning) {
                auto* it = new QListWidgetItem(l.texte, listePlanning_);
                it->setData(Qt::UserRole, l.numSoc);
                it->setSizeHint(QSize(10, twipsToPixels(kLignePlanning)));
            }
        }
        listePlanning_->verticalScrollBar()->setValue(cal_.hautListePlanning);
        // Numbers for the days the grid shows, as its caption names them.
        const int jours = cal_.joursPlanning();
        for (int k = 0; k < kJoursBandePlanning; ++k) {
            QLabel* l = numJours_[size_t(k)];
            // Each day takes three characters of the band: day 4 is read from characters 12 to 14.
            // Past the end of the text mid() returns an empty string, and the label is hidden.
            const QString jour = cal_.numJours.mid(3 * k, 3).trimmed();
            l->setText(jour);
            l->setVisible(!jour.isEmpty() && k < jours);
        }
        placer(imageJour_, QRect(cal_.gaucheImageJour, 0, 300, 14280));
        // The day's highlight is lowered first and the picture after it, which leaves the picture
        // at the very bottom and the highlight just above it. The reverse order would hide the
        // highlight.
        imageJour_->lower();
        imagePlanning_->lower();
    }
    for (int i = 0; i < 6; ++i) {
        types_[size_t(i)]->setChecked(cal_.typesCoches[size_t(i)]);
        types_[size_t(i)]->setEnabled(cal_.typesActifs[size_t(i)]);
    }
}

// Makes the screen match the model. Boxes are dealt out to the pool's widgets from slot 0 on, and
// parIndex_ is rebuilt at the same time, so a widget pointer kept from before a redraw may then
// stand for another event.
void FormNewCal::dessiner()
{
    dessinerEntetes();
    parIndex_.clear();
    int slot = 0;
    for (const auto& [index, c] : cal_.cadres) {
        if (c.couvert)
            continue;
        CadreEvt* w = widgetCadre(slot++);
        // A new widget has no "index" property and reads as 0, so an event of index 0 needs no
        // write: its handlers read 0 as well.
        if (w->property("index").toInt() != index)
            w->setProperty("index", index);
        w->setData(c.data);
        w->setText(c.texte);
        // A widget of the last load keeps its colours under a code that has none.
        const QString code = c.couleur.isEmpty() ? QStringLiteral("Z") : c.couleur;
        if (code != w->storedBackColor()) {
            w->restoreDesignColours();
            w->setBackColor(code);
        }
        w->setGeometry(QRect(versPixels(c.left, c.top),
                             QSize(qMax(1, twipsToPixels(c.width)), qMax(1, twipsToPixels(c.height)))));
        w->setVisible(c.visible);
        // The boxes lie over the grid in the order they were made, which is the order of
        // their slots: the later box of a cell over the earlier one.
        parIndex_[index] = w;
    }
    // Widgets left over from a fuller display are hidden, not deleted, and serve again at a later
    // redraw.
    for (int i = slot; i < widgets_.size(); ++i)
        widgets_[i]->hide();
    // Boxes just created lie above their older siblings, so the hover detail and the drag's time
    // label are brought back to the top.
    frmDetail_->raise();
    heure_->raise();
}

// Shows or removes the wait cursor. Qt stacks these cursors, so each call with true needs one with
// false: a return between the two would leave the wait cursor on. Events are processed at once so
// that pending repaints happen before the work starts.
void FormNewCal::occupe(bool oui)
{
    if (oui) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

void FormNewCal::changerVue(int mode, bool parLibelle)
{
    occupe(true);
    const QListWidgetItem* it = utilisateurs_->currentItem();
    cal_.changerVue(mode, parLibelle, it ? it->text() : QString());
    dessiner();
    occupe(false);
}

void FormNewCal::ChargerCalendrier()
{
    cal_.ChargerCalendrier();
    dessiner();
}

void FormNewCal::ChargerPlanning()
{
    cal_.ChargerPlanning();
    dessiner();
}

void FormNewCal::MajEvt(qint32 num)
{
    cal_.MajEvt(num);
    dessiner();
}

void FormNewCal::DateConsult(const QString& date)
{
    cal_.DateConsult(date);
    dessiner();
}

// Shows the detail of the box under the pointer. Its text is cut at the first " - ": "Appel -
// Devis" gives the heading "Appel " and the body "Devis". Without that mark the whole text is the
// body, and the heading is worked out from it.
void FormNewCal::survol(int index, float x, float y)
{
    auto it = cal_.cadres.find(index);
    if (it == cal_.cadres.end())
        return;
    const CadreCal& c = it->second;
    const QString& t = c.texte;
    const qsizetype p = t.indexOf(u" - ");
    label2_->setText(p < 0 ? t : t.mid(p + 3));
    label3_->setText(p < 0 ? TypeActionDepuisTexte(t) : t.left(p + 1));
    const int largeur = cal_.geo.frmDetail().width();
    // The detail opens 200 twips right of and below the pointer. If it would pass the limit it is
    // moved to end there: with a limit of 14000 and a width of 3000, a left of 12000 becomes
    // 11000.
    int gauche = c.left + int(x) + 200;
    if (gauche + largeur > cal_.geo.gaucheImage2())
        gauche = cal_.geo.gaucheImage2() - largeur;
    frmDetail_->move(versPixels(gauche, c.top + int(y) + 200));
    frmDetail_->show();
    frmDetail_->raise();
    if (cal_.ModeVue == 2) {
        // Finds the list row level with the box; the 1 taken off stands for the header. With lines
        // of 225 twips, a box 765 below the frame's top gives 3 - 1 = 2, and with the list
        // scrolled by 10 rows that is row 12.
        const int ligne = (c.top - cal_.geo.framePlanning().top()) / kLignePlanning - 1 + cal_.hautListePlanning;
        if (ligne >= 0 && ligne < listePlanning_->count())
            listePlanning_->setCurrentRow(ligne);
    }
}

// Button 1 starts a drag, button 2 opens the menu. The drag keeps the pointer's place within the
// box, for following the mouse, and the box's starting place, which relache() hands to the model.
void FormNewCal::appui(int index, short bouton, float x, float y)
{
    auto it = cal_.cadres.find(index);
    if (it == cal_.cadres.end())
        return;
    if (bouton == 1) {
        // A box that can't be moved shows the forbidden cursor until the release. tenu_ is cleared
        // so that no earlier drag goes on with this box.
        if (!cal_.estDeplacable(index)) {
            tenu_ = false;
            setCursor(Qt::ForbiddenCursor);
            return;
        }
        tenu_ = true;
        clicX_ = x;
        clicY_ = y;
        gaucheDepart_ = it->second.left;
        hautDepart_ = it->second.top;
        setCursor(Qt::SizeAllCursor);
    } else if (bouton == 2) {
        frmDetail_->hide();
        indexMenu_ = index;
        const MenuCadre m = cal_.menuPour(index);
        const QList<QAction*> actions = menuEvt_->actions();
        actions[4]->setEnabled(m.marquerRealise);
        actions[2]->setEnabled(m.consulterSociete);
        actions[5]->setEnabled(m.supprimer);
        menuEvt_->popup(QCursor::pos());
    }
}

// While a box is held, the model computes its new place and returns the time to display; only that
// widget is moved, without a full redraw. Without a drag, the same movement shows the hover
// detail.
void FormNewCal::deplacement(int index, short bouton, float x, float y)
{
    if (bouton == 1 && tenu_ && cal_.estDeplacable(index)) {
        const QString h = cal_.suivreSouris(index, x, y, clicX_, clicY_);
        // The box is read after suivreSouris(), since its place in the model is what the widget
        // and the time label follow.
        const CadreCal& c = cal_.cadres[index];
        if (CadreEvt* w = cadre(index))
            w->move(versPixels(c.left, c.top));
        frmDetail_->hide();
        if (cal_.ModeVue == 0) {
            heure_->setText(h);
            heure_->adjustSize();
            heure_->move(versPixels(c.left, c.top - 200));
            heure_->show();
            heure_->raise();
        }
        return;
    }
    survol(index, x, y);
}

// Ends a drag. The cursor and the time label are reset before tenu_ is tested, because a press on
// a fixed box changed the cursor without holding anything. tenu_ is cleared before lacher(), so a
// movement handled meanwhile no longer counts as a drag.
void FormNewCal::relache(int index, short bouton)
{
    if (bouton != 1)
        return;
    unsetCursor();
    heure_->hide();
    if (!tenu_)
        return;
    tenu_ = false;
    cal_.lacher(index, gaucheDepart_, hautDepart_);
    dessiner();
}

// Handles the labels that act as buttons, and the month grid. A handled release returns true,
// which matters in the week view: left alone, it would pass from the label to the window, whose
// mouseReleaseEvent would open a new event card.
bool FormNewCal::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseMove && (o == frameMois_)) {
        frmDetail_->hide();
        return false;
    }
    if (e->type() == QEvent::Enter && (o == libImprimer_ || o == libSynchro_)) {
        QFont f = static_cast<QLabel*>(o)->font();
        f.setUnderline(true);
        static_cast<QLabel*>(o)->setFont(f);
    }
    if (e->type() == QEvent::Leave && (o == libImprimer_ || o == libSynchro_)) {
        QFont f = static_cast<QLabel*>(o)->font();
        f.setUnderline(false);
        static_cast<QLabel*>(o)->setFont(f);
    }
    if (e->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(o, e);
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton)
        return QWidget::eventFilter(o, e);
    if (o == frameMois_) {
        // The position is relative to the month frame while the model expects window coordinates,
        // so the frame's origin is added: 100 pixels are 1500 twips, and with a frame starting at
        // 3000 the model gets 4500.
        const QPoint p = me->position().toPoint();
        const QRect f = cal_.geo.frameMois();
        const QString t = cal_.texteNouvelEvenement(int(pixelsToTwips(p.x())) + f.left(),
                                                    int(pixelsToTwips(p.y())) + f.top());
        EventViewHooks::NewEventCard fiche;
        fiche.utilisateur = cal_.UtilisateurAffiche;
        fiche.texte = t;
        callView(eventViews().openNewEventCard, fiche);
        return true;
    }
    for (int i = 0; i < 3; ++i)
        if (o == titresTuiles_[size_t(i)] || o == seconds_[size_t(i)]) {
            changerVue(i, true);
            return true;
        }
    if (o == precedent_ || o == suivant_) {
        occupe(true);
        if (o == precedent_)
            cal_.Precedent();
        else
            cal_.Suivant();
        dessiner();
        occupe(false);
        // In the week view a visible day panel follows the calendar. This comes after the move,
        // because DateConsultee must already hold the new date.
        if (cal_.ModeVue == 0 && FormVisible(fields::FormListeActions::Window))
            state().setField(fields::FormListeActions::DateEnCours, shortDateText(cal_.DateConsultee));
        return true;
    }
    if (o == libImprimer_) {
        cal_.Imprimer();
        dessiner();
        return true;
    }
    if (o == libSynchro_) {
        occupe(true);
        cal_.Synchroniser();
        dessiner();
        occupe(false);
        return true;
    }
    if (o == image12_) {
        if (calendarHooks().AfficherParam)
            calendarHooks().AfficherParam(13);
        return true;
    }
    for (int d = 0; d < 7; ++d)
        if (o == nomsJours_[size_t(d)] || o == loupes_[size_t(d)]) {
            callView(eventViews().openDayWindow, cal_.PremierJour.addDays(d));
            return true;
        }
    return QWidget::eventFilter(o, e);
}

// The pointer has left the boxes for the background, so the detail is hidden. Mouse tracking,
// turned on in the constructor, makes this work with no button pressed.
void FormNewCal::mouseMoveEvent(QMouseEvent* e)
{
    frmDetail_->hide();
    QWidget::mouseMoveEvent(e);
}

// A left click on the background of the week grid opens a new event card for the displayed user,
// its text worked out from the place clicked. The month grid does the same through eventFilter.
void FormNewCal::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && cal_.ModeVue == 0) {
        const QPoint p = e->position().toPoint();
        EventViewHooks::NewEventCard fiche;
        fiche.utilisateur = cal_.UtilisateurAffiche;
        fiche.texte = cal_.texteNouvelEvenement(int(pixelsToTwips(p.x())), int(pixelsToTwips(p.y())));
        callView(eventViews().openNewEventCard, fiche);
    }
    QWidget::mouseReleaseEvent(e);
}

void FormNewCal::showEvent(QShowEvent* e)
{
    state().setField(kVisibleNewCal, true);
    QWidget::showEvent(e);
}

// Qt also sends this event when a parent is hidden, so the flag follows what is really on screen
// and not only this widget's own hide().
void FormNewCal::hideEvent(QHideEvent* e)
{
    state().setField(kVisibleNewCal, false);
    QWidget::hideEvent(e);
}

// Returns the existing calendar brought to the front, or creates it; zone counts only at creation.
// Closing it destroys it, so the next opening starts from a new load.
FormNewCal* ouvrirFormNewCal(QWidget* zone)
{
    FormNewCal* f = instanceNewCal();
    if (!f) {
        f = new FormNewCal(zone);
        f->setAttribute(Qt::WA_DeleteOnClose);
        // The instance is recorded after its constructor has finished. During the first load
        // formNewCal() is still null, and the hooks below do nothing.
        instanceNewCal() = f;
    }
    f->show();
    f->raise();
    return f;
}

void installFormNewCal()
{
    EcranPrincipal ecran;
    // The panel must open before the calendar, whose constructor takes the panel's width off its
    // own. The limit of 18000 twips is 1200 pixels at 15 twips per pixel.
    ecran.amenerDevant = [](QWidget* zone) {
        // On a wide main window the day panel comes first, the calendar beside it.
        if (zone && zone->window() && pixelsToTwips(zone->window()->width()) > 18000)
            ouvrirFormListeActions();
        ouvrirFormNewCal(zone);
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("1"));
    };
    // Destroys the calendar at once, without going through close(). Deleting a null pointer does
    // nothing, so unloading a calendar that isn't open is allowed.
    ecran.decharger = [] { delete instanceNewCal().data(); };
    enregistrerEcran(1, ecran);
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("calendrier"), 1, QStringLiteral("Calendrier hebdomadaire"))
                                           .avecNumero(4)
                                           .avecEcran(1)
                                           .avecConditions(panneaux::Couvrir));

    // This seam and those below test the instance at each call: they stay installed for the whole
    // run while the calendar comes and goes, and with none open they do nothing.
    installSeam(eventViews().calendarEventChanged, [](qint32 num) {
        if (FormNewCal* f = formNewCal())
            f->MajEvt(num);
    });
    CalendarHooks& h = calendarHooks();
    installSeam(h.ChargerCalendrier, [] {
        if (FormNewCal* f = formNewCal())
            f->ChargerCalendrier();
    });
    installSeam(h.DateConsult, [](const QString& date) {
        if (FormNewCal* f = formNewCal())
            f->DateConsult(date);
    });
    installSeam(h.fermerCalendrier, [] {
        if (FormNewCal* f = formNewCal())
            f->close();
    });
    installSeam(fenetresSocietes().fermerFormNewCal, [] {
        if (FormNewCal* f = formNewCal())
            f->close();
    });
}

}
