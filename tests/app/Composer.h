#pragma once
#include "app/Composition.h"

namespace orv::test {

// The program's own composition, run once per test program as main() runs it once.
inline void composer()
{
    static bool fait = false;
    if (!fait) {
        brancherModules();
        fait = true;
    }
}

}
