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

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

#include "blend.h"
#include "frames.h"
#include "image.h"
#include "input.h"
#include "tintora.h"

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

// The image and the screen of one BM_Pass, kept from one run of the
// benchmark to the next: Google Benchmark calls it several times while it
// settles on a number of iterations, and the screen should go on from the
// state the last run left instead of starting from scratch each time.
struct PassSetup {
    Size size{};
    PixelAt pixel_at = nullptr;
    int32_t image = 0;
    int32_t screen = 0;
    uint64_t passes = 0;

    void release() {
        sub__freeimage(image);
        sub__freeimage(screen);
        image = screen = 0;
    }
};

// The window's side of the hand-over without a window: a surface in memory
// that frames are copied into and nothing shows.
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

// Runs the first pass on a new screen, which asks the window for a surface
// of the screen's size, while a thread stands in for the window thread.
void run_first_pass() {
    const platform::WindowSide side = memory_surface.side();
    platform::serve_frames(platform::frame_exchange(), false, false, side);
    std::atomic<bool> done{false};
    std::thread window([&] {
        while (!done) {
            platform::serve_frames(platform::frame_exchange(), false, false, side);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
    });
    SUB_RUNPASS();
    done = true;
    window.join();
}

// The pointer's way: round a circle of radius 100 about the image's centre,
// 100 passes a turn (about 6 pixels a pass, a hand moving a mouse steadily),
// the left button held, so that every pass takes a sample and moves the
// marker as well as the cross.
void move_pointer(const PassSetup& setup) {
    const double turn = 6.283185307179586 * double(setup.passes % 100) / 100;
    const int32_t x = setup.size.width / 2 + int32_t(std::lround(100 * std::cos(turn)));
    const int32_t y = setup.size.height / 2 + int32_t(std::lround(100 * std::sin(turn)));
    platform::queue_mouse(platform::mouse_queue(), x, y, platform::MOUSE_LEFT);
}

// The main loop's pass as PROGRAM_MAIN runs it, without the limiter's wait
// and without a window: the frame is handed over into memory, and the
// window's part (BM_Present) is left out. Before the first timed pass the loop runs long
// enough (200 passes) for every blended pixel to stop changing: the state
// the tool is in a few seconds after the image has come up.
PassSetup pass_setup;

void bm_pass(benchmark::State& state, Size size, PixelAt pixel_at) {
    PassSetup& setup = pass_setup;
    if (setup.size.width != size.width || setup.size.height != size.height || setup.pixel_at != pixel_at) {
        setup.release();
        setup = {};
        setup.size = size;
        setup.pixel_at = pixel_at;
        setup.image = new_filled_image(size, pixel_at);
        setup.screen = func__newimage(size.width, size.height, 32);
        if (setup.image < -1 && setup.screen < -1) {
            __LONG_IMG = setup.image;
            __LONG_IMGW = size.width;
            __LONG_IMGH = size.height;
            sub_screen(setup.screen);
            platform::note_frame_shown(platform::mouse_queue(), size.width, size.height);
            move_pointer(setup);
            run_first_pass();
            for (++setup.passes; setup.passes < 200; ++setup.passes) {
                move_pointer(setup);
                SUB_RUNPASS();
            }
        }
    }
    if (setup.image >= -1 || setup.screen >= -1) {
        state.SkipWithError("no memory for the images");
        return;
    }
    for (auto _ : state) {
        move_pointer(setup);
        SUB_RUNPASS();
        ++setup.passes;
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
    pass_setup.release();
    benchmark::Shutdown();
    return 0;
}
