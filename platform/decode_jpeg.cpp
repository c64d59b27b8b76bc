// JPEG files into images through libjpeg-turbo, read from memory. libjpeg
// reports errors by calling error_exit, which here longjmps back into
// read_jpeg; read_jpeg keeps no object of its own that needs destroying, and
// everything that outlives a jump belongs to decode_jpeg. Nothing is printed.
//
// Besides libjpeg's own errors, a decode fails when
//   - the file ends before its last row (libjpeg would warn and fill the
//     rest in grey),
//   - a progressive file holds more than max_jpeg_scans scans, each one more
//     pass over the whole image,
//   - its coefficient buffers would pass the decode budget,
//   - a Huffman-coded file is too small for its size: every 8 x 8 block of
//     its sharpest component takes at least one bit.
#include <cstdio>  // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

#include <bit>
#include <csetjmp>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are written as B, G, R, A bytes");

constexpr uint64_t pixels_per_huffman_byte = 8 * 64;

struct JpegErrors {
    jpeg_error_mgr manager;  // first, so that libjpeg's pointer to it is one to this
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    bool rows_done = false;  // a missing end marker after the last row costs nothing
};

[[noreturn]] void jump_out(j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}

// Warnings (level -1) are dropped, except the one for a file cut short.
void on_message(j_common_ptr common, int level) {
    if (level < 0 && common->err->msg_code == JWRN_JPEG_EOF &&
        !reinterpret_cast<JpegErrors*>(common->err)->rows_done)
        jump_out(common);
}

void on_progress(j_common_ptr common) {
    if (common->is_decompressor && reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > max_jpeg_scans)
        jump_out(common);
}

struct JpegReader {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    bool created = false;
    JpegReader() = default;
    ~JpegReader() {
        if (created) jpeg_destroy_decompress(&info);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;
};

// CMYK as Adobe's encoders store it, each ink inverted, or plain.
void cmyk_to_rgb(Image& image, bool inverted) {
    for (uint32_t& pixel : image.pixels) {
        uint32_t c = pixel & 0xFF, m = pixel >> 8 & 0xFF, y = pixel >> 16 & 0xFF, k = pixel >> 24;
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        pixel = 0xFF000000 | (c * k + 127) / 255 << 16 | (m * k + 127) / 255 << 8 | (y * k + 127) / 255;
    }
}

bool read_jpeg(JpegReader& reader, FileBytes file, Image& image, uint64_t max_pixels) {
    jpeg_decompress_struct& info = reader.info;
    info.err = jpeg_std_error(&reader.errors.manager);
    reader.errors.manager.error_exit = jump_out;
    reader.errors.manager.emit_message = on_message;
    reader.errors.progress.progress_monitor = on_progress;
    if (setjmp(reader.errors.jump)) return false;
    jpeg_create_decompress(&info);
    reader.created = true;
    info.progress = &reader.errors.progress;
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);

    const uint64_t pixels = uint64_t(info.image_width) * info.image_height;
    if (!within_image_limits(info.image_width, info.image_height, max_pixels)) return false;
    if (!info.arith_code && pixels > pixels_per_huffman_byte * file.size()) return false;
    info.mem->max_memory_to_use = long(decode_budget_bytes(pixels));

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4) return false;

    image.width = int32_t(info.output_width);
    image.height = int32_t(info.output_height);
    image.pixels.resize(size_t(image.width) * size_t(image.height));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(image.row(int32_t(info.output_scanline)));
        jpeg_read_scanlines(&info, &row, 1);
    }
    reader.errors.rows_done = true;
    jpeg_finish_decompress(&info);
    if (cmyk) cmyk_to_rgb(image, info.saw_Adobe_marker);
    return true;
}

}  // namespace

std::optional<Image> decode_jpeg(FileBytes file, uint64_t max_pixels) {
    JpegReader reader;
    Image image;
    if (!read_jpeg(reader, file, image, max_pixels)) return std::nullopt;
    return image;
}

}  // namespace platform
