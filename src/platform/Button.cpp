/*
 * Hit-tests a point by carrying it into the object's local space, where the rectangle is upright
 * and centred on zero.
 */
#include "platform/Button.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"

namespace coral {

bool Button::Contains(Vec2 scenePoint) const {
    Vec2 size = m_vecSize;
    // One side at zero is enough to take the sprite's size.
    if (size.x <= 0.0F || size.y <= 0.0F) {
        const auto* spr = Object().GetComponent<SpriteRenderer>();
        if (spr == nullptr || !spr->GetSprite()) return false;
        size = spr->GetSprite()->Size();
    }
    const Vec2 local = Object().WorldMatrix().Inverse().Apply(scenePoint);
    return std::fabs(local.x) <= size.x * 0.5F && std::fabs(local.y) <= size.y * 0.5F;
}

}  // namespace coral
