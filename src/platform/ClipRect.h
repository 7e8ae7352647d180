#pragma once
// Cuts what a subtree draws to a window: every renderer of this object and of everything
// under it shows only inside the rectangle of Size() centred on the object's world
// position, axis-aligned and grown or shrunk with the object's world scale. A clip inside
// a clip shows only where both let through. The reels use one so symbols that scroll past
// the window's edge are not seen over the cabinet.
#include <memory>

#include "platform/Component.h"
#include "platform/Math.h"

namespace coral {

class ClipRect : public Component {
public:
    ClipRect() : Component(Pass::None) {}
    explicit ClipRect(Vec2 size) : Component(Pass::None), m_vecSize(size) {}

    Vec2 Size() const { return m_vecSize; }
    void SetSize(Vec2 size) { m_vecSize = size; }

    // The rectangle in the space of `world` (the object's world transform).
    Box Bounds(const Affine2& world) const;

    std::unique_ptr<Component> Clone() const override { return std::make_unique<ClipRect>(*this); }

private:
    Vec2 m_vecSize{};
};

}  // namespace coral
