#pragma once
#include "shared/Clock.h"
#include "shared/ProgramState.h"

#include <QDateTime>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

#include "QtPrint.h"

namespace orv::test {

inline QDateTime at(int y, int mo, int d, int h = 10, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// A new program state and a clock fixed on Wednesday 18 March 2026 at 10:00.
class EventTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state().reset();
        Clock::setFixed(at(2026, 3, 18));
    }
    void TearDown() override
    {
        Clock::useSystem();
        state().reset();
    }
};

}
