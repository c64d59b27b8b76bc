// The frame hand-over between the program and the window.
#include <gtest/gtest.h>

#include <cstdint>

#include "frames.h"
#include "image.h"

namespace {

// A 3 x 2 screen whose pixels are all colour.
platform::Image& screen_of(uint32_t colour) {
    const int32_t handle = func__newimage(3, 2, 32);
    sub_screen(handle);
    platform::Image& image = *platform::image_of(handle);
    image.pixels.assign(image.pixels.size(), colour);
    return image;
}

}  // namespace

TEST(Frames, UntilTheFirstDisplayTheWindowCopiesTheScreenWhenDue) {
    platform::FrameExchange exchange;
    platform::Image& screen = screen_of(0xFF112233);
    platform::Frame shown;
    EXPECT_FALSE(platform::take_frame(exchange, shown, false));
    ASSERT_TRUE(platform::take_frame(exchange, shown, true));
    EXPECT_EQ(shown.width, 3);
    EXPECT_EQ(shown.height, 2);
    EXPECT_EQ(shown.pixels[5], 0xFF112233u);
    screen.pixels[5] = 0xFF445566;
    ASSERT_TRUE(platform::take_frame(exchange, shown, true));
    EXPECT_EQ(shown.pixels[5], 0xFF445566u) << "the screen as it stands";
    EXPECT_TRUE(platform::presenting_automatically(exchange));
}

TEST(Frames, AfterTheFirstDisplayOnlyFinishedFramesAndTheNewestOfThem) {
    platform::FrameExchange exchange;
    platform::Image& screen = screen_of(0xFF000001);
    platform::hand_over_screen(exchange);
    EXPECT_FALSE(platform::presenting_automatically(exchange));
    screen.pixels[0] = 0xFF000002;
    platform::hand_over_screen(exchange);
    screen.pixels[0] = 0xFF000003;  // drawn after the hand-over: not shown

    platform::Frame shown;
    ASSERT_TRUE(platform::take_frame(exchange, shown, true));
    EXPECT_EQ(shown.pixels[0], 0xFF000002u);
    EXPECT_FALSE(platform::take_frame(exchange, shown, true)) << "nothing new";
    EXPECT_EQ(shown.pixels[0], 0xFF000002u) << "the frame on show stays";

    sub_screen(func__newimage(5, 4, 32));  // a new screen size reaches the next frame
    platform::hand_over_screen(exchange);
    ASSERT_TRUE(platform::take_frame(exchange, shown, false));
    EXPECT_EQ(shown.width, 5);
    EXPECT_EQ(shown.height, 4);
}

TEST(Frames, DisplayWithoutAScreenHandsNothingOverButEndsAutomaticPresentation) {
    platform::FrameExchange exchange;
    const int32_t handle = func__newimage(3, 2, 32);
    sub_screen(handle);
    sub__freeimage(handle);
    platform::hand_over_screen(exchange);
    platform::Frame shown;
    EXPECT_FALSE(platform::take_frame(exchange, shown, true));
    EXPECT_FALSE(platform::presenting_automatically(exchange));
}
