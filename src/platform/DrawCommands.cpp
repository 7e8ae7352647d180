#include "platform/DrawCommands.h"

#include <cmath>

namespace coral {

namespace {
float Length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
}  // namespace

Vec2 DrawFrame::ToScene(DrawSpace space, Vec2 output) const {
    return (space == DrawSpace::Ui ? ui : camera).Inverse().Apply(output);
}

Box TextRect(const TextCommand& text, float rasterW, float rasterH) {
    const float unitsToPx = Length(text.transform.ApplyLinear({0.0F, 1.0F}));
    if (unitsToPx <= 0.0F) return {};
    const float w = rasterW / unitsToPx;
    const float h = rasterH / unitsToPx;
    const float px = text.eAlign == TextAlign::Left ? 0.0F : text.eAlign == TextAlign::Right ? 1.0F : 0.5F;
    const float top = text.bTopAnchored ? 0.0F : h * 0.5F;
    return {-px * w, top - h, (1.0F - px) * w, top};
}

Vec2 ImagePixels(const QuadCommand& quad) {
    const float w = Length(quad.transform.ApplyLinear({quad.rect.fRight - quad.rect.fLeft, 0.0F}));
    const float h = Length(quad.transform.ApplyLinear({0.0F, quad.rect.fTop - quad.rect.fBottom}));
    const float du = std::fabs(quad.source.fU1 - quad.source.fU0);
    const float dv = std::fabs(quad.source.fV1 - quad.source.fV0);
    return {du > 0.0F ? w / du : 0.0F, dv > 0.0F ? h / dv : 0.0F};
}

void QuadCorners(const QuadCommand& quad, Vec2 (&corners)[4], Vec2 (&uv)[4]) {
    const Box& r = quad.rect;
    const SourceRect& s = quad.source;
    corners[0] = quad.transform.Apply({r.fLeft, r.fTop});
    corners[1] = quad.transform.Apply({r.fRight, r.fTop});
    corners[2] = quad.transform.Apply({r.fRight, r.fBottom});
    corners[3] = quad.transform.Apply({r.fLeft, r.fBottom});
    uv[0] = {s.fU0, s.fV0};
    uv[1] = {s.fU1, s.fV0};
    uv[2] = {s.fU1, s.fV1};
    uv[3] = {s.fU0, s.fV1};
}

}  // namespace coral
