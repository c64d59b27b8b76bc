// The decoders behind func__loadimage, for the loader, the decoder process
// and the fuzzer alone. decode_image is the one way in: it picks the decoder
// from the file's leading bytes (decode.cpp); each decoder below decodes a
// whole file held in memory, in the one format picked for it, and refuses it
// when its header declares more than max_pixels pixels or a side above
// max_image_side (decode_limits.h), before decoding any pixel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "image.h"

namespace platform {

enum class FileFormat { png, jpeg, bmp, gif, psd, pic, pnm, hdr, tga, pcx, qoi, ico, cur, svg };

using FileBytes = std::span<const unsigned char>;

// Little- and big-endian fields of a file; the caller has checked that the
// file holds them.
inline uint32_t le16(FileBytes file, size_t at) { return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8; }
inline uint32_t le32(FileBytes file, size_t at) { return le16(file, at) | le16(file, at + 2) << 16; }
inline uint32_t be16(FileBytes file, size_t at) { return uint32_t(file[at]) << 8 | file[at + 1]; }
inline uint32_t be32(FileBytes file, size_t at) {
    return uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
}

// Each answers the decoded image, with no pixels when the file holds none, or
// nothing when the file cannot be decoded or is refused.

// The whole file, named name (only its ".svg" ending counts), decoded in
// this process.
std::optional<Image> decode_image(FileBytes file, std::string_view name, uint64_t max_pixels);

// PNG through libpng.
std::optional<Image> decode_png(FileBytes file, uint64_t max_pixels);

// JPEG through libjpeg-turbo.
std::optional<Image> decode_jpeg(FileBytes file, uint64_t max_pixels);

// PSD, the merged image (decode_psd.cpp).
std::optional<Image> decode_psd(FileBytes file, uint64_t max_pixels);

// Binary PNM, P5 and P6 (decode_pnm.cpp).
std::optional<Image> decode_pnm(FileBytes file, uint64_t max_pixels);

// BMP, GIF (first frame), PIC, HDR and TGA, through stb_image.
std::optional<Image> decode_with_stb(FileBytes file, uint64_t max_pixels);

// PCX, QOI, ICO, CUR and SVG, through SDL2_image's loader for that format.
std::optional<Image> decode_with_sdl_image(FileFormat format, FileBytes file, uint64_t max_pixels);

// False when the header of a BMP, GIF, PIC, TGA, PCX, QOI, ICO or CUR file,
// read the way its decoder reads it, declares a side above max_image_side or
// more than max_pixels pixels, or more than the file can hold at the
// format's best compression (decode_headers.cpp); true for the other
// formats, whose decoders check their own headers (SVG's through svg_box).
// Those decoders allocate the whole image from the header before they decode
// a pixel, so this runs first.
bool header_acceptable(FileFormat format, FileBytes file, uint64_t max_pixels);

// The box an SVG file is rendered into: its size as given by its width,
// height and viewBox, in whole pixels, or nothing when it gives none, its
// text is longer than max_svg_bytes, its <svg> is never closed or the size is
// beyond the limits.
struct SvgBox {
    int32_t width, height;
};
std::optional<SvgBox> svg_box(FileBytes file, uint64_t max_pixels);

}  // namespace platform
