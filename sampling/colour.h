// Colour values: 0xAARRGGBB in a 32-bit unsigned word (alpha in bits 24-31,
// red 16-23, green 8-15, blue 0-7), built from channel numbers and taken
// apart again. Channel arguments of any 32-bit value are clamped to 0..255,
// never reduced modulo 256. All six are pure and never fail.
#pragma once

#include <cstdint>

constexpr uint8_t func__clamp_byte(int32_t v) {
    if (v < 0) return 0;
    if (v > 255) return 255;
    return uint8_t(v);
}

constexpr uint32_t func__rgba_pack(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(func__clamp_byte(a)) << 24 | uint32_t(func__clamp_byte(r)) << 16 |
           uint32_t(func__clamp_byte(g)) << 8 | uint32_t(func__clamp_byte(b));
}

constexpr uint32_t func__rgb_opaque(int32_t r, int32_t g, int32_t b) {
    return func__rgba_pack(r, g, b, 255);
}

constexpr int32_t func__red_of(uint32_t c) { return int32_t((c >> 16) & 0xFF); }
constexpr int32_t func__green_of(uint32_t c) { return int32_t((c >> 8) & 0xFF); }
constexpr int32_t func__blue_of(uint32_t c) { return int32_t(c & 0xFF); }
