#pragma once
#include <QColor>
#include <QString>

class QTreeWidget;

// Saving a tree view to its cache file of the temporary folder (the vacancy tree is rebuilt
// from its file by the vacancy pane itself, on its `TreeNodes`).
// A tree item keeps in column 0 its text, its key (TreeNodeKeyRole), its picture index
// (TreeNodeImageRole), its colour (the foreground brush; none stands for the system colour)
// and its weight (the font).
namespace orv {

inline constexpr int TreeNodeKeyRole = Qt::UserRole;
inline constexpr int TreeNodeImageRole = Qt::UserRole + 1;

// Colours as the cache holds them, 0x00BBGGRR.
int treeColorValue(const QColor& color);
QColor treeColor(int value);

// Writes every node of the tree (parents before children) to `fichier` of the temporary
// folder, after the search line when it is not empty. False when the file could not be
// written; the previous file then stays.
bool SauverArbre(const QTreeWidget* arbre, const QString& fichier, const QString& recherche);

}
