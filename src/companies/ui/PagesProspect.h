#pragma once
#include <QString>
#include <QWidget>
#include <functional>

// The pages the rest of the company card brings to the companies screen FormProspect, each
// by the name of the area it fills:
//   "CadreSuivi"        the follow-up panel (its tree is a KeyedTree named "ListeSuivi", its
//                       search box a QLineEdit named "RechercheS") with the quick entry
//   "CadreFinance"      the "Financier" tab
//   "CadreOpportunites" the "Processus" tab
//   "CadreLiens"        the "Internet" tab
//   "WebBrowser1"       the "Documents" tab, and "AjoutPJ" the attachment line under it
// A page registered before the screen is built is made when the screen is; a page given to
// a screen already there takes its area at once. The screen sizes each page to its area on
// every resize; an area without a page stays empty.
namespace orv {

using FabriquePageProspect = std::function<QWidget*(QWidget* parent)>;

void enregistrerPageProspect(const QString& zone, FabriquePageProspect fabrique);
FabriquePageProspect fabriquePageProspect(const QString& zone);

}
