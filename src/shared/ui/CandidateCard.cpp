/*
 * Runs the single floating candidate card. AfficherInfoCandidat() asks the setting whether a card
 * is wanted, makes or reuses the window held in card(), moves it, and fills it only when the text
 * differs from lastText(). Filling goes in two steps, showIdentity() and then showProfile(), which
 * find their labels by object name. Closing drops the window from card() together with its
 * remembered text, so that a new window is filled from the start.
 */
#include "shared/ui/CandidateCard.h"

#include "shared/ProgramState.h"
#include "shared/settings/KeysPoste.h"
#include "shared/Twips.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/FramedPanels.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormInfo.Visible");

constexpr double kPanelWidth = 3525;
constexpr double kPanelHeight = 2550;
constexpr double kMargin = 250;  // the card is its panel plus this, both ways

// A QPointer, because the window deletes itself after closing and this then reads null instead of
// dangling.
QPointer<CandidateCardWindow>& card()
{
    static QPointer<CandidateCardWindow> c;
    return c;
}

// The text the card was last filled for; forgotten whenever the card goes.
QString& lastText()
{
    static QString t;
    return t;
}

QLabel* makeLabel(QWidget* parent, const char* name, double left, double top, double width,
                  double height, double points, const QString& colour, bool bold = false)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour));
    ui::placeTwips(l, left, top, width, height);
    return l;
}

// Takes the outer corner, title bar included, of the top-level widget named Principale; without
// one, positions count from the screen origin.
QPoint mainWindowOrigin()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale"))
            return w->frameGeometry().topLeft();
    return QPoint(0, 0);
}

}

// The card must not take the focus from the window in use, hence the no-focus flag and
// WA_ShowWithoutActivating. WA_DeleteOnClose makes close() the end of the object, so a plain
// pointer to it must not be kept past that.
CandidateCardWindow::CandidateCardWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("FormInfo"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel"));
    ui::placeTwips(panel_, kMargin / 2, kMargin / 2, kPanelWidth, kPanelHeight);

    const QString grey = QStringLiteral("#808080");
    makeLabel(panel_, "Nom", 90, 75, 3390, 315, 12, grey);
    makeLabel(panel_, "Region", 75, 420, 2460, 240, 9, QStringLiteral("#000000"), true);
    QLabel* fonction = makeLabel(panel_, "Fonction", 75, 675, 2460, 555, 11.25, QStringLiteral("#FF8000"));
    fonction->setWordWrap(true);

    auto* shape = new FrameRect(QColor(), QColor(0xC0, 0xC0, 0xC0), panel_);
    shape->setObjectName(QStringLiteral("Shape1"));
    ui::placeTwips(shape, 2580, 450, 900, 1050);
    // Made after the frame so that it lies above it, 30 twips inside on each side: 2610 against
    // 2580 on the left, 3450 against 3480 on the right.
    auto* photo = new QLabel(panel_);
    photo->setObjectName(QStringLiteral("Photo"));
    photo->setScaledContents(true);
    ui::placeTwips(photo, 2610, 480, 840, 990);

    makeLabel(panel_, "Label6", 75, 1290, 2460, 195, 6.75, QStringLiteral("#000000"))
        ->setText(QStringLiteral("Profil métier"));
    makeLabel(panel_, "Label1", 90, 1515, 1000, 210, 8.25, QStringLiteral("#000000"))
        ->setText(QStringLiteral("Etudes"));
    makeLabel(panel_, "Label3", 90, 1740, 1000, 210, 8.25, QStringLiteral("#000000"))
        ->setText(QStringLiteral("Expérience"));
    makeLabel(panel_, "Label4", 2580, 1515, 900, 210, 8.25, QStringLiteral("#000000"));
    makeLabel(panel_, "Label5", 2565, 1755, 915, 210, 8.25, QStringLiteral("#000000"));
    for (const char* name : {"Image1", "Image2"}) {
        auto* bar = new QLabel(panel_);
        bar->setObjectName(QLatin1String(name));
        bar->setScaledContents(true);
        bar->setPixmap(ui::pictures::cardBar());
    }
    ui::placeTwips(label("Image1"), 1110, 1485, 0, 240);
    ui::placeTwips(label("Image2"), 1110, 1725, 0, 240);
    auto* line = new FrameRect(QColor(0xD8, 0xD8, 0xD8), QColor(), panel_);
    line->setObjectName(QStringLiteral("Line1"));
    // A height of 0 twips gives an empty rectangle; the added pixel makes the line visible.
    line->setGeometry(ui::twipsRect(90, 1725, 3405 - 90, 0).adjusted(0, 0, 0, 1));
    // Image2 starts at the same 1725 twips, so the line goes below its siblings and the bar covers
    // it.
    line->lower();

    QLabel* detail = makeLabel(panel_, "Detail", 75, 1980, 3405, 450, 8.25, QStringLiteral("#404040"));
    detail->setWordWrap(true);
    makeLabel(panel_, "Dates", 75, 2415, 3405, 180, 6.75, grey);
    fitToPanel();
}

