#include "events/EventViews.h"

namespace orv {

EventViewHooks& eventViews()
{
    static EventViewHooks hooks;
    return hooks;
}

}
