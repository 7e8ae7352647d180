/*
 * Runs ReelCompose outside the game scene: a fixture joins it to a scripted host, a probability
 * manager and a seeded random source, and the tests hand it allotments or point targets. The
 * layouts that come back are checked against the strips and a fresh LineEval, and the composer's
 * own fields, trace and log are checked against those layouts. Parameterised suites repeat the
 * same checks under several search modes, and later tests compare the modes' results
 * statistically. The log is shared by all fixtures, so building one clears it and switches logging
 * back on; tests with large samples then switch it off.
 */
#include "reels/ReelCompose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Random.h"
#include "reels/BoundedSearch.h"
#include "reels/ReelSearchTable.h"
#include "shell/Main.h"

namespace coral {

// The names end up in generated test names, so they hold letters only. Any mode other than FAST
// and PLAIN is reported as Outcomes.
inline const char* SearchName(ReelCompose::Search s) {
    return s == ReelCompose::Search::FAST ? "Fast" : s == ReelCompose::Search::PLAIN ? "Plain" : "Outcomes";
}
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// ReelCompose; inside the unnamed namespace below it would not be found.
inline void PrintTo(ReelCompose::Search s, std::ostream* os) { *os << SearchName(s); }

namespace {

using D = Define;
using Allot = ProbManage::Allot;
using Search = ReelCompose::Search;

// A reel's position is the strip index of its top row; the middle and bottom rows are the next two
// indexes. Position 17 therefore asks for 18 and 19, past the 18 stops, where the strip is
// expected to go on from its start.
int Top(int reel, int pos) { return D::GetReel(reel, pos); }
int Mid(int reel, int pos) { return D::GetReel(reel, pos + 1); }
int Bottom(int reel, int pos) { return D::GetReel(reel, pos + 2); }

// Big symbols in the middle row. Jokers are counted apart from bars and sevens, so callers add
// them to either sum, and one joker can raise both.
struct MiddleCount {
    int bars = 0, sevens = 0, jokers = 0;
    std::vector<int> noted;
};

MiddleCount CountMiddle(const Layout& l) {
    MiddleCount m;
    for (int k = 0; k < 4; ++k) {
        int s = Mid(k, l[static_cast<std::size_t>(k)]);
        m.bars += s == D::REEL_BAR;
        m.sevens += s == D::REEL_SEVEN;
        m.jokers += s == D::REEL_JOKER;
        // The codes up to REEL_SEVEN are joker, bar and seven, so `noted` lists the reels with one
        // of these in the middle, in ascending order.
        if (s <= D::REEL_SEVEN) m.noted.push_back(k);
    }
    return m;
}

// Uses a new LineEval for each call, so nothing lit or counted for an earlier layout can leak into
// the result.
int Pays(const Layout& l, bool half = false) {
    LineEval eval;
    return eval.CalcPoint(l, half);
}

// Stands in for the game: it records the buttons pressed and answers the teaser question from a
// queue, one entry per call and 0 once the queue is empty. `repeatAsked` counts the questions
// whether or not an answer was queued.
class FakeHost : public ReelComposeHost {
public:
    bool IsNight() const override { return night; }
    void OnButton(int type) override { buttons.push_back(type); }
    int ProcRepeatPrev() override {
        ++repeatAsked;
        if (repeat.empty()) return 0;
        int r = repeat.front();
        repeat.pop_front();
        return r;
    }
    float GetPlayTime() const override { return playTime; }

