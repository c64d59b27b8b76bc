// The runtime's one blending rule: how a source pixel lands on a destination
// pixel. Every drawing operation and image copy goes through blend_pixel, so
// that a translucent box, a glyph cell and a copied image all mix alike.
//
// Pixels are 0xAARRGGBB. With source alpha a and destination alpha da:
//   a = 255  the source replaces the destination
//   a = 0    the destination is left as it is
//   else     each of red, green, blue becomes d + (s - d) * a / 255, and
//            alpha becomes 255 - (255 - a) * (255 - da) / 255, both rounded
//            to the nearest whole number.
// 255 is odd, so neither quotient can fall exactly halfway between two whole
// numbers: "nearest" needs no tie rule, and (x + 127) / 255 rounds exactly.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// (d * (255 - a) + s * a + 127) / 255 is d + (s - d) * a / 255 rounded to
// nearest, since 255 * d + (s - d) * a is never negative.
constexpr uint32_t blend_channel(uint32_t s, uint32_t d, uint32_t a) {
    return (d * (255 - a) + s * a + 127) / 255;
}

constexpr uint32_t blend_alpha(uint32_t a, uint32_t da) {
    return 255 - ((255 - a) * (255 - da) + 127) / 255;
}

constexpr uint32_t blend_pixel(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const uint32_t r = blend_channel((src >> 16) & 0xFF, (dst >> 16) & 0xFF, a);
    const uint32_t g = blend_channel((src >> 8) & 0xFF, (dst >> 8) & 0xFF, a);
    const uint32_t b = blend_channel(src & 0xFF, dst & 0xFF, a);
    return blend_alpha(a, dst >> 24) << 24 | r << 16 | g << 8 | b;
}

// The span loops that every operation ends in, once it has clipped: they
// never clip themselves.
inline void blend_span(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = blend_pixel(src[i], dst[i]);
}

inline void fill_span(uint32_t* dst, uint32_t colour, size_t n) {
    switch (colour >> 24) {
    case 0: return;
    case 255:
        for (size_t i = 0; i < n; ++i) dst[i] = colour;
        return;
    default:
        for (size_t i = 0; i < n; ++i) dst[i] = blend_pixel(colour, dst[i]);
    }
}

}  // namespace platform
