// PNG files into images through libpng, read from memory. libpng reports
// errors by longjmp: its error handler jumps back into read_png, which keeps
// no object of its own that needs destroying; everything that outlives a
// jump belongs to decode_png. Warnings are dropped, so nothing is printed.
#include <png.h>

#include <bit>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are read as B, G, R, A bytes");

// Deflate encodes at best 258 bytes in 2 bits, 1032 to 1; a file smaller
// than its rows at that rate is cut short or lies about its size.
constexpr uint64_t deflate_best_ratio = 1032;

struct PngSource {
    FileBytes file;
    size_t at = 0;
};

void read_from_memory(png_structp png, png_bytep out, size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->file.size() - source->at) png_error(png, "file cut short");
    std::memcpy(out, source->file.data() + source->at, count);
    source->at += count;
}

[[noreturn]] void jump_out(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void drop_warning(png_structp, png_const_charp) {}

struct PngReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngReader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_out, drop_warning);
        if (png) info = png_create_info_struct(png);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;
};

uint64_t bytes_of_rows(png_uint_32 width, png_uint_32 height, int channels, int bit_depth) {
    return uint64_t(height) * (1 + (uint64_t(width) * uint64_t(channels) * uint64_t(bit_depth) + 7) / 8);
}

// Decodes into image, every pixel expanded to 8-bit B, G, R, A; colour
// values as stored, without gamma correction. False on any error.
bool read_png(PngReader& reader, PngSource& source, std::vector<png_bytep>& rows, Image& image,
              uint64_t max_pixels) {
    png_structp png = reader.png;
    png_infop info = reader.info;
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &source, read_from_memory);
    png_set_user_limits(png, png_uint_32(max_image_side), png_uint_32(max_image_side));
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!within_image_limits(width, height, max_pixels)) return false;
    const uint64_t packed = bytes_of_rows(width, height, png_get_channels(png, info), png_get_bit_depth(png, info));
    if (packed > deflate_best_ratio * source.file.size()) return false;

    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(width) * 4) return false;

    image.width = int32_t(width);
    image.height = int32_t(height);
    image.pixels.resize(size_t(width) * size_t(height));
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(image.row(int32_t(y)));
    png_read_image(png, rows.data());
    return true;
}

}  // namespace

std::optional<Image> decode_png(FileBytes file, uint64_t max_pixels) {
    PngReader reader;
    if (!reader.info) return std::nullopt;
    PngSource source{file};
    std::vector<png_bytep> rows;
    Image image;
    if (!read_png(reader, source, rows, image, max_pixels)) return std::nullopt;
    return image;
}

}  // namespace platform
