// Removing many nodes in one pass from the widget tree (the vacancy expansion removes the
// other vacancies' candidates so): the result must be the one of removing the nodes one by
// one, with the index order and the key lookups still in step, for nested, repeated and
// unknown keys alike.
#include "shared/TreeNodes.h"
#include "shared/ui/KeyedTree.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Two vacancies with their groups and candidates, and a root of its own.
void remplir(TreeNodes& t)
{
    t.add(QString(), QStringLiteral("Soc"), QStringLiteral("Société"));
    for (const char* ao : {"s1", "s2"}) {
        const QString poste = QString::fromLatin1(ao);
        t.add(QStringLiteral("Soc"), poste, QStringLiteral("Poste ") + poste);
        for (const char* g : {"Pressentis", "Retenus"}) {
            const QString groupe = poste + QString::fromLatin1(g) + QStringLiteral(" Cat");
            t.add(poste, groupe, QString::fromLatin1(g));
            for (int c = 1; c <= 3; ++c) {
                const QString cle = QStringLiteral("s%1Det%2%3").arg(c).arg(poste).arg(QString::fromLatin1(g).left(1));
                t.add(groupe, cle, QStringLiteral("Candidat %1").arg(c));
            }
        }
    }
    t.add(QString(), QStringLiteral("AO"), QStringLiteral("Offres base proprétaire"));
    t.add(QStringLiteral("AO"), QStringLiteral("AOdet"), QStringLiteral("Pas de correspondance"));
}

QStringList etat(const TreeNodes& t)
{
    QStringList out;
    for (int i = 1; i <= t.count(); ++i) {
        const QString k = t.keyAt(i);
        out << QStringLiteral("%1:%2<%3#%4").arg(i).arg(k, t.parentKey(k)).arg(t.indexOf(k));
    }
    return out;
}

}

TEST(RetraitNoeuds, RemovingManyKeysEqualsRemovingThemOneByOne)
{
    const QList<QStringList> cas = {
        {QStringLiteral("s2Det1s2P")},
        {QStringLiteral("s1Det1s1P"), QStringLiteral("s1Det3s1R"), QStringLiteral("s2Det2s2R")},
        // A group and one of its own candidates, in both orders.
        {QStringLiteral("s1Pressentis Cat"), QStringLiteral("s1Det2s1P")},
        {QStringLiteral("s1Det2s1P"), QStringLiteral("s1Pressentis Cat")},
        // A whole vacancy, a repeated key and a key the tree does not hold.
        {QStringLiteral("s2"), QStringLiteral("s2"), QStringLiteral("inconnu")},
        // Everything under the company root, then the last root.
        {QStringLiteral("Soc"), QStringLiteral("AOdet")},
        {},
    };
    for (const QStringList& cles : cas) {
        SCOPED_TRACE(cles.join(QLatin1Char(',')).toStdString());
        KeyedTree enUnePasse;
        KeyedTree unParUn;
        MemoryTreeNodes memoire;
        remplir(enUnePasse);
        remplir(unParUn);
        remplir(memoire);
        enUnePasse.removeKeys(cles);
        memoire.removeKeys(cles);
        for (const QString& k : cles)
            if (unParUn.contains(k))
                unParUn.remove(k);
        EXPECT_EQ(etat(enUnePasse), etat(unParUn));
        EXPECT_EQ(etat(memoire), etat(unParUn));
        for (const QString& k : cles)
            EXPECT_FALSE(enUnePasse.contains(k));
        EXPECT_EQ(enUnePasse.topLevelItemCount(), unParUn.topLevelItemCount());
        // The tree still takes nodes under a kept root, and finds them by key and index.
        if (enUnePasse.contains(QStringLiteral("AO"))) {
            ASSERT_TRUE(enUnePasse.add(QStringLiteral("AO"), QStringLiteral("nouveau"), QStringLiteral("Nouveau")));
            EXPECT_EQ(enUnePasse.keyAt(enUnePasse.indexOf(QStringLiteral("nouveau"))), QStringLiteral("nouveau"));
            EXPECT_EQ(enUnePasse.parentKey(QStringLiteral("nouveau")), QStringLiteral("AO"));
        }
    }
}
