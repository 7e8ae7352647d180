// Where each creature's wave starts, where it goes, how fast, and when it is over.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "PrevFixture.h"

namespace coral::test {
namespace {

// Edges from which the expected starts and ends are measured. The height is not centred on zero:
// it spans 1280 units around -40.
constexpr float XMIN = -384.0F, XMAX = 384.0F, YMIN = -680.0F, YMAX = 600.0F;
// Used where lengths are checked in 60ths of a second. Unlike the fixture's 1/16 it is not exact
// in binary, so sums of it drift and the frame counts below allow a frame or two.
constexpr float FPS60 = 1.0F / 60.0F;

// Gives -1 for a copy without an Animator. Callers check the speed range only when the result is
// not negative, so missing art does not fail them.
float AnimSpeed(const GameObject& copy) {
    const auto* anim = copy.GetComponent<Animator>();
    return anim == nullptr ? -1.0F : anim->Speed();
}

class PrevSwimTest : public PrevFixture {};

// The checks run straight after Begin, before any frame, so the copies must still stand at their
// starting points. Thirty seeds vary the count, sizes and offsets.
TEST_F(PrevSwimTest, JellyfishRiseInColumnsFromBelowAndLeaveOverTheTop) {
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        Load(seed);
        prev->Begin(JELLYFISH, true);
        const Jellyfish& j = Jelly();
        ASSERT_TRUE(j.m_nCount == 3 || j.m_nCount == 4);
        EXPECT_EQ(Objects(), nRest + static_cast<std::size_t>(j.m_nCount));
        float biggest = 0.0F;
        bool lead = false;
        // The biggest scale is needed before the main loop, since the shared end height depends on
        // it and not on each jellyfish's own size.
        for (int i = 0; i < j.m_nCount; ++i) biggest = std::max(biggest, j.m_listObject[static_cast<std::size_t>(i)]->LocalScale().x);
        for (int i = 0; i < Jellyfish::MAX_COUNT; ++i) {
            const auto k = static_cast<std::size_t>(i);
            GameObject* copy = j.m_listObject[k];
            // Slots past the count must be null, so a wave of three leaves the fourth slot empty.
            if (i >= j.m_nCount) {
                EXPECT_EQ(copy, nullptr);
                continue;
            }
            ASSERT_NE(copy, nullptr);
            EXPECT_TRUE(copy->ActiveInHierarchy());
            EXPECT_EQ(copy->Parent(), nullptr);
            const float s = copy->LocalScale().x;
            EXPECT_EQ(copy->LocalScale().y, s);
            EXPECT_GE(s, 1.5F);
            EXPECT_LE(s, 3.0F);
            const MoveAni& m = j.m_listMove[k];
            // Columns start at -284, -134, 16 and 166. With up to 49 units of shift, neighbours
            // keep at least 101 units between their starting points.
            const float column = XMIN + 100.0F + 150.0F * static_cast<float>(i);
            EXPECT_GE(m.m_vecBegin.x, column);
            EXPECT_LE(m.m_vecBegin.x, column + 49.0F);
            // Starts lie between -729 and -530, and at least one jellyfish must start at exactly
            // -530, which the flag below records.
            EXPECT_GE(m.m_vecBegin.y, YMIN + 150.0F - 199.0F);
            EXPECT_LE(m.m_vecBegin.y, YMIN + 150.0F);
            lead = lead || m.m_vecBegin.y == YMIN + 150.0F;
            EXPECT_GE(m.m_vecBegin.x - m.m_vecEnd.x, 100.0F);
            EXPECT_LE(m.m_vecBegin.x - m.m_vecEnd.x, 149.0F);
            // All of a wave end at one height. With a biggest scale of 3 that is 600 + 768 = 1368,
            // so the largest picture sets the distance for the small ones too.
            EXPECT_FLOAT_EQ(m.m_vecEnd.y, YMAX + 256.0F * biggest);
            // The value is the share of the path covered per second: 0.04 means 25 s from start to
            // end.
            EXPECT_EQ(m.m_fValue, 0.04F);
            EXPECT_EQ(copy->Position().XY(), m.m_vecBegin);
            const float speed = AnimSpeed(*copy);
            if (speed >= 0.0F) {
                EXPECT_GE(speed, 0.8F);
                EXPECT_LE(speed, 1.2F);
            }
        }
        EXPECT_TRUE(lead) << "the lead starts at the lowest height";
    }
}

TEST_F(PrevSwimTest, AJellyfishWaveLastsTwentyFiveSeconds) {
    Load(2);
    prev->Begin(JELLYFISH, false);
    int frames = 0;
    while (Jelly().m_bPlay && frames < 3000) {
        Frames(1, FPS60);
        ++frames;
    }
    // 25 s at 60 frames a second are 1500 frames; the two extra allow for rounding and for the
    // frame in which the end is noticed.
    EXPECT_GE(frames, 1500);
    EXPECT_LE(frames, 1502);
}

TEST_F(PrevSwimTest, TurtlesSwimInRowsOneWayAndOnlyTheBiggestDrawnSizeIsFastest) {
    int withoutTop = 0;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        Load(seed);
        prev->Begin(TURTLE, true);
        const Turtle& t = Turt();
        int swimming = 0;
        int upper = 0;
        int top = 0;
        float biggest = 0.0F;
        std::set<bool> ways;
        // Only turtles that really swim are measured here. The size the creature worked with may
        // be larger, as it can belong to a row that was left out.
        for (std::size_t i = 0; i < Turtle::COUNT; ++i)
            if (t.m_bAdd[i]) biggest = std::max(biggest, std::fabs(t.m_listObject[i]->LocalScale().x));
        for (std::size_t i = 0; i < Turtle::COUNT; ++i) {
            GameObject* copy = t.m_listObject[i];
            if (!t.m_bAdd[i]) {
                EXPECT_EQ(copy, nullptr);
                continue;
            }
            ++swimming;
            // The first three slots are the upper rows, and at least two of them must be filled in
            // each wave.
            upper += i < 3 ? 1 : 0;
            ASSERT_NE(copy, nullptr);
            const MoveAni& m = t.m_listMove[i];
            const Vec3 scale = copy->LocalScale();
            // The sign of the x scale gives the direction: a negative one mirrors the picture for
            // a swim from right to left.
            const bool leftToRight = scale.x > 0.0F;
            ways.insert(leftToRight);
            EXPECT_EQ(std::fabs(scale.x), scale.y);
            // Rows 550, 430, 310 above; the two lower rows in bands of their own.
            if (i < 3) {
                EXPECT_EQ(m.m_vecBegin.y, 550.0F - 120.0F * static_cast<float>(i));
            } else {
                // For slot 3 the band is -240 to -141, for slot 4 it is -360 to -261, so the two
                // rows cannot overlap at the start.
                const float low = YMIN + 800.0F - 120.0F * static_cast<float>(i);
                EXPECT_GE(m.m_vecBegin.y, low);
                EXPECT_LE(m.m_vecBegin.y, low + 99.0F);
            }
            EXPECT_GE(m.m_vecEnd.y - m.m_vecBegin.y, -50.0F);
            EXPECT_LE(m.m_vecEnd.y - m.m_vecBegin.y, 49.0F);
            // Starting off screen by at least the biggest turtle's margin, ending at the far edge.
            if (leftToRight) {
                EXPECT_LE(m.m_vecBegin.x, XMIN - 128.0F * biggest);
                // The outer limit uses the largest scale, 3, instead of the biggest swimming
                // turtle, because a turtle left out may have set the margin. That gives -384 - 384
                // - 79 = -847 at the farthest.
                EXPECT_GE(m.m_vecBegin.x, XMIN - 128.0F * 3.0F - 79.0F);
                EXPECT_EQ(m.m_vecEnd.x, XMAX);
            } else {
                EXPECT_GE(m.m_vecBegin.x, XMAX + 128.0F * biggest);
                EXPECT_LE(m.m_vecBegin.x, XMAX + 128.0F * 3.0F + 79.0F);
                EXPECT_EQ(m.m_vecEnd.x, XMIN);
            }
            const float s = scale.y;
            // The fastest value crosses in 10 s. The other turtles get 0.09 from scale 2.4
            // upwards, about 11.1 s, and 0.08 below it, 12.5 s.
            if (m.m_fValue == 0.10F) {
                ++top;
                EXPECT_EQ(s, biggest);
            } else {
                EXPECT_EQ(m.m_fValue, s >= 2.4F ? 0.09F : 0.08F) << s;
            }
        }
        EXPECT_GE(upper, 2);
        EXPECT_GE(swimming, 2);
        EXPECT_LE(swimming, 5);
        EXPECT_EQ(ways.size(), 1U) << "a wave swims one way";
        EXPECT_LE(top, 1);
        // Counts waves in which no turtle has the top speed, so the check after the loop can show
        // that this case really occurs among the seeds.
        withoutTop += top == 0 ? 1 : 0;
        EXPECT_EQ(Objects(), nRest + static_cast<std::size_t>(swimming));
    }
    // The biggest size drawn often belongs to a lower row that stays away.
    EXPECT_GT(withoutTop, 0);
}

