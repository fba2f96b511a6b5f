/*
 * Refills a list widget only when its texts differ, carrying the selection and current row across
 * by text.
 */
#include "shared/ui/ListeLignes.h"

#include <QListWidget>
#include <QSet>

namespace orv {

void remplacerLignes(QListWidget* liste, const QStringList& lignes)
{
    if (!liste)
        return;
    QStringList avant;
    for (int i = 0; i < liste->count(); ++i)
        avant << liste->item(i)->text();
    if (avant == lignes)
        return;
    QSet<QString> choisies;
    for (const QListWidgetItem* it : liste->selectedItems())
        choisies.insert(it->text());
    const QString courante = liste->currentItem() ? liste->currentItem()->text() : QString();
    // Slots on the list's signals see neither the emptied list nor the selection being rebuilt;
    // signals resume on return.
    const QSignalBlocker silence(liste);
    liste->clear();
    liste->addItems(lignes);
    for (int i = 0; i < liste->count(); ++i) {
        QListWidgetItem* it = liste->item(i);
        // With duplicate texts, the last match ends up current.
        if (!courante.isEmpty() && it->text() == courante)
            liste->setCurrentItem(it, QItemSelectionModel::NoUpdate);
        it->setSelected(choisies.contains(it->text()));
    }
}

}
