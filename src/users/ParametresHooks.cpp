#include "users/ParametresHooks.h"

namespace orv {

ParametresHooks& parametresHooks()
{
    static ParametresHooks hooks;
    return hooks;
}

}
