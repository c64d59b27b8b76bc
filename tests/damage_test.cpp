// Damage: every pixel an operation changes lies in the screen's damage.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "damage.h"
#include "draw.h"
#include "image.h"
#include "text.h"
#include "textscreen.h"

using platform::DamageList;
using platform::Rect;

namespace {

// Checks that the damage list stays short yet covers what drawing changed. Random rectangles first
// go into a list of its own; then drawing calls run on a small screen, whose pixels before and
// after are compared with the recorded damage; last, scrolling and a new screen must give one
// exact rectangle. The drawing calls share one screen damage list, so what earlier steps left in
// it matters.
bool covered(const DamageList& damage, int32_t x, int32_t y) {
    // Rectangles exclude x1 and y1, so one pixel is a 1 by 1 rectangle, and a single entry must
    // hold it.
    for (const Rect& r : damage.rects())
        if (r.contains({x, y, x + 1, y + 1})) return true;
    return false;
}

}  // namespace

TEST(Damage, StaysBoundedAndNeverLosesAPixel) {
    std::mt19937 random(7);
    // Sizes start at 1, so x1 - 1 and y1 - 1 below always name a pixel of the rectangle.
    std::uniform_int_distribution<int32_t> coord(0, 99), size(1, 12);
    DamageList damage;
    std::vector<Rect> added;
    for (int i = 0; i < 300; ++i) {
        const int32_t x = coord(random), y = coord(random);
        const Rect r{x, y, x + size(random), y + size(random)};
        damage.add(r);
        added.push_back(r);
        ASSERT_LE(damage.rects().size(), DamageList::max_rects);
        // Earlier rectangles are tested again after each add, since making room for a new one
        // could drop an old one.
        for (const Rect& a : added) {
            ASSERT_TRUE(covered(damage, a.x0, a.y0));
            ASSERT_TRUE(covered(damage, a.x1 - 1, a.y1 - 1));
        }
    }
    damage.add(Rect{5, 5, 5, 9});
    damage.clear();
    EXPECT_TRUE(damage.empty());
}

TEST(Damage, CoversWhatEachDrawingOperationChanges) {
    const int32_t source = func__newimage(30, 20, 32);
    // Half-transparent, so repeated copies can go on changing the screen, while the opaque image
    // below settles after one.
    for (uint32_t& p : platform::image_of(source)->pixels) p = 0x80FF00FF;
    const int32_t whole = func__newimage(40, 24, 32);
    for (uint32_t& p : platform::image_of(whole)->pixels) p = 0xFF00FF00;

    struct Case {
        std::function<void()> before, operation;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {nothing, [] { sub_line(-5, 3, 40, 17, 0xFFFFFFFF, platform::LINE); }},
        {nothing, [] { sub_line(2, 2, 20, 11, 0xFF00FF00, platform::BOX); }},
        {nothing, [] { sub_line(-3, 30, 8, 6, 0x80FF0000, platform::BOX_FILLED); }},
        {nothing, [] { sub_circle(39, 0, 6, 0xFFFFFF00); }},
        {nothing, [] { sub__printstring(30, 20, "damage"); }},
        {nothing, [source] { sub__putimage(25, -4, source); }},
        // A copy of the image copied last blends only the tiles that have
        // not come to rest: here those drawn over since.
        {[whole] {
             sub__putimage(0, 0, whole);
             sub_line(33, 1, 36, 22, 0x80FF0000, platform::BOX_FILLED);
             sub_circle(3, 20, 2, 0xFFFFFF00);
         },
         [whole] { sub__putimage(0, 0, whole); }},
        {[source] {
             for (int i = 0; i < 3; ++i) sub__putimage(25, -4, source);
         },
         [source] { sub__putimage(25, -4, source); }},
    };
    for (const Case& c : cases) {
        const int32_t handle = func__newimage(40, 24, 32);
        sub_screen(handle);
        c.before();
        const std::vector<uint32_t> before = platform::image_of(handle)->pixels;
        // Selecting the screen damages all of it; left in place, that would cover every pixel and
        // the check could not fail.
        platform::screen_damage().clear();
        c.operation();
        const platform::Image& screen = *platform::image_of(handle);
        for (int32_t y = 0; y < screen.height; ++y)
            for (int32_t x = 0; x < screen.width; ++x)
                if (screen.row(y)[x] != before[size_t(y) * screen.width + x]) {
                    // Only changed pixels are checked, so damage larger than the change passes.
                    ASSERT_TRUE(covered(platform::screen_damage(), x, y)) << x << "," << y;
                }
    }
}

TEST(Damage, ScrollingTheTextScreenDamagesItsCells) {
    const int32_t handle = platform::make_text_screen();
    // Ends with every row used, so the next print has to scroll.
    for (int i = 0; i < platform::text_screen_rows; ++i) sub_print(std::string(1, char('a' + i)), true);
    platform::screen_damage().clear();
    sub_print("x", true);  // from the last row: the grid moves up
    // ASSERT, not EXPECT, because the next line reads element 0.
    ASSERT_EQ(platform::screen_damage().rects().size(), 1u);
    EXPECT_EQ(platform::screen_damage().rects()[0], (Rect{0, 0, 640, 400}));
    sub__freeimage(handle);
}

TEST(Damage, NewScreenIsDamagedWhole) {
    const int32_t handle = func__newimage(7, 5, 32);
    sub_screen(handle);
    ASSERT_EQ(platform::screen_damage().rects().size(), 1u);
    EXPECT_EQ(platform::screen_damage().rects()[0], (Rect{0, 0, 7, 5}));
}
