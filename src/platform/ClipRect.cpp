/*
 * Ignores rotation: a width of 200 at x scale 0.5 reaches 50 either side of tx.
 */
#include "platform/ClipRect.h"

namespace coral {

Box ClipRect::Bounds(const Affine2& world) const {
    const Vec2 scale = world.AxisScale();
    const float hw = m_vecSize.x * 0.5F * scale.x;
    const float hh = m_vecSize.y * 0.5F * scale.y;
    return {world.tx - hw, world.ty - hh, world.tx + hw, world.ty + hh};
}

}  // namespace coral
