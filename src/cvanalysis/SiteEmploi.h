#pragma once
#include <QString>

namespace orv {

// The job board a CV text names, as written in the board list ("pole-emploi"), or an
// empty text. The list order decides when several boards are named.
QString DetecterSiteEmploi(const QString& texte);
// The same on the text's search form (`NormaliserMajuscules`) the caller already made.
QString DetecterSiteEmploiForme(const QString& forme);

}
