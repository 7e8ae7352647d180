#include "reels/ReelLine.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SpriteRenderer.h"
#include "platform/headless/HeadlessBackend.h"
#include "reward/SoundManage.h"

namespace coral {
namespace {

using State = ReelLine::REEL_STATE;

std::shared_ptr<const AnimatorController> Controller(const std::string& state, float length, bool loop) {
    auto c = std::make_shared<AnimatorController>();
    c->AddState(state, std::make_shared<AnimationClip>(state, length, loop));
    c->SetDefaultState(state);
    return c;
}

// One reel of six symbol objects on a headless engine, with the stop sound on a real channel.
class ReelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
            normal[static_cast<std::size_t>(s)] = Controller("IDLE", 1.0F, true);
            bingo[static_cast<std::size_t>(s)] = Controller("PLAY", 0.8F, false);
        }
        engine.RegisterScene("Test", [this](Scene& scene, SceneLoadSteps&) { Build(scene); });
        engine.LoadScene("Test");
        engine.Tick(DT);  // the start steps
    }
    void TearDown() override { SoundManage::g_Sound = nullptr; }

    void Build(Scene& scene) {
        GameObject& sound = scene.CreateObject("Sound");
        auto& sm = sound.AddComponent<SoundManage>();
        for (int i = 0; i < SoundManage::SFX_DEFAULT_COUNT; ++i)
            sm.m_sfx.push_back(Synthesise("t" + std::to_string(i), {{0.0F, 0.2F, 440.0F, 440.0F, 0.5F, 0.0F, 0.0F, Tone::Wave::Sine}}));
        GameObject& obj = scene.CreateObject("Reel");
        reel = &obj.AddComponent<ReelLine>();
        for (int i = 0; i < ReelLine::REEL_COUNT; ++i) {
            GameObject& sym = scene.CreateObject("Sym" + std::to_string(i), &obj);
            sym.AddComponent<SpriteRenderer>();
            sym.AddComponent<Animator>();
            reel->m_objReel[static_cast<std::size_t>(i)] = &sym;
        }
        reel->Init(reelNo, normal, bingo, random);
    }

    struct Run {
        int frames = 0;
        int maxSpeedFrames = 0;     // frames begun in MAX_SPEED
        int waitSteps = 0;          // scroll steps taken while in WAIT_STOP
        int stopSteps = 0;          // scroll steps taken while in STOPING
        int maxStepsPerFrame = 0;
        float minY = 0.0F;
        bool soundOnStop = false;
    };

    // Ticks until the reel stands still, watching each frame.
    Run Spin(int result, int last, float dt) {
        Run run;
        reel->Begin(result, last);
        while (reel->m_bPlay && run.frames < 5000) {
            const State before = reel->m_State;
            const int index = reel->m_nReelIndex;
            engine.Tick(dt);
            ++run.frames;
            if (before == State::MAX_SPEED) ++run.maxSpeedFrames;
            // The jump out of MAX_SPEED is a change of what is shown, not a scroll step.
            const int steps = before == State::MAX_SPEED ? 0 : (index - reel->m_nReelIndex + 18) % 18;
            run.maxStepsPerFrame = std::max(run.maxStepsPerFrame, steps);
            if (before == State::WAIT_STOP) run.waitSteps += steps;
            if (before == State::STOPING) run.stopSteps += steps;
            run.minY = std::min(run.minY, reel->m_fY);
        }
        run.soundOnStop = !SoundManage::g_Sound->IsOver(SoundManage::SFX_REEL_STOP);
        return run;
    }

    void ExpectAtRest(int result) {
        EXPECT_FALSE(reel->m_bPlay);
        EXPECT_TRUE(reel->IsStop());
        EXPECT_EQ(reel->m_nReelIndex, result);
        EXPECT_EQ(reel->m_fY, 0.0F);
        for (int i = 0; i < ReelLine::REEL_COUNT; ++i) {
            const Vec3 p = reel->m_objReel[static_cast<std::size_t>(i)]->LocalPosition();
            EXPECT_EQ(p.x, static_cast<float>(-225 + 150 * reelNo));
            EXPECT_EQ(p.y, static_cast<float>(15 - 110 * i));
        }
        // Objects 2, 3, 4 are the visible rows: the target and the two below it on the strip.
        for (int row = 0; row < 3; ++row) EXPECT_EQ(reel->GetReel(row + 2), Define::GetReel(reelNo, result + row));
    }

    static constexpr float DT = 1.0F / 60.0F;
    int reelNo = 2;
    ReelLine::Controllers normal{};
    ReelLine::Controllers bingo{};
    RandomSource random{11};
    HeadlessBackend backend;
    AssetFolder assets{TEST_ASSET_DIR};
    Engine engine{backend, assets};
    ReelLine* reel = nullptr;
};

