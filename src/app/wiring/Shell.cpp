#include "app/Composition.h"

#include "platform/Launcher.h"
#include "shared/Dialing.h"
#include "shell/ui/Shell.h"

namespace orv {

void wireShell()
{
    installShell();
    // The desktop the calls go through: a softphone seen by its process, and the "tel:",
    // "callto:" and "skype:" addresses handed to the desktop's own handler.
    TelephonyHooks t = telephonyHooks();
    t.softphoneRunning = [] { return softphoneParProcessus(); };
    t.openAddress = [](const QString& adresse) { return platform::openUrl(adresse); };
    setTelephonyHooks(t);
}

}
