/*
 * Implements a one-column tree whose nodes are addressed by text keys instead of item pointers.
 * order_ holds the nodes in the order they were added, and index_ maps each folded key to a
 * position in it; the two must always change together. Keyed getters and setters find their node
 * through item(): for an unknown key a getter returns a neutral value and a setter does nothing.
 * Mouse events leave as signals with numeric codes and places in twips, and a press and release on
 * a node end in clicNoeud.
 */
#include "shared/ui/KeyedTree.h"

#include "shared/Twips.h"
#include "shared/ui/TreeCacheWidget.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSet>

namespace orv {

QPixmap flatTreePicture(const QColor& colour, bool box)
{
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it is cleared before the shape is drawn.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(colour);
    g.setPen(Qt::NoPen);
    if (box)
        g.drawRoundedRect(QRectF(1, 3, 14, 10), 2, 2);
    else
        g.drawEllipse(QRectF(3, 3, 10, 10));
    return p;
}

// Positions count from 1. A position without an entry gets a grey disc, and the last of several
// entries for one position wins: with a count of 3 and one entry at 2, pictures 1 and 3 are grey.
QList<QIcon> flatTreeImages(int count, std::initializer_list<FlatTreeImage> drawn)
{
    QList<QIcon> out;
    for (int i = 1; i <= count; ++i) {
        QColor colour(120, 120, 120);
        bool box = false;
        for (const FlatTreeImage& d : drawn)
            if (d.position == i) {
                colour = d.colour;
                box = d.box;
            }
        out << QIcon(flatTreePicture(colour, box));
    }
    return out;
}

namespace {

// Codes the single button that caused a press or release; other buttons give 0.
int boutonProgramme(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Codes all the buttons held during a move as a sum: left and right together give 3.
int boutonsProgramme(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0)
           | (b & Qt::MiddleButton ? 4 : 0);
}

}

int touchesModificatrices(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0)
           | (m & Qt::AltModifier ? 4 : 0);
}

void afficherMenu(QMenu* menu, QAction* defaut, const QPoint& global)
{
    // The font is set on every action, not just the default one, so a menu shown again with
    // another default loses its earlier bold entry. A null defaut leaves no entry bold.
    for (QAction* a : menu->actions()) {
        QFont f = a->font();
        f.setBold(a == defaut);
        a->setFont(f);
    }
    menu->setDefaultAction(defaut);
    menu->exec(global);
}

KeyedTree::KeyedTree(QWidget* parent, bool caseBlindKeys)
    : QTreeWidget(parent), caseBlind_(caseBlindKeys)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(false);
    setMouseTracking(true);
    // Lets the view measure one row and use its height for all, so rows must not differ in height.
    setUniformRowHeights(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* it) {
        emit expansion(it->data(0, TreeNodeKeyRole).toString());
    });
}

// Returns false and changes nothing when the key is taken or a non-empty parent key is unknown. An
// empty parent key makes a top-level node.
bool KeyedTree::add(const QString& parentKey, const QString& key, const QString& text, int image)
{
    if (index_.contains(folded(key)))
        return false;
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = item(parentKey);
        if (!parent)
            return false;
    }
    // The node is filled before it joins the tree: the view then hears of one insertion, not
    // of a change of each of its values too.
    auto* it = new QTreeWidgetItem;
    it->setText(0, text);
    it->setData(0, TreeNodeKeyRole, key);
    it->setData(0, TreeNodeImageRole, image);
    // Image numbers count from 1. A number outside the list shows no icon but is still stored, so
    // image() returns it.
    it->setIcon(0, image >= 1 && image <= images_.size() ? images_.at(image - 1) : QIcon());
    if (parent)
        parent->addChild(it);
    else
        addTopLevelItem(it);
    // The size before the push is the position the node is about to take, so this line must stay
    // ahead of push_back.
    index_.insert(folded(key), static_cast<int>(order_.size()));
    order_.push_back(it);
    return true;
}

