// The frame hand-over between the program and the window, with a window in
// memory in place of the real one.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "draw.h"
#include "frames.h"
#include "image.h"
#include "memory_window.h"

namespace {

// A new w x h screen, filled with colour by a drawing operation, so that
// the screen's damage knows of it.
platform::Image& screen_of(int32_t w, int32_t h, uint32_t colour) {
    // The handle is not returned, so a test reaches the image through the reference alone, and as
    // the current screen.
    const int32_t handle = func__newimage(w, h, 32);
    sub_screen(handle);
    // Box corners are inclusive: a 3 x 2 screen is filled from (0, 0) to (2, 1), hence the minus
    // ones.
    sub_line(0, 0, float(w - 1), float(h - 1), colour, platform::BOX_FILLED);
    return *platform::image_of(handle);
}

}  // namespace

TEST(Frames, UntilTheFirstDisplayTheWindowCopiesTheScreenWhenDue) {
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);
    const platform::Image& screen = screen_of(3, 2, 0xFF112233);
    // Nothing was handed over and no automatic turn is due, so this turn has nothing to present.
    EXPECT_FALSE(window.serve(false));
    ASSERT_TRUE(window.serve(true));
    EXPECT_EQ(window.width(), 3);
    EXPECT_EQ(window.height(), 2);
    EXPECT_EQ(window.shown(), screen.pixels);
    // On a screen 3 wide, pixel (2, 1) is at index 1 * 3 + 2 = 5, the one read below.
    sub_line(2, 1, 2, 1, 0xFF445566, platform::LINE);
    ASSERT_TRUE(window.serve(true));
    EXPECT_EQ(window.shown()[5], 0xFF445566u) << "the screen as it stands";
    EXPECT_FALSE(window.serve(true)) << "nothing changed, nothing presented";
    EXPECT_TRUE(platform::presenting_automatically(exchange));
}

TEST(Frames, AfterTheFirstDisplayOnlyFinishedFramesAndTheNewestOfThem) {
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);
    platform::Image& screen = screen_of(30, 20, 0xFF000001);
    platform::hand_over_screen(exchange);
    EXPECT_FALSE(platform::presenting_automatically(exchange));
    sub_line(1, 1, 1, 1, 0xFF000002, platform::LINE);
    sub_line(20, 10, 25, 12, 0xFF000003, platform::BOX_FILLED);
    platform::hand_over_screen(exchange);
    // A copy, since screen refers to live pixels that the next line draws over. Comparing with
    // screen.pixels would test for the wrong picture.
    const std::vector<uint32_t> handed_over = screen.pixels;
    sub_line(0, 0, 29, 19, 0xFF000004, platform::BOX);  // drawn after the hand-over: not shown

    ASSERT_TRUE(window.serve(true));
    EXPECT_EQ(window.shown(), handed_over);
    EXPECT_FALSE(window.serve(true)) << "nothing new";
    EXPECT_EQ(window.shown(), handed_over) << "the frame on show stays";

    // A small change is presented alone.
    platform::hand_over_screen(exchange);
    window.serve();
    // The counter only grows, so the baseline is read after the border box above has been handed
    // over and served. Otherwise its pixels would count as part of the small change.
    const int64_t before = window.presented_pixels;
    sub_line(5, 5, 7, 6, 0xFF000005, platform::BOX_FILLED);
    platform::hand_over_screen(exchange);
    window.serve();
    EXPECT_EQ(window.shown(), screen.pixels);
    // Columns 5 to 7 by rows 5 to 6 make 3 * 2 = 6 pixels, against 600 for the whole 30 x 20
    // screen.
    EXPECT_EQ(window.presented_pixels - before, 6);
}

TEST(Frames, ANewScreenSizeIsAskedOfTheWindowAndTheFrameWaitsForIt) {
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);
    screen_of(3, 2, 0xFF000001);
    platform::hand_over_screen(exchange);
    const platform::Image& bigger = screen_of(50, 40, 0xFF000002);
    platform::hand_over_screen(exchange);  // returns once the window has answered
    window.serve();
    EXPECT_EQ(window.width(), 50);
    EXPECT_EQ(window.height(), 40);
    EXPECT_EQ(window.shown(), bigger.pixels);

    // A window held smaller than asked shows what fits, and is not asked
    // again for every frame.
    window.max_width = 20;
    // The window answers 60 x 10 with min(60, 20) = 20 by 10, so columns 20 to 59 have no place on
    // its surface.
    const platform::Image& wide = screen_of(60, 10, 0xFF000003);
    platform::hand_over_screen(exchange);
    // The second frame of the same size, drawn right across the cut at column 20, must get through
    // without another ask.
    sub_line(0, 0, 59, 0, 0xFF000004, platform::LINE);
    platform::hand_over_screen(exchange);
    window.serve();
    EXPECT_EQ(window.width(), 20);
    // One ask each for 3 x 2, 50 x 40 and 60 x 10. The fourth frame adds none, though the window
    // is still narrower than its screen.
    EXPECT_EQ(window.resizes, 3);
    // The rows differ in length, 20 pixels in the window and 60 on the screen, so the pictures are
    // compared pixel by pixel and not as whole vectors.
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(window.shown()[size_t(y * 20 + x)], wide.row(y)[x]) << x << "," << y;
}

TEST(Frames, ALostSurfaceIsTakenAnewAndFilledWholeByTheNextFrame) {
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);
    platform::Image& screen = screen_of(16, 9, 0xFF000001);
    platform::hand_over_screen(exchange);
    window.serve();
    // The next present with this flag set clears it and returns false, copying nothing to the
    // picture shown.
    window.lose_surface = true;
    sub_line(3, 3, 3, 3, 0xFF000002, platform::LINE);
    platform::hand_over_screen(exchange);
    window.serve();
    // The first ask was for the first frame and the second replaces the lost surface, although the
    // size is 16 x 9 both times.
    EXPECT_EQ(window.resizes, 2);
    // Nothing was drawn since the last hand-over, yet the frame has to cover everything: the new
    // surface starts as 0xDEADBEEF, which would show wherever only damage was copied.
    platform::hand_over_screen(exchange);
    window.serve();
    EXPECT_EQ(window.shown(), screen.pixels);

    // A window that lost its picture on the screen presents all of it.
    const int64_t before = window.presented_pixels;
    // The second argument asks for a redraw, so all 144 pixels are presented with no new frame and
    // no drawing in between.
    ASSERT_TRUE(window.serve(false, true));
    EXPECT_EQ(window.presented_pixels - before, 16 * 9);
}

TEST(Frames, DisplayWithoutAScreenHandsNothingOverButEndsAutomaticPresentation) {
    platform::FrameExchange exchange;
    MemoryWindow window(exchange);
    const int32_t handle = func__newimage(3, 2, 32);
    sub_screen(handle);
    // Frees the image that is the current screen, which leaves the hand-over below with nothing to
    // copy.
    sub__freeimage(handle);
    platform::hand_over_screen(exchange);
    // An automatic turn is due here, but there is no screen to copy and no finished frame.
    EXPECT_FALSE(window.serve(true));
    EXPECT_FALSE(platform::presenting_automatically(exchange));
}

// No MemoryWindow is made, so no thread serves this exchange. A hand-over that waited for an
// answer about the size would hang the test here.
TEST(Frames, WithoutAWindowAHandOverNeitherCopiesNorWaits) {
    platform::FrameExchange exchange;
    screen_of(3, 2, 0xFF000001);
    platform::hand_over_screen(exchange);
    EXPECT_FALSE(platform::presenting_automatically(exchange));
    EXPECT_EQ(exchange.target.pixels, nullptr);
}
