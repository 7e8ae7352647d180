// The celebrations frame by frame: how long each holds the spin, what it shows on the way,
// and that it leaves nothing behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "RewardFixture.h"
#include "platform/Scene.h"
#include "platform/SpriteRenderer.h"
#include "rules/Define.h"

namespace coral::test {
namespace {

// `seconds` is a whole number because the test multiplies it by FPS: the bar's 81 s become 5184
// frames. `pictures` holds full paths in the form ShownPictures() returns.
struct Celebration {
    const char* what;
    int type;
    int seconds;
    int sfx;
    // False for the joker too, although its back light does come on: that happens about 4.7 s in,
    // so the half-way check adds the joker by its type.
    bool backLightFromStart;
    std::vector<std::string> pictures;  // shown half way through, besides coins and fireworks
};

class CelebrationRun : public RewardSceneTest, public ::testing::WithParamInterface<Celebration> {};

// The steps add up to the exact length. For the bar they are 1 + 2591 + 2591 + 1 = 5184 frames,
// with stops half way, one frame before the end and at the end. Another Frames() call in between
// would shift the later checks.
TEST_P(CelebrationRun, HoldsForItsLengthAndLeavesNothingShown) {
    const Celebration& c = GetParam();
    RewardManage& reward = Reward();
    ASSERT_TRUE(reward.IsOver());
    reward.Begin(c.type);
    EXPECT_EQ(reward.m_nPlay, c.type);
    Frames(1);
    // Checked after the first frame because the fixture's clips last half a second, 32 frames, far
    // less than the way to the next stop.
    EXPECT_FALSE(SoundManage::g_Sound->IsOver(c.sfx)) << "its sound plays from the start";

    const int length = c.seconds * FPS;
    Frames(length / 2 - 1);
    std::vector<std::string> shown = ShownPictures();
    for (const std::string& name : c.pictures)
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name << " half way";
    EXPECT_TRUE(Obj("Effect/Coin").ActiveSelf());
    EXPECT_TRUE(Obj("Effect/Firework").ActiveSelf());
    EXPECT_EQ(Effect().m_bBeginBack, c.backLightFromStart || c.type == Define::REEL_JOKER);

    Frames(length - length / 2 - 1);
    EXPECT_FALSE(reward.IsOver()) << "one frame short of " << c.seconds << " s";
    Frames(1);
    EXPECT_TRUE(reward.IsOver()) << "at " << c.seconds << " s";
    EXPECT_EQ(reward.m_nPlay, -1);

    Frames(1);  // what was destroyed is gone by the end of the frame
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{});
    EXPECT_FALSE(Effect().m_bBeginBack);
    EXPECT_TRUE(Joker().m_listDolphin.empty());
    // Children() lists hidden objects too, so a leap copy that was hidden but never destroyed
    // would show up here and not in ShownPictures().
    EXPECT_EQ(Obj("Reward/Dolphin").Children().size(), 1U + Dolphin::JOKER_COUNT) << "only the template and the jokers";
}

// The Leap path in the joker row is met by a flying copy, which carries the template's name; the
// template itself stays hidden.
INSTANTIATE_TEST_SUITE_P(
    Symbols, CelebrationRun,
    ::testing::Values(
        Celebration{"joker", Define::REEL_JOKER, 143, SoundManage::SFX_JOKER, false,
                    {"Reward/Dolphin/Joker0", "Reward/Dolphin/Joker1", "Reward/Dolphin/Joker2", "Reward/Dolphin/Joker3",
                     "Reward/Dolphin/Leap"}},
        Celebration{"bar", Define::REEL_BAR, 81, SoundManage::SFX_BAR, true, {"Reward/Bar/Show"}},
        Celebration{"seven", Define::REEL_SEVEN, 47, SoundManage::SFX_SEVEN, true, {"Reward/Seven/Show"}},
        Celebration{"star", Define::REEL_STAR, 15, SoundManage::SFX_STAR, false, {"Reward/Star/Big", "Reward/Star/STAR"}},
        Celebration{"target", Define::REEL_TARGET, 8, SoundManage::SFX_TARGET, false,
                    {"Reward/Target/Target0", "Reward/Target/Target1", "Reward/Target/Target2",
                     "Reward/Target/Target3"}}),
    [](const auto& tp) { return std::string(tp.param.what); });

TEST_F(RewardSceneTest, CelebrationsDrawOnTheRewardLayerAndTheBackLightAddsLight) {
    for (const char* root : {"Reward", "Effect"})
        for (const SpriteRenderer* spr : Obj(root).GetComponentsInChildren<SpriteRenderer>(true))
            EXPECT_EQ(spr->SortingLayerName(), "Reward") << spr->Object().Name();
    const auto* light = Obj("Effect/BackLight").GetComponent<SpriteRenderer>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetBlendMode(), BlendMode::Additive);
    EXPECT_LT(light->SortingOrder(), 0) << "behind every celebration";
}