// The lanes: direction, scale and height; a whale starts and ends 512 x its scale beyond the
// side edges.
struct Lane {
    // The lane number used in the formations below. Numbers start at 1, which leaves 0 free for a
    // whale that fits no lane.
    int number;
    bool leftToRight;
    float scale;
    float y;
};
// Lanes 1 and 3, 2 and 4, 5 and 6, and 7 and 8 are mirror pairs: same scale and height, opposite
// direction.
constexpr std::array<Lane, 8> LANES = {{{1, true, 1.1F, 430.0F},
                                        {2, true, 0.8F, 200.0F},
                                        {3, false, 1.1F, 430.0F},
                                        {4, false, 0.8F, 200.0F},
                                        {5, true, 1.1F, -300.0F},
                                        {6, false, 1.1F, -300.0F},
                                        {7, true, 1.1F, 330.0F},
                                        {8, false, 1.1F, 330.0F}}};

// Finds the lane from the stored path, not the current position, so it also works once the whale
// has moved. Lane 1 has a margin of 512 x 1.1 = 563.2 and runs from -947.2 to 947.2. The x values
// get a small tolerance because the margin is a rounded product; heights and scales must match
// exactly. A result of 0 is in no formation and so fails the caller's check.
int LaneOf(const GameObject& copy, const MoveAni& m) {
    for (const Lane& l : LANES) {
        const float margin = 512.0F * l.scale;
        const Vec2 begin{l.leftToRight ? XMIN - margin : XMAX + margin, l.y};
        const Vec2 end{l.leftToRight ? XMAX + margin : XMIN - margin, l.y};
        const Vec3 s = copy.LocalScale();
        if (std::fabs(m.m_vecBegin.x - begin.x) < 0.01F && m.m_vecBegin.y == begin.y &&
            std::fabs(m.m_vecEnd.x - end.x) < 0.01F && m.m_vecEnd.y == end.y &&
            s.x == (l.leftToRight ? l.scale : -l.scale) && s.y == l.scale)
            return l.number;
    }
    return 0;
}

