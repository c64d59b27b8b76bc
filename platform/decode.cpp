// func__loadimage: image files into 32-bit images.
//
// FORMATS AND DECODERS
//   PNG, JPEG     SDL2_image (IMG_LoadPNG_RW, IMG_LoadJPG_RW), on the system's
//                 libpng and libjpeg-turbo
//   BMP, GIF, PSD, PIC (Softimage), PNM, HDR, TGA
//                 stb_image, built into the runtime (decode_stb.cpp)
//                 GIF: the first frame only.
//                 PSD: the merged image; its translucent colours, stored
//                 blended over white, are taken back off white.
//                 PNM: binary P5 and P6 only, 8 or 16 bits.
//                 HDR: to 8 bits through stb_image's gamma of 2.2.
//   PCX, QOI, ICO, CUR, SVG
//                 SDL2_image (IMG_LoadPCX_RW, IMG_LoadQOI_RW, IMG_LoadICO_RW,
//                 IMG_LoadCUR_RW, IMG_LoadSVG_RW)
//                 ICO, CUR: SDL2_image 2.6 makes every pixel that the AND
//                 mask leaves clear fully opaque, so the translucent edges of
//                 a 32-bit icon come out opaque.
//                 SVG: rendered at the size the file gives.
//
// HOW THE DECODER IS CHOSEN
//   The whole file is read into memory once, then exactly one decoder gets
//   it, picked from the file's leading bytes; the file's name plays no part,
//   except for SVG. If that decoder refuses the file, no other is tried.
//     PNG   89 'P' 'N' 'G' 0D 0A 1A 0A       PSD   "8BPS"
//     JPEG  FF D8 FF                         PIC   53 80 F6 34, "PICT" at 88
//     BMP   "BM"                             PNM   "P5" or "P6"
//     GIF   "GIF87a" or "GIF89a"             HDR   "#?RADIANCE\n", "#?RGBE\n"
//     QOI   "qoif"                           PCX   0A, then a version,
//     ICO   00 00 01 00, CUR 00 00 02 00,          encoding and bit depth
//           at least one directory entry,          that ZSoft defined
//           and its image starts in the file
//   Then SVG: a name ending in ".svg" (any case) and "<svg" in the text.
//   Last TGA, which has no signature: a header whose colour-map type, image
//   type, colour-map entry size, sides and pixel depth are ones TGA allows.
//   The CUR test looks past the first four bytes because an uncompressed
//   true-colour TGA file begins with those same four bytes; ICO, its twin,
//   is tested alike.
//
// ANSWERS
//   A handle below -1   the decoded image, 0xAARRGGBB, alpha 255 where the
//                       file has none
//   0                   the decoder found an image without pixels
//   -1                  mode other than 32; no such file; a folder, device,
//                       pipe or anything else but a regular file; a read
//                       error; no format recognised; the decoder refused the
//                       file; memory ran out
//
// LIMITS
//   A file of 2 GiB or more is refused before it is read: both libraries take
//   a size in an int. stb_image refuses a side above 2^24 pixels. The loader
//   sets no other limit of its own.
//
// Reading goes through open() with O_NONBLOCK and fstat() on what was
// opened, so a pipe or device named by the path is refused instead of
// waited on.
#include "decode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <new>
#include <string_view>
#include <vector>

#include "decoders.h"