QTreeWidgetItem* KeyedTree::item(const QString& key) const
{
    const auto it = index_.constFind(folded(key));
    return it == index_.constEnd() ? nullptr : order_[static_cast<size_t>(*it)];
}

bool KeyedTree::contains(const QString& key) const { return index_.contains(folded(key)); }

void KeyedTree::remove(const QString& key)
{
    QTreeWidgetItem* it = item(key);
    if (!it)
        return;
    // Deleting a node deletes its whole branch, so every descendant is collected first; otherwise
    // order_ would keep pointers to freed nodes.
    QSet<QTreeWidgetItem*> gone;
    QList<QTreeWidgetItem*> stack{it};
    while (!stack.isEmpty()) {
        QTreeWidgetItem* x = stack.takeLast();
        gone.insert(x);
        for (int i = 0; i < x->childCount(); ++i)
            stack << x->child(i);
    }
    std::vector<QTreeWidgetItem*> kept;
    kept.reserve(order_.size());
    for (QTreeWidgetItem* x : order_)
        if (!gone.contains(x))
            kept.push_back(x);
    order_ = std::move(kept);
    // Later positions move up, so the index is rebuilt: with A, B, C in order, removing B takes C
    // from position 2 to 1.
    index_.clear();
    for (size_t i = 0; i < order_.size(); ++i)
        index_.insert(folded(order_[i]->data(0, TreeNodeKeyRole).toString()), static_cast<int>(i));
    // The delete comes last, so code that runs on the view's signals meanwhile finds only
    // surviving nodes in the index.
    delete it;
}

// Removes many branches with a single rebuild of order_ and index_, where calling remove() in a
// loop would rebuild them for each key.
void KeyedTree::removeKeys(const QStringList& keys)
{
    QSet<QTreeWidgetItem*> gone;
    QList<QTreeWidgetItem*> racines;
    for (const QString& k : keys) {
        QTreeWidgetItem* it = item(k);
        // Skips unknown keys, repeated keys and nodes inside a branch already collected.
        if (!it || gone.contains(it))
            continue;
        racines << it;
        QList<QTreeWidgetItem*> stack{it};
        while (!stack.isEmpty()) {
            QTreeWidgetItem* x = stack.takeLast();
            gone.insert(x);
            for (int i = 0; i < x->childCount(); ++i)
                stack << x->child(i);
        }
    }
    if (gone.isEmpty())
        return;
    std::vector<QTreeWidgetItem*> kept;
    kept.reserve(order_.size());
    for (QTreeWidgetItem* x : order_)
        if (!gone.contains(x))
            kept.push_back(x);
    order_ = std::move(kept);
    index_.clear();
    for (size_t i = 0; i < order_.size(); ++i)
        index_.insert(folded(order_[i]->data(0, TreeNodeKeyRole).toString()), static_cast<int>(i));
    // A node inside another removed one goes with it. A parent that loses every child gives
    // them up in one step: the view then hears of one removal instead of one per node.
    QHash<QTreeWidgetItem*, QList<QTreeWidgetItem*>> parParent;
    QList<QTreeWidgetItem*> parents;
    for (QTreeWidgetItem* it : racines) {
        bool dedans = false;
        // A child listed before its ancestor got past the check above. With the keys child, parent
        // both are in racines, and the child is dropped here because its parent is in gone.
        // Nothing has been deleted yet, so the parent pointers can still be followed.
        for (QTreeWidgetItem* p = it->parent(); p && !dedans; p = p->parent())
            dedans = gone.contains(p);
        if (dedans)
            continue;
        QTreeWidgetItem* p = it->parent();
        // Top-level nodes have no parent and are grouped under a null pointer.
        if (!parParent.contains(p))
            parents << p;
        parParent[p] << it;
    }
    // No parent in this list is itself being removed, so deleting one group leaves the other
    // parents valid.
    for (QTreeWidgetItem* p : parents) {
        const QList<QTreeWidgetItem*>& enfants = parParent[p];
        // The nodes of a group are distinct, so equal counts mean that every child goes. Top-level
        // nodes are deleted one by one.
        if (p && enfants.size() > 1 && enfants.size() == p->childCount()) {
            qDeleteAll(p->takeChildren());
        } else {
            for (QTreeWidgetItem* it : enfants)
                delete it;
        }
    }
}

