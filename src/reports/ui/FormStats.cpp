/*
 * Draws the statistics dashboard: key figures, a monthly chart of one chosen measure, top products
 * and clients, a map of the companies and a chart of each user's actions. The constructor builds
 * the widgets from a layout in twips, then Form_Load scales them to the work area, fills the lists
 * and runs the calculations, which live in the stats functions. Both charts and the map share one
 * tooltip: hovering fills it, a click freezes and unfolds it with the detail rows, and another
 * click folds it again. The state behind this is figee_, the last bar, chart and map cell, and the
 * month under the mouse. installFormStats registers the dashboard as main screen 4, creates it on
 * first use and provides the function that unloads it.
 */
#include "reports/ui/FormStats.h"

#include "agenda/CalendarHooks.h"
#include "companies/CarteSociete.h"
#include "companies/ui/ImageCarte.h"
#include "database/CsvQuery.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/FormActionFields.h"
#include "reports/RequeteSql.h"
#include "reports/ui/FormStatCom.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "shared/ui/ListeLignes.h"
#include "shared/TextForms.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shell/ui/Navigation.h"
#include "users/Users.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QValueAxis>

namespace orv {

namespace {

// The month labels as a chart's categories. June and July are both "JUI", and a category axis
// keeps only the first of two equal names: the twelfth bar (the current month) then fell beyond
// the axis and was never drawn. A repeated label gets zero-width spaces, so it reads the same.
QStringList categoriesDistinctes(QStringList libelles)
{
    // indexOf gives the first equal label, so a label is lengthened until it is its own first
    // occurrence. A second "JUI" gets one space; a third would get one, match the second, and get
    // another.
    for (qsizetype i = 0; i < libelles.size(); ++i)
        while (libelles.indexOf(libelles[i]) < i)
            libelles[i] += QChar(0x200B);
    return libelles;
}

// The design layout, in twips.
constexpr double kLargeurDessin = 15300;
// The design height; Form_Load divides it by the real height to get the vertical ratio.
constexpr double kHauteurDessin = 10400;
// Height of the folded tooltip. It also serves as state: mouseMoveEvent compares the frame's
// height with it to tell a hover tooltip from an unfolded one.
constexpr int kReplie = 1000;
// Height of the unfolded tooltip, enough for the detail list, which ends at 2805 twips, and the
// buttons below it, which end at 3165.
constexpr int kDeplie = 3200;
constexpr int kLargeurInfobulle = 2790;

// Weak pointer to the dashboard. It clears itself on destruction, and the unload function also
// clears it earlier by hand.
QPointer<FormStats> g_instance;

QString fieldVisible() { return QStringLiteral("FormStats.Visible"); }

QLabel* etiquetteStats(QWidget* parent, const QString& texte, const QString& nom = {}, bool gras = false)
{
    auto* l = new QLabel(texte, parent);
    if (!nom.isEmpty())
        l->setObjectName(nom);
    if (gras) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// The style is bound to the frame's own name. A plain QFrame rule would also reach the labels
// inside, since QLabel derives from QFrame, and give each of them a border.
QFrame* bloc(QWidget* parent, const QString& nom)
{
    auto* f = new QFrame(parent);
    f->setObjectName(nom);
    f->setFrameShape(QFrame::StyledPanel);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #3355CC; }").arg(nom));
    return f;
}

QTreeWidget* liste(QWidget* parent, const QString& nom, const QStringList& entetes)
{
    auto* t = new QTreeWidget(parent);
    t->setObjectName(nom);
    t->setRootIsDecorated(false);
    t->setHeaderLabels(entetes);
    t->setUniformRowHeights(true);
    return t;
}

QToolButton* image(QWidget* parent, const QString& nom, QStyle::StandardPixmap icone, const QString& bulle)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(nom);
    b->setIcon(parent->style()->standardIcon(icone));
    b->setAutoRaise(true);
    b->setToolTip(bulle);
    return b;
}

}

// The map frame's picture and dots: the companies screen's Europe map at twice its size, the
// grid cells of 170 twips, the dots of the companies.
class CarteStats : public QWidget {
public:
    // Mouse tracking delivers moves without a pressed button, which the hover needs.
    // WA_OpaquePaintEvent tells Qt not to erase the background, so paintEvent has to cover the
    // whole rectangle itself.
    CarteStats(FormStats* f, QWidget* parent) : QWidget(parent), form_(f)
    {
        setObjectName(QStringLiteral("Image1"));
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The background is kept between paints and drawn again when the scale has changed its
        // size, because hovering and tooltips cause many repaints.
        if (fond_.isNull() || fond_.size() != tailleFond()) {
            // The companies map is 3900 twips wide with 85-twip cells; here a cell is 170
            // twips, so twice as large, shifted so that the grids coincide.
            fond_ = ImageCarte::dessiner(FondCarte::Europe, tailleFond(), contoursCartes());
        }
        // Covers the area that the shifted picture leaves free, as WA_OpaquePaintEvent demands.
        p.fillRect(rect(), QColor(0xDC, 0xEA, 0xF6));
        p.drawPixmap(QPoint(px(kOrigineX), px(kOrigineY)), fond_);
        p.setRenderHint(QPainter::Antialiasing);
        // The dots follow the scale but keep at least three pixels, so they can still be seen on a
        // small screen.
        const int d = std::max(3, px(75));
        for (const stats::PointCarte& pt : form_->points_) {
            p.setPen(pt.client ? QColor(192, 64, 0) : QColor(51, 85, 204));
            p.setBrush(pt.client ? QColor(224, 96, 0) : QColor(85, 119, 238));
            p.drawEllipse(QRect(px(pt.gauche), px(pt.haut), d, d));
        }
    }
    // Turns the mouse position into picture coordinates in unscaled twips by taking off the
    // picture's offset. FormStats::pixelCarte does the reverse, so the two must change together.
    void mouseMoveEvent(QMouseEvent* e) override
    {
        form_->survolCarte(twips(e->position().x()) - stats::kDecalageImageX,
                           twips(e->position().y()) - stats::kDecalageImageY);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            form_->clicCarte();
    }

public:
    // The map follows the scale of the layout, so it shows the same area at every size.
    double echelle = 1;
    int px(double t) const { return twipsToPixels(t * echelle); }
    // The reverse of px, apart from rounding to whole pixels. At a scale of 0.5 a distance of 100
    // twips on screen stands for 200 twips of the design.
    double twips(double pixels) const { return pixelsToTwips(int(std::lround(pixels))) / echelle; }

private:
    static constexpr double kOrigineX = stats::kDecalageImageX - 129;
    static constexpr double kOrigineY = stats::kDecalageImageY + 21;
    // Twice the 3900 twips of the companies map in width, as the doubled grid cells require.
    QSize tailleFond() const { return QSize(px(7800), px(7000)); }
    FormStats* form_;
    QPixmap fond_;
};

// Builds the widgets without data or scaling; Form_Load must follow before the screen is of use.
FormStats::FormStats(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormStats"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#FormStats { background: #EEF2FA; }"));
    setMouseTracking(true);
    g_instance = this;
    construire();
}

