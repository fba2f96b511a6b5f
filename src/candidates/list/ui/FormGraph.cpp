/*
 * Draws the ages, study levels, share of women and term counts of a candidate selection, and lets
 * clicks on them change that selection. The figures, criteria and filter live in g_: the window
 * asks it to compute, then redraws from its fields. A click is passed to g_, and only when g_
 * accepts it are the labels refreshed; an accepted term also recomputes the other graphs.
 * Afficher_Click hands the resulting filter to the candidate screen. installFormGraph sets the
 * hook that opens the window, of which one exists at a time.
 */
#include "candidates/list/ui/FormGraph.h"

#include "candidates/list/ListeCV.h"
#include "candidates/ui/FormCV.h"
#include "shared/Footer.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysPoste.h"
#include "shared/ui/BoutonOrv.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QtMath>

namespace orv {

namespace {

// Becomes null by itself when the window is deleted on closing, so the next opening builds a new
// one instead of using a dead pointer.
QPointer<FormGraph> g_graph;

// A label that raises clicked() (the men's and women's captions).
class EtiquetteCliquable : public QLabel {
public:
    using QLabel::QLabel;
    // Run when the left button is released; may stay empty, in which case the click does nothing.
    std::function<void()> clic;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && clic)
            clic();
    }
};

// The view takes ownership of the chart, and the parent owns the view. The object name is the one
// pointBarre uses to tell the charts apart.
QChartView* nouvelleVue(const QString& nom, const QString& titre, QWidget* parent)
{
    auto* chart = new QChart;
    chart->setTitle(titre);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* v = new QChartView(chart, parent);
    v->setObjectName(nom);
    v->setRenderHint(QPainter::Antialiasing);
    return v;
}

// Replaces the chart's series by one bar set of `valeurs` over `categories`.
QBarSet* barres(QChartView* vue, bool horizontales, const QStringList& categories, const QList<qint32>& valeurs,
                const QColor& couleur)
{
    QChart* c = vue->chart();
    // Deletes the old series with its bar set, and with them the connections made on that set. A
    // pointer returned by an earlier call is dead from here on, and callers must connect clicked
    // again after each redraw.
    c->removeAllSeries();
    for (QAbstractAxis* a : c->axes())
        c->removeAxis(a);
    auto* set = new QBarSet(QString());
    set->setColor(couleur);
    set->setBorderColor(couleur.darker(130));
    // Starting at 1 keeps the value axis from 0 to 1 when the counts are all zero or there are
    // none; a range from 0 to 0 could not be drawn.
    qint32 max = 1;
    for (qint32 v : valeurs) {
        *set << v;
        max = qMax(max, v);
    }
    QAbstractBarSeries* s = horizontales ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries)
                                         : static_cast<QAbstractBarSeries*>(new QBarSeries);
    s->append(set);
    s->setBarWidth(0.8);
    c->addSeries(s);
    auto* cat = new QBarCategoryAxis;
    cat->append(categories);
    cat->setTruncateLabels(false);
    auto* val = new QValueAxis;
    val->setRange(0, max);
    val->setLabelFormat(QStringLiteral("%d"));
    // Never more ticks than whole numbers on the axis, otherwise the "%d" labels would repeat. A
    // maximum of 3 gives 4 ticks at 0, 1, 2 and 3; a maximum of 20 gives 6 ticks in steps of 4.
    val->setTickCount(qMin(6, int(max) + 1));
    // Horizontal bars swap the two axes, and their first category is then at the bottom.
    c->addAxis(cat, horizontales ? Qt::AlignLeft : Qt::AlignBottom);
    c->addAxis(val, horizontales ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only once it and the series both belong to the chart, hence the
    // order of these steps.
    s->attachAxis(cat);
    s->attachAxis(val);
    // Hover: the count, and the bar under the pointer in grey.
    QObject::connect(set, &QBarSet::hovered, vue, [set, couleur](bool dessus, int index) {
        set->setSelectedColor(QColor(150, 150, 150));
        // Clearing first leaves at most one grey bar; when the pointer leaves, `dessus` is false
        // and none stays grey.
        set->deselectAllBars();
        if (dessus) {
            set->selectBar(index);
            QToolTip::showText(QCursor::pos(), QString::number(qint64(set->at(index))));
        }
        Q_UNUSED(couleur);
    });
    return set;
}

}

