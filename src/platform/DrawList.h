#pragma once
// What a frame draws, in drawing order: every enabled renderer of a live object with its
// world transform, sorted by sorting layer, then order in layer, then scene order (parents
// before children, earlier objects before later ones). Buttons are hit-tested against the
// same order, so the one drawn on top takes the tap.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/Math.h"

namespace coral {

class Renderer;
class Scene;

struct DrawItem {
    const Renderer* pRenderer = nullptr;
    Affine2 world;
    int nLayer = 0;
    int nOrder = 0;
    std::size_t nSeq = 0;
    // Where the item may show, in the same space as `world` (scene units, or UI units for
    // the UI layer); none when no ClipRect stands above it.
    std::optional<Rect> clip;
};

std::vector<DrawItem> CollectDrawList(const Scene& scene);

}  // namespace coral
