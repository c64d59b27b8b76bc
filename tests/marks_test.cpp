// The pointer cross and the sample marker, drawn on a screen in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <utility>

#include "screen_fixture.h"
#include "tintora.h"

namespace {

using Figure = std::map<std::pair<int32_t, int32_t>, uint32_t>;  // pixel -> colour

// Differs from the three colours the marks use, so drawn() can find each marked pixel by comparing
// with it.
constexpr uint32_t background = 0xFF204060;
constexpr uint32_t white = 0xFFFFFFFF, black = 0xFF000000, yellow = 0xFFFFFF00;
constexpr int32_t int_min = std::numeric_limits<int32_t>::min();
constexpr int32_t int_max = std::numeric_limits<int32_t>::max();

// Every pixel that no longer holds the background, with its colour.
Figure drawn(const platform::Image& screen) {
    // Holding position and colour in one map lets a single comparison catch missing, stray and
    // wrongly coloured pixels alike.
    Figure out;
    for (int32_t y = 0; y < screen.height; ++y)
        for (int32_t x = 0; x < screen.width; ++x)
            if (screen.row(y)[x] != background) out[{x, y}] = screen.row(y)[x];
    return out;
}

// The cross about (x, y) as it should look, less what falls off a w x h
// screen: white arms of 7 each way, a black pixel beyond each end.
Figure expected_cross(int32_t x, int32_t y, int32_t w, int32_t h) {
    Figure out;
    // Offsets -7 to 7 are the arms and -8 and 8 the tips. At d = 0 both lines write the same
    // centre pixel, which the map holds once.
    for (int32_t d = -8; d <= 8; ++d) {
        const uint32_t colour = std::abs(d) == 8 ? black : white;
        out[{x + d, y}] = colour;
        out[{x, y + d}] = colour;
    }
    // The cross is built whole and cut afterwards, so x + d and y + d must not overflow. Centres
    // near the int32_t limits therefore cannot go through this function.
    std::erase_if(out, [&](const auto& p) {
        auto [px, py] = p.first;
        return px < 0 || py < 0 || px >= w || py >= h;
    });
    return out;
}

Figure cross_on(int32_t w, int32_t h, int32_t x, int32_t y) {
    const platform::Image& screen = make_screen(w, h, background);
    SUB_DRAWCROSSHAIR(x, y);
    return drawn(screen);
}

Figure marker_on(int32_t w, int32_t h, int32_t x, int32_t y) {
    const platform::Image& screen = make_screen(w, h, background);
    SUB_DRAWSAMPLEMARKER(x, y);
    return drawn(screen);
}

}  // namespace

TEST(Cross, IsAWhitePlusWithABlackTipBeyondEachEnd) {
    const Figure cross = cross_on(40, 40, 20, 20);
    EXPECT_EQ(cross, expected_cross(20, 20, 40, 40));
    int whites = 0, blacks = 0;
    for (const auto& [pixel, colour] : cross) (colour == white ? whites : blacks) += 1;
    // Two arms of 15 pixels share their centre: 15 + 15 - 1 = 29.
    EXPECT_EQ(whites, 29);
    EXPECT_EQ(blacks, 4);
    for (auto p : {std::pair{12, 20}, {28, 20}, {20, 12}, {20, 28}}) EXPECT_EQ(cross.at(p), black);
}

TEST(Cross, ArmsAreCutAtEveryEdgeAndCorner) {
    constexpr int32_t w = 20, h = 18;
    // Centred on the edge, 1 and 7 pixels in (cut arm, no tip), and 8 in
    // (whole arm, tip on the edge), towards each edge; then the corners.
    const std::pair<int32_t, int32_t> centres[] = {
        {0, 9}, {1, 9}, {7, 9}, {8, 9},
        {w - 1, 9}, {w - 2, 9}, {w - 8, 9}, {w - 9, 9},
        {10, 0}, {10, 1}, {10, 7}, {10, 8},
        {10, h - 1}, {10, h - 2}, {10, h - 8}, {10, h - 9},
        {0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1},
    };
    // With the centre at x = 7 the left arm ends on column 0 and its tip would be at -1, so it is
    // cut. At x = 8 the tip itself sits on column 0.
    for (auto [x, y] : centres) EXPECT_EQ(cross_on(w, h, x, y), expected_cross(x, y, w, h)) << x << "," << y;

    // Written out by hand, so that a mistake in expected_cross cannot hide the same mistake in the
    // drawing.
    EXPECT_EQ(cross_on(w, h, 0, 0),
              (Figure{{{0, 0}, white}, {{1, 0}, white}, {{2, 0}, white}, {{3, 0}, white},
                      {{4, 0}, white}, {{5, 0}, white}, {{6, 0}, white}, {{7, 0}, white},
                      {{0, 1}, white}, {{0, 2}, white}, {{0, 3}, white}, {{0, 4}, white},
                      {{0, 5}, white}, {{0, 6}, white}, {{0, 7}, white},
                      {{8, 0}, black}, {{0, 8}, black}}));
}