TEST_F(RewardSceneTest, JokersPopUpOneByOneAfterThreeSecondsThenTheBackLightBlinks) {
    Reward().Begin(Define::REEL_JOKER);
    // Holds the first frame alone. A joker that never appears reads as 0 through operator[] and
    // fails the comparisons below.
    std::map<int, int> firstShown;  // joker image -> frame
    int grownFrame = -1;
    int backLightFrame = -1;
    for (int frame = 1; frame <= 6 * FPS; ++frame) {
        Frames(1);
        for (int i = 0; i < Dolphin::JOKER_COUNT; ++i)
            if (Obj("Reward/Dolphin/Joker" + std::to_string(i)).ActiveSelf() && !firstShown.contains(i))
                firstShown[i] = frame;
        // Compared exactly, so the growing has to end on 1.5 itself and not merely near it. Joker0
        // is watched because it is the last to come up.
        if (grownFrame < 0 && Obj("Reward/Dolphin/Joker0").LocalScale().x == 1.5F) grownFrame = frame;
        if (backLightFrame < 0 && Effect().m_bBeginBack) backLightFrame = frame;
    }
    // 3.0 s is frame 192: the first joker comes on the very next frame, the last image first.
    EXPECT_EQ(firstShown[3], 3 * FPS + 1);
    // Each next one after 0.2 s of growing and a 0.3 s gap, each rounded up to whole frames.
    EXPECT_EQ(firstShown[2] - firstShown[3], 13 + 20);
    EXPECT_EQ(firstShown[1] - firstShown[2], 13 + 20);
    EXPECT_EQ(firstShown[0] - firstShown[1], 13 + 20);
    // The back light starts in the frame the fourth has grown to 1.5 times its size.
    EXPECT_EQ(backLightFrame, grownFrame);
    // In numbers: 0.2 s is 12.8 frames and 0.3 s is 19.2, so the jokers come on frames 193, 226,
    // 259 and 292, and the last is grown on frame 305. That is 4.77 s, against 4.7 s without the
    // rounding.
    EXPECT_EQ(backLightFrame, firstShown[0] + 13);
    EXPECT_NEAR(static_cast<float>(backLightFrame) / FPS, 4.7F, 0.1F);
    for (int i = 0; i < Dolphin::JOKER_COUNT; ++i)
        EXPECT_EQ(Obj("Reward/Dolphin/Joker" + std::to_string(i)).LocalScale().x, 1.5F);
}

TEST_F(RewardSceneTest, DolphinsLeapFromAHiddenTemplateAndGoAfterOnePlay) {
    Dolphin& dolphin = Joker();
    Reward().Begin(Define::REEL_JOKER);
    // Maps a living copy to the frame it was first seen in. The entry is erased when the copy
    // leaves the list, because a later copy may get the same address and must count as a new
    // birth.
    std::map<const GameObject*, int> born;
    std::vector<int> lifetimes;
    std::size_t most = 0;
    int spawned = 0;
    std::vector<int> births;
    for (int frame = 1; frame <= 10 * FPS; ++frame) {
        // Taken before the tick to tell which copies left the list during it. Their objects may be
        // gone by then, so these pointers are compared but not followed.
        std::vector<GameObject*> before = dolphin.m_listDolphin;
        Frames(1);
        for (GameObject* copy : before)
            if (std::find(dolphin.m_listDolphin.begin(), dolphin.m_listDolphin.end(), copy) ==
                dolphin.m_listDolphin.end()) {
                lifetimes.push_back(frame - born[copy]);
                born.erase(copy);
            }
        for (GameObject* copy : dolphin.m_listDolphin)
            if (!born.contains(copy)) {
                born[copy] = frame;
                births.push_back(frame);
                ++spawned;
                EXPECT_TRUE(copy->ActiveSelf());
                EXPECT_EQ(copy->Parent(), &dolphin.Object());
                const Vec3 p = copy->Position();
                // Looked at on the copy's first frame: y is a whole number from 50 to 399, and the
                // cast to int and back shows that it has no fraction.
                EXPECT_EQ(p.x, 0.0F);
                EXPECT_GE(p.y, 50.0F);
                EXPECT_LE(p.y, 399.0F);
                EXPECT_EQ(p.y, static_cast<float>(static_cast<int>(p.y)));
            }
        most = std::max(most, dolphin.m_listDolphin.size());
        EXPECT_FALSE(dolphin.m_objDolphin->ActiveSelf()) << "the template stays hidden";
    }
    // Five a second, but none in the frame the jokers take over (3.0 s, frame 192): the leap
    // timer starts over there, so the next comes 0.2 s later, on frame 205.
    EXPECT_NEAR(spawned, 50, 2);
    // The births are in frame order, as upper_bound needs. Searching past 191 finds the first
    // birth on frame 192 or later, so one on frame 192 itself would be found and fail. 3.2 s is
    // 204.8 frames, hence 205.
    const auto next = std::upper_bound(births.begin(), births.end(), 3 * FPS - 1);
    ASSERT_NE(next, births.end());
    EXPECT_EQ(*next, 3 * FPS + 13);
    ASSERT_FALSE(lifetimes.empty());
    // A 2.0 s leap: copied, played through, destroyed on the next frame's check.
    for (int life : lifetimes) EXPECT_EQ(life, 2 * FPS);
    EXPECT_LE(most, 11U);
}

