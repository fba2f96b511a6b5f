#include "WindowInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <cstdio>
#include <gtest/gtest.h>

// QTest's own (declared inside its mouse routine only).
namespace QTest {
extern int Q_TESTLIB_EXPORT defaultMouseDelay();
}

namespace orv::test::input {

namespace {

// ORV_TRACE_CLICS=1 prints every widget that a press or a release reaches, to find where a
// click that does nothing went.
class TraceClics : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if ((e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) && o->isWidgetType())
            fprintf(stderr, "[clic] %s %s at %d,%d enabled=%d\n", e->type() == QEvent::MouseButtonPress ? "press" : "release",
                    qPrintable(nomDe(static_cast<QWidget*>(o))), int(static_cast<QMouseEvent*>(e)->position().x()),
                    int(static_cast<QMouseEvent*>(e)->position().y()), int(static_cast<QWidget*>(o)->isEnabled()));
        return false;
    }
    static QString nomDe(const QWidget* w);
};

void tracerSiDemande()
{
    static bool fait = false;
    if (fait || !qApp)
        return;
    fait = true;
    if (qEnvironmentVariableIntValue("ORV_TRACE_CLICS") == 1)
        qApp->installEventFilter(new TraceClics);
}

QString TraceClics::nomDe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(nothing)");
    QString n = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        n += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (const auto* l = qobject_cast<const QLabel*>(w); l && !l->text().isEmpty())
        n += QStringLiteral(" [%1]").arg(l->text().left(40));
    else if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        n += QStringLiteral(" [%1]").arg(b->text().left(40));
    return n;
}

QString nomDe(const QWidget* w)
{
    return TraceClics::nomDe(w);
}

// The words of a label, laid out as the label lays them out, in its own coordinates.
QRect rectDuTexte(const QLabel* l)
{
    QRect cr = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    int indent = l->indent();
    if (indent < 0 && l->frameWidth() > 0)
        indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
    const Qt::Alignment align = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            cr.setLeft(cr.left() + indent);
        if (align & Qt::AlignRight)
            cr.setRight(cr.right() - indent);
        if (align & Qt::AlignTop)
            cr.setTop(cr.top() + indent);
        if (align & Qt::AlignBottom)
            cr.setBottom(cr.bottom() - indent);
    }
    QSize taille;
    const bool riche = l->textFormat() == Qt::RichText
        || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    if (riche) {
        QTextDocument doc;
        doc.setDefaultFont(l->font());
        doc.setDocumentMargin(0);
        doc.setHtml(l->text());
        if (l->wordWrap())
            doc.setTextWidth(cr.width());
        taille = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
    } else {
        const int drapeaux = int(align) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0) | int(Qt::TextShowMnemonic);
        taille = l->fontMetrics().boundingRect(cr, drapeaux, l->text()).size();
    }
    taille = taille.boundedTo(cr.size());
    return QStyle::alignedRect(l->layoutDirection(), align, taille, cr);
}

// A widget inside a scrolled part of its window comes into view first, as a person scrolls
// to it (or as the Tab key brings it).
void amenerEnVue(QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* zone = qobject_cast<QScrollArea*>(p); zone && zone->widget() && zone->widget()->isAncestorOf(w))
            zone->ensureWidgetVisible(w, 10, 10);
}

void exiger(QWidget* w, const char* quoi)
{
    if (!w)
        ADD_FAILURE() << quoi << ": no widget";
    else if (!w->isVisible())
        ADD_FAILURE() << quoi << " on a hidden widget: " << nomDe(w).toStdString();
}

// The point of the window that stands for `pos` of `w`.
bool pointDansFenetre(QWidget* w, QPoint& pos, QWindow*& fenetre, QPoint& dansFenetre)
{
    fenetre = fenetreDe(w);
    if (!fenetre) {
        ADD_FAILURE() << "the window of " << nomDe(w).toStdString() << " is not shown";
        return false;
    }
    if (pos.isNull())
        pos = pointDeClic(w);
    QWidget* haut = w->window();
    dansFenetre = w == haut ? pos : w->mapTo(haut, pos);
    return true;
}

