// The size checks that run before SDL2_image's loaders and stb_image, which
// allocate (and stb_image mostly clears) the whole image from the header
// before they decode a pixel, and fill a cut file's missing part in black.
// Each reads
// the header fields its decoder reads, as the decoder reads them, and also
// asks that the file be large enough for the pixels it declares at the
// format's best compression, so that a few bytes cannot ask for a gigabyte.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

// BMP: the pixel rows, each padded to 4 bytes, start at the offset in bytes
// 10 to 13 and must all be in the file (stb_image decodes no compressed
// BMP, and would fill a cut one in black). The width, height and bits a
// pixel follow the info header's size at 14: 16-bit fields for the old
// 12-byte header, 32-bit ones (a negative height for rows top first) for the
// others.
bool bmp_acceptable(FileBytes file, uint64_t max_pixels) {
    if (file.size() < 26) return false;
    const bool old_header = le32(file, 14) == 12;
    int64_t width, height, bits;
    if (old_header) {
        width = le16(file, 18);
        height = le16(file, 20);
        bits = le16(file, 24);
    } else {
        if (file.size() < 30) return false;
        width = int32_t(le32(file, 18));
        height = std::abs(int64_t(int32_t(le32(file, 22))));
        bits = le16(file, 28);
    }
    if (!within_image_limits(width, height, max_pixels)) return false;
    const uint64_t row_bytes = (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4;
    const uint64_t offset = le32(file, 10);
    return offset <= file.size() && row_bytes * uint64_t(height) <= file.size() - offset;
}

// GIF: stb_image clears three buffers of the logical screen's size (bytes 6
// to 9) before it decodes the first frame. LZW, at best, puts out a string of
// 4095 pixels for a 12-bit code; a screen larger than the file could fill at
// that rate (a tiny frame on a vast canvas, or a lie) is refused.
bool gif_acceptable(FileBytes file, uint64_t max_pixels) {
    if (file.size() < 10) return false;
    const int64_t width = le16(file, 6), height = le16(file, 8);
    return within_image_limits(width, height, max_pixels) && uint64_t(width) * uint64_t(height) <= 4096 * file.size();
}

// Softimage PIC: width and height at bytes 92 to 95, after "PICT"; stb_image fills the
// whole image before it decodes, and a run packet covers at most 65535
// pixels in 4 bytes or so.
bool pic_acceptable(FileBytes file, uint64_t max_pixels) {
    constexpr size_t header = 104;
    if (file.size() < header) return false;
    const int64_t width = be16(file, 92), height = be16(file, 94);
    return within_image_limits(width, height, max_pixels) &&
           uint64_t(width) * uint64_t(height) <= 65536 * uint64_t(file.size() - header);
}

// TGA: after the 18-byte header come the image ID (its length in byte 0)
// and the colour map (entries at 5, bits an entry at 7), then the pixels.
// Uncompressed types (1 to 3) must hold every pixel, or the file was cut
// short (stb_image would decode the rest as black); a run-length packet
// (types 9 to 11) covers at most 128 pixels.
bool tga_acceptable(FileBytes file, uint64_t max_pixels) {
    const int64_t width = le16(file, 12), height = le16(file, 14);
    if (!within_image_limits(width, height, max_pixels)) return false;
    const uint64_t map_bytes = file[1] == 1 ? uint64_t(le16(file, 5)) * ((file[7] + 7u) / 8) : 0;
    const uint64_t start = 18 + uint64_t(file[0]) + map_bytes;
    if (start > file.size()) return false;
    const uint64_t pixels = uint64_t(width) * uint64_t(height), data = file.size() - start;
    if (file[2] >= 9) return pixels <= 128 * data;
    return pixels * ((file[16] + 7u) / 8) <= data;
}

// QOI: a 14-byte header, chunks, and an end marker of seven 0 bytes and a 1.
// A run chunk covers at most 62 pixels in one byte. A file without its end
// marker has been cut short: SDL2_image would repeat the last pixel decoded
// to the end of the image.
bool qoi_acceptable(FileBytes file, uint64_t max_pixels) {
    constexpr size_t header = 14;
    constexpr unsigned char end_marker[8] = {0, 0, 0, 0, 0, 0, 0, 1};
    if (file.size() < header + sizeof end_marker) return false;
    if (!std::equal(std::begin(end_marker), std::end(end_marker), file.end() - sizeof end_marker)) return false;
    const int64_t width = be32(file, 4), height = be32(file, 8);
    const uint64_t chunk_bytes = file.size() - header - sizeof end_marker;
    return within_image_limits(width, height, max_pixels) && uint64_t(width) * uint64_t(height) <= 62 * chunk_bytes;
}

// PCX: the window (xmin, ymin)-(xmax, ymax) at bytes 4 to 11, planes at 65,
// bytes per plane line at 66. Each line must hold a row; run-length pairs
// cover at most 63 bytes in 2.
bool pcx_acceptable(FileBytes file, uint64_t max_pixels) {
    constexpr size_t header = 128;
    if (file.size() < header) return false;
    const int64_t width = int64_t(le16(file, 8)) - int64_t(le16(file, 4)) + 1;
    const int64_t height = int64_t(le16(file, 10)) - int64_t(le16(file, 6)) + 1;
    const uint64_t bits = file[3], planes = file[65], line_bytes = le16(file, 66);
    if (width < 1 || height < 1 || !within_image_limits(width, height, max_pixels)) return false;
    if (line_bytes * 8 < uint64_t(width) * bits) return false;
    return uint64_t(height) * planes * line_bytes <= 32 * (file.size() - header);
}

// ICO and CUR: a directory of 16-byte entries, each with the offset of its
// image at byte 12. An image is a BITMAPINFOHEADER (40 bytes: width, then
// twice the height, the icon's colours over its AND mask) or a PNG file.
// Every image must start inside the file and declare a size within the
// limits, whichever of them the loader picks; the AND mask alone takes a bit
// a pixel.
bool icon_acceptable(FileBytes file, uint64_t max_pixels) {
    if (file.size() < 6) return false;
    const size_t count = le16(file, 4);
    if (count == 0 || file.size() < 6 + 16 * count) return false;
    for (size_t i = 0; i < count; ++i) {
        const size_t offset = le32(file, 6 + 16 * i + 12);
        if (offset >= file.size() || file.size() - offset < 40) return false;
        int64_t width, height;
        if (be32(file, offset) == 0x89504E47) {
            width = be32(file, offset + 16);
            height = be32(file, offset + 20);
        } else {
            width = std::abs(int64_t(int32_t(le32(file, offset + 4))));
            height = std::abs(int64_t(int32_t(le32(file, offset + 8)))) / 2;
        }
        if (!within_image_limits(width, height, max_pixels)) return false;
        if (uint64_t(width) * uint64_t(height) > 8 * uint64_t(file.size() - offset)) return false;
    }
    return true;
}

// SVG, as SDL2_image's rasteriser (nanosvg) takes its size: every <svg>
// start tag, in order, may set the width, the height and the viewBox; a
// width or height of 0 (absent, a percentage) is taken from the viewBox, and
// without one from the bounds of the drawing, which cannot be known here:
// such a file is refused. Lengths are in pixels at 96 per inch. The text is
// read up to its first NUL byte, as the parser reads it; tags run from '<' to
// the next '>', and those starting with '!' or '?' are comments or
// declarations. A file whose <svg> element is never closed has been cut
// short (nanosvg would draw what it holds) and is refused too.
//
// This reading is only nanosvg's as far as it goes (its versions differ in
// how they read a viewBox, for one), so the size found here does not merely
// gate the decode: the file is rendered into a box of that size
// (decode_sdl.cpp), whatever size nanosvg arrives at.
constexpr double svg_dpi = 96;
constexpr double svg_font_size = 16;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A length: the number nanosvg's own parser reads, [sign] digits [. digits]
// [exponent], then its unit.
double svg_length(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const auto digits = [&] {
        const size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > from;
    };
    bool any = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        any = digits() || any;
    }
    if (!any) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        const size_t mark = i++;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (!digits()) i = mark;
    }
    const double value = std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
    const std::string_view unit = text.substr(i, 2);
    if (unit == "pt") return value * svg_dpi / 72;
    if (unit == "pc") return value * svg_dpi / 6;
    if (unit == "mm") return value * svg_dpi / 25.4;
    if (unit == "cm") return value * svg_dpi / 2.54;
    if (unit == "in") return value * svg_dpi;
    if (unit == "em") return value * svg_font_size;
    if (unit == "ex") return value * svg_font_size / 2;
    if (unit.substr(0, 1) == "%") return 0;
    return value;
}

