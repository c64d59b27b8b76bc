// Text in the built-in 8 x 16 font: see text.h.
#include "text.h"

#include <algorithm>
#include <array>

#include "blend.h"
#include "image.h"

namespace platform {
namespace {
#include "font_cp437.inc"  // const uint8_t font_cp437[256][16]
}

const uint8_t* glyph_rows(uint8_t code) { return font_cp437[code]; }

}  // namespace platform

using namespace platform;

namespace {

// For each glyph row byte, a word per pixel: all ones where it has ink.
constexpr auto ink_masks = [] {
    std::array<std::array<uint32_t, glyph_width>, 256> masks{};
    for (uint32_t bits = 0; bits < 256; ++bits)
        for (int32_t i = 0; i < glyph_width; ++i) masks[bits][size_t(i)] = bits & (0x80u >> i) ? ~0u : 0u;
    return masks;
}();

}  // namespace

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
    // Opaque colours replace what they land on, as the screen's own
    // white-on-black text does: a whole cell then needs no blending.
    const bool replaces = fg >> 24 == 255 && bg >> 24 == 255;
    std::lock_guard lock(screen_mutex());
    note_screen_written({int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
    const int64_t first_cell = (x0 - left) / glyph_width, end_cell = (x1 - left + glyph_width - 1) / glyph_width;
    for (int64_t yy = y0; yy < y1; ++yy) {
        uint32_t* out = screen->row(int32_t(yy));
        const int64_t glyph_row = yy - top;
        for (int64_t cell = first_cell; cell < end_cell; ++cell) {
            const uint8_t bits = glyph_rows(uint8_t(text[size_t(cell)]))[glyph_row];
            const int64_t cell_left = left + cell * glyph_width;
            const int64_t from = std::max(cell_left, x0), to = std::min(cell_left + glyph_width, x1);
            if (replaces && to - from == glyph_width) {
                // Branch-free, so that the compiler can do all eight at once.
                const uint32_t* ink = ink_masks[bits].data();
                for (int32_t i = 0; i < glyph_width; ++i) out[from + i] = (fg & ink[i]) | (bg & ~ink[i]);
                continue;
            }
            for (int64_t xx = from; xx < to; ++xx) {
                const bool ink = bits & (0x80u >> (xx - cell_left));
                out[xx] = blend_pixel(ink ? fg : bg, out[xx]);
            }
        }
    }
}