// Each symbol's animation shows its own picture; one symbol's animation is missing. Wherever
// the reel stops, and whatever the cells showed before, a cell shows the symbol the strip has
// there, or nothing.
TEST_F(ReelFixture, ACellWithoutItsSymbolsArtShowsNoOtherSymbol) {
    std::array<std::shared_ptr<Sprite>, Define::REEL_SYMBOL_COUNT> pictures;
    for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s) {
        const auto u = static_cast<std::size_t>(s);
        pictures[u] = std::make_shared<Sprite>("sym_" + std::to_string(s), std::vector<std::uint8_t>{}, Vec2{140.0F, 110.0F});
        auto clip = std::make_shared<AnimationClip>("IDLE", 1.0F, true);
        AnimTrack frame;
        frame.eProperty = AnimProperty::SpriteFrame;
        frame.listKeys = {{0.0F, 0.0F}};
        frame.listSprites = {pictures[u]};
        clip->AddTrack(std::move(frame));
        auto c = std::make_shared<AnimatorController>();
        c->AddState("IDLE", clip);
        c->SetDefaultState("IDLE");
        normal[u] = c;
    }
    const int missing = Define::GetReel(reelNo, 0);  // a symbol this strip has
    normal[static_cast<std::size_t>(missing)] = nullptr;
    reel->m_aniReelNormal = normal;
    int placeholders = 0;
    for (int target = 0; target < Define::REEL_LINE_COUNT; ++target) {
        Spin((target * 7) % Define::REEL_LINE_COUNT, 1, DT);
        engine.Tick(DT);
        for (int i = 0; i < ReelLine::REEL_COUNT; ++i) {
            const int symbol = reel->GetReel(i);
            const Sprite* shown = reel->m_objReel[static_cast<std::size_t>(i)]->GetComponent<SpriteRenderer>()->GetSprite().get();
            if (symbol == missing) {
                EXPECT_EQ(shown, nullptr) << "cell " << i << " shows " << (shown ? shown->Path() : "") << " for the missing symbol";
                ++placeholders;
            } else {
                EXPECT_EQ(shown, pictures[static_cast<std::size_t>(symbol)].get()) << "cell " << i;
            }
        }
    }
    EXPECT_GT(placeholders, 0);
}

TEST_F(ReelFixture, InitPlacesTheSixObjectsAtRestOnItsOwnStrip) {
    EXPECT_EQ(reel->m_nReelLine, &Define::REEL_LINE3);
    EXPECT_GE(reel->m_nReelIndex, 0);
    EXPECT_LT(reel->m_nReelIndex, 18);
    ExpectAtRest(reel->m_nReelIndex);
    for (int i = 0; i < ReelLine::REEL_COUNT; ++i) {
        auto* obj = reel->m_objReel[static_cast<std::size_t>(i)];
        EXPECT_EQ(obj->GetComponent<Animator>()->Controller(), normal[static_cast<std::size_t>(reel->GetReel(i))]);
        EXPECT_EQ(obj->GetComponent<SpriteRenderer>()->SortingOrder(), i);
    }
}

TEST_F(ReelFixture, BeginMovesNothingUntilTheFirstFrame) {
    reel->m_nReelIndex = 7;
    reel->SetReel();
    reel->SetCoord();
    reel->Begin(3, 4);
    EXPECT_TRUE(reel->m_bPlay);
    EXPECT_EQ(reel->m_State, State::START);
    EXPECT_EQ(reel->m_fSpeed, 500.0F);
    EXPECT_EQ(reel->m_nBeginSeq, 0);
    EXPECT_EQ(reel->m_nReelIndex, 7);
    EXPECT_EQ(reel->m_fY, 0.0F);
}

