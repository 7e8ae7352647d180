#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/Animator.h"
#include "platform/ClipRect.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral {

namespace {
void Walk(const GameObject& obj, const Affine2& parent, std::optional<Box> clip, std::vector<DrawItem>& out) {
    if (!obj.ActiveInHierarchy() || obj.IsDestroyed()) return;
    const Affine2 world = parent * obj.LocalMatrix();
    // The clip comes first: it holds for the object's own renderers whatever their order.
    for (const auto& c : obj.Components())
        if (const auto* cut = dynamic_cast<const ClipRect*>(c.get()); cut != nullptr && cut->Enabled()) {
            const Box mine = cut->Bounds(world);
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

namespace {
class UseList {
public:
    void Add(const std::shared_ptr<Sprite>& sprite, Vec2 size) {
        if (!sprite) return;
        size = {std::fabs(size.x), std::fabs(size.y)};
        auto [it, fresh] = m_mapIndex.emplace(sprite.get(), m_list.size());
        if (fresh) {
            m_list.push_back({sprite, size});
            return;
        }
        Vec2& have = m_list[it->second].size;
        have = {std::max(have.x, size.x), std::max(have.y, size.y)};
    }
    bool Has(const Sprite* sprite) const { return m_mapIndex.count(sprite) > 0; }
    std::vector<SpriteUse> Take() { return std::move(m_list); }

private:
    std::vector<SpriteUse> m_list;
    std::unordered_map<const Sprite*, std::size_t> m_mapIndex;
};

Vec2 Stretch(const Affine2& world, Vec2 size) {
    const Vec2 s = world.AxisScale();
    return {size.x * s.x, size.y * s.y};
}

// The largest scale a clip gives the object at `path` on each axis, or `rest` where no
// track scales that axis.
Vec2 LargestScale(const AnimationClip& clip, std::string_view path, Vec2 rest) {
    Vec2 out = rest;
    bool x = false, y = false;
    for (const AnimTrack& t : clip.Tracks()) {
        if (t.strPath != path || (t.eProperty != AnimProperty::ScaleX && t.eProperty != AnimProperty::ScaleY)) continue;
        bool& seen = t.eProperty == AnimProperty::ScaleX ? x : y;
        float& axis = t.eProperty == AnimProperty::ScaleX ? out.x : out.y;
        for (const AnimKey& k : t.listKeys) {
            axis = seen ? std::max(axis, std::fabs(k.fValue)) : std::fabs(k.fValue);
            seen = true;
        }
    }
    return out;
}

// Where a sprite track's target stands when the clip scales the objects on its way there.
Affine2 TrackWorld(GameObject& self, const AnimationClip& clip, std::string_view path) {
    Affine2 world = self.Parent() != nullptr ? self.Parent()->WorldMatrix() : Affine2{};
    GameObject* at = &self;
    std::size_t end = 0;  // path.substr(0, end) leads to `at`
    for (;;) {
        const Vec3 s = at->LocalScale();
        const Vec2 scale = LargestScale(clip, path.substr(0, end), {s.x, s.y});
        world = world * Affine2::Trs(at->LocalPosition().XY(), at->Rotation(), scale);
        if (end >= path.size()) return world;
        const std::size_t from = end == 0 ? 0 : end + 1;
        const std::size_t slash = std::min(path.find('/', from), path.size());
        at = at->FindChild(path.substr(from, slash - from));
        if (at == nullptr) return world;
        end = slash;
    }
}

void CollectUses(GameObject& obj, const Affine2& parent, UseList& uses) {
    if (obj.IsDestroyed()) return;
    const Affine2 world = parent * obj.LocalMatrix();
    for (const auto& c : obj.Components()) {
        if (const auto* spr = dynamic_cast<const SpriteRenderer*>(c.get())) {
            if (spr->GetSprite()) uses.Add(spr->GetSprite(), Stretch(world, spr->GetSprite()->Size()));
        } else if (const auto* anim = dynamic_cast<const Animator*>(c.get()); anim != nullptr && anim->Controller()) {
            const AnimatorController& ctl = *anim->Controller();
            for (std::size_t s = 0; s < ctl.StateCount(); ++s) {
                const AnimationClip* clip = ctl.Clip(static_cast<int>(s));
                if (clip == nullptr) continue;
                for (const AnimTrack& t : clip->Tracks()) {
                    if (t.eProperty != AnimProperty::SpriteFrame || t.listSprites.empty()) continue;
                    const Affine2 at = TrackWorld(obj, *clip, t.strPath);
                    for (const auto& sprite : t.listSprites)
                        if (sprite) uses.Add(sprite, Stretch(at, sprite->Size()));
                }
            }
        }
    }
    for (GameObject* child : obj.Children()) CollectUses(*child, world, uses);
}
}  // namespace

std::vector<SpriteUse> CollectSpriteUses(const Scene& scene, const Resources* cache) {
    UseList uses;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) CollectUses(*obj, Affine2{}, uses);
    if (cache != nullptr)
        for (const auto& sprite : cache->LoadedSprites())
            if (!uses.Has(sprite.get())) uses.Add(sprite, sprite->Size());
    return uses.Take();
}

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