TEST_F(RewardSceneTest, StopDuringTheJokerClearsEverything) {
    Reward().Begin(Define::REEL_JOKER);
    Frames(6 * FPS);
    ASSERT_FALSE(Joker().m_listDolphin.empty());
    ASSERT_TRUE(Effect().m_bBeginBack);
    ASSERT_TRUE(Obj("Reward/Dolphin/Joker0").ActiveSelf());
    // Copied because Stop() empties the list. Destroyed objects go at the end of the frame, so
    // IsDestroyed() has to be asked before the next tick.
    std::vector<GameObject*> copies = Joker().m_listDolphin;

    Reward().Stop();
    EXPECT_TRUE(Reward().IsOver());
    EXPECT_TRUE(Joker().m_listDolphin.empty());
    for (GameObject* copy : copies) EXPECT_TRUE(copy->IsDestroyed());
    EXPECT_FALSE(Effect().m_bBeginBack);
    Frames(1);
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{});
    EXPECT_EQ(Obj("Reward/Dolphin").Children().size(), 1U + Dolphin::JOKER_COUNT);
    Frames(FPS);
    EXPECT_TRUE(Joker().m_listDolphin.empty()) << "no dolphins after the stop";
}

TEST_F(RewardSceneTest, StarGrowsThenPulsesAndItsSmallStarsVanishAtTheEnd) {
    Star& star = Stars();
    GameObject& big = Obj("Reward/Star/Big");
    std::size_t smallCopies = 0;
    for (const GameObject* child : Obj("Reward/Star").Children()) smallCopies += child->Name() == "STAR" ? 1U : 0U;
    EXPECT_EQ(smallCopies, static_cast<std::size_t>(Star::STAR_COUNT));

    Reward().Begin(Define::REEL_STAR);
    float grownAt = -1.0F;
    float least = 10.0F;
    float most = 0.0F;
    int mostInFlight = 0;
    for (int frame = 1; frame < 15 * FPS; ++frame) {
        Frames(1);
        const float s = big.LocalScale().x;
        // m_nSeq turning 1 marks the end of the growing. The other branch starts on the frame
        // after, so the small sizes on the way up cannot lower `least`.
        if (grownAt < 0.0F && star.m_nSeq == 1) {
            grownAt = static_cast<float>(frame) / FPS;
            EXPECT_FLOAT_EQ(s, 1.5F);
            EXPECT_EQ(big.Rotation(), 0.0F) << "upright once grown";
        } else if (grownAt > 0.0F) {
            least = std::min(least, s);
            most = std::max(most, s);
        }
        int inFlight = 0;
        for (const GameObject* small : star.m_listStar) inFlight += small->ActiveSelf() ? 1 : 0;
        mostInFlight = std::max(mostInFlight, inFlight);
    }
    EXPECT_NEAR(grownAt, 2.0F, 1.5F / FPS);
    EXPECT_FLOAT_EQ(least, 1.5F);
    EXPECT_FLOAT_EQ(most, 1.8F);
    // One launched every 0.2 s, each falling for about 3.3 s: the slots fill up.
    EXPECT_GE(mostInFlight, 16);
    Frames(1);
    EXPECT_TRUE(Reward().IsOver());
    for (const GameObject* small : star.m_listStar) EXPECT_FALSE(small->ActiveSelf());
    EXPECT_FALSE(big.ActiveSelf());
}

