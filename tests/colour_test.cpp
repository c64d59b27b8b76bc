// Colour values: packing clamps each channel, unpacking ignores alpha.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "colour.h"

// Pins the colour helpers to exact results: clamping at and beyond both ends, packing against
// literal words, unpacking under two alphas, then a round trip through every opaque colour. The
// functions are pure and the tests share no state, so their order does not matter.
TEST(ColourValues, ClampByteSaturatesAtBothEnds) {
    struct Case { int32_t v; int expected; };
    const Case cases[] = {
        {-1, 0}, {std::numeric_limits<int32_t>::min(), 0}, {256, 255},
        {std::numeric_limits<int32_t>::max(), 255}, {0, 0}, {128, 128}, {255, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(func__clamp_byte(c.v), c.expected) << c.v;
}

TEST(ColourValues, PackingClampsEveryChannel) {
    // 300 becomes 255 (FF) and -5 becomes 0; wrapping modulo 256 would give 44 and 251 instead.
    EXPECT_EQ(func__rgb_opaque(300, -5, 128), 0xFFFF0080u);
    EXPECT_EQ(func__rgb_opaque(0, 0, 0), 0xFF000000u);
    EXPECT_EQ(func__rgba_pack(1, 2, 3, 999), 0xFF010203u);
    EXPECT_EQ(func__rgba_pack(1, 2, 3, -7), 0x00010203u);
    EXPECT_EQ(func__rgba_pack(10, 20, 30, 0), 0x000A141Eu);
    EXPECT_EQ(func__rgba_pack(0, 0, 0, 150), 0x96000000u);
    EXPECT_EQ(func__rgb_opaque(220, 220, 220), 0xFFDCDCDCu);
    EXPECT_EQ(func__rgb_opaque(255, 255, 0), 0xFFFFFF00u);
}

TEST(ColourValues, UnpackingIgnoresAlpha) {
    for (uint32_t c : {0x00FF8040u, 0xFFFF8040u}) {
        EXPECT_EQ(func__red_of(c), 255);
        EXPECT_EQ(func__green_of(c), 128);
        EXPECT_EQ(func__blue_of(c), 64);
    }
    EXPECT_EQ(func__red_of(0xFFFFFFFFu) + func__green_of(0xFFFFFFFFu) + func__blue_of(0xFFFFFFFFu), 765);
}

TEST(ColourValues, EveryOpaqueColourRoundTrips) {
    for (int32_t r = 0; r < 256; ++r)
        for (int32_t g = 0; g < 256; ++g)
            for (int32_t b = 0; b < 256; ++b) {
                const uint32_t c = func__rgb_opaque(r, g, b);
                // A bare comparison keeps 16,777,216 rounds quick, and FAIL leaves the test at the
                // first mismatch.
                if (func__red_of(c) != r || func__green_of(c) != g || func__blue_of(c) != b)
                    FAIL() << r << "," << g << "," << b;
            }
}
