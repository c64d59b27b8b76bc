// The span loops of every blend kernel this processor can run, against the
// one rule, blend_pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>
#include <string>
#include <vector>

#include "blend.h"

using platform::BlendKernel;
using platform::blend_pixel;

namespace platform {
// Names the kernel in test output instead of dumping its bytes.
void PrintTo(const BlendKernel& kernel, std::ostream* out) { *out << kernel.name; }
}  // namespace platform

namespace {

class EveryKernel : public testing::TestWithParam<BlendKernel> {};

std::string kernel_name(const testing::TestParamInfo<BlendKernel>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Blend, EveryKernel, testing::ValuesIn(platform::blend_kernels().begin(),
                                                               platform::blend_kernels().end()),
                         kernel_name);

// Where got first differs from blend_pixel(src[i], before[i]), or -1.
int64_t first_difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& src,
                         const std::vector<uint32_t>& before) {
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != blend_pixel(src[i], before[i])) return int64_t(i);
    return -1;
}

// A small fast generator, so the cases are the same in every run.
struct Random {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return uint32_t(state >> 32);
    }
};

// Source pixels whose alpha comes in runs of opaque, transparent and mixed
// values, so that SIMD vectors of every kind (wholly opaque, wholly
// transparent, mixed) and their borders all occur.
std::vector<uint32_t> pixels_in_alpha_runs(size_t n, Random& random) {
    std::vector<uint32_t> out(n);
    uint32_t kind = 0;
    for (size_t i = 0; i < n; ++i) {
        if (random.next() % 6 == 0) kind = random.next() % 3;
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random.next() >> 24;
        out[i] = alpha << 24 | (random.next() & 0xFFFFFF);
    }
    return out;
}

// The pixels start..end-1 of one piece of blend_span_report.
struct Piece {
    size_t start, end;
};

// The pieces of an n-pixel span from start: first pixels, then piece each.
std::vector<Piece> pieces_of(size_t start, size_t n, size_t first, size_t piece) {
    std::vector<Piece> out;
    for (size_t end = start + n, length = std::min(first, n); start < end; length = std::min(piece, end - start)) {
        out.push_back({start, start + length});
        start += length;
    }
    return out;
}

}  // namespace

TEST_P(EveryKernel, BlendSpansFollowTheRuleForEveryChannelAlphaAndDestinationAlpha) {
    // For each source alpha a, one span holds every (s, d): red blends s over
    // d, green d over s, blue s over d, and the destination alpha is s, so
    // every (a, da) of the alpha formula occurs too.
    std::vector<uint32_t> src(65536), dst(65536), before(65536);
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t s = 0; s < 256; ++s)
            for (uint32_t d = 0; d < 256; ++d) {
                src[s << 8 | d] = a << 24 | s << 16 | d << 8 | s;
                before[s << 8 | d] = s << 24 | d << 16 | s << 8 | d;
            }
        dst = before;
        GetParam().blend_span(dst.data(), src.data(), dst.size());
        const int64_t i = first_difference(dst, src, before);
        ASSERT_EQ(i, -1) << "alpha " << a << ", s " << (i >> 8) << ", d " << (i & 0xFF);

        dst = before;
        uint32_t report = 0;
        GetParam().blend_span_report(dst.data(), src.data(), dst.size(), dst.size(), dst.size(), &report);
        const int64_t j = first_difference(dst, src, before);
        ASSERT_EQ(j, -1) << "reporting, alpha " << a << ", s " << (j >> 8) << ", d " << (j & 0xFF);
        // Every span here changes some pixel; only the partial bit depends on a.
        const uint32_t partial = a != 0 && a != 255 ? uint32_t(platform::SPAN_PARTIAL) : 0u;
        EXPECT_EQ(report, (a == 0 ? 0u : uint32_t(platform::SPAN_CHANGED)) | partial) << "alpha " << a;
    }
}

TEST_P(EveryKernel, FillSpanFollowsTheRuleForEveryChannelAlphaAndDestinationAlpha) {
    // Every colour alpha a, including 0 and 255, which the kernels must also
    // get right when called directly; every channel value s; and in each
    // span every destination value d: red s over d, green 255 - s over d,
    // blue s over 255 - d, and the destination alpha d.
    std::vector<uint32_t> before(256), dst(256), src(256);
    for (uint32_t d = 0; d < 256; ++d) before[d] = d << 24 | d << 16 | d << 8 | (255 - d);
    for (uint32_t a = 0; a < 256; ++a)
        for (uint32_t s = 0; s < 256; ++s) {
            const uint32_t colour = a << 24 | s << 16 | (255 - s) << 8 | s;
            src.assign(256, colour);
            dst = before;
            GetParam().fill_span(dst.data(), colour, dst.size());
            const int64_t d = first_difference(dst, src, before);
            ASSERT_EQ(d, -1) << "alpha " << a << ", s " << s << ", d " << d;
        }
}