// Withdraws what this screen published in the program state, its visibility and the chosen action
// types, so that other readers do not find values of a screen that is gone.
FormStats::~FormStats()
{
    state().setField(fieldVisible(), false);
    state().setField(reports::kListeActionsStats, QStringList());
}

FormStats* FormStats::instance() { return g_instance.data(); }

// The ratios are design size over real size, hence the division: with fx_ at 2 a left edge of 300
// twips lands at 150. Width and height keep at least one pixel.
QRect FormStats::rectTwips(double l, double t, double wd, double h) const
{
    return QRect(twipsToPixels(l / fx_), twipsToPixels(t / fy_), std::max(1, twipsToPixels(wd / fx_)),
                 std::max(1, twipsToPixels(h / fy_)));
}

void FormStats::placer(QWidget* w, double l, double t, double wd, double h) { w->setGeometry(rectTwips(l, t, wd, h)); }

// Builds a twelve-month bar chart with one or two sets; a null second set gives a single, separate
// bar per month. The series takes over the sets, the chart the series and the view the chart, so
// the caller keeps the set pointers just to change values.
QChartView* FormStats::nouveauGraphique(QWidget* parent, const QString& nom, QBarSet* a, QBarSet* b)
{
    auto* serie = new QBarSeries;
    serie->append(a);
    if (b)
        serie->append(b);
    serie->setBarWidth(b ? 0.9 : 0.75);
    auto* chart = new QChart;
    chart->addSeries(serie);
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(2, 2, 2, 2));
    auto* axeX = new QBarCategoryAxis;
    // The labels are fixed here from today's date; a later refresh changes the values but not
    // these labels.
    axeX->append(categoriesDistinctes(stats::libellesMois(Clock::now().date())));
    QFont f = axeX->labelsFont();
    f.setPointSizeF(7);
    axeX->setLabelsFont(f);
    chart->addAxis(axeX, Qt::AlignBottom);
    serie->attachAxis(axeX);
    auto* axeY = new QValueAxis;
    // Bars are stored as a fraction of the plot height and not as real amounts, so the axis is
    // fixed and hidden. The extra 0.05 leaves some room above a full bar.
    axeY->setRange(0, 1.05);
    axeY->setVisible(false);
    chart->addAxis(axeY, Qt::AlignLeft);
    serie->attachAxis(axeY);
    auto* vue = new QChartView(chart, parent);
    vue->setObjectName(nom);
    vue->setRenderHint(QPainter::Antialiasing);
    vue->setMouseTracking(true);
    vue->viewport()->setMouseTracking(true);
    // A chart view receives its mouse events on its viewport, so the filter sits there;
    // eventFilter compares against the viewport for the same reason.
    vue->viewport()->installEventFilter(this);
    return vue;
}

// The order matters: the blocks create the refresh buttons connected below, and construireActivite
// puts the first values into the bar sets that construireGraphique creates.
void FormStats::construire()
{
    construireChiffresCles();
    construireGraphique();
    construireTops();
    construireCarte();
    construireActivite();

    for (int i = 0; i < 5; ++i)
        connect(rafraichir_[size_t(i)], &QToolButton::clicked, this, [this, i] { Rafraichir_Click(i); });

    construireInfobulle();

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(1000);
    // Once a second the tooltip is hidden unless a click has frozen it. The hover methods show it
    // again on the next move, so it fades away soon after the mouse leaves or rests.
    connect(timer1_, &QTimer::timeout, this, [this] {
        if (!figee_)
            infobulle_->hide();
    });
}

// Key figures.
void FormStats::construireChiffresCles()
{
    QFrame* cles = bloc(this, QStringLiteral("CadreChiffresCles"));
    placer(cles, 120, 120, 4300, 2400);
    etiquetteStats(cles, QStringLiteral("Chiffres clés"), {}, true)->setGeometry(rectTwips(120, 60, 2400, 300));
    etiquetteStats(cles, QStringLiteral("12 mois glissants"))->setGeometry(rectTwips(1500, 420, 1300, 260));
    etiquetteStats(cles, QStringLiteral("Exercice en cours"))->setGeometry(rectTwips(2850, 420, 1300, 260));
    const QStringList rangs = {QStringLiteral("Chiffre Aff."), QStringLiteral("Prospects"), QStringLiteral("Clients"),
                               QStringLiteral("Créances"), QStringLiteral("?")};
    for (int r = 0; r < 5; ++r) {
        etiquetteStats(cles, rangs[r])->setGeometry(rectTwips(120, 760 + r * 320, 1300, 280));
        for (int c = 0; c < 2; ++c) {
            // Column 0 holds figures 0 to 4 for the rolling twelve months and column 1 figures 5
            // to 9 for the financial year. The clients in row 2 are therefore figures 2 and 7,
            // which Form_Load relies on.
            const int i = r + 5 * c;
            chiffreCle_[size_t(i)] = etiquetteStats(cles, QStringLiteral("0"), QStringLiteral("ChiffreCle%1").arg(i), true);
            chiffreCle_[size_t(i)]->setGeometry(rectTwips(1500 + c * 1350, 760 + r * 320, 1000, 280));
            // A label has no click signal; eventFilter recognises the release and opens the
            // matching list.
            chiffreCle_[size_t(i)]->installEventFilter(this);
            if (r == 0 || r == 3)
                etiquetteStats(cles, QStringLiteral("TTC"))->setGeometry(rectTwips(2520 + c * 1350, 760 + r * 320, 300, 280));
        }
    }
    // The index of a refresh button selects the calculation in Rafraichir_Click, so it must match
    // the cases there: 0 key figures, 1 measure chart, 2 and 4 top lists, 3 map.
    rafraichir_[0] = image(cles, QStringLiteral("Rafraichir0"), QStyle::SP_BrowserReload, QStringLiteral("Rafraîchir"));
    rafraichir_[0]->setGeometry(rectTwips(3900, 40, 330, 330));
}

