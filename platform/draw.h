// Drawing on the screen: lines, boxes and circle outlines.
//
// Every operation draws on the current screen (image.h), blends each pixel
// by the colour's alpha (blend.h) and drops what falls outside the screen.
// Coordinates are rounded to whole pixels first (pixel_coord).
#pragma once

#include <cstdint>

namespace platform {
enum line_kind : int32_t { LINE = 0, BOX = 1, BOX_FILLED = 2 };
}

// kind LINE: a one-pixel line from (x1, y1) to (x2, y2), both end points
// drawn. kind BOX: the outline of the box with those corners, both corners
// drawn, each edge pixel once. kind BOX_FILLED: that box filled.
// Clips, blends; no pixel is blended twice.
void sub_line(float x1, float y1, float x2, float y2, uint32_t colour,
              platform::line_kind kind);

// A one-pixel circle outline about (x, y): it passes through (x - r, y),
// (x + r, y), (x, y - r) and (x, y + r) and leaves the centre alone.
// Clips, blends; no pixel is blended twice. A radius below 0.5 draws only
// the centre pixel.
void sub_circle(double x, double y, double radius, uint32_t colour);
