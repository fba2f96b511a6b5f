#pragma once
#include <QString>

#include "shared/Yield.h"

// The sections of a CV text: the nine parts of the stored CV content joined by "|": job
// title, skills, experience, training, languages, objectives, miscellaneous, publications
// and references, and the full text as received.
namespace orv {

// Cuts a CV text (lines separated by CR LF) into its sections. Lines before the first
// recognised heading are kept only in the full text. `pendant` is called once per line
// while the lines are classified (a window passes its event processing).
QString DecouperSections(const QString& texte, const YieldFn& pendant = {});

}
