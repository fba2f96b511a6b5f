#include "app/Composition.h"

#include "templates/ImagesModeles.h"
#include "templates/MergeHooks.h"
#include "templates/ui/FormNewModeles.h"
#include "users/ParametresHooks.h"

namespace orv {

void wireTemplates()
{
    installFormNewModeles();
    parametresHooks().afficherImageCV = [] {
        if (mergeWindows().afficherImageCV)
            mergeWindows().afficherImageCV();
    };
    parametresHooks().envoyerImageFtp = [](const QString& chemin) { return EnvoyerImageFtp(chemin); };
}

}
