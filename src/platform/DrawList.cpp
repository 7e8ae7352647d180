/*
 * Walks the object tree from its roots for two separate jobs. For drawing, CollectDrawList gathers
 * items with world matrix and clip, sorts them, and BuildDrawFrame turns the sorted items into
 * clip, quad and text commands in output pixels. For preparing images, CollectSpriteUses first
 * records the scales that animators start with, then walks again to find the size each sprite is
 * shown at, so the first walk must be finished before the second begins. World matrices are built
 * on the way down as parent times local in both jobs.
 */
#include "platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "platform/Animator.h"
#include "platform/ClipRect.h"
#include "platform/GameObject.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral {

namespace {
// Visits an object before its children, so parents get lower sequence numbers. An inactive or
// destroyed object ends the walk for its whole subtree. The clip is passed by value: what an
// object adds reaches its descendants but not its siblings.
void Walk(const GameObject& obj, const Affine2& parent, std::optional<Box> clip, std::vector<DrawItem>& out) {
    if (!obj.ActiveInHierarchy() || obj.IsDestroyed()) return;
    const Affine2 world = parent * obj.LocalMatrix();
    // The clip comes first: it holds for the object's own renderers whatever their order.
    for (const auto& c : obj.Components())
        if (const auto* cut = dynamic_cast<const ClipRect*>(c.get()); cut != nullptr && cut->Enabled()) {
            const Box mine = cut->Bounds(world);
            // Nested clips can only narrow the area. With no clip from above, the object's own
            // bounds start one; otherwise the two are intersected, so each item ends up carrying
            // one box that already accounts for its ancestors.
            clip = clip ? clip->Intersect(mine) : mine;
        }
    for (const auto& c : obj.Components()) {
        const auto* r = dynamic_cast<const Renderer*>(c.get());
        if (r == nullptr || !r->Enabled()) continue;
        // The size is read before the item goes in, so the sequence numbers run 0, 1, 2 in
        // visiting order and later break ties in the sort.
        out.push_back({r, world, r->SortingLayer(), r->SortingOrder(), out.size(), clip});
    }
    for (const GameObject* child : obj.Children()) Walk(*child, world, clip, out);
}
}  // namespace

namespace {
// Gathers sprites without duplicates, in the order first seen. The map leads from a sprite to its
// index in the list; indices stay right while the list grows, where pointers to its elements would
// not.
class UseList {
public:
    void Add(const std::shared_ptr<Sprite>& sprite, Vec2 size) {
        if (!sprite) return;
        // Sizes are compared as magnitudes. Without this, a mirrored width of -200 would lose to
        // one of 50 when the larger is picked below.
        size = {std::fabs(size.x), std::fabs(size.y)};
        auto [it, fresh] = m_mapIndex.emplace(sprite.get(), m_list.size());
        if (fresh) {
            m_list.push_back({sprite, size});
            return;
        }
        // Each axis grows by itself: uses of 100 by 20 and 40 by 60 are kept as 100 by 60, enough
        // for both, though neither asked for exactly that.
        Vec2& have = m_list[it->second].size;
        have = {std::max(have.x, size.x), std::max(have.y, size.y)};
    }
    bool Has(const Sprite* sprite) const { return m_mapIndex.count(sprite) > 0; }
    // Hands the list over and leaves the index map as it was, so this has to be the last call on
    // the object.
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
        // A track without keys has nothing to sample and leaves the axis at rest. If several
        // tracks scale the same axis of this path, the last one in the list wins.
        if (t.strPath != path || t.listKeys.empty()) continue;
        if (t.eProperty == AnimProperty::ScaleX) out.x = t.Sample(0.0F);
        if (t.eProperty == AnimProperty::ScaleY) out.y = t.Sample(0.0F);
    }
    return out;
}

// The first pose's scales of the objects animators scale, from their default states.
using ScaleOverrides = std::unordered_map<const GameObject*, Vec2>;

// Looks at the default state's clip only. Inactive objects are visited too, since just destroyed
// ones are skipped, and an override may land on any object the track's path reaches from the
// animator's object.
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
            // Starts from an override already recorded, so animators add up. If an outer one set
            // the scale to {2, 1} and an inner one scales only y to 3, the result is {2, 3}; on an
            // axis both scale, the one visited later wins.
            const Vec2 was = it != out.end() ? it->second : Vec2{rest.x, rest.y};
            out[target] = FirstScale(*clip, t.strPath, was);
        }
    }
    for (GameObject* child : obj.Children()) CollectOverrides(*child, out);
}