// Full speed is held longer by the later reels of the staggered start, and longest by a
// re-spin; the landing is the same for all. At 60 frames a second each hold is its seconds
// to the frame: 0.5, 0.7, 0.9, 1.1 and 1.3 s.
struct Hold {
    int last;
    int frames;
};

TEST_F(ReelFixture, EachHoldAtFullSpeedLastsItsSecondsToTheFrame) {
    for (const Hold h : {Hold{4, 30}, Hold{3, 42}, Hold{2, 54}, Hold{1, 66}, Hold{0, 78}}) {
        SCOPED_TRACE("last " + std::to_string(h.last));
        const Run run = Spin(5, h.last, DT);
        ExpectAtRest(5);
        EXPECT_EQ(run.maxSpeedFrames, h.frames);
    }
}

TEST_F(ReelFixture, StopsExactlyOnEveryTargetFromEveryStartAt60Fps) {
    for (const Hold h : {Hold{4, 30}, Hold{1, 66}, Hold{0, 78}}) {
        for (int start = 0; start < 18; ++start) {
            for (int target = 0; target < 18; ++target) {
                SCOPED_TRACE("last " + std::to_string(h.last) + " start " + std::to_string(start) + " target " +
                             std::to_string(target));
                reel->m_nReelIndex = start;
                reel->SetReel();
                const Run run = Spin(target, h.last, DT);
                ExpectAtRest(target);
                EXPECT_EQ(run.maxSpeedFrames, h.frames);
                EXPECT_EQ(run.waitSteps, 18);  // exactly one revolution
                EXPECT_EQ(run.stopSteps, 5);   // landing on the fifth decelerating step
                EXPECT_EQ(run.maxStepsPerFrame, 1);
                EXPECT_TRUE(run.soundOnStop);
                EXPECT_EQ(reel->m_State, State::STOPING);  // it stays there at rest
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST_F(ReelFixture, StopsExactlyOnEveryTargetWithFramesLongerThanOneStep) {
    // 0.07 s at 2200 per second is 154 units, more than one 110-unit step: the strip lags.
    const float dt = 0.07F;
    for (const int last : {4, 3, 0}) {
        for (int start = 0; start < 18; ++start) {
            for (int target = 0; target < 18; ++target) {
                SCOPED_TRACE("last " + std::to_string(last) + " start " + std::to_string(start) + " target " +
                             std::to_string(target));
                reel->m_nReelIndex = start;
                reel->SetReel();
                const Run run = Spin(target, last, dt);
                ExpectAtRest(target);
                EXPECT_EQ(run.maxStepsPerFrame, 1);
                EXPECT_GE(run.minY, -110.0F);  // still drawn inside its window
                EXPECT_LT(run.frames, 5000);
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST_F(ReelFixture, ARespinFromRestKeepsTheSymbolsUntilItScrolls) {
    reel->m_nReelIndex = 9;
    reel->SetReel();
    Spin(9, 4, DT);
    ExpectAtRest(9);
    // A second spin from where the first left it lands again.
    Spin(12, 0, DT);
    ExpectAtRest(12);
}

// The pulse: pop to 1.3 with the winning controller in front, hold 0.8 s, shrink over 0.25 s,
// rest 0.1 s, again, until SetReel ends it.
TEST_F(ReelFixture, TheHighlightPulsesOnlyTheFlaggedRows) {
    reel->m_nReelIndex = 4;
    reel->SetReel();
    reel->SetBingoReel(false, true, false);
    GameObject* middle = reel->m_objReel[3];
    auto* anim = middle->GetComponent<Animator>();
    auto scaleOf = [&](int i) { return reel->m_objReel[static_cast<std::size_t>(i)]->LocalScale().x; };

    engine.Tick(DT);  // step 0
    EXPECT_EQ(anim->Controller(), bingo[static_cast<std::size_t>(reel->GetReel(3))]);
    EXPECT_EQ(anim->CurrentStateName(), "PLAY");
    EXPECT_EQ(middle->GetComponent<SpriteRenderer>()->SortingOrder(), 6);
    EXPECT_FLOAT_EQ(scaleOf(3), 1.3F);
    for (int i : {0, 1, 2, 4, 5}) {
        EXPECT_FLOAT_EQ(scaleOf(i), 1.0F);
        EXPECT_EQ(reel->m_objReel[static_cast<std::size_t>(i)]->GetComponent<SpriteRenderer>()->SortingOrder(), i);
        EXPECT_EQ(reel->m_objReel[static_cast<std::size_t>(i)]->GetComponent<Animator>()->Controller(),
                  normal[static_cast<std::size_t>(reel->GetReel(i))]);
    }

    // Held for 0.8 s, then shrinking, back to 1 a quarter second later.
    engine.Tick(0.79F);
    EXPECT_EQ(reel->m_nSeq, 1);
    EXPECT_FLOAT_EQ(scaleOf(3), 1.3F);
    engine.Tick(0.02F);
    EXPECT_EQ(reel->m_nSeq, 2);
    engine.Tick(0.125F);
    EXPECT_NEAR(scaleOf(3), 1.15F, 1e-4);
    engine.Tick(0.125F);
    EXPECT_FLOAT_EQ(scaleOf(3), 1.0F);
    EXPECT_EQ(reel->m_nSeq, 3);
    engine.Tick(0.1F);
    EXPECT_EQ(reel->m_nSeq, 0);
    // The next round restarts the winning animation and pops again.
    engine.Tick(DT);
    EXPECT_FLOAT_EQ(scaleOf(3), 1.3F);
    EXPECT_LT(anim->NormalizedTime(), 0.1F);

    reel->SetReel();
    EXPECT_FALSE(reel->m_bReward);
    EXPECT_FLOAT_EQ(scaleOf(3), 1.0F);
    EXPECT_EQ(middle->GetComponent<SpriteRenderer>()->SortingOrder(), 3);
    EXPECT_EQ(anim->Controller(), normal[static_cast<std::size_t>(reel->GetReel(3))]);
}

TEST_F(ReelFixture, AHighlightWithNoRowFlaggedChangesNothingOnScreen) {
    reel->SetBingoReel(false, false, false);
    for (int f = 0; f < 120; ++f) {
        engine.Tick(DT);
        for (int i = 0; i < ReelLine::REEL_COUNT; ++i) {
            auto* obj = reel->m_objReel[static_cast<std::size_t>(i)];
            ASSERT_FLOAT_EQ(obj->LocalScale().x, 1.0F);
            ASSERT_EQ(obj->GetComponent<SpriteRenderer>()->SortingOrder(), i);
        }
    }
    EXPECT_TRUE(reel->m_bReward);  // the cycle runs, just without anything to show
}

TEST_F(ReelFixture, ScrollingEndsAHighlight) {
    reel->SetBingoReel(true, true, true);
    engine.Tick(DT);
    reel->Begin(0, 4);
    for (int f = 0; f < 60 && reel->m_bReward; ++f) engine.Tick(DT);
    EXPECT_FALSE(reel->m_bReward);
    for (int i = 0; i < ReelLine::REEL_COUNT; ++i)
        EXPECT_FLOAT_EQ(reel->m_objReel[static_cast<std::size_t>(i)]->LocalScale().x, 1.0F);
}

// A spin that starts while the highlight is at the dim point of its flash: the dimmed cells
// are moved along the strip and given other symbols, and none of them may stay dim.
TEST_F(ReelFixture, AHighlightCutOffMidFlashLeavesNoCellFaded) {
    for (auto& b : bingo) {
        auto flash = std::make_shared<AnimationClip>("PLAY", 0.8F, false);
        flash->AddTrack({"", AnimProperty::Alpha, {{0.0F, 1.0F}, {0.12F, 0.86F}, {0.2F, 1.0F}}, {}});
        auto c = std::make_shared<AnimatorController>();
        c->AddState("PLAY", flash);
        b = c;
    }
    reel->Init(reelNo, normal, bingo, random);
    reel->SetBingoReel(true, true, true);
    for (int f = 0; f < 8; ++f) engine.Tick(DT);
    ASSERT_LT(reel->m_objReel[3]->GetComponent<SpriteRenderer>()->GetColor().a, 0.95F);
    Spin(5, 4, DT);
    for (int i = 0; i < ReelLine::REEL_COUNT; ++i)
        EXPECT_EQ(reel->m_objReel[static_cast<std::size_t>(i)]->GetComponent<SpriteRenderer>()->GetColor().a, 1.0F) << i;
}

}  // namespace
}  // namespace coral
