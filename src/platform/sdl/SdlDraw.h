#pragma once
// Draws a frame's commands onto any SDL renderer (the window's or the off-screen one of a
// screenshot), so that both show the same pixels: images rasterised from their SVG at the
// size they are drawn, text through SDL_ttf.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/DrawCommands.h"
#include "platform/Screen.h"

namespace coral {

class SdlDraw {
public:
    explicit SdlDraw(std::string fontPath);
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;

    // The frame's commands, made for this renderer's output.
    void Draw(SDL_Renderer* renderer, const DrawFrame& frame);
    // Rasterises the images at the sizes they are going to be drawn at through `box`.
    void Prepare(SDL_Renderer* renderer, std::span<const SpriteUse> uses, const Letterbox& box);
    // Images rasterised so far (each time one is made anew at a larger size, too).
    std::size_t ImagesMade() const { return m_nImagesMade; }

private:
    TTF_Font* Font(int pixels);
    void DrawImage(SDL_Renderer* renderer, const QuadCommand& quad);
    void DrawText(SDL_Renderer* renderer, const DrawFrame& frame, const TextCommand& text);

    std::string m_strFontPath;
    bool m_bFontMissing = false;
    std::map<int, TTF_Font*> m_mapFonts;
    std::size_t m_nImagesMade = 0;
    std::vector<SDL_Rect> m_listClips;
};

// To be called before a renderer is destroyed: SDL frees its textures with it, so the
// textures cached beside images and labels are dropped rather than freed twice.
void DestroyRenderer(SDL_Renderer* renderer);

// The font the labels use: $CORAL_FONT, else NanumGothic from fonts-nanum.
std::string DefaultFontPath();

}  // namespace coral