Affine2 PoseMatrix(const GameObject& obj, const ScaleOverrides& overrides) {
    auto it = overrides.find(&obj);
    if (it == overrides.end()) return obj.LocalMatrix();
    // Only the scale is replaced. Position and rotation stay as the object has them now, even if a
    // clip moves or turns it.
    return Affine2::Trs(obj.LocalPosition().XY(), obj.Rotation(), it->second);
}

// Where a sprite track's target stands in the clip's first pose.
Affine2 TrackWorld(GameObject& self, const Affine2& parentWorld, const AnimationClip& clip, std::string_view path,
                   const ScaleOverrides& overrides) {
    // The starting matrix must be that of the parent of `self`, because the first pass of the loop
    // multiplies in `self` itself.
    Affine2 world = parentWorld;
    GameObject* at = &self;
    std::size_t end = 0;  // path.substr(0, end) leads to `at`
    for (;;) {
        // The clip's own tracks take precedence over the recorded overrides, which serve as the
        // rest value for axes this clip does not scale.
        auto it = overrides.find(at);
        const Vec2 was = it != overrides.end() ? it->second : Vec2{at->LocalScale().x, at->LocalScale().y};
        const Vec2 scale = FirstScale(clip, path.substr(0, end), was);
        world = world * Affine2::Trs(at->LocalPosition().XY(), at->Rotation(), scale);
        if (end >= path.size()) return world;
        const std::size_t from = end == 0 ? 0 : end + 1;
        // The last name has no slash after it, so the search result is capped to the path's
        // length. For "a/b" the passes take "a" from 0 to 1, then "b" from 2 to 3; the next pass
        // multiplies in the matrix of "b" and returns.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        at = at->FindChild(path.substr(from, slash - from));
        // When a name on the path is not found, the result is the matrix of the deepest object
        // that was.
        if (at == nullptr) return world;
        end = slash;
    }
}

// Unlike Walk, this does not ask whether an object is active or a component enabled. Every state
// of an animator is examined, not just the default one, since any of them may be entered later.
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
                    // Passes `parent` and not `world`: TrackWorld applies this object's own
                    // matrix, and `world` would count it twice.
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
    // Each walk descends by itself, so it is started from objects without a parent only; starting
    // from children as well would visit them again. All overrides are gathered before any size is
    // computed.
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) CollectOverrides(*obj, overrides);
    UseList uses;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) CollectUses(*obj, Affine2{}, overrides, uses);
    // Cached images come last and only if no use was found, as adding one at its own size could
    // enlarge a known use. A 512 wide sprite shown at 128 stays at 128.
    if (cache != nullptr)
        for (const auto& sprite : cache->LoadedSprites())
            if (!uses.Has(sprite.get())) uses.Add(sprite, sprite->Size());
    return uses.Take();
}

std::vector<DrawItem> CollectDrawList(const Scene& scene) {
    std::vector<DrawItem> out;
    for (const auto& obj : scene.Objects())
        if (obj->Parent() == nullptr) Walk(*obj, Affine2{}, std::nullopt, out);
    // Lower layers and orders come first and are therefore covered by later ones. The sequence
    // number is unique per item, so no two items compare equal.
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.nLayer != b.nLayer) return a.nLayer < b.nLayer;
        if (a.nOrder != b.nOrder) return a.nOrder < b.nOrder;
        return a.nSeq < b.nSeq;
    });
    return out;
}

