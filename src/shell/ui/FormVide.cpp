/*
 * Covers the main window's work area with a plain coloured window while screens are built beneath
 * it. chargerFormVide() makes, places and shows the single cover, dechargerFormVide() closes it,
 * and a click on it does the same. Both fade on a console session only. Showing and hiding also
 * write a visibility field in the program state for other windows to read.
 */
#include "shell/ui/FormVide.h"

#include <QPointer>
#include <QThread>

#include "shared/ProgramState.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"

namespace orv {

namespace {

// The field the other windows read (FormVisible) to know whether this one shows.
const QString kChampVisible = QStringLiteral("FormVide.Visible");

QPointer<FormVide> g_cover;

void fade(QWidget* w, int from, int to)
{
    // From 5 to 255 gives six steps (5, 55, ... 255) of 50 ms, about 0.3 second. The sleep blocks
    // the event loop, so repaint() draws each step at once where update() would wait.
    const int step = from < to ? 50 : -50;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step) {
        FixerOpacite(w, v);
        QThread::msleep(50);
        w->repaint();
    }
}
}

bool surConsole()
{
    const QString s = qEnvironmentVariable("SESSIONNAME");
    return s.isEmpty() || s == QLatin1String("Console");
}

FormVide::FormVide(QWidget* principale)
    : QWidget(principale, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormVide"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(224, 234, 255));
    setPalette(p);
}

void FormVide::mousePressEvent(QMouseEvent*)
{
    dechargerFormVide();
}

void FormVide::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    state().setField(kChampVisible, true);
}

void FormVide::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    state().setField(kChampVisible, false);
}

FormVide* formVide()
{
    return g_cover.data();
}

void chargerFormVide(QWidget* principale, int hauteurBarre, int hauteurPied)
{
    if (g_cover || !principale)
        return;
    auto* cover = new FormVide(principale);
    g_cover = cover;
    const QRect g = principale->geometry();  // client area in screen coordinates
    const int marge = ui::twipsRect(0, 0, 100, 450).width();
    const int basse = ui::twipsRect(0, 0, 100, 450).height();
    // The margins are taken off the size as well as added to the position; qMax keeps at least one
    // pixel when the main window is very small.
    cover->setGeometry(g.left() + marge, g.top() + hauteurBarre,
                       qMax(1, g.width() - marge), qMax(1, g.height() - hauteurBarre - hauteurPied - basse));
    const bool console = surConsole();
    // Nearly transparent before show(), close to the fade's first value (5 / 255 is about 0.02),
    // so the cover does not flash up opaque first.
    if (console)
        cover->setWindowOpacity(0.02);
    cover->show();
    if (console)
        fade(cover, 5, 255);
    FixerOpacite(cover, 255);
}

void dechargerFormVide()
{
    FormVide* cover = g_cover.data();
    if (!cover)
        return;
    // Forgotten before the fade, so formVide() already answers null and a second call does
    // nothing. close() then deletes the window.
    g_cover = nullptr;
    if (surConsole() && cover->isVisible())
        fade(cover, 255, 5);
    cover->close();
}

}
