// Image files decoded into 32-bit images.
#pragma once

#include <cstdint>
#include <string>

// Decodes the file at path (mode 32) into a new image of the file's pixel
// size, 0xAARRGGBB with alpha 255 where the file has none. Answers its handle,
// -1 when the file cannot be read or decoded, 0 when the decode yields no
// pixels.
int32_t func__loadimage(const std::string& path, int32_t mode);
