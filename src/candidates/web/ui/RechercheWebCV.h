#pragma once
#include <QString>

// The candidate tree's click on "Lancer la recherche..." or "Afficher la suite ..." of a
// network root: the web CV search of that network, with the search window's skills and
// places when that window is shown, else the screen's search box; the hourglass shows while
// it runs and the count label takes the tree's new count. A click while a search runs is
// ignored.
namespace orv {

class FormCV;

void lancerRechercheCVWeb(FormCV& ecran, const QString& cleNoeud);

}
