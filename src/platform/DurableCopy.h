#pragma once
#include <QString>

#include <functional>
#include <future>
#include <memory>

class QFile;

namespace orv::platform {

// A copy of a file whose wait for the disk runs while its caller goes on: the copy is written at
// once under a temporary name beside the destination, the flush to the disk starts on a thread of
// its own, and finish() waits for it and gives the copy its name (replacing a file there). A
// copy that failed, or that is dropped before finish(), leaves nothing behind. The caller that
// must not say a file is kept before it is on the disk calls finish() first.
class DurableCopy {
public:
    // `betweenBlocks` runs after each block written (pending events).
    DurableCopy(const QString& source, const QString& destination, const std::function<void()>& betweenBlocks = {});
    ~DurableCopy();
    DurableCopy(const DurableCopy&) = delete;
    DurableCopy& operator=(const DurableCopy&) = delete;

    // Whether the copy was written in full (its flush may still run).
    bool written() const { return written_; }
    // Waits for the flush and names the copy: false when either failed (nothing is then left).
    bool finish();

private:
    void drop();
    std::unique_ptr<QFile> file_;
    QString temporary_;
    QString destination_;
    std::future<int> flush_;
    bool written_ = false;
    bool named_ = false;
};

}
