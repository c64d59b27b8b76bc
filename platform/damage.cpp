// Damage: see damage.h.
#include "damage.h"

#include <algorithm>
#include <limits>

namespace platform {

// Keeps a bounded list in which no rectangle contains another: add drops a covered newcomer,
// evicts what a newcomer covers, and past max_rects swaps the cheapest pair for its bounding box.
Rect bounding_box(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Rect intersection(const Rect& a, const Rect& b) {
    const Rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // Crossed edges all become the zero Rect, so empty results compare equal.
    return r.empty() ? Rect{} : r;
}

void DamageList::add(const Rect& r) {
    if (r.empty()) return;
    for (size_t i = 0; i < count_; ++i)
        if (rects_[i].contains(r)) return;
    // Drop what the new rectangle covers.
    size_t kept = 0;
    for (size_t i = 0; i < count_; ++i)
        if (!r.contains(rects_[i])) rects_[kept++] = rects_[i];
    count_ = kept;
    // The array's spare slot takes this one when the list is full.
    rects_[count_++] = r;
    if (count_ <= max_rects) return;

    size_t best_i = 0, best_j = 1;
    int64_t best_growth = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < count_; ++i)
        for (size_t j = i + 1; j < count_; ++j) {
            // Negative for overlaps: 10 x 10 squares 5 apart in x give 150 - 200 = -50.
            const int64_t growth =
                bounding_box(rects_[i], rects_[j]).area() - rects_[i].area() - rects_[j].area();
            if (growth < best_growth) best_growth = growth, best_i = i, best_j = j;
        }
    // Take both out, then add their box afresh, which drops what it covers.
    const Rect joined = bounding_box(rects_[best_i], rects_[best_j]);
    // The higher index goes first; otherwise a best_j in the last slot would be moved into best_i
    // and survive.
    rects_[best_j] = rects_[--count_];
    rects_[best_i] = rects_[--count_];
    // With 15 left, this call cannot join again.
    add(joined);
}

void DamageList::add(const DamageList& other) {
    for (const Rect& r : other.rects()) add(r);
}

}  // namespace platform
