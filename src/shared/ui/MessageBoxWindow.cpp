#include "shared/ui/MessageBoxWindow.h"

#include "shared/FormMsgBoxFields.h"
#include "shared/Helpers.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/FramedPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>

namespace orv {

namespace {

// Design of the box, in twips.
constexpr int kClientWidth = 6495;
constexpr int kClientHeight = 1395;
constexpr int kGrowth = 350;  // per line beyond the fourth

QPointer<MessageBoxWindow>& box()
{
    static QPointer<MessageBoxWindow> b;
    return b;
}

// The answer of the message on screen. Each message starts from "Annuler", so a box closed
// without a button (title-bar cross, window manager, unloaded from elsewhere) can never hand
// back the answer given to an earlier message.
int& resultCell()
{
    static int r = ReponseAnnuler;
    return r;
}

QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

void placeButton(BoutonOrv* b, double left, double top, double width)
{
    ui::placeTwips(b, left, top, width, 300);
}

}

MessageBoxWindow::MessageBoxWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FormMsgBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Orvelle"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);

    imageInfo_ = new QLabel(this);
    imageInfo_->setObjectName(QStringLiteral("ImageInfo"));
    imageInfo_->setPixmap(ui::pictures::messagePicture(ui::pictures::MessagePicture::Information));
    image2_ = new QLabel(this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setPixmap(ui::pictures::messagePicture(ui::pictures::MessagePicture::Question));
    // The warning lies in front when several pictures show: it says the most.
    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setPixmap(ui::pictures::messagePicture(ui::pictures::MessagePicture::Warning));
    for (QLabel* l : {imageInfo_, image2_, image1_}) {
        l->setScaledContents(true);
        ui::placeTwips(l, 300, 180, 660, 660);
        l->hide();
    }

    message_ = new QLabel(QStringLiteral("Message"), this);
    message_->setObjectName(QStringLiteral("Message"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont mf(QStringLiteral("Arial"));
    mf.setPointSizeF(9.75);
    message_->setFont(mf);
    message_->setStyleSheet(QStringLiteral("color: rgb(51, 85, 204);"));

    line1_ = new FrameRect(QColor(170, 187, 238), QColor(), this);
    line1_->setObjectName(QStringLiteral("Line1"));

    oui_ = new BoutonOrv(QStringLiteral("Oui"), this);
    oui_->setObjectName(QStringLiteral("BoutonOrvOui"));
    non_ = new BoutonOrv(QStringLiteral("Non"), this);
    non_->setObjectName(QStringLiteral("BoutonOrvNo"));
    annuler_ = new BoutonOrv(QStringLiteral("Annuler"), this);
    annuler_->setObjectName(QStringLiteral("BoutonOrvCancel"));
    ok_ = new BoutonOrv(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("BoutonOrv1"));
    connect(ok_, &BoutonOrv::Click, this, [this] { answer(ReponseOk); });
    connect(annuler_, &BoutonOrv::Click, this, [this] { answer(ReponseAnnuler); });
    connect(oui_, &BoutonOrv::Click, this, [this] { answer(ReponseOui); });
    connect(non_, &BoutonOrv::Click, this, [this] { answer(ReponseNon); });

    setFixedSize(ui::twipsRect(0, 0, kClientWidth, kClientHeight).size());
}

MessageBoxWindow::~MessageBoxWindow()
{
    state().setField(fields::FormMsgBox::Visible, false);
}

void MessageBoxWindow::present(const QString& texte, int boutons)
{
    if (boutons == 0)
        boutons = 1;
    QString shown = Traduire(texte);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message_->setText(shown);

    const MessageBoxLayout l = messageBoxLayout(texte, boutons);
    // Lines are counted as they show: a long line wrapped at the box's width counts as the
    // lines it makes, so no part of a message is cut off.
    const QFontMetrics metrics(message_->font());
    const QRect needed = metrics.boundingRect(QRect(0, 0, ui::twipsRect(1380, 0, 4980, 0).width(), 1 << 20),
                                              Qt::TextWordWrap, shown);
    const int shownLines = qMax(1, (needed.height() + metrics.lineSpacing() / 2) / metrics.lineSpacing());
    const int grow = kGrowth * qMax(l.extraLines, shownLines - 4);
    setFixedSize(ui::twipsRect(0, 0, kClientWidth, kClientHeight + grow).size());
    // The text may use the whole band above the separator (four lines of 9.75 pt need more
    // than the 750 twips of the design), centred on the picture's row.
    ui::placeTwips(message_, 1380, 45, 4980, 900 + grow);
    line1_->setGeometry(ui::twipsRect(0, 960 + grow, 6480, 0).adjusted(0, 0, 0, 1));

    const double top = 1020 + grow;
    non_->setLibelle(l.nonIsOk ? QStringLiteral("OK") : QStringLiteral("Non"));
    if (l.ok) {
        // All four buttons: the "Ok" of the design would hide "Non", so the row is spread out.
        placeButton(oui_, 240, top, 1455);
        placeButton(non_, 1800, top, 1455);
        placeButton(ok_, 3360, top, 1455);
        placeButton(annuler_, 4920, top, 1455);
    } else {
        placeButton(oui_, 720, top, 1515);
        placeButton(non_, 2460, top, 1515);
        placeButton(ok_, 2460, top, 1515);
        placeButton(annuler_, 4080, top, 1575);
    }
    oui_->setVisible(l.oui);
    non_->setVisible(l.non);
    annuler_->setVisible(l.annuler);
    ok_->setVisible(l.ok);
    image2_->setVisible(l.question);
    image1_->setVisible(l.warning);
    imageInfo_->setVisible(l.information);
}

void MessageBoxWindow::answer(int result)
{
    resultCell() = result;
    close();
}

void MessageBoxWindow::closeEvent(QCloseEvent* event)
{
    if (box() == this)
        box() = nullptr;
    QWidget::closeEvent(event);
}

void MessageBoxWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The buttons in the row's order: the first shown is the box's default.
    const std::pair<BoutonOrv*, int> rang[] = {{oui_, ReponseOui}, {non_, ReponseNon}, {ok_, ReponseOk}, {annuler_, ReponseAnnuler}};
    for (const auto& [bouton, reponse] : rang)
        if (bouton->isVisibleTo(this)) {
            answer(reponse);
            return;
        }
}

void MessageBoxWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    state().setField(fields::FormMsgBox::Visible, true);
}

void MessageBoxWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    state().setField(fields::FormMsgBox::Visible, false);
}

