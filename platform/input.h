// Mouse messages and key events: queued by the window thread, taken by the
// program thread.
//
// A mouse message is queued for every movement and every button change; it
// holds the position and the state of all buttons after it. The program
// moves through the queue with func__mouseinput and reads the message it
// stands on (the current one) with func__mousex, func__mousey and
// func__mousebutton, so draining the queue leaves the newest current. Before
// any mouse event the current message is (0, 0) with no button down; before
// the window has shown any frame the position reads -1.
//
// Positions are window pixels, which are screen pixels 1:1. Each is clamped
// into the frame that the window shows when it is queued (while a button is
// held the window keeps getting positions from outside itself), and again
// into the screen when it is read, since the screen may have changed size
// since.
//
// Key events are +code for each press (auto-repeats too) and -code for each
// release; the codes are in keys.h.
//
// Both queues are bounded, so a program that stops reading cannot make the
// window thread's memory grow without end:
//   mouse: when full, the oldest message is dropped to make room, so the
//          newest position and buttons always get through;
//   keys:  when full, the new event is dropped, so the events already
//          queued keep their order and none of them is lost.
//
// The queues and their functions need no SDL, so tests drive them directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

namespace platform {

enum mouse_button_bits : uint8_t { MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 4 };

struct MouseMessage {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t buttons = 0;  // mouse_button_bits
};

constexpr size_t mouse_queue_capacity = 4096;
constexpr size_t key_queue_capacity = 512;

struct MouseQueue {
    std::mutex mutex;
    std::deque<MouseMessage> queued;  // oldest first
    MouseMessage current;
    bool frame_shown = false;
    int32_t shown_width = 0;
    int32_t shown_height = 0;
};

struct KeyQueue {
    std::mutex mutex;
    std::deque<int32_t> queued;  // oldest first
    uint64_t presses = 0;        // presses that were not auto-repeats
};

// The queues between the window and the program.
MouseQueue& mouse_queue();
KeyQueue& key_queue();

// Window thread: the window now shows a frame of this size.
void note_frame_shown(MouseQueue& queue, int32_t width, int32_t height);

// Window thread: queues a message, its position clamped into the frame shown.
void queue_mouse(MouseQueue& queue, int32_t x, int32_t y, uint8_t buttons);

// Program thread: moves to the next queued message; false when none is left.
bool next_mouse(MouseQueue& queue);

// Program thread: the current message, or nothing before any frame was shown.
std::optional<MouseMessage> current_mouse(MouseQueue& queue);

// Window thread: queues +code for a press or -code for a release; code 0 is
// ignored.
void queue_key(KeyQueue& queue, int32_t code, bool repeat);

// Program thread: the oldest key event taken off the queue, 0 if none.
int32_t take_key(KeyQueue& queue);

// Presses counted so far, auto-repeats not included.
uint64_t key_presses(KeyQueue& queue);

}  // namespace platform

// -1 after moving to the next queued mouse message, 0 when none is left.
int32_t func__mouseinput();

// The current message's position in screen pixels; -1 before the window has
// shown a frame.
float func__mousex();
float func__mousey();

// -1 while the button (1 left, 2 right, 3 middle) is down in the current
// message, else 0.
int32_t func__mousebutton(int32_t button);

// The oldest key event: +code per press, -code per release, 0 if none.
int32_t func__keyhit();

// Waits for the next key press: presses before the call, auto-repeats of a
// key already held and mouse buttons do not count. Ends the program instead
// when the window is closed meanwhile.
void sub_sleep();
