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

// The scale a clip gives the object at `path` as it starts, on each axis, or `rest` where
// no track scales that axis. Art is made ready at the size of its first pose, the size it
// is first drawn at; a clip that grows it later has it redrawn larger then, as before.
Vec2 FirstScale(const AnimationClip& clip, std::string_view path, Vec2 rest) {
    Vec2 out = rest;
    for (const AnimTrack& t : clip.Tracks()) {
        if (t.strPath != path || t.listKeys.empty()) continue;
        if (t.eProperty == AnimProperty::ScaleX) out.x = t.Sample(0.0F);
        if (t.eProperty == AnimProperty::ScaleY) out.y = t.Sample(0.0F);
    }
    return out;
}

// The first pose's scales of the objects animators scale, from their default states.
using ScaleOverrides = std::unordered_map<const GameObject*, Vec2>;

void CollectOverrides(GameObject& obj, ScaleOverrides& out) {
    if (obj.IsDestroyed()) return;
    for (const auto& c : obj.Components()) {
        const auto* anim = dynamic_cast<const Animator*>(c.get());
        if (anim == nullptr || !anim->Controller()) continue;
        const AnimationClip* clip = anim->Controller()->Clip(anim->Controller()->DefaultState());
        if (clip == nullptr) continue;
        for (const AnimTrack& t : clip->Tracks()) {
            if (t.eProperty != AnimProperty::ScaleX && t.eProperty != AnimProperty::ScaleY) continue;
            const GameObject* target = obj.FindPath(t.strPath);
            if (target == nullptr) continue;
            auto it = out.find(target);
            const Vec3 rest = target->LocalScale();
            const Vec2 was = it != out.end() ? it->second : Vec2{rest.x, rest.y};
            out[target] = FirstScale(*clip, t.strPath, was);
        }
    }
    for (GameObject* child : obj.Children()) CollectOverrides(*child, out);
}

Affine2 PoseMatrix(const GameObject& obj, const ScaleOverrides& overrides) {
    auto it = overrides.find(&obj);
    if (it == overrides.end()) return obj.LocalMatrix();
    return Affine2::Trs(obj.LocalPosition().XY(), obj.Rotation(), it->second);
}

// Where a sprite track's target stands in the clip's first pose.
Affine2 TrackWorld(GameObject& self, const Affine2& parentWorld, const AnimationClip& clip, std::string_view path,
                   const ScaleOverrides& overrides) {
    Affine2 world = parentWorld;
    GameObject* at = &self;
    std::size_t end = 0;  // path.substr(0, end) leads to `at`
    for (;;) {
        auto it = overrides.find(at);
        const Vec2 was = it != overrides.end() ? it->second : Vec2{at->LocalScale().x, at->LocalScale().y};
        const Vec2 scale = FirstScale(clip, path.substr(0, end), was);
        world = world * Affine2::Trs(at->LocalPosition().XY(), at->Rotation(), scale);
        if (end >= path.size()) return world;
        const std::size_t from = end == 0 ? 0 : end + 1;
        const std::size_t slash = std::min(path.find('/', from), path.size());
        at = at->FindChild(path.substr(from, slash - from));
        if (at == nullptr) return world;
        end = slash;
    }
}

void CollectUses(GameObject& obj, const Affine2& parent, const ScaleOverrides& overrides, UseList& uses) {
    if (obj.IsDestroyed()) return;
    const Affine2 world = parent * PoseMatrix(obj, overrides);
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
                    // Another state starts from the objects as they stand, not from the default's pose.
                    const bool first = static_cast<int>(s) == ctl.DefaultState();
                    const Affine2 at = TrackWorld(obj, parent, *clip, t.strPath, first ? overrides : ScaleOverrides{});
                    for (const auto& sprite : t.listSprites)
                        if (sprite) uses.Add(sprite, Stretch(at, sprite->Size()));
                }
            }
        }
    }
    for (GameObject* child : obj.Children()) CollectUses(*child, world, overrides, uses);
}
}  // namespace

std::vector<SpriteUse> CollectSpriteUses(const Scene& scene, const Resources* cache) {
    ScaleOverrides overrides;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) CollectOverrides(*obj, overrides);
    UseList uses;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) CollectUses(*obj, Affine2{}, overrides, uses);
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
