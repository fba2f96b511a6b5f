#include "WindowInput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextDocument>
#include <QWidget>
#include <QWindow>
#include <QtMath>
#include <gtest/gtest.h>

namespace orv::test::input {

namespace {

QString nomDe(const QWidget* w)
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

void souris(QTest::MouseAction action, QWidget* w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos,
            int delay)
{
    exiger(w, "a click");
    if (!w || !w->isVisible())
        return;
    QWindow* fenetre = nullptr;
    QPoint p;
    if (!pointDansFenetre(w, pos, fenetre, p))
        return;
    QPointer<QWindow> garde(fenetre);
    QPointer<QWidget> vise(w);
    const bool appui = action != QTest::MouseRelease && action != QTest::MouseMove;
    if (appui) {
        // The pointer comes to the point before the button goes down, as a hand moves it
        // there: hover markers and enter events take part, and what they show on top of the
        // widget takes the click.
        QTest::mouseMove(fenetre, p);
        if (!garde || !vise)
            return;
        QWidget* touche = widgetSousLePoint(w, pos);
        if (touche != w && !w->isAncestorOf(touche))
            ADD_FAILURE() << "the click meant for " << nomDe(w).toStdString() << " lands on "
                          << nomDe(touche).toStdString() << ", which lies over it at that point";
    }
    QTest::mouseEvent(action, fenetre, b, m, p, delay);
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
