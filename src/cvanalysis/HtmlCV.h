#pragma once
#include <QString>
#include <QStringView>

// CV texts as HTML fragments: the CV views of the candidate card and the web CV (view
// mode) and the CV fields of template merges. The CV's own text is escaped, so whatever
// markup a received CV holds is shown as text, never run as markup or as a link.
//
// Read from the program state: the fields "FormCV.strContenuModele" (the layout template
// of the candidate window; a view-mode rendering empties it for the length of the call),
// "FormCV.MotsEnGras", "FormCV.CouleurRecherche", "FormFiltreCV.Competences", the
// visibility of FormNewModeles, FormModifCV and FormFiltreCV, and the settings
// "CouleurCV" and "ChoixMEF".
namespace orv {

// The whole CV (or one part of it) as HTML. A cover letter comes back in italics with its
// line breaks kept. Sets the heading flag of the line tests (vLigneFormation).
QString FormaterCVHtml(const QString& texte, bool modeVue);

// One CV section as a column of one-row tables (period or label left, text right).
QString FormaterSectionHtml(const QString& texte, const QString& = QString(),
                            const QString& = QString());

// The period of a dated line and the rest, joined by ";" (period first).
QString DecouperPeriode(const QString& ligne);

// The CV colour setting (a Windows colour number, red in the low byte, "&H" hexadecimal
// accepted) as HTML hexadecimal digits with red first, without "#".
QString CouleurCVHtml(const QString& couleurCV);

// "&", "<" and ">" as entities.
QString echapperHtml(QStringView texte);

}
