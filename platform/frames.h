// The frame hand-over: how pictures of the screen reach the window.
//
// The window lends the exchange the pixels it shows (its window surface) as
// a FrameTarget, and frames are copied straight into them: only what changed
// on the screen since the copy before (the screen's damage), and the window
// then presents only the rectangles written since it last presented. No
// whole frame is copied a second time and no frame is kept beside the
// target, so the screen and the target are the only pictures of it.
//
// Until the program's first sub__display the window copies the screen
// itself, every 32 ms under screen_mutex(), so a frame may show a drawing
// half done (automatic presentation). The first sub__display ends that; from
// then on the window shows only frames that the program has finished:
// sub__display copies into the target and the window presents at its next
// refresh. Frames handed over faster than the window presents simply add to
// what it presents next, so it shows the newest.
//
// The exchange's mutex guards the target's pixels: the program copies into
// them, and the window presents them, only while holding it, so the window
// never presents a frame half copied. The program waits only for a
// presentation under way, and the window only for a copy under way.
//
// The target must take the screen's size. When sub__display meets a screen
// of a size it has not asked for, it asks the window for a target of that
// size and waits for the answer; the window gives what it can (a target
// smaller than asked, or none), the copy keeping to what fits.
//
// No SDL here: the window side comes in as two functions, and tests bring
// their own.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "damage.h"

namespace platform {

struct Image;

// Pixel memory that the window shows, width x height, rows pitch bytes
// apart. convert copies a block of 0xAARRGGBB pixels into it in the
// target's own format; without it, the target's pixels are 32-bit words
// that take 0xAARRGGBB as it is (only red, green and blue are shown).
struct FrameTarget {
    void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    size_t pitch = 0;
    size_t bytes_per_pixel = 4;
    std::function<void(const uint32_t* from, size_t from_pitch, void* to, size_t to_pitch, int32_t width,
                       int32_t height)>
        convert;
};

// A target of 0xAARRGGBB words, rows width words apart, as memory that
// stands in for a window is.
FrameTarget word_target(uint32_t* pixels, int32_t width, int32_t height);

// What the window does for the exchange, on the window thread.
struct WindowSide {
    // Takes the size asked for, as far as it can, and answers the pixels it
    // now shows; a target without pixels when it has none.
    std::function<FrameTarget(int32_t width, int32_t height)> resize;
    // Shows the rectangles of the target given; false when the target is
    // no longer what the window shows (its pixels are then given up, and
    // the window is asked again for the size it has).
    std::function<bool(const FrameTarget& target, std::span<const Rect> rects)> present;
};

constexpr auto automatic_present_interval = std::chrono::milliseconds(32);

struct FrameExchange {
    std::mutex mutex;            // guards all below and the target's pixels
    bool automatic = true;       // until the first sub__display
    bool served = false;         // a window serves the exchange, or will
    FrameTarget target;
    bool target_blank = true;    // holds no frame yet: the next copy is whole
    int32_t asked_width = 0;     // the size last asked of the window
    int32_t asked_height = 0;
    bool answered = true;        // the window has answered that ask
    DamageList unshown;          // written to the target, not yet presented
};

// The window's exchange.
FrameExchange& frame_exchange();

// A window is opening and will serve the exchange: hand-overs from now on
// wait for it to answer instead of finding no window.
void expect_window(FrameExchange& exchange);

// Program thread: copies the finished screen into the window's target
// (nothing when there is no screen or no window) and ends automatic
// presentation. On a screen of a size not asked for yet it first asks the
// window and waits for its answer; a close request meanwhile ends the
// program.
void hand_over_screen(FrameExchange& exchange);

// Window thread, on every turn of its loop: answers an ask for a size; while
// presentation is automatic, copies the screen when automatic_due is set;
// presents what has been written since it last presented, or the whole
// target when redraw is set. Answers whether it presented anything.
bool serve_frames(FrameExchange& exchange, bool automatic_due, bool redraw, const WindowSide& window);

// Window thread: whether the window still copies the screen itself.
bool presenting_automatically(FrameExchange& exchange);

}  // namespace platform

// Hands the finished screen to the window, which shows it at its next
// refresh. The first call ends the automatic presentation.
void sub__display();
