// Damage: the parts of an image that changed, as a short list of rectangles.
//
// Every operation that writes the screen adds the rectangle it clipped to
// (image.h keeps the list), so that whoever later needs "what changed since
// I last looked" can copy or restore those rectangles instead of the whole
// image. The list is bounded: once it holds max_rects rectangles, the two
// whose joining grows the covered area least are joined into their bounding
// box. The rectangles may then cover more than what changed, never less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Pixels x0 <= x < x1, y0 <= y < y1.
struct Rect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
    bool contains(const Rect& r) const {
        return r.x0 >= x0 && r.y0 >= y0 && r.x1 <= x1 && r.y1 <= y1;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest rectangle holding both.
Rect bounding_box(const Rect& a, const Rect& b);

// The pixels in both; empty when they do not meet.
Rect intersection(const Rect& a, const Rect& b);

class DamageList {
public:
    static constexpr size_t max_rects = 16;

    // Adds r (nothing when it is empty or already covered).
    void add(const Rect& r);
    void add(const DamageList& other);
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::span<const Rect> rects() const { return {rects_, count_}; }

private:
    Rect rects_[max_rects + 1];
    size_t count_ = 0;
};

}  // namespace platform
