/*
 * Checks the fixed data of the reels and the small helpers beside it, with expected values written
 * out by hand. The strip tests pin both the order of some symbols and what every strip must
 * contain, which other rules lean on when they look up a symbol's position. The helper tests cover
 * the edges: empty input, and timers below 0 and above 1.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "rules/Define.h"
#include "rules/Util.h"

namespace coral {
namespace {

TEST(Define, StripLookupWrapsAndPicksTheReelsStrip) {
    // A strip has 18 positions, so 18 reads position 0 and 19 reads position 1.
    EXPECT_EQ(Define::GetReel(0, 18), Define::REEL_JOKER);
    EXPECT_EQ(Define::GetReel(3, 19), Define::REEL_FISH3);
    EXPECT_EQ(Define::GetReel(7, 1), Define::REEL_FISH3);  // any reel past 2 reads the fourth strip
    // Reel 1 at position 9 shows target, clam, pufferfish from top to bottom.
    EXPECT_EQ(Define::GetReel(1, 9), Define::REEL_TARGET);
    EXPECT_EQ(Define::GetReel(1, 10), Define::REEL_SHELLFISH);
    EXPECT_EQ(Define::GetReel(1, 11), Define::REEL_FISH3);
}

TEST(Define, EveryStripHoldsOneJokerAtTheTopOneBarAndEverySymbol) {
    for (int reel = 0; reel < Define::REEL_COUNT; ++reel) {
        const auto& strip = Define::Line(reel);
        EXPECT_EQ(strip[0], Define::REEL_JOKER);
        EXPECT_EQ(std::count(strip.begin(), strip.end(), Define::REEL_JOKER), 1);
        EXPECT_EQ(std::count(strip.begin(), strip.end(), Define::REEL_BAR), 1);
        for (int s = 0; s < Define::REEL_SYMBOL_COUNT; ++s)
            EXPECT_NE(std::find(strip.begin(), strip.end(), s), strip.end()) << "reel " << reel << " symbol " << s;
    }
}

TEST(Define, HandNamesCoverBigAndLowTypes) {
    EXPECT_EQ(Define::HandName(1), "조커-중앙");
    EXPECT_EQ(Define::HandName(10), "타겟-상하");
    EXPECT_EQ(Define::HandName(100), "삼바-중앙");
    EXPECT_EQ(Define::HandName(107), "타깃-상하");
    EXPECT_EQ(Define::HandName(119), "복어-상하");
    // The names stop at 119, and a code without a name gives an empty string, not an error.
    EXPECT_EQ(Define::HandName(0), "");
    EXPECT_EQ(Define::HandName(120), "");
}

TEST(Util, ShuffleEmptiesItsInputIntoAPermutation) {
    Rng rng(3);
    std::vector<int> empty;
    EXPECT_TRUE(Util::Shuffle(empty, rng).empty());
    std::vector<int> data{1, 2, 3};
    auto out = Util::Shuffle(data, rng);
    EXPECT_TRUE(data.empty());
    // Sorted first, because the test is about which elements come out and not about the order the
    // generator gives them.
    std::sort(out.begin(), out.end());
    EXPECT_EQ(out, (std::vector<int>{1, 2, 3}));
}

TEST(Util, InterpolationsClampTheirTimer) {
    // The timer is held to 0..1, so 1.7 gives the end value. Below, 2.0 gives a scale of 3, where
    // running on would give 5.
    EXPECT_FLOAT_EQ(Util::GetChangeAlpha(1, 0, 1.7F).a, 0.0F);
    EXPECT_FLOAT_EQ(Util::GetChangeAlpha(0, 1, -0.5F).a, 0.0F);
    EXPECT_FLOAT_EQ(Util::GetChangeAlpha(0, 1, 0.25F).a, 0.25F);
    Vec2 v = Util::GetChangeVector({0, 10}, {10, 20}, 0.5F);
    EXPECT_FLOAT_EQ(v.x, 5.0F);
    EXPECT_FLOAT_EQ(v.y, 15.0F);
    Vec2 s = Util::GetChangeScale(1, 3, 2.0F);
    EXPECT_FLOAT_EQ(s.x, 3.0F);
    EXPECT_FLOAT_EQ(s.y, 3.0F);
}

}  // namespace
}  // namespace coral
