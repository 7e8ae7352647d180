#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "EngineFixture.h"
#include "platform/ClipRect.h"
#include "platform/DrawList.h"
#include "platform/InputField.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/RecordingBackend.h"

namespace coral::test {
namespace {

std::shared_ptr<Sprite> Art(const std::string& path, Vec2 size = {40.0F, 20.0F}) {
    return std::make_shared<Sprite>(path, std::vector<std::uint8_t>{}, size);
}

SpriteRenderer& AddSprite(Scene& s, const std::string& path, Vec2 pos, const char* layer = "Default", int order = 0,
                          GameObject* parent = nullptr) {
    GameObject& obj = s.CreateObject(path, parent);
    obj.SetLocalPosition(pos);
    auto& spr = obj.AddComponent<SpriteRenderer>(Art(path));
    spr.SetSortingLayer(layer);
    spr.SetSortingOrder(order);
    return spr;
}

Vec2 Centre(const Box& b) { return {(b.fLeft + b.fRight) * 0.5F, (b.fBottom + b.fTop) * 0.5F}; }

// Where a quad stands on the output: the middle of its corners.
Vec2 OutputCentre(const QuadCommand& q) {
    Vec2 sum{};
    for (const Vec2& c : q.corners) sum = sum + c;
    return sum * 0.25F;
}

void ExpectBox(const Box& got, const Box& want, const std::string& what) {
    EXPECT_NEAR(got.fLeft, want.fLeft, 1e-3) << what;
    EXPECT_NEAR(got.fBottom, want.fBottom, 1e-3) << what;
    EXPECT_NEAR(got.fRight, want.fRight, 1e-3) << what;
    EXPECT_NEAR(got.fTop, want.fTop, 1e-3) << what;
}

const QuadCommand& QuadAt(const DrawFrame& f, std::size_t i) { return std::get<QuadCommand>(f.commands[i]); }

const QuadCommand* OnlyQuad(const DrawFrame& f, const std::string& path) {
    const auto at = FindImage(f, path);
    if (at.size() != 1) {
        ADD_FAILURE() << path << " drawn " << at.size() << " times";
        return nullptr;
    }
    return &QuadAt(f, at[0]);
}

std::vector<const TextCommand*> Texts(const DrawFrame& f) {
    std::vector<const TextCommand*> out;
    for (const DrawCommand& c : f.commands)
        if (const auto* t = std::get_if<TextCommand>(&c)) out.push_back(t);
    return out;
}

class DrawCommandsTest : public EngineFixture {
protected:
    DrawFrame Build(int windowW = Screen::PORTRAIT_W, int windowH = Screen::PORTRAIT_H) {
        DrawFrame f;
        BuildDrawFrame(*engine.CurrentScene(), ComputeViewport(windowW, windowH, Screen::PORTRAIT_W, Screen::PORTRAIT_H), f);
        return f;
    }
};

// The same art in the world and on the UI layer, the camera resting or shaken, in windows
// of other shapes: the world follows the camera, the UI stands on its origin, both go
// through the letterbox, and the bars are the outermost clip.
TEST_F(DrawCommandsTest, TheWorldFollowsTheCameraTheUiItsOriginAndBothTheLetterbox) {
    const struct {
        const char* what;
        int nW, nH;
        Vec2 camera;
        Vec2 world, ui;  // centres in output pixels
        PixelRect bars;
        float fScale;
    } cases[] = {
        {"at rest", 768, 1280, {0, -40}, {484, 550}, {484, 550}, {0, 0, 768, 1280}, 1.0F},
        {"shaken", 768, 1280, {10, -30}, {474, 560}, {484, 550}, {0, 0, 768, 1280}, 1.0F},
        {"wide window", 1000, 1280, {0, -40}, {600, 550}, {600, 550}, {116, 0, 768, 1280}, 1.0F},
        {"half size", 384, 640, {0, -40}, {242, 275}, {242, 275}, {0, 0, 384, 640}, 0.5F},
        {"tall window", 384, 1000, {0, -40}, {242, 455}, {242, 455}, {0, 180, 384, 640}, 0.5F},
    };
    for (const auto& c : cases) {
        Load([&](Scene& s) {
            GameObject& cam = s.CreateObject("camera");
            cam.SetLocalPosition(c.camera);
            s.SetCamera(&cam);
            s.SetUiOrigin({0.0F, -40.0F});
            AddSprite(s, "world", {100, 50});
            AddSprite(s, "ui", {100, 50}, "UI");
        });
        const DrawFrame f = Build(c.nW, c.nH);
        ASSERT_FALSE(f.commands.empty()) << c.what;
        ASSERT_TRUE(std::holds_alternative<ClipPush>(f.commands.front())) << c.what;
        EXPECT_EQ(std::get<ClipPush>(f.commands.front()).rect, c.bars) << c.what;
        EXPECT_TRUE(std::holds_alternative<ClipPop>(f.commands.back())) << c.what;
        for (const auto& [path, want, space] : {std::tuple{"world", c.world, DrawSpace::World},
                                                std::tuple{"ui", c.ui, DrawSpace::Ui}}) {
            const QuadCommand* q = OnlyQuad(f, path);
            ASSERT_NE(q, nullptr) << c.what;
            EXPECT_EQ(q->eSpace, space) << c.what << " " << path;
            const Vec2 at = OutputCentre(*q);
            EXPECT_NEAR(at.x, want.x, 1e-3) << c.what << " " << path;
            EXPECT_NEAR(at.y, want.y, 1e-3) << c.what << " " << path;
            const Vec2 px = ImagePixels(*q);
            EXPECT_NEAR(px.x, 40.0F * c.fScale, 1e-3) << c.what << " " << path;
            EXPECT_NEAR(px.y, 20.0F * c.fScale, 1e-3) << c.what << " " << path;
            const Vec2 back = Centre(SceneBounds(f, *q));  // and back to where it stands
            EXPECT_NEAR(back.x, 100.0F, 1e-3) << c.what << " " << path;
            EXPECT_NEAR(back.y, 50.0F, 1e-3) << c.what << " " << path;
        }
    }
}

// Whatever cannot show is left out by the core, so no back end draws it by mistake.
TEST_F(DrawCommandsTest, OnlyWhatCanShowBecomesACommand) {
    const struct {
        const char* path;
        std::function<void(SpriteRenderer&)> fnTweak;
        bool bDrawn;
    } cases[] = {
        {"shown", [](SpriteRenderer&) {}, true},
        {"faint", [](SpriteRenderer& r) { r.SetAlpha(0.01F); }, true},
        {"hidden object", [](SpriteRenderer& r) { r.Object().SetActive(false); }, false},
        {"hidden parent", [](SpriteRenderer& r) { r.Object().Parent()->SetActive(false); }, false},
        {"disabled renderer", [](SpriteRenderer& r) { r.SetEnabled(false); }, false},
        {"transparent", [](SpriteRenderer& r) { r.SetAlpha(0.0F); }, false},
        {"no image", [](SpriteRenderer& r) { r.SetSprite(nullptr); }, false},
        {"flat", [](SpriteRenderer& r) { r.Object().SetLocalScale(Vec2{1.0F, 0.0F}); }, false},
        {"under half a pixel", [](SpriteRenderer& r) { r.Object().SetLocalScale(Vec2{0.01F, 1.0F}); }, false},
        {"mirrored", [](SpriteRenderer& r) { r.Object().SetLocalScale(Vec2{-1.0F, 1.0F}); }, true},
    };
    Load([&](Scene& s) {
        for (const auto& c : cases) {
            GameObject& parent = s.CreateObject(std::string("parent of ") + c.path);
            c.fnTweak(AddSprite(s, c.path, {0, 0}, "Default", 0, &parent));
        }
    });
    const DrawFrame f = Build();
    std::size_t quads = 0, drawn = 0;
    for (const DrawCommand& cmd : f.commands) quads += std::holds_alternative<QuadCommand>(cmd) ? 1U : 0U;
    for (const auto& c : cases) {
        EXPECT_EQ(FindImage(f, c.path).size(), c.bDrawn ? 1U : 0U) << c.path;
        drawn += c.bDrawn ? 1U : 0U;
    }
    EXPECT_EQ(quads, drawn);
}

// Layers, orders and scene order are decided once, in the core; colour, alpha and the
// blend mode travel with each quad.
TEST_F(DrawCommandsTest, QuadsComeSortedWithTheirColourAndBlend) {
    Load([&](Scene& s) {
        AddSprite(s, "button", {0, 0}, "UI", -5);
        AddSprite(s, "glow", {0, 0}, "Reward", 0).SetBlendMode(BlendMode::Additive);
        AddSprite(s, "frame", {0, 0}, "Default", 20).SetColor({1.0F, 0.5F, 0.25F, 0.75F});
        AddSprite(s, "symbol", {0, 0}, "Default", 3);
        AddSprite(s, "sea", {0, 0}, "Default", -100);
    });
    const DrawFrame f = Build();
    std::vector<std::string> order;
    for (const DrawCommand& c : f.commands)
        if (const auto* q = std::get_if<QuadCommand>(&c)) order.push_back(q->pImage->Path());
    EXPECT_EQ(order, (std::vector<std::string>{"sea", "symbol", "frame", "glow", "button"}));
    EXPECT_EQ(OnlyQuad(f, "glow")->eBlend, BlendMode::Additive);
    EXPECT_EQ(OnlyQuad(f, "sea")->eBlend, BlendMode::Alpha);
    EXPECT_EQ(OnlyQuad(f, "frame")->color, (Color{1.0F, 0.5F, 0.25F, 0.75F}));
    EXPECT_EQ(OnlyQuad(f, "frame")->nOrder, 20);
}

// The reel window in pixels: what is under a clip is drawn between its push and pop, cut
// to the bars; a clip off the screen or of no size leaves its subtree out altogether, and
// a clip changes only where the drawing under it starts and ends.
TEST_F(DrawCommandsTest, ClipsArePushedInPixelsAroundWhatTheyCut) {
    Load([&](Scene& s) {
        GameObject& cam = s.CreateObject("camera");
        cam.SetLocalPosition(Vec2{0.0F, -40.0F});
        s.SetCamera(&cam);
        AddSprite(s, "sea", {0, 0}, "Default", -100);
        GameObject& reels = s.CreateObject("reels");
        reels.SetLocalPosition(Vec2{0.0F, -315.0F});
        reels.AddComponent<ClipRect>(Vec2{600.0F, 330.0F});
        AddSprite(s, "symbol a", {-75, 0}, "Default", 0, &reels);
        AddSprite(s, "symbol b", {75, 0}, "Default", 1, &reels);
        AddSprite(s, "frame", {0, -315}, "Default", 20);
        GameObject& wide = s.CreateObject("wide");
        wide.AddComponent<ClipRect>(Vec2{2000.0F, 100.0F});
        AddSprite(s, "banner", {0, 0}, "Default", 30, &wide);
        GameObject& away = s.CreateObject("away");
        away.SetLocalPosition(Vec2{2000.0F, 0.0F});
        away.AddComponent<ClipRect>(Vec2{100.0F, 100.0F});
        AddSprite(s, "off screen", {-2000, 0}, "Default", 40, &away);
        GameObject& none = s.CreateObject("none");
        none.AddComponent<ClipRect>(Vec2{0.0F, 100.0F});
        AddSprite(s, "no room", {0, 0}, "Default", 40, &none);
    });
    const DrawFrame f = Build(1000, 1280);  // bars of 116 pixels each side
    const PixelRect bars{116, 0, 768, 1280};
    // The window x -300 .. 300, y -480 .. -150 seen from (0, -40).
    const PixelRect window{116 + 84, 640 + 110, 600, 330};
    const struct {
        const char* path;
        PixelRect clip;
    } cases[] = {
        {"sea", bars}, {"symbol a", window}, {"symbol b", window}, {"frame", bars},
        {"banner", {116, 640 - 90, 768, 100}},  // cut to the bars
    };
    for (const auto& c : cases) {
        const auto at = FindImage(f, c.path);
        ASSERT_EQ(at.size(), 1U) << c.path;
        EXPECT_EQ(ClipAt(f, at[0]), c.clip) << c.path;
    }
    EXPECT_TRUE(FindImage(f, "off screen").empty());
    EXPECT_TRUE(FindImage(f, "no room").empty());
    int pushes = 0, pops = 0, depth = 0, deepest = 0;
    for (const DrawCommand& c : f.commands) {
        if (std::holds_alternative<ClipPush>(c)) ++pushes, deepest = std::max(deepest, ++depth);
        if (std::holds_alternative<ClipPop>(c)) ++pops, --depth;
        EXPECT_GE(depth, 0);
    }
    EXPECT_EQ(pushes, 3);  // the bars, the window once for both symbols, the banner's
    EXPECT_EQ(pops, 3);
    EXPECT_EQ(deepest, 2);  // pushes come already cut, so they never need to nest deeper
}

// Text: its size and wrap in output pixels, its place once the back end knows the size
// of its raster, and somewhere to keep that raster.
TEST_F(DrawCommandsTest, TextRunsCarryTheirPixelSizeAndArePlacedByTheirAnchor) {
    Label* label = nullptr;
    Load([&](Scene& s) {
        GameObject& obj = s.CreateObject("title");
        obj.SetLocalPosition(Vec2{0.0F, 100.0F});
        label = &obj.AddComponent<Label>("안녕 coral", 32.0F);
        label->SetWrapWidth(200.0F);
        label->SetColor({1.0F, 0.9F, 0.2F, 1.0F});
        GameObject& tiny = s.CreateObject("tiny");
        tiny.AddComponent<Label>("too small to read", 2.0F);
        GameObject& blank = s.CreateObject("blank");
        blank.AddComponent<Label>("", 32.0F);
    });
    const DrawFrame f = Build(384, 640);  // half size: 16 pixel letters
    const auto texts = Texts(f);
    ASSERT_EQ(texts.size(), 1U);  // neither the one pixel one nor the empty one
    const TextCommand& t = *texts[0];
    EXPECT_EQ(t.strText, "안녕 coral");
    EXPECT_EQ(t.nPixels, 16);
    EXPECT_EQ(t.nWrapPixels, 100);
    EXPECT_EQ(t.eSpace, DrawSpace::Ui);
    EXPECT_EQ(t.color, (Color{1.0F, 0.9F, 0.2F, 1.0F}));
    EXPECT_EQ(t.pRaster, &label->Raster());
    // Its raster of 100 x 40 pixels, centred on (0, 100) of the UI at half size.
    Vec2 corners[4];
    TextCorners(f, t, 100.0F, 40.0F, corners);
    EXPECT_NEAR(corners[0].x, 142.0F, 1e-3);
    EXPECT_NEAR(corners[0].y, 250.0F, 1e-3);
    EXPECT_NEAR(corners[2].x, 242.0F, 1e-3);
    EXPECT_NEAR(corners[2].y, 290.0F, 1e-3);

    // A raster of 100 x 40 pixels is 200 x 80 units at this size.
    const struct {
        TextAlign eAlign;
        bool bTop;
        Box rect;
    } anchors[] = {
        {TextAlign::Left, false, {0, -40, 200, 40}},
        {TextAlign::Center, false, {-100, -40, 100, 40}},
        {TextAlign::Right, false, {-200, -40, 0, 40}},
        {TextAlign::Left, true, {0, -80, 200, 0}},
        {TextAlign::Right, true, {-200, -80, 0, 0}},
    };
    for (const auto& a : anchors) {
        TextCommand run = t;
        run.eAlign = a.eAlign;
        run.bTopAnchored = a.bTop;
        EXPECT_EQ(TextRect(run, 100.0F, 40.0F), a.rect) << static_cast<int>(a.eAlign) << " " << a.bTop;
    }
}

// The input field's frame and caret are the core's to draw: every back end shows the same.
TEST_F(DrawCommandsTest, AnInputFieldIsItsBoxAndItsTextWithACaretWhileFocused) {
    const Color idleEdge{0.6F, 0.7F, 0.8F, 1.0F}, focusEdge{1.0F, 0.85F, 0.3F, 1.0F};
    const struct {
        const char* what;
        const char* text;
        bool bFocused;
        Color edge;
        const char* shown;  // nullptr: no text drawn
    } cases[] = {
        {"empty", "", false, idleEdge, nullptr},
        {"empty focused", "", true, focusEdge, "|"},
        {"typed", "ab", false, idleEdge, "ab"},
        {"typing", "ab", true, focusEdge, "ab|"},
    };
    for (const auto& c : cases) {
        InputField* field = nullptr;
        Load([&](Scene& s) {
            field = &s.CreateObject("field").AddComponent<InputField>();
            field->SetBoxSize({300.0F, 70.0F});
            field->SetValueWithoutNotify(c.text);
            field->SetFocused(c.bFocused);
        });
        const DrawFrame f = Build();
        ASSERT_GE(f.commands.size(), 4U) << c.what;
        const auto* edge = std::get_if<QuadCommand>(&f.commands[1]);
        const auto* fill = std::get_if<QuadCommand>(&f.commands[2]);
        ASSERT_TRUE(edge != nullptr && fill != nullptr) << c.what;
        EXPECT_EQ(edge->pImage, nullptr) << c.what;
        EXPECT_EQ(edge->color, c.edge) << c.what;
        ExpectBox(SceneBounds(f, *edge), {-150, -35, 150, 35}, c.what);
        ExpectBox(SceneBounds(f, *fill), {-147, -32, 147, 32}, c.what);
        const auto texts = Texts(f);
        if (c.shown == nullptr) {
            EXPECT_TRUE(texts.empty()) << c.what;
        } else {
            ASSERT_EQ(texts.size(), 1U) << c.what;
            EXPECT_EQ(texts[0]->strText, c.shown) << c.what;
        }
        EXPECT_EQ(field->Text(), c.text) << c.what;  // the caret is drawn, never typed
    }
}

// A copied label (a template's clone) must not show its original's raster.
TEST(RasterSlot, IsNeverSharedByACopy) {
    struct Made : BackendResource {};
    Label original("a");
    original.Raster().Set(std::make_unique<Made>());
    const Label copy(original);
    EXPECT_NE(original.Raster().Get(), nullptr);
    EXPECT_EQ(copy.Raster().Get(), nullptr);
}

// The recording back end draws every frame of the loop at the screen's shape, and the
// headless one has nothing built for it at all.
TEST(RecordingBackend, KeepsEachFrameAtTheShapeOfTheScreen) {
    RecordingBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    engine.RegisterScene("One", [](Scene& s, SceneLoadSteps&) {
        s.SetBackground({0.0F, 0.2F, 0.4F, 1.0F});
        AddSprite(s, "dot", {0, 0});
    });
    ASSERT_TRUE(engine.LoadScene("One"));
    EXPECT_EQ(engine.Run(3.0 / 60.0), 3U);
    EXPECT_EQ(backend.FramesDrawn(), 3U);
    const DrawFrame& f = backend.LastFrame();
    EXPECT_EQ(f.background, (Color{0.0F, 0.2F, 0.4F, 1.0F}));
    ASSERT_EQ(FindImage(f, "dot").size(), 1U);
    EXPECT_EQ(ClipAt(f, FindImage(f, "dot")[0]), (PixelRect{0, 0, 768, 1280}));

    // Landscape: the layout stands whole in the middle of a 1280 x 768 picture.
    engine.GetScreen().SetResolution(1280, 768, false);
    EXPECT_EQ(engine.Run(4.0 / 60.0), 1U);
    const DrawFrame& wide = backend.LastFrame();
    EXPECT_NEAR(wide.viewport.fScale, 0.6F, 1e-6);
    EXPECT_EQ(std::get<ClipPush>(wide.commands.front()).rect, (PixelRect{410, 0, 461, 768}));
    const Vec2 at = OutputCentre(QuadAt(wide, FindImage(wide, "dot")[0]));
    EXPECT_NEAR(at.x, 640.0F, 1e-3);
    EXPECT_NEAR(at.y, 384.0F, 1e-3);

    HeadlessBackend silent;
    EXPECT_FALSE(silent.Viewport().has_value());
}

}  // namespace
}  // namespace coral::test
