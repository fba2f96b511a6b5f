/*
 * Checks that a tree saved to the text cache reads back with the same nodes, and what the reader
 * makes of older, damaged, overlong or absent files. Content reaches the disk in three ways:
 * SauverArbre from a widget filled by addNode, writeTreeCache from a list of nodes, or writeRaw
 * for bytes the writer would not produce. It comes back through readTreeCache as a flat list of
 * nodes tied by parent keys, with the search lines kept apart. Several tests also compare the raw
 * bytes, which pins the format itself and not just the agreement of writer and reader.
 */
#include "TestEnv.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/TreeCache.h"
#include "shared/ui/TreeCacheWidget.h"

#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <limits>

using namespace orv;

namespace {

// The key and image go into data roles of column 0, where SauverArbre finds them. Without a parent
// the item becomes a root; either way the tree ends up owning it, so callers keep plain pointers.
QTreeWidgetItem* addNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& key,
                         const QString& text, int image = 0)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    item->setData(0, TreeNodeImageRole, image);
    return item;
}

// A failed ASSERT here leaves only this helper, and the calling test runs on. The file is flushed
// and closed when f goes out of scope, so a read after the call sees all the bytes.
void writeRaw(const QString& name, const QByteArray& bytes)
{
    QFile f(treeCachePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// What a file of the temporary folder holds, as its readers see it.
TreeCacheContent cacheOf(const QString& name) { return readTreeCache(treeCachePath(name)); }

// The pointer leads into content.nodes, so the content must outlive it unchanged. With a key
// present twice the first node wins; an unknown key gives nullptr.
const TreeCacheNode* nodeOf(const TreeCacheContent& content, const QString& key)
{
    for (const TreeCacheNode& n : content.nodes) {
        if (n.key == key)
            return &n;
    }
    return nullptr;
}

}

TEST(TreeCache, SavedVacancyTreeComesBackAsItWas)
{
    QTreeWidget tree;
    auto* a = addNode(tree, nullptr, QStringLiteral("A"), QStringLiteral("Commercial"), 1);
    auto* b = addNode(tree, a, QStringLiteral("B"), QStringLiteral("Vendeur"), 2);
    addNode(tree, a, QStringLiteral("C"), QStringLiteral("Acheteur"), 3);
    b->setForeground(0, QColor(255, 0, 0));
    QFont bold = b->font(0);
    bold.setBold(true);
    b->setFont(0, bold);

    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("listeao.txt"), QStringLiteral("RechercheAO:")));
    // The fields are parent key, number of children, key, text, image, colour and bold flag: A is
    // a root with two children, hence ",2,A". Red is the low byte of the colour, so QColor(255, 0,
    // 0) is written as 255. An empty line closes the file.
    EXPECT_EQ(test::readAll(treeCachePath(QStringLiteral("listeao.txt"))),
              QByteArray("RechercheAO:\r\n"
                         ",2,A,Commercial,1,0,0\r\n"
                         "A,0,B,Vendeur,2,255,1\r\n"
                         "A,0,C,Acheteur,3,0,0\r\n"
                         "\r\n"));

    const TreeCacheContent c = cacheOf(QStringLiteral("listeao.txt"));
    ASSERT_EQ(c.nodes.size(), 3);
    EXPECT_TRUE(c.nodes[0].parentKey.isEmpty());
    EXPECT_EQ(c.nodes[0].text, QStringLiteral("Commercial"));
    const TreeCacheNode& b2 = c.nodes[1];
    EXPECT_EQ(b2.parentKey, QStringLiteral("A"));
    EXPECT_EQ(b2.key, QStringLiteral("B"));
    EXPECT_EQ(b2.image, 2);
    EXPECT_EQ(treeColor(b2.foreColor), QColor(255, 0, 0));
    EXPECT_TRUE(b2.bold);
    EXPECT_EQ(c.nodes[2].parentKey, QStringLiteral("A"));
    EXPECT_EQ(c.nodes[2].text, QStringLiteral("Acheteur"));
    EXPECT_FALSE(c.nodes[2].bold);
    ASSERT_EQ(c.searches.size(), 1);
    // The colon parts label from text and belongs to neither; with nothing after it the search
    // still counts, with an empty text.
    EXPECT_EQ(c.searches[0].label, QStringLiteral("RechercheAO"));
    EXPECT_EQ(c.searches[0].text, QString());
}

