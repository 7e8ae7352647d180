#include "platform/DrawList.h"

#include <algorithm>

#include "platform/ClipRect.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Scene.h"

namespace coral {

namespace {
void Walk(const GameObject& obj, const Affine2& parent, std::optional<Rect> clip, std::vector<DrawItem>& out) {
    if (!obj.ActiveInHierarchy() || obj.IsDestroyed()) return;
    const Affine2 world = parent * obj.LocalMatrix();
    // The clip comes first: it holds for the object's own renderers whatever their order.
    for (const auto& c : obj.Components())
        if (const auto* cut = dynamic_cast<const ClipRect*>(c.get()); cut != nullptr && cut->Enabled()) {
            const Rect mine = cut->Bounds(world);
            clip = clip ? clip->Intersect(mine) : mine;
        }
    for (const auto& c : obj.Components()) {
        const auto* r = dynamic_cast<const Renderer*>(c.get());
        if (r == nullptr || !r->Enabled()) continue;
        out.push_back({r, world, r->SortingLayer(), r->SortingOrder(), out.size(), clip});
    }
    for (const GameObject* child : obj.Children()) Walk(*child, world, clip, out);
}
}  // namespace

std::vector<DrawItem> CollectDrawList(const Scene& scene) {
    std::vector<DrawItem> out;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) Walk(*obj, Affine2{}, std::nullopt, out);
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.nLayer != b.nLayer) return a.nLayer < b.nLayer;
        if (a.nOrder != b.nOrder) return a.nOrder < b.nOrder;
        return a.nSeq < b.nSeq;
    });
    return out;
}

}  // namespace coral
