#include "shared/CommunicationWindows.h"

namespace orv {

CommunicationWindows& communicationWindows()
{
    static CommunicationWindows w;
    return w;
}

}
