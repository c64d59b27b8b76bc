// The mouse and key queues, and the key codes.
#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <vector>

#include "image.h"
#include "input.h"
#include "keys.h"

using platform::MOUSE_LEFT;
using platform::MOUSE_RIGHT;
using platform::MouseQueue;

namespace {

// Empties the queue. next_mouse has to come before each read, because it is what makes the next
// message current. Reading first would give the old message and miss the last.
std::vector<int32_t> drained_x(MouseQueue& q) {
    std::vector<int32_t> xs;
    while (platform::next_mouse(q)) xs.push_back(platform::current_mouse(q)->x);
    return xs;
}

}  // namespace

TEST(MouseQueue, NoPositionBeforeAFrameIsShownThenOriginBeforeAnyEvent) {
    MouseQueue q;
    EXPECT_FALSE(platform::current_mouse(q));
    // Until a frame size is noted there is nothing to clamp a position into, so there is no
    // current message. Noting one makes the origin current.
    platform::note_frame_shown(q, 640, 400);
    const platform::MouseMessage m = *platform::current_mouse(q);
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.buttons, 0);
    // The origin is not a queued message, so there is still nothing to move on to.
    EXPECT_FALSE(platform::next_mouse(q));
}

TEST(MouseQueue, DrainingVisitsEachMessageInOrderAndLeavesTheNewestCurrent) {
    MouseQueue q;
    platform::note_frame_shown(q, 640, 400);
    platform::queue_mouse(q, 1, 10, 0);
    platform::queue_mouse(q, 2, 20, MOUSE_LEFT);
    platform::queue_mouse(q, 3, 30, MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_EQ(drained_x(q), (std::vector<int32_t>{1, 2, 3}));
    const platform::MouseMessage m = *platform::current_mouse(q);
    EXPECT_EQ(m.y, 30);
    EXPECT_EQ(m.buttons, MOUSE_LEFT | MOUSE_RIGHT);
    EXPECT_FALSE(platform::next_mouse(q)) << "an empty queue keeps the current message";
    EXPECT_EQ(platform::current_mouse(q)->x, 3);
}

TEST(MouseQueue, PositionsAreClampedIntoTheFrameShownWhenQueued) {
    MouseQueue q;
    platform::note_frame_shown(q, 640, 400);
    // In a 640 x 400 frame, (-5, 500) becomes (0, 399).
    platform::queue_mouse(q, -5, 500, MOUSE_LEFT);
    // The frame shrinks while the first message still waits. That message keeps its y of 399,
    // where clamping on reading would give 49. The second, (700, -1), becomes (99, 0).
    platform::note_frame_shown(q, 100, 50);
    platform::queue_mouse(q, 700, -1, MOUSE_LEFT);
    ASSERT_TRUE(platform::next_mouse(q));
    EXPECT_EQ(platform::current_mouse(q)->x, 0);
    EXPECT_EQ(platform::current_mouse(q)->y, 399);
    ASSERT_TRUE(platform::next_mouse(q));
    EXPECT_EQ(platform::current_mouse(q)->x, 99);
    EXPECT_EQ(platform::current_mouse(q)->y, 0);
}

TEST(MouseQueue, AFullQueueDropsItsOldestMessages) {
    MouseQueue q;
    // The x positions serve as serial numbers below, so the frame is made 1048576 wide to keep
    // clamping from altering them.
    platform::note_frame_shown(q, 1 << 20, 1);
    const int32_t extra = 10;
    for (int32_t i = 0; i < int32_t(platform::mouse_queue_capacity) + extra; ++i) platform::queue_mouse(q, i, 0, 0);
    const std::vector<int32_t> xs = drained_x(q);
    ASSERT_EQ(xs.size(), platform::mouse_queue_capacity);
    // Messages 0 to 9 were pushed out by the ten extra ones, so the oldest left is number 10.
    EXPECT_EQ(xs.front(), extra);
    EXPECT_EQ(xs.back(), int32_t(platform::mouse_queue_capacity) + extra - 1) << "the newest gets through";
}

// The first checks need the shared queue untouched: a test that noted a frame on it earlier in the
// same process would make them fail.
TEST(MouseCalls, ReadTheCurrentMessageClampedIntoTheScreen) {
    // The window's own queue, as the program reads it.
    EXPECT_EQ(func__mousex(), -1.0f) << "before any frame is shown";
    EXPECT_EQ(func__mousey(), -1.0f);
    EXPECT_EQ(func__mousebutton(1), 0);

    MouseQueue& q = platform::mouse_queue();
    platform::note_frame_shown(q, 640, 400);
    EXPECT_EQ(func__mousex(), 0.0f) << "before any mouse event";
    EXPECT_EQ(func__mousey(), 0.0f);

    // Positions are clamped twice, into the 640 x 400 frame when queued and into this 100 x 50
    // screen when read. Both messages below fit the frame, so the changes seen come from the
    // second clamp: x 300 reads as 99 and y 300 as 49.
    sub_screen(func__newimage(100, 50, 32));  // smaller than the frame shown
    platform::queue_mouse(q, 300, 20, MOUSE_LEFT);
    platform::queue_mouse(q, 30, 300, MOUSE_RIGHT);
    EXPECT_EQ(func__mouseinput(), -1);
    EXPECT_EQ(func__mousex(), 99.0f);
    EXPECT_EQ(func__mousey(), 20.0f);
    // A held button reads as -1, not 1. Button 1 is MOUSE_LEFT and button 2 is MOUSE_RIGHT.
    EXPECT_EQ(func__mousebutton(1), -1);
    EXPECT_EQ(func__mousebutton(2), 0);
    EXPECT_EQ(func__mouseinput(), -1);
    // The queue is empty now, and the second message stays current for the reads that follow.
    EXPECT_EQ(func__mouseinput(), 0);
    EXPECT_EQ(func__mousex(), 30.0f);
    EXPECT_EQ(func__mousey(), 49.0f);
    EXPECT_EQ(func__mousebutton(1), 0);
    EXPECT_EQ(func__mousebutton(2), -1);
    for (int32_t other : {0, 4, -1}) EXPECT_EQ(func__mousebutton(other), 0) << other;
}

TEST(KeyQueue, EventsComeOutOldestFirstAndPressesCountWithoutRepeats) {
    platform::KeyQueue q;
    platform::queue_key(q, 'a', false);
    // The last argument marks a repeat, which is queued like a press but not counted as one.
    platform::queue_key(q, 'a', true);
    platform::queue_key(q, -'a', false);
    // Code 0 is not queued, since take_key answers 0 for an empty queue. That is why 27 follows
    // -97 directly below.
    platform::queue_key(q, 0, false);
    platform::queue_key(q, 27, false);
    for (int32_t expected : {97, 97, -97, 27, 0, 0}) EXPECT_EQ(platform::take_key(q), expected);
    // The first 'a' and 27 count. The repeat, the release (a negative code) and the 0 do not.
    EXPECT_EQ(platform::key_presses(q), 2u);
}

TEST(KeyQueue, AFullQueueDropsNewEventsButStillCountsPresses) {
    platform::KeyQueue q;
    const int32_t extra = 5;
    // Codes start at 1 because 0 would not be queued. Unlike the mouse queue, this one keeps its
    // oldest entries, so 1 up to the capacity come out and the last five are lost.
    for (int32_t i = 1; i <= int32_t(platform::key_queue_capacity) + extra; ++i) platform::queue_key(q, i, false);
    for (int32_t i = 1; i <= int32_t(platform::key_queue_capacity); ++i) ASSERT_EQ(platform::take_key(q), i);
    EXPECT_EQ(platform::take_key(q), 0);
    EXPECT_EQ(platform::key_presses(q), platform::key_queue_capacity + extra);
}

TEST(KeyCodes, AsciiWhereTheKeyHasItElseTwoHundredFiftySixPlusItsUsage) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        int32_t code;
    };
    // F1 has usage 58, giving 256 + 58 = 314, and left shift has 225, giving 481. Keypad keys take
    // the character they type. An unknown key gives 0, not 256, so it is never taken for a real
    // key.
    const Case cases[] = {
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},  {SDLK_a, SDL_SCANCODE_A, 97},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},    {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8}, {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 127}, {SDLK_1, SDL_SCANCODE_1, 49},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13}, {SDLK_KP_7, SDL_SCANCODE_KP_7, '7'},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, '+'}, {SDLK_F1, SDL_SCANCODE_F1, 314},
        {SDLK_F12, SDL_SCANCODE_F12, 325},       {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 335},
        {SDLK_UP, SDL_SCANCODE_UP, 338},         {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 481},
        {SDLK_RALT, SDL_SCANCODE_RALT, 486},     {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::key_code(c.sym, c.scancode), c.code) << c.sym;
    // A letter of a layout beyond ASCII has a code of its key.
    EXPECT_EQ(platform::key_code(0xE9, SDL_SCANCODE_2), 256 + SDL_SCANCODE_2);
}
