#pragma once
#include "shared/HtmlText.h"

#include <QString>

namespace orv {

// Repairs what bullets, arrows and typographic quotes of a CV become when 16-bit or UTF-8
// text was read as single-byte Windows text: bullets and arrows become "-", broken quotes
// "'", the remaining debris goes and runs of spaces shrink. Every document read ends here.
// A text a reader took as Unicode holds no such debris: only its "|" and its runs of
// spaces are mended ("ð", "Ð" and the rest are letters there).
QString ReparerCaracteres(QString texte, OrigineTexte origine = OrigineTexte::HuitBits);

}
