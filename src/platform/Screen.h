#pragma once
// The screen the game asks for and how it lands on a real window: the logical resolution
// (768 x 1280 portrait, 1280 x 768 in the landscape rotations) is scaled uniformly to fit
// the window and centred, with bars on the two spare sides; the game's 768 x 1280 layout is
// fitted into that screen the same way, so in landscape it stands whole in the middle.
#include "platform/Math.h"

namespace coral {

enum class Orientation { Portrait, LandscapeLeft, PortraitUpsideDown, LandscapeRight };

// Where the logical screen sits inside a window, in window pixels.
struct Letterbox {
    float fScale = 1.0F;
    float fOffsetX = 0.0F;
    float fOffsetY = 0.0F;
    float fWidth = 0.0F;   // drawn size of the logical screen
    float fHeight = 0.0F;
};

Letterbox ComputeLetterbox(int windowW, int windowH, int logicalW, int logicalH);
// A window pixel to a logical pixel (origin top left, y down). Points on the bars map
// outside 0 .. logical size, which is how a tap on a bar misses every button.
Vec2 WindowToLogical(const Letterbox& box, Vec2 window);
Vec2 LogicalToWindow(const Letterbox& box, Vec2 logical);

// Where the 768 x 1280 layout lands in a window: the screen of screenW x screenH fitted into
// the window, the layout fitted into that screen. Its "logical" pixels are the layout's,
// whatever the rotation. Drawing and pointer input both map through it, so a tap lands on
// what was drawn under it. The screen is never turned here: on a desktop every rotation is
// drawn upright, and a phone's system turns the picture for the upside-down one.
Letterbox ComputeViewport(int windowW, int windowH, int screenW, int screenH);

class Screen {
public:
    static constexpr int PORTRAIT_W = 768;
    static constexpr int PORTRAIT_H = 1280;

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool FullScreen() const { return m_bFullScreen; }
    Orientation GetOrientation() const { return m_eOrientation; }
    bool AutoRotation() const { return m_bAutoRotation; }
    bool NeverSleep() const { return m_bNeverSleep; }

    void SetResolution(int width, int height, bool fullScreen);
    void SetOrientation(Orientation o);
    void SetAutoRotation(bool on);
    void SetNeverSleep(bool on);

    // Bumped by every change, so that a back end applies each change once.
    unsigned Revision() const { return m_nRevision; }

private:
    int m_nWidth = PORTRAIT_W;
    int m_nHeight = PORTRAIT_H;
    bool m_bFullScreen = false;
    Orientation m_eOrientation = Orientation::Portrait;
    bool m_bAutoRotation = false;
    bool m_bNeverSleep = false;
    unsigned m_nRevision = 1;
};

}  // namespace coral
