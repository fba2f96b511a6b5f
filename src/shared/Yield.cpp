/*
 * Keeps the application's events flowing during a wait by alternating bounded event processing
 * with short sleeps until a deadline.
 */
#include "shared/Yield.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace orv {

void processPendingEvents(int maxMilliseconds)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, maxMilliseconds);
}

void waitProcessingEvents(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        processPendingEvents(10);
        // Sleeps at most 10 ms, less near the end: with 4 ms left it sleeps 4.
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(10, qMax<qint64>(0, deadline.remainingTime()))));
    }
}

}
