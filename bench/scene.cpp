// What the benchmarks run on: see scene.h.
#include "scene.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "image.h"
#include "input.h"
#include "tintora.h"

namespace {

void move_pointer(const Scene& scene) {
    // The remainder keeps the angle within one turn. On 1920 x 1080, pass 25 is a quarter turn and
    // puts the pointer at (960, 640).
    const double turn = 6.283185307179586 * double(scene.passes % 100) / 100;
    const int32_t x = scene.size.width / 2 + int32_t(std::lround(100 * std::cos(turn)));
    const int32_t y = scene.size.height / 2 + int32_t(std::lround(100 * std::sin(turn)));
    platform::queue_mouse(platform::mouse_queue(), x, y, platform::MOUSE_LEFT);
}

}  // namespace

bool start_scene(Scene& scene, Size size, PixelAt pixel_at, const platform::WindowSide& window) {
    // This overwrites the old handles without freeing them, so a scene already in use must go
    // through end_scene first.
    scene = {size, pixel_at, new_filled_image(size, pixel_at), func__newimage(size.width, size.height, 32), 0};
    if (scene.image >= -1 || scene.screen >= -1) {
        end_scene(scene);
        return false;
    }
    __LONG_IMG = scene.image;
    __LONG_IMGW = size.width;
    __LONG_IMGH = size.height;
    sub_screen(scene.screen);
    platform::note_frame_shown(platform::mouse_queue(), size.width, size.height);

    // Another benchmark's window may have served the exchange: this one is
    // asked for its own surface, even for a size asked before.
    platform::FrameExchange& exchange = platform::frame_exchange();
    {
        std::lock_guard lock(exchange.mutex);
        exchange.asked_width = exchange.asked_height = 0;
    }
    platform::serve_frames(exchange, false, false, window);
    std::atomic<bool> done{false};
    // The pass's hand-over needs the window's side served meanwhile, so this thread keeps serving
    // until done is set. It reads the scene again only after the join.
    std::thread program([&] {
        run_pass(scene);
        done = true;
    });
    while (!done) {
        platform::serve_frames(exchange, false, false, window);
        std::this_thread::yield();
    }
    program.join();
    // The first pass is already counted, so 199 more run here and the pointer ends back at its
    // starting angle.
    while (scene.passes < 200) {
        run_pass(scene);
        platform::serve_frames(exchange, false, false, window);
    }
    return true;
}

void end_scene(Scene& scene) {
    sub__freeimage(scene.image);
    sub__freeimage(scene.screen);
    scene.image = scene.screen = 0;
}

void run_pass(Scene& scene) {
    // The pointer is queued before the pass that should sample it, and the count rises afterwards,
    // so the first pass uses angle 0.
    move_pointer(scene);
    SUB_RUNPASS();
    ++scene.passes;
}
