// The pointer cross and the sample marker laid over the image.
//
// Both figures are opaque, so they show their exact colours over anything.
#include "colour.h"
#include "runtime.h"
#include "tintora.h"

void SUB_DRAWCROSSHAIR(const int32_t& x, const int32_t& y) {
    const uint32_t white = func__rgb_opaque(255, 255, 255);
    const uint32_t black = func__rgb_opaque(0, 0, 0);
    // End points in 64 bits: near the ends of the 32-bit range, x - 8 would
    // wrap round to the far side and draw a line right across the screen.
    const int64_t cx = x, cy = y;
    // Black arms one pixel longer, then white over them: a white plus with
    // a black tip beyond each end.
    sub_line(float(cx - 8), float(cy), float(cx + 8), float(cy), black, platform::LINE);
    sub_line(float(cx), float(cy - 8), float(cx), float(cy + 8), black, platform::LINE);
    sub_line(float(cx - 7), float(cy), float(cx + 7), float(cy), white, platform::LINE);
    sub_line(float(cx), float(cy - 7), float(cx), float(cy + 7), white, platform::LINE);
}

void SUB_DRAWSAMPLEMARKER(const int32_t& x, const int32_t& y) {
    const uint32_t yellow = func__rgb_opaque(255, 255, 0);
    sub_circle(double(x), double(y), 6.0, yellow);
}
