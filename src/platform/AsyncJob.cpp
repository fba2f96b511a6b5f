/*
 * Runs one callable on a worker thread and lets its starter poll a shared atomic status until it
 * ends. The worker writes the result and the error text first and the status last, so a reader
 * that sees the job ended also sees complete results.
 */
#include "platform/AsyncJob.h"

#include <chrono>

namespace orv::platform {

AsyncJob::AsyncJob(Work work) : work_(std::move(work)) {}

AsyncJob::~AsyncJob()
{
    if (thread_.joinable())
        thread_.join();
}

bool AsyncJob::run()
{
    if (status_.load() != StatusNotStarted || !work_)
        return false;
    status_ = StatusRunning;
    thread_ = std::thread([this] {
        bool ok = false;
        try {
            ok = work_(result_, error_);
        } catch (...) {
            error_ = QStringLiteral("Erreur interne de la tâche");
        }
        // Stored last: the result getters take no lock and rely on this change alone.
        status_ = ok ? StatusFinished : StatusFailed;
    });
    return true;
}

bool AsyncJob::isRunning() const { return status_.load() == StatusRunning; }
int AsyncJob::status() const { return status_.load(); }

QByteArray AsyncJob::result() const { return isRunning() ? QByteArray() : result_; }
QString AsyncJob::resultErrorText() const { return isRunning() ? QString() : error_; }

bool AsyncJob::wait(const std::function<void()>& pump)
{
    while (isRunning()) {
        if (pump)
            pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (thread_.joinable())
        thread_.join();
    return boolResult();
}

}
