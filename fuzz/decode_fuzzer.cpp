// libFuzzer target for decode_image, the one decoding path. scripts/fuzz
// builds and runs it.
//
// Every input is named as an SVG file, so that SVG text reaches its decoder;
// other formats are picked by their leading bytes whatever the name. The
// pixel limit is 2^20 instead of 2^28: an image that its header may honestly
// declare then needs at most about 90 MB (decode_budget_bytes), so
// libFuzzer's memory limit (-rss_limit_mb=512, with AddressSanitizer's own
// quarantine) is only passed by a decoder that takes far more than the header
// asks for.
#include <cstddef>
#include <cstdint>

#include "decoders.h"

namespace {
constexpr uint64_t fuzz_max_pixels = uint64_t(1) << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::decode_image(platform::FileBytes(data, size), "input.svg", fuzz_max_pixels);
    return 0;
}
