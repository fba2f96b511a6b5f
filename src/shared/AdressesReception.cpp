/*
 * Reads the three settings on each call, in the member order of the struct.
 */
#include "shared/AdressesReception.h"

#include "shared/ProgramState.h"
#include "shared/SettingKeys.h"

namespace orv {

AdressesReception adressesReception()
{
    return {readSetting(keys::MonEmail), readSetting(keys::EmailSociete), readSetting(keys::CodeUtilisateur)};
}

}
