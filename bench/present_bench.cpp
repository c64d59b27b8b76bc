// BM_Present: the window thread's part of one frame, on a real window under
// the X server that DISPLAY names, through the same window surface code as
// the tool (surface.h). Each iteration runs one pass of the main loop
// untimed, as the program thread would, and then times the window's turn:
// presenting what the pass handed over. BM_PresentWhole times a present of
// the whole frame, as after the window was uncovered or took a new size.
//
// The X server clips what lies outside its screen, so it needs a screen as
// large as the largest image, as bench/measure starts it with.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "benchmarks.h"
#include "frames.h"
#include "scene.h"
#include "surface.h"

namespace {

struct Window {
    bool tried = false;
    SDL_Window* sdl = nullptr;
    std::string error;
};

// One window for every size, opened at the first use.
Window& bench_window() {
    static Window window;
    if (window.tried) return window;
    window.tried = true;
    if (!std::getenv("DISPLAY")) {
        window.error = "no DISPLAY: BM_Present needs an X server (bench/measure starts one)";
        return window;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 ||
        !(window.sdl = SDL_CreateWindow("tintora_bench", 0, 0, 640, 400, 0))) {
        window.error = std::string("no window: ") + SDL_GetError();
    }
    return window;
}

Scene present_scene;

void bm_present(benchmark::State& state, Size size, bool whole) {
    Window& window = bench_window();
    if (!window.sdl) {
        state.SkipWithError(window.error.c_str());
        return;
    }
    const platform::WindowSide side = platform::window_surface_side(window.sdl);
    platform::FrameExchange& exchange = platform::frame_exchange();
    Scene& scene = present_scene;
    if (scene.size.width != size.width || scene.size.height != size.height) {
        end_scene(scene);
        if (!start_scene(scene, size, opaque_pixel, side)) {
            state.SkipWithError("no memory for the images");
            return;
        }
    }
    for (auto _ : state) {
        SDL_PumpEvents();
        run_pass(scene);
        const auto start = std::chrono::steady_clock::now();
        platform::serve_frames(exchange, false, whole, side);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

}  // namespace

void register_present_benchmarks() {
    for (Size size : sizes) {
        const std::string name = size_name(size);
        benchmark::RegisterBenchmark(("BM_Present/" + name).c_str(), bm_present, size, false)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_PresentWhole/" + name).c_str(), bm_present, size, true)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

void end_present_benchmarks() {
    end_scene(present_scene);
    if (bench_window().sdl) {
        SDL_DestroyWindow(bench_window().sdl);
        SDL_Quit();
    }
}
