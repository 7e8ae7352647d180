#pragma once
// Draws a scene onto any SDL renderer (the window's or the off-screen one of a
// screenshot), so that both show the same pixels: sprites rasterised from their SVG at the
// size they are drawn, labels through SDL_ttf, all through the letterbox transform.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <span>
#include <string>

#include "platform/DrawList.h"
#include "platform/Screen.h"

namespace coral {

class Engine;

class SdlDraw {
public:
    explicit SdlDraw(std::string fontPath);
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;

    // `box` is where the 768 x 1280 layout lands in the renderer's output (ComputeViewport).
    void DrawFrame(SDL_Renderer* renderer, Engine& engine, const Letterbox& box);
    // Rasterises the images at the sizes they are going to be drawn at through `box`.
    void Prepare(SDL_Renderer* renderer, std::span<const SpriteUse> uses, const Letterbox& box);
    // Images rasterised so far (each time one is made anew at a larger size, too).
    std::size_t ImagesMade() const { return m_nImagesMade; }

private:
    TTF_Font* Font(int pixels);

    std::string m_strFontPath;
    bool m_bFontMissing = false;
    std::map<int, TTF_Font*> m_mapFonts;
    std::size_t m_nImagesMade = 0;
};

// To be called before a renderer is destroyed: SDL frees its textures with it, so the
// textures cached beside images and labels are dropped rather than freed twice.
void DestroyRenderer(SDL_Renderer* renderer);

// The font the labels use: $CORAL_FONT, else NanumGothic from fonts-nanum.
std::string DefaultFontPath();

}  // namespace coral
