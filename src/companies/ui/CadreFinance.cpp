/*
 * Builds the finance page and turns its clicks and keys into calls on finance_soc, which reads and
 * writes the documents. The page holds no company number of its own: the reload, the quick entry
 * and the new-document link read it from the shared program state when they run. A successful
 * quick entry goes on to reload the list, rebuild the follow-up and emit a signal, in that order.
 * Opening or creating a document is delegated to a callback of the page or, failing that, to the
 * shared hooks.
 */
#include "companies/ui/CadreFinance.h"

#include "shared/Seams.h"

#include "companies/FinanceSociete.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {
namespace F = fields::FormProspect;

// Holds the page constructed last. The QPointer turns null by itself when that page is destroyed,
// so no destructor has to reset it.
QPointer<CadreFinance>& cadreFinanceCourant()
{
    static QPointer<CadreFinance> c;
    return c;
}
}

CadreFinance* cadreFinance() { return cadreFinanceCourant(); }

EditeurFinanceHooks& editeurFinance()
{
    static EditeurFinanceHooks h;
    return h;
}

CadreFinance::CadreFinance(QWidget* parent) : QWidget(parent)
{
    cadreFinanceCourant() = this;
    setObjectName(QStringLiteral("CadreFinance"));
    // The header and the rows are plain text lines in separate widgets, so both take the same
    // fixed-width font to keep their columns in line.
    const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto* v = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Eléments financiers"), this);
    titre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(titre);
    Entete_ = new QLabel(finance_soc::enteteLarge(), this);
    Entete_->setObjectName(QStringLiteral("Label5_24"));
    Entete_->setFont(fixe);
    v->addWidget(Entete_);
    ListeFinance_ = new QListWidget(this);
    ListeFinance_->setObjectName(QStringLiteral("ListeFinance"));
    ListeFinance_->setFont(fixe);
    v->addWidget(ListeFinance_, 1);
    NouvelElement_ = new QLabel(QStringLiteral("Nouvel élément financier..."), this);
    NouvelElement_->setObjectName(QStringLiteral("NouvelElementFinancier"));
    NouvelElement_->setCursor(Qt::PointingHandCursor);
    NouvelElement_->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    v->addWidget(NouvelElement_);
    auto* saisie = new QHBoxLayout;
    TypeDocument_ = new QLineEdit(this);
    TypeDocument_->setObjectName(QStringLiteral("TypeDocument"));
    TypeDocument_->setPlaceholderText(QStringLiteral("Type"));
    Image7_ = new QLabel(QStringLiteral("▼"), this);
    Image7_->setObjectName(QStringLiteral("Image7"));
    Image7_->setCursor(Qt::PointingHandCursor);
    TotalHT_ = new QLineEdit(this);
    TotalHT_->setObjectName(QStringLiteral("TotalHT"));
    TotalHT_->setPlaceholderText(QStringLiteral("Total HT"));
    TotalTTC_ = new QLineEdit(this);
    TotalTTC_->setObjectName(QStringLiteral("TotalTTC"));
    TotalTTC_->setPlaceholderText(QStringLiteral("Total TTC"));
    ValiderFinance_ = new QPushButton(QStringLiteral("Ok"), this);
    ValiderFinance_->setObjectName(QStringLiteral("ValiderFinance"));
    saisie->addWidget(TypeDocument_, 2);
    saisie->addWidget(Image7_);
    saisie->addWidget(TotalHT_, 1);
    saisie->addWidget(TotalTTC_, 1);
    saisie->addWidget(ValiderFinance_);
    v->addLayout(saisie);
    ListeTypeDoc_ = new QListWidget(this);
    ListeTypeDoc_->setObjectName(QStringLiteral("ListeTypeDoc"));
    ListeTypeDoc_->addItems(finance_soc::typesDocument());
    // Shows five rows and 6 pixels more: a row hint of 18 gives 96. The items must be added first,
    // because sizeHintForRow(0) has no row to measure in an empty list.
    ListeTypeDoc_->setMaximumHeight(ListeTypeDoc_->sizeHintForRow(0) * 5 + 6);
    ListeTypeDoc_->hide();
    v->addWidget(ListeTypeDoc_);

    // A QLabel has no clicked signal, so the two labels are watched through eventFilter. The two
    // total fields are watched there for the Enter key.
    for (QObject* o : {static_cast<QObject*>(NouvelElement_), static_cast<QObject*>(Image7_), static_cast<QObject*>(TotalHT_),
                       static_cast<QObject*>(TotalTTC_)})
        o->installEventFilter(this);
    connect(ValiderFinance_, &QPushButton::clicked, this, [this] { ValiderFinance_Click(); });
    connect(ListeFinance_, &QListWidget::itemDoubleClicked, this, [this] { ListeFinance_DblClick(); });
    connect(ListeTypeDoc_, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        TypeDocument_->setText(it->text());
        ListeTypeDoc_->hide();
    });
}

