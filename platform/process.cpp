// The process: command line, title, close request, waiting and the orderly
// end: see process.h.
#include "process.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

std::atomic<int32_t> close_program{0};

namespace platform {
namespace {

struct Process {
    std::string command_line;           // written before the program starts
    std::atomic<bool> parked{false};

    std::mutex wake_mutex;              // held while waking, so the window
    void (*wake)() = nullptr;           // cannot go while a wake is on its way

    std::mutex title_mutex;
    std::optional<std::string> title;   // asked for, not yet shown

    std::mutex wait_mutex;              // pairs with waiting
    std::condition_variable waiting;
};

Process& process() {
    static Process p;
    return p;
}

}  // namespace

std::string join_arguments(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

void keep_arguments(int argc, const char* const* argv) {
    process().command_line = join_arguments(argc, argv);
}

void enter_program_folder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return;
    std::filesystem::current_path(program.parent_path(), error);
}

void set_window_wake(void (*wake)()) {
    Process& p = process();
    std::lock_guard lock(p.wake_mutex);
    p.wake = wake;
}

void wake_window() {
    Process& p = process();
    std::lock_guard lock(p.wake_mutex);
    if (p.wake) p.wake();
}

std::optional<std::string> take_title() {
    Process& p = process();
    std::lock_guard lock(p.title_mutex);
    return std::exchange(p.title, std::nullopt);
}

void request_close() {
    close_program = 1;
    wake_waiters();
}

bool program_parked() { return process().parked; }

void end_if_closing() {
    if (close_program) end();
}

void wake_waiters() {
    Process& p = process();
    // Taking the lock orders this wake after the waiter's last look at what
    // it waits for, so the wake cannot fall between that look and the wait.
    { std::lock_guard lock(p.wait_mutex); }
    p.waiting.notify_all();
}

void wait_until(Clock::time_point deadline, const std::function<bool()>& done) {
    Process& p = process();
    {
        std::unique_lock lock(p.wait_mutex);
        while (!close_program) {
            if (done()) return;
            if (deadline == Clock::time_point::max()) {
                p.waiting.wait(lock);
            } else if (p.waiting.wait_until(lock, deadline) == std::cv_status::timeout) {
                if (!close_program) return;
            }
        }
    }
    // Outside the lock: end() never returns, and the window thread still
    // needs the lock to wake anyone.
    end();
}

[[noreturn]] void exit_process(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}

}  // namespace platform

using namespace platform;

std::string func_command() {
    end_if_closing();
    return process().command_line;
}

void sub__title(const std::string& text) {
    end_if_closing();
    {
        Process& p = process();
        std::lock_guard lock(p.title_mutex);
        p.title = text;
    }
    wake_window();
}

[[noreturn]] void end() {
    close_program = 1;
    process().parked = true;
    wake_window();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
