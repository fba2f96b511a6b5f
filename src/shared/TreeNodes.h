#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The keyed trees of the list screens (candidates, vacancies, companies) as their logic sees
// them: nodes found by a unique key, in the order they were added (their index, 1 for the
// first), with a text, a picture of the tree's image list, colours and weight. The list logic
// writes through this interface, so it runs without a window: the screens give it their tree
// widget (ui/KeyedTree), tests and benchmarks the in-memory tree below.
namespace orv {

// Colours as the trees and their cache files hold them: red + 256 x green + 65536 x blue.
constexpr int couleurRGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
// The tree's own colour (no colour set).
inline constexpr int CouleurArbre = -1;

class TreeNodes {
public:
    virtual ~TreeNodes() = default;

    // Adds a node as the last child of `parentKey` ("" for a top node). Nothing is added, and
    // false comes back, when the key is already used or the parent does not exist.
    virtual bool add(const QString& parentKey, const QString& key, const QString& text,
                     int image = 0) = 0;
    virtual bool contains(const QString& key) const = 0;
    // Removes the node and everything under it; an unknown key does nothing.
    virtual void remove(const QString& key) = 0;
    // Removes several nodes (and what is under them) at once: one pass over the tree rather
    // than one per node, for the lists that empty hundreds of nodes.
    virtual void removeKeys(const QStringList& keys);
    virtual void clear() = 0;
    virtual int count() const = 0;
    // Key of the node at `index` (1 to count()), or an empty text.
    virtual QString keyAt(int index) const = 0;
    // Index of the node (1 for the first added), 0 when the key is unknown.
    virtual int indexOf(const QString& key) const = 0;

    virtual QString text(const QString& key) const = 0;
    virtual void setText(const QString& key, const QString& text) = 0;
    virtual int image(const QString& key) const = 0;
    virtual void setImage(const QString& key, int image) = 0;
    virtual int foreColor(const QString& key) const = 0;  // CouleurArbre when none was set
    virtual void setForeColor(const QString& key, int color) = 0;
    virtual int backColor(const QString& key) const = 0;
    virtual void setBackColor(const QString& key, int color) = 0;
    virtual bool bold(const QString& key) const = 0;
    virtual void setBold(const QString& key, bool bold) = 0;
    virtual bool expanded(const QString& key) const = 0;
    virtual void setExpanded(const QString& key, bool expanded) = 0;
    // Tick boxes (the campaign recipient tree): a node is unticked until ticked.
    virtual bool checked(const QString& key) const = 0;
    virtual void setChecked(const QString& key, bool checked) = 0;
    // Parent's key, an empty text for a top node.
    virtual QString parentKey(const QString& key) const = 0;
    virtual int childCount(const QString& key) const = 0;

    virtual bool isVisible() const = 0;
    virtual void setVisible(bool visible) = 0;
    virtual void ensureVisible(const QString& key) = 0;
    virtual QString selectedKey() const = 0;
    virtual void setSelected(const QString& key) = 0;

    // Every node's background back to `color`.
    void setAllBackColors(int color);
    // Keys of the top nodes, in index order.
    QStringList topKeys() const;
    // Every node of this tree added to `into`, in index order, with its text, picture, colours,
    // weight, expansion and tick, and the selected node.
    void copyTo(TreeNodes& into) const;
};

// A tree held in memory: what the list logic builds when no window shows it.
class MemoryTreeNodes final : public TreeNodes {
public:
    // `caseBlindKeys`: keys that differ only by case are the same key (the company tree).
    explicit MemoryTreeNodes(bool caseBlindKeys = false) : caseBlind_(caseBlindKeys) {}

    bool add(const QString& parentKey, const QString& key, const QString& text,
             int image = 0) override;
    bool contains(const QString& key) const override;
    void remove(const QString& key) override;
    void removeKeys(const QStringList& keys) override;
    void clear() override;
    int count() const override { return static_cast<int>(nodes_.size()); }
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

    bool isVisible() const override { return visible_; }
    void setVisible(bool visible) override { visible_ = visible; }
    void ensureVisible(const QString& key) override { shown_ = key; }
    QString selectedKey() const override { return selected_; }
    void setSelected(const QString& key) override;
    // The node last brought into view (tests).
    QString shownKey() const { return shown_; }

private:
    struct Node {
        QString key;
        QString text;
        QString parent;
        int image = 0;
        int fore = CouleurArbre;
        int back = CouleurArbre;
        int children = 0;
        bool bold = false;
        bool expanded = false;
        bool checked = false;
    };
    QString folded(const QString& key) const { return caseBlind_ ? key.toCaseFolded() : key; }
    Node* find(const QString& key);
    const Node* find(const QString& key) const;
    void reindex();

    bool caseBlind_;
    bool visible_ = true;
    std::vector<Node> nodes_;
    QHash<QString, int> index_;  // folded key -> position in nodes_
    QString selected_;
    QString shown_;
};

}