// One mouse event as the window system hands it to the program (QTest's own routine, less its
// pass of the event loop after each event: a move and the press that follows it come one
// after the other, as from a hand, with nothing of the program's timers in between).
void livrer(QTest::MouseAction action, QWindow* fenetre, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p,
            int delay)
{
    if (delay == -1 || delay < QTest::defaultMouseDelay())
        delay = QTest::defaultMouseDelay();
    QTest::lastMouseTimestamp += qMax(1, delay);
    m &= Qt::KeyboardModifierMask;
    const QPointF global = fenetre->mapToGlobal(QPointF(p));
    using QTestPrivate::qtestMouseButtons;
    QPointer<QWindow> w(fenetre);
    const auto appui = [&] {
        qtestMouseButtons.setFlag(b, true);
        qt_handleMouseEvent(w, p, global, qtestMouseButtons, b, QEvent::MouseButtonPress, m, QTest::lastMouseTimestamp);
    };
    const auto relache = [&] {
        if (!w)
            return;
        qtestMouseButtons.setFlag(b, false);
        qt_handleMouseEvent(w, p, global, qtestMouseButtons, b, QEvent::MouseButtonRelease, m, QTest::lastMouseTimestamp);
        QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;  // no double click by chance
    };
    switch (action) {
    case QTest::MouseMove:
        qt_handleMouseEvent(w, p, global, qtestMouseButtons, Qt::NoButton, QEvent::MouseMove, m, QTest::lastMouseTimestamp);
        return;
    case QTest::MousePress: appui(); break;
    case QTest::MouseRelease: relache(); break;
    case QTest::MouseClick:
        appui();
        relache();
        break;
    case QTest::MouseDClick:
        // Two clicks at one time stamp: the second press is the double click.
        appui();
        if (w) {
            qtestMouseButtons.setFlag(b, false);
            qt_handleMouseEvent(w, p, global, qtestMouseButtons, b, QEvent::MouseButtonRelease, m, QTest::lastMouseTimestamp);
        }
        if (w)
            appui();
        relache();
        break;
    }
    QCoreApplication::processEvents();
}

void souris(QTest::MouseAction action, QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos,
            int delay)
{
    tracerSiDemande();
    exiger(w, "a click");
    if (!w || !w->isVisible())
        return;
    QPointer<QWidget> vise(w);
    // What a person aims at is the window as it stands on the screen: its pending layout first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    amenerEnVue(w);
    if (!vise)
        return;
    QWindow* fenetre = nullptr;
    QPoint p;
    const QPoint demande = pos;
    if (!pointDansFenetre(w, pos, fenetre, p))
        return;
    QPointer<QWindow> garde(fenetre);
    const bool appui = action != QTest::MouseRelease && action != QTest::MouseMove;
    if (appui) {
        // The pointer comes to the point before the button goes down, as a hand moves it
        // there: hover markers and enter events take part, and what they show on top of the
        // widget takes the click.
        livrer(QTest::MouseMove, fenetre, Qt::NoButton, m, p, -1);
        if (!garde || !vise)
            return;
        // The hover may have moved things: the hand follows the widget.
        pos = demande;
        if (!pointDansFenetre(w, pos, fenetre, p))
            return;
        QWidget* touche = widgetSousLePoint(w, pos);
        if (qEnvironmentVariableIntValue("ORV_TRACE_CLICS") == 1)
            fprintf(stderr, "[clic] aimed at %s, window point %d,%d, found %s\n", qPrintable(nomDe(w)), p.x(), p.y(),
                    qPrintable(nomDe(touche)));
        if (touche != w && !w->isAncestorOf(touche))
            ADD_FAILURE() << "the click meant for " << nomDe(w).toStdString() << " lands on "
                          << nomDe(touche).toStdString() << ", which lies over it at that point";
    }
    livrer(action, fenetre, b, m, p, delay);
    if (action == QTest::MouseMove)
        QCoreApplication::processEvents();
}

