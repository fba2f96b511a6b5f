/*
 * Hands the whole Google wiring to installGoogle in one call.
 */
#include "app/Composition.h"

#include "google/ui/InstallGoogle.h"

namespace orv {

void wireGoogle()
{
    google::installGoogle();
}

}
