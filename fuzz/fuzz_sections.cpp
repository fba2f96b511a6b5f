// The sections of a CV text, and whether it reads as a CV or a letter, and in which language.
#include "FuzzSupport.h"

#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/SectionsCV.h"

ORV_FUZZ_TARGET(sections)
{
    const QString text = orv::fuzz::utf8(data, size);
    orv::DecouperSections(text);
    orv::EstCV(text);
    orv::EstLettreMotivation(text);
    orv::LangueTexte(text);
    return 0;
}
