// The decoders behind func__loadimage (decode.cpp), for its use alone. Each
// decodes a whole file held in memory, in the one format that decode.cpp has
// picked for it from the file's leading bytes.
#pragma once

#include <optional>
#include <span>

#include "image.h"

namespace platform {

enum class FileFormat { png, jpeg, bmp, gif, psd, pic, pnm, hdr, tga, pcx, qoi, ico, cur, svg };

using FileBytes = std::span<const unsigned char>;

// Each answers the decoded image, with no pixels when the file holds none, or
// nothing when the file cannot be decoded.

// BMP, GIF (first frame), PSD, PIC, PNM, HDR and TGA, through stb_image.
std::optional<Image> decode_with_stb(FileBytes file);

// PNG, JPEG, PCX, QOI, ICO, CUR and SVG, through SDL2_image's loader for that
// format.
std::optional<Image> decode_with_sdl_image(FileFormat format, FileBytes file);

}  // namespace platform
