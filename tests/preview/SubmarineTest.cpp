#include <cmath>
#include <string>
#include <vector>

#include "SeaFixture.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/SoftMixer.h"
#include "reward/SoundBank.h"

namespace coral::test {
namespace {

class Sub : public SeaFixture {
protected:
    // The hook runs during Load, after the sea is built, so the clip replaces whatever controller
    // the explosions were given. A test that sets its own hook before Load replaces this one.
    void SetUp() override {
        // An explosion clip of our own, so the timings hold whatever the art folder has.
        auto controller = std::make_shared<AnimatorController>();
        controller->AddState("PLAY", std::make_shared<AnimationClip>("boom", 0.8F, false));
        m_spBoom = controller;
        before = [this] {
            for (GameObject* bomb : sub->m_objBomb) bomb->GetComponent<Animator>()->SetController(m_spBoom);
        };
    }
    // The caller shows the component's object, then starts it.
    void Start(int reel) {
        // Begin does not show this object itself, and a hidden object gets no frames, so without
        // this line the sequence would never advance.
        parts.Get("Submarine").SetActive(true);
        sub->Begin(reel);
    }
    GameObject& Ship() const { return *sub->m_objSubmarine; }
    // Frames until the sequence ends (or a minute has gone); calls `each` after every frame.
    template <class Fn>
    float RunToEnd(Fn&& each, float dt = DT) {
        // The one-minute limit keeps a stuck sequence from hanging the test. The callback also
        // runs after the closing frame, when IsOver is already true.
        float t = 0.0F;
        while (!sub->IsOver() && t < 60.0F) {
            engine.Tick(dt);
            t += dt;
            each();
        }
        return t;
    }
    float RunToEnd() {
        return RunToEnd([] {});
    }
    void RunToPhase(int seq) {
        while (sub->m_nSeq != seq && !sub->IsOver()) Frames(1);
        ASSERT_EQ(sub->m_nSeq, seq);
    }

