#pragma once
// What a frame draws, in drawing order: every enabled renderer of a live object with its
// world transform, sorted by sorting layer, then order in layer, then scene order (parents
// before children, earlier objects before later ones). Buttons are hit-tested against the
// same order, so the one drawn on top takes the tap.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.h"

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

// An image a scene may draw and the largest size, in scene units, it is expected drawn at.
struct SpriteUse {
    std::shared_ptr<const Sprite> spSprite;
    Vec2 size;
};

// Every image the scene's sprite renderers show and its animators' sprite tracks can show,
// hidden objects included (templates are shown later), each once at its largest size: the
// object's world scale, with the clip's own scale keys where a clip scales the way there.
// With `cache`, the other images loaded so far follow at their own size (digit sets and
// the like, held by components to be put on renderers later).
std::vector<SpriteUse> CollectSpriteUses(const Scene& scene, const Resources* cache = nullptr);

}  // namespace coral
