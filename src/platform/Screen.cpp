/*
 * Fits one rectangle inside another by a single scale and centres it. ComputeViewport does this
 * twice, layout into screen and screen into window, and folds both into one box that the two point
 * conversions use in opposite directions. A scale of zero stands for no usable fit. The Screen
 * setters store a value and raise the revision.
 */
#include "platform/Screen.h"

#include <algorithm>

namespace coral {

Letterbox ComputeLetterbox(int windowW, int windowH, int logicalW, int logicalH) {
    Letterbox box;
    if (windowW <= 0 || windowH <= 0 || logicalW <= 0 || logicalH <= 0) {
        box.fScale = 0.0F;
        return box;
    }
    const float sx = static_cast<float>(windowW) / static_cast<float>(logicalW);
    const float sy = static_cast<float>(windowH) / static_cast<float>(logicalH);
    // The smaller ratio keeps both sides inside: 768 x 1280 in a 1280 x 1280 window gives
    // min(1.67, 1) = 1, so the width is 768 and the left offset 256.
    box.fScale = std::min(sx, sy);
    box.fWidth = static_cast<float>(logicalW) * box.fScale;
    box.fHeight = static_cast<float>(logicalH) * box.fScale;
    box.fOffsetX = (static_cast<float>(windowW) - box.fWidth) * 0.5F;
    box.fOffsetY = (static_cast<float>(windowH) - box.fHeight) * 0.5F;
    return box;
}

Letterbox ComputeViewport(int windowW, int windowH, int screenW, int screenH) {
    const Letterbox screen = ComputeLetterbox(windowW, windowH, screenW, screenH);
    if (screen.fScale <= 0.0F) return screen;
    const Letterbox inner = ComputeLetterbox(screenW, screenH, Screen::PORTRAIT_W, Screen::PORTRAIT_H);
    Letterbox box;
    box.fScale = screen.fScale * inner.fScale;
    // The inner offset is in screen pixels, so it is scaled before adding. A 1280 x 768 screen in
    // a 2560 x 1536 window has scales 2 and 0.6: the box scale is 1.2 and the left offset 409.6 *
    // 2 = 819.2.
    box.fOffsetX = screen.fOffsetX + inner.fOffsetX * screen.fScale;
    box.fOffsetY = screen.fOffsetY + inner.fOffsetY * screen.fScale;
    box.fWidth = static_cast<float>(Screen::PORTRAIT_W) * box.fScale;
    box.fHeight = static_cast<float>(Screen::PORTRAIT_H) * box.fScale;
    return box;
}

Vec2 WindowToLogical(const Letterbox& box, Vec2 window) {
    // Avoids dividing by zero; the point returned lies outside the layout.
    if (box.fScale <= 0.0F) return {-1.0F, -1.0F};
    return {(window.x - box.fOffsetX) / box.fScale, (window.y - box.fOffsetY) / box.fScale};
}

Vec2 LogicalToWindow(const Letterbox& box, Vec2 logical) {
    return {logical.x * box.fScale + box.fOffsetX, logical.y * box.fScale + box.fOffsetY};
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    // A rejected size leaves the revision as it was.
    if (width <= 0 || height <= 0) return;
    m_nWidth = width;
    m_nHeight = height;
    m_bFullScreen = fullScreen;
    ++m_nRevision;
}

void Screen::SetOrientation(Orientation o) {
    m_eOrientation = o;
    ++m_nRevision;
}

void Screen::SetAutoRotation(bool on) {
    m_bAutoRotation = on;
    ++m_nRevision;
}

void Screen::SetNeverSleep(bool on) {
    m_bNeverSleep = on;
    ++m_nRevision;
}

}  // namespace coral
