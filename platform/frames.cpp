// The frame hand-over: see frames.h.
#include "frames.h"

#include <algorithm>
#include <utility>

#include "image.h"
#include "process.h"

namespace platform {

FrameExchange& frame_exchange() {
    static FrameExchange exchange;
    return exchange;
}

void copy_image(Frame& frame, const Image& image) {
    frame.width = image.width;
    frame.height = image.height;
    frame.pixels.assign(image.pixels.begin(), image.pixels.end());
}

void hand_over_screen(FrameExchange& exchange) {
    // The program thread is the screen's only writer, so it reads it without
    // the lock.
    const Image* screen = screen_image();
    if (screen) copy_image(exchange.program, *screen);
    std::lock_guard lock(exchange.mutex);
    exchange.automatic = false;
    if (!screen) return;
    std::swap(exchange.program, exchange.waiting);
    exchange.has_waiting = true;
}

bool take_frame(FrameExchange& exchange, Frame& shown, bool automatic_due) {
    std::lock_guard lock(exchange.mutex);
    if (exchange.automatic) {
        if (!automatic_due) return false;
        std::lock_guard screen_lock(screen_mutex());
        const Image* screen = screen_image();
        if (!screen) return false;
        copy_image(shown, *screen);
        return true;
    }
    if (!exchange.has_waiting) return false;
    std::swap(exchange.waiting, shown);
    exchange.has_waiting = false;
    return true;
}

bool presenting_automatically(FrameExchange& exchange) {
    std::lock_guard lock(exchange.mutex);
    return exchange.automatic;
}

}  // namespace platform

void sub__display() {
    platform::end_if_closing();
    platform::hand_over_screen(platform::frame_exchange());
    platform::wake_window();
}
