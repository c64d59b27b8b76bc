// The runtime's blending, drawing and text on an image in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <cmath>
#include <string>
#include <utility>

#include "blend.h"
#include "draw.h"
#include "image.h"
#include "text.h"

using platform::blend_pixel;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Opaque, with three different channel values, and a colour that no test here draws with. Finding
// touched pixels depends on that, because a pixel drawn in exactly this colour would count as
// untouched.
constexpr uint32_t background = 0xFF102030;

// A fresh screen of the given size, every pixel the background colour.
platform::Image& new_screen(int32_t w, int32_t h) {
    const int32_t handle = func__newimage(w, h, 32);
    // The drawing calls take no image, so the new one has to become the screen before a test
    // draws.
    sub_screen(handle);
    platform::Image& image = *platform::image_of(handle);
    image.pixels.assign(image.pixels.size(), background);
    return image;
}

// Where the screen no longer holds the background.
Pixels changed(const platform::Image& image) {
    Pixels out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.row(y)[x] != background) out.insert({x, y});
    return out;
}

// Needs x0 <= x1 and y0 <= y1, since with reversed corners a loop runs zero times. Both loops
// insert the corners and the set keeps one of each: 2,2 to 5,4 gives 8 + 6 - 4 = 10 pixels.
Pixels box_outline(int x0, int y0, int x1, int y1) {
    Pixels out;
    for (int x = x0; x <= x1; ++x) out.insert({x, y0}), out.insert({x, y1});
    for (int y = y0; y <= y1; ++y) out.insert({x0, y}), out.insert({x1, y});
    return out;
}

}  // namespace

TEST(Blending, FollowsTheRuleForEverySourceAlpha) {
    // Source red 200, green 10, blue 77 over red 50, green 240, blue 77.
    struct Case { uint32_t src_alpha, dst_alpha, expected; };
    // Each channel is the weighted mean rounded to nearest: at source alpha 128, green is (10 *
    // 128 + 240 * 127) / 255 = 124.55, so 125 or 0x7D. The result's alpha is src + dst * (255 -
    // src) / 255: 128 over 128 gives 191.75, so 0xC0. The target's alpha never affects the colour,
    // and blue, equal on both sides, must stay 77 throughout.
    const Case cases[] = {
        {0, 0, 0x0032F04D},   {0, 128, 0x8032F04D},   {0, 255, 0xFF32F04D},
        {1, 0, 0x0133EF4D},   {1, 128, 0x8033EF4D},   {1, 255, 0xFF33EF4D},
        {128, 0, 0x807D7D4D}, {128, 128, 0xC07D7D4D}, {128, 255, 0xFF7D7D4D},
        {150, 0, 0x968A694D}, {150, 128, 0xCB8A694D}, {150, 255, 0xFF8A694D},
        {254, 0, 0xFEC70B4D}, {254, 128, 0xFFC70B4D}, {254, 255, 0xFFC70B4D},
        {255, 0, 0xFFC80A4D}, {255, 128, 0xFFC80A4D}, {255, 255, 0xFFC80A4D},
    };
    for (const Case& c : cases) {
        const uint32_t src = c.src_alpha << 24 | 0xC80A4D;
        const uint32_t dst = c.dst_alpha << 24 | 0x32F04D;
        EXPECT_EQ(blend_pixel(src, dst), c.expected) << c.src_alpha << " over " << c.dst_alpha;
    }
}

TEST(Blending, PanelFillKeeps105PartsOf255) {
    // Black at alpha 150 leaves each channel at 105/255 of its value, rounded.
    for (uint32_t v = 0; v < 256; ++v) {
        const uint32_t out = blend_pixel(0x96000000, 0xFF000000 | v << 16);
        // Adding 127 before the division rounds to nearest: v = 4 gives 547 / 255 = 2 for an exact
        // 1.65, where plain division would give 1. As 255 is odd, there are no ties.
        EXPECT_EQ((out >> 16) & 0xFF, (v * 105 + 127) / 255) << v;
    }
}

