// The vacancy tree's whole-tree operations: expand-all, the marks of the candidate shown on
// the card, and the copy kept between two runs.
#include "vacancies/ListeAO.h"

#include "shared/TreeCache.h"

#include <QSet>

namespace orv {

void ListeAO::DeplierTout()
{
    // Tree positions start at 1. Nodes whose key begins with "s" and nodes without children are
    // left as they are.
    const int n = arbre_.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre_.keyAt(i);
        if (!k.startsWith(QLatin1Char('s')) && arbre_.childCount(k) > 0)
            arbre_.setExpanded(k, e_.DeplierAO);
    }
    // The flag holds what the next call will do, so calls alternate: one that expands is followed
    // by one that collapses.
    e_.DeplierAO = !e_.DeplierAO;
}

void ListeAO::marquerVacancesCandidat(TreeNodes& arbre, qint64 numCV, const QList<qint64>& vacances)
{
    // Vacancy 12 has the key "s12". A set keeps the test quick, as it is made once per node.
    QSet<QString> liees;
    for (qint64 n : vacances)
        liees.insert(QStringLiteral("s") + QString::number(n));
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        // Each node is coloured, linked or not, so the marks of the candidate shown before
        // disappear.
        arbre.setBackColor(k, liees.contains(k) ? liste_ao::CouleurVacanceLiee : liste_ao::CouleurFondBlanc);
    }
    // For candidate 7 the line is "s7Det"; if the tree does not hold it, the selection stays where
    // it was.
    const QString ligne = QStringLiteral("s") + QString::number(numCV) + QStringLiteral("Det");
    if (arbre.contains(ligne))
        arbre.setSelected(ligne);
}

bool ListeAO::SauverListeAO(const TreeNodes& arbre, const QString& filtreAO, const QString& rechercheAO)
{
    // Only a full tree is kept. A filtered, searched or empty one would replace the last good copy
    // with a partial list.
    if (!filtreAO.isEmpty() || !rechercheAO.isEmpty() || arbre.count() == 0)
        return false;
    QList<TreeCacheNode> noeuds;
    const int n = arbre.count();
    noeuds.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        TreeCacheNode c;
        c.parentKey = arbre.parentKey(k);
        c.children = arbre.childCount(k);
        c.key = k;
        c.text = arbre.text(k);
        c.image = arbre.image(k);
        // A negative colour is stored as 0, which ChargerListeAO takes as no colour of its own.
        c.foreColor = std::max(0, arbre.foreColor(k));
        c.bold = arbre.bold(k);
        noeuds.append(c);
    }
    return writeTreeCache(treeCachePath(liste_ao::FichierListeAO), noeuds, QStringLiteral("RechercheAO:") + rechercheAO);
}

void ListeAO::ChargerListeAO(TreeNodes& arbre, const std::function<void(const QString&)>& recherche)
{
    const TreeCacheContent contenu = readTreeCache(treeCachePath(liste_ao::FichierListeAO));
    // Hidden while it is filled, so the tree is not redrawn for each node.
    arbre.setVisible(false);
    arbre.clear();
    for (const TreeCacheNode& c : contenu.nodes) {
        // A node whose parent was refused, or a key taken twice, is skipped.
        if (!arbre.add(c.parentKey, c.key, c.text, c.image))
            continue;
        if (c.foreColor > 0)
            arbre.setForeColor(c.key, c.foreColor);
        if (c.bold)
            arbre.setBold(c.key, true);
    }
    for (const TreeCacheSearch& r : contenu.searches)
        if (r.label == QLatin1String("RechercheAO") && recherche)
            recherche(r.text);
    arbre.setVisible(true);
    // Expanding waits until all nodes are in, because a parent's child count is only known then.
    // The copy does not hold which nodes were open.
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        if (!k.startsWith(QLatin1Char('s')) && arbre.childCount(k) > 0)
            arbre.setExpanded(k, true);
    }
}

}
