#include "TestEnv.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/TreeCache.h"
#include "shared/ui/TreeCacheWidget.h"

#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace orv;

namespace {

QTreeWidgetItem* addNode(QTreeWidget& tree, QTreeWidgetItem* parent, const QString& key,
                         const QString& text, int image = 0)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
    item->setText(0, text);
    item->setData(0, TreeNodeKeyRole, key);
    item->setData(0, TreeNodeImageRole, image);
    return item;
}

QTreeWidgetItem* findKey(QTreeWidget& tree, const QString& key)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if ((*it)->data(0, TreeNodeKeyRole).toString() == key)
            return *it;
    }
    return nullptr;
}

int countNodes(QTreeWidget& tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++n;
    return n;
}

void writeRaw(const QString& name, const QByteArray& bytes)
{
    QFile f(treeCachePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Loads a raw file, returning the tree and the RechercheAO text it gave, if any.
struct Loaded {
    std::unique_ptr<QTreeWidget> tree = std::make_unique<QTreeWidget>();
    std::optional<QString> recherche;
};

Loaded load(const QString& name, const QList<QIcon>* images = nullptr)
{
    Loaded l;
    QString file = name;
    ChargerArbreOptions options;
    options.images = images;
    options.rechercheAO = [&l](const QString& t) { l.recherche = t; };
    ChargerArbre(l.tree.get(), file, options);
    EXPECT_EQ(file, platform::privateTempFolder() + QLatin1Char('/') + name);
    return l;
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
    EXPECT_EQ(test::readAll(treeCachePath(QStringLiteral("listeao.txt"))),
              QByteArray("RechercheAO:\r\n"
                         ",2,A,Commercial,1,0,0\r\n"
                         "A,0,B,Vendeur,2,255,1\r\n"
                         "A,0,C,Acheteur,3,0,0\r\n"
                         "\r\n"));

    Loaded l = load(QStringLiteral("listeao.txt"));
    ASSERT_EQ(l.tree->topLevelItemCount(), 1);
    QTreeWidgetItem* la = l.tree->topLevelItem(0);
    EXPECT_EQ(la->text(0), QStringLiteral("Commercial"));
    EXPECT_TRUE(la->isExpanded());
    ASSERT_EQ(la->childCount(), 2);
    QTreeWidgetItem* lb = la->child(0);
    EXPECT_EQ(lb->data(0, TreeNodeKeyRole).toString(), QStringLiteral("B"));
    EXPECT_EQ(lb->data(0, TreeNodeImageRole).toInt(), 2);
    EXPECT_EQ(lb->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_TRUE(lb->font(0).bold());
    EXPECT_EQ(la->child(1)->text(0), QStringLiteral("Acheteur"));
    EXPECT_FALSE(la->child(1)->font(0).bold());
    ASSERT_TRUE(l.recherche.has_value());
    EXPECT_EQ(*l.recherche, QString());
}

TEST(TreeCache, SeparatorsInNamesDoNotShiftTheFields)
{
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
    EXPECT_EQ(bytes.count("\r\n"), 2 + 1 + 2 * texts.size());  // no line split by a name

    Loaded l = load(QStringLiteral("ListeSoc.txt"));
    EXPECT_EQ(*l.recherche, QStringLiteral("Paris: nord, sud"));
    ASSERT_EQ(l.tree->topLevelItemCount(), 1);
    QTreeWidgetItem* lroot = l.tree->topLevelItem(0);
    EXPECT_EQ(lroot->text(0), QStringLiteral("Racine, grande"));
    EXPECT_EQ(lroot->data(0, TreeNodeKeyRole).toString(), QStringLiteral("k,1"));
    EXPECT_EQ(lroot->data(0, TreeNodeImageRole).toInt(), 4);
    ASSERT_EQ(lroot->childCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(lroot->child(i)->text(0), texts[i]);
        EXPECT_EQ(lroot->child(i)->data(0, TreeNodeImageRole).toInt(), i);
        EXPECT_EQ(lroot->child(i)->childCount(), 1);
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
    Loaded l = load(QStringLiteral("ancien.txt"));
    EXPECT_EQ(*l.recherche, QStringLiteral("dev"));
    ASSERT_EQ(l.tree->topLevelItemCount(), 1);
    QTreeWidgetItem* a = l.tree->topLevelItem(0);
    EXPECT_EQ(a->text(0), QStringLiteral("Dupont, Jean, fils"));
    EXPECT_EQ(a->data(0, TreeNodeImageRole).toInt(), 2);
    EXPECT_EQ(a->foreground(0).color(), QColor(0, 0, 255));
    EXPECT_TRUE(a->font(0).bold());
    ASSERT_EQ(a->childCount(), 1);
    EXPECT_EQ(a->child(0)->text(0), QStringLiteral("Remise 50%"));
}

TEST(TreeCache, BrokenLinesAreSkippedAndTheRestIsRead)
{
    writeRaw(QStringLiteral("casse.txt"),
             ",2,A,Racine,0,0,0\r\n"
             "A,0,A,Doublon,0,0,0\r\n"      // key already present
             "X,0,B,Orphelin,0,0,0\r\n"     // parent missing
             "B,0,C,Enfant d'orphelin,0,0,0\r\n"
             "A,0,D,trop court\r\n"         // fewer than seven fields
             "texte libre\r\n"              // neither node nor search line
             "A,0,E,Fin,7x,12abc,1\r\n"     // numbers read from their start
             "A,0,F,Coupé");                // no line end: dropped
    Loaded l = load(QStringLiteral("casse.txt"));
    EXPECT_FALSE(l.recherche.has_value());
    EXPECT_EQ(countNodes(*l.tree), 2);
    QTreeWidgetItem* e = findKey(*l.tree, QStringLiteral("E"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->parent(), findKey(*l.tree, QStringLiteral("A")));
    EXPECT_EQ(e->data(0, TreeNodeImageRole).toInt(), 7);
    EXPECT_EQ(e->foreground(0).color(), QColor(12, 0, 0));
}

TEST(TreeCache, PicturesOutsideTheImageListAreRefusedWithTheirDescendants)
{
    writeRaw(QStringLiteral("images.txt"),
             ",1,A,Racine,1,0,0\r\n"
             "A,1,B,Image absente,5,0,0\r\n"
             "B,0,C,Petit-enfant,1,0,0\r\n"
             "A,0,D,Sans image,0,0,0\r\n");
    const QList<QIcon> images{QIcon(), QIcon()};
    Loaded l = load(QStringLiteral("images.txt"), &images);
    EXPECT_EQ(countNodes(*l.tree), 2);
    EXPECT_EQ(findKey(*l.tree, QStringLiteral("B")), nullptr);
    EXPECT_EQ(findKey(*l.tree, QStringLiteral("C")), nullptr);
    EXPECT_NE(findKey(*l.tree, QStringLiteral("D")), nullptr);
}

TEST(TreeCache, SystemColourComesBackBlack)
{
    TreeCacheNode node;
    node.key = QStringLiteral("A");
    node.text = QStringLiteral("Couleur système");
    node.foreColor = static_cast<int>(0x80000008);
    EXPECT_EQ(formatTreeCacheNode(node), QStringLiteral(",0,A,Couleur système,0,0,0"));

    QTreeWidget tree;
    addNode(tree, nullptr, QStringLiteral("A"), QStringLiteral("Sans couleur"));
    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("couleur.txt"), QString()));
    Loaded l = load(QStringLiteral("couleur.txt"));
    ASSERT_EQ(l.tree->topLevelItemCount(), 1);
    EXPECT_EQ(l.tree->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 0));
}

TEST(TreeCache, EmptyTreeAndMissingFile)
{
    QTreeWidget tree;
    ASSERT_TRUE(SauverArbre(&tree, QStringLiteral("vide.txt"), QString()));
    EXPECT_EQ(test::readAll(treeCachePath(QStringLiteral("vide.txt"))), QByteArray("\r\n"));
    EXPECT_EQ(countNodes(*load(QStringLiteral("vide.txt")).tree), 0);

    Loaded missing = load(QStringLiteral("absent.txt"));
    EXPECT_EQ(countNodes(*missing.tree), 0);
    EXPECT_FALSE(missing.recherche.has_value());

    // Loading replaces what the tree held.
    QTreeWidget full;
    addNode(full, nullptr, QStringLiteral("Z"), QStringLiteral("ancien"));
    QString name = QStringLiteral("vide.txt");
    ChargerArbre(&full, name);
    EXPECT_EQ(countNodes(full), 0);
}

TEST(TreeCache, OnlyTheVacancyTreeOpensItsGroups)
{
    QTreeWidget tree;
    auto* g = addNode(tree, nullptr, QStringLiteral("g1"), QStringLiteral("Groupe"));
    auto* s = addNode(tree, g, QStringLiteral("s12"), QStringLiteral("Offre 12"));
    addNode(tree, s, QStringLiteral("x"), QStringLiteral("Détail"));
    for (const QString& name : {QStringLiteral("listeao.txt"), QStringLiteral("ListeSoc.txt"),
                                QStringLiteral("LISTEAO.TXT")}) {
        ASSERT_TRUE(SauverArbre(&tree, name, QString()));
        Loaded l = load(name);
        const bool vacancyTree = name == QLatin1String("listeao.txt");
        EXPECT_EQ(findKey(*l.tree, QStringLiteral("g1"))->isExpanded(), vacancyTree) << name.toStdString();
        EXPECT_FALSE(findKey(*l.tree, QStringLiteral("s12"))->isExpanded());
    }
}

TEST(TreeCache, OnlyTheFirst200000BytesAreRead)
{
    QList<TreeCacheNode> nodes;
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
    n.text = QStringLiteral("Łódź Ζεύς 😀, l'Étoile");
    const QString path = treeCachePath(QStringLiteral("unicode.txt"));
    ASSERT_TRUE(writeTreeCache(path, {n}, QStringLiteral("Recherche:été")));
    EXPECT_TRUE(test::readAll(path).startsWith("\xEF\xBB\xBF"));
    const TreeCacheContent c = readTreeCache(path);
    ASSERT_EQ(c.nodes.size(), 1);
    EXPECT_EQ(c.nodes[0].text, n.text);
    ASSERT_EQ(c.searches.size(), 1);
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
