// stb_image's implementation, built into the runtime with only the formats it
// decodes for func__loadimage and reading from memory alone. Every
// allocation it makes goes through stb_allocate and its siblings below: each
// block comes zeroed, and all blocks of one decode together stay within that
// decode's budget (decode_budget_bytes of the pixels its header declares), so
// a header that lies cannot buy more than an honest one.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "decode_limits.h"
#include "decoders.h"

namespace {

// What the decode on this thread may still allocate.
thread_local size_t stb_bytes_left = 0;

// Keeps each block's size in front of it; 16 bytes keep malloc's alignment.
struct alignas(16) BlockHeader {
    size_t size;
};

void* stb_allocate(size_t size) {
    if (size > stb_bytes_left) return nullptr;
    auto* header = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    stb_bytes_left -= size;
    return header + 1;
}

void stb_release(void* block) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    stb_bytes_left += header->size;
    std::free(header);
}

void* stb_reallocate(void* block, size_t size) {
    if (!block) return stb_allocate(size);
    const size_t old_size = (static_cast<BlockHeader*>(block) - 1)->size;
    void* moved = stb_allocate(size);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(old_size, size));
    stb_release(block);
    return moved;
}

// The budget for one decode on this thread, from start to end.
struct StbBudget {
    explicit StbBudget(size_t bytes) { stb_bytes_left = bytes; }
    ~StbBudget() { stb_bytes_left = 0; }
    StbBudget(const StbBudget&) = delete;
    StbBudget& operator=(const StbBudget&) = delete;
};

}  // namespace

#define STBI_MALLOC(size) stb_allocate(size)
#define STBI_REALLOC(block, size) stb_reallocate(block, size)
#define STBI_FREE(block) stb_release(block)
#define STBI_MAX_DIMENSIONS int(platform::max_image_side)
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_PIC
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

// stb_image has no entry point per format: stbi_info_from_memory and
// stbi_load_from_memory run its own header tests. They can only land on the
// format decode.cpp picked, since the signatures of these formats exclude one
// another and TGA, tested last, needs a colour-map type of 0 or 1 in byte 1,
// which none of the others has there.
std::optional<Image> decode_with_stb(FileBytes file, uint64_t max_pixels) {
    if (file.size() > size_t(INT_MAX)) return std::nullopt;
    const int size = int(file.size());
    int width = 0, height = 0;
    {
        const StbBudget header_budget(decode_budget_bytes(0));
        if (!stbi_info_from_memory(file.data(), size, &width, &height, nullptr)) return std::nullopt;
    }
    if (!within_image_limits(width, height, max_pixels)) return std::nullopt;

    const StbBudget budget(decode_budget_bytes(uint64_t(width) * uint64_t(height)));
    // Four channels asked for: stb_image fills alpha with 255 where the file
    // has none, and brings HDR samples down to 8 bits through its gamma of
    // 2.2. (Its conversion of 16-bit samples reads past its buffer in version
    // 2.27; none of the formats left to it has them.)
    const StbPixels rgba(stbi_load_from_memory(file.data(), size, &width, &height, nullptr, 4));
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
