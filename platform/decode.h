// Image files decoded into 32-bit images. The formats, how the decoder for a
// file is chosen and what each answer means are set out at the top of
// decode.cpp.
#pragma once

#include <cstdint>
#include <string>

// Decodes the file at path into a new image of the file's pixel size,
// 0xAARRGGBB with alpha 255 where the file has none. Answers its handle, -1
// when the file cannot be read or decoded, 0 when the decode yields no
// pixels. Only mode 32 is supported: any other mode answers -1.
int32_t func__loadimage(const std::string& path, int32_t mode);
