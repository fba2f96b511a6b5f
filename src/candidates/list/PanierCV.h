#pragma once
#include <QString>

#include "shared/TreeNodes.h"

// The basket of the candidate screen: CV numbers collected while browsing, each preceded by
// one blank, kept from one run to the next in "panier.txt" of the private temporary folder.
namespace orv {

class PanierCV {
public:
    QString Panier;
    QString LibPanier;  // caption of the basket label
    bool visible = false;

    static QString chemin();

    // "Ajouter au post it": the selection, or the candidate on the card.
    void ajouterCandidat(const QString& selectionCV, const QString& num, const QString& prenom, const QString& nom);
    // "Ajouter les CV affichés au panier": every candidate node of the tree; `filtre` then
    // names the basket (the list is not rebuilt).
    void ajouterListe(const TreeNodes& arbre, QString& filtre, const QString& prenom, const QString& nom);
    // The list condition of the basket: each candidate once.
    QString filtre() const;
    int nombre() const;

    // At load: a saved basket comes back.
    void charger();
    // At unload: a basket that is not empty is saved. False when it could not be written.
    bool sauver() const;
    // "Image7": the basket and its file go.
    void vider();

private:
    void apresAjout(const QString& prenom, const QString& nom);
};

}