// The viewBox's width and height: its third and fourth numbers, apart by
// blanks, commas or percent signs; read by strtod, which takes "inf" and
// "nan" too, as the C library's scanf that some nanosvg versions use does.
bool svg_view_box(std::string_view text, double& width, double& height) {
    const std::string owned(text);
    const char* at = owned.c_str();
    double numbers[4];
    for (double& number : numbers) {
        while (*at == ' ' || *at == '\t' || *at == ',' || *at == '%') ++at;
        char* end = nullptr;
        number = std::strtod(at, &end);
        if (end == at) return false;
        at = end;
    }
    width = numbers[2];
    height = numbers[3];
    return true;
}

struct SvgSize {
    double width = 0, height = 0, view_width = 0, view_height = 0;
};

// One start tag's attributes, as nanosvg splits them: a name up to a blank
// or '=', then a value between matching quotes.
void read_svg_attributes(std::string_view tag, SvgSize& size) {
    size_t i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && is_space(tag[i])) ++i;
        const size_t name_start = i;
        while (i < tag.size() && !is_space(tag[i]) && tag[i] != '=') ++i;
        const std::string_view name = tag.substr(name_start, i - name_start);
        while (i < tag.size() && tag[i] != '\"' && tag[i] != '\'') ++i;
        if (i >= tag.size()) return;
        const char quote = tag[i++];
        const size_t value_start = i;
        while (i < tag.size() && tag[i] != quote) ++i;
        const std::string_view value = tag.substr(value_start, i - value_start);
        if (i < tag.size()) ++i;
        if (name == "width") size.width = svg_length(value);
        else if (name == "height") size.height = svg_length(value);
        else if (name == "viewBox") svg_view_box(value, size.view_width, size.view_height);
    }
}

}  // namespace

