#pragma once
#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// Saving a tree view to its cache file of the temporary folder and rebuilding it from there.
// A tree item keeps in column 0 its text, its key (TreeNodeKeyRole), its picture index
// (TreeNodeImageRole), its colour (the foreground brush; none stands for the system colour)
// and its weight (the font).
namespace orv {

inline constexpr int TreeNodeKeyRole = Qt::UserRole;
inline constexpr int TreeNodeImageRole = Qt::UserRole + 1;

// Colours as the cache holds them, 0x00BBGGRR.
int treeColorValue(const QColor& color);
QColor treeColor(int value);

struct ChargerArbreOptions {
    // The tree's image list: picture index i > 0 shows images[i - 1], 0 none. When given, a
    // node whose picture is not in the list is refused (with its descendants).
    const QList<QIcon>* images = nullptr;
    // Receives the search text of a "RechercheAO" line.
    std::function<void(const QString&)> rechercheAO;
};

// Writes every node of the tree (parents before children) to `fichier` of the temporary
// folder, after the search line when it is not empty. False when the file could not be
// written; the previous file then stays.
bool SauverArbre(const QTreeWidget* arbre, const QString& fichier, const QString& recherche);

// Rebuilds the tree from `fichier` of the temporary folder; on return `fichier` holds the
// full path. A missing file gives an empty tree. When the path contains "listeao.txt", every
// node whose key does not begin with "s" is expanded.
void ChargerArbre(QTreeWidget* arbre, QString& fichier, const ChargerArbreOptions& options = {});

}
