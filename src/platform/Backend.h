#pragma once
// What a back end gives the engine: events, the frame time, drawing, sound and the host's
// window. The SDL back end and the headless one implement it; the game never sees either.
#include <span>

#include "platform/DrawList.h"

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
    virtual void Render(Engine& engine) = 0;
    // Makes ready what drawing these images will need (textures at the sizes given), so
    // that a scene's first frames do not stall on it. Called while a scene loads.
    virtual void Prepare(std::span<const SpriteUse> /*uses*/) {}
    // False for a back end that draws nothing: loading then spends no frames on images.
    virtual bool PreparesImages() const { return false; }
    virtual AudioOutput* Audio() { return nullptr; }  // nullptr: the game runs silent
    virtual void ApplyScreen(const Screen& /*screen*/) {}
    virtual void SetTextInput(bool /*on*/) {}
    virtual void MoveToBackground() {}
};

}  // namespace coral
