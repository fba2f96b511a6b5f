#pragma once

#include <QString>

// The two activity sectors of a CV text, chosen from the fixed sector list of the import
// assistant by the number of their keywords found in the text.
namespace orv {

class TexteAnalyse;

struct SecteursCV {
    QString Secteur1;
    QString Secteur2;
    QString Pourcent1;  // share of the three best counts, as text; empty when nothing scored
    QString Pourcent2;
};

// Keywords are matched whole (a blank on both sides) in the upper-case search form of the
// text; a text of 100 characters or fewer scores nothing.
SecteursCV CalculSecteurs(const QString& texte);
// The same on a text whose search form the job board reads too.
SecteursCV CalculSecteurs(const TexteAnalyse& texte);

}
