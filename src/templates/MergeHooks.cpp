#include "templates/MergeHooks.h"

namespace orv {

MergeWindowHooks& mergeWindows()
{
    static MergeWindowHooks hooks;
    return hooks;
}

}
