// A screen image in memory for the tool's routines to draw on and read from,
// and the program state as the start-up leaves it.
#pragma once

#include <cstdint>

#include "image.h"
#include "tintora.h"

// Makes a new w x h image the screen, every pixel the given colour.
inline platform::Image& make_screen(int32_t w, int32_t h, uint32_t colour) {
    const int32_t handle = func__newimage(w, h, 32);
    sub_screen(handle);
    platform::Image& image = *platform::image_of(handle);
    image.pixels.assign(image.pixels.size(), colour);
    return image;
}

// Every figure the panel shows and the sample statistics back at zero.
inline void clear_program_state() {
    __ULONG_SAMPLECOUNT = 0;
    __DOUBLE_SUMR = __DOUBLE_SUMG = __DOUBLE_SUMB = 0;
    __DOUBLE_AVGR = __DOUBLE_AVGG = __DOUBLE_AVGB = 0;
    __INTEGER_HOVERR = __INTEGER_HOVERG = __INTEGER_HOVERB = 0;
    __DOUBLE_HOVERINTENSITY = __DOUBLE_HOVERLUMINOSITY = 0;
}