// The men/women dial: a half ring with the needle on the women's share.
class Cadran : public QWidget {
public:
    explicit Cadran(QWidget* parent) : QWidget(parent) { setMinimumSize(130, 130); }
    // In degrees clockwise from the top, 360 for women only: a share of 25 % is 90. The painting
    // bounds it to 0..360; a change shows after update().
    double angle = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 8 pixel margin leaves room for the outer half of the 10 pixel pen, which lies beyond
        // the radius.
        const double r = qMin(width(), height()) / 2.0 - 8;
        const QPointF centre(width() / 2.0, height() / 2.0);
        const QRectF cercle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        // The women's share from the top, clockwise; the men's the rest of the ring.
        const double part = qBound(0.0, angle, 360.0);
        p.setPen(QPen(QColor(90, 120, 200), 10, Qt::SolidLine, Qt::FlatCap));
        // drawArc counts in sixteenths of a degree from three o'clock, positive counterclockwise,
        // so 90 * 16 is the top. With a share of 90 degrees the men's arc runs 270 degrees
        // counterclockwise and the women's 90 clockwise, and both end at three o'clock.
        p.drawArc(cercle, 90 * 16, int((360.0 - part) * 16));
        p.setPen(QPen(QColor(220, 80, 120), 10, Qt::SolidLine, Qt::FlatCap));
        p.drawArc(cercle, 90 * 16, -int(part * 16));
        const double t = qDegreesToRadians(part);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        // The angle starts at the top and y grows downwards, hence sine for x and minus cosine for
        // y: 90 degrees points right, 180 straight down.
        p.drawLine(centre, QPointF(centre.x() + std::sin(t) * (r - 10), centre.y() - std::cos(t) * (r - 10)));
        p.setBrush(Qt::black);
        p.drawEllipse(centre, 4, 4);
    }
};

// Null while no window exists, so callers must test the result.
FormGraph* formGraph() { return g_graph; }

