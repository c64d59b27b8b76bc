// The runtime's one blending rule: how a source pixel lands on a destination
// pixel. Every drawing operation and image copy follows blend_pixel, so that
// a translucent box, a glyph cell and a copied image all mix alike; the span
// loops below do the same arithmetic several pixels at a time.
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
#include <span>
#include <string_view>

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

// What blend_span_report says about the span it blended.
enum span_report : uint32_t {
    SPAN_CHANGED = 1,  // some destination pixel now differs from before
    SPAN_PARTIAL = 2,  // the source may hold a pixel neither opaque nor
                       // wholly transparent: set whenever it does, and
                       // perhaps when it does not
};

// blend_span_report of one piece, one pixel at a time and reporting
// exactly: the scalar kernel, and the last few pixels of the SIMD ones.
inline uint32_t blend_pixels_report(uint32_t* dst, const uint32_t* src, size_t n) {
    uint32_t report = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t a = src[i] >> 24;
        if (a != 0 && a != 255) report |= SPAN_PARTIAL;
        const uint32_t blended = blend_pixel(src[i], dst[i]);
        if (blended != dst[i]) report |= SPAN_CHANGED;
        dst[i] = blended;
    }
    return report;
}

// The span loops that every operation ends in, once it has clipped: they
// never clip themselves. They run on the fastest kernel this processor has
// and give exactly blend_pixel's result, pixel for pixel.
void blend_span(uint32_t* dst, const uint32_t* src, size_t n);
void fill_span(uint32_t* dst, uint32_t colour, size_t n);

// blend_span, reporting on the span piece by piece: the first `first`
// pixels are piece 0, each next `piece` pixels the next one (the last may be
// shorter), and reports[k] gets SPAN_CHANGED and SPAN_PARTIAL or-ed in as
// they apply to piece k. A piece with neither has come to rest: blending the
// same source over it again changes nothing, since either its blend left it
// as it was or its source pixels are all opaque or transparent.
void blend_span_report(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece, uint32_t* reports);

// One implementation of the span loops: the plain scalar loops, or SIMD
// ones doing the same arithmetic (SSE2 on every x86-64 processor, AVX2
// where the processor has it).
struct BlendKernel {
    const char* name;  // "scalar", "sse2", "avx2"
    void (*blend_span)(uint32_t* dst, const uint32_t* src, size_t n);
    void (*fill_span)(uint32_t* dst, uint32_t colour, size_t n);
    void (*blend_span_report)(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece,
                              uint32_t* reports);
};

// Every kernel this processor can run, scalar first and the fastest last.
// Worked out once, at the first call.
std::span<const BlendKernel> blend_kernels();

// The kernel that blend_span and fill_span run on: the fastest, unless
// use_blend_kernel chose another.
const BlendKernel& blend_kernel();

// Makes the named kernel the one in use, so that a benchmark can compare
// them; false, changing nothing, when this processor has none of that name.
// Call it before any drawing starts: the choice is not guarded.
bool use_blend_kernel(std::string_view name);

}  // namespace platform
