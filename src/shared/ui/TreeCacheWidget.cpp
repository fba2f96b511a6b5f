#include "shared/ui/TreeCacheWidget.h"

#include "shared/TreeCache.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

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
    node.foreColor = brush.style() == Qt::NoBrush ? 0 : treeColorValue(brush.color());
    node.bold = item->font(0).bold();
    out.append(node);
    for (int i = 0; i < item->childCount(); ++i)
        collect(item->child(i), node.key, out);
}

}

int treeColorValue(const QColor& color)
{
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

void ChargerArbre(QTreeWidget* arbre, QString& fichier, const ChargerArbreOptions& options)
{
    fichier = treeCachePath(fichier);
    const TreeCacheContent content = readTreeCache(fichier);

    const bool updates = arbre->updatesEnabled();
    arbre->setUpdatesEnabled(false);
    arbre->clear();

    QHash<QString, QTreeWidgetItem*> byKey;
    byKey.reserve(content.nodes.size());
    for (const TreeCacheNode& node : content.nodes) {
        if (!node.key.isEmpty() && byKey.contains(node.key))
            continue;
        QTreeWidgetItem* parent = nullptr;
        if (!node.parentKey.isEmpty()) {
            parent = byKey.value(node.parentKey);
            if (!parent)
                continue;
        }
        QIcon icon;
        if (options.images && node.image != 0) {
            if (node.image < 1 || node.image > options.images->size())
                continue;
            icon = options.images->at(node.image - 1);
        }
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(arbre);
        item->setText(0, node.text);
        item->setData(0, TreeNodeKeyRole, node.key);
        item->setData(0, TreeNodeImageRole, node.image);
        if (!icon.isNull())
            item->setIcon(0, icon);
        item->setForeground(0, treeColor(node.foreColor));
        if (node.bold) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
        }
        if (!node.key.isEmpty())
            byKey.insert(node.key, item);
    }
    for (const TreeCacheSearch& search : content.searches) {
        if (search.label == QLatin1String("RechercheAO") && options.rechercheAO)
            options.rechercheAO(search.text);
    }

    arbre->setUpdatesEnabled(updates);

    if (fichier.contains(QLatin1String("listeao.txt"))) {
        for (QTreeWidgetItemIterator it(arbre); *it; ++it) {
            if (!(*it)->data(0, TreeNodeKeyRole).toString().startsWith(QLatin1Char('s')))
                (*it)->setExpanded(true);
        }
    }
}

}
