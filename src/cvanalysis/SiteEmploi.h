#pragma once
#include <QString>

namespace orv {

// The job board a CV text names, as written in the board list ("pole-emploi"), or an
// empty text. The list order decides when several boards are named.
QString DetecterSiteEmploi(const QString& texte);
class TexteAnalyse;
// The same on a text whose search form the sectors read too.
QString DetecterSiteEmploi(const TexteAnalyse& texte);

}
