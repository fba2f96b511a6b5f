#pragma once
#include <QString>
#include <QStringView>

// CV texts as HTML fragments: the CV views of the candidate card and the web CV (view
// mode) and the CV fields of template merges. The CV's own text is escaped, so whatever
// markup a received CV holds is shown as text, never run as markup or as a link.
//
// What a rendering takes from the windows around it comes from its caller
// (`ContexteRenduCV`); read from the program state are only the settings "CouleurCV" and
// "ChoixMEF".
namespace orv {

// The windows around a rendering, as its caller sees them.
struct ContexteRenduCV {
    // The candidate window holds a layout template ("FormCV.strContenuModele"): a merge into
    // it, whose own headings replace the CV's. A view-mode rendering never uses it.
    bool modele = false;
    // The template editor is open: headings take the CV colour, as in a template.
    bool editeurModeles = false;
    // The search words marked in the lines and coloured in the text ("FormCV.MotsEnGras"),
    // and their background ("FormCV.CouleurRecherche"); none while the candidate edit window
    // is on screen.
    QString motsEnGras;
    QString couleurRecherche;
    // The CV search window's skills while it is on screen ("FormFiltreCV.Competences"): the
    // words coloured in place of the search words.
    QString competences;

    // The windows of the running program as they stand.
    static ContexteRenduCV programme();
};

// The whole CV (or one part of it) as HTML. A cover letter comes back in italics with its
// line breaks kept. Sets the heading flag of the line tests (vLigneFormation).
QString FormaterCVHtml(const QString& texte, bool modeVue, const ContexteRenduCV& contexte);

// One CV section as a column of one-row tables (period or label left, text right); `modele`
// as the context's (a merge into the candidate window's template).
QString FormaterSectionHtml(const QString& texte, bool modele = false);

// The period of a dated line and the rest, joined by ";" (period first).
QString DecouperPeriode(const QString& ligne);

// The CV colour setting (a Windows colour number, red in the low byte, "&H" hexadecimal
// accepted) as HTML hexadecimal digits with red first, without "#".
QString CouleurCVHtml(const QString& couleurCV);

// "&", "<" and ">" as entities.
QString echapperHtml(QStringView texte);

}