// The measure chart.
void FormStats::construireGraphique()
{
    QFrame* gen = bloc(this, QStringLiteral("CadreGeneral"));
    placer(gen, 4560, 120, 6600, 6400);
    etiquetteStats(gen, QStringLiteral("Statistiques générales et détaillées"), {}, true)->setGeometry(rectTwips(120, 60, 5000, 300));
    rafraichir_[1] = image(gen, QStringLiteral("Rafraichir1"), QStyle::SP_BrowserReload, QStringLiteral("Rafraîchir"));
    rafraichir_[1]->setGeometry(rectTwips(6200, 40, 330, 330));
    // Measures 1 and 0 swap places on screen. The button keeps the measure's own number as its
    // index, and that number is what the calculations receive; k decides the row alone.
    const int ordre[9] = {1, 0, 2, 3, 4, 5, 6, 7, 8};
    for (int k = 0; k < 9; ++k) {
        const int i = ordre[k];
        auto* b = new QRadioButton(stats::libellesMesures()[i], gen);
        b->setObjectName(QStringLiteral("DonneeGraph%1").arg(i));
        b->setGeometry(rectTwips(120, 420 + k * 285, 3700, 280));
        // clicked fires for the user and not for setChecked, so checking measure 0 below does not
        // start a calculation before the lists are filled.
        connect(b, &QRadioButton::clicked, this, [this] { InitGraphique(); });
        donneeGraph_[size_t(i)] = b;
    }
    donneeGraph_[0]->setChecked(true);
    etiquetteStats(gen, QStringLiteral(" Pour l'utilisateur : "))->setGeometry(rectTwips(3900, 400, 2600, 260));
    choixUtilisateurs_ = new QListWidget(gen);
    choixUtilisateurs_->setObjectName(QStringLiteral("ChoixUtilisateurs"));
    // Several users can be selected: the current one feeds the first set of bars, and another
    // selected one can feed the second.
    choixUtilisateurs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    choixUtilisateurs_->setGeometry(rectTwips(3900, 680, 2600, 1150));
    choixUtilisateurs_->viewport()->installEventFilter(this);
    QLabel* produit = etiquetteStats(gen, QStringLiteral(" Dont l'élément financier contient le produit :"));
    produit->setWordWrap(true);
    produit->setGeometry(rectTwips(3900, 1860, 2600, 440));
    choixProduit_ = new QListWidget(gen);
    choixProduit_->setObjectName(QStringLiteral("ChoixProduit"));
    choixProduit_->setGeometry(rectTwips(3900, 2310, 2600, 740));
    choixProduit_->viewport()->installEventFilter(this);
    etiquetteStats(gen, QStringLiteral("Données annuelles"), {}, true)->setGeometry(rectTwips(120, 3050, 3000, 260));
    // The sets are created empty; construireActivite gives them their twelve zeros. Their colours
    // are repeated in the two legend squares further down and must stay equal to them.
    barres1_ = new QBarSet(QStringLiteral("1"));
    barres1_->setColor(QColor(170, 187, 238));
    barres1_->setBorderColor(QColor(51, 85, 204));
    barres2_ = new QBarSet(QStringLiteral("2"));
    barres2_->setColor(QColor(255, 192, 128));
    barres2_->setBorderColor(QColor(192, 64, 0));
    graphe_ = nouveauGraphique(gen, QStringLiteral("CadreBleu1"), barres1_, barres2_);
    graphe_->setGeometry(rectTwips(120, 3320, 6360, 2300));
    auto echantillon = [&](const QColor& fond, const QColor& bord, double l) {
        auto* e = new QFrame(gen);
        e->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2;").arg(fond.name(), bord.name()));
        e->setGeometry(rectTwips(l, 5700, 200, 200));
    };
    echantillon(QColor(170, 187, 238), QColor(51, 85, 204), 120);
    util1_ = etiquetteStats(gen, QStringLiteral("Pour tous les utilisateurs"), QStringLiteral("Util1"));
    util1_->setGeometry(rectTwips(380, 5680, 2800, 260));
    echantillon(QColor(255, 192, 128), QColor(192, 64, 0), 3300);
    util2_ = etiquetteStats(gen, QStringLiteral("Non représenté (faire sélection multiple utilisateurs)"), QStringLiteral("Util2"));
    util2_->setGeometry(rectTwips(3560, 5680, 3000, 260));
    etiquetteStats(gen, QStringLiteral("Total sur 1 an : "))->setGeometry(rectTwips(120, 6000, 1500, 260));
    total1an_ = etiquetteStats(gen, QStringLiteral("0"), QStringLiteral("Total1an"), true);
    total1an_->setGeometry(rectTwips(1650, 6000, 1500, 260));
    etiquetteStats(gen, QStringLiteral("Total sur l'exercice :  "))->setGeometry(rectTwips(3300, 6000, 1700, 260));
    totalEx_ = etiquetteStats(gen, QStringLiteral("0"), QStringLiteral("TotalEx"), true);
    totalEx_->setGeometry(rectTwips(5000, 6000, 1400, 260));
}