TEST(Cross, FarOffCentreDrawsNothingRatherThanWrappingRound) {
    // Adding 8 to int_max would overflow, and a wrapped coordinate could bring pixels back on the
    // screen. At int_max - 7 the arm's end still fits and only the tip beyond it overflows.
    for (auto [x, y] : {std::pair{int_max, 5}, {int_min, 5}, {5, int_max}, {5, int_min}, {int_max - 7, 5}})
        EXPECT_EQ(cross_on(20, 18, x, y), Figure{}) << x << "," << y;
}

TEST(Marks, OnePixelScreenTakesTheCrossesWhiteAndNothingOfTheRing) {
    // The one pixel is the centre of both marks: the cross paints it white, while the ring passes
    // 6 pixels away and leaves it alone.
    EXPECT_EQ(cross_on(1, 1, 0, 0), (Figure{{{0, 0}, white}}));
    EXPECT_EQ(marker_on(1, 1, 0, 0), Figure{});
}

TEST(Marker, IsAYellowRingOfRadiusSix) {
    const Figure ring = marker_on(30, 30, 15, 15);
    // The four extremes lie at 15 - 6 = 9 and 15 + 6 = 21. The centre must stay empty, as the
    // marker is a ring and not a disc.
    for (auto p : {std::pair{9, 15}, {21, 15}, {15, 9}, {15, 21}}) EXPECT_EQ(ring.count(p), 1u);
    EXPECT_EQ(ring.count({15, 15}), 0u);
    for (const auto& [pixel, colour] : ring) {
        auto [x, y] = pixel;
        EXPECT_EQ(colour, yellow);
        EXPECT_TRUE(x >= 9 && x <= 21 && y >= 9 && y <= 21) << x << "," << y;
    }

    // At each corner of the screen only the quarter of the ring on it shows.
    constexpr int32_t n = 10;
    // The uncut ring serves as the model: it is moved from (15, 15) to the corner and cut to the
    // screen. For the corner (0, 0), its pixel (21, 15) becomes (6, 0).
    for (auto [cx, cy] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}}) {
        Figure quarter;
        for (const auto& [pixel, colour] : ring) {
            const int32_t x = pixel.first - 15 + cx, y = pixel.second - 15 + cy;
            if (x >= 0 && y >= 0 && x < n && y < n) quarter[{x, y}] = colour;
        }
        EXPECT_EQ(marker_on(n, n, cx, cy), quarter) << cx << "," << cy;
    }
    const Figure top_left = marker_on(n, n, 0, 0);
    // Makes sure that the quarters compared above were not simply empty on both sides: the ring's
    // right and bottom extremes must be there.
    EXPECT_EQ(top_left.count({6, 0}) + top_left.count({0, 6}), 2u);
}

TEST(Marks, MarkerOverTheCrossShowsWhereTheyMeet) {
    const platform::Image& screen = make_screen(30, 30, background);
    SUB_DRAWCROSSHAIR(15, 15);
    SUB_DRAWSAMPLEMARKER(15, 15);
    // The ring's radius of 6 is less than the arms' length of 7, so it crosses each arm one pixel
    // before its end. Being drawn second, its yellow wins there.
    for (auto p : {std::pair{9, 15}, {21, 15}, {15, 9}, {15, 21}})
        EXPECT_EQ(screen.row(p.second)[p.first], yellow) << p.first << "," << p.second;
    // These lie 0, 5, 7 and 7 pixels from the centre, on either side of the ring, which must cover
    // no more of the arm than the one pixel at 6.
    for (auto p : {std::pair{15, 15}, {10, 15}, {8, 15}, {15, 22}})
        EXPECT_EQ(screen.row(p.second)[p.first], white) << p.first << "," << p.second;
    // The black tip is at 15 - 8 = 7, outside the ring.
    EXPECT_EQ(screen.row(15)[7], black);
}

TEST(Marks, DrawingTwiceGivesTheSamePictureAsOnce) {
    const platform::Image& screen = make_screen(30, 30, background);
    SUB_DRAWCROSSHAIR(12, 14);
    // Drawing must set colours outright. A mark that inverted what lies beneath it would vanish on
    // the second call.
    SUB_DRAWCROSSHAIR(12, 14);
    EXPECT_EQ(drawn(screen), cross_on(30, 30, 12, 14));

    make_screen(30, 30, background);
    SUB_DRAWSAMPLEMARKER(12, 14);
    SUB_DRAWSAMPLEMARKER(12, 14);
    EXPECT_EQ(drawn(*platform::screen_image()), marker_on(30, 30, 12, 14));
}