TEST_P(EveryKernel, SpansOfEveryShortLengthAndAlignmentTouchOnlyTheirPixels) {
    // Lengths 0..67 cover the SIMD loops' bodies and every tail; starts at
    // each of 8 pixel offsets cover every alignment to a 32-byte vector.
    constexpr size_t guard = 16;
    const uint32_t colours[] = {0x00FFFFFF, 0x01FF8000, 0x80204060, 0xFE123456, 0xFF00FF00};
    Random random{1};
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t n = 0; n <= 67; ++n) {
            const size_t size = guard + offset + n + guard;
            const std::vector<uint32_t> before = pixels_in_alpha_runs(size, random);
            std::vector<uint32_t> src = pixels_in_alpha_runs(size, random);
            std::vector<uint32_t> expected = before;
            for (size_t i = guard + offset; i < guard + offset + n; ++i) expected[i] = blend_pixel(src[i], before[i]);

            std::vector<uint32_t> dst = before;
            GetParam().blend_span(dst.data() + guard + offset, src.data() + guard + offset, n);
            ASSERT_EQ(dst, expected) << "blend_span, offset " << offset << ", length " << n;

            for (const auto& [first, piece] : {std::pair<size_t, size_t>{n, n}, {3, 5}, {8, 8}, {13, 32}}) {
                const std::vector<Piece> pieces = pieces_of(guard + offset, n, first, piece);
                std::vector<uint32_t> reports(pieces.size() + 1, 0);  // one more, never written
                dst = before;
                GetParam().blend_span_report(dst.data() + guard + offset, src.data() + guard + offset, n, first,
                                             piece, reports.data());
                ASSERT_EQ(dst, expected) << "blend_span_report, offset " << offset << ", length " << n;
                EXPECT_EQ(reports.back(), 0u) << "a report past the last piece";

                // The same source again changes nothing in a piece that
                // reported neither bit.
                const std::vector<uint32_t> once = dst;
                std::vector<uint32_t> again(reports.size(), 0);
                GetParam().blend_span_report(dst.data() + guard + offset, src.data() + guard + offset, n, first,
                                             piece, again.data());
                for (size_t k = 0; k < pieces.size(); ++k) {
                    const Piece& p = pieces[k];
                    bool changed = false, partial = false;
                    for (size_t i = p.start; i < p.end; ++i) {
                        changed |= once[i] != before[i];
                        partial |= src[i] >> 24 != 0 && src[i] >> 24 != 255;
                    }
                    const std::string where = "offset " + std::to_string(offset) + ", length " + std::to_string(n) +
                                              ", piece " + std::to_string(k) + " of " + std::to_string(first) +
                                              "+" + std::to_string(piece) + "s";
                    EXPECT_EQ(bool(reports[k] & platform::SPAN_CHANGED), changed) << where;
                    if (partial) {
                        EXPECT_TRUE(reports[k] & platform::SPAN_PARTIAL) << where;
                    }
                    if (reports[k] == 0) {
                        EXPECT_EQ(again[k], 0u) << where;
                    }
                }
            }

            for (uint32_t colour : colours) {
                src.assign(size, colour);
                for (size_t i = guard + offset; i < guard + offset + n; ++i) expected[i] = blend_pixel(colour, before[i]);
                dst = before;
                GetParam().fill_span(dst.data() + guard + offset, colour, n);
                ASSERT_EQ(dst, expected) << "fill_span " << std::hex << colour << std::dec << ", offset "
                                         << offset << ", length " << n;
            }
        }
}

TEST(BlendKernels, TheFastestThisProcessorHasIsInUse) {
    const auto kernels = platform::blend_kernels();
    ASSERT_FALSE(kernels.empty());
    EXPECT_STREQ(kernels.front().name, "scalar");
    std::vector<std::string> names;
    for (const BlendKernel& k : kernels) names.emplace_back(k.name);
#if defined(__x86_64__)
    EXPECT_EQ(names[1], "sse2");
    EXPECT_EQ(names.size(), __builtin_cpu_supports("avx2") ? 3u : 2u);
#else
    EXPECT_EQ(names.size(), 1u);
#endif
    EXPECT_EQ(&platform::blend_kernel(), &kernels.back());

    EXPECT_FALSE(platform::use_blend_kernel("mmx"));
    EXPECT_EQ(&platform::blend_kernel(), &kernels.back());
    ASSERT_TRUE(platform::use_blend_kernel("scalar"));
    EXPECT_EQ(&platform::blend_kernel(), &kernels.front());
    ASSERT_TRUE(platform::use_blend_kernel(kernels.back().name));
}
