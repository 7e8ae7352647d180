#pragma once
// Draws a frame's commands with WebGL 2: images rasterised by the browser from their SVG at
// the size they are shown (asynchronously, so a frame whose images are not all there yet is
// not shown at all, and nothing pops in), text through canvas, alpha and additive blending,
// clips as scissor rectangles. A lost context is rebuilt when the browser gives it back.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/DrawCommands.h"

namespace coral {

class WebDraw {
public:
    WebDraw() = default;
    ~WebDraw();
    WebDraw(const WebDraw&) = delete;
    WebDraw& operator=(const WebDraw&) = delete;

    // Makes the WebGL 2 context on the page's canvas; false when the browser has none.
    bool Open(const char* canvasSelector);

    // Draws the frame unless an image it needs is still being made or the context is lost;
    // false when it was not drawn (the canvas keeps the last picture).
    bool Draw(const DrawFrame& frame, int outputW, int outputH);
    // Starts rasterising the images at the sizes they will be drawn at through `box`.
    void Prepare(std::span<const SpriteUse> uses, const Letterbox& box);
    // Images the browser is still making.
    std::size_t Pending() const;

    // What the images' textures hold (4 bytes a pixel, no mipmaps): in all; what the same
    // images would need at the size they were last drawn at; and the textures of images made
    // ready for a scene but not drawn since.
    struct TextureMemory {
        std::size_t nTextures = 0;
        std::uint64_t nBytes = 0;
        std::uint64_t nDrawnBytes = 0;
        std::uint64_t nUndrawnBytes = 0;
    };
    static TextureMemory ImageMemory();

    void ContextLost();
    void ContextRestored();
    bool Lost() const { return m_bLost; }
    std::uint64_t FramesDrawn() const { return m_nDrawn; }

private:
    struct Vertex {
        float x, y, u, v, r, g, b, a;
    };
    bool MakeObjects();
    void Flush();
    void Bind(unsigned texture, BlendMode blend);
    void Scissor(const PixelRect* rect);
    void Quad(const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color color, unsigned texture, BlendMode blend);
    // The texture to draw the image with now; 0 when there is none yet (it is asked for).
    unsigned Texture(const Sprite& sprite, Vec2 pixels, bool* missing);
    void DrawText(const DrawFrame& frame, const TextCommand& text);

    int m_nContext = 0;
    bool m_bLost = false;
    unsigned m_nProgram = 0;
    unsigned m_nVao = 0;
    unsigned m_nVbo = 0;
    unsigned m_nIbo = 0;
    unsigned m_nWhite = 0;
    int m_nScreenLoc = -1;
    int m_nOutputH = 0;
    unsigned m_nBound = 0;
    BlendMode m_eBlend = BlendMode::Alpha;
    std::vector<Vertex> m_listVerts;
    std::vector<PixelRect> m_listClips;
    std::vector<unsigned> m_listOnce;  // textures of texts drawn without a slot, freed after the frame
    std::uint64_t m_nDrawn = 0;
};

}  // namespace coral
