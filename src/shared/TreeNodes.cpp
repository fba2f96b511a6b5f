/*
 * Holds tree nodes addressed by text keys, and the bulk operations on them. The TreeNodes methods
 * walk positions 1 to count() and do their work through the per-key calls, so they need to know
 * nothing of the storage. MemoryTreeNodes keeps its nodes in one vector, parents before children,
 * with an index from folded key to 0-based position; nearly every call goes through that index.
 * Whatever moves nodes in the vector must rebuild the index before the next lookup.
 */
#include "shared/TreeNodes.h"

#include <QSet>

namespace orv {

void TreeNodes::removeKeys(const QStringList& keys)
{
    for (const QString& k : keys)
        remove(k);
}

void TreeNodes::setAllBackColors(int color)
{
    const int n = count();
    for (int i = 1; i <= n; ++i)
        setBackColor(keyAt(i), color);
}

QStringList TreeNodes::topKeys() const
{
    QStringList out;
    const int n = count();
    for (int i = 1; i <= n; ++i) {
        const QString k = keyAt(i);
        if (parentKey(k).isEmpty())
            out << k;
    }
    return out;
}

// A node that `into` refuses, because its key is already there or its parent is not, is skipped
// before its colours and bold are set, so a node already present keeps its own.
void TreeNodes::copyTo(TreeNodes& into) const
{
    const int n = count();
    for (int i = 1; i <= n; ++i) {
        const QString k = keyAt(i);
        // A node's parent always comes before it in index order.
        if (!into.add(parentKey(k), k, text(k), image(k)))
            continue;
        into.setForeColor(k, foreColor(k));
        into.setBackColor(k, backColor(k));
        into.setBold(k, bold(k));
        // A tick box is shown only on the nodes that had one ticked.
        if (checked(k))
            into.setChecked(k, true);
    }
    // Expanded once every child is in: a node without children stays as it is.
    for (int i = 1; i <= n; ++i)
        if (const QString k = keyAt(i); expanded(k))
            into.setExpanded(k, true);
    if (const QString s = selectedKey(); !s.isEmpty())
        into.setSelected(s);
}

// The pointer is good only until the vector grows or is replaced, so callers finish with it before
// either happens.
MemoryTreeNodes::Node* MemoryTreeNodes::find(const QString& key)
{
    const auto it = index_.constFind(folded(key));
    return it == index_.constEnd() ? nullptr : &nodes_[static_cast<size_t>(*it)];
}

const MemoryTreeNodes::Node* MemoryTreeNodes::find(const QString& key) const
{
    const auto it = index_.constFind(folded(key));
    return it == index_.constEnd() ? nullptr : &nodes_[static_cast<size_t>(*it)];
}

// Needed after a removal because positions shift: with the second of three nodes gone, the third
// moves from position 2 to 1.
void MemoryTreeNodes::reindex()
{
    index_.clear();
    index_.reserve(static_cast<qsizetype>(nodes_.size()));
    for (size_t i = 0; i < nodes_.size(); ++i)
        index_.insert(folded(nodes_[i].key), static_cast<int>(i));
}

// Both refusals, a key already present and a named parent that is not, come before any change, so
// a false return leaves the tree as it was. An empty parent key makes a root node.
bool MemoryTreeNodes::add(const QString& parentKey, const QString& key, const QString& text,
                          int image)
{
    if (index_.contains(folded(key)))
        return false;
    Node* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = find(parentKey);
        if (!parent)
            return false;
        ++parent->children;
    }
    Node n;
    n.key = key;
    n.text = text;
    // Takes the parent's own spelling of its key, not the caller's. It is read before the push
    // below, which may move the nodes and leave `parent` dangling.
    n.parent = parent ? parent->key : QString();
    n.image = image;
    // The size before the push is the position the new node will get.
    index_.insert(folded(key), static_cast<int>(nodes_.size()));
    nodes_.push_back(std::move(n));
    return true;
}

bool MemoryTreeNodes::contains(const QString& key) const { return index_.contains(folded(key)); }