void KeyedTree::clear()
{
    // Both containers are emptied before the base class frees the nodes they refer to.
    // QTreeWidget::clear is not virtual, so this version runs only when called on a KeyedTree.
    order_.clear();
    index_.clear();
    QTreeWidget::clear();
}

// Positions count from 1 in the order of adding, not of display, and close up after a removal.
// Outside the range the key is empty.
QString KeyedTree::keyAt(int index) const
{
    if (index < 1 || index > count())
        return {};
    return order_[static_cast<size_t>(index - 1)]->data(0, TreeNodeKeyRole).toString();
}

int KeyedTree::indexOf(const QString& key) const
{
    const auto it = index_.constFind(folded(key));
    // The stored position counts from 0, so the first node gives 1 and 0 is free to mean an
    // unknown key.
    return it == index_.constEnd() ? 0 : *it + 1;
}

QString KeyedTree::text(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it ? it->text(0) : QString();
}

void KeyedTree::setText(const QString& key, const QString& text)
{
    if (QTreeWidgetItem* it = item(key))
        it->setText(0, text);
}

int KeyedTree::image(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it ? it->data(0, TreeNodeImageRole).toInt() : 0;
}

void KeyedTree::setImage(const QString& key, int image)
{
    QTreeWidgetItem* it = item(key);
    if (!it)
        return;
    it->setData(0, TreeNodeImageRole, image);
    it->setIcon(0, image >= 1 && image <= images_.size() ? images_.at(image - 1) : QIcon());
}

bool KeyedTree::checked(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it && it->checkState(0) == Qt::Checked;
}

