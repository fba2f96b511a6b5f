#include "CompanyScreen.h"

namespace orv {

CompanyScreenHooks& companyScreen()
{
    static CompanyScreenHooks hooks;
    return hooks;
}

}
