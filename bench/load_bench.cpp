// BM_Load: func__loadimage of a photo-like 1920 x 1080 PNG and JPEG, the
// decoder process and the hand-back of the pixels included. The files are
// written at the start from the benchmarks' own photo pattern (photo.h)
// into a folder of their own and removed at the end; the repository
// carries no file of megabytes for it.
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

std::filesystem::path& folder() {
    static std::filesystem::path path;
    return path;
}

void bm_load(benchmark::State& state, std::string path) {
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
    char name[] = "/tmp/tintora_bench.XXXXXX";
    if (!mkdtemp(name)) return;
    folder() = name;
    constexpr Size size{1920, 1080};
    for (const bool jpeg : {false, true}) {
        const std::string kind = jpeg ? "jpeg" : "png";
        const std::filesystem::path file = folder() / ("photo." + kind);
        if (!write_photo(file, size, opaque_pixel, jpeg)) continue;
        benchmark::RegisterBenchmark(("BM_Load/" + kind + "/" + size_name(size)).c_str(), bm_load, file.string())
            ->Unit(benchmark::kMillisecond);
    }
}

void end_load_benchmarks() {
    std::error_code error;
    if (!folder().empty()) std::filesystem::remove_all(folder(), error);
}
