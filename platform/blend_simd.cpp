// The SIMD span loops for x86-64 (blend_simd.h). The loops themselves are
// in blend_simd_loops.inc, written once; this file maps the vector
// operations they use onto SSE2 and onto AVX2 and builds the loops once
// for each.
//
// SSE2 is part of x86-64, so its loops need no options. The AVX2 ones
// carry __attribute__((target("avx2"))) function by function instead of
// this file being built with -mavx2: that way no inline function from a
// header gets built with AVX2 instructions here, where the linker could
// pick that copy for the whole program.
#include "blend_simd.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

#include "blend.h"

namespace platform {

namespace sse2 {
#define KERNEL_TARGET
namespace {

struct Ops {
    using V = __m128i;
    static constexpr size_t pixels = 4;
    static V load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }
    static void store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<V*>(p), v); }
    static V splat32(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
    static V bits_or(V a, V b) { return _mm_or_si128(a, b); }
    static V bits_xor(V a, V b) { return _mm_xor_si128(a, b); }
    static bool all_zero(V v) { return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF; }
    // Whether every pixel of v has alpha 255, or every one alpha 0.
    static bool all_opaque(V v) { return every_alpha_is(v, 0xFF000000); }
    static bool all_transparent(V v) { return every_alpha_is(v, 0); }
    // The bytes of the low or high half of the pixels, each in a 16-bit lane.
    static V widen_lo(V v) { return _mm_unpacklo_epi8(v, _mm_setzero_si128()); }
    static V widen_hi(V v) { return _mm_unpackhi_epi8(v, _mm_setzero_si128()); }
    // Back to bytes: widen_lo's lanes first, then widen_hi's.
    static V narrow(V lo, V hi) { return _mm_packus_epi16(lo, hi); }
    // Each pixel's alpha in all four 16-bit lanes that widen_lo or widen_hi
    // gives that pixel.
    static V alpha_lo(V v) { return _mm_unpacklo_epi32(alpha_pairs(v), alpha_pairs(v)); }
    static V alpha_hi(V v) { return _mm_unpackhi_epi32(alpha_pairs(v), alpha_pairs(v)); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V times256(V v) { return _mm_slli_epi16(v, 8); }
    static V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V mulhi16(V a, V b) { return _mm_mulhi_epu16(a, b); }

  private:
    // Whether every pixel's alpha bits, in place, equal alpha_bits.
    static bool every_alpha_is(V v, uint32_t alpha_bits) {
        const V alpha = _mm_and_si128(v, splat32(0xFF000000));
        return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, splat32(alpha_bits))) == 0xFFFF;
    }
    // Each pixel's alpha in both 16-bit halves of its 32 bits.
    static V alpha_pairs(V v) {
        const V a = _mm_srli_epi32(v, 24);
        return _mm_or_si128(a, _mm_slli_epi32(a, 16));
    }
};

}  // namespace
#include "blend_simd_loops.inc"
#undef KERNEL_TARGET
}  // namespace sse2

namespace avx2 {
#define KERNEL_TARGET __attribute__((target("avx2")))
namespace {

// As the SSE2 operations, on twice as many pixels. Unpacking and packing
// work within each 128-bit half, so narrow still puts every pixel back in
// its place.
struct Ops {
    using V = __m256i;
    static constexpr size_t pixels = 8;
    KERNEL_TARGET static V load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const V*>(p)); }
    KERNEL_TARGET static void store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(p), v); }
    KERNEL_TARGET static V splat32(uint32_t v) { return _mm256_set1_epi32(int32_t(v)); }
    KERNEL_TARGET static V bits_or(V a, V b) { return _mm256_or_si256(a, b); }
    KERNEL_TARGET static V bits_xor(V a, V b) { return _mm256_xor_si256(a, b); }
    KERNEL_TARGET static bool all_zero(V v) { return _mm256_testz_si256(v, v); }
    KERNEL_TARGET static bool all_opaque(V v) { return _mm256_testc_si256(v, splat32(0xFF000000)); }
    KERNEL_TARGET static bool all_transparent(V v) { return _mm256_testz_si256(v, splat32(0xFF000000)); }
    KERNEL_TARGET static V widen_lo(V v) { return _mm256_unpacklo_epi8(v, _mm256_setzero_si256()); }
    KERNEL_TARGET static V widen_hi(V v) { return _mm256_unpackhi_epi8(v, _mm256_setzero_si256()); }
    KERNEL_TARGET static V narrow(V lo, V hi) { return _mm256_packus_epi16(lo, hi); }
    // One byte shuffle each: a pixel's alpha (its byte 3) into the low byte
    // of its four 16-bit lanes, zero (index -128) into the high bytes.
    KERNEL_TARGET static V alpha_lo(V v) { return _mm256_shuffle_epi8(v, alpha_bytes(3, 7)); }
    KERNEL_TARGET static V alpha_hi(V v) { return _mm256_shuffle_epi8(v, alpha_bytes(11, 15)); }
    KERNEL_TARGET static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    KERNEL_TARGET static V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    KERNEL_TARGET static V times256(V v) { return _mm256_slli_epi16(v, 8); }
    KERNEL_TARGET static V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    KERNEL_TARGET static V mulhi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }

  private:
    // The shuffle that copies byte first into the first four 16-bit lanes
    // and byte second into the next four, in both 128-bit halves.
    KERNEL_TARGET static V alpha_bytes(char first, char second) {
        constexpr char z = -128;
        return _mm256_broadcastsi128_si256(_mm_setr_epi8(first, z, first, z, first, z, first, z,
                                                         second, z, second, z, second, z, second, z));
    }
};

}  // namespace
#include "blend_simd_loops.inc"
#undef KERNEL_TARGET
}  // namespace avx2

}  // namespace platform
#endif
