#include <gtest/gtest.h>

#include <map>
#include <string>

#include "EngineFixture.h"
#include "platform/Animator.h"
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

// What a scene is going to draw, and how large, before it has drawn anything.
TEST_F(DrawTest, TheImagesOfASceneAreListedOnceAtTheSizeOfTheirFirstPose) {
    auto art = [](const char* name) { return std::make_shared<Sprite>(name, std::vector<std::uint8_t>{}, Vec2{100, 50}); };
    auto sea = art("sea"), symbol = art("symbol"), win = art("win"), bubble = art("bubble");
    auto ctl = std::make_shared<AnimatorController>();
    auto rise = std::make_shared<AnimationClip>("rise", 2.0F, false);
    rise->AddTrack({"body", AnimProperty::ScaleX, {{0.0F, 0.5F}, {2.0F, 1.2F}}, {}});
    rise->AddTrack({"body", AnimProperty::ScaleY, {{0.5F, 0.25F}}, {}});
    ctl->AddState("rise", rise);
    auto bingo = std::make_shared<AnimationClip>("PLAY", 0.8F, false);
    bingo->AddTrack({"body", AnimProperty::SpriteFrame, {{0.0F, 0.0F}, {0.4F, 1.0F}}, {win, symbol}});
    bingo->AddTrack({"", AnimProperty::ScaleX, {{0.0F, 3.0F}, {0.8F, 1.0F}}, {}});
    ctl->AddState("PLAY", bingo);
    Scene& s = Load([&](Scene& sc) {
        GameObject& big = sc.CreateObject("big");
        big.SetLocalScale(Vec2{2.0F, -2.0F});  // a mirrored parent still draws at its size
        big.AddComponent<SpriteRenderer>(sea);
        GameObject& again = sc.CreateObject("sea again", &big);
        again.SetLocalScale(Vec2{2.0F, 2.0F});
        again.AddComponent<SpriteRenderer>(sea);
        GameObject& tmpl = sc.CreateObject("template");
        tmpl.SetActive(false);  // hidden templates are shown later
        GameObject& body = sc.CreateObject("body", &tmpl);
        body.AddComponent<SpriteRenderer>(bubble);
        tmpl.AddComponent<Animator>(ctl);
        sc.CreateObject("reel").AddComponent<SpriteRenderer>(symbol);
    });
    std::map<std::string, Vec2> sizes;
    for (const SpriteUse& use : CollectSpriteUses(s)) {
        EXPECT_EQ(sizes.count(use.spSprite->Path()), 0U) << use.spSprite->Path() << " listed twice";
        sizes[use.spSprite->Path()] = use.size;
    }
    const struct {
        const char* name;
        Vec2 size;
    } cases[] = {
        {"sea", {400, 200}},      // the larger of its two uses: scaled 2 under the parent's 2
        {"bubble", {50, 12.5F}},  // the default state's first pose: 0.5 wide, and 0.25 held before its key
        {"win", {300, 50}},       // a frame of another state, in that state's first pose (scale 3)
        {"symbol", {300, 50}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(sizes.count(c.name)) << c.name;
        EXPECT_FLOAT_EQ(sizes[c.name].x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(sizes[c.name].y, c.size.y) << c.name;
    }
    EXPECT_EQ(sizes.size(), 4U);
    // Images loaded but on no renderer yet (a digit set) follow at their own size.
    auto square = engine.GetResources().LoadSprite("art/square");
    ASSERT_NE(square, nullptr);
    const auto withCache = CollectSpriteUses(s, &engine.GetResources());
    ASSERT_EQ(withCache.size(), 5U);
    EXPECT_EQ(withCache.back().spSprite, square);
    EXPECT_EQ(withCache.back().size, square->Size());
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
