// The keyed tree of the list screens: the in-memory tree and the tree widget keep the same
// keys, order and marks, and the widget turns real mouse gestures into the program's
// button-down, moves and end-of-gesture node click.
#include "shared/TreeNodes.h"
#include "WindowInput.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace orv;

namespace {

// Both implementations behind the interface, so every rule is checked on each.
class Noeuds : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the implementation: true builds the widget, false the in-memory tree.
    // Just one of the two pointers is set, and t() relies on that.
    void SetUp() override
    {
        if (GetParam())
            widget_ = std::make_unique<KeyedTree>();
        else
            memoire_ = std::make_unique<MemoryTreeNodes>();
    }
    // The cast gives both branches of the conditional a common type, since the two trees are
    // related only through TreeNodes.
    TreeNodes& t() { return widget_ ? static_cast<TreeNodes&>(*widget_) : *memoire_; }
    std::unique_ptr<KeyedTree> widget_;
    std::unique_ptr<MemoryTreeNodes> memoire_;
};

}

TEST_P(Noeuds, KeysAreUniqueParentsMustExistAndIndexesFollowAdditions)
{
    TreeNodes& a = t();
    // An empty parent key puts the node at the top level; the last argument is its image number,
    // read back below.
    EXPECT_TRUE(a.add(QString(), QStringLiteral("Placé"), QStringLiteral("Placé"), 6));
    EXPECT_TRUE(a.add(QStringLiteral("Placé"), QStringLiteral("s12"), QStringLiteral("UN Jean")));
    // A key is unique in the whole tree, not just among its siblings: "s12" already sits under
    // "Placé" and is refused at the top level too. This add and the next leave nothing behind, so
    // six calls make four nodes.
    EXPECT_FALSE(a.add(QString(), QStringLiteral("s12"), QStringLiteral("doublon")));
    EXPECT_FALSE(a.add(QStringLiteral("absent"), QStringLiteral("s13"), QStringLiteral("orphelin")));
    EXPECT_TRUE(a.add(QString(), QStringLiteral("Brouillon"), QStringLiteral("Brouillon")));
    EXPECT_TRUE(a.add(QStringLiteral("Placé"), QStringLiteral("s14"), QStringLiteral("DEUX Luc")));
    ASSERT_EQ(a.count(), 4);
    // Indexes start at 1 and follow the order of addition, not the order on screen: "Brouillon" is
    // 3 although "s14", a child of the first branch, comes after it as 4. Out of range gives an
    // empty key, and an unknown key gives index 0.
    EXPECT_EQ(a.keyAt(1), QStringLiteral("Placé"));
    EXPECT_EQ(a.keyAt(4), QStringLiteral("s14"));
    EXPECT_EQ(a.keyAt(5), QString());
    EXPECT_EQ(a.indexOf(QStringLiteral("Brouillon")), 3);
    EXPECT_EQ(a.indexOf(QStringLiteral("absent")), 0);
    EXPECT_EQ(a.childCount(QStringLiteral("Placé")), 2);
    EXPECT_EQ(a.parentKey(QStringLiteral("s14")), QStringLiteral("Placé"));
    EXPECT_EQ(a.image(QStringLiteral("Placé")), 6);
    EXPECT_EQ(a.topKeys(), (QStringList{QStringLiteral("Placé"), QStringLiteral("Brouillon")}));

    // A removed node takes its children; later nodes move up.
    a.remove(QStringLiteral("Placé"));
    // Removing "Placé" also takes "s12" and "s14", so the count goes from 4 to 1 and "Brouillon"
    // moves from index 3 to 1. An index must therefore not be kept across a removal.
    EXPECT_EQ(a.count(), 1);
    EXPECT_FALSE(a.contains(QStringLiteral("s12")));
    EXPECT_EQ(a.indexOf(QStringLiteral("Brouillon")), 1);
    // The keys of removed children are free again, so "s12" can come back, this time at the top
    // level.
    EXPECT_TRUE(a.add(QString(), QStringLiteral("s12"), QStringLiteral("de retour")));
    a.clear();
    EXPECT_EQ(a.count(), 0);
}

