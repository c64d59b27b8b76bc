// Photoshop PSD files into images: the merged image that follows the layers,
// in RGB colour mode, 8 or 16 bits a channel, raw or PackBits-compressed
// (8 bits only). The first four channels are red, green, blue and alpha; a
// channel the file lacks is 0, alpha 255. Photoshop stores a translucent
// pixel's colour blended over white, so it is taken back off white here,
// clamped: a colour that was not blended so would otherwise come out below 0.
// A file cut short, or one whose runs overrun their channel, is refused.
//
// Layout: "8BPS", version 1, 6 reserved bytes, channel count, height, width,
// depth and colour mode (3 for RGB), all big-endian; three sections each
// preceded by its 32-bit length (colour-mode data, image resources, layers),
// skipped; the compression (0 raw, 1 PackBits); for PackBits, a 16-bit byte
// count for every row of every channel, skipped; then each channel's plane
// in turn.
#include <algorithm>
#include <cstdint>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

constexpr int red_shift[4] = {16, 8, 0, 24};  // channel to its place in 0xAARRGGBB

// PackBits: a byte n below 128 copies the next n + 1 bytes, one above 128
// repeats the next byte 257 - n times, 128 does nothing. The best case is
// 128 bytes from 2.
constexpr uint64_t packbits_best_ratio = 64;

bool unpack_channel(FileBytes file, size_t& at, Image& image, int shift) {
    const size_t count = image.pixels.size();
    size_t done = 0;
    while (done < count) {
        if (at >= file.size()) return false;
        const unsigned n = file[at++];
        if (n == 128) continue;
        const size_t length = n < 128 ? n + 1 : 257 - n;
        if (length > count - done) return false;
        if (n < 128) {
            if (length > file.size() - at) return false;
            for (size_t i = 0; i < length; ++i) image.pixels[done + i] |= uint32_t(file[at + i]) << shift;
            at += length;
        } else {
            if (at >= file.size()) return false;
            const uint32_t value = uint32_t(file[at++]) << shift;
            for (size_t i = 0; i < length; ++i) image.pixels[done + i] |= value;
        }
        done += length;
    }
    return true;
}

// 16-bit samples keep their high byte, as 8-bit ones are.
bool read_raw_channel(FileBytes file, size_t& at, Image& image, int shift, size_t sample_bytes) {
    const size_t count = image.pixels.size();
    if (count * sample_bytes > file.size() - at) return false;
    for (size_t i = 0; i < count; ++i) image.pixels[i] |= uint32_t(file[at + i * sample_bytes]) << shift;
    at += count * sample_bytes;
    return true;
}

uint32_t off_white(uint32_t colour, uint32_t alpha) {
    const uint32_t lost = ((255 - colour) * 255 + alpha / 2) / alpha;
    return lost >= 255 ? 0 : 255 - lost;
}

void unblend_from_white(Image& image) {
    for (uint32_t& pixel : image.pixels) {
        const uint32_t a = pixel >> 24;
        if (a == 0 || a == 255) continue;
        pixel = a << 24 | off_white(pixel >> 16 & 0xFF, a) << 16 | off_white(pixel >> 8 & 0xFF, a) << 8 |
                off_white(pixel & 0xFF, a);
    }
}

}  // namespace

std::optional<Image> decode_psd(FileBytes file, uint64_t max_pixels) {
    constexpr size_t header = 26;
    if (file.size() < header + 2 || be16(file, 4) != 1) return std::nullopt;
    const uint32_t channels = be16(file, 12);
    const int64_t height = be32(file, 14), width = be32(file, 18);
    const uint32_t depth = be16(file, 22), mode = be16(file, 24);
    if (channels < 1 || channels > 56 || (depth != 8 && depth != 16) || mode != 3) return std::nullopt;
    if (!within_image_limits(width, height, max_pixels)) return std::nullopt;

    size_t at = header;
    for (int section = 0; section < 3; ++section) {
        if (file.size() - at < 4) return std::nullopt;
        const size_t length = be32(file, at);
        at += 4;
        if (length > file.size() - at) return std::nullopt;
        at += length;
    }
    if (file.size() - at < 2) return std::nullopt;
    const uint32_t compression = be16(file, at);
    at += 2;

    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const uint32_t planes = std::min(channels, 4u);
    const size_t sample_bytes = depth / 8;
    if (compression == 0) {
        if (pixels * planes * sample_bytes > file.size() - at) return std::nullopt;
    } else if (compression == 1 && depth == 8) {
        const uint64_t counts = uint64_t(height) * channels * 2;
        if (counts > file.size() - at) return std::nullopt;
        at += size_t(counts);
        if (pixels * planes > packbits_best_ratio * (file.size() - at)) return std::nullopt;
    } else {
        return std::nullopt;
    }

    Image image;
    image.width = int32_t(width);
    image.height = int32_t(height);
    image.pixels.assign(size_t(pixels), planes < 4 ? 0xFF000000 : 0);
    for (uint32_t c = 0; c < planes; ++c) {
        const bool read = compression == 0 ? read_raw_channel(file, at, image, red_shift[c], sample_bytes)
                                           : unpack_channel(file, at, image, red_shift[c]);
        if (!read) return std::nullopt;
    }
    if (planes == 4) unblend_from_white(image);
    return image;
}

}  // namespace platform
