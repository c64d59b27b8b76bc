// Images for the benchmarks: see photo.h.
#include "photo.h"

#include <SDL.h>
#include <SDL_image.h>

#include "image.h"

namespace {

// Cheap repeatable noise: a hash of the pixel position.
uint32_t grain(uint32_t x, uint32_t y) {
    // The products wrap at 32 bits. The shifts then bring high bits down, because callers use only
    // the low 12 bits.
    uint32_t h = x * 0x9E3779B1u ^ y * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ h >> 12;
}

// Inside the image each gradient stops at 238 and its grain adds at most 15, so a channel never
// passes 253 or carries into its neighbour. At x = 1919 of 1920, red is 1919 * 239 / 1920 = 238
// before grain. The top byte stays zero for alpha.
uint32_t photo_rgb(int32_t x, int32_t y, Size size) {
    const uint32_t g = grain(uint32_t(x), uint32_t(y));
    const uint32_t r = uint32_t(int64_t(x) * 239 / size.width) + (g & 15);
    const uint32_t gr = uint32_t(int64_t(y) * 239 / size.height) + (g >> 4 & 15);
    const uint32_t b = uint32_t((int64_t(x) + y) * 239 / (int64_t(size.width) + size.height)) + (g >> 8 & 15);
    return r << 16 | gr << 8 | b;
}

}  // namespace

std::string size_name(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

uint32_t opaque_pixel(int32_t x, int32_t y, Size size) { return 0xFF000000 | photo_rgb(x, y, size); }

uint32_t translucent_pixel(int32_t x, int32_t y, Size size) {
    // Each ramp stops at 118, so alpha runs from 1 to 1 + 118 + 118 + 15 = 252 and misses
    // blend_pixel's shortcuts for 0 and 255.
    const uint32_t alpha = 1 + uint32_t((int64_t(x) * 119 / size.width) + (int64_t(y) * 119 / size.height)) +
                           (grain(uint32_t(y), uint32_t(x)) & 15);
    return alpha << 24 | photo_rgb(x, y, size);
}

int32_t new_filled_image(Size size, PixelAt pixel_at) {
    const int32_t handle = func__newimage(size.width, size.height, 32);
    platform::Image* image = platform::image_of(handle);
    // Callers take a handle of -1 or above as failure, so 0 tells them there is no image.
    if (!image) return 0;
    for (int32_t y = 0; y < size.height; ++y) {
        uint32_t* row = image->row(y);
        for (int32_t x = 0; x < size.width; ++x) row[x] = pixel_at(x, y, size);
    }
    return handle;
}

bool write_photo(const std::filesystem::path& file, Size size, PixelAt pixel_at, bool jpeg) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    for (int32_t y = 0; y < size.height; ++y) {
        // The pitch counts bytes and may include padding, so rows are stepped in bytes.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
        for (int32_t x = 0; x < size.width; ++x) row[x] = pixel_at(x, y, size);
    }
    const int failed = jpeg ? IMG_SaveJPG(surface, file.c_str(), 90) : IMG_SavePNG(surface, file.c_str());
    SDL_FreeSurface(surface);
    return failed == 0;
}
