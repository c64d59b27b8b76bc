// The process: command line, window title, the close request, waiting, and
// the orderly end.
//
// Two things end the program. Its own orderly end sets close_program to 1
// and calls end(). A close request from the window (close button, Alt+F4, a
// window manager's delete request, SIGINT or SIGTERM) sets close_program as
// well, and the program then ends at its next window-side call: each of them
// (text screen, input, pacing, presentation, the calls below) checks the flag
// on entry, and sub_sleep and sub__limit also wake from their wait for it.
// Either way end() parks the program thread for good and tells the window
// thread, which closes the window and ends the process with exit code 0.
// The image and drawing calls do not check the flag, so a close that comes
// during a long load takes effect when the load is done.
//
// The window thread is told through a wake function that the window
// registers (set_window_wake); nothing here needs SDL.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace platform {

using Clock = std::chrono::steady_clock;

// The arguments after the program's name, joined by single blanks; empty
// arguments count too, so two empty ones give one blank.
std::string join_arguments(int argc, const char* const* argv);

// Keeps the command line for func_command. Called once, before the program
// thread starts.
void keep_arguments(int argc, const char* const* argv);

// Makes the folder of the running program file the current directory, so
// that a relative path names a file beside the program. Leaves the current
// directory as it is when the program file cannot be found.
void enter_program_folder();

// The window registers how to wake its event loop from another thread, and
// registers nullptr before it goes: that waits for a wake on its way, and
// waking does nothing from then on, as it does before the first one.
void set_window_wake(void (*wake)());
void wake_window();

// Window thread: the title asked for since the last call, if any.
std::optional<std::string> take_title();

// Window thread: a close request. Raises close_program and wakes every wait.
void request_close();

// Window thread: the program thread has reached end() and is parked.
bool program_parked();

// Ends the program here when a close has been requested.
void end_if_closing();

// Wakes the program thread when it waits, so that it checks again what it
// waits for. Call after changing it.
void wake_waiters();

// Program thread: waits until done() holds or the deadline passes
// (Clock::time_point::max() waits without a deadline). done() is checked at
// the start and after every wake. A close request ends the program instead.
void wait_until(Clock::time_point deadline, const std::function<bool()>& done);

// Flushes the standard streams and ends the process at once with the code,
// running no destructors: the program thread may still be parked in end().
[[noreturn]] void exit_process(int code);

}  // namespace platform

// The arguments after the program's name, joined by single blanks; empty if
// none.
std::string func_command();

// Sets the window title without waiting; the window shows it at its next
// refresh.
void sub__title(const std::string& text);

// The close request: 1 once the program or the window has asked to end.
extern std::atomic<int32_t> close_program;

// The orderly end: parks the program thread; the window closes and the
// process ends with exit code 0. Never returns.
[[noreturn]] void end();
