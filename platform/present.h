// The window: SDL on the main thread, with its event loop and presentation.
//
// Runs the program on a thread of its own on the start-up text screen,
// opens the 640 x 400 window titled "Untitled" showing it, and then serves
// the window: it queues mouse and key events (input.h), shows what the
// frame hand-over gives it (frames.h) 1:1 and in red, green and blue only
// through its window surface (surface.h), takes the size of each screen it
// shows, sets the title the program asks for, and turns the window's close
// button, Alt+F4, the window manager's delete request, SIGINT and SIGTERM
// into a close request (process.h). The window disappears at the request;
// the process ends once the program thread is parked in end().
#pragma once

namespace platform {

// Never returns. The program starts at once, on the text screen, while the
// window opens. When the window cannot be opened it says why on standard
// error and ends the process with exit code 1; once it is open, the window
// disappears when the program has parked in end(), and the process ends
// with exit code 0. Either way no destructors run (exit_process), since the
// program thread is still running or parked.
[[noreturn]] void run_window(void (*program)());

}  // namespace platform