std::optional<SvgBox> svg_box(FileBytes file, uint64_t max_pixels) {
    if (file.size() > max_svg_bytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    text = text.substr(0, text.find('\0'));
    SvgSize size;
    bool closed = text.find("</svg") != std::string_view::npos;
    for (size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open)) {
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) break;
        std::string_view tag = text.substr(open + 1, close - open - 1);
        open = close + 1;
        while (!tag.empty() && is_space(tag.front())) tag.remove_prefix(1);
        if (tag.substr(0, 3) != "svg" || (tag.size() > 3 && !is_space(tag[3]) && tag[3] != '/')) continue;
        read_svg_attributes(tag.substr(3), size);
        closed = closed || tag.back() == '/';
    }
    if (!closed) return std::nullopt;
    const double width = size.width != 0 ? size.width : size.view_width;
    const double height = size.height != 0 ? size.height : size.view_height;
    if (!(width > 0 && height > 0 && width <= double(max_image_side) && height <= double(max_image_side)))
        return std::nullopt;
    const SvgBox box{int32_t(std::ceil(width)), int32_t(std::ceil(height))};
    if (!within_image_limits(box.width, box.height, max_pixels)) return std::nullopt;
    return box;
}

bool header_acceptable(FileFormat format, FileBytes file, uint64_t max_pixels) {
    switch (format) {
        case FileFormat::bmp: return bmp_acceptable(file, max_pixels);
        case FileFormat::gif: return gif_acceptable(file, max_pixels);
        case FileFormat::pic: return pic_acceptable(file, max_pixels);
        case FileFormat::tga: return tga_acceptable(file, max_pixels);
        case FileFormat::qoi: return qoi_acceptable(file, max_pixels);
        case FileFormat::pcx: return pcx_acceptable(file, max_pixels);
        case FileFormat::ico:
        case FileFormat::cur: return icon_acceptable(file, max_pixels);
        default: return true;
    }
}

}  // namespace platform
