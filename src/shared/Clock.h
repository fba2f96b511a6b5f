#pragma once
#include <QDate>
#include <QDateTime>
#include <QTime>

// The one clock of the program. Nothing reads the system time directly, so tests can fix
// "now" and move it forward.
namespace orv {

class Clock {
public:
    static QDateTime now();   // local time
    // The date of now, known until the next local midnight without a look at the system's
    // time zone (each local time reads it again): loops that stamp thousands of rows ask it.
    static QDate today();
    static QTime time() { return now().time(); }

    // Tests: freeze the clock at `at` (local time); advance() moves a frozen clock.
    static void setFixed(const QDateTime& at);
    static void advance(qint64 milliseconds);
    static void useSystem();
};

// Sets the clock for the lifetime of the object, then gives the system clock back.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at) { Clock::setFixed(at); }
    ~FixedClock() { Clock::useSystem(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

}