// Both whales swim the formations of their lanes, a lane every 1.5 s; the wave is over when
// the last whale has crossed, 33.3 s after it set off.
TEST_F(PrevSwimTest, WhalesSwimTheirFormationsALaneEveryOneAndAHalfSeconds) {
    // Vectors keep the order in which the lanes set off, so the right lanes in the wrong order
    // fail too.
    const std::set<std::vector<int>> formations = {{1, 4, 5}, {3, 2, 6}, {7, 6}, {8, 5}};
    for (int code : {WHALE, GOLD_WHALE}) {
        std::set<std::vector<int>> seen;
        for (std::uint64_t seed = 1; seed <= 40 && seen.size() < formations.size(); ++seed) {
            SCOPED_TRACE(std::to_string(code) + ", seed " + std::to_string(seed));
            Load(seed);
            prev->Begin(code, true);
            // Both whales are driven through the Whale type, so one loop checks the two of them
            // against the same formations.
            Whale& w = code == WHALE ? Wh() : Gold();
            std::vector<int> lanes;
            std::vector<int> spawnFrames;
            int frames = 0;
            int counted = 0;
            while (w.m_bPlay && frames < 3000) {
                // New whales are noted before the next frame runs. The first one, spawned inside
                // Begin, is therefore recorded at frame 0, and later ones at the number of frames
                // passed so far.
                while (counted < w.m_nCount) {
                    const auto k = static_cast<std::size_t>(counted++);
                    lanes.push_back(LaneOf(*w.m_listObject[k], w.m_listMove[k]));
                    spawnFrames.push_back(frames);
                    EXPECT_EQ(w.m_listMove[k].m_fValue, 0.03F);
                }
                Frames(1, FPS60);
                ++frames;
            }
            ASSERT_TRUE(formations.contains(lanes)) << lanes.size() << " lanes, first " << lanes.front();
            seen.insert(lanes);
            EXPECT_EQ(w.m_nCount, static_cast<int>(lanes.size()));
            // The third lane, for example, must set off at frame 180 or 181.
            for (std::size_t i = 0; i < spawnFrames.size(); ++i) {
                EXPECT_GE(spawnFrames[i], 90 * static_cast<int>(i));
                EXPECT_LE(spawnFrames[i], 90 * static_cast<int>(i) + 1);
            }
            // 1 / 0.03 s for the last whale, in 60ths.
            EXPECT_GE(frames - spawnFrames.back(), 2000);
            EXPECT_LE(frames - spawnFrames.back(), 2002);
            EXPECT_TRUE(w.m_listType.empty());
            EXPECT_EQ(Objects(), nRest);
        }
        // The seed loop stops early once all four formations have turned up; if 40 seeds do not
        // show them all, this fails.
        EXPECT_EQ(seen.size(), formations.size());
    }
}

