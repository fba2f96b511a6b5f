// The cache file of the unfiltered company tree, one per service and sort mode, in the PJ
// folder of the data folder: shared by every workstation of the service.
#include "companies/ListeSocietes.h"
#include "shared/TextForms.h"

#include "shared/ProgramState.h"
#include "shared/TreeCache.h"

#include <QFile>

namespace orv {

using namespace liste_soc;

void ListeSocietes::lireCache(const QString& chemin)
{
    EtatListeSocietes& e = e_;
    const TreeCacheContent contenu = readTreeCache(chemin);
    arbre_.clear();
    e.ListeCategories.clear();
    e.NbOccurrences = 0;
    int k = 0;
    for (const TreeCacheNode& n : contenu.nodes) {
        if (n.parentKey.isEmpty() && n.children > 0) {
            if (arbre_.add(QString(), n.key, n.text, n.image) && n.foreColor > 0)
                arbre_.setForeColor(n.key, n.foreColor);
            e.ListeCategories << n.key;
            if (e.ModeTri == 1 && n.text != NC) {
                if (k < e.MenuCatItem.size())
                    e.MenuCatItem[k] = n.text;
                else
                    e.MenuCatItem << n.text;
                ++k;
            }
            continue;
        }
        // A node without a colour of its own was written with colour 0 and gets none back.
        if (arbre_.add(n.parentKey, n.key, n.text, n.image) && n.foreColor > 0)
            arbre_.setForeColor(n.key, n.foreColor);
        // A heavy group's placeholder is told by its key ("s" and the group), never by its
        // text: a company named "12 Contacts" counts for one.
        const bool placeholder =
            !n.parentKey.isEmpty()
            && n.key.compare(QStringLiteral("s") + n.parentKey, Qt::CaseInsensitive) == 0;
        e.NbOccurrences += placeholder ? static_cast<qint64>(valeurNombre(n.text)) : 1;
    }
    e.NbContacts = (e.NbOccurrences >= 0 ? QStringLiteral(" ") : QString())
                   + nombreAccorde(e.NbOccurrences, QStringLiteral("occurrence"), QStringLiteral("occurrences"));
    arbre_.remove(Candidats);
    e.ListeCategories << QStringLiteral("CONTACTS PRIVES");
    if (k < e.MenuCatItem.size())
        e.MenuCatItem[k] = QStringLiteral("CONTACTS PRIVES");
    else
        e.MenuCatItem << QStringLiteral("CONTACTS PRIVES");
    if (!e.MenuAfficherCorbeille)
        arbre_.remove(Corbeille);
}

void ListeSocietes::ecrireCache(const QString& chemin)
{
    EtatListeSocietes& e = e_;
    e.ListeCategories.clear();
    QList<TreeCacheNode> noeuds;
    const int n = arbre_.count();
    noeuds.reserve(n);
    for (int i = 1; i <= n; ++i) {
        const QString cle = arbre_.keyAt(i);
        const QString parent = arbre_.parentKey(cle);
        if (!parent.isEmpty()) {
            const QString texteParent = arbre_.text(parent);
            if ((texteParent == NC && e.ModeTri != 1) || texteParent == ContactsPrives)
                continue;
        } else {
            e.ListeCategories << arbre_.text(cle);
        }
        TreeCacheNode noeud;
        noeud.parentKey = parent;
        noeud.children = arbre_.childCount(cle);
        noeud.key = cle;
        noeud.text = arbre_.text(cle);
        noeud.image = arbre_.image(cle);
        noeud.foreColor = arbre_.foreColor(cle);
        noeuds << noeud;
    }
    // A tree too large for the reader leaves no file rather than a partial one; an empty tree
    // leaves none either. The file is written whole under another name, then renamed, so a
    // reader never sees half of it and two writers never mix their lines.
    const QString texte = formatTreeCache(noeuds, QString());
    if (noeuds.isEmpty() || texte.size() > TreeCacheReadLimit) {
        QFile::remove(chemin);
        return;
    }
    if (!writeTreeCache(chemin, noeuds, QString()))
        QFile::remove(chemin);
}

}
