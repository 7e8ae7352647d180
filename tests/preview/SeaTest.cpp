/*
 * Runs the sea scene frame by frame and checks how it changes with time: night fades, the
 * stingray's timer, side picture crossfades, joined tiles, music, fish and drifting layers. A test
 * loads the scene from a seed, ticks it and reads the components' public fields. Much of the
 * timing is drawn at random, so checks accept ranges, or compare the state before and after a
 * frame to catch the moment something starts. Each Load builds the scene anew, so pointers into it
 * must be fetched after the load.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "SeaFixture.h"
#include "platform/Sprite.h"
#include "preview/BGMove.h"

namespace coral::test {
namespace {

class Sea : public SeaFixture {
protected:
    float NightAlpha() const { return parts.Get("BG/Night").GetComponent<SpriteRenderer>()->GetColor().a; }
    // Fades advance 2 x dt a frame; 35 frames finish one at 60 frames a second.
    void FinishFade() { Frames(35); }
    // Call it by day: from a running fade the toggle would not lead to night. The ASSERT ends only
    // this helper, so a test that calls it runs on after a failure here.
    void BringNight() {
        bg->ToggleNight(true);
        FinishFade();
        ASSERT_EQ(bg->m_nNightState, 1);
    }
};

// ---- night ---------------------------------------------------------------------------------

TEST_F(Sea, NightFallsOverHalfASecondToAlphaPointSixWithAThunderclap) {
    Load();
    Frames(1);
    EXPECT_FLOAT_EQ(NightAlpha(), 0.0F);  // the overlay waits clear
    bg->ToggleNight(true);
    EXPECT_TRUE(Logged("밤 변경"));
    // Progress is 15 x 2/60 = 0.5, and half of the full alpha 0.6 is 0.3. State 2 is the fade to
    // night, which does not count as night yet.
    Frames(15);  // a quarter second: half way
    EXPECT_EQ(bg->m_nNightState, 2);
    EXPECT_NEAR(NightAlpha(), 0.3F, 1e-4F);
    EXPECT_FALSE(bg->IsNight());
    EXPECT_FALSE(Playing(SoundManage::SFX_NIGHT_THUNDER));
    // One frame more than the 15 still needed, so that rounding in the summed steps cannot leave
    // the fade just short of its end.
    Frames(16);
    EXPECT_EQ(bg->m_nNightState, 1);
    EXPECT_TRUE(bg->IsNight());
    EXPECT_FLOAT_EQ(NightAlpha(), 0.6F);
    EXPECT_TRUE(Playing(SoundManage::SFX_NIGHT_THUNDER));
    // The thunder timer is drawn when night has fallen and may already have counted for a frame,
    // hence a lower bound a little under 25.
    EXPECT_GE(bg->m_fNightSFX, 24.9F);
    EXPECT_LE(bg->m_fNightSFX, 39.0F);

    bg->ToggleNight(false);
    EXPECT_TRUE(Logged("낮 변경"));
    Frames(15);
    EXPECT_EQ(bg->m_nNightState, 3);
    EXPECT_NEAR(NightAlpha(), 0.3F, 1e-4F);
    EXPECT_FALSE(bg->IsNight());
    FinishFade();
    EXPECT_EQ(bg->m_nNightState, 0);
    EXPECT_FLOAT_EQ(NightAlpha(), 0.0F);
    // One nightfall and one daybreak make a count of 1: the way back to day adds nothing.
    EXPECT_EQ(bg->m_nNightCount, 1);
}

struct ToggleCase {
    int nFrom;  // night state when the call comes
    bool bNight;
    int nTo;
    const char* logged;  // nullptr: nothing logged
    float fAlphaNext;    // the overlay one frame after the call
};

TEST_F(Sea, ToggleNightInEveryStateChangesOnlyDayAndNightAndRestartsARunningFade) {
    // 0.6 x 2/60 = 0.02. A fade to night that has just restarted shows 0.02 after a frame, a fade
    // to day 0.58.
    constexpr float STEP = 0.6F * 2.0F * DT;  // one frame of a fade
    const std::vector<ToggleCase> cases = {
        {0, true, 2, "밤 변경", STEP},        {0, false, 0, nullptr, 0.0F},
        {1, true, 1, nullptr, 0.6F},         {1, false, 3, "낮 변경", 0.6F - STEP},
        {2, true, 2, nullptr, STEP},         {2, false, 2, nullptr, STEP},
        {3, false, 3, nullptr, 0.6F - STEP}, {3, true, 3, nullptr, 0.6F - STEP},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE("from " + std::to_string(c.nFrom) + (c.bNight ? " to night" : " to day"));
        Load();
        Frames(1);
        // State 3 is reached only by way of a full night, so it shares this step with state 1 and
        // then gets its own toggle below.
        if (c.nFrom == 1 || c.nFrom == 3) BringNight();
        if (c.nFrom == 2) bg->ToggleNight(true);
        if (c.nFrom == 3) bg->ToggleNight(false);
        // Ten frames bring a fade to a third, alpha 0.2 on the way to night. A fade that simply
        // went on would show 0.22 a frame after the call, so it cannot be taken for one that
        // restarted at 0.02.
        Frames(c.nFrom >= 2 ? 10 : 1);  // well into the fade
        ASSERT_EQ(bg->m_nNightState, c.nFrom);
        Main::ClearLog();

        bg->ToggleNight(c.bNight);
        // During a fade the requested direction is ignored: asking for day in state 2 still leaves
        // 2, and only the progress goes back to 0.
        EXPECT_EQ(bg->m_nNightState, c.nTo);
        EXPECT_FLOAT_EQ(bg->m_fNight, 0.0F);
        EXPECT_EQ(bg->IsNight(), c.nTo == 1);
        if (c.logged != nullptr)
            EXPECT_TRUE(Logged(c.logged));
        else
            EXPECT_EQ(Main::LogText(), "");
        Frames(1);
        EXPECT_NEAR(NightAlpha(), c.fAlphaNext, 1e-5F);
    }
}

TEST_F(Sea, FishStopComingAtNightAndHurryOff) {
    Load();
    Frames(1);
    // One fish is already swimming when night is called, so the fast flag is checked on a moving
    // fish as well as on idle ones.
    fish->m_stFish[3]->Play(true);
    Frames(30);
    bg->ToggleNight(true);
    // Holds straight after the call, with the overlay still clear: the fish react to the toggle,
    // not to the end of the fade.
    EXPECT_FALSE(fish->m_bEnable);
    for (Fish* f : fish->m_stFish) EXPECT_TRUE(f->m_stMove.m_bFast);
    int started = 0;
    // Ten seconds, in which a day would bring about ten fish. Comparing m_bPlay before and after
    // each frame counts new starts and ignores the fish that was already on its way.
    for (int i = 0; i < 600; ++i) {
        std::vector<bool> was;
        for (Fish* f : fish->m_stFish) was.push_back(f->m_bPlay);
        Frames(1);
        for (std::size_t k = 0; k < was.size(); ++k) started += !was[k] && fish->m_stFish[k]->m_bPlay ? 1 : 0;
    }
    EXPECT_EQ(started, 0);
    bg->ToggleNight(false);
    EXPECT_TRUE(fish->m_bEnable);
    for (Fish* f : fish->m_stFish) EXPECT_FALSE(f->m_stMove.m_bFast);
}

TEST_F(Sea, AFastFishGoesOnAtItsNormalPaceFromWhereItIsWhenDayReturns) {
    Load();
    Frames(1);
    BringNight();
    Fish& f = *fish->m_stFish[0];
    f.Play(true);
    // Has to come after Play, which starts the move with a speed of its own. At the usual 0.05 or
    // more, eleven times as fast, the fish could be across before the comparison is done.
    f.m_stMove.m_fValue = 0.01F;  // slow enough to be still swimming after the changes
    Frames(10);
    const double fastProgress = f.m_stMove.m_dCurValue;
    EXPECT_GT(fastProgress, 0.0);
    bg->ToggleNight(false);
    // Position and progress are taken after the toggle and before the next frame, so the
    // difference below is exactly one frame at the normal pace.
    const Vec3 at = f.Object().LocalPosition();
    const double progress = f.m_stMove.m_dCurValue;
    Frames(1);
    EXPECT_NEAR(f.m_stMove.m_dCurValue - progress, f.m_stMove.m_fValue * DT, 1e-6);
    // The way from 450 to -450 is 900 units and the fish swims left, so x falls by 900 times the
    // progress of the frame. At a speed of 0.01 that is 0.15 units.
    EXPECT_NEAR(f.Object().LocalPosition().x, at.x - 900.0F * f.m_stMove.m_fValue * DT, 1e-3F);
    EXPECT_TRUE(f.m_bPlay);
}

// ---- the stingray --------------------------------------------------------------------------

TEST_F(Sea, TheFirstNightBringsTheStingrayAtOnceAndItsTimerCountsNightOnly) {
    Load();
    Frames(1);
    bg->ToggleNight(true);
    int frames = 0;
    while (bg->m_nNightState != 1) {
        Frames(1);
        ++frames;
    }
    // The frame that completes the fade does not send the stingray yet; the count moves in the
    // frame after it.
    EXPECT_EQ(bg->m_nGaoriCount, 0);
    Frames(1);  // the first frame of the night
    EXPECT_EQ(bg->m_nGaoriCount, 1);
    const float next = bg->m_fGaori;
    EXPECT_GE(next, 40.0F);
    EXPECT_LE(next, 59.0F);
    // The wait is a whole number of seconds, and no frame has been taken off it yet.
    EXPECT_FLOAT_EQ(next, std::round(next));

    Seconds(10.0F);
    bg->ToggleNight(false);
    FinishFade();
    const float left = bg->m_fGaori;
    // Only the ten seconds of full night are taken off. The frames of the fade to day that follow
    // do not count, or the rest would be about half a second shorter.
    EXPECT_NEAR(left, next - 10.0F, 0.01F);
    Seconds(120.0F);  // a long day leaves the timer alone
    EXPECT_FLOAT_EQ(bg->m_fGaori, left);
    EXPECT_EQ(bg->m_nGaoriCount, 1);

    BringNight();
    // The rest of the count runs out only after that much night.
    Seconds(left - 1.0F);
    // BringNight leaves a few frames of night after its fade, under a tenth of a second. With left
    // - 1 seconds more the timer still has about 0.9 s to go, and the 1.5 s below carry it past
    // zero.
    EXPECT_EQ(bg->m_nGaoriCount, 1);
    Seconds(1.5F);
    EXPECT_EQ(bg->m_nGaoriCount, 2);
    // A new wait of at least 40 s, less the roughly half second that has run since, with room to
    // spare.
    EXPECT_GE(bg->m_fGaori, 38.0F);
}

TEST_F(Sea, TheStingrayOfTheCreaturesIsSentAndACrossingOneIsLeftToFinish) {
    Gaori* ray = nullptr;
    // Runs before BuildSeaPart, and Load empties `parts` before that, so the stingray has to be
    // registered inside this callback to be there when the sea is wired.
    beforeSea = [&](Scene& s) {
        GameObject& obj = s.CreateObject("Gaori");
        ray = &obj.AddComponent<Gaori>();
        parts.Add("Prev/Gaori", obj);
    };
    Load();
    Frames(1);
    ASSERT_EQ(bg->m_Gaori, ray);
    BringNight();
    EXPECT_TRUE(ray->m_bPlay);
    EXPECT_EQ(ray->m_nWavesPlayed, 1);
    // At a progress of 0.001 a second the crossing takes about 1000 s, far longer than the wait of
    // at most 59 s.
    ray->m_listMove[0].m_fValue = 0.001F;  // still crossing when the timer runs out again
    Seconds(bg->m_fGaori + 0.5F);
    EXPECT_EQ(bg->m_nGaoriCount, 2);
    // The timer has fired twice but only one wave was played: the second call found the stingray
    // still crossing and was dropped.
    EXPECT_EQ(ray->m_nWavesPlayed, 1);
    EXPECT_GE(bg->m_fGaori, 39.0F);  // timed anew all the same
}

// ---- side panels ---------------------------------------------------------------------------

class SeaSides : public Sea {
protected:
    void SetUp() override {
        for (int i = 0; i < 5; ++i)
            m_spPictures.push_back(std::make_shared<Sprite>("side_" + std::to_string(i), std::vector<std::uint8_t>{},
                                                            Vec2{80, 330}));
        // Pictures of our own, so the test tells them apart whatever the art folder holds.
        before = [this] {
            // The fixture calls `before` at the end of building the scene, ahead of the first
            // frame, so the pictures are swapped before the manager's first update.
            for (std::size_t i = 0; i < 5; ++i) bg->m_spSide[i] = m_spPictures[i];
        };
    }
    SpriteRenderer& Side(std::size_t i) const { return *bg->m_sprSide[i]; }
    // Finds the picture by pointer, not by name or content, which is why sprites without pixels
    // will do. A panel with no sprite, or with one from elsewhere, gives -1.
    int Shown(std::size_t i) const {
        auto it = std::find(m_spPictures.begin(), m_spPictures.end(), Side(i).GetSprite());
        return it == m_spPictures.end() ? -1 : static_cast<int>(it - m_spPictures.begin());
    }
    std::vector<std::shared_ptr<Sprite>> m_spPictures;
};

TEST_F(SeaSides, ACrossfadeTakesASecondAndNeverPicksThePictureShown) {
    Load(3);
    Frames(1);
    // Panels 0 and 1 carry the picture shown, 2 and 3 the one fading in over them.
    EXPECT_EQ(Shown(0), bg->m_nSideIndex);
    EXPECT_EQ(Shown(1), bg->m_nSideIndex);
    EXPECT_FLOAT_EQ(Side(2).GetColor().a, 0.0F);
    std::set<int> picked;
    // Forty draws among the four other pictures make it very likely that each of the five comes
    // up, as the last check wants.
    for (int round = 0; round < 40; ++round) {
        const int shown = bg->m_nSideIndex;
        bg->ChangeSide();
        const int next = bg->m_nNextSideIndex;
        ASSERT_NE(next, shown);
        picked.insert(next);
        EXPECT_EQ(Shown(2), next);
        EXPECT_EQ(Shown(3), next);
        Seconds(0.5F);
        EXPECT_NEAR(Side(0).GetColor().a, 0.5F, 0.02F);
        EXPECT_NEAR(Side(3).GetColor().a, 0.5F, 0.02F);
        // Together 1.05 s, a little past the end of the fade. By then the new picture has moved to
        // panels 0 and 1 at full alpha, and 2 and 3 are empty again.
        Seconds(0.55F);
        EXPECT_EQ(bg->m_nSideIndex, next);
        EXPECT_EQ(Shown(0), next);
        EXPECT_EQ(Shown(1), next);
        EXPECT_EQ(Side(0).GetColor(), Color::White(1.0F));
        EXPECT_EQ(Side(1).GetColor(), Color::White(1.0F));
        EXPECT_EQ(Side(2).GetSprite(), nullptr);
        EXPECT_EQ(Side(3).GetSprite(), nullptr);
    }
    EXPECT_EQ(picked.size(), 5U);
}

TEST_F(SeaSides, ChangeSideDuringACrossfadeRestartsItFromThePictureLastCompleted) {
    Load(5);
    Frames(1);
    const int completed = bg->m_nSideIndex;
    bg->ChangeSide();
    Seconds(0.5F);
    // Each round adds about 0.3 s to the fade. If a restart kept the old progress, the fade would
    // complete within a few rounds and m_nSideIndex would change.
    for (int again = 0; again < 20; ++again) {
        bg->ChangeSide();
        // The pick avoids the picture last completed, not the one whose fade was cut short; that
        // one may be drawn again.
        EXPECT_NE(bg->m_nNextSideIndex, completed);
        EXPECT_FLOAT_EQ(Side(2).GetColor().a, 0.0F);
        EXPECT_EQ(Shown(2), bg->m_nNextSideIndex);
        Frames(1);
        EXPECT_NEAR(Side(0).GetColor().a, 1.0F - DT, 1e-5F);
        EXPECT_EQ(Shown(0), completed);
        EXPECT_EQ(bg->m_nSideIndex, completed);
        Seconds(0.3F);
    }
    const int target = bg->m_nNextSideIndex;
    Seconds(1.1F);
    EXPECT_EQ(bg->m_nSideIndex, target);
    EXPECT_EQ(Shown(1), target);
}

// ---- middle table --------------------------------------------------------------------------

TEST_F(Sea, MiddleTableTilesStayJoinedAndTheLeadSwitchesPastMinus900) {
    Load();
    struct Layer {
        const char* tiles[2];
        int* lead;
        float y;
        int switches = 0;
        float lastLeadX = 0.0F;
    };
    // The lead indices are pointed at after Load, because they live in the manager of the scene
    // just built.
    Frames(1);
    std::vector<Layer> layers = {{{"BG/Middle0", "BG/Middle1"}, &bg->m_nMiddleTable, -30.0F},
                                 {{"BG/MiddleUp0", "BG/MiddleUp1"}, &bg->m_nMiddleTableUp, 51.0F}};
    auto x = [&](const Layer& l, int i) { return parts.Get(l.tiles[i]).LocalPosition().x; };
    for (Layer& l : layers) l.lastLeadX = x(l, *l.lead);
    for (int frame = 0; frame < 200 * 60; ++frame) {
        std::vector<int> leads;
        for (Layer& l : layers) leads.push_back(*l.lead);
        Frames(1);
        for (std::size_t n = 0; n < layers.size(); ++n) {
            Layer& l = layers[n];
            const int lead = *l.lead;
            if (lead != leads[n]) {
                // The lead changes in the frame after the tile has reached -900. The middle layer
                // moves 15/60 = 0.25 units a frame, so the last position seen lies between -900.25
                // and -900; the slower upper layer keeps within the same limit.
                ++l.switches;
                // The tile that led had passed -900 by the end of the frame before, and not long before.
                ASSERT_LE(l.lastLeadX, -900.0F);
                ASSERT_GT(l.lastLeadX, -900.0F - 15.0F * DT - 1e-3F);
            }
            // Checked in the frame of a switch too: with the lead at -900 the other tile is at
            // 110, and the old lead has to jump to 1120 to keep the gap of 1010.
            ASSERT_FLOAT_EQ(x(l, 1 - lead) - x(l, lead), 1010.0F);
            ASSERT_FLOAT_EQ(parts.Get(l.tiles[0]).LocalPosition().y, l.y);
            ASSERT_FLOAT_EQ(parts.Get(l.tiles[1]).LocalPosition().y, l.y);
            l.lastLeadX = x(l, lead);
        }
    }
    // 200 s: the middle layer has gone 3000 units (15 a second), the upper one 2000 (10).
    EXPECT_EQ(layers[0].switches, 3);
    // After the first switch, each one takes another 1010 units. From a lead at 0 they fall at
    // 900, 1910 and 2920 units: three within 3000, two within 2000.
    EXPECT_EQ(layers[1].switches, 2);
}

// ---- music ---------------------------------------------------------------------------------

TEST_F(Sea, MusicStartsAfterTenToNineteenSecondsAndEachTrackIsFollowedBySilence) {
    std::set<int> firstDelays;
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(seed);
        std::vector<float> starts;
        std::vector<float> ends;
        bool wasPlaying = false;
        // 90 s are enough for three starts even with the longest waits: 19 + 2 + 19 + 2 + 19 = 61
        // s.
        for (int frame = 1; frame <= 90 * 60; ++frame) {
            Frames(1);
            int playing = 0;
            for (int k = SoundManage::SFX_BG1; k <= SoundManage::SFX_BG3; ++k) playing += Playing(k) ? 1 : 0;
            ASSERT_LE(playing, 1);  // one track at a time
            const float t = static_cast<float>(frame) * DT;
            if (playing == 1 && !wasPlaying) starts.push_back(t);
            if (playing == 0 && wasPlaying) ends.push_back(t);
            wasPlaying = playing == 1;
        }
        ASSERT_GE(starts.size(), 3U);
        EXPECT_GE(starts[0], 10.0F);
        EXPECT_LE(starts[0], 19.0F + 2 * DT);
        firstDelays.insert(static_cast<int>(starts[0]));
        // Stops before the last start, whose track may still be playing at the end of the run and
        // then has no entry in `ends`.
        for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
            EXPECT_NEAR(ends[i] - starts[i], TRACK_LENGTH, 2 * DT);
            // The silence is measured from the frame the track is heard to have stopped.
            EXPECT_GE(starts[i + 1] - ends[i], 10.0F);
            EXPECT_LE(starts[i + 1] - ends[i], 19.0F + 3 * DT);
        }
    }
    // Six seeds have to give at least three different whole seconds, so a fixed first delay fails.
    EXPECT_GT(firstDelays.size(), 2U);
}

// ---- fish ----------------------------------------------------------------------------------

TEST_F(Sea, AFishASecondInAlternatingDirectionsWithinItsBand) {
    Load(11);
    struct Start {
        std::size_t index;
        float scaleX;
    };
    std::vector<Start> started;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        std::vector<bool> was;
        for (Fish* f : fish->m_stFish) was.push_back(f->m_bPlay);
        Frames(1);
        for (std::size_t k = 0; k < was.size(); ++k) {
            Fish& f = *fish->m_stFish[k];
            // Keeps only the fish that started in this frame, so position and scale are read right
            // at the start of the swim.
            if (was[k] || !f.m_bPlay) continue;
            started.push_back({k, f.Object().LocalScale().x});
            const float y = f.Object().LocalPosition().y;
            // The first seven fish belong to the upper band, the others to the lower one.
            if (k < 7) {
                EXPECT_GE(y, 150.0F);
                EXPECT_LE(y, 489.0F);
            } else {
                EXPECT_GE(y, -440.0F);
                EXPECT_LE(y, -141.0F);
            }
            EXPECT_FLOAT_EQ(y, std::round(y));
            const float speed = f.m_stMove.m_fValue;
            EXPECT_GE(speed, 0.05F);
            EXPECT_LE(speed, 0.2F + 1e-6F);
            // The sign of the x scale holds the direction, positive for left, so the size is its
            // absolute value. The y scale stays positive.
            const float size = std::fabs(f.Object().LocalScale().x);
            EXPECT_FLOAT_EQ(f.Object().LocalScale().y, size);
            EXPECT_GE(size, 0.5F);
            EXPECT_LE(size, 1.5F);
            // Swimming left it starts at the right bound, and the other way round.
            EXPECT_FLOAT_EQ(f.m_stMove.m_vecBegin.x, f.Object().LocalScale().x > 0 ? 450.0F : -450.0F);
        }
    }
    // About one start a second gives twelve at best. Fewer are allowed because a spawn whose draws
    // hit only swimming fish starts nothing. The check also guards front() below.
    ASSERT_GE(started.size(), 8U);
    EXPECT_GT(started.front().scaleX, 0.0F);  // the first fish swims left
    for (std::size_t i = 1; i < started.size(); ++i)
        EXPECT_NE(started[i].scaleX > 0, started[i - 1].scaleX > 0) << "fish " << i;
    EXPECT_FLOAT_EQ(parts.Get("BG/Fish/Fish0/body").GetComponent<SpriteRenderer>()->GetColor().a, 0.9F);
}

TEST_F(Sea, WithAllFishSwimmingASpawnStartsNothingAndKeepsTheDirection) {
    Load();
    Frames(1);
    // Sets the flag directly instead of calling Play, so the fish are taken without any of them
    // being given a move.
    for (Fish* f : fish->m_stFish) f->m_bPlay = true;
    for (const bool direct : {true, false}) {
        fish->m_bToggleDirect = direct;
        EXPECT_FALSE(fish->AddFish());
        EXPECT_EQ(fish->m_bToggleDirect, direct);
    }
    // One free fish among them is usually found in ten draws, and then the direction flips.
    fish->m_stFish[5]->m_bPlay = false;
    int found = 0;
    // Ends at the first success, so no later call can change the direction again. It was left at
    // false by the loop above, and one spawn turns it to true.
    for (int i = 0; i < 20 && found == 0; ++i) found += fish->AddFish() ? 1 : 0;
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(fish->m_stFish[5]->m_bPlay);
    EXPECT_TRUE(fish->m_bToggleDirect);
}

// ---- drifting layers -----------------------------------------------------------------------

TEST_F(Sea, DriftingLayersWanderBetweenTheirBoundsAndTurnAtThem) {
    Load();
    Frames(1);
    struct Seen {
        GameObject* layer;
        const BGMove* move;
        float y;
        float lo;
        float hi;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 3; ++i) {
        GameObject& layer = parts.Get("BG/Drift" + std::to_string(i));
        const BGMove* move = layer.GetComponent<BGMove>();
        // `lo` starts at the upper bound and `hi` at the lower one, the wrong way round on
        // purpose: they can end at the right bounds only if the layer has really been there.
        seen.push_back({&layer, move, layer.LocalPosition().y, move->m_fEnd, move->m_fBegin});
    }
    // Long enough for the widest span to be crossed twice.
    for (int frame = 0; frame < 110 * 60; ++frame) {
        Frames(1);
        for (Seen& s : seen) {
            const float x = s.layer->LocalPosition().x;
            ASSERT_GE(x, s.move->m_fBegin) << s.layer->Name();
            ASSERT_LE(x, s.move->m_fEnd) << s.layer->Name();
            ASSERT_FLOAT_EQ(s.layer->LocalPosition().y, s.y);
            s.lo = std::min(s.lo, x);
            s.hi = std::max(s.hi, x);
        }
    }
    for (const Seen& s : seen) {
        // Equality, not just nearness: a turning layer has to be put on the bound itself, neither
        // past it nor a frame's step short of it.
        EXPECT_FLOAT_EQ(s.lo, s.move->m_fBegin) << s.layer->Name();
        EXPECT_FLOAT_EQ(s.hi, s.move->m_fEnd) << s.layer->Name();
    }
}

}  // namespace
}  // namespace coral::test
