// The information panel, drawn on a screen in memory and read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_fixture.h"
#include "text.h"
#include "tintora.h"

namespace {

// Panel tests set the program's global figures, make a fresh screen in memory, let SUB_DRAWOVERLAY
// paint on it and compare the pixels with expected colours. Lettering is not compared with stored
// pictures: printed draws the same string on a scratch screen, and expect_text holds the panel
// against that. The figures are globals shared between tests, so the fixture clears them first,
// and a test has to set its own before the draw.
constexpr uint32_t background = 0xFFC86432;  // red 200, green 100, blue 50
// Black at alpha 150 keeps 105/255 of each channel: 82.35, 41.18, 20.59.
constexpr uint32_t fill_over_background = 0xFF522915;
constexpr uint32_t border = 0xFFDCDCDC;
constexpr uint32_t white = 0xFFFFFFFF;
constexpr int32_t screen_w = 300, screen_h = 170;

// The hover values as the main loop sets them from a pixel.
void hover(int16_t r, int16_t g, int16_t b) {
    __INTEGER_HOVERR = r;
    __INTEGER_HOVERG = g;
    __INTEGER_HOVERB = b;
    // double(r) makes the whole sum floating point, so thirds survive: 0, 1, 1 gives 0.67, which
    // the panel shows as 1. The luminosity weights add up to 1, so white stays at 255.
    __DOUBLE_HOVERINTENSITY = (double(r) + g + b) / 3.0;
    __DOUBLE_HOVERLUMINOSITY = 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

platform::Image& draw_panel(int32_t w = screen_w, int32_t h = screen_h) {
    // A new image per call, so nothing from an earlier draw can show through. The figures must be
    // set before this, because the panel is painted here.
    platform::Image& screen = make_screen(w, h, background);
    SUB_DRAWOVERLAY();
    return screen;
}

// What sub__printstring alone draws for the text, on a scratch screen.
std::vector<uint32_t> printed(int32_t x, int32_t y, const std::string& text) {
    // The scratch image has to become the current screen, since sub__printstring takes no target.
    // The handle saved here lets the panel's screen be put back before returning.
    const int32_t panel_screen = platform::screen_handle();
    // Same size as the default panel screen, so callers can index the returned pixels with
    // screen_w as the row length.
    const int32_t scratch = func__newimage(screen_w, screen_h, 32);
    sub_screen(scratch);
    sub__printstring(float(x), float(y), text);
    // A copy, taken before the image that owns the pixels is freed.
    std::vector<uint32_t> pixels = platform::image_of(scratch)->pixels;
    sub__freeimage(scratch);
    sub_screen(panel_screen);
    return pixels;
}

// The text's band holds exactly the printed text, and the fill shows in the
// pixel ring around it, so the band ends where the text's length puts it.
void expect_text(const platform::Image& screen, int32_t x, int32_t y, const std::string& text) {
    SCOPED_TRACE(text);
    const std::vector<uint32_t> expected = printed(x, y, text);
    // Glyph cells are 8 pixels wide and 16 high. "Hover" at x 18 covers columns 18 to 57, so right
    // is 58, the first column of the ring after the text.
    const int32_t right = x + 8 * int32_t(text.size());
    for (int32_t yy = y - 1; yy <= y + 16; ++yy)
        for (int32_t xx = x - 1; xx <= right; ++xx) {
            const bool band = yy >= y && yy < y + 16 && xx >= x && xx < right;
            // The scratch screen has no panel fill on it, so a match also shows that the pixels of
            // the text band do not depend on what lay beneath them.
            const uint32_t want = band ? expected[size_t(yy * screen_w + xx)] : fill_over_background;
            // A failed ASSERT leaves this helper, not the calling test, so the other lines and
            // swatches are still checked.
            ASSERT_EQ(screen.row(yy)[xx], want) << xx << "," << yy;
        }
}

// A 41 x 21 swatch: white outline, the colour in the inner 39 x 19.
void expect_swatch(const platform::Image& screen, int32_t x0, int32_t y0, uint32_t colour) {
    for (int32_t y = y0; y <= y0 + 20; ++y)
        for (int32_t x = x0; x <= x0 + 40; ++x) {
            // Both ends are inclusive: a swatch at x 68, y 120 runs to column 108 and row 140, and
            // its colour starts at 69, 121.
            const bool edge = x == x0 || x == x0 + 40 || y == y0 || y == y0 + 20;
            ASSERT_EQ(screen.row(y)[x], edge ? white : colour) << x << "," << y;
        }
}

class Panel : public ::testing::Test {
protected:
    // The figures outlive a test, so without this a test that leaves some unset would draw values
    // from the one before.
    void SetUp() override { clear_program_state(); }
};

}  // namespace

TEST_F(Panel, FillAndBorderCoverTheirBoxAndNothingElse) {
    const platform::Image& screen = draw_panel();
    for (int32_t y = 0; y < screen_h; ++y)
        for (int32_t x = 0; x < screen_w; ++x) {
            // The box is inclusive on all four sides, 271 x 149 pixels, with a border one pixel
            // thick.
            const bool inside = x >= 8 && x <= 278 && y >= 8 && y <= 156;
            const bool ring = inside && (x == 8 || x == 278 || y == 8 || y == 156);
            if (!inside) {
                ASSERT_EQ(screen.row(y)[x], background) << x << "," << y;
            } else if (ring) {
                ASSERT_EQ(screen.row(y)[x], border) << x << "," << y;
            }
        }
    // Text and swatches occupy parts of the interior, so the fill is probed at chosen points: the
    // four corners just inside the border, one right of the text lines and one below the swatches,
    // which end at row 140.
    for (auto [x, y] : {std::pair{9, 9}, {277, 9}, {9, 155}, {277, 155}, {250, 40}, {150, 146}})
        EXPECT_EQ(screen.row(y)[x], fill_over_background) << x << "," << y;
}

TEST_F(Panel, ShowsEachFigureAsPlainDigitsOnItsOwnBand) {
    struct Case {
        const char* name;
        int16_t r, g, b;
        // Unsigned, because two of the cases hold counts above 2147483647 that would print as
        // negative numbers from a signed 32-bit value.
        uint32_t count;
        // Written straight to the globals, so they need not agree with count or with the hover
        // colour.
        double avg_r, avg_g, avg_b;
        std::string lines[5];
        uint32_t hover_colour, average_colour;
    };
    // Figures are rounded to the nearest whole number with halves going up, not to the even
    // neighbour: 126.5 shows 127, 0.5 shows 1 and 254.5 shows 255, while 0.49 shows 0. Luminosity
    // for 51, 102, 153 is 10.84 + 72.95 + 11.05 = 94.84, shown as 95. The average swatch uses the
    // same rounded values as the text, so 127, 128, 2 is 0xFF7F8002.
    const Case cases[] = {
        {"nothing read yet", 0, 0, 0, 0, 0, 0, 0,
         {"Hover RGB: 0, 0, 0", "Intensity:  0", "Luminosity: 0", "Samples:    0", "Average:    0, 0, 0"},
         0xFF000000, 0xFF000000},
        {"widest figures", 255, 255, 255, 4294967295u, 255, 255, 255,
         {"Hover RGB: 255, 255, 255", "Intensity:  255", "Luminosity: 255", "Samples:    4294967295",
          "Average:    255, 255, 255"},
         white, white},
        {"halfway averages go up", 51, 102, 153, 2147483648u, 126.5, 127.5, 5.0 / 3.0,
         {"Hover RGB: 51, 102, 153", "Intensity:  102", "Luminosity: 95", "Samples:    2147483648",
          "Average:    127, 128, 2"},
         0xFF336699, 0xFF7F8002},
        {"pure red", 255, 0, 0, 1, 0.49, 0.5, 254.5,
         {"Hover RGB: 255, 0, 0", "Intensity:  85", "Luminosity: 54", "Samples:    1", "Average:    0, 1, 255"},
         0xFFFF0000, 0xFF0001FF},
        {"pure green", 0, 255, 0, 7, 0, 0, 0,
         {"Hover RGB: 0, 255, 0", "Intensity:  85", "Luminosity: 182", "Samples:    7", "Average:    0, 0, 0"},
         0xFF00FF00, 0xFF000000},
        {"pure blue", 0, 0, 255, 10, 0, 0, 0,
         {"Hover RGB: 0, 0, 255", "Intensity:  85", "Luminosity: 18", "Samples:    10", "Average:    0, 0, 0"},
         0xFF0000FF, 0xFF000000},
        {"a third below", 0, 0, 1, 0, 0, 0, 0,
         {"Hover RGB: 0, 0, 1", "Intensity:  0", "Luminosity: 0", "Samples:    0", "Average:    0, 0, 0"},
         0xFF000001, 0xFF000000},
        {"a third above", 0, 1, 1, 0, 0, 0, 0,
         {"Hover RGB: 0, 1, 1", "Intensity:  1", "Luminosity: 1", "Samples:    0", "Average:    0, 0, 0"},
         0xFF000101, 0xFF000000},
        {"a third below 255", 255, 255, 254, 0, 0, 0, 0,
         {"Hover RGB: 255, 255, 254", "Intensity:  255", "Luminosity: 255", "Samples:    0", "Average:    0, 0, 0"},
         0xFFFFFFFE, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hover(c.r, c.g, c.b);
        __ULONG_SAMPLECOUNT = c.count;
        __DOUBLE_AVGR = c.avg_r;
        __DOUBLE_AVGG = c.avg_g;
        __DOUBLE_AVGB = c.avg_b;
        const platform::Image& screen = draw_panel();
        // Lines are 20 pixels apart, at y 16, 36, 56, 76 and 96. That leaves four rows of fill
        // between the 16-pixel bands, enough for the ring that expect_text checks.
        for (int line = 0; line < 5; ++line) expect_text(screen, 18, 16 + 20 * line, c.lines[line]);
        expect_text(screen, 18, 122, "Hover");
        expect_text(screen, 128, 122, "Average");
        expect_swatch(screen, 68, 120, c.hover_colour);
        expect_swatch(screen, 193, 120, c.average_colour);
    }
}

TEST_F(Panel, SampledHalfwayAverageShowsTheUpperValueInTextAndSwatch) {
    platform::Image& screen = make_screen(screen_w, screen_h, background);
    // Red 126 and 127 with no green or blue, so the mean is 126.5. Row 160 lies below the panel's
    // last row, 156.
    screen.row(160)[0] = 0xFF7E0000;
    screen.row(160)[1] = 0xFF7F0000;
    SUB_ADDSAMPLE(0, 160);
    SUB_ADDSAMPLE(1, 160);
    // Exact comparison works because 126.5 has an exact binary form. If sampling gave another
    // value, the rounding checks below would prove nothing, so the test stops here.
    ASSERT_EQ(__DOUBLE_AVGR, 126.5);
    SUB_DRAWOVERLAY();
    expect_text(screen, 18, 96, "Average:    127, 0, 0");
    expect_swatch(screen, 193, 120, 0xFF7F0000);
}

TEST_F(Panel, NarrowScreenShowsTheLeftOfTheSamePanel) {
    // Three different channels, so a swapped pair would change the swatch colour checked at the
    // end.
    hover(10, 200, 30);
    const platform::Image& whole = draw_panel();
    // Copied before the second draw makes another image the screen, so the comparison does not
    // rely on the first image staying in place.
    const std::vector<uint32_t> whole_pixels = whole.pixels;
    const platform::Image& cut = draw_panel(100, screen_h);
    for (int32_t y = 0; y < screen_h; ++y)
        for (int32_t x = 0; x < 100; ++x)
            ASSERT_EQ(cut.row(y)[x], whole_pixels[size_t(y * screen_w + x)]) << x << "," << y;
    // Column 99 is cut through the panel: no right border, the hover swatch
    // open on its right.
    EXPECT_EQ(cut.row(8)[99], border);
    // Row 53 falls in the gap between the second line, which ends at row 51, and the third, which
    // starts at 56, so no glyph can be there.
    EXPECT_EQ(cut.row(53)[99], fill_over_background);
    // Row 120 is the top edge of the hover swatch, which spans columns 68 to 108. Row 130 is
    // inside it and shows the hover colour 10, 200, 30.
    EXPECT_EQ(cut.row(120)[99], white);
    EXPECT_EQ(cut.row(130)[99], 0xFF0AC81Eu);
}

TEST_F(Panel, ScreenEightPixelsWideOrHighShowsNothingOfIt) {
    // The panel starts at column 8 and row 8, while a size of 8 ends at index 7. One short side is
    // enough to leave nothing to draw.
    for (auto [w, h] : {std::pair{8, 8}, {screen_w, 8}, {8, screen_h}, {1, 1}}) {
        const platform::Image& screen = draw_panel(w, h);
        for (uint32_t p : screen.pixels) ASSERT_EQ(p, background) << w << "x" << h;
    }
}
