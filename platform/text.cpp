// Text in the built-in 8 x 16 font: see text.h.
#include "text.h"

#include <algorithm>

#include "blend.h"
#include "image.h"

namespace platform {
namespace {
#include "font_cp437.inc"  // const uint8_t font_cp437[256][16]
}

const uint8_t* glyph_rows(uint8_t code) { return font_cp437[code]; }

}  // namespace platform

using namespace platform;

void sub__printstring(float x, float y, std::string_view text) {
    Image* screen = screen_image();
    if (!screen || text.empty()) return;
    const int64_t left = pixel_coord(x), top = pixel_coord(y);

    // Clip once: the rows of the cells and the columns of the text that lie
    // on the screen.
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t y1 = std::min<int64_t>(top + glyph_height, screen->height);
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(left + int64_t(text.size()) * glyph_width, screen->width);
    if (y0 >= y1 || x0 >= x1) return;

    const uint32_t fg = screen->text_fg, bg = screen->text_bg;
    std::lock_guard lock(screen_mutex());
    screen_damage().add({int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
    for (int64_t yy = y0; yy < y1; ++yy) {
        uint32_t* out = screen->row(int32_t(yy));
        const int64_t glyph_row = yy - top;
        for (int64_t xx = x0; xx < x1; ++xx) {
            const int64_t column = xx - left;
            const uint8_t bits = glyph_rows(uint8_t(text[size_t(column / glyph_width)]))[glyph_row];
            const bool ink = bits & (0x80u >> (column % glyph_width));
            out[xx] = blend_pixel(ink ? fg : bg, out[xx]);
        }
    }
}
