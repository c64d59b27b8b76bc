// The window: SDL on the main thread, with its event loop and presentation.
//
// Opens the 640 x 400 window titled "Untitled" on the start-up text screen,
// runs the program on a thread of its own and then serves the window: it
// queues mouse and key events (input.h), shows what the frame hand-over
// gives it (frames.h) 1:1 and in red, green and blue only, takes the size of
// each frame it shows, sets the title the program asks for, and turns the
// window's close button, Alt+F4, the window manager's delete request, SIGINT
// and SIGTERM into a close request (process.h). The window disappears at the
// request; the process ends once the program thread is parked in end().
//
// Frames go through the window surface, without OpenGL or textures: it is
// the quickest path under a software-only X server, and sets no limit on a
// frame's size but the X server's own.
#pragma once

namespace platform {

// Answers 1 when the window cannot be opened, after saying why on standard
// error. Once the window is open it never returns: when the program has
// parked in end(), the window disappears and the process ends with exit
// code 0, running no destructors (exit_process).
int run_window(void (*program)());

}  // namespace platform
