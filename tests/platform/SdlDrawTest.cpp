/*
 * Draws small scenes off-screen and checks the picture by the colour of chosen pixels: blending,
 * damaged images, clips, the UI layer and screen rotation. Sprites are built as SVG text in
 * memory, so the tests need no art on disk. Shot carries most tests: it builds the scene, ticks
 * the engine once, saves a screenshot through the back end and keeps the decoded surface for
 * probing. Probes are given relative to the view's centre with y upwards, so a test must first
 * take off the camera or UI origin itself. The rotation test drives back end and engine directly,
 * because it also sends mouse events after taking its picture.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/ClipRect.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SpriteRenderer.h"
#include "platform/sdl/SdlBackend.h"

namespace coral {
namespace {

// A square of one colour, made in memory so that every probe knows what it must see.
std::shared_ptr<Sprite> Solid(const std::string& name, Vec2 size, const char* fill) {
    // The SVG gets whole pixels, since the cast drops any fraction, while the sprite keeps the
    // size as given. Pass whole numbers so that the rectangle fills the sprite exactly.
    const std::string w = std::to_string(static_cast<int>(size.x)), h = std::to_string(static_cast<int>(size.y));
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
                            "\"><rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + fill + "\"/></svg>";
    return std::make_shared<Sprite>(name, std::vector<std::uint8_t>(svg.begin(), svg.end()), size);
}

// Adds a renderer to the object and places it in the draw order. The renderer is returned so that
// a caller can go on to set its blend mode, colour or alpha.
SpriteRenderer& AddSprite(GameObject& obj, std::shared_ptr<Sprite> sprite, const char* layer = "Default", int order = 0) {
    auto& spr = obj.AddComponent<SpriteRenderer>(std::move(sprite));
    spr.SetSortingLayer(layer);
    spr.SetSortingOrder(order);
    return spr;
}

using Rgb = std::array<int, 3>;

// The frame as the off-screen back end draws it, read back from its PNG.
SDL_Surface* Capture(SdlBackend& backend, Engine& engine) {
    // The process id keeps test runs side by side from overwriting each other's picture. Within
    // one process the name is reused, which works because each capture removes its file before
    // returning.
    const auto file = std::filesystem::temp_directory_path() / ("coral_draw_" + std::to_string(::getpid()) + ".png");
    std::string error;
    if (!backend.SaveScreenshot(engine, file.string(), &error)) {
        // Records the failure without ending the test, as a function that returns a value cannot
        // use the ASSERT macros. Callers must therefore be ready for a null surface.
        ADD_FAILURE() << error;
        return nullptr;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on either byte order. PixelAt
    // depends on this layout, whatever format the PNG was decoded to.
    SDL_Surface* rgba = loaded != nullptr ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded != nullptr) SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
    if (rgba == nullptr) ADD_FAILURE() << "no screenshot";
    // The caller owns the surface and must free it with SDL_FreeSurface.
    return rgba;
}

// Expects a surface with four bytes per pixel in RGBA order, as Capture returns. A null surface or
// a point outside it gives -1 in each channel instead of reading past the buffer.
Rgb PixelAt(const SDL_Surface* surface, int x, int y) {
    if (surface == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) return {-1, -1, -1};
    // Rows are pitch bytes apart, which may be more than four times the width, so the row offset
    // must not be worked out from the width.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    const Uint8* p = row + static_cast<std::ptrdiff_t>(x) * 4;
    return {p[0], p[1], p[2]};
}

// Builds a scene with `build`, draws one frame off-screen and reads pixels back.
class Shot {
public:
    // All the work happens here, so build is called before the constructor returns and may capture
    // the test's locals by reference. With canvas false the same scene is drawn through SDL's
    // renderer. If no back end can be made, the surface stays null and the failure is already
    // recorded.
    explicit Shot(const std::function<void(Scene&)>& build, bool canvas = true) {
        SdlOptions options;
        options.bOffscreen = true;
        options.bCanvas = canvas;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        if (!backend) {
            ADD_FAILURE() << error;
            return;
        }
        {
            // The engine refers to the back end and lives in an inner block, so it is gone before
            // the back end is destroyed.
            Engine engine(*backend, m_Assets);
            engine.RegisterScene("Shot", [&](Scene& s, SceneLoadSteps&) { build(s); });
            engine.LoadScene("Shot");
            // One frame runs before the capture, so that components have had a tick by the time
            // the picture is taken.
            engine.Tick(1.0F / 60.0F);
            m_pSurface = Capture(*backend, engine);
        }
    }
    ~Shot() {
        if (m_pSurface != nullptr) SDL_FreeSurface(m_pSurface);
    }
    // The surface is freed in the destructor, so a copy would free it a second time.
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    // The pixel that shows screen point (x, y): scene units relative to the view's centre.
    Rgb At(float x, float y) const { return PixelAt(m_pSurface, static_cast<int>(x + 384.0F), static_cast<int>(640.0F - y)); }
    // Lends the surface: it stays owned by the Shot, dies with it, and is null when the capture
    // failed.
    const SDL_Surface* Surface() const { return m_pSurface; }

private:
    // The engine needs an asset folder, but the sprites here come from memory, so the temporary
    // directory will do. As a member it is ready before the constructor's body uses it.
    AssetFolder m_Assets{std::filesystem::temp_directory_path()};
    SDL_Surface* m_pSurface = nullptr;
};

// Allows a difference of 6 out of 255 per channel, which leaves room for rounding in blending and
// rasterising but still tells the test colours apart.
void ExpectNear(Rgb got, Rgb want, const char* what) {
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 6) << what << " channel " << i;
}

// The three green squares do not overlap each other; each lies wholly on the red base, which spans
// -200 to 200 both ways. Each probe therefore sees one blend of green over red.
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
    // Adding 0x008000 to 0x800000 keeps both channels at 0x80. The covering square replaces the
    // red instead, and half alpha adds half of the green: 0x80 * 0.5 = 0x40.
    ExpectNear(shot.At(-100, 0), {0x80, 0x80, 0}, "additive");
    ExpectNear(shot.At(100, 0), {0, 0x80, 0}, "alpha");
    ExpectNear(shot.At(0, 150), {0x80, 0x40, 0}, "additive at half alpha");
}

// Art with soft edges and gradients, so that filtering and blending show.
std::shared_ptr<Sprite> Glow(const std::string& name, Vec2 size) {
    // Writes a coordinate as a whole number. For a size of 220 x 180 the bar is at (22, 72) and
    // measures 176 x 36, and the ellipse has its centre at (110, 90).
    const auto n = [](float v) { return std::to_string(static_cast<int>(v)); };
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n(size.x) + "\" height=\"" + n(size.y) +
                            "\"><defs><radialGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ffe080\"/>"
                            "<stop offset=\"0.6\" stop-color=\"#e04020\" stop-opacity=\"0.7\"/>"
                            "<stop offset=\"1\" stop-color=\"#2040ff\" stop-opacity=\"0\"/></radialGradient>"
                            "<linearGradient id=\"l\"><stop offset=\"0\" stop-color=\"#20c060\"/>"
                            "<stop offset=\"1\" stop-color=\"#c02080\"/></linearGradient></defs>"
                            "<rect x=\"" + n(size.x * 0.1F) + "\" y=\"" + n(size.y * 0.4F) + "\" width=\"" + n(size.x * 0.8F) +
                            "\" height=\"" + n(size.y * 0.2F) + "\" fill=\"url(#l)\"/>"
                            "<ellipse cx=\"" + n(size.x * 0.5F) + "\" cy=\"" + n(size.y * 0.5F) + "\" rx=\"" + n(size.x * 0.5F) +
                            "\" ry=\"" + n(size.y * 0.5F) + "\" fill=\"url(#g)\"/></svg>";
    return std::make_shared<Sprite>(name, std::vector<std::uint8_t>(svg.begin(), svg.end()), size);
}

// Where SDL draws in software the game draws with its own canvas; it must show what SDL's
// renderer shows: images at their size, scaled, mirrored, turned, tinted, faded, added,
// under a clip and on the UI layer.
// An image whose file keeps its size header but draws nothing (emptied, or cut off before its
// first shape ends) is reported once by name, and a placeholder stands where it belongs; a
// whole one draws itself.
TEST(SdlDraw, AnImageThatDrawsNothingIsReportedOnceAndAPlaceholderStandsThere) {
    // Each case gets the same 120 x 120 size whatever its text holds, so a damaged image still has
    // a known place in the scene.
    auto svg = [](const std::string& name, const std::string& text) {
        return std::make_shared<Sprite>(name, std::vector<std::uint8_t>(text.begin(), text.end()), Vec2{120.0F, 120.0F});
    };
    const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">)";
    const struct {
        const char* name;
        std::string text;
        bool damaged;
    } cases[] = {
        {"digit_emptied", head + "</svg>", true},
        {"digit_cut", head + R"(<rect width="120" height="120" fill="#ffff)", true},
        {"digit_whole", head + R"(<rect width="120" height="120" fill="#ffffff"/></svg>)", false},
    };
    // The background set below, in bytes: 0.1 * 255 = 25.5, 0.2 * 255 = 51 and 0.3 * 255 = 76.5,
    // with the halves rounded up.
    const Rgb background{26, 51, 77};
    for (const bool canvas : {true, false}) {
        SCOPED_TRACE(canvas ? "canvas" : "SDL renderer");
        // Capturing must begin before the Shot is built, since loading and drawing happen in its
        // constructor. It must also be ended in each round, because gtest allows one capture of
        // stderr at a time.
        testing::internal::CaptureStderr();
        const Shot shot(
            [&](Scene& s) {
                s.SetBackground({0.1F, 0.2F, 0.3F, 1.0F});
                // The images stand at x -250, 0 and 250. At 120 wide they leave gaps between them,
                // and the loop that probes them walks the same positions in the same order.
                float x = -250.0F;
                for (const auto& c : cases) {
                    GameObject& obj = s.CreateObject(c.name);
                    obj.SetLocalPosition(Vec2{x, 0.0F});
                    AddSprite(obj, svg(std::string("Number/") + c.name, c.text));
                    x += 250.0F;
                }
            },
            canvas);
        const std::string said = testing::internal::GetCapturedStderr();
        float x = -250.0F;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string line = std::string("cannot draw image Number/") + c.name + ".svg";
            const std::size_t first = said.find(line);
            if (c.damaged) {
                EXPECT_NE(first, std::string::npos) << said;
                // Searching from one past the first hit finds a repeat. If there was no hit, first
                // + 1 wraps round to 0 and the search again finds nothing, so only the check above
                // fails.
                EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "said more than once: " << said;
                const Rgb mark = shot.At(x, 0.0F);
                // The placeholder's look is left open: red and green together must differ from the
                // background by more than 30. A mark of red 60, green 60 would give 34 + 9 = 43
                // and pass.
                EXPECT_GT(std::abs(mark[0] - background[0]) + std::abs(mark[1] - background[1]), 30) << "nothing stands there";
            } else {
                EXPECT_EQ(first, std::string::npos) << said;
                ExpectNear(shot.At(x, 0.0F), {255, 255, 255}, "the whole image");
            }
            x += 250.0F;
        }
    }
}

TEST(SdlDraw, TheCanvasShowsWhatSdlsRendererShows) {
    const auto build = [](Scene& s) {
        s.SetBackground({0.1F, 0.2F, 0.3F, 1.0F});
        GameObject& cam = s.CreateObject("camera");
        // The fraction in x puts sprites between whole pixels, so both ways of drawing must also
        // agree on how they place and filter such edges.
        cam.SetLocalPosition(Vec2{0.3F, -40.0F});
        s.SetCamera(&cam);
        const struct {
            Vec2 at, scale;
            float turn;
            Color color;
            BlendMode blend;
        } sprites[] = {
            {{-200, 400}, {1, 1}, 0, {1, 1, 1, 1}, BlendMode::Alpha},
            {{100, 400}, {1.37F, 1.37F}, 0, {1, 0.6F, 0.3F, 0.9F}, BlendMode::Alpha},
            {{-200, 100}, {-0.8F, 0.8F}, 0, {1, 1, 1, 0.6F}, BlendMode::Alpha},
            {{120, 100}, {1.1F, 0.9F}, 30, {1, 1, 1, 1}, BlendMode::Alpha},
            {{0, -200}, {1.5F, 1.5F}, -70, {0.5F, 1, 1, 0.7F}, BlendMode::Additive},
            {{-150, -350}, {1, 1}, 0, {1, 1, 1, 1}, BlendMode::Additive},
        };
        // Numbers the objects and, through n++ below, gives each sprite its own sorting order.
        // Blending depends on that order, so both pictures must stack the sprites alike.
        int n = 0;
        for (const auto& p : sprites) {
            GameObject& obj = s.CreateObject("glow " + std::to_string(n));
            obj.SetLocalPosition(p.at);
            obj.SetLocalScale(p.scale);
            obj.SetRotation(p.turn);
            auto& spr = AddSprite(obj, Glow("glow", {220, 180}), "Default", n++);
            spr.SetColor(p.color);
            spr.SetBlendMode(p.blend);
        }
        GameObject& window = s.CreateObject("window");
        window.SetLocalPosition(Vec2{200.0F, -350.0F});
        // The clip is smaller than the 220 x 180 glow inside it, so it really cuts the image on
        // each side.
        window.AddComponent<ClipRect>(Vec2{120.0F, 90.0F});
        AddSprite(s.CreateObject("clipped", &window), Glow("glow", {220, 180}), "Default", 10);
        GameObject& button = s.CreateObject("button");
        button.SetLocalPosition(Vec2{0.0F, -560.0F});
        AddSprite(button, Glow("glow", {300, 120}), "UI");
    };
    const Shot canvas(build, true);
    const Shot sdl(build, false);
    const SDL_Surface* a = canvas.Surface();
    const SDL_Surface* b = sdl.Surface();
    // Must stop the test here: the loops below read the sizes through both pointers, and compare
    // pixels at equal coordinates, which needs frames of one size.
    ASSERT_TRUE(a != nullptr && b != nullptr);
    ASSERT_EQ(a->w, b->w);
    ASSERT_EQ(a->h, b->h);
    double sum = 0.0;
    int off = 0;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const Rgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            int worst = 0;
            for (std::size_t i = 0; i < 3; ++i) {
                sum += std::abs(p[i] - q[i]);
                worst = std::max(worst, std::abs(p[i] - q[i]));
            }
            // A pixel counts as far off by its worst channel, so a strong error in one colour is
            // not averaged away by the other two.
            if (worst > 48) ++off;
        }
    const double pixels = static_cast<double>(a->w) * a->h;
    // Two limits work together. The mean difference must stay below one level out of 255, which
    // catches a slight shift over the whole frame. The share of far-off pixels must stay below 0.2
    // percent, about 1966 in a 768 x 1280 frame, which catches a small area that is badly wrong.
    EXPECT_LT(sum / (pixels * 3.0), 1.0);
    EXPECT_LT(off / pixels, 0.002) << off << " pixels far off";
    // And the art is there, not two empty pictures agreeing.
    ExpectNear(canvas.At(-200, 440), sdl.At(-200, 440), "the first glow's centre");
    // The glow's centre is #ffe080, with red at 255, while the background's red is about 26, so a
    // missing image cannot pass.
    EXPECT_GT(canvas.At(-200, 440)[0], 200);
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
        // The parent's scale applies to the offset too: 100 + 2 * -50 = 0, so the strip is centred
        // at world x 0. At 1400 wide after scaling it overfills the clip, and any edge seen is the
        // clip's own.
        strip.SetLocalPosition(Vec2{-50.0F, 0.0F});
        AddSprite(strip, Solid("green", {700, 700}, "#00ff00"));
        GameObject& inner = s.CreateObject("inner", &window);
        // World x is 100 + 2 * 100 = 300, and the clip is 2 * 100 = 200 wide, which gives the 200
        // to 400 named above.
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
    // The probes are in world units, so the camera's position is taken off first: (250, 100)
    // becomes (220, 140) on the screen.
    for (const auto& p : probes) ExpectNear(shot.At(p.world.x - 30.0F, p.world.y + 40.0F), p.colour, p.name);
    ExpectNear(shot.At(-30.0F, 40.0F), {255, 255, 255}, "a renderer under no clip");
}

TEST(SdlDraw, TheUiLayerIsDrawnFromItsOriginAndClipsInUiSpace) {
    Shot shot([](Scene& s) {
        s.SetBackground({0.0F, 0.0F, 0.0F, 1.0F});
        GameObject& cam = s.CreateObject("camera");
        cam.SetLocalPosition(Vec2{25.0F, -55.0F});  // a camera shaken off its rest
        s.SetCamera(&cam);
        // The UI layer is placed relative to this point instead of the camera: a UI object at
        // world y 100 shows at 100 + 40 = 140.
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
    // The button reaches 85 to each side of its centre. Were it moved by the camera's x of 25, its
    // right end would be at 60 and this probe would miss it.
    ExpectNear(shot.At(80, -560), {255, 255, 255}, "button right end");
    ExpectNear(shot.At(0, -620), {0, 0, 0}, "below the button");
    ExpectNear(shot.At(40, 140), {0, 255, 0}, "inside the UI clip");
    // The clip ends 50 from the panel's centre, while the sprite reaches 200, so the clip alone
    // keeps this point black.
    ExpectNear(shot.At(60, 140), {0, 0, 0}, "outside the UI clip");
}

// Sets the screen in its start step, as the game's menu applies the saved rotation.
class Rotate : public Component {
public:
    // Width and height are those of the screen as already turned: the landscape cases pass 1280 x
    // 768, not the portrait size.
    Rotate(int w, int h, Orientation o) : m_nW(w), m_nH(h), m_eOrientation(o) {}

protected:
    void Start() override {
        GetEngine().GetScreen().SetResolution(m_nW, m_nH, true);
        GetEngine().GetScreen().SetOrientation(m_eOrientation);
    }

private:
    int m_nW, m_nH;
    Orientation m_eOrientation;
};

// Queues a left-button event at a window position. SDL copies the event, so the local may go out
// of scope, but the engine learns of it only once the back end polls.
void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

TEST(SdlDraw, EveryRotationShowsTheWholeLayoutAndATapLandsOnTheButtonDrawnThere) {
    const struct {
        // nRotate only labels failure messages; the size and the orientation are what the scene
        // asks for.
        int nRotate, nW, nH;
        Orientation eOrientation;
    } cases[] = {{0, 768, 1280, Orientation::Portrait},
                 {1, 1280, 768, Orientation::LandscapeLeft},
                 {2, 768, 1280, Orientation::PortraitUpsideDown},
                 {3, 1280, 768, Orientation::LandscapeRight}};
    for (const auto& c : cases) {
        SdlOptions options;
        options.bOffscreen = true;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        AssetFolder assets{std::filesystem::temp_directory_path()};
        // Declared outside the engine's block because the button's callback holds a reference to
        // it.
        std::vector<int> pressed;
        SDL_Surface* shot = nullptr;
        {
            Engine engine(*backend, assets);
            engine.RegisterScene("Cabinet", [&](Scene& s, SceneLoadSteps&) {
                s.SetBackground({0.0F, 0.0F, 1.0F, 1.0F});
                s.CreateObject("screen").AddComponent<Rotate>(c.nW, c.nH, c.eOrientation);
                GameObject& cam = s.CreateObject("camera");
                cam.SetLocalPosition(Vec2{0.0F, -40.0F});
                s.SetCamera(&cam);
                s.SetUiOrigin({0.0F, -40.0F});
                GameObject& start = s.CreateObject("start");
                start.SetLocalPosition(Vec2{-95.0F, -600.0F});
                // Layout pixels count from the top left of 768 x 1280. With the UI origin at y -40
                // the centre lands at x 384 - 95 = 289 and y 640 + 560 = 1200, the point tapped
                // below.
                AddSprite(start, Solid("white", {170, 104}, "#ffffff"), "UI");
                start.AddComponent<Button>([&](int v) { pressed.push_back(v); }, 7);
                // The top edge of the layout, to show that it is all there.
                GameObject& top = s.CreateObject("top");
                top.SetLocalPosition(Vec2{0.0F, 590.0F});
                AddSprite(top, Solid("red", {768, 20}, "#ff0000"));
            });
            engine.LoadScene("Cabinet");
            engine.Run(0.1);  // the start step asks for the screen; the loop applies it
            shot = Capture(*backend, engine);
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->w, c.nW) << c.nRotate;
            EXPECT_EQ(shot->h, c.nH) << c.nRotate;

            // Where the picture shows the button's centre (layout pixel 289, 1200), a tap there.
            const Letterbox box = ComputeViewport(c.nW, c.nH, c.nW, c.nH);
            const Vec2 centre = LogicalToWindow(box, {289.0F, 1200.0F});
            const int x = static_cast<int>(centre.x), y = static_cast<int>(centre.y);
            ExpectNear(PixelAt(shot, x, y), {255, 255, 255}, "button");
            // The button is 104 high, so 70 above its centre is 18 past its edge and shows the
            // background.
            const Vec2 above = LogicalToWindow(box, {289.0F, 1200.0F - 70.0F});
            ExpectNear(PixelAt(shot, static_cast<int>(above.x), static_cast<int>(above.y)), {0, 0, 255}, "above it");
            // The strip is centred at 590 + 40 = 630 above the view's centre and is 20 high, so it
            // fills the layout's top 20 rows, and row 5 lies inside it.
            const Vec2 top = LogicalToWindow(box, {384.0F, 5.0F});
            ExpectNear(PixelAt(shot, static_cast<int>(top.x), static_cast<int>(top.y)), {255, 0, 0}, "top edge");
            // A portrait screen is filled by the layout and has no bars. In landscape the upright
            // layout fits at 768 / 1280 = 0.6 of its size, about 461 wide out of 1280, leaving
            // black at the sides.
            if (c.nW > c.nH) ExpectNear(PixelAt(shot, 20, c.nH / 2), {0, 0, 0}, "bar beside the layout");

            // Press and release go through separate ticks, as in a real tap. Each event has to be
            // polled before the tick that should see it.
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
            backend->PollEvents(engine);
            engine.Tick(1.0F / 60.0F);
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
            backend->PollEvents(engine);
            engine.Tick(1.0F / 60.0F);
            // Comparing the whole list also proves that the callback ran once, not merely that it
            // ran.
            EXPECT_EQ(pressed, std::vector<int>{7}) << "rotation " << c.nRotate;
            // A tap on the bar beside it takes nothing.
            pressed.clear();
            const Vec2 beside = LogicalToWindow(box, {-30.0F, 1200.0F});
            PushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(beside.x), y);
            backend->PollEvents(engine);
            engine.Tick(1.0F / 60.0F);
            PushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(beside.x), y);
            backend->PollEvents(engine);
            engine.Tick(1.0F / 60.0F);
            EXPECT_TRUE(pressed.empty()) << "rotation " << c.nRotate;
        }
        // Freed here because Capture hands over ownership; the picture is no longer needed once
        // the probes are done.
        SDL_FreeSurface(shot);
    }
}

}  // namespace
}  // namespace coral
