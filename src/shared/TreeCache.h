#pragma once
#include <QList>
#include <QString>
#include <QStringView>

// Tree cache files: a tree view's nodes kept in a text file of the user's temporary folder
// between two openings of a screen, so the tree shows at once without a database query.
//
// File: Windows-1252, CR LF lines, an extra CR LF at the end. An optional first line holds
// the caller's search line ("Label:text"); then one line per node, parents before their
// children, seven fields joined by ",": parent key, number of children, key, text, picture
// index, text colour (0x00BBGGRR, system colours as 0), bold ("1"/"0").
//
// Keys, texts and the search line are written with "%" escapes for ",", "%", CR and LF
// ("%2C", "%25", "%0D", "%0A"), so no name can shift the fields or split a line. Older files, written without escapes,
// read as before, except that a text holding commas is now read back whole.
namespace orv {

struct TreeCacheNode {
    QString parentKey;  // empty for a root node
    int children = 0;   // written for information; the reader ignores it
    QString key;
    QString text;
    int image = 0;      // index in the tree's image list
    int foreColor = 0;  // 0x00BBGGRR; negative (a system colour) is written as 0
    bool bold = false;
};

struct TreeCacheSearch {
    QString label;  // "RechercheAO", "Recherche"...
    QString text;
};

struct TreeCacheContent {
    QList<TreeCacheSearch> searches;  // in file order
    QList<TreeCacheNode> nodes;       // in file order
};

// Largest part of a cache file that is read; a line cut by the limit is dropped.
inline constexpr qsizetype TreeCacheReadLimit = 200000;

// Full path of a cache file of the temporary folder (only the file name of `fileName` counts).
QString treeCachePath(const QString& fileName);

// The file's text: the search line (when not empty), the node lines, then one more CR LF.
QString formatTreeCache(const QList<TreeCacheNode>& nodes, const QString& searchLine);
// One node line, without its line end.
QString formatTreeCacheNode(const TreeCacheNode& node);

// Reads a file's text: every piece before the last CR LF; pieces with "," are node lines,
// pieces without "," but with ":" search lines (label before the first ":", text after it),
// the rest is ignored. A node line with fewer
// than seven fields is skipped.
TreeCacheContent parseTreeCache(QStringView text);

// Writes the cache file atomically: on failure the previous file stays. False on failure.
// Without `waitForDisk` the file is in place before the disk holds it: a cut power may leave
// it empty, which its reader then takes for no cache.
bool writeTreeCache(const QString& path, const QList<TreeCacheNode>& nodes,
                    const QString& searchLine, bool waitForDisk = true);
// Reads at most TreeCacheReadLimit bytes of the file; a missing file gives no nodes.
TreeCacheContent readTreeCache(const QString& path);

}