// The box shows once a node has been given a state; trees that never tick show none.
void KeyedTree::setChecked(const QString& key, bool checked)
{
    if (QTreeWidgetItem* it = item(key))
        it->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

int KeyedTree::foreColor(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    // A node without a colour of its own has an empty brush, which is reported as CouleurArbre, as
    // is an unknown key.
    if (!it || it->foreground(0).style() == Qt::NoBrush)
        return CouleurArbre;
    return treeColorValue(it->foreground(0).color());
}

void KeyedTree::setForeColor(const QString& key, int color)
{
    if (QTreeWidgetItem* it = item(key))
        it->setForeground(0, color < 0 ? QBrush() : QBrush(treeColor(color)));
}

int KeyedTree::backColor(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    if (!it || it->background(0).style() == Qt::NoBrush)
        return CouleurArbre;
    return treeColorValue(it->background(0).color());
}

void KeyedTree::setBackColor(const QString& key, int color)
{
    if (QTreeWidgetItem* it = item(key))
        it->setBackground(0, color < 0 ? QBrush() : QBrush(treeColor(color)));
}

bool KeyedTree::bold(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it && it->font(0).bold();
}

void KeyedTree::setBold(const QString& key, bool bold)
{
    if (QTreeWidgetItem* it = item(key)) {
        // Starts from the node's present font, so its other attributes are kept.
        QFont f = it->font(0);
        f.setBold(bold);
        it->setFont(0, f);
    }
}

bool KeyedTree::expanded(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it && it->isExpanded();
}

void KeyedTree::setExpanded(const QString& key, bool expanded)
{
    if (QTreeWidgetItem* it = item(key))
        it->setExpanded(expanded);
}

QString KeyedTree::parentKey(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    // Empty for a top-level node as well as for an unknown key.
    return it && it->parent() ? it->parent()->data(0, TreeNodeKeyRole).toString() : QString();
}

int KeyedTree::childCount(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it ? it->childCount() : 0;
}

void KeyedTree::ensureVisible(const QString& key)
{
    if (QTreeWidgetItem* it = item(key))
        scrollToItem(it);
}

QString KeyedTree::selectedKey() const
{
    // Reads the current item; setSelected sets the same one, which in single selection mode also
    // selects it.
    const QTreeWidgetItem* it = currentItem();
    return it ? it->data(0, TreeNodeKeyRole).toString() : QString();
}

void KeyedTree::setSelected(const QString& key)
{
    if (QTreeWidgetItem* it = item(key))
        setCurrentItem(it);
}

QString KeyedTree::cleA(double xTwips, double yTwips) const
{
    // itemAt expects viewport pixels; a place with no node under it gives an empty key.
    const QTreeWidgetItem* it = itemAt(QPoint(twipsToPixels(xTwips), twipsToPixels(yTwips)));
    return it ? it->data(0, TreeNodeKeyRole).toString() : QString();
}

QPoint KeyedTree::centreNoeud(const QString& key) const
{
    const QTreeWidgetItem* it = item(key);
    return it ? visualItemRect(it).center() : QPoint(-1, -1);
}

// The cursor goes on the viewport, the child widget that covers the rows and lies under the
// pointer.
void KeyedTree::setPointeur(Pointeur p)
{
    switch (p) {
    case Pointeur::Normal:
        viewport()->unsetCursor();
        break;
    case Pointeur::Sablier:
        viewport()->setCursor(Qt::WaitCursor);
        break;
    case Pointeur::Glisser:
        viewport()->setCursor(Qt::DragMoveCursor);
        break;
    }
}

void KeyedTree::mousePressEvent(QMouseEvent* e)
{
    // The view's own handling opens and closes branches and moves the current item; the
    // gesture itself is the program's.
    const QPoint p = e->position().toPoint();
    // A press on a branch's arrow opens or closes it and is no click on its node: the
    // program's own node click (which opens and closes branches too) would undo it.
    const QModelIndex sous = indexAt(p);
    // The arrow occupies one indentation step just left of the row: with the row starting at 40
    // and an indentation of 20, x from 20 to 39 counts. This is worked out before the base class
    // handles the press, which may open or close the branch and shift the rows.
    const QRect ligne = visualRect(sous);
    const bool fleche = sous.isValid() && model()->hasChildren(sous) && p.x() < ligne.left()
        && p.x() >= ligne.left() - indentation();
    QTreeWidget::mousePressEvent(e);
    // An arrow press still raises boutonEnfonce; only the node click at release is withheld.
    gesture_ = !fleche;
    emit boutonEnfonce(boutonProgramme(e->button()), touchesModificatrices(e->modifiers()),
                       pixelsToTwips(p.x()), pixelsToTwips(p.y()));
}

// The base handler is not called, so dragging with a button held does not carry the selection
// along. A move has no button of its own, hence the held buttons are sent.
void KeyedTree::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    emit deplacement(boutonsProgramme(e->buttons()), touchesModificatrices(e->modifiers()),
                     pixelsToTwips(p.x()), pixelsToTwips(p.y()));
}

void KeyedTree::mouseReleaseEvent(QMouseEvent* e)
{
    QTreeWidget::mouseReleaseEvent(e);
    const QPoint p = e->position().toPoint();
    emit boutonRelache(boutonProgramme(e->button()), touchesModificatrices(e->modifiers()),
                       pixelsToTwips(p.x()), pixelsToTwips(p.y()));
    // boutonRelache goes out in every case; a release without a preceding press on the tree, or
    // after an arrow press, stops here.
    if (!gesture_)
        return;
    gesture_ = false;
    // The node is the one under the pointer at release, looked up after the boutonRelache handlers
    // have run, so changes they make to the tree count.
    const QString key = cleA(pixelsToTwips(p.x()), pixelsToTwips(p.y()));
    if (!key.isEmpty())
        emit clicNoeud(key);
}

}
