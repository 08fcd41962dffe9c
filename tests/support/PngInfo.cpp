/*
 * Loads an image through SDL_image and measures its size and how many different pixel values it
 * has, stopping at 256.
 */
#include "tests/support/PngInfo.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <set>

namespace testing_support {

PngInfo inspectPng(const std::string& path) {
    PngInfo info;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!loaded)
        return info;
    // One fixed format of four bytes per pixel lets the loop below read any source image alike.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba)
        return info;
    info.loaded = true;
    info.width = rgba->w;
    info.height = rgba->h;
    std::set<uint32_t> colors;
    for (int y = 0; y < rgba->h && colors.size() < 256; ++y) {
        // Rows are pitch bytes apart, which can exceed width times 4.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w && colors.size() < 256; ++x) {
            uint32_t pixel = 0;
            std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
            colors.insert(pixel);
        }
    }
    info.distinctColors = colors.size();
    return info;
}

}  // namespace testing_support
