// Lines, boxes and circle outlines on the screen: see draw.h.
//
// Boxes and straight rows or columns clip their extent once and then run the
// span loops of blend.h, which never clip. Slanted lines clip their major
// axis once and test the minor coordinate of each point; circles test each
// point of the outline.
#include "draw.h"

#include <algorithm>
#include <cstdlib>

#include "blend.h"
#include "image.h"

using namespace platform;

namespace {

// The screen for one drawing call: held under the screen's lock, and
// adding the box of everything the call wrote to the screen's damage.
struct Canvas {
    Image& image;
    std::lock_guard<std::mutex> lock{screen_mutex()};
    Rect touched;

    explicit Canvas(Image& screen) : image(screen) {}
    ~Canvas() { note_screen_written(touched); }

    bool contains(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < image.width && y < image.height;
    }
    void plot(int64_t x, int64_t y, uint32_t colour) {
        if (!contains(x, y)) return;
        uint32_t& d = image.row(int32_t(y))[x];
        d = blend_pixel(colour, d);
        touch(x, y, x + 1, y + 1);
    }
    // Row y from x0 to x1, both included, in either order.
    void row(int64_t y, int64_t x0, int64_t x1, uint32_t colour) {
        if (x0 > x1) std::swap(x0, x1);
        if (y < 0 || y >= image.height) return;
        x0 = std::max<int64_t>(x0, 0);
        x1 = std::min<int64_t>(x1, image.width - 1);
        if (x0 > x1) return;
        fill_span(image.row(int32_t(y)) + x0, colour, size_t(x1 - x0 + 1));
        touch(x0, y, x1 + 1, y + 1);
    }
    // Column x from y0 to y1, both included, in either order.
    void column(int64_t x, int64_t y0, int64_t y1, uint32_t colour) {
        if (y0 > y1) std::swap(y0, y1);
        if (x < 0 || x >= image.width) return;
        y0 = std::max<int64_t>(y0, 0);
        y1 = std::min<int64_t>(y1, image.height - 1);
        for (int64_t y = y0; y <= y1; ++y) {
            uint32_t& d = image.row(int32_t(y))[x];
            d = blend_pixel(colour, d);
        }
        if (y0 <= y1) touch(x, y0, x + 1, y1 + 1);
    }

private:
    // Only ever called with coordinates already clipped to the screen.
    void touch(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        touched = bounding_box(touched, {int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
    }
};

// A slanted line: point i of the major axis has its minor coordinate at
// i * minor_extent / major_extent, rounded half up, so any stretch of the
// line can be drawn without walking the rest of it.
void slanted_line(Canvas& canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
                  uint32_t colour) {
    const bool x_major = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
    const int64_t major0 = x_major ? x1 : y1, major1 = x_major ? x2 : y2;
    const int64_t minor0 = x_major ? y1 : x1, minor1 = x_major ? y2 : x2;
    const int64_t major_step = major1 >= major0 ? 1 : -1;
    const int64_t minor_step = minor1 >= minor0 ? 1 : -1;
    const int64_t n = std::llabs(major1 - major0);
    const int64_t m = std::llabs(minor1 - minor0);
    const int64_t size = x_major ? canvas.image.width : canvas.image.height;

    // The steps i whose major coordinate lies on the screen.
    int64_t first = major_step > 0 ? -major0 : major0 - (size - 1);
    int64_t last = major_step > 0 ? size - 1 - major0 : major0;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n);
    for (int64_t i = first; i <= last; ++i) {
        const int64_t major = major0 + major_step * i;
        // 128 bits: far-off end points make i * m larger than 64 bits hold.
        const auto offset = (2 * __int128(i) * m + n) / (2 * __int128(n));
        const int64_t minor = minor0 + minor_step * int64_t(offset);
        if (x_major) canvas.plot(major, minor, colour);
        else canvas.plot(minor, major, colour);
    }
}

}  // namespace

void sub_line(float x1, float y1, float x2, float y2, uint32_t colour, line_kind kind) {
    Image* screen = screen_image();
    if (!screen) return;
    Canvas canvas(*screen);
    const int64_t ax = pixel_coord(x1), ay = pixel_coord(y1);
    const int64_t bx = pixel_coord(x2), by = pixel_coord(y2);

    switch (kind) {
    case LINE:
        if (ay == by) canvas.row(ay, ax, bx, colour);
        else if (ax == bx) canvas.column(ax, ay, by, colour);
        else slanted_line(canvas, ax, ay, bx, by, colour);
        return;
    case BOX: {
        const int64_t top = std::min(ay, by), bottom = std::max(ay, by);
        canvas.row(top, ax, bx, colour);
        if (bottom != top) canvas.row(bottom, ax, bx, colour);
        if (bottom - top >= 2) {
            canvas.column(ax, top + 1, bottom - 1, colour);
            if (bx != ax) canvas.column(bx, top + 1, bottom - 1, colour);
        }
        return;
    }
    case BOX_FILLED: {
        const int64_t top = std::max<int64_t>(std::min(ay, by), 0);
        const int64_t bottom = std::min<int64_t>(std::max(ay, by), screen->height - 1);
        for (int64_t y = top; y <= bottom; ++y) canvas.row(y, ax, bx, colour);
        return;
    }
    }
}

void sub_circle(double x, double y, double radius, uint32_t colour) {
    Image* screen = screen_image();
    if (!screen) return;
    const int64_t cx = pixel_coord(x), cy = pixel_coord(y);
    const int64_t r = std::max<int64_t>(pixel_coord(radius), 0);

    // Nothing to do when the ring's square misses the screen, or when the
    // whole screen lies inside the ring.
    if (cx + r < 0 || cy + r < 0 || cx - r >= screen->width || cy - r >= screen->height) return;
    // Outline points lie less than one pixel from the radius, so a screen
    // whose farthest corner is two pixels short of it shows none of them.
    const auto far_corner = [](int64_t c, int64_t size) {
        return double(std::max(std::llabs(c), std::llabs(size - 1 - c)));
    };
    const double fx = far_corner(cx, screen->width), fy = far_corner(cy, screen->height);
    const double inner = double(r - 2);
    if (r > 2 && fx * fx + fy * fy < inner * inner) return;

    Canvas canvas(*screen);
    // Midpoint circle over one eighth; each point is mirrored into the other
    // seven, naming the points on the axes and diagonals only once.
    int64_t px = 0, py = r, d = 1 - r;
    while (px <= py) {
        if (px == 0) {
            canvas.plot(cx, cy + py, colour);
            if (py != 0) {
                canvas.plot(cx, cy - py, colour);
                canvas.plot(cx + py, cy, colour);
                canvas.plot(cx - py, cy, colour);
            }
        } else {
            canvas.plot(cx + px, cy + py, colour);
            canvas.plot(cx - px, cy + py, colour);
            canvas.plot(cx + px, cy - py, colour);
            canvas.plot(cx - px, cy - py, colour);
            if (px != py) {
                canvas.plot(cx + py, cy + px, colour);
                canvas.plot(cx - py, cy + px, colour);
                canvas.plot(cx + py, cy - px, colour);
                canvas.plot(cx - py, cy - px, colour);
            }
        }
        ++px;
        if (d < 0) {
            d += 2 * px + 1;
        } else {
            --py;
            d += 2 * (px - py) + 1;
        }
    }
}