    bool night = false;
    std::vector<int> buttons;
    std::deque<int> repeat;
    int repeatAsked = 0;
    float playTime = 0.0F;
};

class ComposeFixture {
public:
    // The composer is built from the other three members, so they must stay declared before it.
    // The same seed and mode repeat the same draws, which makes even the statistical tests give
    // the same verdict on each run.
    explicit ComposeFixture(std::uint64_t seed = 7, Search search = Search::FAST)
        : random(seed), compose(prob, host, random) {
        compose.m_Search = search;
        Main::SetLogging(true);
        Main::ClearLog();
    }
    ProbManage prob;
    FakeHost host;
    RandomSource random;
    ReelCompose compose;
};

bool LogHas(const std::string& text) { return Main::LogText().find(text) != std::string::npos; }

// Counts occurrences of the text rather than lines; the two agree as long as a log line holds the
// text once. It matches substrings, so a short number at the end of the text also matches longer
// numbers that begin with it.
int CountLines(const std::string& text) {
    int n = 0;
    const std::string& log = Main::LogText();
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}


// ---- strip look-up --------------------------------------------------------------------

TEST(ReelIndex, FirstPositionOfTheSymbolOrNoneForASymbolOnNoStrip) {
    EXPECT_EQ(ReelCompose::GetReelIndex(0, D::REEL_JOKER), 0);
    EXPECT_EQ(ReelCompose::GetReelIndex(3, D::REEL_BAR), 4);
    EXPECT_EQ(ReelCompose::GetReelIndex(1, D::REEL_SEVEN), 13);  // the first of two
    EXPECT_EQ(ReelCompose::GetReelIndex(2, D::REEL_MONG), 7);
    // Code 11 is not on this strip, and -1 is the answer for that.
    EXPECT_EQ(ReelCompose::GetReelIndex(2, 11), -1);
    // Every reel and symbol, and codes beyond them: the first position that shows it.
    for (int reel = 0; reel < D::REEL_COUNT; ++reel) {
        for (int symbol = -1; symbol <= D::REEL_SYMBOL_COUNT + 1; ++symbol) {
            // The scan runs from the end of the strip to its start and overwrites on each match,
            // so the value left is the lowest matching index, or -1 without a match.
            int first = -1;
            for (int i = D::REEL_LINE_COUNT - 1; i >= 0; --i)
                if (D::GetReel(reel, i) == symbol) first = i;
            EXPECT_EQ(ReelCompose::GetReelIndex(reel, symbol), first) << "reel " << reel << ", symbol " << symbol;
        }
    }
}

// ---- big hands ------------------------------------------------------------------------

TEST(BigHand, TheLayoutsOfTheExamples) {
    ComposeFixture f;
    // The bar hand and the joker line can each come out in more than one way, so these flags
    // collect which forms turned up over the 300 rounds.
    bool barClean = false, jokerTop = false, jokerBottom = false;
    for (int i = 0; i < 300; ++i) {
        Allot bar{3, 20000, 0, 0, 0, 0};
        Layout l = f.compose.SetReelResult(bar);
        // Four bars with no joker standing in: positions 0, 1, 2 and 3 put strip indexes 1, 2, 3
        // and 4 in the middle row, and index 4 is the bar of reel 3 found by the look-up test
        // above.
        if (l == Layout{0, 1, 2, 3}) {
            barClean = true;
            EXPECT_EQ(f.compose.m_nResultPoint, 20000);
            EXPECT_EQ(f.compose.m_nBigBingoReel, D::REEL_BAR);
            EXPECT_EQ(f.compose.m_nBingoCount, 4);
            EXPECT_EQ((std::array{Top(0, 0), Top(1, 1), Top(2, 2), Top(3, 3)}),
                      (std::array{D::REEL_JOKER, D::REEL_SHELLFISH, D::REEL_FISH3, D::REEL_FISH2}));
            EXPECT_EQ((std::array{Bottom(0, 0), Bottom(1, 1), Bottom(2, 2), Bottom(3, 3)}),
                      (std::array{D::REEL_SEVEN, D::REEL_MONG, D::REEL_HEAMA, D::REEL_SHELLFISH}));
        }

        Allot joker{1, 20000, 0, 0, 0, 0};
        // The jokers sit at strip index 0, so position 17 is the one that brings them to the
        // middle, and this type has a single layout.
        EXPECT_EQ(f.compose.SetReelResult(joker), (Layout{17, 17, 17, 17}));
        EXPECT_EQ(f.compose.m_nResultPoint, 20000);

        Allot jokerLine{2, 10000, 0, 0, 0, 0};
        l = f.compose.SetReelResult(jokerLine);
        // A joker line on the top row means position 0 on all reels; on the bottom row it means
        // 16, as 16 + 2 runs on to the joker.
        if (l == Layout{0, 0, 0, 0}) {
            jokerTop = true;
            EXPECT_EQ(f.compose.m_nResultPoint, 10100);  // plus the sea squirt under reel 3
        } else {
            ASSERT_EQ(l, (Layout{16, 16, 16, 16}));
            jokerBottom = true;
            EXPECT_EQ(f.compose.m_nResultPoint, 10000);
        }
    }
    EXPECT_TRUE(barClean);
    EXPECT_TRUE(jokerTop);
    EXPECT_TRUE(jokerBottom);
}

// Goes through all 21 big types and checks the shown hand by reading the strips, then compares the
// composer's points, lines, cells and best hand with those of a separate evaluation.
TEST(BigHand, EveryTypeShowsItsSymbolOrJokersOnOneRowAndIsPaidAsShown) {
    ComposeFixture f;
    for (int type = 1; type <= 21; ++type) {
        // Types come in pairs per symbol, middle row first: 1 and 2 are the joker, 3 and 4 the
        // bar, 5 and 6 the seven, up to 21, which is symbol 10 in the middle.
        const int s = (type - 1) / 2;
        int jokers = 0, reels = 0;
        for (int i = 0; i < 60; ++i) {
            Allot a{type, 1, 1, 0, 0, 0};
            Layout l = f.compose.SetReelResult(a);
            // The row that carries the hand: middle for odd types, top or bottom (all alike) for even.
            int row = -1;
            // For an even type both outer rows are tried, but one of them must carry the whole
            // hand; symbols split between top and bottom do not count.
            for (int r : type % 2 == 1 ? std::vector<int>{1} : std::vector<int>{0, 2}) {
                bool all = true;
                for (int k = 0; k < 4; ++k) {
                    int sym = D::GetReel(k, l[static_cast<std::size_t>(k)] + r);
                    all = all && (sym == s || sym == D::REEL_JOKER);
                }
                if (all) row = r;
            }
            ASSERT_NE(row, -1) << "type " << type;
            // A row of jokers alone would pass the row test for any symbol, so at least one reel
            // has to show the symbol itself.
            bool shown = false;
            for (int k = 0; k < 4; ++k) {
                int sym = D::GetReel(k, l[static_cast<std::size_t>(k)] + row);
                shown = shown || sym == s;
                // Counts jokers only where they replace another symbol. For the joker's own types
                // they are the hand, and the share test below is skipped.
                jokers += sym == D::REEL_JOKER && s != D::REEL_JOKER;
                ++reels;
            }
            EXPECT_TRUE(shown) << "type " << type;
            EXPECT_EQ(f.compose.m_nResultPoint, Pays(l)) << "type " << type;
            // The lines and cells lit are those of the layout too, a hand met before or not.
            LineEval eval;
            eval.CalcPoint(l, false);
            EXPECT_TRUE(std::equal(std::begin(eval.m_bBingoLine), std::end(eval.m_bBingoLine), std::begin(f.compose.m_bBingoLine)))
                << "type " << type;
            EXPECT_EQ(std::memcmp(eval.m_bBingoReel, f.compose.m_bBingoReel, sizeof eval.m_bBingoReel), 0) << "type " << type;
            EXPECT_EQ(eval.m_nBigBingoReel, f.compose.m_nBigBingoReel) << "type " << type;
        }
        // Sixty layouts make 240 reels, so the joker count has to lie between 30 and 120; one reel
        // in three on the three free reels would give about 60.
        if (s != D::REEL_JOKER) {
            EXPECT_GT(jokers, reels / 8) << "type " << type;  // about one reel in three less the forced reel
            EXPECT_LT(jokers, reels / 2) << "type " << type;
        }
    }
}

TEST(BigHand, HalfPayAppliesToTheLayoutsTotal) {
    ComposeFixture f;
    f.prob.m_bHalf = true;
    Allot star{7, 20000, 0, 0, 0, 0};
    f.compose.SetReelResult(star);
    // EXPECT_EQ takes its arguments by reference, so the points on the left are read after the
    // call on the right has composed a new layout. Both sides thus speak of that second layout,
    // which may differ from the first.
    EXPECT_EQ(f.compose.m_nResultPoint, Pays(f.compose.SetReelResult(star), true));
    EXPECT_LT(f.compose.m_nResultPoint, 20000);
}

// ---- low hands, both searches ---------------------------------------------------------

class LowHand : public ::testing::TestWithParam<Search> {};

// Takes each low type with the symbol counts it is paid for and demands the exact points, so a
// side win elsewhere on the layout would fail it too.
TEST_P(LowHand, EveryScheduledLowHandPaysExactlyItsPointsAndShowsItsSymbol) {
    ComposeFixture f(11, GetParam());
    for (int L = 0; L < 20; ++L) {
        const int type = 100 + L;
        // Low types also come in pairs per symbol, but here the even one is the middle row: 100
        // and 101 are the bar, 102 and 103 the seven, 110 and 111 the sea squirt.
        const int s = L / 2 + 1;
        // The sea squirt is tried from a single symbol up, the others from three of a kind.
        std::vector<int> counts = s == D::REEL_MONG ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{3, 4};
        for (int n : counts) {
            for (int i = 0; i < 20; ++i) {
                // Built anew for each draw, because SetReelResult takes the allotment by reference
                // and rewrites it when it falls back to another hand.
                Allot a{type, ProbManage::GetLowPoint(L, n), n, 0, 0, 0};
                Layout l = f.compose.SetReelResult(a);
                ASSERT_EQ(a.nType, type) << "no fallback for a hand the strips can show";
                EXPECT_EQ(f.compose.m_nResultPoint, a.nPoint) << type << " x" << n;
                EXPECT_EQ(Pays(l), a.nPoint) << type << " x" << n;
                // The fixed reels carry the symbol or a joker on one row of the hand's line.
                std::vector<int> rows = type % 2 == 0 ? std::vector<int>{1} : std::vector<int>{0, 2};
                bool somewhere = false;
                for (int row : rows) {
                    int matching = 0;
                    for (int k = 0; k < 4; ++k) {
                        int sym = D::GetReel(k, l[static_cast<std::size_t>(k)] + row);
                        matching += sym == s || sym == D::REEL_JOKER;
                    }
                    // Three or four of a kind must fill that many cells of one row. For one or two
                    // sea squirts a single matching cell is enough here, and the exact points
                    // checked above settle the count.
                    somewhere = somewhere || matching >= (n >= 3 ? n : 1);
                }
                EXPECT_TRUE(somewhere) << type << " x" << n;
            }
        }
    }
    // A give-up presses a button on the host, so an empty list shows that none of these searches
    // ran out of tries.
    EXPECT_TRUE(f.host.buttons.empty());
}

TEST_P(LowHand, ASingleSymbolSitsOnAnOuterReel) {
    ComposeFixture f(12, GetParam());
    bool left = false, right = false;
    for (int i = 0; i < 200; ++i) {
        Allot a{110, 200, 1, 0, 0, 0};  // one sea squirt, middle line
        Layout l = f.compose.SetReelResult(a);
        ASSERT_EQ(Pays(l), 200);
        bool l0 = Mid(0, l[0]) == D::REEL_MONG || Mid(0, l[0]) == D::REEL_JOKER;
        bool l3 = Mid(3, l[3]) == D::REEL_MONG || Mid(3, l[3]) == D::REEL_JOKER;
        EXPECT_TRUE(l0 || l3);
        // A side is credited only when the sea squirt itself is there and the opposite end shows
        // neither sea squirt nor joker. Both sides must come up within the 200 draws.
        left = left || (Mid(0, l[0]) == D::REEL_MONG && !l3);
        right = right || (Mid(3, l[3]) == D::REEL_MONG && !l0);
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

// Asks for points that no layout pays, so the first search must use up its tries. The allotment is
// then rewritten in place to type 111 at 100 points, which the caller sees because it is passed by
// reference.
TEST_P(LowHand, AHandTheStripsCannotPayFallsBackToALoneSeaSquirt) {
    ComposeFixture f(13, GetParam());
    Allot a{105, 123, 3, 1, 1, 0};  // star top/bottom three, but 123 points is no payout at all
    Layout l = f.compose.SetReelResult(a);
    EXPECT_EQ(a.nType, 111);
    EXPECT_EQ(a.nPoint, 100);
    EXPECT_EQ(a.nAllot, 1);
    EXPECT_EQ(a.nSurp, 1);  // untouched
    EXPECT_EQ(f.compose.m_nResultPoint, 100);
    EXPECT_EQ(Pays(l), 100);
    EXPECT_TRUE(f.compose.m_bMissile);  // the thunder mark of the record still holds
    EXPECT_EQ(CountLines("try over 123 105"), 1);
    // The first give-up is logged with the old target and any later one with the fallback's. With
    // three give-ups the log would hold one line for 123 and two for 100.
    EXPECT_EQ(CountLines("try over 100 111"), f.compose.m_stTrace.nTryOver - 1);
    EXPECT_EQ(static_cast<int>(f.host.buttons.size()), f.compose.m_stTrace.nTryOver);
    for (int b : f.host.buttons) EXPECT_EQ(b, 1);
    // The trace counts attempts across the fallback, so the total exceeds the limit of the first
    // search alone.
    EXPECT_GT(f.compose.m_stTrace.nAttempts, ReelCompose::LOW_TRIES);
    // The star of the first type is kept, on reel 0 or 3, top or bottom row.
    bool star = false;
    // Type 105 is the outer-row star, so its fixed cell lies in row 0 or 2. It stays put while the
    // sea squirt is searched for, and so limits which fallback layouts are possible.
    for (int k : {0, 3})
        for (int row : {0, 2}) star = star || D::GetReel(k, l[static_cast<std::size_t>(k)] + row) == D::REEL_STAR;
    EXPECT_TRUE(star);
}

// Runs the suite in all three modes. The prefix makes the suite Searches/LowHand, so the plain
// LowHand test below can share the name.
INSTANTIATE_TEST_SUITE_P(Searches, LowHand, ::testing::Values(Search::FAST, Search::PLAIN, Search::OUTCOMES),
                         [](const auto& p) { return std::string(SearchName(p.param)); });

// The fallback keeps the first hand's symbol on its reel, so for each symbol there must be at
// least one layout that pays 100 around it. An empty set would leave the repeated search with
// nothing to find.
TEST(LowHand, EveryFallbackCanBeShownSoTheSearchEnds) {
    const auto& table = ReelSearchTable::Get();
    for (int symbol = 1; symbol <= 11; ++symbol) {
        int shape = ReelSearchTable::LowShape(symbol, true, 1);
        EXPECT_GT(table.LowSet(shape, 100).Total(), 0U) << "symbol " << symbol;
    }
}

// ---- blank outcomes, both searches ----------------------------------------------------

class PointSearch : public ::testing::TestWithParam<Search> {};

TEST_P(PointSearch, ABlankNeverShowsABigPairOrTheBarredLayout) {
    ComposeFixture f(21, GetParam());
    for (int i = 0; i < 400; ++i) {
        Layout l = f.compose.SetReelResult(0, 0);
        // A joker counts as both bar and seven, so each sum may reach one at most: a bar beside a
        // joker already makes a pair and is ruled out, while a bar beside a seven is allowed.
        MiddleCount m = CountMiddle(l);
        EXPECT_LE(m.bars + m.jokers, 1);
        EXPECT_LE(m.sevens + m.jokers, 1);
        EXPECT_FALSE(l[0] == 4 && l[1] == 9);
        EXPECT_EQ(Pays(l), 0);
        EXPECT_EQ(f.compose.m_nResultPoint, 0);
        EXPECT_FALSE(f.compose.m_bMissile);
    }
}

TEST_P(PointSearch, APieceIsPaidExactlyWithoutABigSymbolWin) {
    ComposeFixture f(22, GetParam());
    for (int point : {100, 500, 750, 1250, 2500, 5000}) {
        for (int i = 0; i < 20; ++i) {
            Layout l = f.compose.SetReelResult(point, 0);
            EXPECT_EQ(f.compose.m_nResultPoint, point);
            LineEval eval;
            EXPECT_EQ(eval.CalcPoint(l, false), point);
            // The best hand is -1 when there is none, and codes 0 to REEL_SEVEN are joker, bar and
            // seven. Points alone would not show this, since a big symbol's win could add up to
            // the same sum.
            EXPECT_FALSE(eval.m_nBigBingoReel >= 0 && eval.m_nBigBingoReel <= D::REEL_SEVEN) << point;
        }
    }
}

// One setting of the two probability flags, with the expected answer to whether a thunder may be
// prepared under it.
struct ThunderCase {
    const char* name;
    bool event, enableMissile;
    bool teaser;  // the thunder may be prepared
};
void PrintTo(const ThunderCase& c, std::ostream* os) { *os << c.name; }

class ThunderTeaser : public ::testing::TestWithParam<std::tuple<Search, ThunderCase>> {};

// A second argument of 1 asks for the thunder teaser. The layout must then show a pair of bars or
// sevens in the middle whatever the flags say; the flags decide only whether a reel is chosen for
// the strike.
TEST_P(ThunderTeaser, ShowsTwoOfABigSymbolAndPicksAnotherReelForTheThunder) {
    auto [search, c] = GetParam();
    ComposeFixture f(23, search);
    f.prob.m_bEvent = c.event;
    f.prob.m_bEnableMissile = c.enableMissile;
    int missiles = 0;
    for (int point : {0, 500}) {
        for (int i = 0; i < 150; ++i) {
            // Reset before each draw, so the -1 expected further down shows that this draw chose
            // no reel rather than leaving an old choice in place.
            f.compose.m_nThunderIndex = -1;
            Layout l = f.compose.SetReelResult(point, 1);
            MiddleCount m = CountMiddle(l);
            EXPECT_TRUE(m.bars + m.jokers == 2 || m.sevens + m.jokers == 2);
            EXPECT_LE(m.bars + m.jokers, 2);
            EXPECT_LE(m.sevens + m.jokers, 2);
            EXPECT_EQ(Pays(l), point);
            // Two jokers satisfy both sums but are no real pair: at least one bar or seven has to
            // be among the two.
            bool real = (m.bars >= 1 && m.bars + m.jokers == 2) || (m.sevens >= 1 && m.sevens + m.jokers == 2);
            // Exactly two reels may hold a big symbol. Bar, bar and seven make a pair of bars but
            // three noted reels, so no thunder is prepared for them.
            bool expected = c.teaser && real && m.noted.size() == 2;
            EXPECT_EQ(f.compose.m_bMissile, expected);
            if (f.compose.m_bMissile) {
                ++missiles;
                EXPECT_NE(f.compose.m_nThunderIndex, m.noted[0]);
                EXPECT_NE(f.compose.m_nThunderIndex, m.noted[1]);
                EXPECT_GE(f.compose.m_nThunderIndex, 0);
                EXPECT_LT(f.compose.m_nThunderIndex, 4);
            } else {
                EXPECT_EQ(f.compose.m_nThunderIndex, -1);
            }
        }
    }
    // Works both ways: a setting that allows the thunder must have produced one, and a setting
    // that forbids it none at all.
    EXPECT_EQ(missiles > 0, c.teaser);
}

// Two modes times three settings give six tests, named like FastInAWin. Outside a win the thunder
// is allowed with the missile flag off; inside one it needs the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThunderTeaser,
    ::testing::Combine(::testing::Values(Search::FAST, Search::PLAIN),
                       ::testing::Values(ThunderCase{"OutsideAWin", false, false, true},
                                         ThunderCase{"InAWin", true, false, false},
                                         ThunderCase{"InAWinWithMissile", true, true, true})),
    [](const auto& p) {
        return std::string(SearchName(std::get<0>(p.param))) + std::get<1>(p.param).name;
    });

TEST_P(PointSearch, AnUnpayableTargetEndsOnABlankAndStopsAutoPlay) {
    ComposeFixture f(24, GetParam());
    Layout l = f.compose.SetReelResult(123, 1);
    EXPECT_EQ(Pays(l), 0);
    EXPECT_EQ(f.compose.m_nResultPoint, 0);
    EXPECT_FALSE(f.compose.m_bMissile);
    const auto& t = f.compose.m_stTrace;
    EXPECT_GE(t.nTryOver3, 1);
    // A give-up does not grant a fresh set of tries: the total passes the limit by exactly the
    // number of give-ups. With three of them it is POINT_TRIES + 3, logged once for 123 and twice
    // for 0.
    EXPECT_EQ(t.nAttempts, ReelCompose::POINT_TRIES + t.nTryOver3);
    EXPECT_EQ(CountLines("try over3 123"), 1);
    EXPECT_EQ(CountLines("try over3 0"), t.nTryOver3 - 1);
    EXPECT_EQ(static_cast<int>(f.host.buttons.size()), t.nTryOver3);
}

// With the thunder mark the search first looks for layouts with a big pair. When those tries are
// spent the pair is no longer required, so the target can still be met, but without a thunder.
TEST_P(PointSearch, AThunderTargetOnlyAPlainLayoutPaysDropsTheThunderAfterItsTries) {
    ComposeFixture f(25, GetParam());
    // 3950 is paid by 11 layouts, none of them with two big symbols in the middle.
    ASSERT_TRUE(ReelSearchTable::Get().PointSet(1, 3950).empty());
    ASSERT_EQ(ReelSearchTable::Get().PointSet(0, 3950).size(), 11U);
    Layout l = f.compose.SetReelResult(3950, 1);
    // The chance of missing all 11 layouts in the later tries is e^-11, about one in 60000, so a
    // miss is accepted here instead of being ruled out.
    if (f.compose.m_stTrace.nTryOver3 == 0) {  // found in its 104975 later tries: 1 - e^-11
        EXPECT_EQ(Pays(l), 3950);
        EXPECT_GT(f.compose.m_stTrace.nAttempts, ReelCompose::POINT_THUNDER_TRIES);
        MiddleCount m = CountMiddle(l);
        EXPECT_FALSE(m.bars + m.jokers == 2 || m.sevens + m.jokers == 2);
    }
    EXPECT_FALSE(f.compose.m_bMissile);
}

INSTANTIATE_TEST_SUITE_P(Searches, PointSearch, ::testing::Values(Search::FAST, Search::PLAIN),
                         [](const auto& p) { return std::string(SearchName(p.param)); });

TEST(PointSearch, ARareTargetGivesUpAsOftenAsItsTriesSay) {
    // One layout in 104976 pays 3850 without a big pair: (1 - p)^204975 = 0.142 of the searches fail.
    ComposeFixture f(26);
    // Several hundred of these searches give up and would each write to the log.
    Main::SetLogging(false);
    const int n = 4000;
    int failed = 0;
    for (int i = 0; i < n; ++i) {
        Layout l = f.compose.SetReelResult(3850, 0);
        if (f.compose.m_stTrace.nTryOver3 > 0) {
            ++failed;
            EXPECT_EQ(Pays(l), 0);
        } else {
            EXPECT_EQ(Pays(l), 3850);
        }
    }
    double q = std::pow(1.0 - 1.0 / LineEval::LAYOUT_COUNT, ReelCompose::POINT_TRIES);
    // The expected count is about 4000 * 0.142 = 568 with a standard deviation near 22, so four
    // deviations allow roughly 480 to 656 failures. A change to the try limit moves the
    // expectation along with it.
    EXPECT_NEAR(failed, n * q, 4.0 * std::sqrt(n * q * (1 - q)));
}

// ---- teaser -------------------------------------------------------------------------------

TEST(RepeatPrev, ALoneSeaSquirtAtTheRightOfTheTopLine) {
    ComposeFixture f(31);
    // A value no layout pays, so the 100 checked in the loop must have been written by the call.
    f.compose.m_nResultPoint = -5;
    for (int i = 0; i < 300; ++i) {
        Layout l = f.compose.SetReelRepeatPrev(2);
        // Positions 2 and 10 are the two stops of the last reel with the sea squirt in the top
        // row.
        EXPECT_TRUE(l[3] == 2 || l[3] == 10);
        EXPECT_EQ(Top(3, l[3]), D::REEL_MONG);
        EXPECT_EQ(Pays(l), 100);
        EXPECT_EQ(f.compose.m_nResultPoint, 100);
        MiddleCount m = CountMiddle(l);
        EXPECT_LE(m.bars + m.jokers, 1);
        EXPECT_LE(m.sevens + m.jokers, 1);
    }
    EXPECT_FALSE(LogHas("try over2"));
}

// ---- re-spins ---------------------------------------------------------------------------

// Checks what every prepared re-spin must give the reels.
void ExpectRespins(const ReelCompose& c) {
    // `m_nPlayReel` is where the reels stop first and `m_nReelResult` where they end up. A reel
    // may differ between the two only if an event is set to re-spin it, and an event must change
    // its reel.
    std::vector<int> changed;
    for (int k = 0; k < 4; ++k)
        if (c.m_nPlayReel[static_cast<std::size_t>(k)] != c.m_nReelResult[static_cast<std::size_t>(k)]) changed.push_back(k);
    // Slot 0 holds the thunder's reel and slot 1 the submarine's, with -1 for no event.
    std::vector<int> events;
    for (int e : c.m_nChangeEventIndex)
        if (e != -1) events.push_back(e);
    if (events.size() == 2) {
        EXPECT_NE(events[0], events[1]);
    }
    // The slots are in event order, not reel order: {3, 1} has to become {1, 3} before it can
    // match the ascending list of changed reels.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(changed, events);
    for (int i = 0; i < 2; ++i) {
        int k = c.m_nChangeEventIndex[static_cast<std::size_t>(i)];
        if (k == -1) continue;
        auto uk = static_cast<std::size_t>(k);
        EXPECT_EQ(c.m_nPlayReel[uk], c.m_nChangeEventResult[static_cast<std::size_t>(i)]);
        // The first stop must not show a joker, bar or seven in the middle, and must show
        // something other than the final symbol there, or the re-spin would bring nothing new.
        int temp = Mid(k, c.m_nPlayReel[uk]);
        EXPECT_GT(temp, D::REEL_SEVEN);
        EXPECT_NE(temp, Mid(k, c.m_nReelResult[uk]));
    }
}

TEST(Respin, ABlankThunderTeaserStrikesThePreselectedReel) {
    ComposeFixture f(41);
    int thunders = 0;
    for (int i = 0; i < 300; ++i) {
        Allot a{0, 0, 0, 0, 1, 0};
        f.compose.Compose(a);
        ExpectRespins(f.compose);
        EXPECT_EQ(f.compose.m_nChangeEventIndex[1], -1);
        EXPECT_FALSE(f.compose.m_bMissile);  // cleared for the next spin
        // The mark alone is not enough: the strike is asked for only on some of these blanks. When
        // it is, it must hit the reel picked while the layout was searched.
        if (f.compose.m_stTrace.bThunderAsked) {
            ASSERT_NE(f.compose.m_nChangeEventIndex[0], -1);
            EXPECT_EQ(f.compose.m_nChangeEventIndex[0], f.compose.m_nThunderIndex);
            ++thunders;
        } else {
            EXPECT_EQ(f.compose.m_nChangeEventIndex[0], -1);
        }
    }
    EXPECT_GT(thunders, 30);
}

TEST(Respin, ABarOrSevenHandAtNightBringsTheSubmarineAndTheThunder) {
    // The middle-row bar and seven hands. Night alternates from spin to spin, so half of the 1000
    // spins check that neither event is asked for by day.
    for (int type : {3, 5}) {
        ComposeFixture f(42);
        int both = 0, asked = 0;
        const int n = 1000;
        for (int i = 0; i < n; ++i) {
            f.host.night = i % 2 == 0;
            f.compose.m_bMissile = true;  // ignored for these two types
            Allot a{type, 20000, 0, 0, 0, 0};
            f.compose.Compose(a);
            ExpectRespins(f.compose);
            if (!f.host.night) {
                EXPECT_FALSE(f.compose.m_stTrace.bThunderAsked);
                EXPECT_FALSE(f.compose.m_stTrace.bSubmarineAsked);
                continue;
            }
            // For these hands one decision covers both events, so they are asked for together or
            // not at all.
            EXPECT_EQ(f.compose.m_stTrace.bThunderAsked, f.compose.m_stTrace.bSubmarineAsked);
            if (f.compose.m_stTrace.bSubmarineAsked) {
                ++asked;
                EXPECT_LE(LineEval::GetJokerCount(f.compose.m_nReelResult), 2);
                both += f.compose.m_nChangeEventIndex[0] != -1 && f.compose.m_nChangeEventIndex[1] != -1;
            }
        }
        // 70 % of the night spins with at most two jokers in the middle.
        EXPECT_GT(asked, n / 2 * 50 / 100);
        EXPECT_LT(asked, n / 2 * 75 / 100);
        // An event that is asked for can still find no reel within its draws, so nearly all rather
        // than all spins must have both placed.
        EXPECT_GT(both, asked * 9 / 10);
    }
}

TEST(Respin, AFourOfAKindLowHandHasNoSubmarineReelButStillItsThunder) {
    ComposeFixture f(43);
    for (int i = 0; i < 100; ++i) {
        Allot a{100, 20000, 4, 0, 1, 0};  // four bars, middle line, thunder
        f.compose.Compose(a);
        // With every middle cell lit by the win there is no reel the submarine may take, as it
        // keeps off lit cells. It is still asked for and comes away with -1, which must not stop
        // the thunder.
        for (int k = 0; k < 4; ++k) EXPECT_TRUE(f.compose.m_bBingoReel[k][1]);
        EXPECT_TRUE(f.compose.m_stTrace.bSubmarineAsked);
        EXPECT_EQ(f.compose.m_nChangeEventIndex[1], -1);
        EXPECT_NE(f.compose.m_nChangeEventIndex[0], -1);
        ExpectRespins(f.compose);
    }
}

TEST(Respin, AThreeOfAKindLowHandSendsTheSubmarineOutsideTheHand) {
    ComposeFixture f(44);
    int submarines = 0;
    for (int i = 0; i < 200; ++i) {
        Allot a{102, 2500, 3, 0, 1, 0};  // three sevens, middle line, thunder
        f.compose.Compose(a);
        ExpectRespins(f.compose);
        int k = f.compose.m_nChangeEventIndex[1];
        // Placement works by random draws and may fail, so spins without a submarine are passed
        // over and their number is limited by the count at the end.
        if (k == -1) continue;
        ++submarines;
        // Three lit cells leave one reel free, and the re-spin has to go there.
        EXPECT_FALSE(f.compose.m_bBingoReel[k][1]);
    }
    EXPECT_GT(submarines, 150);
}

TEST(Respin, AThunderWithNoReelLeftGivesUpAndLeavesTheLayout) {
    ComposeFixture f(45);
    f.compose.m_nReelResult = {3, 4, 5, 6};
    // Reel 2 already differs from the result, 9 against 5, as after a submarine was placed on it.
    // With the thunder bound to the same reel, each draw is refused and the first stops must stay
    // as they are.
    f.compose.m_nPlayReel = {3, 4, 9, 6};
    f.compose.m_nChangeEventIndex = {-1, 2};
    f.compose.m_nThunderIndex = 2;  // the submarine's reel
    f.compose.SetThunderReel();
    EXPECT_EQ(f.compose.m_nChangeEventIndex[0], -1);
    EXPECT_EQ(f.compose.m_nPlayReel, (Layout{3, 4, 9, 6}));
    EXPECT_TRUE(LogHas("SetThunder"));
}

// A re-spin that can never be placed makes exactly its hundred reel draws and no more: a twin
// source that makes the same hundred draws is left in the same state.
TEST(Respin, AnImpossibleRespinMakesExactlyItsHundredDraws) {
    // Both events are made impossible in turn: the thunder by binding it to the submarine's reel,
    // the submarine by lighting all four middle cells.
    for (bool thunder : {true, false}) {
        ComposeFixture f(47);
        RandomSource twin(47);
        if (thunder) {
            f.compose.m_nReelResult = {0, 0, 0, 0};
            f.compose.m_nPlayReel = f.compose.m_nReelResult;  // jokers on top: every draw gets past the first test
            f.compose.m_nChangeEventIndex = {-1, 1};
            f.compose.m_nThunderIndex = 1;
            f.compose.SetThunderReel();
        } else {
            for (auto& reel : f.compose.m_bBingoReel) reel[1] = true;
            f.compose.m_nChangeEventIndex = {-1, -1};
            f.compose.SetSubmarineReel(100);
        }
        EXPECT_EQ(f.compose.m_nChangeEventIndex[thunder ? 0 : 1], -1);
        for (int i = 0; i < ReelCompose::EVENT_DRAWS; ++i) twin.Range(0, 4);
        // Comparing the next number from each source shows whether the composer drew more or less
        // than the twin. An extra or missing draw would shift all later results for a given seed.
        EXPECT_EQ(f.random.Range(0, 1 << 30), twin.Range(0, 1 << 30)) << (thunder ? "thunder" : "submarine");
        EXPECT_TRUE(LogHas(thunder ? "SetThunder" : "SetSubmarine"));
    }
}

TEST(Respin, AThunderWithoutATopJokerStillStrikesAfterTheJokerDraws) {
    ComposeFixture f(46);
    for (int i = 0; i < 100; ++i) {
        f.compose.m_nReelResult = {3, 4, 5, 6};  // no joker in any top row
        f.compose.m_nPlayReel = f.compose.m_nReelResult;
        f.compose.m_nChangeEventIndex = {-1, -1};
        // No reel is chosen beforehand, so the strike picks its own. It must find one each time
        // even though no reel offers the top joker it looks for first.
        f.compose.m_nThunderIndex = -1;
        f.compose.SetThunderReel();
        EXPECT_NE(f.compose.m_nChangeEventIndex[0], -1);
        ExpectRespins(f.compose);
    }
}

// ---- composition entry ------------------------------------------------------------------

TEST(ComposeEntry, AsksForTeasersOnlyOnBlanksAndLogsTheSpin) {
    ComposeFixture f(51);
    f.host.playTime = 7.5F;
    // The first blank is told 0 and composes an ordinary blank; the second is told 2 and becomes a
    // teaser.
    f.host.repeat = {0, 2};
    // A leftover value, so that the -1 seen afterwards shows Compose resets it.
    f.compose.m_nCallResult = 9;

    Allot blank{0, 0, 0, 0, 0, 0};
    f.compose.Compose(blank);
    EXPECT_EQ(f.compose.m_stTrace.kind, ReelCompose::Trace::Kind::POINT);
    EXPECT_TRUE(LogHas("GetAllot point(0) allot(0) type(0 bingo_reel(-1)) prob(False) time(7.5)"));
    EXPECT_EQ(f.compose.m_nCallResult, -1);

    f.compose.Compose(blank);
    EXPECT_EQ(f.compose.m_stTrace.kind, ReelCompose::Trace::Kind::REPEAT_PREV);
    EXPECT_EQ(f.compose.m_nResultPoint, 100);
    EXPECT_EQ(f.host.repeatAsked, 2);

    Allot low{107, 750, 3, 0, 0, 0};
    f.compose.Compose(low);
    // Still 2: a spin that carries a hand does not put the question to the host.
    EXPECT_EQ(f.host.repeatAsked, 2);
    // Without an event the reels stop at once on the result, so both layouts are the same.
    EXPECT_EQ(f.compose.m_nPlayReel, f.compose.m_nReelResult);
    EXPECT_EQ(f.compose.m_nChangeEventIndex, (std::array<int, 2>{-1, -1}));

    Allot big{1, 20000, 0, 0, 0, 0};
    f.compose.Compose(big);
    EXPECT_TRUE(LogHas("GetAllot point(20000) allot(0) type(1 bingo_reel(0)) prob(False) time(7.5)"));
}

TEST(ComposeEntry, AMarkedBigHandGetsTheThunderAlone) {
    ComposeFixture f(52);
    for (int i = 0; i < 50; ++i) {
        // Set again on each pass, because Compose clears the mark once the spin is made. Unlike
        // the bar and seven hands, this type obeys the mark, and it asks for no submarine.
        f.compose.m_bMissile = true;
        Allot a{7, 20000, 0, 0, 0, 0};
        f.compose.Compose(a);
        EXPECT_TRUE(f.compose.m_stTrace.bThunderAsked);
        EXPECT_FALSE(f.compose.m_stTrace.bSubmarineAsked);
        EXPECT_FALSE(f.compose.m_bMissile);
        ExpectRespins(f.compose);
    }
}

// ---- the fast searches follow the plain ones ------------------------------------------

double ChiSquareCritical(int df) {
    // Wilson-Hilferty at the 0.001 level.
    double z = 3.09, a = 2.0 / (9.0 * df);
    // For 5 degrees of freedom this gives about 20.75. `df` has to be above zero, since it is also
    // a divisor.
    return df * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

// Two-sample chi-square over cells; returns the statistic and sets df.
double TwoSample(const std::map<int, int>& a, const std::map<int, int>& b, int& df) {
    // A cell seen in one sample only gets 0 for the other, so it still adds to the statistic.
    std::map<int, std::pair<int, int>> cells;
    for (auto [k, v] : a) cells[k].first = v;
    for (auto [k, v] : b) cells[k].second = v;
    double x = 0;
    for (auto [k, v] : cells) {
        double d = v.first - v.second;
        // This form holds for samples of equal size, which the callers ensure. Counts of 30 and 20
        // add 10 * 10 / 50 = 2. The divisor cannot be zero, as a cell exists only if it was
        // counted at least once.
        x += d * d / (v.first + v.second);
    }
    // A single shared cell gives 0, which callers must catch before asking for a critical value.
    df = static_cast<int>(cells.size()) - 1;
    return x;
}

struct DistributionCase {
    const char* name;
    Allot allot;
    int cells;  // 0: one cell per layout; otherwise layouts are hashed into this many
    int samples;
};
void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.name; }

class SameDistribution : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(SameDistribution, FastAndPlainSearchAgree) {
    const DistributionCase& c = GetParam();
    std::map<int, int> counts[2];
    for (int s = 0; s < 2; ++s) {
        // The two searches get different seeds so that their samples are independent, as the test
        // statistic assumes.
        ComposeFixture f(1000 + static_cast<std::uint64_t>(s), s == 0 ? Search::FAST : Search::PLAIN);
        Main::SetLogging(false);
        for (int i = 0; i < c.samples; ++i) {
            // A fresh copy per draw, since a fallback would rewrite the shared case.
            Allot a = c.allot;
            f.compose.m_nThunderIndex = -1;
            Layout l = f.compose.SetReelResult(a);
            int cell = LineEval::LayoutIndex(l);
            // Hands with very many layouts would leave most cells nearly empty, so their layouts
            // are spread over a few: 8000 samples in 40 cells make about 200 per cell. Multiplying
            // and dropping the low bits keeps neighbouring layouts from sharing a pattern.
            if (c.cells > 0) cell = static_cast<int>((static_cast<unsigned>(cell) * 2654435761U) >> 8U) % c.cells;
            // The thunder teaser's reel is part of the outcome too.
            cell = cell * 5 + (f.compose.m_bMissile ? f.compose.m_nThunderIndex + 1 : 0);
            // The key is five times the cell plus 0 for no thunder or 1 to 4 for its reel, so the
            // two parts never mix: cell 12 with the thunder on reel 2 is 12 * 5 + 3 = 63.
            ++counts[s][cell];
        }
    }
    int df = 0;
    double x = TwoSample(counts[0], counts[1], df);
    // One cell alone would mean there was nothing to compare, so these cases must have several
    // outcomes.
    ASSERT_GT(df, 0);
    EXPECT_LT(x, ChiSquareCritical(df)) << "df " << df;
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SameDistribution,
    ::testing::Values(DistributionCase{"BlankPiece1500Thunder", {0, 1500, 0, 0, 1, 0}, 0, 6000},
                      DistributionCase{"Blank", {0, 0, 0, 0, 0, 0}, 40, 8000},
                      DistributionCase{"FourBarsWeightedByJokers", {100, 20000, 4, 0, 0, 0}, 0, 6000},
                      DistributionCase{"OneSeaSquirt", {110, 200, 1, 0, 0, 0}, 40, 8000},
                      DistributionCase{"ThreeFishTopOrBottom", {117, 250, 3, 0, 0, 0}, 0, 8000}),
    [](const auto& p) { return std::string(p.param.name); });

// The tools' search draws a low hand's outcome (what it pays, which cells light, its best
// hand) as the fast search does; with a thunder mark, whose re-spins look at the strips, the
// layout itself.
class OutcomesSearch : public ::testing::TestWithParam<DistributionCase> {};

TEST_P(OutcomesSearch, DrawsTheFastOnesOutcomes) {
    const DistributionCase& c = GetParam();
    // The same cases run with and without the thunder mark, because what has to agree differs:
    // outcomes without it, layouts with it.
    for (const int thunder : {0, 1}) {
        SCOPED_TRACE(thunder);
        std::map<int, int> counts[2];
        for (int s = 0; s < 2; ++s) {
            ComposeFixture f(2000 + static_cast<std::uint64_t>(s), s == 0 ? Search::FAST : Search::OUTCOMES);
            Main::SetLogging(false);
            for (int i = 0; i < c.samples; ++i) {
                Allot a = c.allot;
                a.nThunder = thunder;
                const Layout l = f.compose.SetReelResult(a);
                int cell = LineEval::LayoutIndex(l);
                if (thunder == 0) {
                    // Masking off the top bit keeps the key non-negative as an int. Layouts with
                    // equal outcomes fall into one cell, so a search may prefer one of them over
                    // another and still pass.
                    cell = static_cast<int>(LineEval::OutcomeAt(cell) & 0x7fffffffU);
                } else if (c.cells > 0) {
                    cell = static_cast<int>((static_cast<unsigned>(cell) * 2654435761U) >> 8U) % c.cells;
                }
                ++counts[s][cell];
            }
        }
        int df = 0;
        double x = TwoSample(counts[0], counts[1], df);
        if (df == 0) {  // a hand with one outcome only: both give it every time
            EXPECT_EQ(counts[0], counts[1]);
            continue;
        }
        EXPECT_LT(x, ChiSquareCritical(df)) << "df " << df;
    }
}

INSTANTIATE_TEST_SUITE_P(LowHands, OutcomesSearch,
                         ::testing::Values(DistributionCase{"FourBarsWeightedByJokers", {100, 20000, 4, 0, 0, 0}, 0, 6000},
                                           DistributionCase{"OneSeaSquirt", {110, 200, 1, 0, 0, 0}, 40, 8000},
                                           DistributionCase{"ThreeFishTopOrBottom", {117, 250, 3, 0, 0, 0}, 0, 8000}),
                         [](const auto& p) { return std::string(p.param.name); });

// An alias table gives every layout its weight to the last unit: over all cells, the share a
// layout has of each (threshold on its own side, the rest on the other) adds up to its weight
// times the number of cells. Each cell keeps the outcome of its layouts.
TEST(AliasTable, GivesEveryLayoutItsWeightExactly) {
    using Weighted = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // The sets cover a single layout, equal weights, weights far apart, and the first and last
    // layout indexes, 0 and 104975.
    for (const Weighted& weighted : {Weighted{{7, 1}}, Weighted{{1, 3}, {2, 1}}, Weighted{{10, 5}, {11, 5}, {12, 5}},
                                     Weighted{{3, 1}, {4, 2}, {5, 3}, {6, 4}, {100000, 100}},
                                     Weighted{{0, 116640}, {104975, 1}, {50, 7}, {51, 2500}}}) {
        const auto cells = ReelCompose::AliasOf(weighted);
        ASSERT_EQ(cells.size(), weighted.size());
        std::uint64_t total = 0;
        for (const auto& [layout, weight] : weighted) total += weight;
        std::map<std::uint32_t, std::uint64_t> share;
        for (const auto& cell : cells) {
            // A threshold is measured against the total weight: that much of the cell belongs to
            // side 0 and the rest to side 1, so a larger value would make the subtraction below
            // wrap round.
            ASSERT_LE(cell.threshold, total);
            share[cell.layout[0]] += cell.threshold;
            share[cell.layout[1]] += total - cell.threshold;
            for (int side = 0; side < 2; ++side)
                EXPECT_EQ(cell.outcome[static_cast<std::size_t>(side)],
                          LineEval::OutcomeAt(static_cast<int>(cell.layout[static_cast<std::size_t>(side)])));
        }
        // For weights 3 and 1 there are two cells of 4 units. Layout 1 must own 3 * 2 = 6 of the 8
        // and layout 2 must own 1 * 2 = 2, in whole units and without rounding.
        for (const auto& [layout, weight] : weighted) EXPECT_EQ(share[layout], std::uint64_t{weight} * weighted.size()) << layout;
    }
}

// ---- the give-up arithmetic -----------------------------------------------------------

TEST(BoundedSearchDraw, RejectsAsAGeometricCountAndNeverAcceptsAnImpossibleCandidate) {
    Rng rng(5);
    // The two ends are exact: with no chance of acceptance the answer is the NEVER marker, and
    // with certain acceptance there are no failures.
    EXPECT_EQ(BoundedSearch::Failures(0.0, rng), BoundedSearch::NEVER);
    EXPECT_EQ(BoundedSearch::Failures(1.0, rng), 0);
    const double p = 0.01;
    const int n = 20000;
    std::vector<int> bins(6, 0);  // failures in [0,50), [50,100), ... , 250+
    for (int i = 0; i < n; ++i) {
        std::int64_t f = BoundedSearch::Failures(p, rng);
        // Counts of 250 and more share the last bin, so the index stays within the six bins.
        ++bins[static_cast<std::size_t>(std::min<std::int64_t>(f / 50, 5))];
    }
    double x = 0;
    for (int b = 0; b < 6; ++b) {
        // At least k failures have the chance (1 - p)^k, so a bin's share is the difference
        // between its two ends. The first bin expects 20000 * (1 - 0.99^50), about 7900; the last
        // has no upper end.
        double lo = std::pow(1 - p, 50 * b), hi = b == 5 ? 0.0 : std::pow(1 - p, 50 * (b + 1));
        double e = n * (lo - hi);
        x += (bins[static_cast<std::size_t>(b)] - e) * (bins[static_cast<std::size_t>(b)] - e) / e;
    }
    // The expected values come from the formula and not from the sample, so six bins leave five
    // degrees of freedom.
    EXPECT_LT(x, ChiSquareCritical(5));
}

// The most a draw can reject bounds every draw; a search whose bound is below its try limit
// can never give up, however the draws fall.
TEST(BoundedSearchDraw, MostFailuresBoundsEveryDraw) {
    EXPECT_EQ(BoundedSearch::MostFailures(0.0), BoundedSearch::NEVER);
    EXPECT_EQ(BoundedSearch::MostFailures(1.0), 0);
    // A chance of one in a thousand can never exhaust the low-hand tries, while one in a million
    // can, so the bound separates hands that may give up from those that cannot.
    EXPECT_LT(BoundedSearch::MostFailures(0.001), ReelCompose::LOW_TRIES);
    EXPECT_GE(BoundedSearch::MostFailures(1e-6), ReelCompose::LOW_TRIES);
    Rng rng(6);
    for (const double p : {0.5, 0.01, 0.0001}) {
        const std::int64_t most = BoundedSearch::MostFailures(p);
        std::int64_t seen = 0;
        // Keeps the largest of 20000 draws, so a single draw above the bound is enough to fail the
        // check.
        for (int i = 0; i < 20000; ++i) seen = std::max(seen, BoundedSearch::Failures(p, rng));
        EXPECT_LE(seen, most) << p;
    }
}

}  // namespace
}  // namespace coral
