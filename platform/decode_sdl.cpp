// SDL2_image's loaders, one per format, for the formats func__loadimage hands
// them, and the conversion of what they decode into an Image. Needs no
// SDL_Init: the loaders and SDL_ConvertSurfaceFormat work on memory alone.
#include "decoders.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace platform {
namespace {

struct RWopsClose {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RWops = std::unique_ptr<SDL_RWops, RWopsClose>;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

using Loader = SDL_Surface* (*)(SDL_RWops*);

Loader loader_for(FileFormat format) {
    switch (format) {
        case FileFormat::png: return IMG_LoadPNG_RW;
        case FileFormat::jpeg: return IMG_LoadJPG_RW;
        case FileFormat::pcx: return IMG_LoadPCX_RW;
        case FileFormat::qoi: return IMG_LoadQOI_RW;
        case FileFormat::ico: return IMG_LoadICO_RW;
        case FileFormat::cur: return IMG_LoadCUR_RW;
        case FileFormat::svg: return IMG_LoadSVG_RW;
        default: return nullptr;
    }
}

// An ARGB8888 surface holds each pixel as one native 32-bit word laid out as
// 0xAARRGGBB, so whole rows copy across; rows are pitch bytes apart. A
// surface made by SDL_ConvertSurfaceFormat without flags is never RLE-coded,
// so its pixels can be read without locking it.
Image image_from_argb_surface(const SDL_Surface& surface) {
    Image image;
    image.width = surface.w;
    image.height = surface.h;
    image.pixels.resize(size_t(surface.w) * size_t(surface.h));
    const auto* rows = static_cast<const unsigned char*>(surface.pixels);
    for (int32_t y = 0; y < image.height; ++y)
        std::memcpy(image.row(y), rows + size_t(y) * size_t(surface.pitch), size_t(image.width) * 4);
    return image;
}

}  // namespace

std::optional<Image> decode_with_sdl_image(FileFormat format, FileBytes file) {
    const Loader load = loader_for(format);
    if (!load || file.size() > size_t(INT_MAX)) return std::nullopt;
    const RWops source(SDL_RWFromConstMem(file.data(), int(file.size())));
    if (!source) return std::nullopt;
    const Surface decoded(load(source.get()));
    if (!decoded) return std::nullopt;
    if (decoded->w <= 0 || decoded->h <= 0) return Image{};
    // The conversion also turns a colour key into alpha 0.
    const Surface argb(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb) return std::nullopt;
    return image_from_argb_surface(*argb);
}

}  // namespace platform
