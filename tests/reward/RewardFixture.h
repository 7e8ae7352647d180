#pragma once
// The win presentation's part of the game scene with a sound manager beside it, on the
// headless back end at 64 frames a second: a frame time exact in binary, so a celebration's
// length comes out to the frame. Art comes from the build's asset folder; a clip the art
// does not have yet is stood in for by a small one of the length the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SceneTable.h"
#include "platform/headless/HeadlessBackend.h"
#include "reward/CommonEffect.h"
#include "reward/Dolphin.h"
#include "reward/RewardManage.h"
#include "reward/RewardScene.h"
#include "reward/SoundManage.h"
#include "reward/Star.h"
#include "reward/Target.h"

namespace coral::test {

inline std::shared_ptr<const AnimatorController> OnePlay(float length, bool loop = false) {
    const std::string l = std::to_string(length);
    const std::string json = R"({"default": "S", "states": {"S": {"length": )" + l + R"(, "loop": )" +
                             (loop ? "true" : "false") +
                             R"(, "tracks": [{"path": "body", "property": "x", "keys": [[0, -400], [)" + l +
                             R"(, 400]]}]}}})";
    std::string error;
    auto controller = AnimatorController::FromJson(json, [](std::string_view) { return nullptr; }, &error);
    EXPECT_NE(controller, nullptr) << error;
    return controller;
}

class RewardSceneTest : public ::testing::Test {
protected:
    static constexpr float DT = 1.0F / 64.0F;
    static constexpr int FPS = 64;

    RewardSceneTest() {
        engine.RegisterScene("Main", [this](Scene& scene, SceneLoadSteps&) {
            BuildRewardPart(scene, parts);
            auto& sound = scene.CreateObject("Sound").AddComponent<SoundManage>();
            sound.SetExecutionOrder(-90);
            // Silent half-second clips: the channels know when a sound is playing.
            for (int i = 0; i < SoundManage::SFX_DEFAULT_COUNT; ++i)
                sound.m_sfx.push_back(
                    std::make_shared<AudioClip>("sfx" + std::to_string(i), std::vector<std::int16_t>(11025), 22050, 1));
            auto* leap = parts.Get("Reward/Dolphin/Leap").GetComponent<Animator>();
            if (leap->Controller() == nullptr) leap->SetController(OnePlay(2.0F));
            auto* target = parts.Get("Reward/Target").GetComponent<Target>();
            if (!target->m_objAni[Target::ANI_WAIT] || !target->m_objAni[Target::ANI_HIT]) {
                target->m_objAni[Target::ANI_WAIT] = OnePlay(1.0F, true);
                target->m_objAni[Target::ANI_HIT] = OnePlay(0.5F);
            }
        });
        engine.LoadScene("Main");
        Frames(1);  // the start steps
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(DT);
    }

    RewardManage& Reward() const { return *parts.Get("Reward").GetComponent<RewardManage>(); }
    Dolphin& Joker() const { return *parts.Get("Reward/Dolphin").GetComponent<Dolphin>(); }
    Star& Stars() const { return *parts.Get("Reward/Star").GetComponent<Star>(); }
    Target& Targets() const { return *parts.Get("Reward/Target").GetComponent<Target>(); }
    CommonEffect& Effect() const { return *CommonEffect::g_Effect; }
    GameObject& Obj(const std::string& name) const { return parts.Get(name); }
    bool Lit() const { return Obj("Effect/BackLight").ActiveSelf(); }

    // Names (paths below the top) of everything shown under the celebrations and the effects,
    // apart from the objects that only carry the components.
    std::vector<std::string> ShownPictures() const {
        std::vector<std::string> out;
        auto walk = [&](auto& self, const GameObject& obj, const std::string& path) -> void {
            for (const GameObject* child : obj.Children()) {
                const std::string p = path + "/" + child->Name();
                static const std::vector<std::string> holders = {"Reward/Dolphin", "Reward/Bar", "Reward/Seven",
                                                                 "Reward/Star", "Reward/Target"};
                const bool holder = std::find(holders.begin(), holders.end(), p) != holders.end();
                if (child->ActiveInHierarchy() && !holder) out.push_back(p);
                self(self, *child, p);
            }
        };
        walk(walk, Obj("Reward"), "Reward");
        walk(walk, Obj("Effect"), "Effect");
        return out;
    }

    HeadlessBackend backend{DT};
    AssetFolder assets{TEST_ASSET_DIR};
    SceneParts parts;
    Engine engine{backend, assets};
};

}  // namespace coral::test
