// Mouse and key queues: see input.h.
#include "input.h"

#include <algorithm>

#include "image.h"
#include "process.h"

namespace platform {

MouseQueue& mouse_queue() {
    static MouseQueue q;
    return q;
}

KeyQueue& key_queue() {
    static KeyQueue q;
    return q;
}

void note_frame_shown(MouseQueue& queue, int32_t width, int32_t height) {
    std::lock_guard lock(queue.mutex);
    queue.frame_shown = true;
    queue.shown_width = width;
    queue.shown_height = height;
}

void queue_mouse(MouseQueue& queue, int32_t x, int32_t y, uint8_t buttons) {
    std::lock_guard lock(queue.mutex);
    // Until a frame is shown both sizes are 0, so the inner max keeps the upper bound at 0;
    // std::clamp is undefined when its upper bound lies below its lower one. With a 640 wide
    // frame, x = 700 is stored as 639 and x = -5 as 0.
    const MouseMessage message{std::clamp(x, 0, std::max(queue.shown_width - 1, 0)),
                               std::clamp(y, 0, std::max(queue.shown_height - 1, 0)), buttons};
    if (queue.queued.size() == mouse_queue_capacity) queue.queued.pop_front();
    queue.queued.push_back(message);
}

bool next_mouse(MouseQueue& queue) {
    std::lock_guard lock(queue.mutex);
    // An empty queue leaves current untouched, so the last message taken stays readable after a
    // drain.
    if (queue.queued.empty()) return false;
    queue.current = queue.queued.front();
    queue.queued.pop_front();
    return true;
}

std::optional<MouseMessage> current_mouse(MouseQueue& queue) {
    std::lock_guard lock(queue.mutex);
    if (!queue.frame_shown) return std::nullopt;
    return queue.current;
}

void queue_key(KeyQueue& queue, int32_t code, bool repeat) {
    if (code == 0) return;
    std::lock_guard lock(queue.mutex);
    // Counted before the capacity check, so a press that a full queue drops still ends sub_sleep.
    if (code > 0 && !repeat) ++queue.presses;
    if (queue.queued.size() < key_queue_capacity) queue.queued.push_back(code);
}

int32_t take_key(KeyQueue& queue) {
    std::lock_guard lock(queue.mutex);
    if (queue.queued.empty()) return 0;
    const int32_t code = queue.queued.front();
    queue.queued.pop_front();
    return code;
}

uint64_t key_presses(KeyQueue& queue) {
    std::lock_guard lock(queue.mutex);
    return queue.presses;
}

}  // namespace platform

using namespace platform;

namespace {

// The current message's coordinate, clamped into the screen's extent; -1
// before the window has shown a frame.
float mouse_coordinate(int32_t MouseMessage::*coordinate, int32_t Image::*extent) {
    end_if_closing();
    const std::optional<MouseMessage> message = current_mouse(mouse_queue());
    if (!message) return -1;
    int32_t v = (*message).*coordinate;
    // Only the upper bound needs checking, as queue_mouse stores nothing below 0. If the screen is
    // now 320 wide, a queued x of 500 reads as 319.
    if (const Image* screen = screen_image()) v = std::min(v, screen->*extent - 1);
    return float(v);
}

}  // namespace

int32_t func__mouseinput() {
    end_if_closing();
    return next_mouse(mouse_queue()) ? -1 : 0;
}

float func__mousex() { return mouse_coordinate(&MouseMessage::x, &Image::width); }

float func__mousey() { return mouse_coordinate(&MouseMessage::y, &Image::height); }

int32_t func__mousebutton(int32_t button) {
    end_if_closing();
    const std::optional<MouseMessage> message = current_mouse(mouse_queue());
    // The range check must come before the shift below, where button 0 would give a negative
    // count. Buttons 1, 2 and 3 give bits 1, 2 and 4, matching mouse_button_bits.
    if (!message || button < 1 || button > 3) return 0;
    const uint8_t bit = uint8_t(1u << (button - 1));
    return (message->buttons & bit) ? -1 : 0;
}

int32_t func__keyhit() {
    end_if_closing();
    return take_key(key_queue());
}

void sub_sleep() {
    end_if_closing();
    KeyQueue& keys = key_queue();
    // Waiting on the count rather than the queue leaves key events in place for func__keyhit. A
    // press that lands between this read and the wait is still noticed, since wait_until tests the
    // condition before it sleeps.
    const uint64_t seen = key_presses(keys);
    wait_until(Clock::time_point::max(), [&] { return key_presses(keys) != seen; });
}
