#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/ClipRect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/sdl/SdlBackend.h"

namespace coral {
namespace {

// A square of one colour, made in memory so that every probe knows what it must see.
std::shared_ptr<Sprite> Solid(const std::string& name, Vec2 size, const char* fill) {
    const std::string w = std::to_string(static_cast<int>(size.x)), h = std::to_string(static_cast<int>(size.y));
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                            "\"><rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + fill + "\"/></svg>";
    return std::make_shared<Sprite>(name, std::vector<std::uint8_t>(svg.begin(), svg.end()), size);
}

SpriteRenderer& AddSprite(GameObject& obj, std::shared_ptr<Sprite> sprite, const char* layer = "Default", int order = 0) {
    auto& spr = obj.AddComponent<SpriteRenderer>(std::move(sprite));
    spr.SetSortingLayer(layer);
    spr.SetSortingOrder(order);
    return spr;
}

using Rgb = std::array<int, 3>;

// Builds a scene with `build`, draws one frame off-screen and reads pixels back.
class Shot {
public:
    explicit Shot(const std::function<void(Scene&)>& build) {
        SdlOptions options;
        options.bOffscreen = true;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        if (!backend) {
            ADD_FAILURE() << error;
            return;
        }
        const auto file =
            std::filesystem::temp_directory_path() / ("coral_draw_" + std::to_string(::getpid()) + ".png");
        {
            Engine engine(*backend, m_Assets);
            engine.RegisterScene("Shot", [&](Scene& s, SceneLoadSteps&) { build(s); });
            engine.LoadScene("Shot");
            engine.Tick(1.0F / 60.0F);
            if (!backend->SaveScreenshot(engine, file.string(), &error)) ADD_FAILURE() << error;
        }
        SDL_Surface* loaded = IMG_Load(file.string().c_str());
        if (loaded != nullptr) m_pSurface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        if (loaded != nullptr) SDL_FreeSurface(loaded);
        std::filesystem::remove(file);
        if (m_pSurface == nullptr) ADD_FAILURE() << "no screenshot";
    }
    ~Shot() {
        if (m_pSurface != nullptr) SDL_FreeSurface(m_pSurface);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The pixel that shows screen point (x, y): scene units relative to the view's centre.
    Rgb At(float x, float y) const {
        if (m_pSurface == nullptr) return {-1, -1, -1};
        const int px = static_cast<int>(x + 384.0F), py = static_cast<int>(640.0F - y);
        const auto* row = static_cast<const Uint8*>(m_pSurface->pixels) + static_cast<std::ptrdiff_t>(py) * m_pSurface->pitch;
        const Uint8* p = row + static_cast<std::ptrdiff_t>(px) * 4;
        return {p[0], p[1], p[2]};
    }

private:
    AssetFolder m_Assets{std::filesystem::temp_directory_path()};
    SDL_Surface* m_pSurface = nullptr;
};

void ExpectNear(Rgb got, Rgb want, const char* what) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 6) << what << " channel " << i;
}

TEST(SdlDraw, AdditiveRenderersAddTheirColourToWhatIsBelow) {
    Shot shot([](Scene& s) {
        s.SetBackground({0.0F, 0.0F, 0.0F, 1.0F});
        AddSprite(s.CreateObject("base"), Solid("base", {400, 400}, "#800000"), "Default", 0);
        GameObject& glow = s.CreateObject("glow");
        glow.SetLocalPosition(Vec2{-100.0F, 0.0F});
        AddSprite(glow, Solid("green", {100, 100}, "#008000"), "Default", 1).SetBlendMode(BlendMode::Additive);
        GameObject& cover = s.CreateObject("cover");
        cover.SetLocalPosition(Vec2{100.0F, 0.0F});
        AddSprite(cover, Solid("green", {100, 100}, "#008000"), "Default", 1);  // same art, covering
        GameObject& faint = s.CreateObject("faint");
        faint.SetLocalPosition(Vec2{0.0F, 150.0F});
        auto& f = AddSprite(faint, Solid("green", {100, 100}, "#008000"), "Default", 1);
        f.SetBlendMode(BlendMode::Additive);
        f.SetAlpha(0.5F);
    });
    ExpectNear(shot.At(-100, 0), {0x80, 0x80, 0}, "additive");
    ExpectNear(shot.At(100, 0), {0, 0x80, 0}, "alpha");
    ExpectNear(shot.At(0, 150), {0x80, 0x40, 0}, "additive at half alpha");
}

TEST(SdlDraw, AClipCutsItsSubtreeThroughTheCameraAndNestedClipsIntersect) {
    // The camera rests at (30, -40); the clip is 200 x 100 scaled by 2 at (100, 50): x -100 .. 300,
    // y -50 .. 150 in the world. Inside it a second clip, x 200 .. 400, shows red only where both
    // let through.
    Shot shot([](Scene& s) {
        s.SetBackground({0.0F, 0.0F, 1.0F, 1.0F});
        GameObject& cam = s.CreateObject("camera");
        cam.SetLocalPosition(Vec2{30.0F, -40.0F});
        s.SetCamera(&cam);
        GameObject& window = s.CreateObject("window");
        window.SetLocalPosition(Vec2{100.0F, 50.0F});
        window.SetLocalScale(Vec2{2.0F, 2.0F});
        window.AddComponent<ClipRect>(Vec2{200.0F, 100.0F});
        GameObject& strip = s.CreateObject("strip", &window);
        strip.SetLocalPosition(Vec2{-50.0F, 0.0F});
        AddSprite(strip, Solid("green", {700, 700}, "#00ff00"));
        GameObject& inner = s.CreateObject("inner", &window);
        inner.SetLocalPosition(Vec2{100.0F, 0.0F});
        inner.AddComponent<ClipRect>(Vec2{100.0F, 100.0F});
        AddSprite(inner, Solid("red", {700, 700}, "#ff0000"));
        AddSprite(s.CreateObject("free"), Solid("white", {40, 40}, "#ffffff"), "Default", 5);
    });
    const struct {
        const char* name;
        Vec2 world;
        Rgb colour;
    } probes[] = {
        {"inside", {-50, 0}, {0, 255, 0}},
        {"left of the clip", {-150, 0}, {0, 0, 255}},
        {"above the clip", {0, 170}, {0, 0, 255}},
        {"both clips", {250, 100}, {255, 0, 0}},
        {"outer clip only", {150, 100}, {0, 255, 0}},
        {"inner clip only", {350, 100}, {0, 0, 255}},
        {"bottom edge, inside", {0, -45}, {0, 255, 0}},
        {"bottom edge, outside", {0, -55}, {0, 0, 255}},
    };
    for (const auto& p : probes) ExpectNear(shot.At(p.world.x - 30.0F, p.world.y + 40.0F), p.colour, p.name);
    ExpectNear(shot.At(-30.0F, 40.0F), {255, 255, 255}, "a renderer under no clip");
}

TEST(SdlDraw, TheUiLayerIsDrawnFromItsOriginAndClipsInUiSpace) {
    Shot shot([](Scene& s) {
        s.SetBackground({0.0F, 0.0F, 0.0F, 1.0F});
        GameObject& cam = s.CreateObject("camera");
        cam.SetLocalPosition(Vec2{25.0F, -55.0F});  // a camera shaken off its rest
        s.SetCamera(&cam);
        s.SetUiOrigin({0.0F, -40.0F});
        GameObject& button = s.CreateObject("button");
        button.SetLocalPosition(Vec2{0.0F, -600.0F});
        AddSprite(button, Solid("white", {170, 104}, "#ffffff"), "UI");
        GameObject& panel = s.CreateObject("panel");
        panel.SetLocalPosition(Vec2{0.0F, 100.0F});
        panel.AddComponent<ClipRect>(Vec2{100.0F, 100.0F});
        AddSprite(panel, Solid("green", {400, 400}, "#00ff00"), "UI");
    });
    // UI at world (0, -600) shows 560 below the centre whatever the camera does.
    ExpectNear(shot.At(0, -560), {255, 255, 255}, "button centre");
    ExpectNear(shot.At(80, -560), {255, 255, 255}, "button right end");
    ExpectNear(shot.At(0, -620), {0, 0, 0}, "below the button");
    ExpectNear(shot.At(40, 140), {0, 255, 0}, "inside the UI clip");
    ExpectNear(shot.At(60, 140), {0, 0, 0}, "outside the UI clip");
}

}  // namespace
}  // namespace coral
