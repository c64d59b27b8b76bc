// Text drawn in the built-in 8 x 16 font.
//
// The font holds the 256 glyphs of code page 437, one byte a row, the top
// row first and the leftmost pixel in the highest bit. A text is drawn one
// byte a cell, so any byte value has a glyph.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {
constexpr int32_t glyph_width = 8;
constexpr int32_t glyph_height = 16;

// The 16 rows of the glyph for one code page 437 byte.
const uint8_t* glyph_rows(uint8_t code);
}

// One 8 x 16 cell per byte, the first with its top-left at (x, y), each next
// one 8 pixels to the right, never wrapping. Glyph pixels take the screen's
// text foreground colour, every other pixel of a cell its background colour.
// Clips, blends.
void sub__printstring(float x, float y, std::string_view text);
