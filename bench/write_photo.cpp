// Writes the benchmarks' photo pattern (photo.h) as an image file, for the
// whole-tool measurements of bench/measure.
//
//   write_photo FILE WIDTH HEIGHT [translucent]
//
// FILE ending in .jpg or .jpeg is a JPEG, any other a PNG.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "photo.h"

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "translucent")) {
        std::fprintf(stderr, "usage: write_photo FILE WIDTH HEIGHT [translucent]\n");
        return 2;
    }
    const std::filesystem::path file = argv[1];
    const Size size{std::atoi(argv[2]), std::atoi(argv[3])};
    const std::string extension = file.extension().string();
    if (size.width < 1 || size.height < 1 ||
        !write_photo(file, size, argc == 5 ? translucent_pixel : opaque_pixel,
                     extension == ".jpg" || extension == ".jpeg")) {
        std::fprintf(stderr, "write_photo: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
