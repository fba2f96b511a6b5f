#pragma once
#include <functional>

namespace orv {

// Long parsers and loops call this now and then so that a window stays responsive: the
// window passes a function that processes pending events, tests and windowless runs pass
// nothing.
using YieldFn = std::function<void()>;

inline void yieldNow(const YieldFn& fn)
{
    if (fn)
        fn();
}

// Processes pending events of the running Qt application, if any (waits of the message
// box, the modem, polling of started programs).
void processPendingEvents(int maxMilliseconds = 0);

// Waits `milliseconds` while processing events (a "Sleep + DoEvents" loop).
void waitProcessingEvents(int milliseconds);

}
