// BM_Load: func__loadimage of a photo-like 1920 x 1080 PNG and JPEG, the
// decoder process and the hand-back of the pixels included. The files are
// written at their first use from the benchmarks' own photo pattern
// (photo.h) into a folder of their own and removed at the end; the
// repository carries no file of megabytes for it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "benchmarks.h"
#include "decode.h"
#include "image.h"
#include "photo.h"

namespace {

constexpr Size load_size{1920, 1080};

std::filesystem::path& folder() {
    static std::filesystem::path path;
    return path;
}

// The photo as a PNG or JPEG file, written at its first use (so that a run
// that filters BM_Load out writes nothing); empty when it cannot be.
std::string photo_file(bool jpeg) {
    const std::filesystem::path file = folder() / (jpeg ? "photo.jpeg" : "photo.png");
    if (folder().empty()) {
        std::string name = (std::filesystem::temp_directory_path() / "tintora_bench.XXXXXX").string();
        if (!mkdtemp(name.data())) return {};
        folder() = name;
        return photo_file(jpeg);
    }
    std::error_code error;
    if (!std::filesystem::exists(file, error) && !write_photo(file, load_size, opaque_pixel, jpeg)) return {};
    return file.string();
}

void bm_load(benchmark::State& state, bool jpeg) {
    const std::string path = photo_file(jpeg);
    if (path.empty()) {
        state.SkipWithError("cannot write the photo to load");
        return;
    }
    for (auto _ : state) {
        const int32_t handle = func__loadimage(path, 32);
        if (handle >= -1) {
            state.SkipWithError(("cannot load " + path).c_str());
            return;
        }
        sub__freeimage(handle);
    }
}

}  // namespace

void register_load_benchmarks() {
    for (const bool jpeg : {false, true}) {
        const std::string name = std::string("BM_Load/") + (jpeg ? "jpeg/" : "png/") + size_name(load_size);
        benchmark::RegisterBenchmark(name.c_str(), bm_load, jpeg)->Unit(benchmark::kMillisecond);
    }
}

void end_load_benchmarks() {
    std::error_code error;
    if (!folder().empty()) std::filesystem::remove_all(folder(), error);
}
