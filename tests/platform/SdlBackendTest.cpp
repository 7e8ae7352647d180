#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Label.h"
#include "platform/SpriteRenderer.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"

namespace coral {
namespace {

TEST(SdlAudio, EveryVoiceHasAChannelUntilTheMixerRunsOut) {
    std::string error;
    auto audio = SdlAudio::Open(&error);
    // A machine without a sound device skips the test, since there is no mixer to exhaust.
    if (!audio) GTEST_SKIP() << "no audio device: " << error;
    auto clip = Synthesise("beep", {{0.0F, 0.5F, 440.0F, 440.0F, 0.5F, 0.01F, 0.01F, Tone::Wave::Sine}});
    const int loop = audio->Play(*clip, true, 1.0F);
    EXPECT_GT(loop, 0);
    std::vector<int> voices;
    // None of these is stopped inside the loop, so they compete for channels with each other and
    // with the looping voice, which holds one throughout.
    for (int i = 0; i < 80; ++i) voices.push_back(audio->Play(*clip, false, 0.5F));
    // All mixer channels busy: the rest are not heard, and say so with voice 0.
    EXPECT_GT(std::count(voices.begin(), voices.end(), 0), 0);
    audio->Stop(loop);
    audio->SetVolume(loop, 0.2F);  // a stopped voice is left alone
    // The list also holds the zeros from refused plays, so Stop has to accept voice 0 without
    // effect. These stops must come before the last Play, which needs a free channel.
    for (int v : voices) audio->Stop(v);
    EXPECT_GT(audio->Play(*clip, false, 1.0F), 0);  // the channels are free again
}

TEST(SdlBackend, MissingFontAndBrokenArtDrawWhatTheyCanWithoutCrashing) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const auto dir = std::filesystem::temp_directory_path() / ("coral_art_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "art");
    // A file that passes for an SVG by its header but is no drawing.
    std::ofstream(dir / "art" / "odd.svg") << R"(<svg width="10" height="10"><rect width="oops" fill=></svg)";
    AssetFolder assets(dir);
    {
        // The block ends the engine and then the backend before the folder they read from is
        // removed.
        SdlOptions options;
        options.bOffscreen = true;
        options.strFont = (dir / "no-such-font.ttf").string();
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        Engine engine(*backend, assets);
        engine.RegisterScene("Bad", [](Scene& s, SceneLoadSteps&) {
            s.CreateObject("label").AddComponent<Label>("글자", 40.0F);
            auto& obj = s.CreateObject("odd");
            // Two failures differ here: this file exists but cannot be parsed as a drawing, while
            // the next one has no file at all. Neither may keep the scene from loading.
            obj.AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/odd"));
            obj.AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/absent"));
        });
        ASSERT_TRUE(engine.LoadScene("Bad"));
        engine.Run(0.1);
        EXPECT_TRUE(backend->SaveScreenshot(engine, (dir / "shot.png").string(), &error)) << error;
        // The parent folders do not exist, so the file cannot be opened. The call has to report
        // that through its result and the error text, not just leave the picture out.
        EXPECT_FALSE(backend->SaveScreenshot(engine, (dir / "no" / "such" / "dir.png").string(), &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

// Sets environment variables for one test and puts them back after it.
class ScopedEnv {
public:
    // A null value means the variable is to be removed for the test, not set to an empty string.
    ScopedEnv(std::initializer_list<std::pair<const char*, const char*>> vars) {
        for (const auto& [name, value] : vars) {
            const char* was = std::getenv(name);
            // The old value is copied into a string before the change, because the pointer from
            // getenv may no longer be valid after setenv or unsetenv. An empty optional records
            // that the variable was not set, which differs from set but empty.
            m_listSaved.emplace_back(name, was != nullptr ? std::optional<std::string>(was) : std::nullopt);
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : m_listSaved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // A copy would put the old values back a second time, possibly after another test had changed
    // them.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_listSaved;
};

// Without a display SDL quietly takes a driver that shows nothing; a window there would run
// the game at full speed for nobody. Asked for by name, those drivers are the caller's choice.
TEST(SdlBackend, AWindowIsRefusedOnADriverThatShowsNothingUnlessItWasAskedFor) {
    {
        // Must stand before Create, which is when SDL chooses its driver. Being declared first it
        // is also destroyed last, so the backend is gone before the variables return.
        const ScopedEnv env{{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
        SdlOptions options;
        options.bAudio = false;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        // Removing the variables does not rule out a display, as some drivers do not depend on
        // them. A real driver makes the refusal impossible to test, and the skip leaves the whole
        // test at this point; a silent driver is a failure.
        if (backend != nullptr) {
            const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
            ASSERT_TRUE(driver != "offscreen" && driver != "dummy") << "a window opened on " << driver;
            GTEST_SKIP() << "a display answered without DISPLAY, through " << driver;
        }
        // Comparing rfind from position 0 with 0 tests for a prefix. Two are accepted because SDL
        // may fail to start by itself, or may start on a silent driver that the backend then turns
        // down.
        EXPECT_TRUE(error.rfind("no display: ", 0) == 0 || error.rfind("cannot start SDL: ", 0) == 0) << error;
    }
    {
        // The same silent driver, now named by the caller, has to be accepted.
        const ScopedEnv env{{"SDL_VIDEODRIVER", "dummy"}};
        SdlOptions options;
        options.bAudio = false;
        std::string error;
        EXPECT_NE(SdlBackend::Create(options, &error), nullptr) << error;
    }
    // Screenshots need no display whichever driver SDL would take.
    const ScopedEnv env{{"SDL_VIDEODRIVER", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}};
    SdlOptions options;
    options.bOffscreen = true;
    std::string error;
    EXPECT_NE(SdlBackend::Create(options, &error), nullptr) << error;
}

// The measuring programs' window: with no driver named and no display, a window opens on the
// dummy driver and is drawn by our canvas; a driver the user named stays theirs.
TEST(SdlBackend, MeasuringProgramsDrawOnTheCanvasWithoutADisplay) {
    {
        const ScopedEnv env{{"SDL_VIDEODRIVER", nullptr}, {"SDL_AUDIODRIVER", nullptr}, {"DISPLAY", nullptr},
                            {"WAYLAND_DISPLAY", nullptr}};
        SdlBackend::PreferDummyDrivers();
        SdlOptions options;
        options.bAudio = false;
        options.nWindowW = 768;
        options.nWindowH = 1280;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
        EXPECT_TRUE(backend->DrawsOnCanvas());
    }
    const ScopedEnv env{{"SDL_VIDEODRIVER", "x11"}};
    SdlBackend::PreferDummyDrivers();
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "x11");
}

// In a window a sprite that grows is drawn from its smaller raster while a worker makes the
// larger one, which the next frames use; if the sprite is gone before that is done, the
// work is dropped rather than put where the sprite was.
TEST(SdlBackend, AWindowMakesAGrowingImageLargerInTheBackgroundAndDropsItWithTheImage) {
    const auto dir = std::filesystem::temp_directory_path() / ("coral_grow_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "art");
    std::ofstream(dir / "art" / "disc.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                             << R"(<circle cx="50" cy="50" r="50" fill="#40a0e0"/></svg>)";
    AssetFolder assets(dir);
    SdlOptions options;
    options.bAudio = false;
    // The window has the size of the portrait layout, for which ComputeViewport gives scale 1, so
    // the later growth comes from the object's own scale.
    options.nWindowW = 768;
    options.nWindowH = 1280;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    ASSERT_NE(backend, nullptr) << error;
    // The first round keeps the sprite and expects the larger raster; the second destroys the
    // engine while that work may still be pending. Both use one backend whose count runs on, so
    // the starting count is read afresh each time.
    for (const bool keep : {true, false}) {
        // Declared outside the inner block because the second round compares it after the engine,
        // and the sprite with it, is gone.
        std::size_t before = 0;
        {
            Engine engine(*backend, assets);
            engine.RegisterScene("Grow", [](Scene& s, SceneLoadSteps&) {
                s.CreateObject("disc").AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/disc"));
            });
            ASSERT_TRUE(engine.LoadScene("Grow"));
            // This frame makes the raster for the original size. Reading the count after it leaves
            // just the larger raster to be counted.
            backend->Render(engine);
            before = backend->ImagesRasterised();
            engine.CurrentScene()->Find("disc")->SetLocalScale(Vec2{3.0F, 3.0F});
            // At three times the size the existing raster is too small, so this frame asks for the
            // larger one.
            backend->Render(engine);
            if (keep) {
                EXPECT_EQ(backend->ImagesRasterised(), before + 1);
                backend->Render(engine);
                // An unchanged count shows that the frame found the larger raster and did not ask
                // for it again.
                EXPECT_EQ(backend->ImagesRasterised(), before + 1) << "the larger raster is used";
            }
        }
        if (!keep) {
            EXPECT_EQ(backend->ImagesRasterised(), before) << "the work for a dropped image is dropped";
        }
    }
    std::filesystem::remove_all(dir);
}

// Puts a digit image it loaded in its creation step onto a renderer in its start step, the
// way the number displays do.
class LateDigit : public Component {
public:
    // The renderer is held by plain pointer and not owned, so it must live as long as this
    // component. Build puts both on the same object.
    explicit LateDigit(SpriteRenderer& target) : m_pTarget(&target) {}

protected:
    // At this stage the sprite is loaded but sits on no renderer, so a search through the
    // renderers alone would miss it.
    void Awake() override { m_spDigit = GetEngine().GetResources().LoadSprite("art/digit"); }
    void Start() override { m_pTarget->SetSprite(m_spDigit); }

private:
    SpriteRenderer* m_pTarget;
    std::shared_ptr<Sprite> m_spDigit;
};

// Writes the art for a scene in which images are reached in different ways, and builds that scene.
// Tests share the folder through dir, which exists from SetUp to TearDown.
class PreparedScene : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("coral_prep_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "art");
        auto svg = [&](const char* name, int w, int h, const char* fill) {
            std::ofstream(dir / "art" / (std::string(name) + ".svg"))
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\"><rect width=\""
                << w << "\" height=\"" << h << "\" fill=\"" << fill << "\"/></svg>";
        };
        // These names have to match the art paths that Build and the animation use.
        for (const char* name : {"sea", "reel", "fish_a", "fish_b", "template", "digit", "button", "menu"})
            svg(name, 120, 80, "#3080c0");
        // The sprite changes to the second frame at 0.5, and the scale falls from 2.5 to 2 over
        // the length of 1. The starting pose is therefore the largest, and a raster made for it
        // also serves the later, smaller sizes.
        std::ofstream(dir / "art" / "fish.json") << R"({"states": {"swim": {"length": 1, "loop": true, "tracks": [
            {"path": "body", "property": "sprite", "keys": [[0, "art/fish_a"], [0.5, "art/fish_b"]]},
            {"path": "body", "property": "scale", "keys": [[0, 2.5], [1, 2]]}]}}})";
        std::ofstream(dir / "art" / "loading.json") << "{}";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static void Build(Scene& s) {
        Resources& res = s.GetEngine().GetResources();
        s.CreateObject("sea").AddComponent<SpriteRenderer>(res.LoadSprite("art/sea"));
        GameObject& big = s.CreateObject("scaled parent");
        // The child has no scale of its own, so its 120 x 80 image is shown at 360 x 240.
        // Preparing it by its local scale would give too small a raster.
        big.SetLocalScale(Vec2{3.0F, 3.0F});
        s.CreateObject("reel", &big).AddComponent<SpriteRenderer>(res.LoadSprite("art/reel"));
        GameObject& fish = s.CreateObject("fish");
        // The renderer starts without a sprite; the animation supplies it, finding this child by
        // the path "body".
        s.CreateObject("body", &fish).AddComponent<SpriteRenderer>();
        fish.AddComponent<Animator>(res.LoadController("art/fish"));
        GameObject& hidden = s.CreateObject("template");
        hidden.SetActive(false);
        hidden.AddComponent<SpriteRenderer>(res.LoadSprite("art/template"));
        GameObject& number = s.CreateObject("number");
        // The inner call runs first, so the renderer exists before LateDigit takes a reference to
        // it.
        number.AddComponent<LateDigit>(number.AddComponent<SpriteRenderer>());
        auto& ui = s.CreateObject("button").AddComponent<SpriteRenderer>(res.LoadSprite("art/button"));
        ui.SetSortingLayer("UI");
    }

    std::filesystem::path dir;
};

// Every image a scene shows, now or later (hidden templates, animation frames in the pose
// they start in, digits loaded by a component), is rasterised while it loads.
TEST_F(PreparedScene, DrawingAFreshlyLoadedSceneRasterisesNothingMore) {
    AssetFolder assets(dir);
    SdlOptions options;
    options.bOffscreen = true;
    std::string error;
    auto backend = SdlBackend::Create(options, &error);
    ASSERT_NE(backend, nullptr) << error;
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    for (const bool async : {false, true}) {
        Engine engine(*backend, assets);  // its own images, rasterised afresh
        engine.RegisterScene("Main", [](Scene& s, SceneLoadSteps&) { Build(s); });
        engine.RegisterScene("Loading", [](Scene& s, SceneLoadSteps&) {
            s.CreateObject("menu").AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/menu"));
        });
        const auto shotFile = (dir / "shot.png").string();
        // Draws the current scene into a file and then returns the running count, so images made
        // by the drawing itself are included.
        auto drawn = [&] {
            EXPECT_TRUE(backend->SaveScreenshot(engine, shotFile, &error)) << error;
            return backend->ImagesRasterised();
        };
        ASSERT_TRUE(engine.LoadScene("Loading"));
        engine.Tick(1.0F / 60.0F);
        // Taken after the first scene has been drawn, so its menu image is not counted among those
        // of the main scene.
        const std::size_t before = drawn();
        if (async) {
            auto load = engine.LoadSceneAsync("Main");
            std::vector<float> progress;
            // Each tick moves the load on, and the progress is noted after it.
            while (!load->IsDone()) {
                engine.Tick(1.0F / 60.0F);
                progress.push_back(load->Progress());
            }
            // The images are made in the loader's steps, before it reports done.
            EXPECT_GT(backend->ImagesRasterised(), before + 5);
            // Progress may stand still but not go back, and at least two entries show that the
            // load was spread over several ticks.
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
            EXPECT_GE(progress.size(), 2U);
            engine.Tick(1.0F / 60.0F);  // it takes over
        } else {
            ASSERT_TRUE(engine.LoadScene("Main"));
        }
        ASSERT_EQ(engine.CurrentScene()->Name(), "Main");
        // The baseline for the steps below, read after loading and before the new scene's first
        // screenshot.
        const std::size_t loaded = backend->ImagesRasterised();
        EXPECT_GT(loaded, before) << async;
        Scene& s = *engine.CurrentScene();
        // The steps build on each other and must keep this order. After the first tick of 1/60,
        // another 0.5 brings the animation to about 0.517, past the key at 0.5 that shows the
        // second fish image.
        const Step steps[] = {
            {"first frame", [&] { engine.Tick(1.0F / 60.0F); }},
            {"second fish frame", [&] { engine.Tick(0.5F); }},
            {"template shown", [&] { s.Find("template")->SetActive(true); }},
        };
        for (const Step& st : steps) {
            st.act();
            // Each step is held against the count at load time, so one late raster fails that step
            // and those after it.
            EXPECT_EQ(drawn(), loaded) << st.name << (async ? " (async)" : "");
        }
    }
}

}  // namespace
}  // namespace coral