// Top lists.
void FormStats::construireTops()
{
    QFrame* tops = bloc(this, QStringLiteral("CadreTops"));
    placer(tops, 11300, 120, 3880, 6400);
    etiquetteStats(tops, QStringLiteral("TOP produits"), {}, true)->setGeometry(rectTwips(120, 60, 1500, 300));
    etiquetteStats(tops, QStringLiteral("HT hors remises"))->setGeometry(rectTwips(1600, 60, 1200, 300));
    QToolButton* image11 = image(tops, QStringLiteral("Image11"), QStyle::SP_DialogSaveButton, QStringLiteral("Exporter les éléments financiers"));
    image11->setGeometry(rectTwips(2800, 40, 330, 330));
    QToolButton* image12 = image(tops, QStringLiteral("Image12"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimer les éléments financiers"));
    image12->setGeometry(rectTwips(3130, 40, 330, 330));
    rafraichir_[4] = image(tops, QStringLiteral("Rafraichir4"), QStyle::SP_BrowserReload, QStringLiteral("Rafraîchir"));
    rafraichir_[4]->setGeometry(rectTwips(3480, 40, 330, 330));
    listView1_ = liste(tops, QStringLiteral("ListView1"), {QStringLiteral("Article"), QStringLiteral("Montant")});
    listView1_->setGeometry(rectTwips(60, 420, 3760, 2700));
    etiquetteStats(tops, QStringLiteral("Top clients"), {}, true)->setGeometry(rectTwips(120, 3250, 1500, 300));
    rafraichir_[2] = image(tops, QStringLiteral("Rafraichir2"), QStyle::SP_BrowserReload, QStringLiteral("Rafraîchir"));
    rafraichir_[2]->setGeometry(rectTwips(3480, 3230, 330, 330));
    listView2_ = liste(tops, QStringLiteral("ListView2"), {QStringLiteral("Article"), QStringLiteral("Montant")});
    listView2_->setGeometry(rectTwips(60, 3600, 3760, 2700));
    connect(image11, &QToolButton::clicked, this, [] { ExporterCSV(stats::requeteElementsFinanciers()); });
    connect(image12, &QToolButton::clicked, this, [] {
        if (reportHooks().ImprimerRequete)
            reportHooks().ImprimerRequete(QStringLiteral("Eléments financiers"), stats::requeteElementsFinanciers());
    });
    // The row carries the company's key in its user data, set by InitTops. The product list has no
    // such click, since its rows are not companies.
    connect(listView2_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        ouvrirSociete(stats::numeroDepuisCle(it->data(0, Qt::UserRole).toString()), false);
    });
}

// The map.
void FormStats::construireCarte()
{
    QFrame* geo = bloc(this, QStringLiteral("CadreCarte"));
    placer(geo, 120, 2640, 4300, 3880);
    etiquetteStats(geo, QStringLiteral("Répartition géographique"), {}, true)->setGeometry(rectTwips(120, 60, 3000, 300));
    rafraichir_[3] = image(geo, QStringLiteral("Rafraichir3"), QStyle::SP_BrowserReload, QStringLiteral("Rafraîchir"));
    rafraichir_[3]->setGeometry(rectTwips(3900, 40, 330, 330));
    frame1_ = new QFrame(geo);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setGeometry(rectTwips(60, 400, 4180, 3420));
    // The map is a child of the inner frame, which cuts off the parts of the picture that reach
    // beyond it.
    carte_ = new CarteStats(this, frame1_);
    carte_->setGeometry(QRect(QPoint(0, 0), frame1_->size()));
}

// Activity.
void FormStats::construireActivite()
{
    QFrame* act = bloc(this, QStringLiteral("CadreActivite"));
    placer(act, 120, 6640, 15060, 3640);
    etiquetteStats(act, QStringLiteral("Activités individuelles"), {}, true)->setGeometry(rectTwips(120, 60, 3000, 300));
    etiquetteStats(act, QStringLiteral("Utilisateurs"))->setGeometry(rectTwips(120, 380, 2400, 260));
    listeUtilisateurs_ = new QListWidget(act);
    listeUtilisateurs_->setObjectName(QStringLiteral("ListeUtilisateurs"));
    listeUtilisateurs_->setGeometry(rectTwips(120, 660, 2600, 2850));
    etiquetteStats(act, QStringLiteral("Types d'actions"))->setGeometry(rectTwips(2860, 380, 2400, 260));
    listeActions_ = new QListWidget(act);
    listeActions_->setObjectName(QStringLiteral("ListeActions"));
    listeActions_->setGeometry(rectTwips(2860, 660, 3000, 2850));
    connect(listeUtilisateurs_, &QListWidget::itemClicked, this, [this] { InitActivite(); });
    // The screen is kept once built: a colleague who joined or was renamed on another
    // workstation is listed when it is shown again, what was picked staying picked.
    connect(&AnnoncesUtilisateurs::instance(), &AnnoncesUtilisateurs::listeChangee, this, [this] {
        // Both lists are refreshed from the same field, but the chart's list needs its "Tous"
        // entry put back in front, since row 0 stands for no restriction.
        const QStringList utilisateurs = state().field(fields::Principale::ListeUtilisateurs).toStringList();
        remplacerLignes(listeUtilisateurs_, utilisateurs);
        remplacerLignes(choixUtilisateurs_, QStringList{QStringLiteral("Tous")} + utilisateurs);
    });
    connect(listeActions_, &QListWidget::itemClicked, this, [this] {
        // The choice is published before the chart is recomputed, so code that reads the field
        // sees the same types as the chart.
        state().setField(reports::kListeActionsStats, actionsChoisies());
        InitActivite();
    });
    barresActivite_ = new QBarSet(QStringLiteral("Actions"));
    barresActivite_->setColor(QColor(153, 204, 102));
    barresActivite_->setBorderColor(QColor(51, 128, 0));
    activite_ = nouveauGraphique(act, QStringLiteral("CadreBleu3"), barresActivite_, nullptr);
    activite_->setGeometry(rectTwips(6000, 380, 8940, 3130));
    // QBarSet::replace works on existing entries, so each set needs its twelve values here before
    // any drawing method touches it.
    for (int i = 0; i < 12; ++i) {
        barres1_->append(0);
        barres2_->append(0);
        barresActivite_->append(0);
    }
}

// The tooltip frame keeps its design size.
void FormStats::construireInfobulle()
{
    // The tooltip is a direct child of the dashboard, so it can float over all blocks. Form_Load
    // skips it when scaling.
    infobulle_ = new QFrame(this);
    infobulle_->setObjectName(QStringLiteral("Infobulle"));
    infobulle_->setStyleSheet(QStringLiteral("QFrame#Infobulle { background: #FFFFF0; border: 1px solid #3355CC; }"));
    infobulle_->resize(twipsToPixels(kLargeurInfobulle), twipsToPixels(kReplie));
    periodeInfobulle_ = etiquetteStats(infobulle_, QStringLiteral("Janvier 2008"), QStringLiteral("PeriodeInfobulle"));
    periodeInfobulle_->setFont(QFont(QStringLiteral("Arial Black"), 10, QFont::Black));
    periodeInfobulle_->setGeometry(twipsToPixels(75), twipsToPixels(75), twipsToPixels(2580), twipsToPixels(270));
    texte_ = etiquetteStats(infobulle_, QStringLiteral("Propositions commerciales"), QStringLiteral("Texte"));
    texte_->setWordWrap(true);
    texte_->setGeometry(twipsToPixels(90), twipsToPixels(330), twipsToPixels(2625), twipsToPixels(450));
    QLabel* instruction = etiquetteStats(infobulle_, QStringLiteral("Cliquer pour voir le détail"), QStringLiteral("Instruction"));
    instruction->setGeometry(twipsToPixels(90), twipsToPixels(765), twipsToPixels(2565), twipsToPixels(225));
    listView3_ = liste(infobulle_, QStringLiteral("ListView3"), {QStringLiteral("Dt"), QStringLiteral("Tx"), QStringLiteral("Ty"), QStringLiteral("Vl")});
    // The list starts at 1020 twips, just below the folded height of 1000, and the buttons lie
    // lower still. Folding thus hides them by shrinking the frame, without hiding any widget.
    listView3_->setGeometry(twipsToPixels(30), twipsToPixels(1020), twipsToPixels(2715), twipsToPixels(1785));
    // The second argument asks ouvrirSociete to raise the action list window as well, if it is
    // open.
    connect(listView3_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        ouvrirSociete(stats::numeroDepuisCle(it->data(0, Qt::UserRole).toString()), true);
    });
    QToolButton* image10 = image(infobulle_, QStringLiteral("Image10"), QStyle::SP_DialogSaveButton, QStringLiteral("Exporter"));
    image10->setGeometry(twipsToPixels(1680), twipsToPixels(2835), twipsToPixels(330), twipsToPixels(330));
    QToolButton* image8 = image(infobulle_, QStringLiteral("Image8"), QStyle::SP_FileDialogDetailedView, QStringLiteral("Imprimer"));
    image8->setGeometry(twipsToPixels(2085), twipsToPixels(2835), twipsToPixels(300), twipsToPixels(300));
    QToolButton* image9 = image(infobulle_, QStringLiteral("Image9"), QStyle::SP_DialogCloseButton, QStringLiteral("Fermer"));
    image9->setGeometry(twipsToPixels(2415), twipsToPixels(2865), twipsToPixels(270), twipsToPixels(270));
    // Export and print use the query stored by montrerDetail, so they cover the detail last shown
    // in the list.
    connect(image10, &QToolButton::clicked, this, [this] { ExporterCSV(requeteDetail_); });
    connect(image8, &QToolButton::clicked, this, [this] {
        // The heading is built as HTML for the print hook: the period, then the tooltip text in
        // small type with its line ends turned into HTML breaks.
        if (reportHooks().ImprimerRequete)
            reportHooks().ImprimerRequete(periodeInfobulle_->text() + QStringLiteral("<br><FONT size=1>")
                                              + QString(texte_->text()).replace(QStringLiteral("\r\n"), QStringLiteral("<br>"))
                                              + QStringLiteral("</FONT>"),
                                          requeteDetail_);
    });
    // The flag has to be released along with hiding; left set, it would make the hover methods
    // return at once and no tooltip would appear.
    connect(image9, &QToolButton::clicked, this, [this] {
        figee_ = false;
        infobulle_->hide();
    });
    infobulle_->hide();
}


