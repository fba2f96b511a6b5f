#include "shared/AdressesReception.h"

#include "shared/ProgramState.h"
#include "shared/SettingKeys.h"

namespace orv {

AdressesReception adressesReception()
{
    const ProgramState& st = state();
    return {st.setting(keys::MonEmail), st.setting(keys::EmailSociete), st.setting(keys::CodeUtilisateur)};
}

}
