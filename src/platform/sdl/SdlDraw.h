#pragma once
// Draws a frame's commands, so that the window and the screenshots show the same pixels:
// images rasterised from their SVG at the size they are drawn, text through SDL_ttf.
//
// Two ways to pixels: an accelerated SDL renderer gets textured geometry; where SDL would
// draw in software (off-screen, or a window without a GPU) SoftCanvas draws into the
// frame's surface itself, many times faster than SDL's software blitter does.
//
// Images are rasterised on worker threads: Prepare hands them out and returns, finished
// ones are taken up on the calling thread, and an image drawn before it is ready is
// waited for.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstddef>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/DrawCommands.h"
#include "platform/Screen.h"

namespace coral {

class SoftCanvas;
class SoftImage;

class SdlDraw {
public:
    // `canvas`: frames are drawn by Draw(SDL_Surface*, ...), else by Draw(SDL_Renderer*, ...).
    SdlDraw(SDL_Renderer* renderer, std::string fontPath, bool canvas);
    ~SdlDraw();
    SdlDraw(const SdlDraw&) = delete;
    SdlDraw& operator=(const SdlDraw&) = delete;

    bool Canvas() const { return m_bCanvas; }
    // The renderer textures are made for, after the old one was destroyed (DestroyRenderer).
    void SetRenderer(SDL_Renderer* renderer) { m_pRenderer = renderer; }
    // On, an image drawn larger than its raster is rasterised again in the background and
    // drawn scaled until then, so a growing sprite never stalls a frame (a window). Off,
    // the frame waits for it, so a picture never depends on timing (screenshots).
    void SetSteady(bool steady) { m_bSteady = steady; }

    // The frame's commands through the renderer, for its output.
    void Draw(const DrawFrame& frame);
    // The frame's commands into an ARGB8888 or RGB888 surface of the output's size.
    void Draw(SDL_Surface* target, const DrawFrame& frame);
    // Starts rasterising the images at the sizes they are going to be drawn at through `box`.
    void Prepare(std::span<const SpriteUse> uses, const Letterbox& box);
    // Whether images handed out by Prepare are still being made (those done are taken up).
    bool Preparing();
    // Images rasterised so far (each time one is made anew at a larger size, too), once
    // those under way are done.
    std::size_t ImagesMade();

private:
    struct Job;
    class Pool;

    TTF_Font* Font(int pixels);
    void DrawQuad(const QuadCommand& quad);
    // The frame's first quad's image when it is drawn texel for pixel over all of `screen`:
    // its opaque rows need no background under them.
    const SoftImage* Backdrop(const DrawFrame& frame, const PixelRect& screen);
    void DrawText(const DrawFrame& frame, const TextCommand& text, SoftCanvas* canvas);
    // The sprite's raster for `want` pixels, made now if it is missing or too small.
    SDL_Texture* TextureOf(const Sprite& sprite, Vec2 want);
    const SoftImage* SoftOf(const Sprite& sprite, Vec2 want, bool upright);
    void Ready(const Sprite& sprite, Vec2 want);
    void Install(Job& job);
    void TakeFinished(bool wait);

    SDL_Renderer* m_pRenderer;
    std::string m_strFontPath;
    bool m_bCanvas;
    bool m_bSteady = false;
    bool m_bFontMissing = false;
    std::map<int, TTF_Font*> m_mapFonts;
    std::size_t m_nImagesMade = 0;
    std::vector<SDL_Rect> m_listClips;
    std::unique_ptr<Pool> m_pPool;
};

// To be called before a renderer is destroyed: SDL frees its textures with it, so the
// textures cached beside images and labels are dropped rather than freed twice.
void DestroyRenderer(SDL_Renderer* renderer);

// The font the labels use: $CORAL_FONT, else NanumGothic from fonts-nanum.
std::string DefaultFontPath();

}  // namespace coral
