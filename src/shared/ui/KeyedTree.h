#pragma once
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QTreeWidget>
#include <QHash>
#include <initializer_list>
#include <vector>

#include "shared/TreeNodes.h"

class QMenu;
class QAction;

// The keyed tree of the list screens (candidates, vacancies, companies) on a QTreeWidget:
// the node interface of the list logic (shared/TreeNodes.h) with its image list, and one
// gesture model for every tree:
//   - boutonEnfonce when a button goes down (button 1 left, 2 right; modifier keys 1 Shift,
//     2 Ctrl, 4 Alt, summed; position in twips in the tree),
//   - deplacement while the pointer moves (buttons held, summed),
//   - clicNoeud when the gesture ends, for the node under the pointer at that moment: after
//     a plain click, a right click and a drag alike.
// Items keep their key and picture index in the roles of the tree cache (TreeCacheWidget).
namespace orv {

// One picture of a tree's image list, drawn small and flat (16 pixels): a disc, or a rounded
// box for the nodes that stand for more than one thing (a group, a placement, a web source).
struct FlatTreeImage {
    int position;  // 1-based, as nodes name their picture
    QColor colour;
    bool box = false;
};
QPixmap flatTreePicture(const QColor& colour, bool box);
// Pictures 1 to `count`: grey discs, but for the positions listed.
QList<QIcon> flatTreeImages(int count, std::initializer_list<FlatTreeImage> drawn);

class KeyedTree : public QTreeWidget, public TreeNodes {
    Q_OBJECT
public:
    explicit KeyedTree(QWidget* parent = nullptr, bool caseBlindKeys = false);

    // Picture i (1-based) of the tree's image list; 0 shows none.
    void setImages(const QList<QIcon>& images) { images_ = images; }

    // Node interface.
    bool add(const QString& parentKey, const QString& key, const QString& text,
             int image = 0) override;
    bool contains(const QString& key) const override;
    void remove(const QString& key) override;
    void removeKeys(const QStringList& keys) override;
    void clear() override;
    int count() const override { return static_cast<int>(order_.size()); }
    QString keyAt(int index) const override;
    int indexOf(const QString& key) const override;
    QString text(const QString& key) const override;
    void setText(const QString& key, const QString& text) override;
    int image(const QString& key) const override;
    void setImage(const QString& key, int image) override;
    int foreColor(const QString& key) const override;
    void setForeColor(const QString& key, int color) override;
    int backColor(const QString& key) const override;
    void setBackColor(const QString& key, int color) override;
    bool bold(const QString& key) const override;
    void setBold(const QString& key, bool bold) override;
    bool expanded(const QString& key) const override;
    void setExpanded(const QString& key, bool expanded) override;
    bool checked(const QString& key) const override;
    void setChecked(const QString& key, bool checked) override;
    QString parentKey(const QString& key) const override;
    int childCount(const QString& key) const override;
    bool isVisible() const override { return !isHidden(); }
    void setVisible(bool visible) override { QTreeWidget::setVisible(visible); }
    void ensureVisible(const QString& key) override;
    QString selectedKey() const override;
    void setSelected(const QString& key) override;

    // The node at a point of the tree, in twips from its top left corner; empty when none.
    QString cleA(double xTwips, double yTwips) const;
    // Position of a node's centre in the viewport, in pixels (tests drive gestures with it).
    QPoint centreNoeud(const QString& key) const;
    QTreeWidgetItem* item(const QString& key) const;

    // Pointer: normal, hourglass or the drag pointer.
    enum class Pointeur { Normal, Sablier, Glisser };
    void setPointeur(Pointeur p);

signals:
    void boutonEnfonce(int bouton, int touches, double xTwips, double yTwips);
    void deplacement(int boutons, int touches, double xTwips, double yTwips);
    void boutonRelache(int bouton, int touches, double xTwips, double yTwips);
    void clicNoeud(const QString& key);
    void expansion(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QString folded(const QString& key) const { return caseBlind_ ? key.toCaseFolded() : key; }

    bool caseBlind_;
    QList<QIcon> images_;
    std::vector<QTreeWidgetItem*> order_;  // index order
    QHash<QString, int> index_;            // folded key -> position in order_
    bool gesture_ = false;
};

// Shows a popup menu at a global position; `defaut`, when given, is drawn in bold.
void afficherMenu(QMenu* menu, QAction* defaut, const QPoint& global);

// Modifier keys in the program's form: 1 Shift, 2 Ctrl, 4 Alt, summed.
int touchesModificatrices(Qt::KeyboardModifiers m);

}
