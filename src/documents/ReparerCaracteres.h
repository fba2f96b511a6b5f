#pragma once
#include <QString>

namespace orv {

// Repairs what bullets, arrows and typographic quotes of a CV become when 16-bit or UTF-8
// text was read as single-byte Windows text: bullets and arrows become "-", broken quotes
// "'", the remaining debris goes and runs of spaces shrink. Every document read ends here.
QString ReparerCaracteres(QString texte);

}
