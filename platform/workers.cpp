// Workers: see workers.h.
#include "workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform {
namespace {

struct Pool {
    std::mutex mutex;                  // guards all but next
    std::condition_variable wake;      // a new job
    std::condition_variable finished;  // the last helper is done with it
    uint64_t job = 0;                  // counts the jobs given out
    const std::function<void(size_t, size_t)>* part = nullptr;
    size_t parts = 0;
    std::atomic<size_t> next{0};       // the next part to take
    size_t helpers = 0;
    size_t busy = 0;                   // helpers not yet done with the job
};

// Never destroyed: the helpers wait on it until the process ends.
Pool& pool() {
    static Pool* const p = new Pool;
    return *p;
}

void take_parts(Pool& p, size_t worker) {
    for (size_t i; (i = p.next.fetch_add(1)) < p.parts;) (*p.part)(worker, i);
}

void help(Pool& p, size_t worker) {
    uint64_t done = 0;
    std::unique_lock lock(p.mutex);
    for (;;) {
        p.wake.wait(lock, [&] { return p.job != done; });
        done = p.job;
        lock.unlock();
        take_parts(p, worker);
        lock.lock();
        if (--p.busy == 0) p.finished.notify_one();
    }
}

}  // namespace

size_t worker_count() {
    static const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, max_workers);
    return count;
}

void share_out(size_t parts, const std::function<void(size_t worker, size_t i)>& part) {
    if (worker_count() == 1 || parts < 2) {
        for (size_t i = 0; i < parts; ++i) part(0, i);
        return;
    }
    Pool& p = pool();
    {
        std::lock_guard lock(p.mutex);
        for (; p.helpers + 1 < worker_count(); ++p.helpers) std::thread(help, std::ref(p), p.helpers + 1).detach();
        p.part = &part;
        p.parts = parts;
        p.next = 0;
        p.busy = p.helpers;
        ++p.job;
    }
    p.wake.notify_all();
    take_parts(p, 0);
    std::unique_lock lock(p.mutex);
    p.finished.wait(lock, [&] { return p.busy == 0; });
}

}  // namespace platform
