// Images held by handle, the screen, copying and reading pixels.
#include <gtest/gtest.h>

#include <cstdint>

#include "image.h"

TEST(Images, HandlesAreBelowMinusOneAndDieWhenFreed) {
    const int32_t a = func__newimage(3, 2, 32);
    const int32_t b = func__newimage(1, 1, 32);
    EXPECT_LT(a, -1);
    EXPECT_LT(b, -1);
    EXPECT_NE(a, b);
    EXPECT_EQ(func__width(a), 3);
    EXPECT_EQ(func__height(a), 2);
    // A new image is zero throughout, alpha included, so it starts fully transparent and not
    // opaque black.
    for (uint32_t p : platform::image_of(a)->pixels) EXPECT_EQ(p, 0u);

    sub__freeimage(a);
    EXPECT_EQ(func__width(a), 0);
    EXPECT_EQ(func__height(a), 0);
    // The same size is asked for as the freed image had, and the old handle must still not come
    // back.
    EXPECT_NE(func__newimage(3, 2, 32), a) << "a freed handle is not given out again";
    for (int32_t invalid : {0, -1, 5, -999999}) EXPECT_EQ(func__width(invalid), 0);
}

TEST(Images, RefusesSidesBelowOne) {
    EXPECT_EQ(func__newimage(0, 5, 32), 0);
    EXPECT_EQ(func__newimage(5, -1, 32), 0);
    // Here both sides are fine and the third argument, 8 in place of 32, is what gets refused. The
    // 0 returned is no valid handle.
    EXPECT_EQ(func__newimage(5, 5, 8), 0);
}

TEST(Images, InvalidScreenChangesNothing) {
    const int32_t screen = func__newimage(2, 2, 32);
    sub_screen(screen);
    // Valid handles are below -1, so neither -1 nor 0 names an image, and the earlier screen
    // stays.
    sub_screen(-1);
    sub_screen(0);
    EXPECT_EQ(platform::screen_handle(), screen);
}

TEST(Images, PointReadsTheScreenAndAnswersMinusOneOutside) {
    const int32_t screen = func__newimage(4, 3, 32);
    sub_screen(screen);
    platform::image_of(screen)->row(2)[3] = 0xFFFFFFFF;
    platform::image_of(screen)->row(1)[0] = 0x80336699;
    // Pixels come back as unsigned values in a double, so opaque white is 4294967295 and cannot be
    // mistaken for the -1 that means outside.
    EXPECT_EQ(func_point(3, 2), 4294967295.0);
    EXPECT_EQ(func_point(0, 1), double(0x80336699u));
    // Columns 0 to 3 and rows 0 to 2 are inside, so 4 and 3 are the first values past the edge.
    // 1e30 fits no int32_t, and converting it before the range check would be undefined.
    for (auto [x, y] : {std::pair{-1.f, 0.f}, {4.f, 0.f}, {0.f, -1.f}, {0.f, 3.f}, {1e30f, 1e30f}})
        EXPECT_EQ(func_point(x, y), -1.0) << x << "," << y;
}

TEST(Images, PutimageClipsAndBlendsEachPixelByItsOwnAlpha) {
    const int32_t screen = func__newimage(4, 3, 32);
    sub_screen(screen);
    platform::Image& dst = *platform::image_of(screen);
    dst.pixels.assign(dst.pixels.size(), 0xFF808080);

    const int32_t source = func__newimage(3, 2, 32);
    platform::Image& src = *platform::image_of(source);
    src.pixels = {0xFF112233, 0x00FFFFFF, 0x80FF0000,
                  0xFF445566, 0xFF778899, 0xFFAABBCC};

    // Source columns 0 and 1 land on screen columns 2 and 3. The pixel 0x00FFFFFF has alpha 0 and
    // leaves the grey at (3, 1) as it was.
    sub__putimage(2, 1, source);  // only the left two columns land
    const uint32_t expected[3][4] = {
        {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080},
        {0xFF808080, 0xFF808080, 0xFF112233, 0xFF808080},
        {0xFF808080, 0xFF808080, 0xFF445566, 0xFF778899},
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.row(y)[x], expected[y][x]) << x << "," << y;

    // Source column 2 lands on column 0. Red at alpha 0x80 over grey 0x80 gives 255 * 128/255 +
    // 128 * 127/255, about 192 or 0xC0, and the other channels keep about 64 or 0x40.
    sub__putimage(-2, 0, source);  // only the right column lands, translucent
    EXPECT_EQ(dst.row(0)[0], 0xFFC04040u);
    EXPECT_EQ(dst.row(1)[0], 0xFFAABBCCu);
}