FormGraph::FormGraph(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormGraph"));
    setWindowTitle(QStringLiteral(" Projection graphique de la sélection"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Held as a function so that it can be replaced or emptied; Image7_Click tests it before
    // calling.
    ouvrirFichier = [](const QString& chemin) { QDesktopServices::openUrl(QUrl::fromLocalFile(chemin)); };
    construire();
}

FormGraph::~FormGraph() = default;

// Only creates and places the widgets. The charts stay empty until CalculerGraphes and
// CalculerTermes draw them; the closing majResultat copies the starting state of g_ into the
// labels.
void FormGraph::construire()
{
    auto* racine = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    racine->addLayout(haut, 1);

    auto* gauche = new QVBoxLayout;
    Titregraph_ = new QLabel(g_.Titregraph, this);
    Titregraph_->setObjectName(QStringLiteral("Titregraph"));
    QFont f = Titregraph_->font();
    f.setBold(true);
    Titregraph_->setFont(f);
    TreeView1_ = new QTreeWidget(this);
    TreeView1_->setObjectName(QStringLiteral("TreeView1"));
    TreeView1_->setHeaderHidden(true);
    TreeView1_->setMaximumWidth(260);
    connect(TreeView1_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { clicArbre(i); });
    gauche->addWidget(new QLabel(QStringLiteral("Référentiel de données"), this));
    gauche->addWidget(TreeView1_, 1);
    haut->addLayout(gauche);

    auto* centre = new QVBoxLayout;
    centre->addWidget(Titregraph_);
    vueTermes_ = nouvelleVue(QStringLiteral("Barre"), QString(), this);
    vueTermes_->setMinimumWidth(380);
    centre->addWidget(vueTermes_, 1);
    // The link target leads nowhere: QLabel does not open links itself by default, it emits
    // linkActivated, which starts the export.
    auto* exporter = new QLabel(QStringLiteral("<a href=\"#\">Exporter (CSV)</a>"), this);
    exporter->setObjectName(QStringLiteral("Image7"));
    connect(exporter, &QLabel::linkActivated, this, [this] { Image7_Click(); });
    centre->addWidget(exporter);
    haut->addLayout(centre, 2);

    auto* droite = new QVBoxLayout;
    vueAges_ = nouvelleVue(QStringLiteral("BarreAge"), QStringLiteral("Pyramide des ages"), this);
    vueNiveaux_ = nouvelleVue(QStringLiteral("ImageBac"), QStringLiteral("Niveau d'étude"), this);
    droite->addWidget(vueAges_, 3);
    droite->addWidget(vueNiveaux_, 2);
    auto* sexe = new QHBoxLayout;
    auto* colonneSexe = new QVBoxLayout;
    colonneSexe->addWidget(new QLabel(QStringLiteral("Proportion hommes - femmes"), this));
    for (int k = 0; k < 2; ++k) {
        auto* l = new EtiquetteCliquable(g_.LibSex[k], this);
        l->setObjectName(QStringLiteral("LibSex%1").arg(k));
        l->setCursor(Qt::PointingHandCursor);
        // k is captured by value because the loop variable is gone when the click comes; 0 stands
        // for the men, 1 for the women.
        l->clic = [this, k] {
            if (g_.clicSexe(k))
                majResultat();
        };
        LibSex_[k] = l;
        colonneSexe->addWidget(l);
    }
    NBM_ = new QLabel(this);
    NBF_ = new QLabel(this);
    NBM_->setObjectName(QStringLiteral("NBM"));
    NBF_->setObjectName(QStringLiteral("NBF"));
    // These two are in no layout and stay hidden; CalculerGraphes still writes the head counts
    // into them.
    NBM_->hide();
    NBF_->hide();
    cadran_ = new Cadran(this);
    cadran_->setObjectName(QStringLiteral("Cadran"));
    sexe->addLayout(colonneSexe);
    sexe->addWidget(cadran_, 1);
    droite->addLayout(sexe, 1);
    haut->addLayout(droite, 2);

    auto* bas = new QHBoxLayout;
    auto* resultat = new QVBoxLayout;
    auto* compte = new QHBoxLayout;
    compte->addWidget(new QLabel(QStringLiteral("Nb CV :"), this));
    NbRes_ = new QLabel(QStringLiteral("0"), this);
    NbRes_->setObjectName(QStringLiteral("NbRes"));
    compte->addWidget(NbRes_);
    compte->addWidget(new QLabel(QStringLiteral("/"), this));
    NbContacts_ = new QLabel(QStringLiteral("0"), this);
    NbContacts_->setObjectName(QStringLiteral("NbContacts"));
    compte->addWidget(NbContacts_);
    Estimation_ = new QLabel(QStringLiteral("* Estimation"), this);
    Estimation_->setObjectName(QStringLiteral("Estimation"));
    compte->addWidget(Estimation_);
    compte->addStretch(1);
    resultat->addLayout(compte);
    resultat->addWidget(new QLabel(QStringLiteral("Critères de sélection cumulés"), this));
    ListeCriteres_ = new QListWidget(this);
    ListeCriteres_->setObjectName(QStringLiteral("ListeCriteres"));
    ListeCriteres_->setMaximumHeight(70);
    resultat->addWidget(ListeCriteres_);
    bas->addLayout(resultat, 1);
    const auto bouton = [&](const char* nom, const char* texte, void (FormGraph::*m)()) {
        auto* b = new BoutonOrv(QString::fromUtf8(texte), this);
        b->setObjectName(QString::fromUtf8(nom));
        b->setMinimumSize(130, 28);
        connect(b, &BoutonOrv::Click, this, m);
        bas->addWidget(b, 0, Qt::AlignBottom);
    };
    bouton("Afficher", "Afficher", &FormGraph::Afficher_Click);
    bouton("Reinitialiser", "Réinitialiser", &FormGraph::Reinitialiser_Click);
    // Built apart from the helper above, whose parameter is a void member of FormGraph, while
    // QWidget::close returns bool.
    auto* fermer = new BoutonOrv(QStringLiteral("Fermer"), this);
    fermer->setObjectName(QStringLiteral("Fermer"));
    fermer->setMinimumSize(130, 28);
    connect(fermer, &BoutonOrv::Click, this, &QWidget::close);
    bas->addWidget(fermer, 0, Qt::AlignBottom);
    racine->addLayout(bas);
    majResultat();
}

// Gives the middle of a bar in the coordinates of its chart view. A name other than the two tested
// means the term chart, and a chart without series gives the point (0, 0). `index` must be an
// existing bar, counted in drawing order.
QPoint FormGraph::pointBarre(const QString& graphe, int index) const
{
    QChartView* v = graphe == QLatin1String("BarreAge") ? vueAges_
                    : graphe == QLatin1String("ImageBac") ? vueNiveaux_
                                                         : vueTermes_;
    QChart* c = v->chart();
    if (c->series().isEmpty())
        return {};
    // The cast holds because barres, which fills the charts, adds nothing but bar series with one
    // set each.
    auto* s = static_cast<QAbstractBarSeries*>(c->series().first());
    const double valeur = s->barSets().first()->at(index);
    const bool horizontale = s->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    // Halfway along the bar (at least a little way in, for a short one).
    const double milieu = qMax(valeur / 2.0, 0.0);
    // The value runs along x for horizontal bars and along y for upright ones: a horizontal bar of
    // 10 at index 2 is looked up at (5, 2).
    const QPointF p = horizontale ? c->mapToPosition(QPointF(milieu, index), s) : c->mapToPosition(QPointF(index, milieu), s);
    return v->mapFromScene(c->mapToScene(p));
}

void FormGraph::ChargerFamilles()
{
    TreeView1_->clear();
    int ordinal = 0;
    for (const auto& [activite, familles] : g_.ChargerFamilles()) {
        auto* racine = new QTreeWidgetItem(TreeView1_, {activite});
        if (activite == QLatin1String("INFORMATIONS COMMUNES")) {
            QFont f = racine->font(0);
            f.setBold(true);
            racine->setFont(0, f);
        }
        for (const QString& famille : familles) {
            auto* i = new QTreeWidgetItem(racine, {famille});
            // The ordinal runs on across the activities, which keeps the keys unique in the whole
            // tree: after three families in the first activity, the second one starts at "s4".
            i->setData(0, Qt::UserRole, QStringLiteral("s%1").arg(++ordinal));
        }
    }
}

void FormGraph::clicArbre(QTreeWidgetItem* item)
{
    // Activities are top-level nodes without a parent; only a click on a family below them
    // computes terms.
    if (!item || !item->parent())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CalculerTermes(item->parent()->text(0), item->text(0));
    QApplication::restoreOverrideCursor();
}

// Has g_ recompute, then redraws the ages, the levels and the dial, letting events through after
// each chart so that it appears before the next is drawn. The term chart is left as it is.
void FormGraph::CalculerGraphes()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_.CalculerGraphes();
    dessinerAges();
    QApplication::processEvents();
    dessinerNiveaux();
    QApplication::processEvents();
    cadran_->angle = g_.angle;
    cadran_->update();
    for (int k = 0; k < 2; ++k)
        LibSex_[k]->setText(g_.LibSex[k]);
    // A sex with no candidate loses its caption, and with it the possibility to click on it.
    LibSex_[0]->setVisible(g_.hommes > 0);
    LibSex_[1]->setVisible(g_.femmes > 0);
    NBM_->setText(QString::number(g_.hommes));
    NBF_->setText(QString::number(g_.femmes));
    majResultat();
    QApplication::restoreOverrideCursor();
}

// The index a click reports is the position in the lists built here, so they must keep the order
// of g_.ages for clicAge to receive the right band. Band 0 is at the bottom.
void FormGraph::dessinerAges()
{
    QStringList cat;
    QList<qint32> v;
    for (int b = 0; b < 9; ++b) {
        cat << g_.LibAge[b];
        v << g_.ages[b];
    }
    QBarSet* set = barres(vueAges_, true, cat, v, QColor(200, 60, 50));
    connect(set, &QBarSet::clicked, this, [this](int b) {
        if (g_.clicAge(b))
            majResultat();
    });
}

void FormGraph::dessinerNiveaux()
{
    QList<qint32> v;
    for (qint32 n : g_.niveaux)
        v << n;
    // One caption for each value of g_.niveaux, in the same order; the bar index goes unchanged to
    // clicNiveau, so index 5 is the "5 et +" bar.
    QBarSet* set = barres(vueNiveaux_, false, {"0", "1", "2", "3", "4", "5 et +"}, v, QColor(60, 160, 70));
    connect(set, &QBarSet::clicked, this, [this](int n) {
        if (g_.clicNiveau(n))
            majResultat();
    });
}

void FormGraph::CalculerTermes(const QString& activite, const QString& famille)
{
    // The total comes from the open candidate screen, or else from the field kept in the shared
    // state. A text that is not a number counts as 0.
    const qint64 total = formCV() ? qint64(formCV()->liste().etat().NbTotalCV.toDouble())
                                  : state().fieldText(QStringLiteral("FormCV.NbTotalCV")).toLongLong();
    g_.CalculerTermes(activite, famille, total);
    Titregraph_->setText(g_.Titregraph);
    dessinerTermes();
    QApplication::processEvents();
    raise();
}

void FormGraph::dessinerTermes()
{
    QStringList cat;
    QList<qint32> v;
    // The first term at the top.
    for (int s = g_.NbBarres - 1; s >= 0; --s) {
        cat << g_.termes[s].terme;
        v << g_.termes[s].compte;
    }
    // Without terms there is no bar set to connect, so the old bars are removed and nothing else
    // is drawn.
    if (g_.NbBarres == 0) {
        vueTermes_->chart()->removeAllSeries();
        return;
    }
    QBarSet* set = barres(vueTermes_, true, cat, v, QColor(240, 150, 30));
    connect(set, &QBarSet::clicked, this, [this](int index) {
        QString mots;
        // The clicked signal carries only the index, so the modifier keys are read from the
        // keyboard state.
        const bool modificateur = QGuiApplication::keyboardModifiers()
                                  & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // Undoes the reversed order of the bars: with 5 terms, the bottom bar has index 0 and is
        // term 4, the top bar has index 4 and is term 0.
        if (!g_.clicTerme(g_.NbBarres - 1 - index, modificateur, &mots))
            return;
        if (FormCV* f = formCV()) {
            f->liste().etat().MotsEnGras = mots;
        }
        // Written whether or not the candidate screen is open; the list's own state above exists
        // only with the screen.
        state().setField(fields::FormCV::MotsEnGras, mots);
        // Redraws the other charts but not this one, so it does not itself delete the bar set
        // whose signal is being handled.
        CalculerGraphes();
    });
}

// Copies the result of g_ into the labels and computes nothing, so it can be called after any
// change. A grey count and the estimation note go together, both driven by NbResGris.
void FormGraph::majResultat()
{
    NbRes_->setText(g_.NbRes);
    NbContacts_->setText(g_.NbContacts);
    NbRes_->setStyleSheet(g_.NbResGris ? QStringLiteral("color: rgb(128,128,128)") : QStringLiteral("color: black"));
    Estimation_->setVisible(g_.NbResGris);
    ListeCriteres_->clear();
    ListeCriteres_->addItems(g_.ListeCriteres);
    // The list is only 70 pixels high; from three criteria on it scrolls to show the latest one.
    if (ListeCriteres_->count() > 2)
        ListeCriteres_->scrollToItem(ListeCriteres_->item(ListeCriteres_->count() - 1), QAbstractItemView::PositionAtTop);
}

void FormGraph::Afficher_Click()
{
    FormCV* f = formCV();
    if (!f)
        return;
    EtatListeCV& e = f->liste().etat();
    // Set before the rebuild, which reads it. This is a copy: the list rewrites its Filtre in
    // place, and FiltreGraphe keeps its own text.
    e.Filtre = g_.FiltreGraphe;
    f->InitListeCV();
    // These captions are set after the rebuild so that they have the last word, then majAffichage
    // shows them.
    e.NbContacts = g_.NbRes + QStringLiteral(" CV");
    e.NbContactsFiltre = QStringLiteral("Pages");
    e.CouleurPageSuivante = couleurRGB(128, 128, 128);
    f->majAffichage();
    // Flashes three page labels in turn, 200 ms each. The events must run before the pause, or the
    // orange would never be painted, since msleep blocks the interface thread.
    for (int i : {3, 0, 2}) {
        QLabel* l = f->etiquettePages(i);
        const QString avant = l->styleSheet();
        l->setStyleSheet(avant + QStringLiteral(";background: rgb(255,170,0)"));
        QApplication::processEvents();
        QThread::msleep(200);
        l->setStyleSheet(avant);
    }
}

// Clears the search and the criteria before the list is rebuilt at the end, so that the rebuild
// starts from the emptied search text.
void FormGraph::Reinitialiser_Click()
{
    if (FormCV* f = formCV()) {
        f->liste().etat().RechercheCV.clear();
        f->liste().etat().ToutAfficher = QStringLiteral("Candidats");
    }
    g_.Reinitialiser(readSetting(keys::ModeRapide));
    if (!readSetting(keys::ModeRapide))
        CalculerGraphes();
    // Needed when ModeRapide is set, because CalculerGraphes, which ends with the same refresh, is
    // then skipped.
    majResultat();
    if (FormCV::crochets().ReinitialiserValeurs)
        FormCV::crochets().ReinitialiserValeurs();
    // Looked up again rather than kept from the start, as events and a hook have run in between.
    if (FormCV* f = formCV())
        f->InitListeCV();
}

void FormGraph::Image7_Click()
{
    const QString chemin = GraphesCV::cheminExport();
    // A failed write ends here with a message, and no file is opened.
    if (!g_.exporter(chemin)) {
        AfficherMessage(QStringLiteral("Le fichier ") + chemin
                            + QStringLiteral(" n'a pas pu être écrit : il est peut-être ouvert dans un autre programme !"),
                        0);
        return;
    }
    AfficherInfo(QStringLiteral("Export enregistré dans le fichier ") + QDir::toNativeSeparators(chemin));
    if (ouvrirFichier)
        ouvrirFichier(chemin);
}

// Opens nothing itself: it installs the function the candidate screen calls. The first call builds
// and fills the window; while that window exists, later calls only bring it to the front, with its
// criteria and charts untouched.
void installFormGraph()
{
    installSeam(FormCV::crochets().FormGraph, [] {
        if (!g_graph) {
            g_graph = new FormGraph;
            g_graph->resize(1200, 700);
            g_graph->show();
            // Lets the window appear before the loading and computing that follow, which would
            // otherwise hold back its first painting.
            QApplication::processEvents();
            g_graph->ChargerFamilles();
            if (!readSetting(keys::ModeRapide))
                g_graph->CalculerGraphes();
        }
        g_graph->show();
        g_graph->raise();
        g_graph->activateWindow();
    });
}

}
