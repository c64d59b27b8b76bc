// Loading image files: every format to its pixels, and the answers for files
// that are not images.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "decode.h"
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

TEST_F(Loader, AnswersMinusOneForWhatItCannotReadOrDecode) {
    const std::vector<char> png = read_file(fixtures / "pixels.png");
    std::vector<char> png_then_noise(png.begin(), png.begin() + 8);
    const std::vector<char> tail = noise(600);
    png_then_noise.insert(png_then_noise.end(), tail.begin(), tail.end());
    fs::create_directory(dir / "folder.png");
    ASSERT_EQ(mkfifo((dir / "pipe.png").c_str(), 0600), 0);

    const struct { std::string what, path; } cases[] = {
        {"missing file", (dir / "missing.png").string()},
        {"empty path", ""},
        {"folder", (dir / "folder.png").string()},
        {"named pipe, which must not be waited on", (dir / "pipe.png").string()},
        {"empty file", file("empty.png", {})},
        {"noise", file("noise.png", noise(4096))},
        {"PNG signature, then noise", file("signed.png", png_then_noise)},
    };
    for (const auto& c : cases) EXPECT_EQ(func__loadimage(c.path, 32), -1) << c.what;

    for (const char* name : {"pixels.png", "pixels.jpg", "pixels.gif", "pixels.bmp", "pixels.ico"}) {
        std::vector<char> bytes = read_file(fixtures / name);
        bytes.resize(bytes.size() / 2);
        EXPECT_EQ(func__loadimage(file(name, bytes), 32), -1) << name << " cut in half";
    }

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

TEST_F(Loader, AnImageWithoutPixelsAnswersZero) {
    const std::string empty_ppm = "P6\n0 0\n255\n";
    EXPECT_EQ(func__loadimage(file("empty.ppm", {empty_ppm.begin(), empty_ppm.end()}), 32), 0);
}

}  // namespace
