// The frame hand-over: how pictures of the screen reach the window.
//
// Until the program's first sub__display the window shows the screen as it
// stands: every 32 ms it copies the screen under screen_mutex(), so a frame
// may show a drawing half done (automatic presentation). The first
// sub__display ends that; from then on the window shows only frames that the
// program has finished: sub__display copies the screen into a frame of its
// own and hands it over, and the window takes the newest at its next
// refresh. A frame handed over before the window took the one before simply
// replaces it.
//
// Three frames change places and are never shared: the one the program
// copies into, the one waiting for the window, and the one the window shows.
// Neither thread waits for the other's copy, and the window never sees a
// frame the program is still writing.
//
// Everything that passes between the screen and the window goes through
// hand_over_screen and take_frame, the one place to narrow it down to what
// changed. No SDL here: tests drive an exchange of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

struct Image;

struct Frame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB, row after row
};

constexpr auto automatic_present_interval = std::chrono::milliseconds(32);

struct FrameExchange {
    std::mutex mutex;           // guards automatic, waiting and has_waiting
    bool automatic = true;      // until the first sub__display
    bool has_waiting = false;
    Frame waiting;              // handed over, not yet taken
    Frame program;              // the program thread's own, between hand-overs
};

// The window's exchange.
FrameExchange& frame_exchange();

// Copies image into frame, reusing the frame's storage.
void copy_image(Frame& frame, const Image& image);

// Program thread: hands a copy of the screen over (nothing when there is no
// screen) and ends automatic presentation.
void hand_over_screen(FrameExchange& exchange);

// Window thread: puts the picture to show now into shown and says whether
// there is a new one: while presentation is automatic, a copy of the screen
// when automatic_due is set; after it, the newest frame handed over, if it
// has not been taken yet.
bool take_frame(FrameExchange& exchange, Frame& shown, bool automatic_due);

// Window thread: whether the window still copies the screen itself.
bool presenting_automatically(FrameExchange& exchange);

}  // namespace platform

// Hands the finished screen to the window, which shows it at its next
// refresh. The first call ends the automatic presentation.
void sub__display();
