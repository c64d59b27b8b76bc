// The loader's side of the decoder process: whatever the process does, a
// crash, a hang, a refusal or a result that lies, the answer is -1; an honest
// result becomes an image. Stand-in decoders are shell scripts that play each
// part; the real decoder's work is covered by the loader tests.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "decoder_process.h"
#include "image.h"

namespace {

namespace fs = std::filesystem;

// printf arguments for a result header: magic, then width and height as
// little-endian 32-bit numbers of one byte each.
std::string header(int width, int height, const char* magic = "TNTRPIX1") {
    return std::string(magic) + "\\" + std::to_string(width) + "\\0\\0\\0\\" + std::to_string(height) + "\\0\\0\\0";
}

class DecoderProcess : public ::testing::Test {
protected:
    fs::path dir;
    std::string image;

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("tintora_" + std::string(test->name()) + "_" + std::to_string(getpid()));
        fs::create_directories(dir);
        image = (dir / "image.png").string();
        std::ofstream(image) << "any bytes: the stand-ins never read them";
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string decoder(const std::string& name, const std::string& script) const {
        const fs::path path = dir / name;
        std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return path.string();
    }
};

TEST_F(DecoderProcess, AnswersMinusOneWhateverGoesWrongInIt) {
    const struct { const char* what; std::string script; } cases[] = {
        {"crashes", "kill -SEGV $$"},
        {"never ends", "exec /bin/sleep 60"},
        {"refuses", "exit 1"},
        {"ends well without a result", "exit 0"},
        {"writes a result, then fails", "printf '" + header(1, 1) + "\\1\\2\\3\\4' >&3; exit 1"},
        {"writes a wrong magic", "printf '" + header(1, 1, "TNTRPIX2") + "\\1\\2\\3\\4' >&3"},
        {"writes fewer pixels than its header declares", "printf '" + header(2, 2) + "\\1\\2\\3\\4' >&3"},
        {"writes more pixels than its header declares", "printf '" + header(1, 1) + "\\1\\2\\3\\4\\5' >&3"},
        {"declares a side above the limit", "printf 'TNTRPIX1\\0\\200\\0\\0\\1\\0\\0\\0' >&3"},
        {"writes half a header", "printf 'TNTRPIX1\\1\\0' >&3"},
        {"declares no pixels but writes some", "printf '" + header(0, 0) + "\\1\\2\\3\\4' >&3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::load_image_through(decoder("decoder", c.script), image), -1) << c.what;
    EXPECT_EQ(platform::load_image_through((dir / "missing").string(), image), -1) << "no decoder";
}

TEST_F(DecoderProcess, TakesAnHonestResult) {
    const int32_t handle = platform::load_image_through(decoder("decoder", "printf '" + header(2, 1) +
                                                                "\\104\\063\\042\\021\\4\\3\\2\\1' >&3"), image);
    const platform::Image* decoded = platform::image_of(handle);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 2);
    EXPECT_EQ(decoded->height, 1);
    EXPECT_EQ(decoded->pixels[0], 0x11223344u);
    EXPECT_EQ(decoded->pixels[1], 0x01020304u);
    sub__freeimage(handle);

    EXPECT_EQ(platform::load_image_through(decoder("empty", "printf '" + header(0, 0) + "' >&3"), image), 0)
        << "an image without pixels";
}

// The decoder gets the file as standard input, its name as its one argument
// untouched by any shell, no environment and no descriptor above 3.
TEST_F(DecoderProcess, GetsTheFileTheNameAndNothingElse) {
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int stray = ::fcntl(null, F_DUPFD, 20);  // without FD_CLOEXEC: exec alone would pass it on
    ::close(null);
    ASSERT_GE(stray, 20);
    ASSERT_EQ(::setenv("TINTORA_SECRET", "not for the decoder", 1), 0);
    const std::string name = (dir / "a 'b' $(touch pwned); c\\.png").string();
    fs::copy_file(image, name);
    const std::string seen = (dir / "seen").string();
    const std::string script =
        "printf '%s' \"$1\" > '" + seen + "'\n"
        "[ $# -eq 1 ] && [ -z \"$HOME$TINTORA_SECRET\" ] && [ ! -e /proc/$$/fd/" + std::to_string(stray) + " ] &&\n"
        "[ \"$(/bin/cat)\" = 'any bytes: the stand-ins never read them' ] &&\n"
        "printf '" + header(1, 1) + "\\1\\2\\3\\4' >&3";
    const int32_t handle = platform::load_image_through(decoder("decoder", script), name);
    ::close(stray);
    ::unsetenv("TINTORA_SECRET");
    EXPECT_LT(handle, -1);
    sub__freeimage(handle);
    std::ifstream in(seen);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), name);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

}  // namespace