namespace {
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Scene units seen from `origin` to output pixels: the layout's centre is the origin, y
// turns downwards, then the letterbox scales and shifts it.
Affine2 ViewOf(const Letterbox& box, Vec2 origin) {
    // A point x maps to (x - origin.x + halfW) * scale + offset. With a layout 1000 wide, scale
    // 0.5, offset 20 and origin 0, x = 0 lands on pixel 270. The negative y scale does the flip,
    // which is why origin.y is added and not subtracted.
    const float halfW = static_cast<float>(Screen::PORTRAIT_W) * 0.5F;
    const float halfH = static_cast<float>(Screen::PORTRAIT_H) * 0.5F;
    return {box.fScale, 0.0F, 0.0F, -box.fScale, (halfW - origin.x) * box.fScale + box.fOffsetX,
            (halfH + origin.y) * box.fScale + box.fOffsetY};
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

// The overlap of two pixel rectangles; none when either is empty or they do not meet.
std::optional<PixelRect> Overlap(const PixelRect& p, const PixelRect& q) {
    if (p.nW <= 0 || p.nH <= 0 || q.nW <= 0 || q.nH <= 0) return std::nullopt;
    const int x0 = std::max(p.nX, q.nX), y0 = std::max(p.nY, q.nY);
    const int x1 = std::min(p.nX + p.nW, q.nX + q.nW), y1 = std::min(p.nY + p.nH, q.nY + q.nH);
    // Rectangles that merely touch share no pixel: spans 0 to 10 and 10 to 20 give x0 = x1 = 10
    // and so no overlap.
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// A quad of the local rectangle `rect` (y up) through `world`, filled or textured whole.
QuadCommand Quad(const DrawFrame& frame, const DrawItem& item, DrawSpace space, const Box& rect) {
    QuadCommand quad;
    // Corners go top left, top right, bottom right, bottom left in local space. They are mapped
    // one by one, so a rotated or skewed item keeps its shape. Image, colour and blending are left
    // to the caller.
    const Vec2 local[4] = {{rect.fLeft, rect.fTop}, {rect.fRight, rect.fTop}, {rect.fRight, rect.fBottom},
                           {rect.fLeft, rect.fBottom}};
    for (int i = 0; i < 4; ++i) quad.corners[i] = frame.ToOutput(space, item.world.Apply(local[i]));
    quad.eSpace = space;
    quad.nLayer = item.nLayer;
    quad.nOrder = item.nOrder;
    return quad;
}

// The input field's frame: an edge that lights up with focus around a dark fill.
void AddFieldBox(const InputField& field, DrawSpace space, const DrawItem& item, DrawFrame& out) {
    const Color fill{0.05F, 0.1F, 0.2F, 0.85F};
    const Color edge = field.Focused() ? Color{1.0F, 0.85F, 0.3F, 1.0F} : Color{0.6F, 0.7F, 0.8F, 1.0F};
    const float hw = field.BoxSize().x * 0.5F;
    const float hh = field.BoxSize().y * 0.5F;
    const float t = 3.0F;
    // The edge is a full rectangle with a smaller one put over it, so the order of the two
    // commands matters. A box 200 wide spans -100 to 100, its fill -97 to 97, which leaves 3 units
    // of edge on either side.
    QuadCommand quad = Quad(out, item, space, {-hw, -hh, hw, hh});
    quad.color = edge;
    out.commands.emplace_back(quad);
    quad = Quad(out, item, space, {-hw + t, -hh + t, hw - t, hh - t});
    quad.color = fill;
    out.commands.emplace_back(quad);
}
}  // namespace

void BuildDrawFrame(const Scene& scene, const Letterbox& viewport, DrawFrame& out) {
    out.commands.clear();
    out.viewport = viewport;
    out.background = scene.Background();
    out.background.a = 1.0F;
    const GameObject* cam = scene.Camera();
    out.cameraOrigin = cam != nullptr ? cam->Position().XY() : Vec2{};
    out.uiOrigin = scene.UiOrigin();
    // Both views have to be in place before the loop below, which maps clips and corners through
    // `out`.
    out.camera = ViewOf(viewport, out.cameraOrigin);
    out.ui = ViewOf(viewport, out.uiOrigin);

    // Nothing may draw on the bars.
    const PixelRect bars{Round(viewport.fOffsetX), Round(viewport.fOffsetY), Round(viewport.fWidth),
                         Round(viewport.fHeight)};
    out.commands.emplace_back(ClipPush{bars});
    PixelRect pushed = bars;  // the innermost clip in force
    // A clip changes only where something draws under another one: each change costs a
    // back end a batch of geometry.
    auto clipTo = [&](const PixelRect& want) {
        // Clips never nest deeper than one inside the bars, as each item's box is already the
        // intersection of those above it. For items wanting A, A, bars, B this emits push A, pop,
        // push B.
        if (want == pushed) return;
        if (!(pushed == bars)) out.commands.emplace_back(ClipPop{});
        if (!(want == bars)) out.commands.emplace_back(ClipPush{want});
        pushed = want;
    };

    for (const DrawItem& item : CollectDrawList(scene)) {
        const DrawSpace space = item.nLayer == SortingLayers::UiIndex() ? DrawSpace::Ui : DrawSpace::World;
        PixelRect want = bars;
        if (item.clip) {
            if (item.clip->Empty()) continue;
            // The y flip and the camera mapping can swap which corner is smaller, so minimum and
            // maximum are taken afterwards. Edges are rounded, not widths: 10.4 to 20.6 becomes 10
            // to 21, and clips that share an edge still meet without a gap.
            const Vec2 a = out.ToOutput(space, {item.clip->fLeft, item.clip->fTop});
            const Vec2 b = out.ToOutput(space, {item.clip->fRight, item.clip->fBottom});
            const int x0 = Round(std::min(a.x, b.x)), y0 = Round(std::min(a.y, b.y));
            const int x1 = Round(std::max(a.x, b.x)), y1 = Round(std::max(a.y, b.y));
            const std::optional<PixelRect> cut = Overlap(bars, {x0, y0, x1 - x0, y1 - y0});
            if (!cut) continue;
            want = *cut;
        }
        if (const auto* spr = dynamic_cast<const SpriteRenderer*>(item.pRenderer)) {
            const Sprite* sprite = spr->GetSprite().get();
            if (sprite == nullptr || spr->GetColor().a <= 0.0F) continue;
            const Vec2 size = sprite->Size();
            // Side lengths are measured after the linear part of the matrix, so rotation does not
            // alter them and position plays no role.
            const Vec2 pixels{Length(item.world.ApplyLinear({size.x, 0.0F})) * viewport.fScale,
                              Length(item.world.ApplyLinear({0.0F, size.y})) * viewport.fScale};
            // Less than half a pixel either way shows nothing.
            if (pixels.x < 0.5F || pixels.y < 0.5F) continue;
            const Vec2 pivot = sprite->Pivot();
            // The pivot is a fraction of the size, counted from the lower left. A 64 wide sprite
            // with pivot 0.5 spans -32 to 32 around the object's position.
            QuadCommand quad = Quad(out, item, space,
                                    {-pivot.x * size.x, -pivot.y * size.y, (1.0F - pivot.x) * size.x, (1.0F - pivot.y) * size.y});
            quad.pImage = sprite;
            quad.pixels = pixels;
            quad.color = spr->GetColor();
            quad.eBlend = spr->GetBlendMode();
            // The clip is switched only after all the checks that can skip the item, so one that
            // draws nothing causes no clip change.
            clipTo(want);
            out.commands.emplace_back(quad);
            continue;
        }
        const auto* label = dynamic_cast<const Label*>(item.pRenderer);
        if (label == nullptr) continue;
        const auto* field = dynamic_cast<const InputField*>(label);
        // The box goes out before the text checks below, so an empty field is still visible, and
        // before the text itself, which has to lie on top of it.
        if (field != nullptr) {
            clipTo(want);
            AddFieldBox(*field, space, item, out);
        }
        const bool caret = field != nullptr && field->Focused();
        if ((label->Text().empty() && !caret) || label->GetColor().a <= 0.0F) continue;
        // Text is scaled by how long one vertical unit becomes. A font size of 24 under a world
        // scale of 2 and a letterbox scale of 0.5 comes to 24 pixels.
        const float unitsToPx = Length(item.world.ApplyLinear({0.0F, 1.0F})) * viewport.fScale;
        const int pixels = Round(label->FontSize() * unitsToPx);
        if (pixels < 2) continue;
        TextCommand text;
        text.strText = label->Text();
        if (caret) text.strText += "|";
        text.fSize = label->FontSize();
        text.fWrap = label->WrapWidth();
        text.nPixels = pixels;
        text.nWrapPixels = std::max(Round(label->WrapWidth() * unitsToPx), 0);
        text.fUnitsToPixels = unitsToPx;
        text.eAlign = label->Align();
        text.bTopAnchored = label->TopAnchored();
        text.world = item.world;
        text.color = label->GetColor();
        text.eBlend = label->GetBlendMode();
        text.eSpace = space;
        text.nLayer = item.nLayer;
        text.nOrder = item.nOrder;
        // The command only points at the label's raster, as a quad does at its sprite, so the
        // frame must be used while the scene's objects still exist.
        text.pRaster = &label->Raster();
        clipTo(want);
        out.commands.emplace_back(std::move(text));
    }
    // Drops an item clip still in force, so that the last pop matches the push of the bars.
    clipTo(bars);
    out.commands.emplace_back(ClipPop{});
}

}  // namespace coral
