// The frame hand-over: see frames.h.
#include "frames.h"

#include <algorithm>
#include <cstring>

#include "image.h"
#include "process.h"

namespace platform {
namespace {

// Copies r of the screen into the target; r lies within both.
void copy_rect(const FrameTarget& target, const Image& screen, const Rect& r) {
    const uint32_t* from = screen.row(r.y0) + r.x0;
    const size_t from_pitch = size_t(screen.width) * sizeof(uint32_t);
    auto* to = static_cast<unsigned char*>(target.pixels) + size_t(r.y0) * target.pitch +
               size_t(r.x0) * target.bytes_per_pixel;
    const int32_t width = r.x1 - r.x0, height = r.y1 - r.y0;
    if (target.convert) {
        target.convert(from, from_pitch, to, target.pitch, width, height);
        return;
    }
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(to + size_t(y) * target.pitch, from + size_t(y) * size_t(screen.width),
                    size_t(width) * sizeof(uint32_t));
}

// Brings the target up to the screen: the screen's damage, or all that fits
// when the target is blank (or on the reference path). The caller holds the
// exchange's mutex and is the damage's one reader.
void copy_screen(FrameExchange& exchange, const Image& screen) {
    const FrameTarget& target = exchange.target;
    const Rect fits{0, 0, std::min(screen.width, target.width), std::min(screen.height, target.height)};
    if (target.pixels && !fits.empty()) {
        DamageList copied;
        if (exchange.target_blank || reference_paths()) {
            copied.add(fits);
        } else {
            for (const Rect& r : screen_damage().rects()) copied.add(intersection(r, fits));
        }
        for (const Rect& r : copied.rects()) copy_rect(target, screen, r);
        exchange.unshown.add(copied);
        exchange.target_blank = false;
    }
    screen_damage().clear();
}

// The window's answer to a size: a new target, blank.
void take_target(FrameExchange& exchange, const WindowSide& window, int32_t width, int32_t height) {
    exchange.target = window.resize(width, height);
    exchange.target_blank = true;
    exchange.unshown.clear();
}

// Automatic presentation: the screen as it stands, in a target of its size.
// The screen's lock is held only to copy, not while the window takes a new
// size, so that the program draws on meanwhile.
void copy_screen_as_it_stands(FrameExchange& exchange, const WindowSide& window) {
    int32_t width = 0, height = 0;
    {
        std::lock_guard screen_lock(screen_mutex());
        const Image* screen = screen_image();
        if (!screen) return;
        width = screen->width;
        height = screen->height;
    }
    if (width != exchange.asked_width || height != exchange.asked_height) {
        exchange.asked_width = width;
        exchange.asked_height = height;
        take_target(exchange, window, width, height);
    }
    // The screen may have changed since: the copy keeps to what fits, and
    // the next turn asks for the new size.
    std::lock_guard screen_lock(screen_mutex());
    if (const Image* screen = screen_image()) copy_screen(exchange, *screen);
}

}  // namespace

FrameTarget word_target(uint32_t* pixels, int32_t width, int32_t height) {
    FrameTarget target;
    target.pixels = pixels;
    target.width = width;
    target.height = height;
    target.pitch = size_t(width) * sizeof(uint32_t);
    return target;
}

FrameExchange& frame_exchange() {
    static FrameExchange exchange;
    return exchange;
}

void expect_window(FrameExchange& exchange) {
    std::lock_guard lock(exchange.mutex);
    exchange.served = true;
}

void hand_over_screen(FrameExchange& exchange) {
    // The program thread is the screen's only writer, so it reads it without
    // the lock, and the damage is its own to read once presentation is no
    // longer automatic.
    const Image* screen = screen_image();
    std::unique_lock lock(exchange.mutex);
    exchange.automatic = false;
    if (!screen || !exchange.served) return;
    if (screen->width != exchange.asked_width || screen->height != exchange.asked_height) {
        exchange.asked_width = screen->width;
        exchange.asked_height = screen->height;
        exchange.answered = false;
        lock.unlock();
        wake_window();
        wait_until(Clock::time_point::max(), [&exchange] {
            std::lock_guard answer_lock(exchange.mutex);
            return exchange.answered;
        });
        lock.lock();
    }
    copy_screen(exchange, *screen);
}

bool serve_frames(FrameExchange& exchange, bool automatic_due, bool redraw, const WindowSide& window) {
    bool answered_now = false, presented = false;
    {
        std::lock_guard lock(exchange.mutex);
        exchange.served = true;
        if (exchange.automatic) {
            if (automatic_due) copy_screen_as_it_stands(exchange, window);
        } else if (!exchange.answered) {
            take_target(exchange, window, exchange.asked_width, exchange.asked_height);
            exchange.answered = answered_now = true;
        }
        const FrameTarget& target = exchange.target;
        if (redraw && !exchange.target_blank) exchange.unshown.add({0, 0, target.width, target.height});
        if (target.pixels && !exchange.unshown.empty()) {
            presented = true;
            if (!window.present(target, exchange.unshown.rects()))
                take_target(exchange, window, exchange.asked_width, exchange.asked_height);
        }
        exchange.unshown.clear();
    }
    if (answered_now) wake_waiters();
    return presented;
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
