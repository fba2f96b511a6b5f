#include "shared/Clock.h"

#include <optional>

namespace orv {

namespace {
std::optional<QDateTime>& fixed()
{
    static std::optional<QDateTime> at;
    return at;
}
}

QDateTime Clock::now() { return fixed() ? *fixed() : QDateTime::currentDateTime(); }
void Clock::setFixed(const QDateTime& at) { fixed() = at; }
void Clock::advance(qint64 milliseconds)
{
    if (fixed())
        fixed() = fixed()->addMSecs(milliseconds);
}
void Clock::useSystem() { fixed().reset(); }

}