TEST_P(Noeuds, MarksAreKeptPerNode)
{
    TreeNodes& a = t();
    a.add(QString(), QStringLiteral("G"), QStringLiteral("G"));
    a.add(QStringLiteral("G"), QStringLiteral("s1"), QStringLiteral("un"));
    EXPECT_EQ(a.foreColor(QStringLiteral("s1")), CouleurArbre);
    a.setForeColor(QStringLiteral("s1"), couleurRGB(141, 62, 230));
    a.setBackColor(QStringLiteral("s1"), couleurRGB(192, 192, 192));
    a.setBold(QStringLiteral("s1"), true);
    a.setExpanded(QStringLiteral("G"), true);
    a.setText(QStringLiteral("s1"), QStringLiteral("UN Jean"));
    // Red is the lowest byte, then green, then blue: 141 + 62 * 256 + 230 * 65536 = 15089293.
    EXPECT_EQ(a.foreColor(QStringLiteral("s1")), 15089293);
    static_assert(couleurRGB(1, 2, 3) == 197121 && couleurRGB(255, 255, 255) == 16777215);
    EXPECT_EQ(a.backColor(QStringLiteral("s1")), couleurRGB(192, 192, 192));
    EXPECT_TRUE(a.bold(QStringLiteral("s1")));
    EXPECT_TRUE(a.expanded(QStringLiteral("G")));
    EXPECT_EQ(a.text(QStringLiteral("s1")), QStringLiteral("UN Jean"));
    // Colouring the whole tree overrides a colour set earlier on a single node.
    a.setAllBackColors(couleurRGB(255, 255, 255));
    EXPECT_EQ(a.backColor(QStringLiteral("s1")), couleurRGB(255, 255, 255));
    a.setForeColor(QStringLiteral("s1"), CouleurArbre);
    EXPECT_EQ(a.foreColor(QStringLiteral("s1")), CouleurArbre);

    // Tick boxes: unticked until ticked, per node, nothing passed to the parent.
    EXPECT_FALSE(a.checked(QStringLiteral("s1")));
    a.setChecked(QStringLiteral("s1"), true);
    EXPECT_TRUE(a.checked(QStringLiteral("s1")));
    EXPECT_FALSE(a.checked(QStringLiteral("G")));
    a.setChecked(QStringLiteral("s1"), false);
    EXPECT_FALSE(a.checked(QStringLiteral("s1")));
    // Asking about an unknown key is allowed and reads as unticked.
    EXPECT_FALSE(a.checked(QStringLiteral("absent")));
}