TEST(TreeCache, SeparatorsInNamesDoNotShiftTheFields)
{
    // Each text could be mistaken for structure: extra commas, a line break, a colon as in a
    // search line, or seven fields of its own. "a%2Cb" already looks escaped, so the percent sign
    // must itself be escaped or it would come back as "a,b".
    const QStringList texts{QStringLiteral("Dupont, Jean"), QStringLiteral(",,,"),
                            QStringLiteral("100% sûr"), QStringLiteral("a%2Cb"),
                            QStringLiteral("ligne 1\r\nligne 2"), QStringLiteral("Réf: 12"),
                            QStringLiteral("1,2,3,4,5,6,7")};
    QTreeWidget tree;
    auto* root = addNode(tree, nullptr, QStringLiteral("k,1"), QStringLiteral("Racine, grande"), 4);
    for (int i = 0; i < texts.size(); ++i) {
        auto* n = addNode(tree, root, QStringLiteral("n%1").arg(i), texts[i], i);
        addNode(tree, n, QStringLiteral("c%1").arg(i), QStringLiteral("enfant"));
    }
    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("ListeSoc.txt"),
                            QStringLiteral("RechercheAO:Paris: nord, sud")));
    const QByteArray bytes = test::readAll(treeCachePath(QStringLiteral("ListeSoc.txt")));
    // Seven texts give 17 line ends: the search line, the closing empty line, the root, and a node
    // with its child for each text. A line break written raw would make it 18.
    EXPECT_EQ(bytes.count("\r\n"), 2 + 1 + 2 * texts.size());  // no line split by a name

    const TreeCacheContent c = cacheOf(QStringLiteral("ListeSoc.txt"));
    ASSERT_EQ(c.searches.size(), 1);
    // Only the first colon separates label from text; the later one stays in the text.
    EXPECT_EQ(c.searches[0].text, QStringLiteral("Paris: nord, sud"));
    ASSERT_EQ(c.nodes.size(), 1 + 2 * texts.size());
    const TreeCacheNode& lroot = c.nodes[0];
    EXPECT_TRUE(lroot.parentKey.isEmpty());
    EXPECT_EQ(lroot.text, QStringLiteral("Racine, grande"));
    EXPECT_EQ(lroot.key, QStringLiteral("k,1"));
    EXPECT_EQ(lroot.image, 4);
    for (int i = 0; i < texts.size(); ++i) {
        const TreeCacheNode* n = nodeOf(c, QStringLiteral("n%1").arg(i));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->parentKey, QStringLiteral("k,1"));
        EXPECT_EQ(n->text, texts[i]);
        EXPECT_EQ(n->image, i);
        const TreeCacheNode* child = nodeOf(c, QStringLiteral("c%1").arg(i));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->parentKey, n->key);
    }
}

TEST(TreeCache, OlderFilesStillRead)
{
    // Written before names were escaped: a raw comma in a text, a raw "%", a search text cut.
    writeRaw(QStringLiteral("ancien.txt"),
             "RechercheAO:dev\r\n"
             ",1,A,Dupont, Jean, fils,2,16711680,1\r\n"
             "A,0,B,Remise 50%,0,0,0\r\n"
             "\r\n");
    const TreeCacheContent c = cacheOf(QStringLiteral("ancien.txt"));
    ASSERT_EQ(c.searches.size(), 1);
    EXPECT_EQ(c.searches[0].text, QStringLiteral("dev"));
    ASSERT_EQ(c.nodes.size(), 2);
    const TreeCacheNode& a = c.nodes[0];
    // This line splits into nine fields. Three are fixed at the left and three at the right, so
    // the text is whatever lies between them, commas included.
    EXPECT_EQ(a.text, QStringLiteral("Dupont, Jean, fils"));
    EXPECT_EQ(a.image, 2);
    // 16711680 is 255 * 65536: blue sits in the third byte, the reverse of the usual RRGGBB order.
    EXPECT_EQ(treeColor(a.foreColor), QColor(0, 0, 255));
    EXPECT_TRUE(a.bold);
    EXPECT_EQ(c.nodes[1].parentKey, QStringLiteral("A"));
    // A percent sign with no hex digits after it is kept as it stands.
    EXPECT_EQ(c.nodes[1].text, QStringLiteral("Remise 50%"));
}

