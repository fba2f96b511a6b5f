#pragma once
#include <QString>

#include "companies/FenetresSocietes.h"

// The entries of the company menu of the tree (MenuProspect) and the list's small commands,
// without the window: each acts on the companies of the multi-selection when there is one,
// else on the company shown on the card. Other windows are reached through
// fenetresSocietes(); the deletion entry is SuppressionSocietes.
namespace orv {

class MenuProspect {
public:
    explicit MenuProspect(ContexteListe& ctx) : ctx_(ctx) {}

    // A category item of the "Catégorie" submenu: the companies go into it (the private
    // contacts' category takes the shown company alone and makes the user its owner).
    void MenuCatItem_Click(const QString& categorie);
    void MenuNewCat_Click();
    void MenuFusionner_Click();
    void MenuProspectMail_Click();
    void MenuProspectTel_Click();
    void MenuContactFAX_Click();
    void MenuContactCourrier_Click();
    void MenuOuvrirOrv_Click();
    void MenuSocCreerAO_Click();
    void MenuImprimerProspect_Click();
    void MenuModifier_Click();
    // Files dropped on the tree: the first one imported as a vCard.
    void deposerFichiers(const QStringList& chemins);

    // Whether the entries that act on several companies see a multi-selection.
    bool selectionUtilisee() const;

private:
    bool sansEmail();
    void campagne(const QString& type);
    qint32 numAffiche() const;
    bool mettreCategorie(const QString& categorie, bool prive);

    ContexteListe& ctx_;
};

}