TEST(Drawing, LinesDrawBothEndsAndClip) {
    struct Case { float x1, y1, x2, y2; Pixels expected; };
    // The two slanted lines between 0,0 and 4,2 differ because a tie goes towards the end point:
    // at x = 1 the exact y is 0.5, which becomes 1 going down and 0 coming back. Clipping must
    // keep the pixels of the uncut line, even with ends a billion pixels away. Column 10 is the
    // first one off a screen 10 wide.
    const Case cases[] = {
        {1, 1, 6, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {6, 1, 1, 1, {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {2, 5, 2, 3, {{2, 3}, {2, 4}, {2, 5}}},
        {3, 3, 3, 3, {{3, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
        {4, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {-5, 3, 20, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
        {8, -3, 8, 1, {{8, 0}, {8, 1}}},
        {-2, -2, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
        {7, 5, 12, 10, {{7, 5}, {8, 6}, {9, 7}}},
        {-1e9f, 4, 1e9f, 4, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {9, 4}}},
        {10, 0, 10, 7, {}},
        {0, -1, 9, -1, {}},
    };
    for (const Case& c : cases) {
        platform::Image& screen = new_screen(10, 8);
        sub_line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFF, platform::LINE);
        EXPECT_EQ(changed(screen), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(Drawing, BoxesDrawBothCornersAndClip) {
    struct Case { float x1, y1, x2, y2; platform::line_kind kind; Pixels expected; };
    Pixels filled_corner;
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x) filled_corner.insert({x, y});
    Pixels cut_outline = box_outline(7, 5, 11, 9);
    // The right side at x = 11 and the bottom at y = 9 are off the screen and must vanish, not
    // move to its edge. Five pixels remain: 7 to 9 in row 5, and rows 6 and 7 of column 7.
    std::erase_if(cut_outline, [](auto p) { return p.first > 9 || p.second > 7; });
    const Case cases[] = {
        {2, 2, 5, 4, platform::BOX, box_outline(2, 2, 5, 4)},
        {5, 4, 2, 2, platform::BOX, box_outline(2, 2, 5, 4)},
        {3, 3, 3, 6, platform::BOX, box_outline(3, 3, 3, 6)},
        {7, 5, 11, 9, platform::BOX, cut_outline},
        {-1, -1, 10, 8, platform::BOX, {}},
        {-3, -3, 2, 2, platform::BOX_FILLED, filled_corner},
        {2, 2, -3, -3, platform::BOX_FILLED, filled_corner},
    };
    for (const Case& c : cases) {
        platform::Image& screen = new_screen(10, 8);
        sub_line(c.x1, c.y1, c.x2, c.y2, 0xFFFFFFFF, c.kind);
        EXPECT_EQ(changed(screen), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(Drawing, TranslucentFiguresBlendEachPixelOnce) {
    const uint32_t colour = 0x80FFFFFF;
    // A second blend would show: red goes from 16 to 136 after one pass and to 196 after two. The
    // places at risk are those a figure reaches twice, such as box corners and the points where a
    // circle's arcs meet.
    const uint32_t once = blend_pixel(colour, background);
    const auto all_once = [&](const platform::Image& screen) {
        // Looks only at changed pixels, so it also holds for a figure that drew nothing.
        for (auto [x, y] : changed(screen))
            if (screen.row(y)[x] != once) return false;
        return true;
    };
    platform::Image& screen = new_screen(16, 16);
    sub_line(2, 2, 9, 6, colour, platform::BOX);
    EXPECT_TRUE(all_once(screen));
    EXPECT_EQ(changed(screen), box_outline(2, 2, 9, 6));

    new_screen(16, 16);
    sub_circle(7, 7, 6, colour);
    // Asks for the current screen because the reference above still names the first image.
    EXPECT_TRUE(all_once(*platform::screen_image()));

    new_screen(16, 16);
    sub_line(1, 1, 12, 7, colour, platform::BOX_FILLED);
    EXPECT_TRUE(all_once(*platform::screen_image()));
}

TEST(Drawing, CircleOfRadiusSixPassesThroughItsFourOutermostPoints) {
    // Centre 7 and radius 6 span 1 to 13, which leaves a margin of one pixel, so the ring is whole
    // and can serve as the pattern for the clipped circles below.
    platform::Image& screen = new_screen(15, 15);
    sub_circle(7, 7, 6, 0xFFFFFF00);
    const Pixels ring = changed(screen);
    for (auto p : {std::pair{1, 7}, {13, 7}, {7, 1}, {7, 13}}) EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
    EXPECT_FALSE(ring.count({7, 7}));
    for (auto [x, y] : ring) {
        EXPECT_GE(x, 1); EXPECT_LE(x, 13); EXPECT_GE(y, 1); EXPECT_LE(y, 13);
        // The ring is the same under every mirroring and quarter turn.
        for (auto q : {std::pair{14 - x, y}, {x, 14 - y}, {y, x}}) EXPECT_TRUE(ring.count(q));
        const int dx = x - 7, dy = y - 7;
        // Allows distances from 5.25 to 6.75: an offset of 4,4 is 5.66 away and passes, 5,5 is
        // 7.07 away and fails.
        EXPECT_NEAR(std::sqrt(double(dx * dx + dy * dy)), 6.0, 0.75);
    }

    // At each corner only the quarter that lies on the screen shows.
    struct Corner { double cx, cy; };
    for (Corner c : {Corner{0, 0}, {9, 0}, {0, 9}, {9, 9}}) {
        platform::Image& small = new_screen(10, 10);
        sub_circle(c.cx, c.cy, 6, 0xFFFFFF00);
        Pixels expected;
        for (auto [x, y] : ring) {
            // Moves the whole ring from centre 7,7 to the corner: for centre 9,0 the point 1,7
            // lands on 3,0, while 13,7 lands on 15,0 and is dropped. Clipping must not alter the
            // pixels that stay.
            const int sx = int(c.cx) + x - 7, sy = int(c.cy) + y - 7;
            if (sx >= 0 && sy >= 0 && sx < 10 && sy < 10) expected.insert({sx, sy});
        }
        EXPECT_EQ(changed(small), expected) << c.cx << "," << c.cy;
    }
}

TEST(Text, CellsAreEightApartAndClipAtTheEdge) {
    // The hex escape ends at g only because g is no hex digit; a letter from a to f there would
    // become part of it.
    const std::string text = "A\xB0g";
    const auto expect_cells = [&](const platform::Image& screen, int left, int top) {
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) {
                const int column = x - left, row = y - top;
                const bool in_text = column >= 0 && column < 8 * int(text.size()) && row >= 0 && row < 16;
                uint32_t expected = background;
                if (in_text) {
                    // The cast keeps 0xB0 from turning into a negative index where char is signed.
                    // In a glyph row the highest bit is the leftmost pixel.
                    const uint8_t bits = platform::glyph_rows(uint8_t(text[column / 8]))[row];
                    expected = bits & (0x80 >> (column % 8)) ? 0xFFFFFFFF : 0xFF000000;
                }
                // A failed assertion leaves only this lambda, so the test still goes on to the
                // second screen.
                ASSERT_EQ(screen.row(y)[x], expected) << x << "," << y;
            }
    };
    platform::Image& whole = new_screen(40, 20);
    sub__printstring(3, 2, text);
    expect_cells(whole, 3, 2);

    platform::Image& cut = new_screen(12, 9);
    // Shows text columns 5 to 16: the last three of A, the whole middle cell and the first of g.
    // Text rows 8 to 15 fill screen rows 0 to 7, and the ninth row must keep the background.
    sub__printstring(-5, -8, text);
    expect_cells(cut, -5, -8);
}

TEST(Text, UsesTheScreensOwnColours) {
    platform::Image& screen = new_screen(8, 16);
    // The colours belong to the screen whose handle is given, so they are set after it is made.
    // The screen is exactly one cell, so the loop at the end checks every pixel of that cell.
    platform::set_text_colours(platform::screen_handle(), 0xFFAAAAAA, 0x00000000);
    sub__printstring(0, 0, "\xDB");  // the full block
    sub__printstring(0, 0, " ");     // a blank cell in a transparent colour leaves it
    for (uint32_t p : screen.pixels) EXPECT_EQ(p, 0xFFAAAAAA);
}