// A line that is no whole node is skipped and the rest is read; which nodes a tree then takes
// (a key twice, a missing parent) is the tree's own rule.
TEST(TreeCache, BrokenLinesAreSkippedAndTheRestIsRead)
{
    writeRaw(QStringLiteral("casse.txt"),
             ",2,A,Racine,0,0,0\r\n"
             "A,0,D,trop court\r\n"         // fewer than seven fields
             "texte libre\r\n"              // neither node nor search line
             "A,0,E,Fin,7x,12abc,1\r\n"     // numbers read from their start
             "A,0,F,Coupé");                // no line end: dropped
    const TreeCacheContent c = cacheOf(QStringLiteral("casse.txt"));
    EXPECT_TRUE(c.searches.isEmpty());
    // Only A and E remain. A's line announces two children and one is left, so the count is not
    // held against the lines that follow.
    ASSERT_EQ(c.nodes.size(), 2);
    const TreeCacheNode& e = c.nodes[1];
    EXPECT_EQ(e.key, QStringLiteral("E"));
    EXPECT_EQ(e.parentKey, QStringLiteral("A"));
    EXPECT_EQ(e.image, 7);
    EXPECT_EQ(treeColor(e.foreColor), QColor(12, 0, 0));
    EXPECT_TRUE(e.bold);
}

TEST(TreeCache, SystemColourComesBackBlack)
{
    TreeCacheNode node;
    node.key = QStringLiteral("A");
    node.text = QStringLiteral("Couleur système");
    // The cast makes the value negative, and the writer puts 0 for it, which reads back as black.
    node.foreColor = static_cast<int>(0x80000008);
    EXPECT_EQ(formatTreeCacheNode(node), QStringLiteral(",0,A,Couleur système,0,0,0"));

    QTreeWidget tree;
    // No foreground is set on this item; it must be saved as 0 too.
    addNode(tree, nullptr, QStringLiteral("A"), QStringLiteral("Sans couleur"));
    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("couleur.txt"), QString()));
    const TreeCacheContent c = cacheOf(QStringLiteral("couleur.txt"));
    ASSERT_EQ(c.nodes.size(), 1);
    EXPECT_EQ(treeColor(c.nodes[0].foreColor), QColor(0, 0, 0));
}

TEST(TreeCache, EmptyTreeAndMissingFile)
{
    QTreeWidget tree;
    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("vide.txt"), QString()));
    // An empty search line is not written at all, so only the closing line end remains.
    EXPECT_EQ(test::readAll(treeCachePath(QStringLiteral("vide.txt"))), QByteArray("\r\n"));
    EXPECT_TRUE(cacheOf(QStringLiteral("vide.txt")).nodes.isEmpty());

    // A missing file reads as empty content, the same result as for a saved empty tree.
    const TreeCacheContent missing = cacheOf(QStringLiteral("absent.txt"));
    EXPECT_TRUE(missing.nodes.isEmpty());
    EXPECT_TRUE(missing.searches.isEmpty());
}