// Call once for each new object, after the parent has its size: the scaling starts from the
// present geometry, so a second run would scale twice. The lists must be filled before
// InitGraphique, which reads their selection, and the chart's totals must exist before the key
// figures.
void FormStats::Form_Load()
{
    ProgramState& st = state();
    maintenant_ = Clock::now();
    // No bar has this index, so the first hover counts as a change and fills the tooltip.
    derniereBarre_ = -1;
    figee_ = false;
    // The layout scaled to the work area (the tooltip frame keeps its size).
    if (QWidget* zone = parentWidget()) {
        setGeometry(QRect(QPoint(0, 0), zone->size()));
        // From here on a resize of the work area reaches eventFilter, which unloads the dashboard
        // instead of scaling it again.
        zone->installEventFilter(this);
    }
    // A work area 7650 twips wide gives 15300 / 7650 = 2, so a block designed at 4560 moves to
    // 2280. The lower bound of 1 avoids a division by zero while the widget has no size.
    fx_ = kLargeurDessin / std::max(1.0, pixelsToTwips(width()));
    fy_ = kHauteurDessin / std::max(1.0, pixelsToTwips(height()));
    {
        // Despite their names these hold the ratios just computed, by which the positions below
        // are divided.
        const double ancienX = fx_, ancienY = fy_;
        // Built at scale 1; move every control to its scaled place.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w == infobulle_)
                continue;
            const QRect g = w->geometry();
            w->setGeometry(QRect(int(g.x() / ancienX), int(g.y() / ancienY), int(g.width() / ancienX), int(g.height() / ancienY)));
            // Two levels are scaled, the blocks and their direct children. The map lies one level
            // deeper and gets its size separately below.
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QRect cg = c->geometry();
                c->setGeometry(QRect(int(cg.x() / ancienX), int(cg.y() / ancienY), std::max(1, int(cg.width() / ancienX)),
                                     std::max(1, int(cg.height() / ancienY))));
            }
        }
        carte_->setGeometry(QRect(QPoint(0, 0), frame1_->size()));
        // The smaller of the two scales keeps the map's proportions: with ratios 2 and 1.6 the
        // candidates are 0.5 and 0.625, and 0.5 is used for both directions.
        carte_->echelle = std::min(1 / fx_, 1 / fy_);
    }
    // The setting "PremierMois": 0 or not a number is January, and the setting says so.
    if (int(ValeurNumerique(st.setting(keys::PremierMois))) == 0)
        st.setSetting(keys::PremierMois, QStringLiteral("1"));
    premierMois_ = stats::premierMoisEffectif(st.setting(keys::PremierMois));
    // The empty dashboard is shown and pending events are processed first, so the user sees the
    // screen and the wait cursor while the queries run.
    show();
    raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    processPendingEvents();

    Database db = OuvrirBase();
    stats::assurerIndexStatistiques(db);
    choixProduit_->clear();
    choixProduit_->addItem(QStringLiteral("Tous"));
    choixProduit_->addItems(stats::listeProduits(db, maintenant_));
    choixUtilisateurs_->clear();
    choixUtilisateurs_->addItem(QStringLiteral("Tous"));
    const QStringList utilisateurs = st.field(fields::Principale::ListeUtilisateurs).toStringList();
    listeUtilisateurs_->clear();
    listeUtilisateurs_->addItems(utilisateurs);
    choixUtilisateurs_->addItems(utilisateurs);
    listeActions_->clear();
    listeActions_->addItems(TypesAct());
    QApplication::restoreOverrideCursor();
    // Set once the lists are filled, since clearing them drops the current row. InitGraphique
    // takes the current items as its user and product.
    choixProduit_->setCurrentRow(0);
    choixUtilisateurs_->setCurrentRow(0);

    // Any value other than 0 skips the four costly calculations, which the refresh buttons can
    // then start one at a time.
    const bool rapide = st.settingInt(keys::ModeRapide) != 0;
    if (!rapide)
        InitGraphique();
    // The client figures are not queried separately: measure 0 is checked at this point, and its
    // two totals are copied. InitChiffresCles starts from the texts on screen, so this copy must
    // come before it. In fast mode the totals still read "0".
    chiffreCle_[2]->setText(total1an_->text());
    chiffreCle_[7]->setText(totalEx_->text());
    // Loaded in fast mode too, because hovering over the map needs the departments even when no
    // dots are drawn.
    dept_ = listeDept();
    processPendingEvents();
    if (!rapide)
        InitCarte();
    processPendingEvents();
    if (!rapide)
        InitChiffresCles();
    processPendingEvents();
    if (!rapide)
        InitTops();
    const QString perso = st.setting(keys::NomActionPerso);
    if (!perso.isEmpty())
        listeActions_->addItem(perso);
    timer1_->start();
    // The notice appears for the value 1 alone; other non-zero values skip the calculations
    // silently.
    if (st.settingInt(keys::ModeRapide) == 1)
        AfficherMessage(QStringLiteral("Vous êtes en mode optimisé. Pour afficher une statistique, cliquer sur le symbole de "
                                       "rafraîchissement de la donnée correspondante"),
                        0);
}

// Writes one series into a bar set as fractions of the plot height. The height is asked for in
// twips and then divided by h, so with a plot of 2000 twips a bar of 1000 becomes 0.5. The lower
// bound of 400 keeps the divisor usable when the plot has no real size yet.
void FormStats::dessinerSerie(QBarSet* set, const stats::Serie& s)
{
    const int h = std::max(400, int(pixelsToTwips(graphe_->chart()->plotArea().toRect().height())));
    // The values count months from 1 to 12 and the bar set from 0 to 11, hence p - 1.
    for (int p = 1; p <= 12; ++p) {
        const int hauteur = stats::hauteurBarre(s.valeurs[size_t(p)], s.maximum, h + 330);
        set->replace(p - 1, double(hauteur) / double(h));
    }
}

