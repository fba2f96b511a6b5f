#pragma once
// The instructions this thread executes, counted by the processor where the machine lets a
// program read its counter (perf_event_open; a virtual machine or the kernel's
// perf_event_paranoid may refuse it, `perf stat -e instructions true` tells). A rate measured
// on a shared, loaded machine moves with the load; instructions per item do not, and compare
// between machines. A benchmark reports "instructions_per_item" only where the count works.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orv::bench {

class CompteurInstructions {
public:
    CompteurInstructions()
    {
        perf_event_attr a;
        std::memset(&a, 0, sizeof a);
        a.size = sizeof a;
        a.type = PERF_TYPE_HARDWARE;
        a.config = PERF_COUNT_HW_INSTRUCTIONS;
        a.disabled = 1;
        a.exclude_kernel = 1;
        a.exclude_hv = 1;
        fd_ = int(::syscall(SYS_perf_event_open, &a, 0, -1, -1, 0));
    }
    ~CompteurInstructions()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    CompteurInstructions(const CompteurInstructions&) = delete;
    CompteurInstructions& operator=(const CompteurInstructions&) = delete;

    bool disponible() const { return fd_ >= 0; }
    void demarrer()
    {
        if (fd_ < 0)
            return;
        ::ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
    }
    // The instructions since demarrer(); 0 where the count does not work.
    std::uint64_t arreter()
    {
        if (fd_ < 0)
            return 0;
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t n = 0;
        if (::read(fd_, &n, sizeof n) != ssize_t(sizeof n))
            return 0;
        return n;
    }

    // The counter "instructions_per_item" of `st` for the instructions since demarrer(), when
    // the machine counts them.
    void rapporter(benchmark::State& st, double items)
    {
        const std::uint64_t n = arreter();
        if (n > 0 && items > 0)
            st.counters["instructions_per_item"] = double(n) / items;
    }

private:
    int fd_ = -1;
};

}
