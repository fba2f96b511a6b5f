#pragma once
#include "cvanalysis/CvRecord.h"
#include "shared/Yield.h"

#include <QString>

#include <optional>

// The identity of a candidate read from the plain text of a CV.
namespace orv {

// The identity record `ResultatAnalyseCV` of a CV text (lines separated by CR LF): the 18
// fields of ChampCV joined by "|" (read them with champCV). Never empty: a CV without a
// usable name gives "???" as surname and first name; the birth date and the CV date have
// defaults. `fichierAffiche`: the file name the CV import assistant shows, given by a caller
// while that window is on screen; it helps to confirm the name. `yield` is called once per
// line and once per word so that a window stays responsive.
QString ExtraireIdentiteCV(const QString& texte, const YieldFn& yield = {},
                           const std::optional<QString>& fichierAffiche = std::nullopt);

// Starts a new CV: forgets the heading flag of the last CV rendered and the remembered
// normal form, so that nothing of the previous CV changes the results of the next one.
void reinitialiserAnalyseCV();

}