INSTANTIATE_TEST_SUITE_P(DeuxArbres, Noeuds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Widget") : std::string("Memoire"); });

TEST(TreeNodesCase, TheCompanyTreeComparesKeysWithoutCase)
{
    // The constructor's flag makes keys ignore case, for uniqueness as well as for finding a
    // parent. The spelling first added is the one kept: "S1" reports its parent as "Clients",
    // though it was added under "clients".
    MemoryTreeNodes blind(true);
    EXPECT_TRUE(blind.add(QString(), QStringLiteral("Clients"), QStringLiteral("Clients")));
    EXPECT_FALSE(blind.add(QString(), QStringLiteral("CLIENTS"), QStringLiteral("autre")));
    EXPECT_TRUE(blind.add(QStringLiteral("clients"), QStringLiteral("s1"), QStringLiteral("x")));
    EXPECT_EQ(blind.parentKey(QStringLiteral("S1")), QStringLiteral("Clients"));
    KeyedTree w(nullptr, true);
    EXPECT_TRUE(w.add(QString(), QStringLiteral("Clients"), QStringLiteral("Clients")));
    EXPECT_FALSE(w.add(QString(), QStringLiteral("clients"), QStringLiteral("autre")));
    // Without the flag, keys that differ only in case are two separate nodes.
    MemoryTreeNodes exact;
    exact.add(QString(), QStringLiteral("Clients"), QStringLiteral("Clients"));
    EXPECT_TRUE(exact.add(QString(), QStringLiteral("CLIENTS"), QStringLiteral("autre")));
}

namespace {

// One recorded signal: "bas", "move" or "clic". A node click carries only its key, so bouton and
// touches stay 0 for it.
struct Geste {
    QString evenement;
    int bouton = 0;
    int touches = 0;
    QString cle;
};

// Shows a real KeyedTree and records its three signals in one list, in order of arrival, so a test
// can check both what was sent and in which sequence.
class ArbreGestes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The height leaves empty space under the five rows; the tests use the point (150, 390) as
        // a place inside the tree with no node.
        arbre.resize(300, 400);
        arbre.add(QString(), QStringLiteral("Placé"), QStringLiteral("Placé"));
        arbre.add(QStringLiteral("Placé"), QStringLiteral("s1"), QStringLiteral("UN Jean"));
        arbre.add(QStringLiteral("Placé"), QStringLiteral("s2"), QStringLiteral("DEUX Luc"));
        arbre.add(QString(), QStringLiteral("Brouillon"), QStringLiteral("Brouillon"));
        arbre.add(QStringLiteral("Brouillon"), QStringLiteral("s3"), QStringLiteral("TROIS Eva"));
        // Children of a closed branch are not drawn, so at() would have no place to give for "s1"
        // to "s3".
        arbre.expandAll();
        arbre.show();
        // Mouse positions depend on a laid-out window; if it never appears, this fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&arbre));
        QObject::connect(&arbre, &KeyedTree::boutonEnfonce, [this](int b, int k, double x, double y) {
            // The signal's coordinates go straight into cleA, so the key recorded is the node
            // under the pointer at that moment.
            gestes.append({QStringLiteral("bas"), b, k, arbre.cleA(x, y)});
        });
        // The pointer's way to a node (no button held) is not a gesture of these tests.
        QObject::connect(&arbre, &KeyedTree::deplacement, [this](int b, int k, double x, double y) {
            if (b != 0)
                gestes.append({QStringLiteral("move"), b, k, arbre.cleA(x, y)});
        });
        QObject::connect(&arbre, &KeyedTree::clicNoeud,
                         [this](const QString& cle) { gestes.append({QStringLiteral("clic"), 0, 0, cle}); });
    }
    QPoint at(const char* cle) { return arbre.centreNoeud(QString::fromUtf8(cle)); }
    KeyedTree arbre;
    QList<Geste> gestes;
};

}

TEST_F(ArbreGestes, AClickGivesButtonDownThenTheNodeClickWithButtonsAndKeys)
{
    input::mouseClick(arbre.viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier, at("s2"));
    ASSERT_EQ(gestes.size(), 2);
    EXPECT_EQ(gestes[0].evenement, QStringLiteral("bas"));
    EXPECT_EQ(gestes[0].bouton, 1);
    // The modifier keys add up in one number: Ctrl with Shift gives 3, and Alt alone gives 4
    // below. The left button is 1 and the right one 2.
    EXPECT_EQ(gestes[0].touches, 3);
    EXPECT_EQ(gestes[0].cle, QStringLiteral("s2"));
    EXPECT_EQ(gestes[1].evenement, QStringLiteral("clic"));
    EXPECT_EQ(gestes[1].cle, QStringLiteral("s2"));

    gestes.clear();
    input::mouseClick(arbre.viewport(), Qt::RightButton, Qt::AltModifier, at("s1"));
    ASSERT_EQ(gestes.size(), 2);
    EXPECT_EQ(gestes[0].bouton, 2);
    EXPECT_EQ(gestes[0].touches, 4);
    EXPECT_EQ(gestes[1].cle, QStringLiteral("s1"));
}

TEST_F(ArbreGestes, ADragEndsWithTheClickOfTheNodeUnderThePointer)
{
    input::mousePress(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, at("s1"));
    input::mouseMove(arbre.viewport(), at("s3"));
    // The node click belongs to the node under the release, not the one pressed: pressing "s1" and
    // letting go over "s3" reports "s3". A drop target is found this way.
    input::mouseRelease(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, at("s3"));
    ASSERT_EQ(gestes.size(), 3);
    EXPECT_EQ(gestes[0].cle, QStringLiteral("s1"));
    EXPECT_EQ(gestes[1].evenement, QStringLiteral("move"));
    EXPECT_EQ(gestes[1].bouton, 1);
    EXPECT_EQ(gestes[1].cle, QStringLiteral("s3"));
    EXPECT_EQ(gestes[2].evenement, QStringLiteral("clic"));
    EXPECT_EQ(gestes[2].cle, QStringLiteral("s3"));

    // Released over no node: no node click.
    gestes.clear();
    input::mousePress(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, at("s1"));
    input::mouseMove(arbre.viewport(), QPoint(150, 390));
    input::mouseRelease(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 390));
    ASSERT_EQ(gestes.size(), 2);
    EXPECT_EQ(gestes[0].evenement, QStringLiteral("bas"));
    EXPECT_EQ(gestes[1].evenement, QStringLiteral("move"));
    // The move is still reported over empty space, with an empty key.
    EXPECT_EQ(gestes[1].cle, QString());
}

