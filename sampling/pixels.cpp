// Pixel reading and the running sample statistics.
#include <cmath>
#include <limits>

#include "colour.h"
#include "runtime.h"
#include "tintora.h"

// Two plain comparisons, no subtraction, so the whole 32-bit range is safe.
int32_t FUNC_CLAMP(const int32_t& v, const int32_t& lo, const int32_t& hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

void SUB_GETPIXELRGB(const int32_t& x, const int32_t& y, int16_t& r, int16_t& g, int16_t& b) {
    // func_point answers a whole number: a pixel 0 to 4294967295, or -1
    // outside the screen. Its low 32 bits are the colour value, so -1 reads
    // as 0xFFFFFFFF, white.
    const uint32_t colour = uint32_t(std::llrint(func_point(float(x), float(y))));
    r = int16_t(func__red_of(colour));
    g = int16_t(func__green_of(colour));
    b = int16_t(func__blue_of(colour));
}

void SUB_ADDSAMPLE(const int32_t& x, const int32_t& y) {
    // A full count cannot grow, so a further sample is not taken at all:
    // sums, count and averages stay as they are, and each average remains
    // its sum over the count.
    if (__ULONG_SAMPLECOUNT == std::numeric_limits<uint32_t>::max()) return;

    int16_t r, g, b;
    SUB_GETPIXELRGB(x, y, r, g, b);
    __DOUBLE_SUMR = __DOUBLE_SUMR + double(r);
    __DOUBLE_SUMG = __DOUBLE_SUMG + double(g);
    __DOUBLE_SUMB = __DOUBLE_SUMB + double(b);
    __ULONG_SAMPLECOUNT = __ULONG_SAMPLECOUNT + 1;
    // Fresh quotients of exact sums, never an adjusted running mean, so no
    // rounding error builds up over many samples.
    __DOUBLE_AVGR = __DOUBLE_SUMR / double(__ULONG_SAMPLECOUNT);
    __DOUBLE_AVGG = __DOUBLE_SUMG / double(__ULONG_SAMPLECOUNT);
    __DOUBLE_AVGB = __DOUBLE_SUMB / double(__ULONG_SAMPLECOUNT);
}
