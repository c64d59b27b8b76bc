// Loading image files: every format to its pixels, and the answers for files
// that are not images.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "decode.h"
#include "decode_limits.h"
#include "decoders.h"
#include "image.h"

namespace {

namespace fs = std::filesystem;

const fs::path fixtures = TINTORA_FIXTURES_DIR;

// What scripts/make_fixtures puts into every fixture, 5 x 3, row by row.
constexpr int32_t fixture_width = 5, fixture_height = 3;
constexpr uint32_t fixture_pixels[] = {
    0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000,
    0xFF123456, 0xFF78C828, 0xFFFA800A, 0xFF5A1EA0, 0x00000000,
    0x80C8283C, 0x401E96DC, 0xC8F0E614, 0xFF46505A, 0x20A064FF,
};

// How much of the fixture's alpha comes back.
enum class Alpha {
    kept,
    opaque,  // the format has no alpha: every pixel comes back opaque
    binary,  // transparent stays transparent, translucent comes back opaque
};

constexpr int svg_tolerance = 4;

struct FormatCase {
    const char* file;
    Alpha alpha;
    int tolerance;  // in every channel, alpha too
};

// Tolerances, where the format cannot hold the pixels exactly:
//   JPEG  lossy even at quality 100 without chroma subsampling.
//   PSD   the composite is stored blended over white, so a colour under alpha
//         a keeps only about 255 / a steps: 8 at alpha 32.
//   HDR   RGBE gives a pixel's channels one shared exponent and 8 bits each,
//         so a channel far darker than its pixel's brightest is coarse: 10
//         beside 250 comes back as 0. After the decoder's gamma of 2.2, 1/256
//         of full scale is 21 levels.
//   SVG   the rasteriser keeps colour multiplied by alpha in 8 bits, so a
//         colour under alpha 32 keeps only 32 steps.
// GIF keeps one transparent colour and no translucency. ICO and CUR go
// through SDL2_image 2.6, which makes every pixel that the icon's AND mask
// leaves clear fully opaque, translucent ones too.
const FormatCase format_cases[] = {
    {"pixels.png", Alpha::kept, 0},   {"pixels.jpg", Alpha::opaque, 4},
    {"pixels.bmp", Alpha::kept, 0},   {"pixels.gif", Alpha::binary, 0},
    {"pixels.psd", Alpha::kept, 4},   {"pixels.pic", Alpha::kept, 0},
    {"pixels.ppm", Alpha::opaque, 0}, {"pixels.hdr", Alpha::opaque, 21},
    {"pixels.tga", Alpha::kept, 0},   {"pixels.pcx", Alpha::opaque, 0},
    {"pixels.qoi", Alpha::kept, 0},   {"pixels.ico", Alpha::binary, 0},
    {"pixels.cur", Alpha::binary, 0}, {"pixels.svg", Alpha::kept, svg_tolerance},
};

uint32_t expected_pixel(uint32_t pixel, Alpha alpha) {
    const uint32_t a = pixel >> 24;
    if (alpha == Alpha::opaque || (alpha == Alpha::binary && a != 0)) return pixel | 0xFF000000;
    return pixel;
}

int channel(uint32_t pixel, int shift) { return int(pixel >> shift & 0xFF); }

// A decoded image against the fixture's pixels. A fully transparent pixel is
// only checked for being transparent: its colour never shows.
void expect_fixture_pixels(int32_t handle, Alpha alpha, int tolerance) {
    const platform::Image* image = platform::image_of(handle);
    ASSERT_NE(image, nullptr) << "handle " << handle;
    ASSERT_EQ(image->width, fixture_width);
    ASSERT_EQ(image->height, fixture_height);
    for (size_t i = 0; i < std::size(fixture_pixels); ++i) {
        const uint32_t want = expected_pixel(fixture_pixels[i], alpha);
        const uint32_t got = image->pixels[i];
        const int shifts_to_check = (want >> 24) == 0 ? 1 : 4;
        for (int c = 0; c < shifts_to_check; ++c) {
            const int shift = 24 - 8 * c;
            EXPECT_LE(std::abs(channel(got, shift) - channel(want, shift)), tolerance)
                << "pixel (" << i % fixture_width << ", " << i / fixture_width << "): got " << std::hex
                << got << ", want " << want;
        }
    }
}

std::vector<char> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<char> noise(size_t size) {
    std::mt19937 random(20240611);
    std::vector<char> bytes(size);
    for (char& b : bytes) b = char(random() & 0xFF);
    return bytes;
}

// A folder of its own for each test, for the files it makes.
class Loader : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tintora_" + std::string(test->name()) + "_" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::vector<char>& bytes) const {
        write_file(dir / name, bytes);
        return (dir / name).string();
    }
};