// A click on a branch's arrow opens or closes it, and is no click on its node: the list
// screens' node click toggles branches as well, and the two together undid each other.
TEST_F(ArbreGestes, TheArrowOfABranchOpensItWithoutANodeClick)
{
    QTreeWidgetItem* place = arbre.item(QStringLiteral("Placé"));
    // Closing the branch directly sends no mouse gesture, so the list stays empty. Pending events
    // are then handled before the row's rectangle is read, as the click position comes from it.
    place->setExpanded(false);
    QApplication::processEvents();
    const QRect ligne = arbre.visualItemRect(place);
    // The row's rectangle starts to the right of the arrow's column, so half an indentation to its
    // left is the middle of the arrow: with an edge at 20 and an indentation of 20, x is 10.
    const QPoint fleche(ligne.left() - arbre.indentation() / 2, ligne.center().y());
    input::mouseClick(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, fleche);
    EXPECT_TRUE(place->isExpanded());
    // The button-down is still sent on the arrow; only the node click is held back.
    ASSERT_EQ(gestes.size(), 1);
    EXPECT_EQ(gestes[0].evenement, QStringLiteral("bas"));
    input::mouseClick(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, fleche);
    EXPECT_FALSE(place->isExpanded());
    // On its caption, the node's own click.
    gestes.clear();
    input::mouseClick(arbre.viewport(), Qt::LeftButton, Qt::NoModifier, at("Placé"));
    ASSERT_EQ(gestes.size(), 2);
    EXPECT_EQ(gestes[1].evenement, QStringLiteral("clic"));
}

TEST_F(ArbreGestes, HitTestInTwipsFindsTheNodeDrawnThere)
{
    const QPoint p = at("s3");
    // at() gives pixels of the viewport while cleA takes twips, hence the conversion of both
    // coordinates.
    EXPECT_EQ(arbre.cleA(pixelsToTwips(p.x()), pixelsToTwips(p.y())), QStringLiteral("s3"));
    EXPECT_EQ(arbre.cleA(pixelsToTwips(150), pixelsToTwips(390)), QString());
}

TEST(ImagesArbre, EachListedPositionHasItsColourAndShapeAndTheOthersAreGreyDiscs)
{
    const QColor bleu(90, 120, 200), violet(153, 0, 119), gris(120, 120, 120);
    // Each entry gives a position, a colour and, when the third value is true, a box in place of a
    // disc. Positions count from 1, so position 2 is images[1].
    const QList<QIcon> images = flatTreeImages(6, {{2, bleu}, {5, violet, true}});
    ASSERT_EQ(images.size(), 6);
    struct Cas {
        int position;
        QColor centre;
        bool boite;
    };
    for (const Cas& c : {Cas{1, gris, false}, Cas{2, bleu, false}, Cas{3, gris, false}, Cas{5, violet, true}, Cas{6, gris, false}}) {
        // Adds the position to a failure's message, since all cases share the same checks.
        SCOPED_TRACE(c.position);
        const QImage im = images[c.position - 1].pixmap(16, 16).toImage();
        EXPECT_EQ(im.pixelColor(8, 8).rgb(), c.centre.rgb());
        // A box reaches the left edge where a disc leaves the corner empty.
        EXPECT_EQ(im.pixelColor(2, 8).alpha() == 255, c.boite);
        // Both shapes leave the top margin transparent, so this holds for every case.
        EXPECT_EQ(im.pixelColor(8, 1).alpha(), 0);
    }
}
