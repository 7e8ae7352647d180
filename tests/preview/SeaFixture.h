#pragma once
// The sea part of the game scene on the headless back end, with a sound manager whose clips
// have lengths the tests know, so what is playing can be read off the channels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SceneTable.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "preview/BGManage.h"
#include "preview/Fish.h"
#include "preview/FishManage.h"
#include "preview/Gaori.h"
#include "preview/SeaScene.h"
#include "preview/Submarine.h"
#include "reward/SoundManage.h"
#include "shell/Main.h"

namespace coral::test {

class SeaFixture : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 60.0F;
    static constexpr float TRACK_LENGTH = 2.0F;  // every background track

    SeaFixture() {
        engine.RegisterScene("Sea", [this](Scene& s, SceneLoadSteps&) {
            GameObject& sound = s.CreateObject("Sound");
            auto& manage = sound.AddComponent<SoundManage>();
            manage.SetExecutionOrder(-90);
            for (int i = 0; i < SoundManage::SFX_DEFAULT_COUNT; ++i) {
                const float length = i <= SoundManage::SFX_BG3 ? TRACK_LENGTH : 0.5F;
                manage.m_sfx.push_back(Synthesise("sfx" + std::to_string(i), {Tone{0.0F, length}}, 8000));
            }
            m_pSoundObject = &sound;
            if (beforeSea) beforeSea(s);
            BuildSeaPart(s, parts);
            bg = parts.Get("BG").GetComponent<BGManage>();
            fish = parts.Get("BG/Fish").GetComponent<FishManage>();
            sub = parts.Get("Submarine").GetComponent<Submarine>();
            if (before) before();
        });
    }
    // Builds a fresh sea (`before` may change the wiring first) and runs no frame yet.
    void Load(std::uint64_t seed = 7) {
        RandomSource::Global().Reseed(seed);
        Main::ClearLog();
        parts = SceneParts{};
        engine.LoadScene("Sea");
    }
    void TearDown() override { Main::ClearLog(); }

    void Frames(int n, float dt = DT) {
        for (int i = 0; i < n; ++i) engine.Tick(dt);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / DT + 0.5F)); }

    // The channel of a sound index (the manager makes them in index order on its object).
    AudioSource& Channel(int index) const {
        auto channels = m_pSoundObject->GetComponentsInChildren<AudioSource>(true);
        return *channels.at(static_cast<std::size_t>(index));
    }
    bool Playing(int index) const { return Channel(index).IsPlaying(); }
    static bool Logged(std::string_view text) { return Main::LogText().find(text) != std::string::npos; }

    HeadlessBackend backend{DT};
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    SceneParts parts;
    std::function<void(Scene&)> beforeSea;  // parts built before the sea, as the creatures are
    std::function<void()> before;
    BGManage* bg = nullptr;
    FishManage* fish = nullptr;
    Submarine* sub = nullptr;

private:
    GameObject* m_pSoundObject = nullptr;
};

}  // namespace coral::test