// Recomputes the measure chart from the checked measure, the selected users and the product.
// Totals and bars are reset first, so an early return leaves zeros instead of the previous
// measure's figures.
void FormStats::InitGraphique()
{
    total1an_->setText(QStringLiteral("0"));
    totalEx_->setText(QStringLiteral("0"));
    int mesure = 0;
    for (int i = 0; i < 9; ++i)
        if (donneeGraph_[size_t(i)]->isChecked())
            mesure = i;
    // The product restriction makes sense for financial measures alone, so its list is disabled
    // for the others.
    choixProduit_->setEnabled(stats::mesureFinance(mesure));
    for (int i = 0; i < 12; ++i) {
        barres1_->replace(i, 0);
        barres2_->replace(i, 0);
    }
    // The current item, the one last clicked, is the first user. All entries and their selection
    // flags then go to secondUtilisateur, which may name a second user to compare with or none.
    QListWidgetItem* courant = choixUtilisateurs_->currentItem();
    const QString premier = courant ? courant->text() : QStringLiteral("Tous");
    QStringList entrees;
    QList<bool> choisies;
    for (int i = 0; i < choixUtilisateurs_->count(); ++i) {
        entrees << choixUtilisateurs_->item(i)->text();
        choisies << choixUtilisateurs_->item(i)->isSelected();
    }
    const std::optional<QString> second = stats::secondUtilisateur(entrees, choisies, premier);
    const QString produit = choixProduit_->currentItem() ? choixProduit_->currentItem()->text() : QString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Database db = OuvrirBase();
    const stats::Graphique g = stats::InitGraphique(db, mesure, premier, second, produit, maintenant_, premierMois_);
    QApplication::restoreOverrideCursor();
    util1_->setText(g.util1);
    util2_->setText(g.util2);
    // Leaves before filtreSql_ and valeursMois_ are touched; the bars and totals keep the zeros
    // set above.
    if (g.cvInaccessible) {
        AfficherMessage(QStringLiteral("Cette donnée n'est pas accessible sur cette base"), 0);
        return;
    }
    // Kept for clicGraphique, so the detail rows are restricted in the same way as the bars they
    // explain.
    filtreSql_ = g.filtre;
    if (g.premiere.lue) {
        valeursMois_ = g.premiere.valeurs;
        dessinerSerie(barres1_, g.premiere);
    }
    // The second series, when read, replaces the first in valeursMois_, so with two users the
    // tooltip gives the second one's amount.
    if (g.seconde && g.seconde->lue) {
        valeursMois_ = g.seconde->valeurs;
        dessinerSerie(barres2_, *g.seconde);
    }
    total1an_->setText(stats::texteTotal(g, false));
    totalEx_->setText(stats::texteTotal(g, true));
}

// The texts on screen are passed in and written back, so a figure that the calculation leaves
// alone keeps its value, such as the client totals copied by Form_Load.
void FormStats::InitChiffresCles()
{
    std::array<QString, 10> cles;
    for (int i = 0; i < 10; ++i)
        cles[size_t(i)] = chiffreCle_[size_t(i)]->text();
    Database db = OuvrirBase();
    const QDate aujourdhui = maintenant_.date();
    stats::InitChiffresCles(db, stats::debut12Mois(aujourdhui), stats::debutExercice(aujourdhui, premierMois_), cles);
    for (int i = 0; i < 10; ++i)
        chiffreCle_[size_t(i)]->setText(cles[size_t(i)]);
}

void FormStats::InitTops()
{
    Database db = OuvrirBase();
    // Amounts use the decimal sign of the user's locale, with a comma if the locale gives none.
    const QChar sep = QLocale().decimalPoint().isEmpty() ? QChar(u',') : QLocale().decimalPoint().at(0);
    auto remplir = [&](QTreeWidget* l, const QList<stats::LigneTop>& lignes) {
        l->clear();
        for (const stats::LigneTop& t : lignes) {
            auto* it = new QTreeWidgetItem(l, {t.texte, stats::texteMontant(t.montant, sep)});
            // The key is stored out of sight in the first column; a click on a client reads it
            // back to open the company.
            it->setData(0, Qt::UserRole, t.cle);
            it->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        }
        // Shares the width two to one between the text and the amount, less a small margin on
        // each.
        l->setColumnWidth(0, l->width() * 2 / 3 - twipsToPixels(50));
        l->setColumnWidth(1, l->width() / 3 - twipsToPixels(230));
    };
    remplir(listView1_, stats::topProduits(db));
    remplir(listView2_, stats::topClients(db, maintenant_));
}

void FormStats::InitCarte()
{
    Database db = OuvrirBase();
    // The departments are normally loaded by Form_Load; an empty list is fetched again here and
    // kept in dept_ for the hover.
    points_ = stats::InitCarte(db, dept_.isEmpty() ? (dept_ = listeDept()) : dept_);
    carte_->update();
}

QStringList FormStats::actionsChoisies() const
{
    QStringList l;
    for (QListWidgetItem* it : listeActions_->selectedItems())
        l << it->text();
    return l;
}