TEST_F(RewardSceneTest, SmallStarsFallFromTopRightToBottomLeft) {
    Star& star = Stars();
    Reward().Begin(Define::REEL_STAR);
    // 13 frames are 0.203 s and 12 are 0.188 s, so this is the first frame past the launch; the
    // second star is not due before 0.4 s.
    Frames(13);  // the first launch at 0.2 s
    const GameObject& first = *star.m_listStar[0];
    ASSERT_TRUE(first.ActiveSelf());
    const MoveAni& move = star.m_listMove[0];
    EXPECT_GE(move.m_vecBegin.y, 600.0F);
    EXPECT_LT(move.m_vecBegin.y, 700.0F);
    EXPECT_EQ(move.m_vecBegin.x - move.m_vecEnd.x, 768.0F);
    // With a begin y of 650 the star starts 50 above 600 and must end 50 below -680, at -730.
    EXPECT_EQ(move.m_vecBegin.y - 600.0F, -680.0F - move.m_vecEnd.y) << "as far above the top as below the bottom";
    EXPECT_EQ(move.m_fValue, 0.3F);
    EXPECT_EQ(first.Position().XY(), move.GetValue());
    EXPECT_FALSE(star.m_listStar[1]->ActiveSelf());
}

TEST_F(RewardSceneTest, TargetsAreHitEightTimesTwoRoundsOfFour) {
    Target& target = Targets();
    auto hit = [&](int i) {
        return target.m_objTarget[static_cast<std::size_t>(i)]->GetComponent<Animator>()->Controller() ==
               target.m_objAni[Target::ANI_HIT];
    };
    Reward().Begin(Define::REEL_TARGET);
    std::vector<std::pair<int, float>> hits;  // target, time
    // A hit is recorded on the change from waiting to hit. A target must go back to waiting before
    // it can count again, so eight entries also prove the reset between the rounds.
    std::vector<bool> was(4, false);
    for (int frame = 1; frame < 8 * FPS; ++frame) {
        Frames(1);
        for (int i = 0; i < Target::TARGET_COUNT; ++i) {
            if (hit(i) && !was[static_cast<std::size_t>(i)]) hits.emplace_back(i, static_cast<float>(frame) / FPS);
            was[static_cast<std::size_t>(i)] = hit(i);
        }
    }
    // Hits are 0.8 s apart within a round, and the second round repeats the first 3.5 s later,
    // which leaves 1.1 s between 3.2 and 4.3.
    const std::vector<float> expected = {0.8F, 1.6F, 2.4F, 3.2F, 4.3F, 5.1F, 5.9F, 6.7F};
    ASSERT_EQ(hits.size(), expected.size());
    for (std::size_t k = 0; k < hits.size(); ++k) {
        EXPECT_EQ(hits[k].first, static_cast<int>(k % 4));
        // Each tick lands on the first frame past its time; the reset between the rounds
        // drops its own overshoot, so the second round may run up to one more frame late.
        const float frames = k < 4 ? 1.0F : 2.0F;
        EXPECT_NEAR(hits[k].second, expected[k], frames / FPS + 1e-4F) << "hit " << k;
    }
    for (int i = 0; i < Target::TARGET_COUNT; ++i) EXPECT_TRUE(hit(i)) << "still in the hit pose before the end";
    EXPECT_EQ(target.m_nPlayCount, 0);
    Frames(1);
    EXPECT_TRUE(Reward().IsOver());
    for (const GameObject* t : target.m_objTarget) EXPECT_FALSE(t->ActiveSelf());
}

TEST_F(RewardSceneTest, ACodeWithoutACelebrationIsIdleOnTheNextFrame) {
    Reward().Begin(Define::REEL_BAR);
    Frames(FPS);
    Reward().Stop();  // 80 s were left on the clock
    Reward().Begin(Define::REEL_SHELLFISH);
    // Begin() leaves the manager busy even for a code without a celebration, and it takes a frame
    // to turn idle. If the bar's remaining 80 s were carried over, IsOver() would still be false
    // after that frame.
    EXPECT_FALSE(Reward().IsOver());
    Frames(1);
    EXPECT_TRUE(Reward().IsOver());
    EXPECT_EQ(ShownPictures(), std::vector<std::string>{});
}

}  // namespace
}  // namespace coral::test
