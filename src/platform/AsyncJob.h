#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <thread>

// One slow network task run on a worker thread and polled from the window thread, as the
// mail library's asynchronous task object was: run it, read its running flag while window
// events are processed, then its status (7 = finished successfully) and its results.
namespace orv::platform {

class AsyncJob {
public:
    // What the job does on its worker thread: fills `result` (or `error`) and says whether
    // it succeeded. It must not touch windows or the program state.
    using Work = std::function<bool(QByteArray& result, QString& error)>;

    static constexpr int StatusNotStarted = 0;
    static constexpr int StatusRunning = 1;
    static constexpr int StatusFinished = 7;
    static constexpr int StatusFailed = 8;

    explicit AsyncJob(Work work);
    ~AsyncJob();  // waits for the worker
    AsyncJob(const AsyncJob&) = delete;
    AsyncJob& operator=(const AsyncJob&) = delete;

    // Starts the worker; false when it was already started.
    bool run();
    bool isRunning() const;
    int status() const;
    // Valid once the job is no longer running.
    bool boolResult() const { return status() == StatusFinished; }
    QByteArray result() const;
    QString resultErrorText() const;

    // Polls until the job ends, calling `pump` (event processing) between polls. Returns
    // boolResult().
    bool wait(const std::function<void()>& pump = {});

private:
    Work work_;
    std::thread thread_;
    std::atomic<int> status_{StatusNotStarted};
    QByteArray result_;
    QString error_;
};

}
