// What the loader (load_image.cpp) and the decoder process
// (decoder_main.cpp) agree on: the program's name, the descriptors it is
// given and the layout of the result it writes.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Started from the folder that holds the running program.
inline constexpr const char* decoder_program = "tintora-decoder";

// Standard input is the file to decode; standard output and error are
// /dev/null (a sanitizer build keeps standard error, for its reports).
inline constexpr int decoder_result_fd = 3;

// A sanitizer build's decoder keeps its standard error and sets no limit on
// its address space: AddressSanitizer reserves terabytes of it for shadow
// memory.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizer_build = true;
#else
inline constexpr bool sanitizer_build = false;
#endif

// The result file: this header (16 bytes, so the pixels stay aligned), then
// width * height pixels, 0xAARRGGBB,
// row after row, in the machine's byte order. A width and height of 0 with no
// pixels is an image without pixels. The decoder exits with
// decoder_succeeded after writing it and with anything else after none.
struct DecodedHeader {
    char magic[8];
    uint32_t width;
    uint32_t height;
};
static_assert(sizeof(DecodedHeader) == 16);
inline constexpr char decoded_magic[8] = {'T', 'N', 'T', 'R', 'P', 'I', 'X', '1'};
inline constexpr int decoder_succeeded = 0;
inline constexpr int decoder_refused = 1;

// tintora-decoder in the folder of the running program, whatever the
// current directory is; empty when that folder cannot be found.
std::string decoder_path();

// What func__loadimage does once the mode is checked, with the decoder
// program named: decodes the file at path in a process running decoder and
// answers the new image's handle, 0 for an image without pixels, or -1.
int32_t load_image_through(const std::string& decoder, const std::string& path);

}  // namespace platform
