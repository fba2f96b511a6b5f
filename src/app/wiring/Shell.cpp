#include "app/Composition.h"

#include "shell/ui/Shell.h"

namespace orv {

void wireShell()
{
    installShell();
}

}
