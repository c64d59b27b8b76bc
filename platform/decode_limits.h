// What the image loader accepts and what one decode may take: the one place
// for these figures. README.md ("Limits") states them for users; decode.cpp's
// manual says where each is enforced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Sides and pixel count, checked against the file's header before any pixel
// is decoded. 32767 is the largest side an X11 window can have; 2^28 pixels
// are 1 GiB at 4 bytes a pixel.
inline constexpr int64_t max_image_side = 32767;
inline constexpr uint64_t max_image_pixels = uint64_t(1) << 28;

// Both decoding libraries take a file's size in an int.
inline constexpr size_t max_file_bytes = 0x7FFFFFFF;

// SVG is text that the rasteriser parses whole before it knows the size.
inline constexpr size_t max_svg_bytes = size_t(16) << 20;

// Memory one decode may take: a fixed part for headers, tables and the
// libraries themselves, and a part for each pixel the header declares. The
// largest need is stb_image's HDR path: four floats a pixel, then the 8-bit
// result beside them, 20 bytes; the 32-bit image made from that adds 4.
inline constexpr size_t decode_fixed_bytes = size_t(64) << 20;
inline constexpr size_t decode_bytes_per_pixel = 24;

constexpr size_t decode_budget_bytes(uint64_t pixels) {
    return decode_fixed_bytes + size_t(pixels) * decode_bytes_per_pixel;
}

// A progressive JPEG may hold any number of scans, each a pass over the
// whole image; real encoders write a dozen or so.
inline constexpr int max_jpeg_scans = 256;

// The decoder process: wall-clock time the loader waits for it, processor
// time it may use, and the address space it has apart from its decode budget
// (its code, its libraries and the C library's arenas).
inline constexpr int decoder_deadline_ms = 4000;
inline constexpr int decoder_cpu_seconds = 4;
inline constexpr size_t decoder_base_address_space = size_t(512) << 20;

// True when an image of that size is one the loader accepts.
constexpr bool within_image_limits(int64_t width, int64_t height, uint64_t max_pixels = max_image_pixels) {
    return width >= 0 && height >= 0 && width <= max_image_side && height <= max_image_side &&
           uint64_t(width) * uint64_t(height) <= max_pixels;
}

}  // namespace platform
