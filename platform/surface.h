// The window surface as the frame hand-over's window side (frames.h).
//
// Frames go into the window surface's own pixels, without OpenGL or
// textures: it is the quickest path under a software-only X server, its
// pixels need no copy of their own, and it sets no limit on a frame's size
// but the X server's. Presenting sends only the rectangles written.
#pragma once

#include "frames.h"

struct SDL_Window;

namespace platform {

// resize gives the window the size asked for and answers its surface;
// present updates the rectangles on the window and tells the mouse queue
// the size of the frame shown. Window thread only.
WindowSide window_surface_side(SDL_Window* window);

}  // namespace platform
