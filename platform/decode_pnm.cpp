// Binary PNM files (P5 grey, P6 colour) into images. The header is blanks
// and '#' comments around three decimal numbers, width, height and the
// largest sample value; one blank after the last of them come the samples,
// row by row, 1 byte each or 2 (most significant first) when the largest
// value is above 255. Samples are scaled from 0..largest to 0..255, rounded.
// A file shorter than its samples is refused as cut short.
#include <cstdint>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr uint32_t largest_sample = 65535;

// The next header number, or nothing when there is none or it passes 65535.
std::optional<uint32_t> next_number(FileBytes file, size_t& at) {
    while (at < file.size() && (is_blank(file[at]) || file[at] == '#')) {
        if (file[at++] != '#') continue;
        while (at < file.size() && file[at] != '\n' && file[at] != '\r') ++at;
    }
    if (at >= file.size() || file[at] < '0' || file[at] > '9') return std::nullopt;
    uint32_t number = 0;
    while (at < file.size() && file[at] >= '0' && file[at] <= '9') {
        number = number * 10 + (file[at++] - '0');
        if (number > largest_sample) return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<Image> decode_pnm(FileBytes file, uint64_t max_pixels) {
    size_t at = 2;
    const std::optional<uint32_t> width = next_number(file, at), height = next_number(file, at),
                                  largest = next_number(file, at);
    if (!width || !height || !largest || *largest == 0) return std::nullopt;
    if (!within_image_limits(*width, *height, max_pixels)) return std::nullopt;
    if (at >= file.size() || !is_blank(file[at])) return std::nullopt;
    ++at;

    const bool colour = file[1] == '6';
    const size_t sample_bytes = *largest > 255 ? 2 : 1, pixel_bytes = (colour ? 3 : 1) * sample_bytes;
    const uint64_t pixels = uint64_t(*width) * *height;
    if (pixels * pixel_bytes > file.size() - at) return std::nullopt;

    const auto sample = [&](size_t i) -> uint32_t {
        const uint32_t value = sample_bytes == 2 ? uint32_t(file[i]) << 8 | file[i + 1] : file[i];
        return (value * 255 + *largest / 2) / *largest;
    };
    Image image;
    image.width = int32_t(*width);
    image.height = int32_t(*height);
    image.pixels.resize(size_t(pixels));
    for (uint32_t& pixel : image.pixels) {
        const uint32_t r = sample(at), g = colour ? sample(at + sample_bytes) : r,
                       b = colour ? sample(at + 2 * sample_bytes) : r;
        pixel = 0xFF000000 | r << 16 | g << 8 | b;
        at += pixel_bytes;
    }
    return image;
}

}  // namespace platform
