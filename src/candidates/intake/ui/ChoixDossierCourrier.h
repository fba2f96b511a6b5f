#pragma once

#include <QDialog>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

namespace orv {

// The folder picker of the local mail-client store: the store's folders as a tree, named as
// the mail client shows them (sub-folders under their parent, a Maildir++ tree's dotted
// names split into levels). "OK" or a double click hands back the chosen folder's name in
// the store; a level that is no folder of its own cannot be chosen.
class ChoixDossierCourrier : public QDialog {
    Q_OBJECT
public:
    explicit ChoixDossierCourrier(const QStringList& dossiers, QWidget* parent = nullptr);

    QTreeWidget* arbre() const { return arbre_; }
    // The chosen folder's name in the store; a null text when none is chosen.
    QString dossierChoisi() const;

private:
    QTreeWidget* arbre_ = nullptr;
};

// Shows the picker over the active window; the chosen folder, or a null text when cancelled.
QString choisirDossierCourrier(const QStringList& dossiers);

}
