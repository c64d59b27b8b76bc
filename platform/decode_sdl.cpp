// SDL2_image's loaders, one per format, for the formats decode_image hands
// them, and the conversion of what they decode into an Image. Needs no
// SDL_Init: the loaders and SDL_ConvertSurfaceFormat work on memory alone.
//
// SDL2_image is opened with dlopen the first time one of its formats comes
// along, not linked: it brings SDL2 and with it some sixty libraries (sound,
// X11, Wayland), whose loading costs the decoder process about 15 ms at every
// start, where the common formats need none of them.
#include <dlfcn.h>

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "decode_limits.h"
#include "decoders.h"

namespace platform {
namespace {

// The library's name as the dynamic linker knows it: SDL2_image 2's ABI.
constexpr const char* sdl_image_library = "libSDL2_image-2.0.so.0";

using Loader = SDL_Surface* (*)(SDL_RWops*);

struct SdlImage {
    decltype(&SDL_RWFromConstMem) rw_from_const_mem;
    decltype(&SDL_RWclose) rw_close;
    decltype(&SDL_FreeSurface) free_surface;
    decltype(&SDL_ConvertSurfaceFormat) convert_surface_format;
    Loader load_pcx, load_qoi, load_ico, load_cur;
    decltype(&IMG_LoadSizedSVG_RW) load_sized_svg;
};

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Opened once and kept to the end of the process; nullptr when the library
// or one of its functions is missing.
const SdlImage* sdl_image() {
    static const std::unique_ptr<const SdlImage> api = []() -> std::unique_ptr<const SdlImage> {
        void* library = dlopen(sdl_image_library, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        auto api = std::make_unique<SdlImage>();
        const bool complete = resolve(library, "SDL_RWFromConstMem", api->rw_from_const_mem) &&
                              resolve(library, "SDL_RWclose", api->rw_close) &&
                              resolve(library, "SDL_FreeSurface", api->free_surface) &&
                              resolve(library, "SDL_ConvertSurfaceFormat", api->convert_surface_format) &&
                              resolve(library, "IMG_LoadPCX_RW", api->load_pcx) &&
                              resolve(library, "IMG_LoadQOI_RW", api->load_qoi) &&
                              resolve(library, "IMG_LoadICO_RW", api->load_ico) &&
                              resolve(library, "IMG_LoadCUR_RW", api->load_cur) &&
                              resolve(library, "IMG_LoadSizedSVG_RW", api->load_sized_svg);
        if (!complete) return nullptr;
        return api;
    }();
    return api.get();
}

Loader loader_for(const SdlImage& api, FileFormat format) {
    switch (format) {
        case FileFormat::pcx: return api.load_pcx;
        case FileFormat::qoi: return api.load_qoi;
        case FileFormat::ico: return api.load_ico;
        case FileFormat::cur: return api.load_cur;
        default: return nullptr;
    }
}

struct RWopsClose {
    const SdlImage* api;
    void operator()(SDL_RWops* rw) const { api->rw_close(rw); }
};
using RWops = std::unique_ptr<SDL_RWops, RWopsClose>;

struct SurfaceFree {
    const SdlImage* api;
    void operator()(SDL_Surface* surface) const { api->free_surface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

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

std::optional<Image> decode_with_sdl_image(FileFormat format, FileBytes file, uint64_t max_pixels) {
    if (file.size() > size_t(INT_MAX)) return std::nullopt;
    const SdlImage* api = sdl_image();
    if (!api) return std::nullopt;
    const RWops source(api->rw_from_const_mem(file.data(), int(file.size())), RWopsClose{api});
    if (!source) return std::nullopt;
    Surface decoded(nullptr, SurfaceFree{api});
    if (format == FileFormat::svg) {
        // Fitted into the box, keeping its shape: the size nanosvg arrives at
        // may differ from the one the box was read as, never the box itself.
        const std::optional<SvgBox> box = svg_box(file, max_pixels);
        if (!box) return std::nullopt;
        decoded.reset(api->load_sized_svg(source.get(), box->width, box->height));
    } else {
        const Loader load = loader_for(*api, format);
        if (!load) return std::nullopt;
        decoded.reset(load(source.get()));
    }
    if (!decoded) return std::nullopt;
    if (decoded->w <= 0 || decoded->h <= 0) return Image{};
    if (!within_image_limits(decoded->w, decoded->h, max_pixels)) return std::nullopt;
    // The conversion also turns a colour key into alpha 0.
    const Surface argb(api->convert_surface_format(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0), SurfaceFree{api});
    decoded.reset();
    if (!argb) return std::nullopt;
    return image_from_argb_surface(*argb);
}

}  // namespace platform