// Counts the chosen action types per month for the selected user. Without a type there is nothing
// to count, so the bars drop to zero and no query runs.
void FormStats::InitActivite()
{
    const QStringList types = actionsChoisies();
    if (types.isEmpty()) {
        for (int i = 0; i < 12; ++i)
            barresActivite_->replace(i, 0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // This list keeps Qt's default of single selection, so the first selected item is the only
    // one.
    const QList<QListWidgetItem*> u = listeUtilisateurs_->selectedItems();
    const QString utilisateur = u.isEmpty() ? QStringLiteral("") : u.first()->text();
    Database db = OuvrirBase();
    actionsMois_ = stats::compterActivite(db, utilisateur, types, maintenant_);
    const int echelle = stats::echelleActivite(actionsMois_);
    // The conversion to double avoids an integer division: 3 actions on a scale of 4 give 0.75,
    // where integers would give 0. The counts start at index 1, the bars at 0.
    for (int i = 0; i < 12; ++i)
        barresActivite_->replace(i, double(actionsMois_[size_t(i + 1)]) / echelle);
    QApplication::restoreOverrideCursor();
}

// Takes picture coordinates in twips and gives a pixel of the map widget; it adds back the offset
// that CarteStats::mouseMoveEvent takes off.
QPoint FormStats::pixelCarte(double xImage, double yImage) const
{
    return QPoint(carte_->px(xImage + stats::kDecalageImageX), carte_->px(yImage + stats::kDecalageImageY));
}

void FormStats::Rafraichir_Click(int index)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The reference time is renewed so that a dashboard left open overnight computes for the new
    // day. It is shared by the calculations and by the month shown in the tooltip.
    maintenant_ = Clock::now();
    switch (index) {
    case 0: InitChiffresCles(); break;
    case 1: InitGraphique(); break;
    case 2:
    // Both top lists are filled by one method, so either button refreshes the two together.
    case 4: InitTops(); break;
    case 3: InitCarte(); break;
    default: break;
    }
    // Qt stacks override cursors, so the inner pair in InitGraphique does not disturb this one as
    // long as each set has its restore.
    QApplication::restoreOverrideCursor();
}

// Sets the folded height even when hiding, because mouseMoveEvent reads that height to decide
// whether it may release the frozen state.
void FormStats::replier(bool visible)
{
    infobulle_->resize(twipsToPixels(kLargeurInfobulle), twipsToPixels(kReplie));
    infobulle_->setVisible(visible);
    if (visible)
        infobulle_->raise();
}

void FormStats::deplier()
{
    infobulle_->resize(twipsToPixels(kLargeurInfobulle), twipsToPixels(kDeplie));
    infobulle_->show();
    infobulle_->raise();
    // Lets the unfolded frame be painted before the caller starts its query.
    processPendingEvents();
}

// Replaces the rows and remembers their query for the export and print buttons. Each row keeps its
// company key for the click handler.
void FormStats::montrerDetail(const stats::Detail& d)
{
    listView3_->clear();
    for (const stats::LigneDetail& l : d.lignes) {
        auto* it = new QTreeWidgetItem(listView3_, {l.texte, l.sous1, l.sous2, l.sous3});
        it->setData(0, Qt::UserRole, l.cle);
    }
    requeteDetail_ = d.requete;
}

// Runs on each mouse move over the measure chart. The tooltip follows the mouse every time, but
// its content is rebuilt only when the bar changes. A frozen tooltip ignores moves, so its rows
// can be reached with the mouse.
void FormStats::survolGraphique(double x, double y, QWidget* source)
{
    if (figee_)
        return;
    const QRectF plot = graphe_->chart()->plotArea();
    const QPoint ici = source->mapTo(this, QPoint(int(x), int(y)));
    // The shift of 200 twips keeps the tooltip clear of the pointer, so it does not take the
    // chart's mouse events.
    infobulle_->move(ici + QPoint(twipsToPixels(200), twipsToPixels(200)));
    infobulle_->show();
    infobulle_->raise();
    const int index = stats::indexBarre(x - plot.left(), plot.width());
    // Both charts share the tooltip, so the same index on the other chart still counts as a
    // change. The frame was shown before this test, because the timer may have hidden it
    // meanwhile.
    if (index == derniereBarre_ && dernierGraphe_ == graphe_)
        return;
    derniereBarre_ = index;
    dernierGraphe_ = graphe_;
    replier(true);
    // The month is kept as a date for the click that may follow, which asks for the detail of that
    // month.
    moisInfobulle_ = stats::moisBarre(maintenant_.date(), index);
    listView3_->setColumnWidth(1, twipsToPixels(900));
    listView3_->setColumnWidth(2, twipsToPixels(600));
    listView3_->setColumnWidth(3, twipsToPixels(1000));
    // The month is always written in French, like the rest of the screen, whatever the system's
    // locale.
    periodeInfobulle_->setText(NomPropre(QLocale(QLocale::French).toString(moisInfobulle_, QStringLiteral("MMMM yyyy"))));
    int mesure = 0;
    for (int i = 0; i < 9; ++i)
        if (donneeGraph_[size_t(i)]->isChecked())
            mesure = i;
    // The monthly values count from 1: bar 0 reads entry 1 and bar 11 entry 12.
    const qint64 v = valeursMois_[size_t(index + 1)];
    // A negative number brings its own sign; the others get a space in its place.
    texte_->setText(stats::libellesMesures()[mesure] + QStringLiteral(" :") + (v >= 0 ? QStringLiteral(" ") : QString())
                    + QString::number(v));
}

// Works like survolGraphique, but this chart lies at the bottom of the screen, so the position is
// also limited at the right and lower edges.
void FormStats::survolActivite(double x, double y, QWidget* source)
{
    if (figee_)
        return;
    const QRectF plot = activite_->chart()->plotArea();
    const QPoint ici = source->mapTo(this, QPoint(int(x), int(y)));
    const QPoint place = ici + QPoint(twipsToPixels(200), twipsToPixels(200));
    // Near the right edge the tooltip keeps its place instead of overflowing.
    infobulle_->move(place.x() + infobulle_->width() < width() ? place.x() : infobulle_->x(),
                     std::min(place.y(), height() - infobulle_->height()));
    infobulle_->show();
    infobulle_->raise();
    const int index = stats::indexBarre(x - plot.left(), plot.width());
    if (index == derniereBarre_ && dernierGraphe_ == activite_)
        return;
    derniereBarre_ = index;
    dernierGraphe_ = activite_;
    replier(true);
    moisInfobulle_ = stats::moisBarre(maintenant_.date(), index);
    listView3_->setColumnWidth(1, twipsToPixels(1500));
    // The detail of actions needs two columns, so the last two are narrowed until they are
    // practically invisible.
    listView3_->setColumnWidth(2, twipsToPixels(15));
    listView3_->setColumnWidth(3, twipsToPixels(15));
    periodeInfobulle_->setText(NomPropre(QLocale(QLocale::French).toString(moisInfobulle_, QStringLiteral("MMMM yyyy"))));
    texte_->setText(QStringLiteral("Nombre d'actions : ") + QStringLiteral(" ") + QString::number(actionsMois_[size_t(index + 1)]));
}

// The first click freezes the tooltip and unfolds it with the rows behind the bar; the next one
// folds it and lets hovering resume.
void FormStats::clicGraphique()
{
    figee_ = !figee_;
    // With the tooltip hidden there is nothing to unfold, yet the frozen state stays on and keeps
    // it closed until mouseMoveEvent releases it.
    if (!infobulle_->isVisible() || !figee_) {
        replier(infobulle_->isVisible());
        return;
    }
    deplier();
    int mesure = 0;
    for (int i = 0; i < 9; ++i)
        if (donneeGraph_[size_t(i)]->isChecked())
            mesure = i;
    Database db = OuvrirBase();
    // Uses the month remembered by the hover and the filter remembered by InitGraphique, so the
    // rows match the chart on screen.
    montrerDetail(stats::detailMesure(db, mesure, moisInfobulle_.month(), filtreSql_, maintenant_));
}

void FormStats::clicActivite()
{
    figee_ = !figee_;
    if (!infobulle_->isVisible() || !figee_) {
        replier(infobulle_->isVisible());
        return;
    }
    deplier();
    // Unfolding grows the frame from 1000 to 3200 twips, which may run past the lower edge from
    // here; it is moved up, but not above the top.
    if (infobulle_->y() + infobulle_->height() > height())
        infobulle_->move(infobulle_->x(), std::max(0, height() - infobulle_->height()));
    if (infobulle_->x() + infobulle_->width() > width())
        infobulle_->move(std::max(0, width() - infobulle_->width() - twipsToPixels(100)), infobulle_->y());
    const QList<QListWidgetItem*> u = listeUtilisateurs_->selectedItems();
    const QString utilisateur = u.isEmpty() ? QStringLiteral("") : u.first()->text();
    Database db = OuvrirBase();
    montrerDetail(stats::detailActivite(db, utilisateur, actionsChoisies(), moisInfobulle_.month(), moisInfobulle_.year()));
}

// Receives picture coordinates in twips and works by map cell: while the mouse stays in one cell
// the tooltip just follows it, and the description is looked up on entering another.
void FormStats::survolCarte(double xImage, double yImage)
{
    if (figee_)
        return;
    const QPoint dansCadre = carte_->mapTo(this, pixelCarte(xImage, yImage));
    infobulle_->move(dansCadre + QPoint(twipsToPixels(100), twipsToPixels(200)));
    const QString cle = stats::cleCase(xImage, yImage);
    if (cle == derniereCase_) {
        if (!texte_->text().isEmpty()) {
            infobulle_->show();
            infobulle_->raise();
        }
        return;
    }
    const stats::DescriptionCase d = stats::decrireCase(cle, dept_, periodeInfobulle_->text());
    texte_->setText(d.titre);
    periodeInfobulle_->setText(d.nom);
    // A cell without a title hides the tooltip.
    replier(!d.titre.isEmpty());
    // Keeps the last department that had a title. Crossing an empty cell does not clear it, so a
    // click there still opens that department.
    if (!d.titre.isEmpty())
        departementSurvole_ = d.titre;
    derniereCase_ = cle;
}

// Unlike the chart clicks this does not depend on a visible tooltip, but on a department having
// been hovered. Without one, or on the click that releases the frozen state, the tooltip is folded
// and shown.
void FormStats::clicCarte()
{
    figee_ = !figee_;
    if (!departementSurvole_.isEmpty() && figee_) {
        deplier();
        Database db = OuvrirBase();
        // The widths are set here and not while hovering, because the map has rows to show only
        // after a click.
        listView3_->setColumnWidth(0, twipsToPixels(900));
        listView3_->setColumnWidth(1, twipsToPixels(1500));
        listView3_->setColumnWidth(2, twipsToPixels(15));
        listView3_->setColumnWidth(3, twipsToPixels(15));
        montrerDetail(stats::detailDepartement(db, departementSurvole_));
        texte_->setText(departementSurvole_);
    } else {
        replier(true);
        return;
    }
    infobulle_->show();
}

// Brings main screen 0 to the front and shows the company there. A number of zero or less, as from
// a row that stands for no company, does nothing.
void FormStats::ouvrirSociete(qint64 num, bool avecPanneau)
{
    if (num <= 0)
        return;
    if (const EcranPrincipal* e = ecranPrincipal(0); e && e->amenerDevant && parentWidget())
        e->amenerDevant(parentWidget());
    // Done after the change of screen, so that the action list window ends up in front of it.
    if (avecPanneau && FormVisible(fields::FormListeActions::Window))
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("FormListeActions") && w->isVisible())
                w->raise();
    callCompanyScreen(companyScreen().AfficherItem, qint32(num));
}

