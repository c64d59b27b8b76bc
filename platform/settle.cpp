// Settled tiles: see settle.h.
#include "settle.h"

#include <algorithm>
#include <bit>

#include "blend.h"
#include "image.h"

namespace platform {
namespace {

constexpr int32_t tw = SettledTiles::tile_width;
constexpr int32_t th = SettledTiles::tile_height;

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
    reports_.assign(size_t(columns_), 0);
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
    // Changed stretches grow downwards while the next row of tiles has one
    // just below with the same columns, so that a changed block becomes
    // one rectangle, not one per row of tiles.
    growing_.clear();
    const auto note_changed = [&](const Rect& r) {
        for (Rect& g : growing_)
            if (g.y1 == r.y0 && g.x0 == r.x0 && g.x1 == r.x1) {
                g.y1 = r.y1;
                return;
            }
        growing_.push_back(r);
    };
    for (int32_t ty = ty0; ty < ty1; ++ty) {
        // What ended in the row above stops growing.
        const int32_t row_top = std::max(ty * th, area.y0);
        std::erase_if(growing_, [&](const Rect& g) {
            if (g.y1 == row_top) return false;
            changed.add(g);
            return true;
        });
        uint64_t* bits = &unsettled_[size_t(ty) * row_words_];
        const int32_t y0 = std::max(ty * th, area.y0), y1 = std::min(ty * th + th, area.y1);
        for (int32_t run = next_bit(bits, tx0, tx1, true); run < tx1;) {
            const int32_t run_end = next_bit(bits, run, tx1, false);
            std::fill(&reports_[size_t(run)], &reports_[size_t(run_end)], 0u);
            // Row by row across the run, so that memory is read in order.
            const int32_t x0 = std::max(run * tw, area.x0), x1 = std::min(run_end * tw, area.x1);
            for (int32_t y = y0; y < y1; ++y) {
                blend_span_report(dst.row(y) + x0, src.row(int32_t(y - place.top)) + (x0 - place.left),
                                  size_t(x1 - x0), size_t(run * tw + tw - x0), size_t(tw), &reports_[size_t(run)]);
            }
            // Settle what came to rest; report each stretch of changed tiles
            // as one rectangle.
            int32_t changed_from = -1;
            for (int32_t t = run; t <= run_end; ++t) {
                const uint32_t report = t < run_end ? reports_[size_t(t)] : 0;
                if (t < run_end && (!(report & SPAN_CHANGED) || !(report & SPAN_PARTIAL))) set_bits(bits, t, t + 1, false);
                if (report & SPAN_CHANGED) {
                    if (changed_from < 0) changed_from = t;
                } else if (changed_from >= 0) {
                    note_changed({std::max(changed_from * tw, area.x0), y0, std::min(t * tw, area.x1), y1});
                    changed_from = -1;
                }
            }
            run = next_bit(bits, run_end, tx1, true);
        }
    }
    for (const Rect& g : growing_) changed.add(g);
}

}  // namespace platform
