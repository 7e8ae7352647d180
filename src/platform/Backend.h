#pragma once
// What a back end gives the engine: events, the frame time, drawing, sound and the host's
// window. The SDL back end, the headless one and the recording one implement it; the game
// never sees any of them.
//
// Drawing, for whoever writes a new back end:
// - Viewport() says where the 768 x 1280 layout lands in your output this frame
//   (ComputeViewport of your output size and the Screen last applied), or none to draw
//   nothing. The core then builds the frame's DrawFrame for it and calls Draw.
// - Draw: clear to `bars`, fill the viewport with `background`, then run the commands in
//   order. A QuadCommand is a textured (or, without an image, filled) quad; a TextCommand
//   is text you rasterise and place with TextCorners; ClipPush / ClipPop bound drawing to
//   a pixel rectangle. Everything is already sorted, culled, clipped and mapped to your
//   output pixels: draw what you are given, decide nothing.
// - Prepare: rasterise the images ahead, at the sizes given, so first frames do not stall.
// Keep what you make beside the engine's objects (Sprite::SetCache, RasterSlot): it is
// freed with them.
#include <optional>
#include <span>

#include "platform/DrawCommands.h"

namespace coral {

class AudioOutput;
class Engine;
class Screen;

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    // Feeds this frame's events into the engine's input; a quit request goes to
    // Engine::RequestQuit.
    virtual void PollEvents(Engine& engine) = 0;
    // Seconds since the previous frame (measured and capped, or fixed).
    virtual float FrameTime() = 0;
    // Draws the engine's current frame: Viewport(), the core's commands for it, Draw.
    virtual void Render(Engine& engine);
    virtual std::optional<Letterbox> Viewport() { return std::nullopt; }
    virtual void Draw(const DrawFrame& /*frame*/) {}
    // Makes ready what drawing these images will need (textures at the sizes given), so
    // that a scene's first frames do not stall on it. Called while a scene loads.
    virtual void Prepare(std::span<const SpriteUse> /*uses*/) {}
    // False for a back end that draws nothing: loading then spends no frames on images.
    virtual bool PreparesImages() const { return false; }
    // True while images asked for by Prepare are still being made elsewhere (a browser
    // rasterises them in its own time); a scene loading in the background waits for them.
    virtual bool PreparingImages() const { return false; }
    virtual AudioOutput* Audio() { return nullptr; }  // nullptr: the game runs silent
    virtual void ApplyScreen(const Screen& /*screen*/) {}
    virtual void SetTextInput(bool /*on*/) {}
    virtual void MoveToBackground() {}
};

}  // namespace coral
