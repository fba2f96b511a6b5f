/*
 * Holds the hook in a static; assigning through the reference installs it.
 */
#include "shared/VacancyCardHook.h"

namespace orv {

OffreWebVersFiche& crochetOffreWeb()
{
    static OffreWebVersFiche f;
    return f;
}

}
