#pragma once
// A frame as the back ends see it: plain commands in drawing order, naming no part of the
// scene. The core decides everything about what shows where (sorting, visibility, camera
// and UI space, the letterbox, clips, the input field's box and caret); a back end only
// turns images and text into pixels and puts them where a command says. Keeping the
// decisions here means the window, the screenshots, the browser and the tests all agree.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/BackendResource.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace coral {

class Sprite;

// How a command's pixels meet what is already drawn: Alpha covers it by the alpha,
// Additive adds the colour (times the alpha) on top, for glows, back lights and flashes.
enum class BlendMode : std::uint8_t { Alpha, Additive };

// Which end of a text block its anchor is, and how its lines line up.
enum class TextAlign { Left, Center, Right };

// Whether a command follows the camera or stands still on the screen.
enum class DrawSpace : std::uint8_t { World, Ui };

// Somewhere a back end keeps what it made for a text (its texture, say) from frame to
// frame. It belongs to whatever shows the text and is never copied with it, so a copy is
// rasterised afresh.
class RasterSlot {
public:
    RasterSlot() = default;
    RasterSlot(const RasterSlot& /*other*/) {}
    RasterSlot& operator=(const RasterSlot& other) {
        if (this != &other) m_pResource.reset();
        return *this;
    }
    ~RasterSlot() = default;

    BackendResource* Get() const { return m_pResource.get(); }
    void Set(std::unique_ptr<BackendResource> resource) const { m_pResource = std::move(resource); }

private:
    mutable std::unique_ptr<BackendResource> m_pResource;
};

// A whole-pixel rectangle of the output, origin top left, y down.
struct PixelRect {
    int nX = 0;
    int nY = 0;
    int nW = 0;
    int nH = 0;
    friend bool operator==(const PixelRect& p, const PixelRect& q) = default;
};

// Part of an image, as fractions of its width and height from its top left corner.
struct SourceRect {
    float fU0 = 0.0F;
    float fV0 = 0.0F;
    float fU1 = 1.0F;
    float fV1 = 1.0F;
    friend bool operator==(const SourceRect& p, const SourceRect& q) = default;
};

// An image (or, without one, the colour alone) on the quad of `corners`, in output pixels:
// the source's top left, top right, bottom right and bottom left corners, in that order.
// `pixels` is the size the whole image is shown at, the size to rasterise it for.
struct QuadCommand {
    const Sprite* pImage = nullptr;
    SourceRect source;
    Vec2 corners[4];
    Vec2 pixels;
    Color color;
    BlendMode eBlend = BlendMode::Alpha;
    DrawSpace eSpace = DrawSpace::World;
    int nLayer = 0;
    int nOrder = 0;
};

// A block of UTF-8 text in one colour. The back end rasterises it white at `nPixels` with
// lines broken at `nWrapPixels` (0: only at line feeds) and aligned by `eAlign`, then
// draws it tinted on TextCorners(...) of the raster's size: only then is its place known.
struct TextCommand {
    std::string strText;
    int nFont = 0;             // 0: the game's font, the only one for now
    float fSize = 0.0F;        // in its own units
    float fWrap = 0.0F;        // in its own units, 0: no wrapping
    int nPixels = 0;           // the size in output pixels
    int nWrapPixels = 0;
    float fUnitsToPixels = 0.0F;  // output pixels per unit of its own
    TextAlign eAlign = TextAlign::Center;
    bool bTopAnchored = false;  // the anchor is at the top line, not the block's middle
    Affine2 world;              // its own units to scene units of its space
    Color color;
    BlendMode eBlend = BlendMode::Alpha;
    DrawSpace eSpace = DrawSpace::World;
    int nLayer = 0;
    int nOrder = 0;
    const RasterSlot* pRaster = nullptr;  // where the back end may keep its raster
};

// Until the matching pop, nothing draws outside `rect`. Pushes come already cut by every
// clip around them, so the innermost one alone says where drawing may go.
struct ClipPush {
    PixelRect rect;
};
struct ClipPop {};

using DrawCommand = std::variant<QuadCommand, TextCommand, ClipPush, ClipPop>;

struct DrawFrame {
    // Where the layout lands in the output; outside it are bars in `bars`.
    Letterbox viewport;
    Color bars{0.0F, 0.0F, 0.0F, 1.0F};
    Color background{0.0F, 0.0F, 0.0F, 1.0F};  // fills the viewport before the commands
    Vec2 cameraOrigin;  // the scene point at the layout's centre, for the world and for the UI
    Vec2 uiOrigin;
    Affine2 camera;  // the same mappings of scene units to output pixels, as matrices
    Affine2 ui;
    std::vector<DrawCommand> commands;

    // A scene point of the given space on the output. The quads' corners and the clips
    // come from it; back ends place texts with it (TextCorners) so that all agree.
    Vec2 ToOutput(DrawSpace space, Vec2 scene) const;
    // An output point back in scene units of the given space (for tests and tools).
    Vec2 ToScene(DrawSpace space, Vec2 output) const;
};

// An image the scene may draw and the size, in scene units, it is expected first drawn at.
struct SpriteUse {
    std::shared_ptr<const Sprite> spSprite;
    Vec2 size;
};

// The rectangle, in the text's own units, a raster of `rasterW` x `rasterH` pixels covers.
Box TextRect(const TextCommand& text, float rasterW, float rasterH);
// Where that raster's top left, top right, bottom right and bottom left corners land.
void TextCorners(const DrawFrame& frame, const TextCommand& text, float rasterW, float rasterH, Vec2 (&corners)[4]);
// The size in output pixels the whole image of a quad is drawn at.
Vec2 ImagePixels(const QuadCommand& quad);
// The quad's corners on the output, clockwise from its top left, and their image points.
void QuadCorners(const QuadCommand& quad, Vec2 (&corners)[4], Vec2 (&uv)[4]);

}  // namespace coral
