// stb_image's implementation, built into the runtime with only the formats it
// decodes for func__loadimage, reading from memory alone, and with every
// allocation it makes going through stb_allocate and its siblings below, so
// that what a decode may take is this file's to decide.
#include "decoders.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void* stb_allocate(size_t size) { return std::malloc(size); }
void* stb_reallocate(void* block, size_t size) { return std::realloc(block, size); }
void stb_release(void* block) { std::free(block); }

}  // namespace

#define STBI_MALLOC(size) stb_allocate(size)
#define STBI_REALLOC(block, size) stb_reallocate(block, size)
#define STBI_FREE(block) stb_release(block)
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PSD
#define STBI_ONLY_PIC
#define STBI_ONLY_PNM
#define STBI_ONLY_HDR
#define STBI_ONLY_TGA
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace platform {
namespace {

struct StbPixelsFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using StbPixels = std::unique_ptr<stbi_uc, StbPixelsFree>;

}  // namespace

// stb_image has no entry point per format: stbi_load_from_memory runs its own
// header tests. They can only land on the format decode.cpp picked, since the
// signatures of these formats exclude one another and TGA, tested last, needs
// a colour-map type of 0 or 1 in byte 1, which none of the others has there.
std::optional<Image> decode_with_stb(FileBytes file) {
    if (file.size() > size_t(INT_MAX)) return std::nullopt;
    int width = 0, height = 0, channels_in_file = 0;
    // Four channels asked for: stb_image fills alpha with 255 where the file
    // has none, and brings 16-bit and HDR samples down to 8 bits (HDR through
    // its gamma of 2.2).
    const StbPixels rgba(stbi_load_from_memory(file.data(), int(file.size()), &width, &height,
                                               &channels_in_file, 4));
    if (!rgba) return std::nullopt;

    Image image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * size_t(height));
    const stbi_uc* p = rgba.get();
    for (uint32_t& pixel : image.pixels) {
        pixel = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
        p += 4;
    }
    return image;
}

}  // namespace platform
