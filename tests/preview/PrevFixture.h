#pragma once
// A headless engine with the creatures' part of the scene and a sound manager, seeded, and
// a frame loop that watches one creature: when its waves start and end, and whether anything
// of a wave is left behind in a pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "preview/Gaori.h"
#include "preview/GoldWhale.h"
#include "preview/Jellyfish.h"
#include "preview/PrevManage.h"
#include "preview/PrevScene.h"
#include "preview/Shark.h"
#include "preview/Turtle.h"
#include "preview/Whale.h"
#include "reward/SoundManage.h"
#include "shell/Main.h"

namespace coral::test {

// Preview codes as the spin controller passes them.
inline constexpr int JELLYFISH = 0, TURTLE = 1, SHARK = 2, WHALE = 3, GOLD_WHALE = 4, GAORI = 5, NIGHT = 6;

// What one series looked like, frame by frame.
struct SeriesRun {
    int nWaves = 0;
    std::vector<int> listWaveFrames;  // frames each wave was on screen
    std::vector<int> listGapFrames;   // frames from a wave's end to the next one's start
    int nFrames = 0;
    bool bOver = false;               // the creature reported over before the frame limit
    bool bLeftInPause = false;        // objects above the resting count during a pause
    bool bEndTextEarly = false;       // the end text showed up before the last wave ended
};

class PrevFixture : public ::testing::Test {
protected:
    // 1/16 s is exact in binary, so a pause of P whole seconds is exactly 16 P + 1 frames.
    static constexpr float DT = 1.0F / 16.0F;

    ~PrevFixture() override {
        engine.reset();  // the scene's components go before the folder they read from
        SoundManage::g_Sound = nullptr;
    }

    // Sound clips by index and length in seconds; any other index stays silent.
    void SetClip(int index, float seconds) {
        const auto n = static_cast<std::size_t>(seconds * 1000.0F);
        if (clips.size() <= static_cast<std::size_t>(index)) clips.resize(static_cast<std::size_t>(index) + 1);
        clips[static_cast<std::size_t>(index)] =
            std::make_shared<AudioClip>("test/sfx", std::vector<std::int16_t>(n, 0), 1000, 1);
    }

    // Builds the scene on `assetDir` and runs its first frame (the start steps).
    void Load(std::uint64_t seed, const std::filesystem::path& assetDir = TEST_ASSET_DIR) {
        engine.reset();
        SoundManage::g_Sound = nullptr;
        clips.resize(SoundManage::SFX_DEFAULT_COUNT);
        assets = std::make_unique<AssetFolder>(assetDir);
        engine = std::make_unique<Engine>(backend, *assets);
        engine->RegisterScene("Prev", [this](Scene& s, SceneLoadSteps&) {
            parts = SceneParts{};
            GameObject& sound = s.CreateObject("Sound");
            auto& manager = sound.AddComponent<SoundManage>();
            manager.m_sfx = clips;
            manager.SetExecutionOrder(-90);
            parts.Add("Sound", sound);
            BuildPrevPart(s, parts);
        });
        engine->LoadScene("Prev");
        scene = engine->CurrentScene();
        prev = parts.Get("Prev").GetComponent<PrevManage>();
        Frames(1);
        RandomSource::Global().Reseed(seed);
        Main::ClearLog();
        nRest = Objects();
    }

    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine->Tick(dt);
    }
    // Copies are made at the top level, each one creature with its picture inside.
    std::size_t Objects() const { return scene->Roots().size(); }

    Jellyfish& Jelly() const { return *prev->m_Jellyfish; }
    Turtle& Turt() const { return *prev->m_Turtle; }
    Shark& Shk() const { return *prev->m_Shark; }
    Whale& Wh() const { return *prev->m_Whale; }
    GoldWhale& Gold() const { return *prev->m_GoldWhale; }
    Gaori& Ray() const { return *prev->m_Gaori; }
    PrevSeries& Series(int code) const {
        switch (code) {
            case JELLYFISH: return Jelly();
            case TURTLE: return Turt();
            case SHARK: return Shk();
            case WHALE: return Wh();
            default: return Gold();
        }
    }

    // The real flag of the running series (the shark takes none).
    bool RealFlag(int code) const {
        switch (code) {
            case JELLYFISH: return Jelly().m_bReal;
            case TURTLE: return Turt().m_bReal;
            case WHALE: return Wh().m_bReal;
            default: return Gold().m_bReal;
        }
    }

    // The channel of a sound index (the manager's channels sit on its object in index order).
    AudioSource& Channel(int index) const {
        auto list = parts.Get("Sound").GetComponentsInChildren<AudioSource>(true);
        return *list.at(static_cast<std::size_t>(index));
    }

    // Lines of the log panel that carry exactly this message.
    static int LogCount(std::string_view text) {
        const std::string& log = Main::LogText();
        const std::string line = "] " + std::string(text) + "\n";
        int n = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
        return n;
    }

    // Starts a series through the director and runs it until the creature is over.
    SeriesRun RunSeries(int code, bool real, std::string_view endText, int limit = 20000) {
        PrevSeries& c = Series(code);
        SeriesRun run;
        prev->Begin(code, real);
        bool playing = c.m_bPlay;
        run.nWaves = playing ? 1 : 0;
        int since = 0;
        while (!c.IsOver() && run.nFrames < limit) {
            Frames(1);
            ++run.nFrames;
            ++since;
            if (playing != c.m_bPlay) {
                (playing ? run.listWaveFrames : run.listGapFrames).push_back(since);
                since = 0;
                if (c.m_bPlay) ++run.nWaves;
                playing = c.m_bPlay;
            }
            if (!c.m_bPlay && Objects() != nRest) run.bLeftInPause = true;
            if (!c.IsOver() && LogCount(endText) != 0) run.bEndTextEarly = true;
        }
        run.bOver = c.IsOver();
        return run;
    }

    // The scene with its sharks on clips of known lengths (shark k swims for 4.5 + 0.1 k
    // seconds), or on none at all.
    void LoadSharks(std::uint64_t seed, bool withClips = true) {
        Load(seed);
        for (std::size_t k = 0; k < Shark::COUNT; ++k) {
            auto* anim = Shk().m_objShark[k]->GetComponent<Animator>();
            ASSERT_NE(anim, nullptr);
            anim->SetController(withClips ? SwimClip(SharkLength(k)) : nullptr);
        }
    }
    static float SharkLength(std::size_t k) { return 4.5F + 0.1F * static_cast<float>(k); }

    // A one-state controller whose clip swims "body" across in `seconds`, played once.
    static std::shared_ptr<const AnimatorController> SwimClip(float seconds) {
        auto clip = std::make_shared<AnimationClip>("swim", seconds, false);
        AnimTrack track;
        track.strPath = "body";
        track.eProperty = AnimProperty::PosX;
        track.listKeys = {{0.0F, -620.0F}, {seconds, 620.0F}};
        clip->AddTrack(std::move(track));
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("swim", clip);
        controller->SetDefaultState("swim");
        return controller;
    }

    HeadlessBackend backend{DT};
    std::vector<std::shared_ptr<const AudioClip>> clips;
    std::unique_ptr<AssetFolder> assets;
    std::unique_ptr<Engine> engine;
    SceneParts parts;
    Scene* scene = nullptr;
    PrevManage* prev = nullptr;
    std::size_t nRest = 0;  // the scene's object count with nothing swimming
};

}  // namespace coral::test