namespace platform {
namespace {

using namespace std::string_view_literals;

struct FileDescriptor {
    int fd;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

constexpr off_t largest_file = INT_MAX;

// The whole of a regular file, read up to the size it had when opened; false
// when the path names no regular file, the file is too large or reading fails.
bool read_regular_file(const std::string& path, std::vector<unsigned char>& bytes) {
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd < 0) return false;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > largest_file) return false;
    bytes.resize(size_t(info.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += size_t(n);
    }
    bytes.resize(got);
    return true;
}

bool holds_at(FileBytes file, size_t offset, std::string_view bytes) {
    return file.size() >= offset + bytes.size() &&
           std::string_view(reinterpret_cast<const char*>(file.data()) + offset, bytes.size()) == bytes;
}

uint32_t le16(FileBytes file, size_t offset) { return uint32_t(file[offset]) | uint32_t(file[offset + 1]) << 8; }

uint32_t le32(FileBytes file, size_t offset) { return le16(file, offset) | le16(file, offset + 2) << 16; }

bool is_icon_directory(FileBytes file, uint32_t type) {
    if (file.size() < 6 || le16(file, 0) != 0 || le16(file, 2) != type) return false;
    const size_t count = le16(file, 4);
    const size_t first_image = 6 + 16 * count;
    if (count == 0 || file.size() < first_image) return false;
    const size_t offset = le32(file, 6 + 12);
    return offset >= first_image && offset < file.size();
}

bool is_pcx(FileBytes file) {
    if (file.size() < 128 || file[0] != 0x0A) return false;
    const unsigned version = file[1], encoding = file[2], bits = file[3];
    return (version == 0 || (version >= 2 && version <= 5)) && encoding <= 1 &&
           (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool is_tga(FileBytes file) {
    if (file.size() < 18) return false;
    const unsigned colour_map = file[1], type = file[2], entry_bits = file[7], depth = file[16];
    const bool mapped = type == 1 || type == 9;
    const bool direct = type == 2 || type == 3 || type == 10 || type == 11;
    if (colour_map == 1) {
        if (!mapped) return false;
        if (entry_bits != 8 && entry_bits != 15 && entry_bits != 16 && entry_bits != 24 && entry_bits != 32)
            return false;
        if (depth != 8 && depth != 16) return false;
    } else if (colour_map != 0 || !direct) {
        return false;
    }
    if (le16(file, 12) == 0 || le16(file, 14) == 0) return false;
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

bool ends_with_svg(std::string_view path) {
    if (path.size() < 4) return false;
    const std::string_view tail = path.substr(path.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 's' && (tail[2] | 0x20) == 'v' && (tail[3] | 0x20) == 'g';
}

bool is_svg(FileBytes file, std::string_view path) {
    const std::string_view text(reinterpret_cast<const char*>(file.data()), file.size());
    return ends_with_svg(path) && text.find("<svg") != std::string_view::npos;
}

std::optional<FileFormat> format_of(FileBytes file, std::string_view path) {
    if (holds_at(file, 0, "\x89PNG\r\n\x1a\n"sv)) return FileFormat::png;
    if (holds_at(file, 0, "\xFF\xD8\xFF"sv)) return FileFormat::jpeg;
    if (holds_at(file, 0, "BM"sv)) return FileFormat::bmp;
    if (holds_at(file, 0, "GIF87a"sv) || holds_at(file, 0, "GIF89a"sv)) return FileFormat::gif;
    if (holds_at(file, 0, "8BPS"sv)) return FileFormat::psd;
    if (holds_at(file, 0, "\x53\x80\xF6\x34"sv) && holds_at(file, 88, "PICT"sv)) return FileFormat::pic;
    if (holds_at(file, 0, "P5"sv) || holds_at(file, 0, "P6"sv)) return FileFormat::pnm;
    if (holds_at(file, 0, "#?RADIANCE\n"sv) || holds_at(file, 0, "#?RGBE\n"sv)) return FileFormat::hdr;
    if (holds_at(file, 0, "qoif"sv)) return FileFormat::qoi;
    if (is_icon_directory(file, 1)) return FileFormat::ico;
    if (is_icon_directory(file, 2)) return FileFormat::cur;
    if (is_pcx(file)) return FileFormat::pcx;
    if (is_svg(file, path)) return FileFormat::svg;
    if (is_tga(file)) return FileFormat::tga;
    return std::nullopt;
}

std::optional<Image> decode(FileFormat format, FileBytes file) {
    switch (format) {
        case FileFormat::bmp:
        case FileFormat::gif:
        case FileFormat::psd:
        case FileFormat::pic:
        case FileFormat::pnm:
        case FileFormat::hdr:
        case FileFormat::tga:
            return decode_with_stb(file);
        default:
            return decode_with_sdl_image(format, file);
    }
}

}  // namespace
}  // namespace platform

using namespace platform;

int32_t func__loadimage(const std::string& path, int32_t mode) {
    if (mode != 32) return -1;
    try {
        std::vector<unsigned char> bytes;
        if (!read_regular_file(path, bytes)) return -1;
        const std::optional<FileFormat> format = format_of(bytes, path);
        if (!format) return -1;
        std::optional<Image> image = decode(*format, bytes);
        if (!image) return -1;
        if (image->pixels.empty()) return 0;
        return adopt_image(std::move(*image));
    } catch (const std::bad_alloc&) {
        return -1;
    }
}