    std::shared_ptr<const AnimatorController> m_spBoom;
};

TEST_F(Sub, StartsHiddenAndSilent) {
    Load();
    Frames(1);
    EXPECT_FALSE(parts.Get("Submarine").ActiveSelf());
    EXPECT_FALSE(Ship().ActiveSelf());
    EXPECT_TRUE(sub->IsOver());
    EXPECT_FALSE(sub->IsEnableReel());
    EXPECT_FALSE(Playing(SoundManage::SFX_SHIP_BG));
}

TEST_F(Sub, EveryExplosionSitsOnTheTargetColumnAboveTheReels) {
    struct Case {
        int reel;
        Vec2 at;
    };
    for (const Case& c : {Case{0, {-225, -323}}, Case{3, {225, -323}}}) {
        SCOPED_TRACE("reel " + std::to_string(c.reel));
        Load();
        Frames(1);
        Start(c.reel);
        std::vector<bool> seen(6, false);
        RunToEnd([&] {
            for (std::size_t k = 0; k < 6; ++k) {
                GameObject& bomb = *sub->m_objBomb[k];
                // Each explosion is checked on the first frame it is visible, when the falling
                // missile of the same index must already be gone.
                if (!bomb.ActiveSelf() || seen[k]) continue;
                seen[k] = true;
                EXPECT_FLOAT_EQ(bomb.LocalPosition().x, c.at.x) << "explosion " << k;
                EXPECT_FLOAT_EQ(bomb.LocalPosition().y, c.at.y) << "explosion " << k;
                EXPECT_FALSE(sub->m_objDownMissile[k]->ActiveSelf());
            }
        });
        EXPECT_EQ(seen, std::vector<bool>(6, true));
        EXPECT_EQ(sub->m_nPlayCount, 1);
    }
}

TEST_F(Sub, TheReelIsFreedOnlyWhileTheSubmarineLeaves) {
    Load();
    Frames(1);
    Start(1);
    std::vector<int> phases;
    RunToEnd([&] {
        if (phases.empty() || phases.back() != sub->m_nSeq) phases.push_back(sub->m_nSeq);
        if (sub->IsOver()) return;
        ASSERT_EQ(sub->IsEnableReel(), sub->m_nSeq == 4) << "phase " << sub->m_nSeq;
    });
    // The closing 0 is the reset made when the sequence ends, not a second arrival.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_FALSE(sub->IsEnableReel());
    EXPECT_TRUE(sub->IsOver());
}

TEST_F(Sub, TheShipHumsFromBeginToEndAndItsLoopIsNotStartedTwice) {
    Load();
    Frames(1);
    Start(2);
    const AudioSource& hum = Channel(SoundManage::SFX_SHIP_BG);
    EXPECT_TRUE(hum.IsPlaying());
    EXPECT_TRUE(hum.Loop());
    Seconds(5.0F);
    // Five seconds in, the launches are under way, so this goes back from phase 2 to 0. The hum
    // must carry on with its one voice.
    sub->Begin(2);  // a restart while humming
    EXPECT_EQ(sub->m_nSeq, 0);
    EXPECT_EQ(hum.VoiceCount(), 1U);
    bool silent = false;
    RunToEnd([&] {
        if (!sub->IsOver()) silent |= !hum.IsPlaying();
        EXPECT_LE(hum.VoiceCount(), 1U);
    });
    EXPECT_FALSE(silent);
    EXPECT_FALSE(hum.IsPlaying());
    // Both calls to Begin count, although only the second run reached its end.
    EXPECT_EQ(sub->m_nPlayCount, 2);
}

TEST_F(Sub, TheShipBobsFasterWhileItLaunches) {
    Load();
    Frames(1);
    Start(0);
    // Indexed by phase. Phase 4 is skipped before the array is used, so four entries are enough.
    int slow[4] = {};
    int fast = 0;
    float y = Ship().LocalPosition().y;
    while (!sub->IsOver()) {
        const int seq = sub->m_nSeq;
        // Read before the frame, because the count decides the speed of that frame: the quick
        // bobbing stops once all six are launched, though phase 2 goes on while they climb.
        const int launched = sub->m_nMissileCount;
        Frames(1);
        const float now = Ship().LocalPosition().y;
        const float dy = std::fabs(now - y);
        y = now;
        // A frame that changes phase is left out, since its step could belong to either phase.
        if (sub->m_nSeq != seq || seq == 0 || seq == 4) continue;
        const bool firing = seq == 2 && launched < 6;
        ASSERT_NEAR(dy, (firing ? 80.0F : 30.0F) * DT, 1e-3F) << "phase " << seq << " launched " << launched;
        // It turns at 340 and 320, overshooting by a frame's step at most.
        ASSERT_GE(now, 320.0F - 80.0F * DT - 1e-3F);
        ASSERT_LE(now, 350.0F + 30.0F * DT);
        if (firing)
            ++fast;
        else
            ++slow[seq];
    }
    EXPECT_GT(slow[1], 0);
    EXPECT_GT(fast, 0);
    EXPECT_GT(slow[2], 0);  // after the sixth launch
    EXPECT_GT(slow[3], 0);
}

TEST_F(Sub, ALongFrameLaunchesOneMissileAndCarriesTheRestOver) {
    struct Case {
        int seq;
        float interval;
        float longFrame;
    };
    for (const Case& c : {Case{2, 0.5F, 1.2F}, Case{3, 0.3F, 0.7F}}) {
        SCOPED_TRACE("phase " + std::to_string(c.seq));
        Load();
        Frames(1);
        Start(0);
        RunToPhase(c.seq);
        ASSERT_EQ(sub->m_nMissileCount, 0);
        engine.Tick(c.longFrame);
        EXPECT_EQ(sub->m_nMissileCount, 1);
        EXPECT_NEAR(sub->m_dTime, c.longFrame - c.interval, 1e-4);
        engine.Tick(0.01F);
        EXPECT_EQ(sub->m_nMissileCount, 2);
        EXPECT_NEAR(sub->m_dTime, c.longFrame + 0.01 - 2 * c.interval, 1e-4);
    }
}

TEST_F(Sub, TheWholeSequenceTakesAboutFifteenSeconds) {
    Load();
    Frames(1);
    Start(0);
    std::vector<float> phaseStart{0.0F};
    float t = 0.0F;
    int seq = 0;
    const float total = RunToEnd([&] {
        t += DT;
        // The end also sets the phase back to 0, and without the IsOver test that would be
        // recorded as a sixth phase start.
        if (sub->m_nSeq != seq && !sub->IsOver()) {
            phaseStart.push_back(t);
            seq = sub->m_nSeq;
        }
    });
    // Arrival 1/0.3 s, aim 0.5, six launches 0.5 apart climbing 1/0.9 s, six drops 0.3 apart
    // falling 1/0.8 s and a 0.8 s blast, departure 1/0.3 s.
    const std::vector<float> expected{1.0F / 0.3F, 0.5F, 3.0F + 1.0F / 0.9F, 1.8F + 1.25F + 0.8F, 1.0F / 0.3F};
    ASSERT_EQ(phaseStart.size(), 5U);
    phaseStart.push_back(total);
    // Each phase can end only on a whole frame, so a few frames of slack are allowed. The exact
    // lengths are about 3.33, 0.5, 4.11, 3.85 and 3.33, together 15.13 seconds.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(phaseStart[i + 1] - phaseStart[i], expected[i], 3 * DT) << "phase " << i;
    EXPECT_NEAR(total, 15.13F, 0.1F);
}

TEST_F(Sub, EndHidesItsObjectSoItGetsNoMoreFrames) {
    Load();
    Frames(1);
    Start(0);
    RunToEnd();
    GameObject& self = parts.Get("Submarine");
    EXPECT_FALSE(self.ActiveSelf());
    EXPECT_FALSE(Ship().ActiveSelf());
    // The rising missiles wait where they arrived until the next Begin hides them.
    EXPECT_TRUE(sub->m_objMissile[5]->ActiveSelf());
    EXPECT_FLOAT_EQ(sub->m_objMissile[5]->LocalPosition().y, 780.0F);
    // Started again without being shown, it stays where it is.
    sub->Begin(0);
    Frames(60);
    EXPECT_EQ(sub->m_dTime, 0.0);
    EXPECT_FALSE(sub->m_objMissile[5]->ActiveSelf());
}

TEST_F(Sub, AMissingExplosionClipDoesNotHoldTheReelBack) {
    before = [this] {
        for (GameObject* bomb : sub->m_objBomb) bomb->GetComponent<Animator>()->SetController(nullptr);
    };
    Load();
    Frames(1);
    Start(0);
    RunToPhase(3);
    float blast = 0.0F;
    // Adds up how long the last explosion is visible. The ten-second limit ends the loop if the
    // phase never moves on, and the check after it then fails.
    for (int frame = 0; frame < 10 * 60 && sub->m_nSeq == 3; ++frame) {
        Frames(1);
        if (sub->m_objBomb[5]->ActiveSelf()) blast += DT;
    }
    EXPECT_EQ(sub->m_nSeq, 4);
    EXPECT_NEAR(blast, Submarine::BOMB_FALLBACK_LENGTH, 2 * DT);
    RunToEnd();
    EXPECT_TRUE(sub->IsOver());
}

// The loudest moment the game has: the strike's six booms 0.3 s apart, up to four sounding at
// once, over the ship's hum, the missiles, the music and a reel rolling. Rendered headless as
// the sound card would hear it, with the game's own sounds: the sum goes past full scale,
// the output never reaches it.
TEST_F(Sub, TheStrikeOverTheHumAndTheMusicNeverReachesFullScale) {
    SoftMixer mixer(44100, 2);
    backend.SetAudio(&mixer);
    beforeSea = [](Scene& s) {
        s.Find("Sound")->GetComponent<SoundManage>()->m_sfx = SoundBank::Make();
    };
    Load();
    Frames(1);
    SoundManage::g_Sound->Play(SoundManage::SFX_BG1, false);
    SoundManage::g_Sound->Play(SoundManage::SFX_REEL_ROLL, true);
    Start(2);
    std::vector<std::int16_t> out;
    int peak = 0;
    int booms = 0;
    double owed = 0.0;
    RunToEnd([&] {
        booms = std::max(booms, static_cast<int>(Channel(SoundManage::SFX_BOOM).VoiceCount()));
        owed += 44100.0 * DT;
        const auto frames = static_cast<std::size_t>(owed);
        owed -= static_cast<double>(frames);
        out.resize(2 * frames);
        mixer.Render(out.data(), frames);
        for (std::int16_t v : out) peak = std::max(peak, std::abs(static_cast<int>(v)));
    });
    EXPECT_GE(booms, 3);  // the overlap this is about did happen
    EXPECT_GT(mixer.PeakBeforeLimit(), 1.0F);
    EXPECT_LT(peak, 32767);
    EXPECT_LE(peak, static_cast<int>(SoftMixer::CEILING * 32767.0F) + 1);
    backend.SetAudio(nullptr);
}

}  // namespace
}  // namespace coral::test
