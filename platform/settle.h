// Settled tiles: the parts of the screen where copying the same image again
// would change nothing, so that the copy can pass them over.
//
// The main loop copies one image onto the whole screen in every pass and
// draws a little over it. A source pixel blended by its own alpha is a
// fixed map of the screen pixel under it, so once a blend has left a screen
// pixel as it was, the next one will too, for as long as nothing else
// writes there. An opaque or fully transparent source pixel comes to rest
// after one blend. A partly transparent one moves the screen pixel towards
// the source, never past it, by a step that rounding makes 0 once the two
// are close, so it comes to rest as well, after at most 160 blends (found by
// running every case).
//
// The screen is cut into tiles of tile_width x tile_height. After a blend of
// a tile, the tile is settled when the blend changed nothing or when its
// source pixels are all opaque or transparent; a settled tile is passed
// over, with the very pixels that blending it would have given. Any other
// write to the screen unsettles the tiles it touches, and a copy of another
// image, at another place or onto another screen starts afresh with no tile
// settled.
//
// A copy with much to blend (an image's first, or its first few while its
// partly transparent pixels come to rest) shares the rows of tiles out among
// the workers (workers.h).
//
// This holds only while nothing writes the screen behind the runtime's back:
// every operation reports what it writes (note_screen_written in image.h),
// and an image is not written directly (as a decoder or a test fills one)
// after it has been copied.
#pragma once

#include <cstdint>
#include <vector>

#include "damage.h"

namespace platform {

struct Image;

// Which image a copy puts where on which screen, by handle: handles are
// never given out twice, so an image made later cannot pass for this one.
struct CopyPlace {
    int32_t screen = 0;
    int32_t source = 0;
    int64_t left = 0;
    int64_t top = 0;
    friend bool operator==(const CopyPlace&, const CopyPlace&) = default;
};

class SettledTiles {
public:
    static constexpr int32_t tile_width = 32;
    static constexpr int32_t tile_height = 8;

    // Follows no copy from now on.
    void forget();

    // Something other than the followed copy wrote r.
    void unsettle(const Rect& r);

    // Blends src onto dst with src's top-left at (place.left, place.top),
    // within area (the copy clipped to dst), passing over the settled
    // tiles, and adds to changed what it changed, as whole tiles clipped to
    // area. A place other than the one followed starts afresh.
    void copy(Image& dst, const Image& src, const CopyPlace& place, const Rect& area, DamageList& changed);

private:
    void follow(const CopyPlace& place, int32_t width, int32_t height);

    bool following_ = false;
    CopyPlace place_;
    int32_t columns_ = 0;
    int32_t rows_ = 0;
    size_t row_words_ = 0;
    std::vector<uint64_t> unsettled_;  // a bit per tile, row_words_ per row of tiles
    std::vector<uint64_t> changed_;    // the same, for what the last copy changed
    std::vector<std::vector<uint32_t>> reports_;  // per worker: span_report bits of a row's tiles
    std::vector<Rect> growing_;        // changed blocks still growing downwards
};

}  // namespace platform
