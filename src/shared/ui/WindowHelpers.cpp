#include "shared/ui/WindowHelpers.h"

#include "shared/TextForms.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace orv {

int CompterFenetres(const QString& titre)
{
    int count = 0;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (!title.isEmpty() && title == titre)
            ++count;
    }
    return count;
}

bool FenetreOuverte(const QString& texte)
{
    const QString wanted = NormaliserMajuscules(texte);
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        const QString title = w->windowTitle();
        if (title.isEmpty())
            continue;
        if (NormaliserMajuscules(title).contains(wanted))
            return true;
    }
    return false;
}

void FixerOpacite(QWidget* fenetre, int opacite)
{
    if (!fenetre || opacite <= 0)
        return;
    fenetre->setWindowOpacity(qMin(opacite, 255) / 255.0);
}

void TraduireFormulaire(QWidget*) {}

QWidget* fenetrePrincipale()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Principale") && w->isWindow())
            return w;
    return nullptr;
}

namespace {

bool estFenetreDurable(const QWidget* w)
{
    if (!w)
        return false;
    const Qt::WindowType t = w->windowType();
    return t != Qt::Popup && t != Qt::ToolTip && t != Qt::SplashScreen && w->isVisible();
}

QWidget* parentPour(QWidget* fenetre, QWidget* parent)
{
    QWidget* p = parent ? parent->window() : nullptr;
    // A window that already has an owner keeps it, unless that owner is a menu or a pop-up.
    if (!p && fenetre->parentWidget() && estFenetreDurable(fenetre->parentWidget()->window()))
        p = fenetre->parentWidget()->window();
    if (!p) {
        QWidget* principale = fenetrePrincipale();
        p = principale && principale->isVisible() ? principale : nullptr;
    }
    if (!p && estFenetreDurable(QApplication::activeWindow()))
        p = QApplication::activeWindow();
    // A window never becomes its own owner, nor the owner of one of its owners.
    if (p == fenetre || (p && fenetre->isAncestorOf(p)))
        return nullptr;
    return p;
}

}

void montrerDevant(QWidget* fenetre, QWidget* parent)
{
    if (!fenetre)
        return;
    QWidget* p = parentPour(fenetre, parent);
    const bool premiere = !fenetre->property("orvPlaceeDevant").toBool();
    if (p && fenetre->parentWidget() != p) {
        // setParent() takes the window type from the flags given: the window keeps its own.
        const Qt::WindowFlags drapeaux = fenetre->windowFlags() | Qt::Window;
        fenetre->setParent(p, drapeaux);
    }
    if (premiere) {
        fenetre->setProperty("orvPlaceeDevant", true);
        if (!fenetre->testAttribute(Qt::WA_Resized))
            fenetre->adjustSize();
        QRect cible = p ? p->frameGeometry() : QRect();
        QScreen* ecran = p ? p->screen() : fenetre->screen();
        if (!cible.isValid() && ecran)
            cible = ecran->availableGeometry();
        if (cible.isValid()) {
            QRect g(QPoint(0, 0), fenetre->frameGeometry().size().expandedTo(fenetre->size()));
            g.moveCenter(cible.center());
            if (ecran) {
                const QRect dispo = ecran->availableGeometry();
                g.moveRight(qMin(g.right(), dispo.right()));
                g.moveBottom(qMin(g.bottom(), dispo.bottom()));
                g.moveLeft(qMax(g.left(), dispo.left()));
                g.moveTop(qMax(g.top(), dispo.top()));
            }
            fenetre->move(g.topLeft());
        }
    }
    if (fenetre->isMinimized())
        fenetre->setWindowState(fenetre->windowState() & ~Qt::WindowMinimized);
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    // A window the opener was still filling may be mapped after this call: it is asked again
    // once the events of its showing have run.
    QPointer<QWidget> garde(fenetre);
    QTimer::singleShot(50, fenetre, [garde] {
        if (garde && garde->isVisible() && !garde->isActiveWindow() && !QApplication::activeModalWidget()
            && !QApplication::activePopupWidget()) {
            garde->raise();
            garde->activateWindow();
        }
    });
}

}
