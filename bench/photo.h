// Images for the benchmarks, drawn like photographs: the sizes the tool
// meets, the pixels, and files of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

struct Size {
    int32_t width, height;
    size_t pixels() const { return size_t(width) * size_t(height); }
};

inline constexpr Size sizes[] = {{640, 400}, {1920, 1080}, {3840, 2160}, {7680, 4320}};

std::string size_name(Size size);

using PixelAt = uint32_t (*)(int32_t x, int32_t y, Size size);

// Smooth colour gradients with a little grain, opaque.
uint32_t opaque_pixel(int32_t x, int32_t y, Size size);

// The same colours with alpha rising from one corner to the other, with
// grain: every pixel only partly transparent (1 to 254), so that every
// pixel costs a blend.
uint32_t translucent_pixel(int32_t x, int32_t y, Size size);

// An image of the given size drawn by pixel_at; 0 when there is no room.
int32_t new_filled_image(Size size, PixelAt pixel_at);

// Writes the pixels as a PNG file, or as a JPEG (quality 90, without alpha)
// when jpeg is set; false when it cannot.
bool write_photo(const std::filesystem::path& file, Size size, PixelAt pixel_at, bool jpeg);
