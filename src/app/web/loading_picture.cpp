// Made on the build machine for the browser build: the loading scene's background and logo as
// one JPEG, laid out as the scene lays them out, which the page shows the moment its HTML
// arrives. A phone paints a JPEG at once; the two SVGs, rasterised at its pixels in
// software, held the first picture back by a second or more.
//   coral-loading-picture BG.svg LOGO.svg OUT.jpg
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The layout's size, and where the loading scene puts its logo's top left corner: centred,
// 180 above the middle, 600 x 300 (src/shell/Loading.cpp; page.css places it alike).
constexpr int WIDTH = 768, HEIGHT = 1280;
constexpr int LOGO_X = 84, LOGO_Y = 310, LOGO_W = 600, LOGO_H = 300;
constexpr int QUALITY = 75;

SDL_Surface* Raster(const char* path, int w, int h) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        std::fprintf(stderr, "coral-loading-picture: cannot read %s\n", path);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    SDL_Surface* s = rw != nullptr ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw != nullptr) SDL_RWclose(rw);
    if (s == nullptr) std::fprintf(stderr, "coral-loading-picture: cannot draw %s: %s\n", path, IMG_GetError());
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: coral-loading-picture BG.svg LOGO.svg OUT.jpg\n");
        return 2;
    }
    SDL_Surface* bg = Raster(argv[1], WIDTH, HEIGHT);
    SDL_Surface* logo = Raster(argv[2], LOGO_W, LOGO_H);
    int code = 1;
    if (bg != nullptr && logo != nullptr) {
        SDL_SetSurfaceBlendMode(logo, SDL_BLENDMODE_BLEND);
        SDL_Rect at{LOGO_X, LOGO_Y, LOGO_W, LOGO_H};
        if (SDL_BlitSurface(logo, nullptr, bg, &at) != 0)
            std::fprintf(stderr, "coral-loading-picture: %s\n", SDL_GetError());
        else if (IMG_SaveJPG(bg, argv[3], QUALITY) != 0)
            std::fprintf(stderr, "coral-loading-picture: cannot write %s: %s\n", argv[3], IMG_GetError());
        else
            code = 0;
    }
    if (logo != nullptr) SDL_FreeSurface(logo);
    if (bg != nullptr) SDL_FreeSurface(bg);
    return code;
}
