// Settled tiles: see settle.h.
#include "settle.h"

#include <algorithm>
#include <bit>

#include "blend.h"
#include "image.h"
#include "workers.h"

namespace platform {
namespace {

constexpr int32_t tw = SettledTiles::tile_width;
constexpr int32_t th = SettledTiles::tile_height;

// A copy with this many pixels to blend or more is shared out among the
// workers, in parts of rows_a_part rows of tiles: below it, waking them
// costs more than it saves.
constexpr int64_t shared_pixels = 128 * 1024;
constexpr int32_t rows_a_part = 8;

// The first bit from..to-1 of the row that is set (want_set) or clear, or to.
int32_t next_bit(const uint64_t* bits, int32_t from, int32_t to, bool want_set) {
    while (from < to) {
        const uint64_t word = want_set ? bits[from / 64] : ~bits[from / 64];
        const uint64_t ahead = word >> (from % 64);
        if (ahead) return std::min(to, from + std::countr_zero(ahead));
        from = (from / 64 + 1) * 64;
    }
    return to;
}

int64_t count_bits(const uint64_t* bits, int32_t from, int32_t to) {
    int64_t count = 0;
    for (int32_t i = from; i < to; i = (i / 64 + 1) * 64) {
        const int32_t end = std::min(to, (i / 64 + 1) * 64);
        const uint64_t word = bits[i / 64] >> (i % 64);
        const int32_t width = end - i;
        count += std::popcount(width == 64 ? word : word & ((uint64_t(1) << width) - 1));
    }
    return count;
}

void set_bits(uint64_t* bits, int32_t from, int32_t to, bool value) {
    for (int32_t i = from; i < to; ++i) {
        const uint64_t bit = uint64_t(1) << (i % 64);
        bits[i / 64] = value ? bits[i / 64] | bit : bits[i / 64] & ~bit;
    }
}

}  // namespace

void SettledTiles::forget() { following_ = false; }

void SettledTiles::follow(const CopyPlace& place, int32_t width, int32_t height) {
    following_ = true;
    place_ = place;
    columns_ = (width + tw - 1) / tw;
    rows_ = (height + th - 1) / th;
    row_words_ = size_t(columns_ + 63) / 64;
    unsettled_.assign(row_words_ * size_t(rows_), ~uint64_t(0));
    changed_.assign(unsettled_.size(), 0);
    reports_.assign(worker_count(), std::vector<uint32_t>(size_t(columns_)));
}

void SettledTiles::unsettle(const Rect& r) {
    if (!following_ || r.empty()) return;
    const int32_t tx0 = std::max(r.x0, 0) / tw, tx1 = std::min((r.x1 - 1) / tw + 1, columns_);
    const int32_t ty0 = std::max(r.y0, 0) / th, ty1 = std::min((r.y1 - 1) / th + 1, rows_);
    for (int32_t ty = ty0; ty < ty1; ++ty) set_bits(&unsettled_[size_t(ty) * row_words_], tx0, tx1, true);
}

void SettledTiles::copy(Image& dst, const Image& src, const CopyPlace& place, const Rect& area,
                        DamageList& changed) {
    if (!following_ || !(place == place_)) follow(place, dst.width, dst.height);
    const int32_t tx0 = area.x0 / tw, tx1 = (area.x1 - 1) / tw + 1;
    const int32_t ty0 = area.y0 / th, ty1 = (area.y1 - 1) / th + 1;

    // One row of tiles: blends the unsettled ones, a run of them at a time,
    // settles what came to rest and marks what changed. Rows of tiles share
    // no state, so several can be blended at once.
    const auto blend_row = [&](size_t worker, int32_t ty) {
        uint64_t* bits = &unsettled_[size_t(ty) * row_words_];
        uint64_t* changed_bits = &changed_[size_t(ty) * row_words_];
        std::fill_n(changed_bits, row_words_, 0);
        uint32_t* reports = reports_[worker].data();
        const int32_t y0 = std::max(ty * th, area.y0), y1 = std::min(ty * th + th, area.y1);
        for (int32_t run = next_bit(bits, tx0, tx1, true); run < tx1;) {
            const int32_t run_end = next_bit(bits, run, tx1, false);
            std::fill(reports + run, reports + run_end, 0u);
            // Row by row across the run, so that memory is read in order.
            const int32_t x0 = std::max(run * tw, area.x0), x1 = std::min(run_end * tw, area.x1);
            for (int32_t y = y0; y < y1; ++y) {
                blend_span_report(dst.row(y) + x0, src.row(int32_t(y - place.top)) + (x0 - place.left),
                                  size_t(x1 - x0), size_t(run * tw + tw - x0), size_t(tw), reports + run);
            }
            for (int32_t t = run; t < run_end; ++t) {
                if (!(reports[t] & SPAN_CHANGED) || !(reports[t] & SPAN_PARTIAL)) set_bits(bits, t, t + 1, false);
                if (reports[t] & SPAN_CHANGED) set_bits(changed_bits, t, t + 1, true);
            }
            run = next_bit(bits, run_end, tx1, true);
        }
    };

    int64_t unsettled = 0;
    for (int32_t ty = ty0; ty < ty1; ++ty) unsettled += count_bits(&unsettled_[size_t(ty) * row_words_], tx0, tx1);
    if (unsettled * tw * th >= shared_pixels) {
        const int32_t parts = (ty1 - ty0 + rows_a_part - 1) / rows_a_part;
        share_out(size_t(parts), [&](size_t worker, size_t i) {
            const int32_t first = ty0 + int32_t(i) * rows_a_part;
            for (int32_t ty = first; ty < std::min(first + rows_a_part, ty1); ++ty) blend_row(worker, ty);
        });
    } else {
        for (int32_t ty = ty0; ty < ty1; ++ty) blend_row(0, ty);
    }

    // Each stretch of changed tiles is a rectangle, which grows downwards
    // while the next row of tiles has one just below with the same columns,
    // so that a changed block becomes one rectangle, not one a row.
    growing_.clear();
    for (int32_t ty = ty0; ty < ty1; ++ty) {
        const int32_t y0 = std::max(ty * th, area.y0), y1 = std::min(ty * th + th, area.y1);
        std::erase_if(growing_, [&](const Rect& g) {
            if (g.y1 == y0) return false;
            changed.add(g);
            return true;
        });
        const uint64_t* changed_bits = &changed_[size_t(ty) * row_words_];
        for (int32_t from = next_bit(changed_bits, tx0, tx1, true); from < tx1;) {
            const int32_t to = next_bit(changed_bits, from, tx1, false);
            const Rect r{std::max(from * tw, area.x0), y0, std::min(to * tw, area.x1), y1};
            const auto below = std::find_if(growing_.begin(), growing_.end(), [&](const Rect& g) {
                return g.y1 == r.y0 && g.x0 == r.x0 && g.x1 == r.x1;
            });
            if (below != growing_.end()) below->y1 = r.y1;
            else growing_.push_back(r);
            from = next_bit(changed_bits, to, tx1, true);
        }
    }
    for (const Rect& g : growing_) changed.add(g);
}

}  // namespace platform
