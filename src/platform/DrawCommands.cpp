/*
 * Maps scene points to the output and back, and finds where text and quads land. TextCorners takes
 * the box from TextRect through the text's world matrix and then ToOutput.
 */
#include "platform/DrawCommands.h"


namespace coral {

Vec2 DrawFrame::ToOutput(DrawSpace space, Vec2 scene) const {
    const Vec2 c = space == DrawSpace::Ui ? uiOrigin : cameraOrigin;
    const float halfW = static_cast<float>(Screen::PORTRAIT_W) * 0.5F;
    const float halfH = static_cast<float>(Screen::PORTRAIT_H) * 0.5F;
    // Scene y grows upwards and layout y downwards: in a 768 x 1280 layout, a point 100 above the
    // origin lands at (384, 540).
    return LogicalToWindow(viewport, {scene.x - c.x + halfW, halfH - (scene.y - c.y)});
}

Vec2 DrawFrame::ToScene(DrawSpace space, Vec2 output) const {
    return (space == DrawSpace::Ui ? ui : camera).Inverse().Apply(output);
}

Box TextRect(const TextCommand& text, float rasterW, float rasterH) {
    // Guards the divisions below against a zero scale.
    if (text.fUnitsToPixels <= 0.0F) return {};
    const float w = rasterW / text.fUnitsToPixels;
    const float h = rasterH / text.fUnitsToPixels;
    // The share of the width left of the anchor: a width of 200 spans -200 to 0 for Right and -100
    // to 100 for Center.
    const float px = text.eAlign == TextAlign::Left ? 0.0F : text.eAlign == TextAlign::Right ? 1.0F : 0.5F;
    const float top = text.bTopAnchored ? 0.0F : h * 0.5F;
    return {-px * w, top - h, (1.0F - px) * w, top};
}

void TextCorners(const DrawFrame& frame, const TextCommand& text, float rasterW, float rasterH, Vec2 (&corners)[4]) {
    const Box r = TextRect(text, rasterW, rasterH);
    const Vec2 local[4] = {{r.fLeft, r.fTop}, {r.fRight, r.fTop}, {r.fRight, r.fBottom}, {r.fLeft, r.fBottom}};
    for (int i = 0; i < 4; ++i) corners[i] = frame.ToOutput(text.eSpace, text.world.Apply(local[i]));
}

Vec2 ImagePixels(const QuadCommand& quad) { return quad.pixels; }

void QuadCorners(const QuadCommand& quad, Vec2 (&corners)[4], Vec2 (&uv)[4]) {
    const SourceRect& s = quad.source;
    for (int i = 0; i < 4; ++i) corners[i] = quad.corners[i];
    // Same order as the corners, or the image would show twisted.
    uv[0] = {s.fU0, s.fV0};
    uv[1] = {s.fU1, s.fV0};
    uv[2] = {s.fU1, s.fV1};
    uv[3] = {s.fU0, s.fV1};
}

}  // namespace coral
