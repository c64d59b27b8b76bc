// Timings of the runtime's hot paths on images of the sizes the tool meets,
// next to memcpy of the same bytes, the floor that any whole-image copy
// stands on. Google Benchmark; --benchmark_format=json prints JSON.
//
//   tintora_bench [--blend=scalar|sse2|avx2] [Google Benchmark options]
//
// --blend runs every blend on that kernel instead of the fastest one the
// processor has, so that kernels compare under the same benchmark names;
// the kernel used is in the output's context as "blend_kernel".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "blend.h"
#include "image.h"

namespace {

struct Size {
    int32_t width, height;
    size_t pixels() const { return size_t(width) * size_t(height); }
};

constexpr Size sizes[] = {{640, 400}, {1920, 1080}, {3840, 2160}, {7680, 4320}};

std::string size_name(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Cheap repeatable noise: a hash of the pixel position.
uint32_t grain(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// Smooth colour gradients with a little grain, as in a photograph.
uint32_t photo_rgb(int32_t x, int32_t y, Size size) {
    const uint32_t g = grain(uint32_t(x), uint32_t(y));
    const uint32_t r = uint32_t(int64_t(x) * 239 / size.width) + (g & 15);
    const uint32_t gr = uint32_t(int64_t(y) * 239 / size.height) + (g >> 4 & 15);
    const uint32_t b = uint32_t((int64_t(x) + y) * 239 / (int64_t(size.width) + size.height)) + (g >> 8 & 15);
    return r << 16 | gr << 8 | b;
}

uint32_t opaque_pixel(int32_t x, int32_t y, Size size) { return 0xFF000000 | photo_rgb(x, y, size); }

// Alpha rising from one corner to the other, with grain: every pixel only
// partly transparent (1 to 254), the blend's full cost everywhere.
uint32_t translucent_pixel(int32_t x, int32_t y, Size size) {
    const uint32_t alpha = 1 + uint32_t((int64_t(x) * 119 / size.width) + (int64_t(y) * 119 / size.height)) +
                           (grain(uint32_t(y), uint32_t(x)) & 15);
    return alpha << 24 | photo_rgb(x, y, size);
}

using PixelAt = uint32_t (*)(int32_t x, int32_t y, Size size);

// An image of the given size drawn by pixel_at; 0 when there is no room.
int32_t new_filled_image(Size size, PixelAt pixel_at) {
    const int32_t handle = func__newimage(size.width, size.height, 32);
    platform::Image* image = platform::image_of(handle);
    if (!image) return 0;
    for (int32_t y = 0; y < size.height; ++y) {
        uint32_t* row = image->row(y);
        for (int32_t x = 0; x < size.width; ++x) row[x] = pixel_at(x, y, size);
    }
    return handle;
}

void bm_memcpy(benchmark::State& state, Size size) {
    const std::vector<uint32_t> from(size.pixels(), 0xFF808080);
    std::vector<uint32_t> to(size.pixels());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size.pixels() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size.pixels() * sizeof(uint32_t)));
}

// The whole image onto a screen of its size, as the main loop copies it.
void bm_putimage(benchmark::State& state, Size size, PixelAt pixel_at) {
    const int32_t screen = func__newimage(size.width, size.height, 32);
    const int32_t image = new_filled_image(size, pixel_at);
    if (screen < -1 && image < -1) {
        sub_screen(screen);
        for (auto _ : state) {
            sub__putimage(0, 0, image);
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size.pixels() * sizeof(uint32_t)));
    } else {
        state.SkipWithError("no memory for the images");
    }
    sub__freeimage(image);
    sub__freeimage(screen);
}

void register_benchmarks() {
    for (Size size : sizes) {
        const std::string name = size_name(size);
        benchmark::RegisterBenchmark(("BM_Memcpy/" + name).c_str(), bm_memcpy, size)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Putimage/opaque/" + name).c_str(), bm_putimage, size, opaque_pixel)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Putimage/translucent/" + name).c_str(), bm_putimage, size,
                                     translucent_pixel)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Takes --blend=NAME out before Google Benchmark reads the rest.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        constexpr std::string_view option = "--blend=";
        const std::string_view arg = argv[i];
        if (!arg.starts_with(option)) {
            args.push_back(argv[i]);
        } else if (!platform::use_blend_kernel(arg.substr(option.size()))) {
            std::fprintf(stderr, "tintora_bench: this processor has no blend kernel \"%s\"; it has:",
                         argv[i] + option.size());
            for (const platform::BlendKernel& k : platform::blend_kernels()) std::fprintf(stderr, " %s", k.name);
            std::fprintf(stderr, "\n");
            return 1;
        }
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::AddCustomContext("blend_kernel", platform::blend_kernel().name);
    register_benchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
