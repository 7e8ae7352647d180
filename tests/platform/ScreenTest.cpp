/*
 * Checks the letterbox arithmetic that fits a screen of fixed size into a window of another size,
 * and the mapping of points between the two. Each test runs a table of hand-worked cases through
 * ComputeLetterbox or ComputeViewport and names the failing row in its message. The resulting box
 * is what WindowToLogical and LogicalToWindow take, so the point tests depend on the same scale
 * and offsets that the first test pins down.
 */
#include <gtest/gtest.h>

#include "platform/Screen.h"

namespace coral {
namespace {

struct BoxCase {
    const char* name;
    int winW, winH, logW, logH;
    float scale, offX, offY;
};

TEST(Letterbox, FitsTheLogicalScreenUniformlyAndCentresIt) {
    // The scale is the smaller of the two window-to-logical ratios, and the leftover space is
    // halved. For 1000 x 1000: 1000/768 is about 1.302 and 1000/1280 is 0.78125, so 0.78125 wins;
    // the width becomes 600 and the remaining 400 gives 200 on each side.
    const BoxCase cases[] = {
        {"same size", 768, 1280, 768, 1280, 1.0F, 0.0F, 0.0F},
        {"double", 1536, 2560, 768, 1280, 2.0F, 0.0F, 0.0F},
        {"square window: bars left and right", 1000, 1000, 768, 1280, 0.78125F, 200.0F, 0.0F},
        {"tall window: bars above and below", 768, 2000, 768, 1280, 1.0F, 0.0F, 360.0F},
        {"landscape rotation", 1920, 1080, 1280, 768, 1.40625F, 60.0F, 0.0F},
        {"wider window, same height", 800, 1280, 768, 1280, 1.0F, 16.0F, 0.0F},
    };
    for (const BoxCase& c : cases) {
        const Letterbox box = ComputeLetterbox(c.winW, c.winH, c.logW, c.logH);
        EXPECT_FLOAT_EQ(box.fScale, c.scale) << c.name;
        EXPECT_FLOAT_EQ(box.fOffsetX, c.offX) << c.name;
        EXPECT_FLOAT_EQ(box.fOffsetY, c.offY) << c.name;
        EXPECT_FLOAT_EQ(box.fWidth, static_cast<float>(c.logW) * c.scale) << c.name;
        EXPECT_FLOAT_EQ(box.fHeight, static_cast<float>(c.logH) * c.scale) << c.name;
    }
}

struct PointCase {
    const char* name;
    Vec2 window;
    Vec2 logical;
};

TEST(Letterbox, MapsAPointerThroughTheSameTransform) {
    // 768 x 1280 in a 1000 x 1000 window: scale 0.78125, 200 px bars left and right.
    const Letterbox box = ComputeLetterbox(1000, 1000, 768, 1280);
    // Logical is (window - offset) / scale, with no clamping: on the left bar (100 - 200) /
    // 0.78125 = -128, below zero, and on the right bar 896, beyond the width of 768. A caller can
    // thus tell a bar from the screen by range.
    const PointCase cases[] = {
        {"centre", {500.0F, 500.0F}, {384.0F, 640.0F}},
        {"top left of the screen", {200.0F, 0.0F}, {0.0F, 0.0F}},
        {"bottom right of the screen", {800.0F, 1000.0F}, {768.0F, 1280.0F}},
        {"on the left bar", {100.0F, 500.0F}, {-128.0F, 640.0F}},
        {"on the right bar", {900.0F, 10.0F}, {896.0F, 12.8F}},
    };
    for (const PointCase& c : cases) {
        const Vec2 l = WindowToLogical(box, c.window);
        EXPECT_NEAR(l.x, c.logical.x, 1e-3) << c.name;
        EXPECT_NEAR(l.y, c.logical.y, 1e-3) << c.name;
        // The way back must restore bar points too, which a clamped mapping would lose.
        const Vec2 back = LogicalToWindow(box, l);
        EXPECT_NEAR(back.x, c.window.x, 1e-3) << c.name;
        EXPECT_NEAR(back.y, c.window.y, 1e-3) << c.name;
    }
}

TEST(Letterbox, AnEmptyWindowMapsEveryPointOffTheScreen) {
    // Zero in either direction, or negative sizes, give scale 0, which the inverse mapping must
    // not divide by.
    for (auto [w, h] : {std::pair{0, 100}, std::pair{100, 0}, std::pair{-5, -5}}) {
        const Letterbox box = ComputeLetterbox(w, h, 768, 1280);
        EXPECT_EQ(box.fScale, 0.0F);
        const Vec2 l = WindowToLogical(box, {10.0F, 10.0F});
        EXPECT_LT(l.x, 0.0F);
    }
}

struct ViewportCase {
    const char* name;
    int winW, winH, screenW, screenH;
    float scale, offX, offY;
};

TEST(Viewport, TheLayoutStandsWholeAndCentredInEveryRotationAndWindow) {
    // The screen is fitted to the window first, then the 768 x 1280 layout to that screen. Full
    // HD: 1.40625 for the screen times 768/1280 = 0.6 for the layout gives 0.84375; the layout is
    // 648 wide, and (1920 - 648) / 2 = 636.
    const ViewportCase cases[] = {
        {"portrait, window of its size", 768, 1280, 768, 1280, 1.0F, 0.0F, 0.0F},
        {"portrait in a square window", 1000, 1000, 768, 1280, 0.78125F, 200.0F, 0.0F},
        {"landscape, window of its size", 1280, 768, 1280, 768, 0.6F, 409.6F, 0.0F},
        {"landscape in a full-HD window", 1920, 1080, 1280, 768, 0.84375F, 636.0F, 0.0F},
        // The landscape screen itself has bars in a tall window; the layout sits in it.
        {"landscape screen in a portrait window", 768, 1280, 1280, 768, 0.36F, 245.76F, 409.6F},
        {"no window", 0, 0, 1280, 768, 0.0F, 0.0F, 0.0F},
    };
    for (const ViewportCase& c : cases) {
        const Letterbox box = ComputeViewport(c.winW, c.winH, c.screenW, c.screenH);
        EXPECT_NEAR(box.fScale, c.scale, 1e-5) << c.name;
        EXPECT_NEAR(box.fOffsetX, c.offX, 1e-3) << c.name;
        EXPECT_NEAR(box.fOffsetY, c.offY, 1e-3) << c.name;
        EXPECT_NEAR(box.fWidth, 768.0F * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(box.fHeight, 1280.0F * c.scale, 1e-3) << c.name;
    }
}

}  // namespace
}  // namespace coral
