// coral: the game. Until the game's scenes arrive it runs the engine's demonstration scene,
// in a window, headless (for tests and fast runs) or off-screen into a PNG screenshot.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/DemoScene.h"
#include "platform/Engine.h"
#include "platform/Files.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/sdl/SdlBackend.h"

namespace {

struct Options {
    std::string strDataDir;
    std::string strAssets;
    std::optional<std::uint64_t> nSeed;
    bool bHeadless = false;
    std::string strScreenshot;
    double dSeconds = -1.0;
    double dFps = 60.0;
    std::string strScene = "Demo";
    bool bFullScreen = false;
    bool bSilent = false;
};

void RegisterScenes(coral::Engine& engine) {
    // The game's scenes ("Loading", "Main") are registered here the same way.
    coral::RegisterDemoScene(engine);
}

nlohmann::json Summary(coral::Engine& engine, const char* backend, double wallSeconds) {
    nlohmann::json out;
    out["backend"] = backend;
    out["frames"] = engine.FrameCount();
    out["game_seconds"] = engine.GameTime();
    out["wall_seconds"] = wallSeconds;
    if (coral::Scene* scene = engine.CurrentScene()) {
        out["scene"] = scene->Name();
        out["objects"] = scene->Objects().size();
        if (coral::GameObject* demo = scene->FindWithTag("Demo"))
            if (auto* dir = demo->GetComponent<coral::DemoDirector>()) {
                const auto& s = dir->GetStats();
                out["demo"] = {{"bubbles_spawned", s.nSpawned}, {"button_presses", s.nClicks}, {"bubbles_destroyed", s.nDestroyed},
                               {"bubbles_alive", dir->Alive()}, {"max_alive", s.nMaxAlive},
                               {"max_overlapping_one_shots", s.nMaxOverlap}, {"loop_playing", s.bLoopPlaying}};
            }
    }
    return out;
}

int RunGame(const Options& opt) {
    if (!opt.strAssets.empty()) coral::AssetFolder::SetGlobalRoot(opt.strAssets);
    if (opt.nSeed) coral::RandomSource::Global().Reseed(*opt.nSeed);
    if (!opt.strDataDir.empty()) coral::DataFolder::SetGlobalRoot(opt.strDataDir);

    const auto wallStart = std::chrono::steady_clock::now();
    auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(); };

    if (opt.bHeadless) {
        coral::HeadlessBackend backend(static_cast<float>(1.0 / opt.dFps));
        coral::Engine engine(backend);
        RegisterScenes(engine);
        if (!engine.LoadScene(opt.strScene)) return 2;
        engine.Run(opt.dSeconds);
        std::cout << Summary(engine, backend.Name(), wall()).dump() << "\n";
        return 0;
    }

    coral::SdlOptions sdl;
    sdl.bOffscreen = !opt.strScreenshot.empty();
    sdl.bAllowFullScreen = opt.bFullScreen;
    sdl.bAudio = !opt.bSilent;
    std::string error;
    auto backend = coral::SdlBackend::Create(sdl, &error);
    if (!backend) {
        std::fprintf(stderr, "coral: %s\n", error.c_str());
        return 1;
    }
    if (opt.strDataDir.empty())
        if (auto pref = coral::SdlBackend::PrefPath()) coral::DataFolder::SetGlobalRoot(*pref);
    int code = 0;
    {
        coral::Engine engine(*backend);  // goes before the back end: its textures are the renderer's
        RegisterScenes(engine);
        if (!engine.LoadScene(opt.strScene)) return 2;
        engine.Run(opt.dSeconds);
        if (opt.strScreenshot.empty() && opt.dSeconds >= 0.0)
            std::cout << Summary(engine, backend->Name(), wall()).dump() << "\n";
        if (!opt.strScreenshot.empty()) {
            if (backend->SaveScreenshot(engine, opt.strScreenshot, &error)) {
                std::cout << Summary(engine, backend->Name(), wall()).dump() << "\n";
            } else {
                std::fprintf(stderr, "coral: %s\n", error.c_str());
                code = 1;
            }
        }
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Coral Reels"};
    Options opt;
    app.add_option("--data-dir", opt.strDataDir, "writable folder for the saved game (default: the system's per-user folder)");
    app.add_option("--assets", opt.strAssets, "folder of the game's assets")->check(CLI::ExistingDirectory);
    app.add_option("--seed", opt.nSeed, "seed every random draw, for a reproducible run");
    auto* headless = app.add_flag("--headless", opt.bHeadless, "run without a window, sound or drawing");
    auto* shot = app.add_option("--screenshot", opt.strScreenshot, "draw off-screen and write the last frame as PNG");
    auto* seconds = app.add_option("--seconds", opt.dSeconds, "seconds of game time to run, then stop")
                        ->check(CLI::Range(0.0, 1.0e7));
    app.add_option("--fps", opt.dFps, "frames per second of the headless run")->check(CLI::Range(1.0, 100000.0))->needs(headless);
    app.add_option("--scene", opt.strScene, "scene to start");
    app.add_flag("--fullscreen", opt.bFullScreen, "let the game switch a desktop window to full screen");
    app.add_flag("--silent", opt.bSilent, "do not open the audio device");
    headless->excludes(shot);
    try {
        app.parse(argc, argv);
        if ((opt.bHeadless || !opt.strScreenshot.empty()) && seconds->count() == 0)
            throw CLI::RequiredError("--seconds (with --headless or --screenshot)");
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    try {
        return RunGame(opt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coral: %s\n", e.what());
        return 1;
    }
}
