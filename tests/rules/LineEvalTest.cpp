/*
 * Checks how a stop of the four reels is paid, first for a single row and then for the three lines
 * of a whole layout. Layouts are not written out by hand: a search walks every one and returns the
 * first that shows the wanted situation, so the tests don't depend on particular positions. The
 * evaluator keeps its best hand and count between calls, and several tests depend on what is reset
 * and what is left over. The precomputed table is compared with the direct rules at every layout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "rules/LineEval.h"

namespace coral {
namespace {

using D = Define;

// The strip position on `reel` that shows `symbol`.
int PositionOf(int reel, int symbol) {
    // Gives the first match; a symbol missing from the strip would give the strip's length.
    const auto& strip = D::Line(reel);
    return static_cast<int>(std::find(strip.begin(), strip.end(), symbol) - strip.begin());
}

// One evaluator serves the whole search, so a predicate sees what earlier layouts left in it and
// must call CalcPoint before reading its fields. An empty result means that no layout fits.
std::optional<Layout> FindLayout(const std::function<bool(const Layout&, LineEval&)>& wanted) {
    LineEval eval;
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        Layout l = LineEval::LayoutAt(i);
        if (wanted(l, eval)) return l;
    }
    return std::nullopt;
}

struct RowCase {
    const char* name;
    std::array<int, 4> symbols;
    int points;
    std::set<int> reels;  // cells that light up
    int best;             // m_nBigBingoReel after the row
    int count;            // m_nBingoCount when best != -1
};

// GoogleTest finds this by its name and parameter types, and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class GetPointRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(GetPointRow, PaysAndMarksTheRow) {
    const RowCase& c = GetParam();
    LineEval eval;
    // GetPoint works against the best hand already held, so a row judged by itself must start from
    // -1, meaning none.
    eval.m_nBigBingoReel = -1;
    LineResult r = eval.GetPoint(PositionOf(0, c.symbols[0]), PositionOf(1, c.symbols[1]), PositionOf(2, c.symbols[2]),
                                 PositionOf(3, c.symbols[3]));
    EXPECT_EQ(r.nPoint, c.points);
    // Only the first nCount entries of nReel belong to the result. As a set, their order does not
    // matter.
    EXPECT_EQ(std::set<int>(r.nReel.begin(), r.nReel.begin() + r.nCount), c.reels);
    EXPECT_EQ(eval.m_nBigBingoReel, c.best);
    if (c.best != -1) {
        EXPECT_EQ(eval.m_nBingoCount, c.count);
    }
}

// Jokers take the part of the symbol beside them. Bar, joker, joker, pufferfish makes a left three
// of bars for 3000 and a right three of pufferfish for 300, so 3300 with all four cells lit. When
// the right three is the dearer one, it alone pays. A sea squirt pays 200 alone and 500 as an
// outer pair, so a single on the left and a pair on the right make 700.
INSTANTIATE_TEST_SUITE_P(
    Rows, GetPointRow,
    ::testing::Values(
        RowCase{"four_jokers", {D::REEL_JOKER, D::REEL_JOKER, D::REEL_JOKER, D::REEL_JOKER}, 20000, {0, 1, 2, 3}, 0, 4},
        RowCase{"three_jokers_make_a_four", {D::REEL_JOKER, D::REEL_JOKER, D::REEL_JOKER, D::REEL_FISH3}, 1000, {0, 1, 2, 3}, 10, 4},
        RowCase{"left_bar_pays_beside_a_cheaper_right", {D::REEL_BAR, D::REEL_JOKER, D::REEL_JOKER, D::REEL_FISH3}, 3300, {0, 1, 2, 3}, 1, 3},
        RowCase{"right_three_replaces_a_cheaper_left", {D::REEL_STAR, D::REEL_JOKER, D::REEL_JOKER, D::REEL_BAR}, 3000, {1, 2, 3}, 1, 3},
        RowCase{"pair_on_the_right_and_a_single", {D::REEL_MONG, D::REEL_FISH2, D::REEL_MONG, D::REEL_MONG}, 700, {0, 2, 3}, -1, 0},
        RowCase{"no_pair_on_the_middle_reels", {D::REEL_FISH1, D::REEL_MONG, D::REEL_MONG, D::REEL_FISH1}, 0, {}, -1, 0},
        RowCase{"joker_stands_in_for_a_sea_squirt", {D::REEL_MONG, D::REEL_JOKER, D::REEL_FISH2, D::REEL_FISH1}, 500, {0, 1}, -1, 0},
        RowCase{"two_singles", {D::REEL_MONG, D::REEL_FISH1, D::REEL_FISH2, D::REEL_MONG}, 400, {0, 3}, -1, 0},
        RowCase{"three_sea_squirts_are_a_three_only", {D::REEL_MONG, D::REEL_MONG, D::REEL_MONG, D::REEL_FISH1}, 1000, {0, 1, 2}, 6, 3},
        RowCase{"right_three_alone", {D::REEL_FISH1, D::REEL_FISH2, D::REEL_JOKER, D::REEL_JOKER}, 400, {1, 2, 3}, 9, 3}),
    [](const auto& param) { return std::string(param.param.name); });

// Asking for a total of exactly 350 also makes sure that the other two lines add nothing, since
// the top line already accounts for all of it.
TEST(CalcPoint, TopAndBottomLinesPayHalf) {
    // Sea squirt, octopus, sea squirt, sea squirt on the top line alone: 700 / 2.
    auto layout = FindLayout([](const Layout& l, LineEval& e) {
        return D::GetReel(0, l[0]) == D::REEL_MONG && D::GetReel(1, l[1]) == D::REEL_FISH2 &&
               D::GetReel(2, l[2]) == D::REEL_MONG && D::GetReel(3, l[3]) == D::REEL_MONG &&
               e.CalcPoint(l, false) == 350;
    });
    ASSERT_TRUE(layout.has_value());
    LineEval eval;
    EXPECT_EQ(eval.CalcPoint(*layout, false), 350);
    EXPECT_TRUE(eval.m_bBingoLine[0]);
    EXPECT_FALSE(eval.m_bBingoLine[1]);
    EXPECT_FALSE(eval.m_bBingoLine[2]);
    EXPECT_TRUE(eval.m_bBingoReel[0][0]);
    // The first index is the reel and the second the line; the octopus on reel 1 stays dark
    // between the paying cells.
    EXPECT_FALSE(eval.m_bBingoReel[1][0]);
    EXPECT_TRUE(eval.m_bBingoReel[3][0]);
}

TEST(CalcPoint, HalfPayFlagHalvesOnlyTotalsOfFiveThousandOrMore) {
    auto atLeast = FindLayout([](const Layout& l, LineEval& e) { return e.CalcPoint(l, false) == 5000; });
    ASSERT_TRUE(atLeast.has_value());
    int below = 0;
    std::optional<Layout> justBelow;
    LineEval eval;
    // Goes through every layout to find the highest total below 5000, the closest one that the
    // flag must leave whole.
    for (int i = 0; i < LineEval::LAYOUT_COUNT; ++i) {
        int p = eval.CalcPoint(LineEval::LayoutAt(i), false);
        if (p < 5000 && p > below) {
            below = p;
            justBelow = LineEval::LayoutAt(i);
        }
    }
    ASSERT_TRUE(justBelow.has_value());
    EXPECT_EQ(eval.CalcPoint(*atLeast, true), 2500);
    EXPECT_EQ(eval.CalcPoint(*atLeast, false), 5000);
    EXPECT_EQ(eval.CalcPoint(*justBelow, true), below);
}

// A lower code is the better hand, whatever its count. Finding one layout where a three wins over
// a four of a higher code is the whole proof.
TEST(CalcPoint, BestHandIsTheLowestCodeEvenWhenItIsOnlyAThree) {
    auto layout = FindLayout([](const Layout& l, LineEval& e) {
        e.CalcPoint(l, false);
        if (e.m_nBigBingoReel == -1 || e.m_nBingoCount != 3) return false;
        // Some other line holds a four of a kind of a higher code.
        for (int line = 0; line < 3; ++line) {
            // A fresh evaluator for each line keeps the hands of the other lines out of its
            // result.
            LineEval row;
            row.m_nBigBingoReel = -1;
            row.GetPoint((l[0] + line) % 18, (l[1] + line) % 18, (l[2] + line) % 18, (l[3] + line) % 18);
            if (row.m_nBigBingoReel > e.m_nBigBingoReel && row.m_nBingoCount == 4) return true;
        }
        return false;
    });
    ASSERT_TRUE(layout.has_value());
}

TEST(CalcPoint, CountSurvivesALayoutWithoutThreeOrFour) {
    LineEval eval;
    auto four = FindLayout([](const Layout& l, LineEval& e) {
        e.CalcPoint(l, false);
        return e.m_nBigBingoReel == D::REEL_JOKER && e.m_nBingoCount == 4;
    });
    auto nothing = FindLayout([](const Layout& l, LineEval& e) {
        e.CalcPoint(l, false);
        return e.m_nBigBingoReel == -1;
    });
    ASSERT_TRUE(four && nothing);
    // The order matters: the four jokers leave a count of 4 behind, and the layout without a hand
    // then resets the code but not the count. The count therefore means something only while the
    // code is not -1.
    eval.CalcPoint(*four, false);
    eval.CalcPoint(*nothing, false);
    EXPECT_EQ(eval.m_nBigBingoReel, -1);
    EXPECT_EQ(eval.m_nBingoCount, 4);
}

// The table is the rules, precomputed: every layout, every record field, both flag settings.
TEST(CalcPoint, TableAgreesWithTheRulesOnEveryLayout) {
    LineEval fast;
    LineEval slow;
    int mismatches = 0;
    // Gives up after about five differences so that a broken table doesn't flood the log. The
    // limit is tested once per layout, and each layout has two flag settings, so a sixth can still
    // be reported.
    for (int i = 0; i < LineEval::LAYOUT_COUNT && mismatches < 5; ++i) {
        const Layout l = LineEval::LayoutAt(i);
        for (bool half : {false, true}) {
            // 7 is a count no hand can have, so a version that overwrites the count when it should
            // leave it alone shows up.
            fast.m_nBingoCount = slow.m_nBingoCount = 7;  // a leftover both must keep alike
            int a = fast.CalcPoint(l, half);
            int b = slow.CalcPointByRules(l, half);
            // The cell marks are compared as one flat run of 12, four reels by three lines.
            bool same = a == b && fast.m_nBigBingoReel == slow.m_nBigBingoReel &&
                        fast.m_nBingoCount == slow.m_nBingoCount &&
                        std::equal(std::begin(fast.m_bBingoLine), std::end(fast.m_bBingoLine), std::begin(slow.m_bBingoLine)) &&
                        std::equal(&fast.m_bBingoReel[0][0], &fast.m_bBingoReel[0][0] + 12, &slow.m_bBingoReel[0][0]);
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << "layout " << l[0] << "," << l[1] << "," << l[2] << "," << l[3] << " half " << half
                              << ": " << a << " vs " << b;
            }
        }
    }
}

TEST(CalcPoint, PositionsOutsideTheStripWrap) {
    LineEval eval;
    Layout plain{3, 4, 5, 6};
    // Modulo 18 these are the plain positions: 21 - 18 = 3, 40 - 36 = 4, -13 + 18 = 5 and 96 - 90
    // = 6. The negative one matters because % in C++ keeps the sign and would leave -13.
    Layout wrapped{21, 40, -13, 6 + 18 * 5};
    int expected = eval.CalcPoint(plain, false);
    EXPECT_EQ(eval.CalcPoint(wrapped, false), expected);
}

TEST(GetPointReel, CountsOtherThanThreeOrFourPayOnlyForTheSeaSquirt) {
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_BAR, 3), 3000);
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_TARGET, 4), 10000);
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_MONG, 1), 200);
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_MONG, 2), 500);
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_FISH1, 2), 0);
    EXPECT_EQ(LineEval::GetPointReel(D::REEL_MONG, 5), 0);
}

TEST(GetJokerCount, CountsJokersInTheMiddleRow) {
    // Position 17 puts each strip's joker (position 0) in the middle row.
    EXPECT_EQ(LineEval::GetJokerCount({17, 17, 17, 17}), 4);
    // Only reels 0 and 2 count: the other two show positions 1 and 6 in the middle, and each
    // strip's one joker is at 0.
    EXPECT_EQ(LineEval::GetJokerCount({17, 0, 17, 5}), 2);
    // Here the jokers stand in the top row, which is not counted.
    EXPECT_EQ(LineEval::GetJokerCount({0, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace coral