TEST(TreeCache, OnlyTheFirst200000BytesAreRead)
{
    QList<TreeCacheNode> nodes;
    // Lines run from 28 bytes for k0 to 34 from k1000 on, about 303,000 in all, well past the
    // limit. The ASSERT_GT below guards this if the texts are shortened.
    for (int i = 0; i < 9000; ++i) {
        TreeCacheNode n;
        n.key = QStringLiteral("k%1").arg(i);
        n.text = QStringLiteral("Noeud numéro %1").arg(i);
        nodes.append(n);
    }
    const QString path = treeCachePath(QStringLiteral("long.txt"));
    ASSERT_TRUE(writeTreeCache(path, nodes, QString()));
    const QByteArray bytes = test::readAll(path);
    ASSERT_GT(bytes.size(), TreeCacheReadLimit);
    // Lines wholly inside the limit survive; the one that straddles it and the rest do not.
    const qsizetype complete = bytes.left(TreeCacheReadLimit).count("\r\n");
    const TreeCacheContent content = readTreeCache(path);
    ASSERT_EQ(content.nodes.size(), complete);
    EXPECT_EQ(content.nodes.last().key, nodes[complete - 1].key);
}

TEST(TreeCache, FileIsWindows1252)
{
    TreeCacheNode n;
    n.key = QStringLiteral("é");
    n.text = QStringLiteral("Société Générale");
    const QString path = treeCachePath(QStringLiteral("accents.txt"));
    ASSERT_TRUE(writeTreeCache(path, {n}, QStringLiteral("Recherche:été")));
    const QByteArray bytes = test::readAll(path);
    // Each é is the single byte E9, and no mark precedes the text. A hex escape swallows any hex
    // digits after it, so a letter from a to f right behind one would need the literal split.
    EXPECT_EQ(bytes, QByteArray("Recherche:\xe9t\xe9\r\n,0,\xe9,Soci\xe9t\xe9 G\xe9n\xe9rale,0,0,0\r\n\r\n"));
    const TreeCacheContent c = readTreeCache(path);
    ASSERT_EQ(c.searches.size(), 1);
    EXPECT_EQ(c.searches[0].label, QStringLiteral("Recherche"));
    EXPECT_EQ(c.searches[0].text, QStringLiteral("été"));
    ASSERT_EQ(c.nodes.size(), 1);
    EXPECT_EQ(c.nodes[0].text, n.text);
}

// A name Windows-1252 cannot hold comes back whole: the file is then UTF-8 with its mark.
TEST(TreeCache, NameOutsideWindows1252ComesBackWhole)
{
    TreeCacheNode n;
    n.key = QStringLiteral("s1");
    // The comma is there on purpose: escaping must work in the UTF-8 form as well.
    n.text = QStringLiteral("Łódź Ζεύς 😀, l'Étoile");
    const QString path = treeCachePath(QStringLiteral("unicode.txt"));
    ASSERT_TRUE(writeTreeCache(path, {n}, QStringLiteral("Recherche:été")));
    EXPECT_TRUE(test::readAll(path).startsWith("\xEF\xBB\xBF"));
    const TreeCacheContent c = readTreeCache(path);
    ASSERT_EQ(c.nodes.size(), 1);
    EXPECT_EQ(c.nodes[0].text, n.text);
    ASSERT_EQ(c.searches.size(), 1);
    // The encoding holds for the whole file, so the search text, which Windows-1252 could hold,
    // must be decoded as UTF-8 too.
    EXPECT_EQ(c.searches[0].text, QStringLiteral("été"));
}

TEST(TreeCache, NumbersAtTheEndsOfTheRangeComeBack)
{
    // The lowest int was read back as 0: its digits are one past the highest.
    QList<TreeCacheNode> nodes;
    for (const int v : {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1, 0}) {
        TreeCacheNode n;
        n.key = QStringLiteral("k%1").arg(nodes.size());
        n.text = QStringLiteral("n");
        n.image = v;
        // Negative colours are written as 0, so they are raised to 0 here; otherwise the
        // comparison below would fail for the lowest int and -1. The image keeps its sign.
        n.foreColor = std::max(v, 0);
        nodes.append(n);
    }
    const QString path = test::freshFolder() + QStringLiteral("/bornes.txt");
    ASSERT_TRUE(writeTreeCache(path, nodes, QString()));
    const TreeCacheContent back = readTreeCache(path);
    ASSERT_EQ(back.nodes.size(), nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(back.nodes[i].image, nodes[i].image);
        EXPECT_EQ(back.nodes[i].foreColor, nodes[i].foreColor);
    }
}
