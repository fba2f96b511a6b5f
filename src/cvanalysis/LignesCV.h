#pragma once
#include <QString>
#include <QStringView>

// Tests on one line of a CV, used wherever a CV is laid out line by line and by the
// name-word test of the identity parser.
namespace orv {

// Whether the line is a section heading. `position` is the line's index divided by the
// index of the text's last line (0 first line, 1 last line; 0 when unknown): some words are
// headings only near the top or near the bottom of a CV.
bool EstTitreSection(QStringView ligne, double position);

// The same test in two halves, for a layout that asks about one line at several places:
// the line's own form, read once, then the rules of a place (and of the heading flag as it
// stands when asked). EstTitreSection(l, p) is TitreSection(l).est(p).
class TitreSection {
public:
    explicit TitreSection(QStringView ligne);
    bool est(double position) const;

private:
    QString t_;                // the search form with "ES" endings folded
    qsizetype nombreMots_ = 0; // words between single blanks
    qsizetype fin0_ = 0;       // the first word is t_[0, fin0_), the second t_[debut1_, fin1_)
    qsizetype debut1_ = 0;
    qsizetype fin1_ = 0;
};

// Whether the line opens a dated period (a job or a course with its dates).
bool EstLignePeriode(QStringView ligne);

// Whether the line starts with a bullet mark followed by a blank.
bool EstLignePuce(QStringView ligne);

// Whether the line is a label, a colon and a value.
bool EstLigneLibelle(QStringView ligne);

// The module flag `vLigneFormation`: set by the rendering of a CV as HTML when the bare
// word "FORMATION" stands alone on a line; the heading test reads it. It belongs to the CV
// being worked on: the identity parser resets it at the start of each CV.
bool vLigneFormation();
void setVLigneFormation(bool valeur);

}
