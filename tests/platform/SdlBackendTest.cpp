#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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
    if (!audio) GTEST_SKIP() << "no audio device: " << error;
    auto clip = Synthesise("beep", {{0.0F, 0.5F, 440.0F, 440.0F, 0.5F, 0.01F, 0.01F, Tone::Wave::Sine}});
    const int loop = audio->Play(*clip, true, 1.0F);
    EXPECT_GT(loop, 0);
    std::vector<int> voices;
    for (int i = 0; i < 80; ++i) voices.push_back(audio->Play(*clip, false, 0.5F));
    // All mixer channels busy: the rest are not heard, and say so with voice 0.
    EXPECT_GT(std::count(voices.begin(), voices.end(), 0), 0);
    audio->Stop(loop);
    audio->SetVolume(loop, 0.2F);  // a stopped voice is left alone
    for (int v : voices) audio->Stop(v);
    EXPECT_GT(audio->Play(*clip, false, 1.0F), 0);  // the channels are free again
}

TEST(SdlBackend, MissingFontAndBrokenArtDrawWhatTheyCanWithoutCrashing) {
    const auto dir = std::filesystem::temp_directory_path() / ("coral_art_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "art");
    // A file that passes for an SVG by its header but is no drawing.
    std::ofstream(dir / "art" / "odd.svg") << R"(<svg width="10" height="10"><rect width="oops" fill=></svg)";
    AssetFolder assets(dir);
    {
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
            obj.AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/odd"));
            obj.AddComponent<SpriteRenderer>(s.GetEngine().GetResources().LoadSprite("art/absent"));
        });
        ASSERT_TRUE(engine.LoadScene("Bad"));
        engine.Run(0.1);
        EXPECT_TRUE(backend->SaveScreenshot(engine, (dir / "shot.png").string(), &error)) << error;
        EXPECT_FALSE(backend->SaveScreenshot(engine, (dir / "no" / "such" / "dir.png").string(), &error));
        EXPECT_NE(error.find("cannot write"), std::string::npos);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace coral