CandidateCardWindow::~CandidateCardWindow()
{
    state().setField(kChampVisible, false);
    // Deletion comes some time after closing, and a newer card may stand in card() by then; its
    // text must not be forgotten here.
    if (card() == this || !card())
        lastText().clear();
}

// Null when no label under the panel has that name. The fill methods use the result unchecked, so
// the names there and in the constructor must change together.
QLabel* CandidateCardWindow::label(const char* name) const
{
    return panel_->findChild<QLabel*>(QLatin1String(name));
}

void CandidateCardWindow::fitToPanel()
{
    // The panel sits at half the margin, so adding the whole margin leaves an even border: 3525 +
    // 250 = 3775 twips wide and 2800 high.
    const QSize panel = panel_->size();
    const int margin = twipsToPixels(kMargin);
    setFixedSize(panel.width() + margin, panel.height() + margin);
}

void CandidateCardWindow::showIdentity(const QString& nom, const QString& fonction)
{
    label("Nom")->setText(nom);
    label("Fonction")->setText(fonction);
    panel_->show();
    fitToPanel();
}

void CandidateCardWindow::showProfile(const CandidateCardFill& fill, const QString& photoPath)
{
    label("Region")->setText(fill.region);
    label("Dates")->setText(fill.dates);
    label("Label4")->setText(fill.niveau);
    label("Label5")->setText(fill.experienceWord);
    QString detail = fill.detail;
    detail.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    label("Detail")->setText(detail);
    ui::placeTwips(label("Image1"), 1110, 1485, fill.educationBar, 240);
    ui::placeTwips(label("Image2"), 1110, 1725, fill.experienceBar, 240);
    label("Image1")->setVisible(fill.educationBar > 0);
    label("Image2")->setVisible(fill.experienceBar > 0);
    QLabel* photo = label("Photo");
    // Cleared first, so that an empty path or a picture that does not load leaves no photo of the
    // previous candidate.
    photo->clear();
    if (!photoPath.isEmpty()) {
        const QPixmap pixmap(photoPath);
        if (!pixmap.isNull())
            photo->setPixmap(pixmap);
    }
    fitToPanel();
}

void CandidateCardWindow::closeEvent(QCloseEvent* event)
{
    // Closed by whichever window: the next call fills a fresh card in full.
    if (card() == this) {
        card() = nullptr;
        lastText().clear();
    }
    QWidget::closeEvent(event);
}

void CandidateCardWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(kChampVisible, true);
}

void CandidateCardWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state().setField(kChampVisible, false);
}

void CandidateCardWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The thin border of the card (it has no title bar).
    QPainter p(this);
    p.setPen(QColor(0xA0, 0xA8, 0xB8));
    // One pixel less, since a one-pixel outline runs just outside the right and bottom edges of
    // the rectangle given.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

CandidateCardWindow* currentCandidateCard() { return card(); }

void FermerInfoCandidat()
{
    if (CandidateCardWindow* c = card()) {
        // Emptied before close(), so closeEvent() skips its own cleanup and a call made meanwhile
        // finds no card.
        card() = nullptr;
        c->close();
    }
    lastText().clear();
}

void AfficherInfoCandidat(int x, int y, int mode, const QString& texte)
{
    // Raw: an empty text leaves the card as it is, where the key's default would show it.
    const std::optional<bool> wanted =
        candidateCardWanted(state().setting(keys::Infobulles), mode);
    if (!wanted)
        return;  // a setting that is no number leaves the card as it is
    if (!*wanted) {
        FermerInfoCandidat();
        return;
    }
    CandidateCardWindow* c = card();
    if (!c) {
        c = new CandidateCardWindow;
        card() = c;
        lastText().clear();
    }
    // Moved before show(), so that a new card does not appear at another place first.
    c->move(mainWindowOrigin() + QPoint(twipsToPixels(x), twipsToPixels(y)));
    if (!c->isVisible())
        c->show();  // on top by its window flags
    if (texte == lastText())
        return;

    const CandidateCardFill fill = fillCandidateCard(texte);
    c->showIdentity(fill.nom, fill.fonction);
    if (!fill.complete)
        return;  // no such candidate: the rest keeps what it showed
    c->showProfile(fill, candidatePhotoPath(fill.numSoc));
    // Kept only after a complete fill, so a text that found no candidate is looked up again at the
    // next call with it.
    lastText() = texte;
}

}
