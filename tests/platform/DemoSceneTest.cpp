/*
 * Runs the demo scene from end to end, once without a display and once through the SDL back end.
 * The headless run lets time pass, taps the button and reads the director's statistics to see that
 * bubbles are made, destroyed and heard. The other run saves a screenshot, loads it again and
 * compares single pixels with the colours expected where layers overlap, then counts light pixels
 * where the title stands.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>

#include "app/DemoScene.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"

namespace coral {
namespace {

// Call it only once a scene holding an object tagged "Demo" is loaded, as the result refers into
// that scene.
DemoDirector& Director(Engine& engine) {
    GameObject* obj = engine.CurrentScene()->FindWithTag("Demo");
    EXPECT_NE(obj, nullptr);
    return *obj->GetComponent<DemoDirector>();
}

TEST(DemoScene, RunsHeadlessCopyingAndDestroyingBubblesWithItsSounds) {
    HeadlessBackend backend;
    AssetFolder assets(TEST_ASSET_DIR);
    Engine engine(backend, assets);
    RegisterDemoScene(engine);
    ASSERT_TRUE(engine.LoadScene("Demo"));
    // The baseline for the last check, where each living bubble accounts for two objects above
    // this count.
    const std::size_t objectsAtStart = engine.CurrentScene()->Objects().size();
    engine.Run(10.0);
    // Tap the button: three bubbles, three pops at once.
    engine.GetInput().PointerDown({384.0F, 640.0F + 420.0F});
    // A tick between down and up lets the engine see the press and the release in separate frames.
    engine.Tick(1.0F / 60.0F);
    engine.GetInput().PointerUp({384.0F, 640.0F + 420.0F});
    engine.Tick(1.0F / 60.0F);
    const auto& stats = Director(engine).GetStats();
    EXPECT_EQ(stats.nClicks, 1);
    EXPECT_GE(stats.nSpawned, 19);
    // At most 7 bubbles may be alive, so all but 7 of those spawned must be gone by now.
    EXPECT_GE(stats.nDestroyed, stats.nSpawned - 7);
    EXPECT_LE(stats.nMaxAlive, 7);
    EXPECT_GE(stats.nMaxOverlap, 3);
    EXPECT_TRUE(stats.bLoopPlaying);
    // Destroyed copies are gone from the scene, not just hidden.
    EXPECT_EQ(engine.CurrentScene()->Objects().size(),
              objectsAtStart + 2 * static_cast<std::size_t>(Director(engine).Alive()));
}

// A point to look at and the colour expected on top there.
struct Probe {
    const char* name;
    float x, y;  // scene position
    Uint8 r, g, b;
};

TEST(DemoScene, TheScreenshotShowsTheLayersInOrderAndTheKoreanTitle) {
    AssetFolder assets(TEST_ASSET_DIR);
    // The process id keeps test runs going on at the same time from writing over each other's
    // picture.
    const auto file = std::filesystem::temp_directory_path() / ("coral_demo_" + std::to_string(::getpid()) + ".png");
    {
        SdlOptions options;
        options.bOffscreen = true;
        std::string error;
        auto backend = SdlBackend::Create(options, &error);
        ASSERT_NE(backend, nullptr) << error;
        Engine engine(*backend, assets);
        RegisterDemoScene(engine);
        ASSERT_TRUE(engine.LoadScene("Demo"));
        engine.Run(1.0);
        ASSERT_TRUE(backend->SaveScreenshot(engine, file.string(), &error)) << error;
    }
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any host, so px[0] to px[2]
    // below can be read as they are.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 768);
    EXPECT_EQ(png->h, 1280);
    auto pixel = [&](int x, int y) {
        // Rows are pitch bytes apart, which may be more than 4 * width.
        const auto* row = static_cast<const Uint8*>(png->pixels) + static_cast<std::ptrdiff_t>(y) * png->pitch;
        return row + static_cast<std::ptrdiff_t>(x) * 4;
    };
    const Probe probes[] = {
        {"Default only", DemoLayout::DEFAULT_ONLY_X, DemoLayout::DEFAULT_ONLY_Y, 0xe0, 0x50, 0x40},
        {"Reward over Default", DemoLayout::REWARD_OVER_DEFAULT_X, DemoLayout::REWARD_OVER_DEFAULT_Y, 0xf0, 0xc0, 0x20},
        {"Prev over both", DemoLayout::PREV_OVER_ALL_X, DemoLayout::PREV_OVER_ALL_Y, 0x80, 0x40, 0xc0},
        {"background", DemoLayout::BACKGROUND_X, DemoLayout::BACKGROUND_Y, 8, 43, 82},
    };
    for (const Probe& p : probes) {
        // The scene has its origin in the middle and y going up, the picture its origin at the top
        // left and y going down: scene (0, 100) is pixel (384, 540).
        const Uint8* px = pixel(static_cast<int>(p.x + 384.0F), static_cast<int>(640.0F - p.y));
        EXPECT_NEAR(px[0], p.r, 10) << p.name;
        EXPECT_NEAR(px[1], p.g, 10) << p.name;
        EXPECT_NEAR(px[2], p.b, 10) << p.name;
    }
    // The title is white Hangul across the top: many light pixels there, none elsewhere in
    // that band of open water.
    int light = 0;
    for (int y = 50; y < 110; ++y)
        for (int x = 150; x < 620; ++x)
            if (const Uint8* px = pixel(x, y); px[0] > 200 && px[1] > 200 && px[2] > 200) ++light;
    // The band holds 470 * 60 = 28200 pixels, so a little over 5 % must be light.
    EXPECT_GT(light, 1500);
    SDL_FreeSurface(png);
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace coral
