#pragma once
#include <QStringList>
#include "shared/DeclarerFenetre.h"
// Every header that declares window names, module by module in build order.
#include "shared/ComposeWindow.h"
#include "shared/FormAOFields.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormEnvoiSMSFields.h"
#include "shared/FormMailingFields.h"
#include "shared/FormMessagerieFields.h"
#include "shared/FormParametresFields.h"
#include "database/FormSynchronisationFields.h"
#include "shell/FormAssistImportFields.h"
#include "shell/NomsFenetres.h"
#include "events/FormActionFields.h"
#include "cvanalysis/NomsFenetres.h"
#include "candidates/NomsFenetres.h"
#include "vacancies/NomsFenetres.h"
#include "campaigns/NomsFenetres.h"
#include "reports/NomsFenetres.h"
#include "import/NomsFenetres.h"

namespace orv::fenetre {

// Every window name a caller opens, for the wiring test: each must be registered in the
// running program. They are the callers' side on purpose: names read back from the
// registrations would list only what is registered, and a name opened but never registered
// would pass unseen. The list is whole because every header declaring names is included above.
inline const QStringList& tous()
{
    return detail::declares();
}

}