TEST_F(PrevSwimTest, WhaleFormationTwoSpawnsLaneSevenAtOnceAndLaneSixOneAndAHalfSecondsLater) {
    std::uint64_t seed = 1;
    // Looks for a seed that draws the formation starting with lane 7, the only one that does. The
    // limit of 100 ends the search if that formation never comes.
    for (;; ++seed) {
        ASSERT_LT(seed, 100U);
        Load(seed);
        prev->Begin(WHALE, false);
        if (LaneOf(*Wh().m_listObject[0], Wh().m_listMove[0]) == 7) break;
    }
    EXPECT_EQ(Wh().m_nCount, 1);
    // 89 frames are just short of 1.5 s, so the second whale must not be there yet. Two more reach
    // frame 91, one past the due frame to absorb rounding.
    Frames(89, FPS60);
    EXPECT_EQ(Wh().m_nCount, 1);
    Frames(2, FPS60);
    ASSERT_EQ(Wh().m_nCount, 2);
    EXPECT_EQ(LaneOf(*Wh().m_listObject[1], Wh().m_listMove[1]), 6);
    while (Wh().m_bPlay) Frames(1, FPS60);
    // The count is still two after the whole wave, so no third lane followed.
    EXPECT_EQ(Wh().m_nCount, 2);
}

class PrevSharkTest : public PrevFixture {
protected:
    // Walks the sharks in index order, so the result is ascending and can be compared directly
    // with the creature's own list.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (std::size_t k = 0; k < Shark::COUNT; ++k)
            if (Shk().m_objShark[k]->ActiveSelf()) shown.push_back(static_cast<int>(k));
        return shown;
    }
};

TEST_F(PrevSharkTest, OneSharkOrAPackOfThreeSwimsAndEachLeavesWhenItsClipHasPlayedOnce) {
    // A lone shark comes from the indexes divisible by 3, a pack from those that leave 2. Indexes
    // 1, 4, 7, 10 and 13 belong to neither pool and must not appear.
    const std::set<int> alone = {0, 3, 6, 9, 12};
    const std::set<int> pack = {2, 5, 8, 11, 14};
    std::set<std::size_t> sizes;
    std::set<float> heights;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // The test's own clips give each shark a different known length, from 4.5 s to 5.9 s, so
        // the moment each one is hidden can be predicted.
        LoadSharks(seed);
        const std::size_t objects = Objects();
        prev->Begin(SHARK, true);
        const std::vector<int> shown = Shown();
        EXPECT_EQ(shown, Shk().m_listIndex);  // ascending, and nothing else shown
        ASSERT_TRUE(shown.size() == 1 || shown.size() == 3);
        sizes.insert(shown.size());
        const std::set<int>& pool = shown.size() == 1 ? alone : pack;
        float longest = 0.0F;
        for (int k : shown) {
            EXPECT_TRUE(pool.contains(k)) << k;
            const GameObject& s = *Shk().m_objShark[static_cast<std::size_t>(k)];
            // The x scale may have either sign, as a shark can be mirrored; only its size is
            // fixed.
            EXPECT_EQ(std::fabs(s.LocalScale().x), 1.5F);
            EXPECT_EQ(s.LocalScale().y, 1.5F);
            EXPECT_EQ(s.LocalPosition().x, 0.0F);
            const float y = s.LocalPosition().y;
            heights.insert(y);
            // The low height of -390 is allowed for a single shark only; a pack stays at 260.
            EXPECT_TRUE(y == 260.0F || (y == -390.0F && shown.size() == 1)) << y;
            longest = std::max(longest, SharkLength(static_cast<std::size_t>(k)));
        }
        // Each shark is hidden the frame after its clip has played through; the wave ends
        // with the last of them.
        std::vector<int> hiddenAt(Shark::COUNT, -1);
        // An entry of -1 in hiddenAt means the shark has not been seen hidden yet. The first frame
        // that finds it hidden is kept.
        int frames = 0;
        while (Shk().m_bPlay && frames < 400) {
            Frames(1);
            ++frames;
            for (int k : shown)
                if (hiddenAt[static_cast<std::size_t>(k)] < 0 && !Shk().m_objShark[static_cast<std::size_t>(k)]->ActiveSelf())
                    hiddenAt[static_cast<std::size_t>(k)] = frames;
        }
        for (int k : shown) {
            // A shark that was never hidden still has -1 here, which gives a negative time and
            // fails the lower bound. Shark 0, with 4.5 s, must go between frames 72 and 74.
            const float at = static_cast<float>(hiddenAt[static_cast<std::size_t>(k)]) * DT;
            EXPECT_GE(at, SharkLength(static_cast<std::size_t>(k)));
            EXPECT_LE(at, SharkLength(static_cast<std::size_t>(k)) + 2.0F * DT);
        }
        EXPECT_LE(static_cast<float>(frames) * DT, longest + 2.0F * DT);
        EXPECT_TRUE(Shown().empty());
        EXPECT_EQ(Objects(), objects) << "sharks are shown and hidden, never copied";
    }
    EXPECT_EQ(sizes.size(), 2U);
    // At least one seed must have used the low height, or the branch for it above would have gone
    // untested.
    EXPECT_TRUE(heights.contains(-390.0F));
}