TEST_F(Loader, DecodesEveryFormatToItsPixels) {
    for (const FormatCase& c : format_cases) {
        SCOPED_TRACE(c.file);
        const int32_t handle = func__loadimage((fixtures / c.file).string(), 32);
        expect_fixture_pixels(handle, c.alpha, c.tolerance);
        sub__freeimage(handle);
    }
}

TEST_F(Loader, TheContentNotTheNamePicksTheDecoder) {
    const struct { const char* fixture; const char* name; } cases[] = {
        {"pixels.png", "photo.jpg"},
        {"pixels.tga", "picture.png"},  // TGA has no signature at all
        {"pixels.qoi", "image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t handle = func__loadimage(file(c.name, read_file(fixtures / c.fixture)), 32);
        expect_fixture_pixels(handle, Alpha::kept, 0);
        sub__freeimage(handle);
    }
}

// Broken and hostile files, all made here: what a damaged download, a cut
// copy or a crafted file looks like to the loader.
using Bytes = std::vector<char>;

Bytes text(const std::string& s) { return {s.begin(), s.end()}; }

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void put_be32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}
void put_le16(Bytes& b, size_t at, uint32_t v) {
    b[at] = char(v);
    b[at + 1] = char(v >> 8);
}
void put_le32(Bytes& b, size_t at, uint32_t v) {
    put_le16(b, at, v & 0xFFFF);
    put_le16(b, at + 2, v >> 16);
}
void put_be16(Bytes& b, size_t at, uint32_t v) {
    b[at] = char(v >> 8);
    b[at + 1] = char(v);
}

