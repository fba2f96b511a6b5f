#include "shared/ui/WindowLog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTreeView>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include "platform/LockedFile.h"
#include "shared/ui/TreeCacheWidget.h"

namespace orv {

namespace {

void putRect(QJsonObject& o, const QRect& r)
{
    o.insert(QStringLiteral("x"), r.x());
    o.insert(QStringLiteral("y"), r.y());
    o.insert(QStringLiteral("w"), r.width());
    o.insert(QStringLiteral("h"), r.height());
}

QRect onScreen(const QWidget* w, const QRect& local)
{
    return QRect(w->mapToGlobal(local.topLeft()), local.size());
}

// Where a label draws its text: a person aims at the words, not at the label's empty end.
QRect labelTextRect(const QLabel* l)
{
    QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()) || l->textFormat() == Qt::RichText)
        return r;
    const Qt::Alignment a = QStyle::visualAlignment(l->layoutDirection(), l->alignment());
    const QSize s = l->fontMetrics().size(Qt::TextShowMnemonic, l->text()).boundedTo(r.size());
    return QStyle::alignedRect(l->layoutDirection(), a, s, r);
}

QString widgetName(const QWidget* w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The rows an item view shows, top to bottom, with where each lies on the screen: a person
// clicks a company or a candidate by its line.
QJsonArray visibleRows(const QAbstractItemView* v)
{
    QJsonArray rows;
    const QWidget* port = v->viewport();
    const QRect inside = port->rect();
    const auto add = [&](const QModelIndex& i) {
        const QRect r = v->visualRect(i).intersected(inside);
        if (r.isEmpty())
            return;
        QJsonObject o;
        o.insert(QStringLiteral("texte"), i.data(Qt::DisplayRole).toString());
        // A keyed tree's row tells its picture (a company's alert symbol, a group's folder).
        if (const QVariant image = i.data(TreeNodeImageRole); image.isValid())
            o.insert(QStringLiteral("image"), image.toInt());
        putRect(o, onScreen(port, r));
        rows.append(o);
    };
    constexpr int kMaxRows = 300;
    if (const auto* t = qobject_cast<const QTreeView*>(v)) {
        for (QModelIndex i = t->indexAt(QPoint(1, 1)); i.isValid() && rows.size() < kMaxRows; i = t->indexBelow(i)) {
            if (t->visualRect(i).top() > inside.bottom())
                break;
            add(i);
        }
    } else if (v->model()) {
        for (int r = 0; r < v->model()->rowCount(v->rootIndex()) && rows.size() < kMaxRows; ++r)
            add(v->model()->index(r, 0, v->rootIndex()));
    }
    return rows;
}

QJsonObject describeChild(const QWidget* top, const QWidget* c)
{
    QJsonObject o;
    o.insert(QStringLiteral("nom"), c->objectName());
    // Names repeat from one window part to another: the named parts it lies in tell them apart.
    QStringList dans;
    for (const QWidget* p = c->parentWidget(); p && p != top; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            dans.prepend(p->objectName());
    o.insert(QStringLiteral("dans"), dans.join(QLatin1Char('/')));
    o.insert(QStringLiteral("classe"), QString::fromLatin1(c->metaObject()->className()));
    o.insert(QStringLiteral("actif"), c->isEnabled());
    putRect(o, onScreen(c, c->rect()));
    QRect aim = c->rect();
    if (const auto* l = qobject_cast<const QLabel*>(c)) {
        o.insert(QStringLiteral("texte"), l->text());
        aim = labelTextRect(l);
        QJsonObject zone;
        putRect(zone, onScreen(c, aim));
        o.insert(QStringLiteral("zone"), zone);
    } else if (const auto* b = qobject_cast<const QAbstractButton*>(c)) {
        o.insert(QStringLiteral("texte"), b->text());
        if (b->isCheckable())
            o.insert(QStringLiteral("coche"), b->isChecked());
    } else if (const auto* e = qobject_cast<const QLineEdit*>(c)) {
        // What a one-line box shows, never a password's.
        if (e->echoMode() == QLineEdit::Normal)
            o.insert(QStringLiteral("valeur"), e->text());
    } else if (const auto* v = qobject_cast<const QAbstractItemView*>(c)) {
        o.insert(QStringLiteral("lignes"), visibleRows(v));
    }
    // Whether the widget is what lies under the middle of where a person aims, or which
    // widget lies over it there: a screen behind another, an entry under a marker.
    const QWidget* at = top->childAt(c->mapTo(top, aim.center()));
    const bool seen = at && (at == c || c->isAncestorOf(at));
    o.insert(QStringLiteral("vu"), seen);
    if (!seen && at)
        o.insert(QStringLiteral("dessus"), widgetName(at));
    return o;
}

class WindowLog : public QObject {
public:
    explicit WindowLog(QString path) : QObject(qApp), path_(std::move(path))
    {
        clock_.start();
        // Gathers the changes of a layout pass (every widget moved, then resized) into one entry.
        timer_.setSingleShot(true);
        timer_.setInterval(40);
        connect(&timer_, &QTimer::timeout, this, &WindowLog::flush);
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::EnabledChange:
        case QEvent::WindowActivate:
        case QEvent::WindowTitleChange:
        // A click or a key may tick, untick or retitle what it reached.
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        QWidget* top = w->window();
        if (e->type() == QEvent::Show)
            suivreContenu(w);
        // A window that hides may be deleted right after: its last state is written now.
        if (w == top && e->type() == QEvent::Hide) {
            write(top, false);
            return false;
        }
        if (!pending_.contains(top))
            pending_.append(top);
        if (!timer_.isActive())
            timer_.start();
        return false;
    }

private:
    void planifier(QWidget* w)
    {
        QWidget* top = w->window();
        if (!pending_.contains(top))
            pending_.append(top);
        if (!timer_.isActive())
            timer_.start();
    }

    // A box's text and a list's rows change without the widget moving: their own signals
    // bring the window's state again.
    void suivreContenu(QWidget* w)
    {
        if (w->property("orvJournalSuivi").toBool())
            return;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            w->setProperty("orvJournalSuivi", true);
            connect(e, &QLineEdit::textChanged, e, [this, e] { planifier(e); });
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            w->setProperty("orvJournalSuivi", true);
            QAbstractItemModel* m = v->model();
            const auto plan = [this, v] { planifier(v); };
            // The view is the context: the model may outlive it.
            connect(m, &QAbstractItemModel::rowsInserted, v, plan);
            connect(m, &QAbstractItemModel::rowsRemoved, v, plan);
            connect(m, &QAbstractItemModel::modelReset, v, plan);
            connect(m, &QAbstractItemModel::layoutChanged, v, plan);
            connect(m, &QAbstractItemModel::dataChanged, v, plan);
            connect(v->verticalScrollBar(), &QScrollBar::valueChanged, v, plan);
            if (auto* t = qobject_cast<QTreeView*>(v)) {
                connect(t, &QTreeView::expanded, v, plan);
                connect(t, &QTreeView::collapsed, v, plan);
            }
        }
    }

    void flush()
    {
        const QList<QPointer<QWidget>> tops = std::exchange(pending_, {});
        for (const QPointer<QWidget>& top : tops)
            if (top && top->isVisible())
                write(top, true);
    }

    void write(QWidget* top, bool visible)
    {
        QJsonObject o;
        o.insert(QStringLiteral("t"), clock_.elapsed());
        // The widget's own identity: its native window is made anew when it changes kind.
        o.insert(QStringLiteral("id"), QString::number(quintptr(top), 16));
        o.insert(QStringLiteral("xid"), QString::number(quint64(top->internalWinId())));
        o.insert(QStringLiteral("fenetre"), top->objectName());
        o.insert(QStringLiteral("classe"), QString::fromLatin1(top->metaObject()->className()));
        o.insert(QStringLiteral("titre"), top->windowTitle());
        o.insert(QStringLiteral("visible"), visible);
        if (visible) {
            o.insert(QStringLiteral("actif"), top->isActiveWindow());
            o.insert(QStringLiteral("modal"), top->isModal());
            putRect(o, onScreen(top, top->rect()));
            QJsonArray enfants;
            for (const QWidget* c : top->findChildren<QWidget*>()) {
                // Windows owned by this one are logged as their own.
                if (c->objectName().isEmpty() || c->objectName().startsWith(QLatin1String("qt_"))
                    || c->window() != top || !c->isVisible())
                    continue;
                enfants.append(describeChild(top, c));
            }
            // A menu's entries are actions, not widgets: each is told with where it lies.
            if (const auto* menu = qobject_cast<const QMenu*>(top))
                for (QAction* a : menu->actions()) {
                    if (a->isSeparator() || !a->isVisible())
                        continue;
                    QJsonObject e;
                    e.insert(QStringLiteral("nom"), a->objectName());
                    e.insert(QStringLiteral("classe"), QStringLiteral("QAction"));
                    e.insert(QStringLiteral("texte"), a->text());
                    e.insert(QStringLiteral("actif"), a->isEnabled());
                    if (a->isCheckable())
                        e.insert(QStringLiteral("coche"), a->isChecked());
                    e.insert(QStringLiteral("vu"), true);
                    putRect(e, onScreen(menu, menu->actionGeometry(a)));
                    enfants.append(e);
                }
            o.insert(QStringLiteral("enfants"), enfants);
        }
        platform::appendLocked(path_, QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    }

    QString path_;
    QElapsedTimer clock_;
    QTimer timer_;
    QList<QPointer<QWidget>> pending_;
};

}

bool installWindowLog()
{
    const QString path = qEnvironmentVariable(kWindowLogVariable);
    if (path.isEmpty() || !qApp)
        return false;
    new WindowLog(path);
    return true;
}

}