// Art still being drawn must not stop the game: a shark without a clip counts as through.
TEST_F(PrevSharkTest, SharksWithoutClipsEndTheirWavesInsteadOfWaitingForever) {
    LoadSharks(4, false);
    // 2000 frames are plenty: the waves take one frame each and the pauses at most a second, so
    // reaching the limit means a wave is stuck.
    const SeriesRun run = RunSeries(SHARK, true, "상어 종료", 2000);
    EXPECT_TRUE(run.bOver);
    EXPECT_GE(run.nWaves, 3);
    for (int frames : run.listWaveFrames) EXPECT_EQ(frames, 1);
    EXPECT_TRUE(Shown().empty());
}

// The fixture's coarse 1/16 s frames are enough here, since the glide's length is compared in
// seconds and not as an exact frame count.
TEST_F(PrevSwimTest, TheStingrayGlidesOnceFromBelowTheRightCornerUpAndLeft) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        Load(seed);
        prev->Begin(GAORI, false);
        Gaori& g = Ray();
        ASSERT_TRUE(g.m_bPlay);
        GameObject* copy = g.m_listObject[0];
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Objects(), nRest + 1);
        EXPECT_EQ(copy->LocalScale().x, 1.5F);
        const float flap = AnimSpeed(*copy);
        if (flap >= 0.0F) {
            EXPECT_GE(flap, 1.0F);
            EXPECT_LE(flap, 1.2F);
        }
        const MoveAni& m = g.m_listMove[0];
        EXPECT_GE(m.m_vecBegin.x, XMAX - 100.0F);
        EXPECT_LE(m.m_vecBegin.x, XMAX + 299.0F);
        EXPECT_GE(m.m_vecBegin.y, YMIN - 99.0F);
        EXPECT_LE(m.m_vecBegin.y, YMIN);
        // The end lies a fixed 1200 units left of the start, so it falls between -916 and -517,
        // always beyond the left edge.
        EXPECT_EQ(m.m_vecEnd.x, m.m_vecBegin.x - 1200.0F);
        EXPECT_EQ(m.m_vecEnd.y, YMAX + 256.0F);
        EXPECT_GE(m.m_fValue, 0.02F);
        EXPECT_LE(m.m_fValue, 0.03F);

        // The second Begin comes while the first stingray is still gliding, so it must add no
        // copy. The wave count of 1 at the end confirms that it was dropped.
        prev->Begin(GAORI, false);  // one stingray at a time
        EXPECT_EQ(Objects(), nRest + 1);
        int frames = 0;
        // Copied before the run because m refers to the creature's own slot, which the creature
        // may change while the glide goes on.
        const float speed = m.m_fValue;
        while (g.m_bPlay && frames < 2000) {
            Frames(1);
            ++frames;
        }
        // A speed of 0.025, for example, takes 40 s, or 640 frames, with two frames of leeway. The
        // slowest, 0.02, needs about 800, well under the loop's limit.
        EXPECT_NEAR(static_cast<float>(frames) * DT, 1.0F / speed, 2.0F * DT);
        EXPECT_EQ(g.m_listObject[0], nullptr);
        EXPECT_EQ(Objects(), nRest);
        EXPECT_EQ(g.m_nWavesPlayed, 1);
        EXPECT_TRUE(Main::LogText().empty()) << "the stingray writes nothing";
    }
}

}  // namespace
}  // namespace coral::test
