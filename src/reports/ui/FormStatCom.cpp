/*
 * Shows the results of one communication campaign in a separate window: a five-bar chart, a text
 * breakdown by category and four commercial figures. ouvrirFormStatCom creates the window or
 * brings the existing one forward, and Form_Load centres it, paints it, then computes. The
 * campaign's number, type, date and recipient count come from the shared program state, so those
 * fields must be filled before the window is loaded. The counting itself is done by
 * stats::CalculerStatCampagne; the code here turns its counts into bar heights and label texts. A
 * single weak pointer tracks the window, which deletes itself when closed.
 */
#include "reports/ui/FormStatCom.h"

#include "database/SharedDatabase.h"
#include "shared/FormMailingFields.h"
#include "shared/ReportHooks.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shell/ui/Navigation.h"
#include "campaigns/NomsFenetres.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

namespace orv {

namespace {

// Weak pointer: it becomes null by itself once the window has been destroyed, which is how the
// next opening knows that it must build and compute a new one.
QPointer<FormStatCom> g_statCom;

// Design places, twips: the reference bar 795 × 1845 at 120, 120 of the chart panel.
constexpr int kHautReference = 120;
// With the 120 twips above it, this puts the foot of the reference bar at 1965 twips, and the
// other bars stand on that same line.
constexpr int kHauteurReference = 1845;
// A step of 900 twips for bars 795 wide leaves 105 twips between neighbours.
constexpr int kGaucheBarres[5] = {120, 1020, 1920, 2820, 3720};

// Width and height never fall below one pixel, so a very small bar stays visible instead of
// collapsing to nothing.
QRect r(double l, double t, double w, double h)
{
    return QRect(twipsToPixels(l), twipsToPixels(t), std::max(1, twipsToPixels(w)), std::max(1, twipsToPixels(h)));
}

// The label belongs to its parent widget, which frees it, so callers may drop the returned
// pointer.
QLabel* etiquette(QWidget* parent, const QString& texte, const QRect& g, bool gras = false)
{
    auto* l = new QLabel(texte, parent);
    l->setGeometry(g);
    if (gras) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

// Finds the main window by its object name and skips it while hidden. Callers must accept null:
// Form_Load then leaves the window where it is, and ouvrirFormStatCom creates it without a parent.
QWidget* fenetrePrincipale()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale") && w->isVisible())
            return w;
    return nullptr;
}

}

// Qt::Window keeps this a window of its own even with a parent, while the parent still owns it.
// The constructor fills in placeholders alone; the figures come with Form_Load.
FormStatCom::FormStatCom(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormStatCom"));
    setWindowTitle(QStringLiteral("Statistiques Campagne de communication"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twipsToPixels(10300), twipsToPixels(5500));
    g_statCom = this;

    titre_ = etiquette(this, QStringLiteral("Campagne de communication"), r(240, 120, 9800, 360), true);
    titre_->setObjectName(QStringLiteral("Titre"));
    QFont ft = titre_->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.3);
    titre_->setFont(ft);

    etiquette(this, QStringLiteral("Suivi de la campagne"), r(240, 600, 4695, 280), true);
    cadre_ = new QFrame(this);
    cadre_->setObjectName(QStringLiteral("CadreBleu1"));
    cadre_->setStyleSheet(QStringLiteral("QFrame#CadreBleu1 { background: white; border: 1px solid #3355CC; }"));
    cadre_->setGeometry(r(240, 900, 4695, 2115));
    const QStringList legendes = {QStringLiteral("Dest."), QStringLiteral("Realisés"), QStringLiteral("Echec"),
                                  QStringLiteral("Reponses"), QStringLiteral("Actions")};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QFrame(cadre_);
        b->setObjectName(QStringLiteral("BarreGraph2_%1").arg(i));
        b->setStyleSheet(i == 0 ? QStringLiteral("background: rgb(170,187,238); border: 1px solid rgb(51,85,204);")
                                : QStringLiteral("background: rgb(255,192,128); border: 1px solid rgb(192,64,0);"));
        // Bar 0, the recipients, has the full height and is the scale for the rest. The others
        // start as a stub of 45 twips: top at 120 + 1845 - 45 = 1920, foot at 1965 like the
        // reference.
        const int h = i == 0 ? kHauteurReference : 45;
        b->setGeometry(r(kGaucheBarres[i], kHautReference + kHauteurReference - h, 795, h));
        barres_[size_t(i)] = b;
        // The legends are children of the window and not of the frame, hence the added 240 of the
        // frame's left edge. Starting 100 twips before the bar with a width of 995 gives both the
        // same centre, 397.5 twips from the bar's left edge.
        etiquette(this, legendes[i], r(240 + kGaucheBarres[i] - 100, 3040, 995, 260))->setAlignment(Qt::AlignHCenter);
    }

