/*
 * Flattens a tree widget depth first into cache nodes and hands the list to the cache writer, with
 * colours packed into integers.
 */
#include "shared/ui/TreeCacheWidget.h"

#include "shared/TreeCache.h"

#include <QBrush>
#include <QFont>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace orv {

namespace {

void collect(const QTreeWidgetItem* item, const QString& parentKey, QList<TreeCacheNode>& out)
{
    TreeCacheNode node;
    node.parentKey = parentKey;
    node.children = item->childCount();
    node.key = item->data(0, TreeNodeKeyRole).toString();
    node.text = item->text(0);
    node.image = item->data(0, TreeNodeImageRole).toInt();
    const QBrush brush = item->foreground(0);
    // An item without a brush stores 0, the same value as explicit black.
    node.foreColor = brush.style() == Qt::NoBrush ? 0 : treeColorValue(brush.color());
    node.bold = item->font(0).bold();
    // Appending before the recursion is what puts parents first.
    out.append(node);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), node.key, out);
}

}

int treeColorValue(const QColor& color)
{
    // Red sits in the low byte: (255, 128, 0) gives 255 + 128 * 256 = 33023. Alpha is dropped.
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor treeColor(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool SauverArbre(const QTreeWidget* arbre, const QString& fichier, const QString& recherche)
{
    QList<TreeCacheNode> nodes;
    for (int i = 0; i < arbre->topLevelItemCount(); ++i)
        collect(arbre->topLevelItem(i), QString(), nodes);
    return writeTreeCache(treeCachePath(fichier), nodes, recherche);
}

}
