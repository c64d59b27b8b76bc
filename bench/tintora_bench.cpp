// Timings of the tool on images of the sizes it meets, next to memcpy of the
// same bytes, the floor that any whole-image copy stands on: one whole pass
// of its main loop, the first copy of an image, the window's presentation of
// a frame (present_bench.cpp) and the loading of image files
// (load_bench.cpp). Google Benchmark; --benchmark_format=json prints JSON.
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
#include <span>
#include <string_view>
#include <vector>

#include "benchmarks.h"
#include "blend.h"
#include "frames.h"
#include "image.h"
#include "scene.h"

namespace {

void bm_memcpy(benchmark::State& state, Size size) {
    const std::vector<uint32_t> from(size.pixels(), 0xFF808080);
    std::vector<uint32_t> to(size.pixels());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), size.pixels() * sizeof(uint32_t));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size.pixels() * sizeof(uint32_t)));
}

// The whole image onto a screen of its size, as the main loop copies it, on
// a screen just made: every pixel blended, as in the tool's first pass (the
// passes after it blend only what has not come to rest).
void bm_putimage(benchmark::State& state, Size size, PixelAt pixel_at) {
    const int32_t screen = func__newimage(size.width, size.height, 32);
    const int32_t image = new_filled_image(size, pixel_at);
    if (screen < -1 && image < -1) {
        for (auto _ : state) {
            sub_screen(screen);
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

// The whole loop's pass on a scene kept from one run of the benchmark to
// the next (Google Benchmark calls it several times while it settles on a
// number of iterations), without the limiter's wait and without a window:
// the frame is handed over into memory that nothing shows, and the window's
// own part is BM_Present's.
struct MemorySurface {
    std::vector<uint32_t> pixels;
    platform::WindowSide side() {
        platform::WindowSide side;
        side.resize = [this](int32_t width, int32_t height) {
            pixels.assign(size_t(width) * size_t(height), 0);
            return platform::word_target(pixels.data(), width, height);
        };
        side.present = [](const platform::FrameTarget&, std::span<const platform::Rect>) { return true; };
        return side;
    }
};

MemorySurface memory_surface;
Scene pass_scene;

void bm_pass(benchmark::State& state, Size size, PixelAt pixel_at) {
    Scene& scene = pass_scene;
    if (scene.size.width != size.width || scene.size.height != size.height || scene.pixel_at != pixel_at) {
        end_scene(scene);
        if (!start_scene(scene, size, pixel_at, memory_surface.side())) {
            state.SkipWithError("no memory for the images");
            return;
        }
    }
    for (auto _ : state) {
        run_pass(scene);
        benchmark::ClobberMemory();
    }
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
        benchmark::RegisterBenchmark(("BM_Pass/opaque/" + name).c_str(), bm_pass, size, opaque_pixel)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_Pass/translucent/" + name).c_str(), bm_pass, size, translucent_pixel)
            ->Unit(benchmark::kMicrosecond);
    }
    register_present_benchmarks();
    register_load_benchmarks();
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
    end_scene(pass_scene);
    end_present_benchmarks();
    end_load_benchmarks();
    benchmark::Shutdown();
    return 0;
}