void FormStats::clicChiffreCle(int index)
{
    // Some figures may have no list behind them; the click then has no effect.
    const std::optional<stats::ListeImprimee> l = stats::listeChiffreCle(index);
    if (l && reportHooks().ImprimerRequete)
        reportHooks().ImprimerRequete(l->titre, l->requete);
}

// Handles events of widgets that have no suitable signal: the work area, the two chart viewports,
// the two selection lists and the ten key figures. It mostly returns false, so the widget still
// does its own work; a click on a key figure is the one event it swallows.
bool FormStats::eventFilter(QObject* o, QEvent* e)
{
    if (o == parentWidget() && e->type() == QEvent::Resize) {
        // A resized work area unloads the dashboard; it computes anew at its next opening.
        QTimer::singleShot(0, [] { stats::DechargerStatistiques(); });
        return false;
    }
    // Null for anything but a mouse event; the tests below rely on that to let other events
    // through.
    auto* souris = dynamic_cast<QMouseEvent*>(e);
    if (souris && (o == graphe_->viewport() || o == activite_->viewport())) {
        const bool mesure = o == graphe_->viewport();
        const QPointF p = souris->position();
        if (e->type() == QEvent::MouseMove) {
            if (mesure)
                survolGraphique(p.x(), p.y(), graphe_->viewport());
            else
                survolActivite(p.x(), p.y(), activite_->viewport());
        } else if (e->type() == QEvent::MouseButtonRelease && souris->button() == Qt::LeftButton) {
            if (mesure)
                clicGraphique();
            else
                clicActivite();
        }
        return false;
    }
    if (souris && e->type() == QEvent::MouseButtonRelease
        && (o == choixUtilisateurs_->viewport() || o == choixProduit_->viewport())) {
        // After the list has taken the click's selection.
        QTimer::singleShot(0, this, [this] { InitGraphique(); });
        return false;
    }
    if (souris && e->type() == QEvent::MouseButtonRelease && souris->button() == Qt::LeftButton)
        for (int i = 0; i < 10; ++i)
            if (o == chiffreCle_[size_t(i)]) {
                clicChiffreCle(i);
                return true;
            }
    return QWidget::eventFilter(o, e);
}

void FormStats::mouseMoveEvent(QMouseEvent* e)
{
    // The small hover state (also held closed, hidden): a move over the background ends it.
    if (infobulle_->height() == twipsToPixels(kReplie)) {
        infobulle_->hide();
        figee_ = false;
    }
    // Forgets the last bar, so coming back to the same one rebuilds the tooltip instead of being
    // taken for no change.
    derniereBarre_ = -1;
    QWidget::mouseMoveEvent(e);
}

// The visibility is published here and in hideEvent, so the field follows the widget however it is
// shown or hidden.
void FormStats::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    state().setField(fieldVisible(), true);
}

void FormStats::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    state().setField(fieldVisible(), false);
}

// Call once at start-up: it connects the dashboard with the navigation, the panel entries and the
// hooks through which other code unloads it.
void installFormStats()
{
    EcranPrincipal ecran;
    ecran.amenerDevant = [](QWidget* zone) {
        FormStats* f = FormStats::instance();
        // The dashboard is built and computed on the first call alone; later calls bring it
        // forward with its earlier figures until it is unloaded.
        if (!f) {
            f = new FormStats(zone);
            f->resize(zone->size());
            f->Form_Load();
        }
        // Must equal the number passed to enregistrerEcran below.
        state().setField(fields::Principale::EcranEnCours, QStringLiteral("4"));
        f->show();
        f->raise();
    };
    ecran.decharger = [] {
        if (FormStats* f = FormStats::instance()) {
            f->hide();
            // Deletion waits for the event loop, because the unload may be asked for from one of
            // the dashboard's own handlers.
            f->deleteLater();
            // Cleared by hand, since the weak pointer would stay set until the deferred deletion;
            // reopening before then would bring back a screen about to disappear.
            g_instance = nullptr;
        }
    };
    enregistrerEcran(4, ecran);
    panneaux::enregistrerEntreePanneau(panneaux::EntreePanneau(QStringLiteral("statistiques"), 4, QStringLiteral("Statistiques graphiques "))
                                           .avecNumero(11)
                                           .avecEcran(4)
                                           .avecConditions(panneaux::Couvrir));
    // The same unload function serves the navigation, DechargerStatistiques and the calendar, so
    // all three leave the same state behind.
    installSeam(stats::dechargeurStatistiques(), ecran.decharger);
    installSeam(agenda::calendarHooks().fermerStatistiques, ecran.decharger);
    installFormStatCom();
}

}
