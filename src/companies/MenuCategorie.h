#pragma once
#include <QByteArray>
#include <QString>

#include "companies/FenetresSocietes.h"

// The category menu of the company tree (MenuCategorie), without the window: every entry
// acts on the companies of the category whose node was right-clicked (FormProspect.NodeSel):
// rename, move to the trash or delete for good, assign to a service, export (CSV, vCard)
// and print. Names typed by the user are bound, or quoted by the one helper in the texts
// handed to the export and the print.
namespace orv {

// The condition on Categorie that a node's text means: " N.C." the companies without
// category, "N C" the category "N.C.", any other text that category. Its value is bound.
struct ConditionCategorie {
    QString texte;
    QVariantList valeurs;
};
ConditionCategorie conditionCategorie(const QString& noeud);

// The company filter as a bare condition ("" when none), whichever of its two forms it has.
QString conditionDuFiltre(const QString& filtre);

// The vCards of the contacts of a category that have a name and a phone, in the file's
// form; companies owned by another user or a service are left out. `nb` receives the count
// of cards; an empty result when there is none or the rows cannot be read (`erreur` then
// set).
QByteArray cartesVCardCategorie(Database& db, const QString& categorie, int* nb = nullptr,
                                QString* erreur = nullptr);

class MenuCategorie {
public:
    explicit MenuCategorie(ContexteListe& ctx) : ctx_(ctx) {}

    void MenuRenommerCat_Click();
    void MenuSupprimerCat_Click();
    void MenuCreerCat_Click();
    void MenuAffCatServ_Click();
    void MenuExportCat_Click();
    // Returns the file written, or an empty text.
    QString MenuExportGSM_Click();
    void ImprimerCategorie_Click();
    void ImprimerToutesCat_Click();

    // The entries the user's rights allow: delete needs right 1, the category print right 4.
    static bool supprimerPermis();
    static bool imprimerCategoriePermis();

private:
    QString noeud() const;
    void reconstruire();
    ContexteListe& ctx_;
};

}
