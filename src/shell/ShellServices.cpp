#include "shell/ShellServices.h"

namespace orv {

ShellServices& shellServices()
{
    static ShellServices services;
    return services;
}

}