uint32_t crc32_of(const char* data, size_t size) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < size; ++i) {
        crc ^= uint8_t(data[i]);
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

void append_png_chunk(Bytes& png, const char* type, const Bytes& data) {
    Bytes chunk(4, 0);
    put_be32(chunk, 0, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    append(chunk, data);
    Bytes crc(4, 0);
    put_be32(crc, 0, crc32_of(chunk.data() + 4, chunk.size() - 4));
    append(chunk, crc);
    append(png, chunk);
}

// A PNG whose header, with a correct checksum, declares width x height
// 8-bit RGBA pixels, followed by a scrap of image data.
Bytes png_declaring(uint32_t width, uint32_t height) {
    Bytes png = text("\x89PNG\r\n\x1a\n");
    Bytes header(13, 0);
    put_be32(header, 0, width);
    put_be32(header, 4, height);
    header[8] = 8;
    header[9] = 6;
    append_png_chunk(png, "IHDR", header);
    append_png_chunk(png, "IDAT", text("\x78\x9c\x63\x00\x00\x00\x01\x00\x01"));
    append_png_chunk(png, "IEND", {});
    return png;
}

Bytes gif_declaring(uint32_t width, uint32_t height) {
    Bytes gif = text("GIF89a");
    gif.resize(13, 0);
    put_le16(gif, 6, width);
    put_le16(gif, 8, height);
    Bytes image(10, 0);
    image[0] = ',';
    put_le16(image, 5, width);
    put_le16(image, 7, height);
    append(gif, image);
    append(gif, text("\x02\x02\x44\x01\x00;"));
    return gif;
}

// 30 bytes: the header, one run chunk and the end marker.
Bytes qoi_declaring(uint32_t width, uint32_t height) {
    Bytes qoi = text("qoif");
    qoi.resize(14, 0);
    put_be32(qoi, 4, width);
    put_be32(qoi, 8, height);
    qoi[12] = 4;
    append(qoi, text(std::string(8, '\xFD') + std::string(7, '\0') + "\x01"));
    return qoi;
}

Bytes pcx_declaring(uint32_t width, uint32_t height) {
    Bytes pcx(128 + 64, char(0xC1));
    std::fill(pcx.begin(), pcx.begin() + 128, 0);
    pcx[0] = 0x0A;
    pcx[1] = 5;
    pcx[2] = 1;
    pcx[3] = 8;
    put_le16(pcx, 8, width - 1);
    put_le16(pcx, 10, height - 1);
    pcx[65] = 3;
    put_le16(pcx, 66, width + width % 2);
    return pcx;
}

Bytes svg_text(const std::string& attributes) {
    return text("<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes +
                "><rect width=\"4\" height=\"4\" fill=\"#f00\"/></svg>\n");
}

Bytes cut_in_half(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

struct HostileFile {
    std::string what, name;
    Bytes bytes;
};

std::vector<HostileFile> hostile_files() {
    const auto fixture = [](const char* name) { return read_file(fixtures / name); };
    Bytes png_then_noise = fixture("pixels.png");
    png_then_noise.resize(8);
    append(png_then_noise, noise(600));

    Bytes jpeg_huge = fixture("pixels.jpg");
    for (size_t i = 0; i + 9 < jpeg_huge.size(); ++i) {
        if (uint8_t(jpeg_huge[i]) == 0xFF && uint8_t(jpeg_huge[i + 1]) == 0xC0) {
            put_be16(jpeg_huge, i + 5, 30000);
            put_be16(jpeg_huge, i + 7, 30000);
            break;
        }
    }
    Bytes bmp_huge = fixture("pixels.bmp");
    put_le32(bmp_huge, 18, 20000);
    put_le32(bmp_huge, 22, 20000);
    Bytes bmp_empty = fixture("pixels.bmp");
    put_le32(bmp_empty, 18, 16384);
    put_le32(bmp_empty, 22, 16384);
    Bytes pic_empty = fixture("pixels.pic");
    put_be16(pic_empty, 92, 16384);
    put_be16(pic_empty, 94, 16384);
    Bytes psd_huge = fixture("pixels.psd");
    put_be32(psd_huge, 14, 30000);
    put_be32(psd_huge, 18, 30000);
    Bytes ico_huge = fixture("pixels.ico");
    const size_t bitmap = uint8_t(ico_huge[18]) | uint8_t(ico_huge[19]) << 8;
    put_le32(ico_huge, bitmap + 4, 0x7FFFFFFF);
    Bytes ppm_huge = text("P6\n99999999999999999999 99999999999999999999\n255\n");
    ppm_huge.resize(4096, 0);

    std::vector<HostileFile> files = {
        {"empty file", "empty.png", {}},
        {"noise", "noise.png", noise(4096)},
        {"noise without a name", "noise", noise(65536)},
        {"PNG signature, then noise", "signed.png", png_then_noise},
        {"PNG declaring 65535 x 65535", "huge.png", png_declaring(65535, 65535)},
        {"PNG declaring a side of 32768", "wide.png", png_declaring(32768, 1)},
        {"PNG declaring 16384 x 16385, over 2^28 pixels", "many.png", png_declaring(16384, 16385)},
        {"PNG declaring 8192 x 8192 in 80 bytes", "small.png", png_declaring(8192, 8192)},
        {"GIF declaring 65535 x 65535", "huge.gif", gif_declaring(65535, 65535)},
        {"GIF declaring 32767 x 8192 in 35 bytes", "small.gif", gif_declaring(32767, 8192)},
        {"QOI declaring 19999 x 19999 in 30 bytes", "huge.qoi", qoi_declaring(19999, 19999)},
        {"QOI declaring 32768 x 1", "wide.qoi", qoi_declaring(32768, 1)},
        {"QOI declaring 16384 x 16384 in 30 bytes", "small.qoi", qoi_declaring(16384, 16384)},
        {"PCX declaring 65535 x 65535", "huge.pcx", pcx_declaring(65535, 65535)},
        {"PCX declaring 20000 x 20000 in 192 bytes", "small.pcx", pcx_declaring(20000, 20000)},
        {"JPEG declaring 30000 x 30000", "huge.jpg", jpeg_huge},
        {"BMP declaring 20000 x 20000", "huge.bmp", bmp_huge},
        {"BMP declaring 16384 x 16384 without its pixels", "small.bmp", bmp_empty},
        {"PIC declaring 16384 x 16384 in 172 bytes", "small.pic", pic_empty},
        {"PSD declaring 30000 x 30000", "huge.psd", psd_huge},
        {"ICO whose bitmap is 2^31 - 1 wide", "huge.ico", ico_huge},
        {"PPM whose sides overflow an int", "huge.ppm", ppm_huge},
        {"SVG 100000 pixels wide", "wide.svg", svg_text("width=\"100000\" height=\"10\"")},
        {"SVG 400 inches wide", "inches.svg", svg_text("width=\"400in\" height=\"1in\"")},
        {"SVG with a viewBox of 10^9", "view.svg", svg_text("viewBox=\"0 0 1e9 1e9\"")},
        {"SVG with an infinite viewBox", "infinite.svg", svg_text("viewBox=\"0 0 inf inf\"")},
        {"SVG with no size at all", "unsized.svg", svg_text("")},
        {"SVG whose size hides in a second <svg>", "nested.svg",
         text("<svg width=\"10\" height=\"10\"><svg width=\"99999\" height=\"99999\"/></svg>")},
        {"SVG text under another extension", "pixels.txt", fixture("pixels.svg")},
    };
    for (const char* name : {"pixels.png", "pixels.jpg", "pixels.gif", "pixels.bmp", "pixels.ico", "pixels.cur",
                             "pixels.ppm", "pixels.psd", "pixels.qoi", "pixels.pcx", "pixels.tga", "pixels.hdr",
                             "pixels.pic", "pixels.svg"})
        files.push_back({std::string(name) + " cut in half", name, cut_in_half(fixture(name))});
    return files;
}

TEST_F(Loader, AnswersMinusOneForEveryBrokenOrHostileFile) {
    for (const HostileFile& f : hostile_files()) EXPECT_EQ(func__loadimage(file(f.name, f.bytes), 32), -1) << f.what;
}

// The same files through the decoders in this process, where the sanitizer
// build watches what each decoder does with them.
TEST_F(Loader, EveryDecoderRefusesEveryBrokenOrHostileFile) {
    for (const HostileFile& f : hostile_files()) {
        const auto* data = reinterpret_cast<const unsigned char*>(f.bytes.data());
        EXPECT_FALSE(platform::decode_image({data, f.bytes.size()}, f.name, platform::max_image_pixels)) << f.what;
    }
}

TEST_F(Loader, AnswersMinusOneForWhatIsNoReadableFile) {
    fs::create_directory(dir / "folder.png");
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);
    const struct { std::string what, path; } cases[] = {
        {"missing file", (dir / "missing.png").string()},
        {"empty path", ""},
        {"folder", (dir / "folder.png").string()},
        {"named pipe, which must not be waited on", (dir / "pipe.png").string()},
    };
    for (const auto& c : cases) EXPECT_EQ(func__loadimage(c.path, 32), -1) << c.what;
    EXPECT_EQ(func__loadimage((fixtures / "pixels.png").string(), 8), -1) << "mode 8";
}

TEST_F(Loader, SvgNeedsItsExtensionAndItsTag) {
    const std::vector<char> svg = read_file(fixtures / "pixels.svg");
    const std::string html = "<html><body>not an svg</body></html>\n";

    const int32_t upper_case = func__loadimage(file("PIXELS.SVG", svg), 32);
    expect_fixture_pixels(upper_case, Alpha::kept, svg_tolerance);
    sub__freeimage(upper_case);

    EXPECT_EQ(func__loadimage(file("pixels.txt", svg), 32), -1) << "SVG text under another extension";
    EXPECT_EQ(func__loadimage(file("pixels.svg.txt", svg), 32), -1);
    EXPECT_EQ(func__loadimage(file("page.svg", {html.begin(), html.end()}), 32), -1) << "no <svg";
}

// Samples scale from the file's largest value to 255; 16-bit ones are most
// significant byte first (stb_image 2.27 took them the other way round, and
// read past its buffer converting them).
TEST_F(Loader, PnmSamplesScaleFromTheirLargestValue) {
    const std::string colour = "P6\n2 1\n65535\n" + std::string("\x12\x01\x34\x02\x56\x03\xAB\xFF\xCD\xFF\xEF\xFF", 12);
    const std::string grey = "P5\n# a comment\n2 1 15\n" + std::string("\x00\x0F", 2);
    const int32_t handle = func__loadimage(file("colour.ppm", {colour.begin(), colour.end()}), 32);
    const platform::Image* image = platform::image_of(handle);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels, (std::vector<uint32_t>{0xFF123456, 0xFFABCDEF}));
    sub__freeimage(handle);

    const int32_t grey_handle = func__loadimage(file("grey.pgm", {grey.begin(), grey.end()}), 32);
    ASSERT_NE(platform::image_of(grey_handle), nullptr);
    EXPECT_EQ(platform::image_of(grey_handle)->pixels, (std::vector<uint32_t>{0xFF000000, 0xFFFFFFFF}));
    sub__freeimage(grey_handle);
}

TEST_F(Loader, AnImageWithoutPixelsAnswersZero) {
    const std::string empty_ppm = "P6\n0 0\n255\n";
    EXPECT_EQ(func__loadimage(file("empty.ppm", {empty_ppm.begin(), empty_ppm.end()}), 32), 0);
}

}  // namespace
