/*
 * Turns the store's flat list of folder names into a tree and lets the user pick one. The
 * constructor creates the missing nodes and marks those that are real folders; dossierChoisi()
 * reads the mark back from the current node, and the OK button and the double click both follow
 * its answer. choisirDossierCourrier() runs the dialog modally.
 */
#include "candidates/intake/ui/ChoixDossierCourrier.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "candidates/intake/IntegrationDossierCourrier.h"

namespace orv {

namespace {
constexpr int kRoleDossier = Qt::UserRole;
// Kept apart from the name because a real folder's name may be empty, so the name alone cannot
// tell it from a mere level.
constexpr int kRoleEstDossier = Qt::UserRole + 1;
}

ChoixDossierCourrier::ChoixDossierCourrier(const QStringList& dossiers, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChoixDossierCourrier"));
    setWindowTitle(QStringLiteral("Choisir un dossier"));
    resize(420, 420);
    auto* l = new QVBoxLayout(this);
    l->addWidget(new QLabel(QStringLiteral("Choisissez le dossier de messagerie à lire :"), this));
    arbre_ = new QTreeWidget(this);
    arbre_->setObjectName(QStringLiteral("ArbreDossiers"));
    arbre_->setHeaderHidden(true);
    l->addWidget(arbre_, 1);
    auto* boutons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    boutons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    boutons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    l->addWidget(boutons);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // One node per level of each folder's shown path; a level that is a folder of the store
    // carries its name, the others only hold their sub-folders.
    for (const QString& d : dossiers) {
        const QStringList niveaux = cheminAffiche(d);
        QTreeWidgetItem* parent = nullptr;
        for (int i = 0; i < niveaux.size(); ++i) {
            QTreeWidgetItem* trouve = nullptr;
            // The search covers the children of the level just reached, so equal labels under
            // different parents stay separate nodes. After "A", a path "A", "B" reuses the first
            // node and adds one below it.
            const int n = parent ? parent->childCount() : arbre_->topLevelItemCount();
            for (int k = 0; k < n && !trouve; ++k) {
                QTreeWidgetItem* c = parent ? parent->child(k) : arbre_->topLevelItem(k);
                if (c->text(0) == niveaux[i])
                    trouve = c;
            }
            if (!trouve) {
                trouve = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(arbre_);
                trouve->setText(0, niveaux[i]);
            }
            parent = trouve;
        }
        // A node first created as a mere level gains its mark when its own folder comes later in
        // the list. A name without levels adds nothing.
        if (parent) {
            parent->setData(0, kRoleDossier, d);
            parent->setData(0, kRoleEstDossier, true);
        }
    }
    arbre_->expandAll();
    auto majOk = [this, boutons] {
        boutons->button(QDialogButtonBox::Ok)->setEnabled(!dossierChoisi().isNull());
    };
    connect(arbre_, &QTreeWidget::currentItemChanged, this, majOk);
    connect(arbre_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!dossierChoisi().isNull())
            accept();
    });
    if (arbre_->topLevelItemCount() > 0)
        arbre_->setCurrentItem(arbre_->topLevelItem(0));
    // An empty tree sends no change signal, so the button's first state is set here.
    majOk();
}

QString ChoixDossierCourrier::dossierChoisi() const
{
    const QTreeWidgetItem* i = arbre_->currentItem();
    if (!i || !i->data(0, kRoleEstDossier).toBool())
        return {};
    const QString d = i->data(0, kRoleDossier).toString();
    // Null means "nothing chosen" to the callers, so a folder with an empty name must come back
    // empty but not null.
    return d.isNull() ? QStringLiteral("") : d;
}

QString choisirDossierCourrier(const QStringList& dossiers)
{
    ChoixDossierCourrier w(dossiers, QApplication::activeWindow());
    if (w.exec() != QDialog::Accepted)
        return {};
    return w.dossierChoisi();
}

}