    etiquette(this, QStringLiteral("Répartition par catégories"), r(5200, 600, 4800, 280), true);
    repartition_ = new QPlainTextEdit(this);
    repartition_->setObjectName(QStringLiteral("Repartition"));
    repartition_->setReadOnly(true);
    repartition_->setFont(QFont(QStringLiteral("Courier New"), 9));
    repartition_->setGeometry(r(5200, 900, 4800, 2115));

    etiquette(this, QStringLiteral("Evolution commerciale"), r(240, 3400, 4800, 280), true);
    const QStringList legendesFinance = {QStringLiteral("Nombre de propositions commerciales / devis"),
                                         QStringLiteral("Montant des propositions commerciales / devis"),
                                         QStringLiteral("Nombre de factures émises"), QStringLiteral("Montant des factures émises")};
    for (int i = 0; i < 4; ++i) {
        const double haut = 3700 + i * 280;
        etiquette(this, legendesFinance[i], r(240, haut, 5600, 260));
        nbFinance_[size_t(i)] = etiquette(this, QStringLiteral(" 0"), r(5900, haut, 2400, 260), true);
        nbFinance_[size_t(i)]->setObjectName(QStringLiteral("NbFinance%1").arg(i));
    }
    auto* note = etiquette(this,
                           QStringLiteral("Les éléments financiers sont calculés sur les destinataires de la campagne et sur les "
                                          "actions postérieures à la date de réalisation de la campagne"),
                           r(240, 4900, 9800, 420));
    note->setObjectName(QStringLiteral("Label5_12"));
    note->setWordWrap(true);
}

FormStatCom::~FormStatCom() = default;

FormStatCom* FormStatCom::instance() { return g_statCom.data(); }

// Must follow the constructor, since it fills the widgets built there. The window is shown before
// the calculation so that the user sees it while the queries run.
void FormStatCom::Form_Load()
{
    if (QWidget* p = fenetrePrincipale()) {
        const QRect g = p->geometry();
        move(g.left() + g.width() / 2 - width() / 2, g.top() + g.height() / 2 - height() / 2);
    }
    show();
    raise();
    // Paints at once, without waiting for the event loop, which gets no turn until the calculation
    // below has returned.
    repaint();
    const ProgramState& st = state();
    titre_->setText(st.fieldText(fields::FormMailing::TypeCampagne) + QStringLiteral(" du ")
                    + st.fieldText(fields::FormMailing::DateCampagne));
    CalculerStatCampagne();
}

// Takes the campaign from the program state at the moment of the call and keeps the result in
// resultat_, which resultat() hands out.
void FormStatCom::CalculerStatCampagne()
{
    const ProgramState& st = state();
    const stats::ChampsCampagne c{st.fieldText(fields::FormMailing::NumCampagne), st.fieldText(fields::FormMailing::TypeCampagne),
                                  st.fieldText(fields::FormMailing::DateCampagne),
                                  st.fieldText(fields::FormMailing::NbDestinataires)};
    Database db = OuvrirBase();
    resultat_ = stats::CalculerStatCampagne(db, c);
    // Without a computed result the placeholders stay: stub bars, an empty breakdown and zero
    // figures.
    if (!resultat_.calculee)
        return;
    const int comptes[4] = {resultat_.realises, resultat_.echecs, resultat_.reponses, resultat_.actions};
    for (int i = 0; i < 4; ++i) {
        // The four counts go to bars 1 to 4, because bar 0 is the fixed reference.
        const stats::BarreCampagne b = stats::barreCampagne(comptes[i], resultat_.destinataires, kHauteurReference, kHautReference);
        // A count past the recipients rises above the reference bar; the panel lets it show.
        const int haut = std::max(0, b.haut);
        // The top is cut at the panel's edge while the foot stays put. For example, a top of -300
        // with a height of 2265 has its foot at 1965, so it is drawn from 0 with a height of 1965.
        barres_[size_t(i + 1)]->setGeometry(r(kGaucheBarres[i + 1], haut, 795, std::max(1, b.haut + b.hauteur - haut)));
    }
    // The replacement works on a copy, so resultat_ keeps its original line ends.
    repartition_->setPlainText(QString(resultat_.repartition).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    for (int i = 0; i < 4; ++i)
        nbFinance_[size_t(i)]->setText(resultat_.nbFinance[size_t(i)]);
}

// An open window is brought forward as it is, without a new calculation; Form_Load runs for a new
// one alone.
void ouvrirFormStatCom()
{
    if (FormStatCom* f = FormStatCom::instance()) {
        f->show();
        f->raise();
        f->activateWindow();
        return;
    }
    auto* f = new FormStatCom(fenetrePrincipale());
    f->Form_Load();
}

void dechargerFormStatCom()
{
    // Closing is enough to free the window, because it carries WA_DeleteOnClose.
    if (FormStatCom* f = FormStatCom::instance())
        f->close();
}

void installFormStatCom()
{
    enregistrerFenetre(fenetre::StatCom, [] { ouvrirFormStatCom(); });
    installSeam(reportHooks().DechargerFormStatCom, [] { dechargerFormStatCom(); });
}

}
