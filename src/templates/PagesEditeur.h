#pragma once
#include <QString>

// The two pages of the HTML editor, shipped beside the program: "editor.html" (the editing
// page) and "DHTML.html" (a template shown with its form fields usable). Both keep the
// template in a frame without script permission and with a content policy that loads only
// local pictures and those of the installation's image host; the window talks to them
// through their elements "htmlcontent", "htmlvar", "imgsrc", "contenu" and their functions
// SetHTML(), GetXHTML(), GetText(), InsertVar(), InsertHtml(), InsertImage(), ChargerContenu().
namespace orv {

QString pageEditeur();
QString pageFormulaire();
// Writes both pages into `dossier` when missing or different; the folder used (the program
// folder, else the private temporary folder when that one cannot be written).
QString installerPagesEditeur(const QString& dossier);

}
