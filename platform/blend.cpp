// The span loops and the choice of kernel behind them: see blend.h.
#include "blend.h"

#include <algorithm>
#include <vector>

#include "blend_simd.h"

namespace platform {
namespace {

void blend_span_scalar(uint32_t* dst, const uint32_t* src, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = blend_pixel(src[i], dst[i]);
}

void fill_span_scalar(uint32_t* dst, uint32_t colour, size_t n) {
    for (size_t i = 0; i < n; ++i) dst[i] = blend_pixel(colour, dst[i]);
}

// Splits the span into pieces: n = 13, first = 3 and piece = 8 give lengths 3, 8 and 2, with one
// report each. The piece length must be at least 1, or start would stop advancing. Reports are
// only or-ed into, so the caller clears them beforehand.
void blend_span_report_scalar(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece,
                              uint32_t* reports) {
    for (size_t start = 0, length = std::min(first, n); start < n; ++reports) {
        *reports |= blend_pixels_report(dst + start, src + start, length);
        start += length;
        length = std::min(piece, n - start);
    }
}

// The order matters: kernel_in_use takes the last entry as its default. The scalar entry is there
// on every processor, so the list is never empty.
std::vector<BlendKernel> find_kernels() {
    std::vector<BlendKernel> kernels{{"scalar", blend_span_scalar, fill_span_scalar, blend_span_report_scalar}};
#if defined(__x86_64__)
    kernels.push_back({"sse2", sse2::blend_span, sse2::fill_span, sse2::blend_span_report});
    // Fills in the processor data that __builtin_cpu_supports reads, in case the first call comes
    // during early static initialisation.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back({"avx2", avx2::blend_span, avx2::fill_span, avx2::blend_span_report});
#endif
    return kernels;
}

// Returns the pointer itself by reference, so that use_blend_kernel can replace it. It points into
// the static list in blend_kernels, which never changes once built.
const BlendKernel*& kernel_in_use() {
    static const BlendKernel* kernel = &blend_kernels().back();
    return kernel;
}

}  // namespace

std::span<const BlendKernel> blend_kernels() {
    static const std::vector<BlendKernel> kernels = find_kernels();
    return kernels;
}

const BlendKernel& blend_kernel() { return *kernel_in_use(); }

bool use_blend_kernel(std::string_view name) {
    for (const BlendKernel& k : blend_kernels()) {
        if (name == k.name) {
            kernel_in_use() = &k;
            return true;
        }
    }
    return false;
}

void blend_span(uint32_t* dst, const uint32_t* src, size_t n) {
    kernel_in_use()->blend_span(dst, src, n);
}

void blend_span_report(uint32_t* dst, const uint32_t* src, size_t n, size_t first, size_t piece, uint32_t* reports) {
    kernel_in_use()->blend_span_report(dst, src, n, first, piece, reports);
}

void fill_span(uint32_t* dst, uint32_t colour, size_t n) {
    // A colour that leaves or replaces every pixel needs no blending at all.
    switch (colour >> 24) {
    case 0: return;
    case 255: std::fill_n(dst, n, colour); return;
    // Alpha is 1 to 254 here. Colour 0x80FF0000 over 0xFF000000 gives red (255 * 128 + 127) / 255
    // = 128, hence 0xFF800000.
    default: kernel_in_use()->fill_span(dst, colour, n);
    }
}

}  // namespace platform