void MemoryTreeNodes::remove(const QString& key)
{
    const Node* root = find(key);
    if (!root)
        return;
    // Only the direct parent loses a child; the counts deeper in the subtree go away with their
    // nodes.
    if (Node* parent = root->parent.isEmpty() ? nullptr : find(root->parent))
        --parent->children;
    // Children always come after their parent in index order, so one pass gathers the subtree.
    QSet<QString> gone{folded(root->key)};
    std::vector<Node> kept;
    kept.reserve(nodes_.size());
    for (Node& n : nodes_) {
        // With A, its child B and B's child C, removing A starts the set with A; B joins through
        // its parent A, then C through B.
        if (gone.contains(folded(n.key)) || (!n.parent.isEmpty() && gone.contains(folded(n.parent))))
            gone.insert(folded(n.key));
        else
            kept.push_back(std::move(n));
    }
    nodes_ = std::move(kept);
    if (gone.contains(folded(selected_)))
        selected_.clear();
    reindex();
}

// Takes all the keys out in one pass and one reindex, where calling remove for each would rebuild
// the vector every time. Unknown keys are ignored, and a key listed along with its ancestor does
// no harm.
void MemoryTreeNodes::removeKeys(const QStringList& keys)
{
    QSet<QString> gone;
    for (const QString& k : keys)
        if (find(k))
            gone.insert(folded(k));
    if (gone.isEmpty())
        return;
    std::vector<Node> kept;
    kept.reserve(nodes_.size());
    for (Node& n : nodes_) {
        if (gone.contains(folded(n.key)) || (!n.parent.isEmpty() && gone.contains(folded(n.parent))))
            gone.insert(folded(n.key));
        else
            kept.push_back(std::move(n));
    }
    nodes_ = std::move(kept);
    // Must come before the recount, whose find reads positions from the index.
    reindex();
    // Children counts of the nodes that stay.
    for (Node& n : nodes_)
        n.children = 0;
    // Counted afresh from the parent links, which spares working out which removed nodes had a
    // parent that stays.
    for (const Node& n : nodes_)
        if (!n.parent.isEmpty())
            if (Node* p = find(n.parent))
                ++p->children;
    if (gone.contains(folded(selected_)))
        selected_.clear();
}

void MemoryTreeNodes::clear()
{
    nodes_.clear();
    index_.clear();
    selected_.clear();
    shown_.clear();
}

QString MemoryTreeNodes::keyAt(int index) const
{
    if (index < 1 || index > count())
        return {};
    return nodes_[static_cast<size_t>(index - 1)].key;
}

// The reverse of keyAt: positions start at 1, so 0 means the key is not there.
int MemoryTreeNodes::indexOf(const QString& key) const
{
    const auto it = index_.constFind(folded(key));
    return it == index_.constEnd() ? 0 : *it + 1;
}

QString MemoryTreeNodes::text(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->text : QString();
}

void MemoryTreeNodes::setText(const QString& key, const QString& text)
{
    if (Node* n = find(key))
        n->text = text;
}

int MemoryTreeNodes::image(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->image : 0;
}

void MemoryTreeNodes::setImage(const QString& key, int image)
{
    if (Node* n = find(key))
        n->image = image;
}

int MemoryTreeNodes::foreColor(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->fore : CouleurArbre;
}

void MemoryTreeNodes::setForeColor(const QString& key, int color)
{
    if (Node* n = find(key))
        n->fore = color;
}

int MemoryTreeNodes::backColor(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->back : CouleurArbre;
}

void MemoryTreeNodes::setBackColor(const QString& key, int color)
{
    if (Node* n = find(key))
        n->back = color;
}

bool MemoryTreeNodes::bold(const QString& key) const
{
    const Node* n = find(key);
    return n && n->bold;
}

void MemoryTreeNodes::setBold(const QString& key, bool bold)
{
    if (Node* n = find(key))
        n->bold = bold;
}

bool MemoryTreeNodes::checked(const QString& key) const
{
    const Node* n = find(key);
    return n && n->checked;
}

void MemoryTreeNodes::setChecked(const QString& key, bool checked)
{
    if (Node* n = find(key))
        n->checked = checked;
}

bool MemoryTreeNodes::expanded(const QString& key) const
{
    const Node* n = find(key);
    return n && n->expanded;
}

void MemoryTreeNodes::setExpanded(const QString& key, bool expanded)
{
    if (Node* n = find(key))
        n->expanded = expanded;
}

// Empty for a root node and for an unknown key alike; contains tells them apart.
QString MemoryTreeNodes::parentKey(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->parent : QString();
}

int MemoryTreeNodes::childCount(const QString& key) const
{
    const Node* n = find(key);
    return n ? n->children : 0;
}

// Keeps the node's own spelling of the key. An unknown or empty key that matches no node leaves
// the selection unchanged.
void MemoryTreeNodes::setSelected(const QString& key)
{
    if (const Node* n = find(key))
        selected_ = n->key;
}

}
