/*
 * Builds what the letter windows have in common: a framed template list and a framed action area,
 * around a grid left for the derived window to fill. The constructor creates both frames but puts
 * neither in the grid, and it neither sizes the window nor loads the list; the derived window
 * calls the protected methods for that. The selection methods read the list as it stands at the
 * moment of the call.
 */
#include "campaigns/ui/FenetreLettre.h"

#include "campaigns/CourrierPostal.h"
#include "database/SharedDatabase.h"
#include "shared/Twips.h"
#include "shared/ui/FramedPanels.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace orv::campagnes {

namespace {
QVBoxLayout* cadre(QWidget* c, const QString& titre)
{
    auto* v = new QVBoxLayout(c);
    v->setContentsMargins(8, 4, 10, 10);
    auto* l = new QLabel(titre, c);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: #203060; background: transparent;"));
    v->addWidget(l);
    return v;
}
}

FenetreLettre::FenetreLettre(const QString& nom, const QList<int>& typesModeles, QWidget* parent)
    : QWidget(parent, Qt::Window), typesModeles_(typesModeles)
{
    setObjectName(nom);
    setWindowTitle(QStringLiteral("Courrier postal - Documents"));
    // Closing destroys the window, which empties a QPointer held on it, so the next opening makes
    // a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    grille_ = new QGridLayout(this);
    cadreModeles_ = new NouveauCadre(this);
    QVBoxLayout* v1 = cadre(cadreModeles_, QStringLiteral("Modèles de courriers"));
    ListeModeles_ = new QListWidget(cadreModeles_);
    ListeModeles_->setObjectName(QStringLiteral("ListeModeles"));
    v1->addWidget(ListeModeles_, 1);
    cadreActions_ = new NouveauCadre(this);
    actions_ = cadre(cadreActions_, QStringLiteral("Action"));
}

void FenetreLettre::dimensionner()
{
    // Whichever window is active counts as the main one. With none active the size is 20000 by
    // 13000 twips, about 13.9 by 9 inches, and the position is left alone.
    QWidget* principale = QApplication::activeWindow();
    const TailleTwips t = principale ? tailleFenetreCourrier(int(pixelsToTwips(principale->width())),
                                                             int(pixelsToTwips(principale->height())))
                                     : TailleTwips{20000, 13000};
    resize(twipsToPixels(t.largeur), twipsToPixels(t.hauteur));
    if (principale && principale != this)
        move(principale->geometry().center() - rect().center());
}

void FenetreLettre::ChargerListeModeles()
{
    ListeModeles_->clear();
    QStringList conditions;
    // Types 1 and 2 give "TypeModele = '1' or TypeModele = '2'". At least one type is needed,
    // since the "where" is written in any case.
    for (int type : typesModeles_)
        conditions << QStringLiteral("TypeModele = '%1'").arg(type);
    Database db = OuvrirBase();
    const QString sql = QStringLiteral("select NomModele from Modeles where ") + conditions.join(QStringLiteral(" or "))
                        + QStringLiteral(" order by NomModele");
    // A base that does not open gives a closed recordset, and the list stays empty.
    Recordset rs = db ? db.openRecordset(sql, {}, ReadOnly) : Recordset();
    while (rs.isOpen() && !rs.Eof()) {
        ListeModeles_->addItem(rs.text(QStringLiteral("NomModele")));
        rs.MoveNext();
    }
    QApplication::processEvents();
}

QString FenetreLettre::modeleSelectionne() const
{
    return ListeModeles_->currentItem() ? ListeModeles_->currentItem()->text() : QString();
}

QString FenetreLettre::modeleImprime() const
{
    const QString nom = modeleSelectionne();
    return nom.isEmpty() && ListeModeles_->count() > 0 ? ListeModeles_->item(0)->text() : nom;
}

}
