#pragma once
#include "cvanalysis/CvRecord.h"
#include "shared/Yield.h"

#include <QString>

// The identity of a candidate read from the plain text of a CV.
namespace orv {

// The identity record `ResultatAnalyseCV` of a CV text (lines separated by CR LF): the 18
// fields of ChampCV joined by "|" (read them with champCV). Never empty: a CV without a
// usable name gives "???" as surname and first name; the birth date and the CV date have
// defaults. While the CV import assistant is on screen, the file name it shows
// ("FormAssistImport.NomFichier") helps to confirm the name. `yield` is called once per
// line and once per word so that a window stays responsive.
QString ExtraireIdentiteCV(const QString& texte, const YieldFn& yield = {});

// Starts a new CV: forgets the heading flag of the last CV rendered and the remembered
// normal form, so that nothing of the previous CV changes the results of the next one.
void reinitialiserAnalyseCV();

}
