// Images held by handle, and the screen: see image.h.
#include "image.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>

#include "blend.h"
#include "settle.h"

namespace platform {
namespace {

struct ImageTable {
    std::vector<std::unique_ptr<Image>> slots;  // slot i is handle -(i + 2)
    int32_t screen = 0;
    DamageList screen_damage;
    SettledTiles settled;  // program thread only
    std::mutex screen_mutex;
};

std::atomic<bool> reference{false};

ImageTable& table() {
    static ImageTable t;
    return t;
}

constexpr int32_t handle_of_slot(size_t slot) { return -int32_t(slot) - 2; }

}  // namespace

int64_t pixel_coord(double v) {
    // Far beyond any 32-bit screen, yet small enough that adding a width or
    // a radius to it cannot overflow 64 bits.
    constexpr double far = 4.0e12;
    if (!(v > -far)) return -int64_t(far);
    if (!(v < far)) return int64_t(far);
    return int64_t(std::nearbyint(v));
}

void reserve_pixels(std::vector<uint32_t>& pixels, size_t n) {
    pixels.reserve(n);
#if defined(__linux__)
    // Only the whole huge pages inside the block can be huge.
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(pixels.data()) + huge - 1) & ~(huge - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(pixels.data() + n) & ~(huge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

int32_t adopt_image(Image&& image) {
    ImageTable& t = table();
    if (t.slots.size() >= size_t(std::numeric_limits<int32_t>::max()) - 2) return -1;
    try {
        auto slot = std::make_unique<Image>(std::move(image));
        // The window thread looks the screen up in the table under the
        // screen's lock, so the table may only grow under it.
        std::lock_guard lock(t.screen_mutex);
        t.slots.push_back(std::move(slot));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return handle_of_slot(t.slots.size() - 1);
}

Image* image_of(int32_t handle) {
    if (handle > -2) return nullptr;
    const size_t slot = size_t(-(int64_t(handle) + 2));
    ImageTable& t = table();
    return slot < t.slots.size() ? t.slots[slot].get() : nullptr;
}

Image* screen_image() { return image_of(table().screen); }

int32_t screen_handle() { return table().screen; }

std::mutex& screen_mutex() { return table().screen_mutex; }

DamageList& screen_damage() { return table().screen_damage; }

void note_screen_written(const Rect& r) {
    table().screen_damage.add(r);
    table().settled.unsettle(r);
}

void use_reference_paths(bool on) { reference = on; }

bool reference_paths() { return reference; }

void set_text_colours(int32_t handle, uint32_t fg, uint32_t bg) {
    if (Image* image = image_of(handle)) {
        image->text_fg = fg;
        image->text_bg = bg;
    }
}

}  // namespace platform

using namespace platform;

int32_t func__newimage(int32_t width, int32_t height, int32_t mode) {
    if (width < 1 || height < 1 || mode != 32) return 0;
    Image image;
    image.width = width;
    image.height = height;
    try {
        reserve_pixels(image.pixels, size_t(width) * size_t(height));
        image.pixels.assign(size_t(width) * size_t(height), 0u);
    } catch (const std::exception&) {
        return -1;
    }
    return adopt_image(std::move(image));
}

void sub__freeimage(int32_t handle) {
    Image* image = image_of(handle);
    if (!image) return;
    std::lock_guard lock(screen_mutex());
    const size_t slot = size_t(-(int64_t(handle) + 2));
    table().slots[slot].reset();
    if (table().screen == handle) table().screen = 0;
    // It may have been the image copy's source or screen.
    table().settled.forget();
}

int32_t func__width(int32_t handle) {
    const Image* image = image_of(handle);
    return image ? image->width : 0;
}

int32_t func__height(int32_t handle) {
    const Image* image = image_of(handle);
    return image ? image->height : 0;
}

void sub_screen(int32_t handle) {
    const Image* image = image_of(handle);
    if (!image) return;
    std::lock_guard lock(screen_mutex());
    table().screen = handle;
    table().screen_damage.clear();
    table().screen_damage.add({0, 0, image->width, image->height});
    table().settled.forget();
}

void sub__putimage(float x, float y, int32_t source) {
    Image* dst = screen_image();
    const Image* src = image_of(source);
    if (!dst || !src) return;

    // Clip the source rectangle once; the row loop below never clips.
    const int64_t left = pixel_coord(x), top = pixel_coord(y);
    const int64_t x0 = std::max<int64_t>(left, 0), y0 = std::max<int64_t>(top, 0);
    const int64_t x1 = std::min<int64_t>(left + src->width, dst->width);
    const int64_t y1 = std::min<int64_t>(top + src->height, dst->height);
    if (x0 >= x1 || y0 >= y1) return;

    const Rect area{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)};
    if (src != dst && !reference_paths()) {
        std::lock_guard lock(screen_mutex());
        table().settled.copy(*dst, *src, {screen_handle(), source, left, top}, area, table().screen_damage);
        return;
    }

    // An image copied onto itself reads from a copy, so no row is read after
    // it has been written.
    const Image* from = src;
    Image snapshot;
    if (src == dst) {
        snapshot = *src;
        from = &snapshot;
    }

    std::lock_guard lock(screen_mutex());
    note_screen_written(area);
    const size_t n = size_t(x1 - x0);
    for (int64_t yy = y0; yy < y1; ++yy) {
        blend_span(dst->row(int32_t(yy)) + x0,
                   from->row(int32_t(yy - top)) + (x0 - left), n);
    }
}

double func_point(float x, float y) {
    const Image* screen = screen_image();
    if (!screen) return -1;
    const int64_t px = pixel_coord(x), py = pixel_coord(y);
    if (px < 0 || py < 0 || px >= screen->width || py >= screen->height) return -1;
    return double(screen->row(int32_t(py))[px]);
}
