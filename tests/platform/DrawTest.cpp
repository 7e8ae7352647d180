#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EngineFixture.h"
#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/DrawList.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"

namespace coral::test {
namespace {

class DrawTest : public EngineFixture {};

// The reel window: a clip on the reels' parent, a smaller one inside it on one reel, and
// the cabinet beside them unclipped.
TEST_F(DrawTest, AClipHoldsForItsObjectAndEverythingUnderItAndNestedClipsIntersect) {
    Scene& s = Load();
    auto add = [&](const char* name, GameObject* parent, Vec2 pos) -> GameObject& {
        GameObject& obj = s.CreateObject(name, parent);
        obj.SetLocalPosition(pos);
        obj.AddComponent<SpriteRenderer>();
        return obj;
    };
    GameObject& reels = add("reels", nullptr, {0.0F, -315.0F});
    reels.SetLocalScale(Vec2{2.0F, 0.5F});
    reels.AddComponent<ClipRect>(Vec2{300.0F, 660.0F});  // 600 x 330 at this scale
    GameObject& reel = add("reel", &reels, {50.0F, 0.0F});
    reel.AddComponent<ClipRect>(Vec2{200.0F, 1000.0F});   // 400 x 500 at (100, -315)
    add("symbol", &reel, {0.0F, 30.0F});
    add("frame", nullptr, {0.0F, -315.0F});
    GameObject& off = add("off", nullptr, {0.0F, 0.0F});
    off.AddComponent<ClipRect>(Vec2{100.0F, 100.0F}).SetEnabled(false);

    std::map<std::string, std::optional<Box>> clips;
    for (const DrawItem& item : CollectDrawList(s)) clips[item.pRenderer->Object().Name()] = item.clip;
    const struct {
        const char* name;
        std::optional<Box> clip;
    } cases[] = {
        {"reels", Box{-300.0F, -480.0F, 300.0F, -150.0F}},
        {"reel", Box{-100.0F, -480.0F, 300.0F, -150.0F}},
        {"symbol", Box{-100.0F, -480.0F, 300.0F, -150.0F}},
        {"frame", std::nullopt},
        {"off", std::nullopt},  // a disabled clip cuts nothing
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(clips.count(c.name)) << c.name;
        EXPECT_EQ(clips[c.name], c.clip) << c.name;
    }
}

TEST_F(DrawTest, UiButtonsAreTappedFromTheUiOriginWhereverTheCameraIs) {
    Scene& s = Load();
    GameObject& cam = s.CreateObject("camera");
    s.SetCamera(&cam);
    s.SetUiOrigin({0.0F, -40.0F});
    std::vector<int> pressed;
    GameObject& start = s.CreateObject("start");
    start.SetLocalPosition(Vec2{-95.0F, -600.0F});  // world units, as the cabinet is laid out
    start.AddComponent<SpriteRenderer>().SetSortingLayer("UI");
    start.AddComponent<Button>([&](int v) { pressed.push_back(v); }, 1).SetSize({170.0F, 104.0F});
    // The camera at rest and shaken: the button stays where it is drawn.
    for (Vec2 camAt : {Vec2{0.0F, -40.0F}, Vec2{12.0F, -52.0F}}) {
        cam.SetLocalPosition(camAt);
        pressed.clear();
        const Vec2 tap{-95.0F + 384.0F, 640.0F - (-600.0F + 40.0F)};  // logical pixels, y down
        engine.GetInput().PointerDown(tap);
        Frames(1);
        engine.GetInput().PointerUp(tap);
        Frames(1);
        EXPECT_EQ(pressed, std::vector<int>{1}) << camAt.x;
    }
}

}  // namespace
}  // namespace coral::test
