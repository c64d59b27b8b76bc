// The SIMD span loops for x86-64, one pair per instruction set, reached
// through the kernels of blend.h. The AVX2 pair may only run where the
// processor has AVX2 (__builtin_cpu_supports("avx2")).
#pragma once

#if defined(__x86_64__)
#include <cstddef>
#include <cstdint>

namespace platform {
namespace sse2 {
void blend_span(uint32_t* dst, const uint32_t* src, size_t n);
void fill_span(uint32_t* dst, uint32_t colour, size_t n);
void blend_span_report(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece, uint32_t* reports);
}  // namespace sse2
namespace avx2 {
void blend_span(uint32_t* dst, const uint32_t* src, size_t n);
void fill_span(uint32_t* dst, uint32_t colour, size_t n);
void blend_span_report(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece, uint32_t* reports);
}  // namespace avx2
}  // namespace platform
#endif