void CadreFinance::InitFinance()
{
    // Cleared before the number is tested, so that without a shown company the list ends empty and
    // does not keep the previous company's rows.
    ListeFinance_->clear();
    const QString num = state().fieldText(F::Num);
    if (num.isEmpty())
        return;
    Database db = OuvrirBase();
    // The width goes over in twips, and the layout of the returned lines and header depends on it.
    // A resize alone does not lay the rows out again; the next call does.
    const finance_soc::ListeFinance l = finance_soc::InitFinance(db, num.toInt(), static_cast<int>(pixelsToTwips(width())));
    for (const finance_soc::LigneFinance& ligne : l.lignes) {
        auto* item = new QListWidgetItem(ligne.texte, ListeFinance_);
        // The Finance number travels with the row; ListeFinance_DblClick reads it back to open the
        // document.
        item->setData(Qt::UserRole, ligne.num);
    }
    // An empty header means no change: the label keeps the one it had.
    if (!l.entete.isEmpty())
        Entete_->setText(l.entete);
}

void CadreFinance::ValiderFinance_Click()
{
    Database db = OuvrirBase();
    const finance_soc::ResultatFinance r = finance_soc::ValiderFinance(
        db, {state().fieldText(F::Num), state().fieldText(F::RaisonSociale), TypeDocument_->text(), TotalHT_->text(), TotalTTC_->text()});
    // The three fields take back the returned values before the ok test, so they are rewritten
    // after a refused entry too.
    TotalHT_->setText(r.totalHT);
    TotalTTC_->setText(r.totalTTC);
    TypeDocument_->setText(r.typeDocument);
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (!r.ok)
        return;
    // Reached only when the entry was accepted. The reload comes first, so listeners of the signal
    // find the new row already in the list.
    InitFinance();
    callView(eventViews().rebuildCompanyFollowUp);
    emit elementAjoute();
}

void CadreFinance::NouvelElementFinancier_Click()
{
    const QString refus = finance_soc::refusNouvelElement(state().fieldText(F::Num));
    if (!refus.isEmpty()) {
        AfficherMessage(refus, 0);
        return;
    }
    // The page's own callback wins over the shared hook. With neither installed the click has no
    // effect.
    if (nouveauDocument)
        nouveauDocument();
    else if (editeurFinance().nouveauDocument)
        editeurFinance().nouveauDocument();
}

void CadreFinance::ListeFinance_DblClick()
{
    // The double click passes no row; the current item stands for it, and without one nothing
    // opens.
    QListWidgetItem* item = ListeFinance_->currentItem();
    if (!item)
        return;
    if (ouvrirDocument)
        ouvrirDocument(item->data(Qt::UserRole).toInt());
    else if (editeurFinance().ouvrirDocument)
        editeurFinance().ouvrirDocument(item->data(Qt::UserRole).toInt());
}

void CadreFinance::Image7_Click() { ListeTypeDoc_->setVisible(!ListeTypeDoc_->isVisible()); }

bool CadreFinance::eventFilter(QObject* o, QEvent* e)
{
    // The labels react to the release of the left button. Returning true ends the event here, so
    // the label does not handle it as well.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == NouvelElement_) {
            NouvelElementFinancier_Click();
            return true;
        }
        if (o == Image7_) {
            Image7_Click();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && (o == TotalHT_ || o == TotalTTC_)) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return and the keypad's Enter are two key codes, and both validate the entry.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            ValiderFinance_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void EditeurFinanceHooks::seams(SeamList& l) const
{
    l.add("ouvrirDocument", ouvrirDocument);
    l.add("nouveauDocument", nouveauDocument);
}

namespace {
// The constant exists for its initialiser, which registers the hooks during static initialisation.
// editeurFinance() builds its object on first use, so the order in which source files are
// initialised does not matter.
const bool seamsEditeurFinanceHooks = registerSeams("editeurFinance", [](SeamList& l) { editeurFinance().seams(l); });
}

}
