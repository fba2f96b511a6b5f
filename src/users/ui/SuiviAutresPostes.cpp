#include "users/ui/SuiviAutresPostes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "users/AutresPostes.h"

namespace orv {

namespace {

class FiltreRegards : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (regardDeLUtilisateur(o, e))
            relireAutresPostes();
        return false;
    }
};

bool toucheQuiAgit(const QKeyEvent& k)
{
    if (k.isAutoRepeat())
        return false;
    switch (k.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Delete:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        break;
    }
    if (k.key() >= Qt::Key_F1 && k.key() <= Qt::Key_F35)
        return true;
    return (k.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
}

}

bool regardDeLUtilisateur(const QObject* cible, const QEvent* e)
{
    // The window the system gives the event to sees it once; the widgets it then passes it to
    // (and their parents, when one leaves it) would see it again.
    if (!cible || QApplication::activeModalWidget())
        return false;
    // A shortcut takes its key before any window sees it, and reaches its action once.
    if (e->type() == QEvent::Shortcut)
        return true;
    if (!cible->isWindowType())
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    case QEvent::KeyPress:
        return toucheQuiAgit(*static_cast<const QKeyEvent*>(e));
    default:
        return false;
    }
}

void installerSuiviAutresPostes()
{
    static QPointer<FiltreRegards> filtre;
    if (filtre || !qApp)
        return;
    filtre = new FiltreRegards(qApp);
    qApp->installEventFilter(filtre);
}

}
