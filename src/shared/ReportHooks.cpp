#include "ReportHooks.h"

namespace orv {

ReportHooks& reportHooks()
{
    static ReportHooks hooks;
    return hooks;
}

}