// The window of `w` gets the keys, its focus on `w` (or inside it).
QWindow* preparerClavier(QWidget* w)
{
    exiger(w, "a key press");
    if (!w || !w->isVisible())
        return nullptr;
    QWindow* fenetre = fenetreDe(w);
    if (!fenetre) {
        ADD_FAILURE() << "the window of " << nomDe(w).toStdString() << " is not shown";
        return nullptr;
    }
    QWidget* haut = w->window();
    if (!haut->isActiveWindow() && !QApplication::activePopupWidget() && !QApplication::activeModalWidget()) {
        haut->activateWindow();
        QCoreApplication::processEvents();
    }
    amenerEnVue(w);
    QWidget* focus = haut->focusWidget();
    if (focus != w && !(focus && w->isAncestorOf(focus)) && !(w->focusProxy() && focus == w->focusProxy()))
        w->setFocus(Qt::OtherFocusReason);
    return fenetre;
}

}

QWindow* fenetreDe(QWidget* w)
{
    if (!w)
        return nullptr;
    QWidget* haut = w->window();
    return haut->isVisible() ? haut->windowHandle() : nullptr;
}

QPoint pointDeClic(QWidget* w)
{
    if (!w)
        return {};
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
        const QRect r = rectDuTexte(l);
        if (r.isValid() && !r.isEmpty())
            return r.center();
    }
    // A box or a round button is clicked on its box.
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(c);
        opt.text = c->text();
        return c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c).center();
    }
    if (auto* r = qobject_cast<QRadioButton*>(w)) {
        QStyleOptionButton opt;
        opt.initFrom(r);
        opt.text = r->text();
        return r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, r).center();
    }
    return w->rect().center();
}

QPoint pointDeLigne(QWidget* viewport, const QRect& ligne)
{
    const QRect vue = viewport ? ligne.intersected(viewport->rect()) : ligne;
    return vue.isEmpty() ? ligne.center() : vue.center();
}

QWidget* widgetSousLePoint(QWidget* w, QPoint pos)
{
    if (!w)
        return nullptr;
    QWidget* haut = w->window();
    const QPoint p = w == haut ? pos : w->mapTo(haut, pos);
    QWidget* enfant = haut->childAt(p);
    return enfant ? enfant : haut;
}

void mouseMove(QWidget* w, QPoint pos, int delay)
{
    souris(QTest::MouseMove, w, Qt::NoButton, Qt::NoModifier, pos, delay);
}

void mousePress(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos, int delay)
{
    souris(QTest::MousePress, w, b, m, pos, delay);
}

void mouseRelease(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos, int delay)
{
    souris(QTest::MouseRelease, w, b, m, pos, delay);
}

void mouseClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos, int delay)
{
    souris(QTest::MouseClick, w, b, m, pos, delay);
}

void mouseDClick(QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos, int delay)
{
    souris(QTest::MouseDClick, w, b, m, pos, delay);
}

void keyClick(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyClick(f, key, m, delay);
}

void keyClick(QWidget* w, char key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyClick(f, key, m, delay);
}

void keyPress(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyPress(f, key, m, delay);
}

void keyPress(QWidget* w, char key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyPress(f, key, m, delay);
}

void keyRelease(QWidget* w, Qt::Key key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyRelease(f, key, m, delay);
}

void keyRelease(QWidget* w, char key, Qt::KeyboardModifiers m, int delay)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keyRelease(f, key, m, delay);
}

void keyClicks(QWidget* w, const QString& texte, Qt::KeyboardModifiers m, int delay)
{
    QPointer<QWindow> f(preparerClavier(w));
    for (const QChar c : texte) {
        if (!f)
            return;
        // QTest's key table knows ASCII only; any other letter comes as a French keyboard
        // sends it: a key event carrying its text.
        if (c.unicode() < 128)
            QTest::keyClick(f, char(c.unicode()), m, delay);
        else
            QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(c), m, delay);
    }
}

void keySequence(QWidget* w, const QKeySequence& sequence)
{
    if (QWindow* f = preparerClavier(w))
        QTest::keySequence(f, sequence);
}

void keyClickFocused(Qt::Key key, Qt::KeyboardModifiers m)
{
    QWidget* cible = QApplication::activePopupWidget();
    if (!cible)
        cible = QApplication::activeModalWidget();
    if (!cible)
        cible = QApplication::activeWindow();
    QWindow* f = cible ? fenetreDe(cible) : QGuiApplication::focusWindow();
    if (!f) {
        ADD_FAILURE() << "no window has the focus for the key";
        return;
    }
    QTest::keyClick(f, key, m);
}

}
