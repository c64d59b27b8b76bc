// The window surface as the frame hand-over's window side: see surface.h.
#include "surface.h"

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "input.h"

namespace platform {
namespace {

// Gives a new surface its memory now, in one call, rather than a page at a
// time as the first frame is copied in: on a virtual machine, several
// milliseconds for a 1920 x 1080 window, several times that for larger ones.
void populate(const SDL_Surface& surface) {
#if defined(MADV_POPULATE_WRITE)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(surface.pixels) & ~(page - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(surface.pixels) + size_t(surface.pitch) * size_t(surface.h);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#endif
}

FrameTarget surface_target(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return {};
    populate(*surface);
    FrameTarget target;
    target.pixels = surface->pixels;
    target.width = surface->w;
    target.height = surface->h;
    target.pitch = size_t(surface->pitch);
    target.bytes_per_pixel = surface->format->BytesPerPixel;
    // RGB888 is 0xAARRGGBB with the top byte ignored: the screen's own
    // words. Any other format is converted.
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_RGB888) {
        target.convert = [format](const uint32_t* from, size_t from_pitch, void* to, size_t to_pitch, int32_t width,
                                  int32_t height) {
            SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGB888, from, int(from_pitch), format, to, int(to_pitch));
        };
    }
    return target;
}

}  // namespace

WindowSide window_surface_side(SDL_Window* window) {
    WindowSide side;
    side.resize = [window](int32_t width, int32_t height) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w != width || h != height) SDL_SetWindowSize(window, width, height);
        return surface_target(window);
    };
    side.present = [window](const FrameTarget& target, std::span<const Rect> rects) {
        // A surface made anew (after the window changed size) leaves the
        // target's pixels behind.
        const SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface || surface->pixels != target.pixels) return false;
        SDL_Rect sdl_rects[DamageList::max_rects];
        const size_t n = std::min(rects.size(), std::size(sdl_rects));
        for (size_t i = 0; i < n; ++i)
            sdl_rects[i] = {rects[i].x0, rects[i].y0, rects[i].x1 - rects[i].x0, rects[i].y1 - rects[i].y0};
        SDL_UpdateWindowSurfaceRects(window, sdl_rects, int(n));
        note_frame_shown(mouse_queue(), target.width, target.height);
        return true;
    };
    return side;
}

}  // namespace platform