MessageBoxWindow* currentMessageBox() { return box(); }

namespace {

// Notes a press of the person's in another window than the box: from then on the keyboard is
// left where they put it.
class ClicAilleurs : public QObject {
public:
    explicit ClicAilleurs(QWidget* boite) : boite_(boite) { qApp->installEventFilter(this); }
    ~ClicAilleurs() override { qApp->removeEventFilter(this); }
    bool vu() const { return vu_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && o->isWidgetType() && boite_
            && static_cast<QWidget*>(o)->window() != boite_)
            vu_ = true;
        return false;
    }

private:
    QPointer<QWidget> boite_;
    bool vu_ = false;
};

bool& abandon()
{
    static bool a = false;
    return a;
}
}

void abandonnerMessages(bool oui)
{
    abandon() = oui;
    if (oui && box())
        box()->close();
}

int showMessageBox(const QString& texte, int boutons)
{
    if (boutons == 0)
        boutons = 1;
    resultCell() = ReponseAnnuler;
    if (abandon())
        return ReponseAnnuler;

    // The box needs the main window on screen, even in an unattended run: a message there
    // reports a failure that someone must see.
    if (!FormVisible(fields::Principale::Window))
        if (QWidget* main = topLevelNamed(QStringLiteral("Principale")))
            main->show();
    if (QWidget* splash = topLevelNamed(QStringLiteral("Accueil")); splash && splash->isVisible())
        splash->hide();
    if (QWidget* cover = topLevelNamed(QStringLiteral("FormVide")))
        cover->close();

    MessageBoxWindow* w = box();
    const bool created = !w;
    if (created) {
        w = new MessageBoxWindow;
        box() = w;
        // Centred on the main window for the design height, as the box was first drawn.
        const QWidget* main = topLevelNamed(QStringLiteral("Principale"));
        QRect around;
        if (main && main->isVisible())
            around = main->frameGeometry();
        else if (const QScreen* screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
        if (around.isValid())
            w->move(around.left() + around.width() / 2 - w->width() / 2,
                    around.top() + around.height() / 2 - w->height() / 2);
    }
    QPointer<MessageBoxWindow> guard(w);
    // The text and buttons are in place before the box shows and events run: a message asked
    // for by a timer during that first pass then takes over a complete box.
    w->present(texte, boutons);
    if (created) {
        w->show();
        processPendingEvents();
    }
    if (guard && guard->isVisible()) {
        guard->raise();
        guard->activateWindow();
    }

    const int back = twipsToPixels(4000);
    const ClicAilleurs clic(guard);
    while (guard && guard->isVisible()) {
        // Kept in front of the program's other windows while it waits, with the keyboard (its
        // Return answers it) unless the person went to work in another window: a window that
        // opened around it and took the focus gives it back.
        if (!guard->isActiveWindow()) {
            guard->raise();
            if (!clic.vu() && QApplication::activeWindow())
                guard->activateWindow();
        }
        // A box pushed off the screen (a minimised main window gives negative places) comes back.
        QPoint p = guard->pos();
        if (p.x() < 0 || p.y() < 0) {
            if (p.x() < 0)
                p.setX(back);
            if (p.y() < 0)
                p.setY(back);
            guard->move(p);
        }
        waitProcessingEvents(50);
        if (abandon()) {
            if (guard)
                guard->close();
            return ReponseAnnuler;
        }
    }
    return resultCell();
}

void installMessageBoxWindow() { installSeam(setMessageHandler, showMessageBox); }

}
