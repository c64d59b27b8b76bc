// func__loadimage: image files into 32-bit images.
//
// FORMATS AND DECODERS
//   PNG           libpng (decode_png.cpp)
//   JPEG          libjpeg-turbo (decode_jpeg.cpp); CMYK files through the
//                 inverted inks that Adobe's encoders write
//   PSD           the runtime's own (decode_psd.cpp): the merged image, RGB,
//                 8 or 16 bits; its translucent colours, stored blended over
//                 white, are taken back off white.
//   PNM           the runtime's own (decode_pnm.cpp): binary P5 and P6 only,
//                 8 or 16 bits, scaled from the file's largest value.
//   BMP, GIF, PIC (Softimage), HDR, TGA
//                 stb_image, built into the runtime (decode_stb.cpp)
//                 GIF: the first frame only.
//                 HDR: to 8 bits through stb_image's gamma of 2.2.
//   PCX, QOI, ICO, CUR, SVG
//                 SDL2_image (IMG_LoadPCX_RW, IMG_LoadQOI_RW, IMG_LoadICO_RW,
//                 IMG_LoadCUR_RW, IMG_LoadSizedSVG_RW; decode_sdl.cpp)
//                 ICO, CUR: SDL2_image 2.6 makes every pixel that the AND
//                 mask leaves clear fully opaque, so the translucent edges of
//                 a 32-bit icon come out opaque.
//                 SVG: rendered at the size the file gives, read from
//                 its width, height and viewBox (decode_headers.cpp).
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
// ISOLATION
//   The decoders are large C libraries fed whatever file a user drops, so
//   they never run in the tool's own process. func__loadimage (load_image.cpp)
//   opens the file itself and starts tintora-decoder (decoder_main.cpp), the
//   executable beside the tool's own, with a clean environment and only these
//   descriptors: the file as standard input, /dev/null as standard output
//   and error, and an empty memory file for the result. The decoder limits
//   its own address space (not in a sanitizer build: AddressSanitizer needs
//   terabytes of it) and processor time, closes everything else, runs
//   decode_image below (the same code the fuzzer drives) and writes a header
//   and the pixels into the memory file. The loader waits for it up to a
//   deadline, then kills it; a crash, a time-out and a refusal all answer -1.
//   It trusts the result only when the header's magic, sides and pixel count
//   agree with the limits and with the memory file's size, then copies the
//   pixels into a new image.
//
// ANSWERS
//   A handle below -1   the decoded image, 0xAARRGGBB, alpha 255 where the
//                       file has none
//   0                   the decoder found an image without pixels
//   -1                  mode other than 32; no such file; a folder, device,
//                       pipe or anything else but a regular file; a read
//                       error; no format recognised; the decoder refused the
//                       file, crashed or ran out of time; a limit below was
//                       passed; memory ran out
//
// LIMITS (decode_limits.h holds the figures)
//   File          2 GiB or more is refused before it is read: the libraries
//                 take a size in an int. SVG: 16 MiB.
//   Size          every format's header is read before any pixel is decoded
//                 (libpng and libjpeg read their own, stb_image's through
//                 stbi_info_from_memory, the rest in decode_headers.cpp): a
//                 side above 32767 pixels or more than 2^28 pixels in all is
//                 refused, and so is a PNG, JPEG (Huffman-coded), PSD, BMP,
//                 GIF, PIC, TGA, QOI, PCX, ICO or CUR file too small to hold
//                 what its header declares even at its format's best
//                 compression. (For GIF that is the logical screen, which
//                 stb_image clears whole: a tiny frame on a vast screen is
//                 refused.)
//   Cut files     a file that ends before its last pixel is refused: PNG and
//                 JPEG through their libraries, PSD and PNM by their own
//                 readers, QOI without its end marker, BMP and uncompressed
//                 TGA shorter than their pixels, SVG whose <svg> is never
//                 closed.
//                 A run-length TGA file cut short still decodes, the missing
//                 part black.
//   Memory        stb_image's blocks come zeroed and all of one decode stay
//                 within 64 MiB plus 24 bytes for each pixel the header
//                 declares; libjpeg's coefficient buffers within the same.
//                 The decoder process's address space: 512 MiB plus that
//                 budget for the largest image allowed.
//   JPEG scans    at most 256 in a progressive file.
//   Worst case    a file within these limits can still ask for what an
//                 honest image of its declared size needs. Arithmetic-coded
//                 JPEG has no best compression to hold it to: a 600-byte one
//                 declaring 16384 x 16384 keeps the decoder busy with up to
//                 1.5 GB until the deadline ends it.
//   Time          the decoder process gets 4 s of processor time and 4 s on
//                 the clock, start to result.

#include <cstdint>
#include <string_view>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

using namespace std::string_view_literals;

bool holds_at(FileBytes file, size_t offset, std::string_view bytes) {
    return file.size() >= offset + bytes.size() &&
           std::string_view(reinterpret_cast<const char*>(file.data()) + offset, bytes.size()) == bytes;
}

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

std::optional<Image> decode(FileFormat format, FileBytes file, uint64_t max_pixels) {
    if (!header_acceptable(format, file, max_pixels)) return std::nullopt;
    switch (format) {
        case FileFormat::png: return decode_png(file, max_pixels);
        case FileFormat::jpeg: return decode_jpeg(file, max_pixels);
        case FileFormat::psd: return decode_psd(file, max_pixels);
        case FileFormat::pnm: return decode_pnm(file, max_pixels);
        case FileFormat::bmp:
        case FileFormat::gif:
        case FileFormat::pic:
        case FileFormat::hdr:
        case FileFormat::tga: return decode_with_stb(file, max_pixels);
        default: return decode_with_sdl_image(format, file, max_pixels);
    }
}

}  // namespace

std::optional<Image> decode_image(FileBytes file, std::string_view name, uint64_t max_pixels) {
    if (file.size() > max_file_bytes) return std::nullopt;
    const std::optional<FileFormat> format = format_of(file, name);
    if (!format) return std::nullopt;
    return decode(*format, file, max_pixels);
}

}  // namespace platform
