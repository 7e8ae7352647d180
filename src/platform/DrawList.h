#pragma once
// What a frame draws, in drawing order: every enabled renderer of a live object with its
// world transform, sorted by sorting layer, then order in layer, then scene order (parents
// before children, earlier objects before later ones). Buttons are hit-tested against the
// same order, so the one drawn on top takes the tap.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/DrawCommands.h"
#include "platform/Math.h"
#include "platform/Screen.h"

namespace coral {

class Renderer;
class Resources;
class Scene;
class Sprite;

struct DrawItem {
    const Renderer* pRenderer = nullptr;
    Affine2 world;
    int nLayer = 0;
    int nOrder = 0;
    std::size_t nSeq = 0;
    // Where the item may show, in the same space as `world` (scene units, or UI units for
    // the UI layer); none when no ClipRect stands above it.
    std::optional<Box> clip;
};

std::vector<DrawItem> CollectDrawList(const Scene& scene);

// The scene's frame as commands for a back end whose output shows the layout at `viewport`
// (ComputeViewport): the draw list above, cut to what can show, each renderer as the
// quads and texts it stands for, mapped through the camera (or the UI origin for the UI
// layer) and the letterbox to output pixels. `out` is refilled, so its storage is reused.
void BuildDrawFrame(const Scene& scene, const Letterbox& viewport, DrawFrame& out);

// Every image the scene's sprite renderers show and its animators' sprite tracks can show,
// hidden objects included (templates are shown later), each once at the largest size it
// is first drawn at: the world scale of the object in the first pose of the clips that
// scale it (or of the clip that shows the frame). With `cache`, the other images loaded so
// far follow at their own size (digit sets and the like, held by components to be put on
// renderers later).
std::vector<SpriteUse> CollectSpriteUses(const Scene& scene, const Resources* cache = nullptr);

}  // namespace coral
