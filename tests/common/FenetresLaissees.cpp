#include "FenetresLaissees.h"

#include <QApplication>
#include <QCoreApplication>

namespace orv::test {

namespace {

QString nomDe(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Windows of their own: pop-up menus and the like with an owner go with it.
QList<QWidget*> sansParent()
{
    QList<QWidget*> l;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget() && w->windowType() != Qt::Desktop)
            l << w;
    return l;
}

// A window a person saw: shown (or hidden) by the program at least once. A view that never
// shows on the screen (the page printer's, a member of its object) is the program's plumbing,
// and no one may delete it but its owner.
bool fenetreDuProgramme(const QWidget* w)
{
    return w->testAttribute(Qt::WA_WState_ExplicitShowHide) && !w->testAttribute(Qt::WA_DontShowOnScreen);
}

}

QList<QPointer<QWidget>> fenetresExistantes()
{
    QList<QPointer<QWidget>> l;
    for (QWidget* w : sansParent())
        l << w;
    return l;
}

QStringList fenetresAffichees()
{
    QStringList noms;
    for (QWidget* w : sansParent())
        if (w->isVisible())
            noms << nomDe(w);
    return noms;
}

QStringList detruireFenetresDepuis(const QList<QPointer<QWidget>>& avant)
{
    // A window's own deferred work (a close that deletes it, a timer at zero) runs first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QStringList noms;
    for (;;) {
        QWidget* cible = nullptr;
        for (QWidget* w : sansParent())
            if (!avant.contains(w) && fenetreDuProgramme(w)) {
                cible = w;
                break;
            }
        if (!cible)
            break;
        noms << nomDe(cible);
        delete cible;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return noms;
}

}
