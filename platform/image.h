// Images held by handle, and the screen.
//
// Owns the handle table and the choice of screen: the image that every
// drawing operation writes to and func_point reads from, and that the window
// shows. Works without any window, so tests and benchmarks can draw into an
// image in memory and read it back.
//
// Handles are 32-bit signed and valid ones are below -1 (-2 names the first
// image made). A freed handle is never given out again, so a stale handle
// stays invalid instead of naming some later image.
//
// Pixels are 0xAARRGGBB words, row after row, no padding between rows.
//
// The screen's pixels are guarded by screen_mutex() while anything writes
// them, and so are the table itself and the choice of screen, so that the
// window can look the screen up and copy a consistent picture from another
// thread. The program thread, the only writer, reads without the lock.
//
// An image's pixels may be filled directly (decoders, tests) until it is
// first copied onto the screen, and the screen's until it is first drawn
// on; after that only the operations here and in draw.h and text.h write
// them, which is what lets the image copy pass over settled tiles.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "damage.h"

namespace platform {

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;       // width * height words
    uint32_t text_fg = 0xFFFFFFFF;      // glyph pixels of sub__printstring
    uint32_t text_bg = 0xFF000000;      // the rest of each character cell

    uint32_t* row(int32_t y) { return pixels.data() + size_t(y) * size_t(width); }
    const uint32_t* row(int32_t y) const { return pixels.data() + size_t(y) * size_t(width); }
};

// A whole pixel coordinate from the single- or double-precision value the
// drawing calls take: rounded to nearest (ties to even), and held far outside
// any screen when it is huge or not a number, so clipping drops it.
int64_t pixel_coord(double v);

// Makes room for n pixels, untouched, asking for it to be backed by huge
// pages where the system allows: a 4K image is 8000 small pages, and on a
// virtual machine faulting them in one by one costs more than filling them.
// May throw std::bad_alloc.
void reserve_pixels(std::vector<uint32_t>& pixels, size_t n);

// Registers an image that someone else made (a decoder) and answers its
// handle, or -1 when the table cannot grow.
int32_t adopt_image(Image&& image);

// The image behind a handle, or nullptr when the handle is not valid.
Image* image_of(int32_t handle);

// The current screen, or nullptr before any sub_screen.
Image* screen_image();
int32_t screen_handle();
std::mutex& screen_mutex();

// What changed on the screen since the frame last handed to the window.
// Every operation that writes the screen reports what it wrote
// (note_screen_written); sub_screen marks the whole new screen.
DamageList& screen_damage();

// Every operation that writes the screen calls this, under screen_mutex(),
// with the rectangle it clipped to: it joins the screen's damage and
// unsettles the tiles of the image copy (settle.h).
void note_screen_written(const Rect& r);

// With on, every image copy and frame hand-over takes the plain way: the
// whole image blended, the whole screen handed over. The fast ways give the
// very same pixels; tests flip this to prove it. Off at start.
void use_reference_paths(bool on);
bool reference_paths();

// Glyph and cell colours for later text on that image.
void set_text_colours(int32_t handle, uint32_t fg, uint32_t bg);

}  // namespace platform

// New 32-bit image, every pixel 0x00000000, text white on opaque black.
// 0 when a side is below 1 or the mode is not 32, -1 when memory runs out.
int32_t func__newimage(int32_t width, int32_t height, int32_t mode);

// Releases the image; its handle is invalid from then on. Freeing the screen
// leaves no screen until the next sub_screen.
void sub__freeimage(int32_t handle);

// Width and height in pixels; 0 for an invalid handle.
int32_t func__width(int32_t handle);
int32_t func__height(int32_t handle);

// Makes the image the screen. An invalid handle changes nothing.
void sub_screen(int32_t handle);

// Copies the whole source onto the screen with its top-left at (x, y),
// unscaled. Clips; blends each source pixel by its own alpha. Copying the
// same image to the same place again blends only what may still change
// (settle.h).
void sub__putimage(float x, float y, int32_t source);

// The screen pixel at (x, y) as an unsigned number; -1 outside the screen.
double func_point(float x, float y);
