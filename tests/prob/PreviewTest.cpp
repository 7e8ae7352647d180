/*
 * Builds small seeded schedules, writes preview lists, marks and countdowns straight into the
 * engine's fields, then polls and checks what comes back and what is left. The lead-in before a
 * win, the previews inside a hit, the fake marks on the schedule and the day/night changes are
 * each tested apart. Where the draws are random, a test repeats the call, or runs over many seeds,
 * and checks ranges or rough shares instead of one exact value. Setting fields directly means each
 * test has to put the engine into a matching state first, such as a running win or a pause, before
 * it polls.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "ScheduleFixture.h"
#include "prob/ProbManage.h"
#include "rules/Define.h"
#include "shell/Main.h"

namespace coral {
namespace {

using namespace coral::testing;
using Allot = ProbManage::Allot;

// The two lists run side by side: a kind and the number of polls it holds. Kind 6 comes at poll 0
// and holds for 12, so kind 1 comes at poll 12; its own 5 polls end by poll 17, which is why the
// countdown reads 0 after 20.
TEST(LeadIn, NightStartsAtOnceAndEachPreviewWaitsForTheOneBefore) {
    Seeded e = BlankSchedule(1);
    e->m_listPrev = {6, 1};
    e->m_listTurn = {12, 5};
    std::vector<int> polls;
    for (int i = 0; i < 20; ++i) polls.push_back(e->ProcPrev());
    std::vector<int> want(20, -1);
    want[0] = 6;
    want[12] = 1;
    EXPECT_EQ(polls, want);
    EXPECT_EQ(e->m_nPrevTurn, 0);
    EXPECT_TRUE(e->m_listPrev.empty());

    // A head that is no night waits for a countdown that never comes.
    e->m_listPrev = {1};
    e->m_listTurn = {5};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(e->ProcPrev(), -1);
    EXPECT_EQ(e->m_listPrev.size(), 1U);
}

// The hit count matters as much as the type: type 2 gives kind 2 for one hit but 3 for two, and
// type 10 gains its jellyfish between three and four hits. The last argument of GetAllot stays 0
// because a surprise win has no lead-in to check.
TEST(LeadIn, TheWinDecidesJellyfishAndItsPreviewKind) {
    struct Case {
        int type, hits;
        bool jellyfish;
        int prev;
    };
    const Case cases[] = {{1, 3, true, 4},  {2, 1, true, 2},  {2, 2, true, 3},  {3, 4, true, 2},  {3, 5, true, 3},
                          {4, 1, true, 0},  {5, 2, true, 2},  {6, 3, true, 0},  {6, 4, true, 2},  {7, 4, true, 0},
                          {7, 5, true, 2},  {8, 1, false, 1}, {9, 2, true, 0},  {10, 3, false, 1}, {10, 4, true, 0}};
    Seeded e = BlankSchedule(1);
    Main::SetLogging(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << "/" << c.hits);
        e->SetEvent(ProbManage::GetAllot(c.type, c.hits, 0));
        std::vector<int> kinds(e->m_listPrev.begin(), e->m_listPrev.end());
        std::vector<int> want = {Define::PREV_NIGHT, Define::PREV_TURTLE};
        if (c.jellyfish) want.push_back(Define::PREV_JELLYFISH);
        EXPECT_EQ(kinds, want);
        ASSERT_EQ(e->m_listTurn.size(), want.size());
        // The first countdown has a higher floor than the others: 10 to 20 polls for the night, 2
        // to 20 for whatever follows it.
        EXPECT_GE(e->m_listTurn[0], 10);
        EXPECT_LE(e->m_listTurn[0], 20);
        for (std::size_t i = 1; i < want.size(); ++i) {
            EXPECT_GE(e->m_listTurn[i], 2);
            EXPECT_LE(e->m_listTurn[i], 20);
        }
        EXPECT_EQ(e->m_PrevInBingo.nPrev, c.prev);
        EXPECT_EQ(e->GetState(), ProbManage::STATE::PREV);
    }
    Main::SetLogging(true);
}

// A hit's list is flat pairs, a delay at each even place and the kind to show at the odd place
// after it. With 30 turns and two sharks the gap is 30 / 3 = 10, so the second delay lies in 15 to
// 24, which is half a gap plus one gap, plus 0 to 9.
TEST(PrevInBingo, SharksAndWhalesAreSpreadOverTheHit) {
    Seeded e = BlankSchedule(1);
    for (int i = 0; i < 30; ++i) {
        e->m_listPrevInBingoTurn[0].clear();
        e->AddPrevList(0, 2, 0, 30, 0);  // g = 10, half = 5
        const auto& l = e->m_listPrevInBingoTurn[0];
        ASSERT_EQ(l.size(), 4U);
        EXPECT_EQ(l[1], Define::PREV_SHARK);
        EXPECT_EQ(l[3], Define::PREV_SHARK);
        EXPECT_GE(l[0], 5);
        EXPECT_LE(l[0], 10);
        EXPECT_GE(l[2], 15);
        EXPECT_LE(l[2], 24);
    }
    // Whales with sharks slipped in between them.
    int slipped = 0;
    // The three whales must always be there, while the slipped-in sharks may number 0 to 2 per
    // call. One call could therefore show none, so only the total over 60 calls has to be above
    // zero.
    for (int i = 0; i < 60; ++i) {
        e->m_listPrevInBingoTurn[1].clear();
        e->AddPrevList(1, 0, 3, 60, 2);
        const auto& l = e->m_listPrevInBingoTurn[1];
        int whales = 0, sharks = 0;
        for (std::size_t k = 1; k < l.size(); k += 2) (l[k] == Define::PREV_WHALE ? whales : sharks) += 1;
        EXPECT_EQ(whales, 3);
        EXPECT_LE(sharks, 2);
        slipped += sharks;
    }
    EXPECT_GT(slipped, 0);
}

// The number of whales k is itself drawn, so it is read back as half the list size and the
// expected ranges are worked out from it. For k = 3 the gap is 199 / 4 = 49, and the delay at j =
// 1 must lie in 65 to 113, the one at j = 2 in 114 to 162.
TEST(PrevInBingo, GoldWhalesOfAJokerHit) {
    Seeded e = BlankSchedule(1);
    std::set<int> counts;
    for (int i = 0; i < 40; ++i) {
        e->SetPrevTurn(ProbManage::GetAllot(1, 1, 0), 0, {199});
        const auto& l = e->m_listPrevInBingoTurn[0];
        const int k = static_cast<int>(l.size() / 2);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 3);
        counts.insert(k);
        const int g = 199 / (k + 1);
        EXPECT_GE(l[0], 20);
        EXPECT_LE(l[0], 40);
        for (int j = 1; j < k; ++j) {
            const int c = g / 3 + g * j;  // k = 2: R[0, 66) + 88
            const auto at = static_cast<std::size_t>(2 * j);
            EXPECT_GE(l[at], c);
            EXPECT_LT(l[at], c + g);
        }
        for (std::size_t j = 1; j < l.size(); j += 2) EXPECT_EQ(l[j], Define::PREV_GOLD_WHALE);
        e->m_listPrevInBingoTurn[0].clear();
    }
    // All three counts, 1, 2 and 3, have to turn up within the 40 rounds.
    EXPECT_EQ(counts.size(), 3U);
    EXPECT_EQ(e->m_nPrevListIndex, -1);
}

// A pair is loaded, counted down and shown, and showing it loads the next one. From {0, 2, 3, 3},
// kind 2 comes at the first poll; the delay of 3 then gives two polls of -1 before kind 3.
TEST(PrevInBingo, LoadedPreviewsCountDownAndTeasersFollowTheKind) {
    Seeded e = BlankSchedule(1);
    e->m_bEvent = true;
    e->m_bBeginBingo = true;
    e->m_nPrevListIndex = 0;
    e->m_listPrevInBingoTurn[0] = {0, 2, 3, 3};
    e->SetPrevInBingoInfo();
    EXPECT_EQ(e->m_nBingoInPrevTurn, 1);  // a delay of 0 or 1 comes at the next poll
    EXPECT_EQ(e->m_PrevInBingo.nPrev, 2);
    e->m_nBingoInPrevTurtleJellyFishTurn = 0;
    EXPECT_EQ(e->GetPrevInBingo(), 2);
    EXPECT_EQ(e->m_nBingoInPrevTurn, 3);
    EXPECT_EQ(e->m_PrevInBingo.nPrev, 3);
    EXPECT_EQ(e->GetPrevInBingo(), -1);
    EXPECT_EQ(e->GetPrevInBingo(), -1);
    EXPECT_EQ(e->GetPrevInBingo(), 3);

    // A turtle win teases with turtles only, every 3 to 10 polls.
    e->m_PrevInBingo.nPrev = Define::PREV_TURTLE;
    e->m_nBingoInPrevTurtleJellyFishTurn = 1;
    int teasers = 0;
    for (int i = 0; i < 200; ++i) {
        const int kind = e->GetPrevInBingo();
        if (kind == -1) continue;
        EXPECT_EQ(kind, Define::PREV_TURTLE);
        ++teasers;
    }
    // With at most 10 polls between teasers, 200 polls must bring at least 20.
    EXPECT_GE(teasers, 200 / 10);
    // Outside hits and pauses nothing is shown.
    e->m_bBeginBingo = false;
    e->m_bRepeat = false;
    EXPECT_EQ(e->GetPrevInBingo(), -1);
}

// The segment length is the second argument divided by the third: 5000 / 20 = 250 entries, so
// 100000 entries hold 400 marks.
TEST(FakePreviews, OneMarkInEverySegment) {
    Seeded e = BlankSchedule(1000);
    e->SetFakePrev(2, 5000, 20);
    int marks = 0;
    for (int s = 0; s < 100000; s += 250) {
        int inSegment = 0;
        for (int i = s; i < s + 250; ++i) inSegment += e->Entry(i).nFakePrev == 2;
        EXPECT_EQ(inSegment, 1) << s;
        marks += inSegment;
    }
    EXPECT_EQ(marks, 400);
    // Jellyfish never land on a turtle, even where every segment is one entry long.
    Seeded f = BlankSchedule(1);
    f->SetFakePrev(2, 100, 50);
    LogOn log;
    f->SetFakePrev(1, 100, 100);
    // The first call marked one entry of each pair with 2, and the second may only fill the other
    // with 1. Every pair therefore adds up to 3, wherever the first mark fell.
    for (int i = 0; i < 100; i += 2) EXPECT_EQ(f->Entry(i).nFakePrev + f->Entry(i + 1).nFakePrev, 3) << i;
    // Half the one-entry segments were taken already: said once, and the build went on.
    EXPECT_NE(Main::LogText().find("50 segments of 1 entries were marked already"), std::string::npos);
}

// The day list's last segment is left out of the 5 to 30 check, but it still counts towards the
// 3000. Day and night must have equally many segments, as they are used in turn.
TEST(DayNight, SegmentsOfOneBlock) {
    Seeded e = BlankSchedule(1);
    for (int i = 0; i < 20; ++i) {
        e->SetBGTurn();
        int day = 0, night = 0;
        const auto& days = e->m_listBGTurn[0];
        for (std::size_t k = 0; k < days.size(); ++k) {
            day += days[k];
            if (k + 1 < days.size()) {
                EXPECT_GE(days[k], 5);
                EXPECT_LE(days[k], 30);
            }
        }
        for (int v : e->m_listBGTurn[1]) {
            night += v;
            EXPECT_GE(v, 5);
            EXPECT_LE(v, 30);
        }
        EXPECT_EQ(days.size(), e->m_listBGTurn[1].size());
        EXPECT_EQ(day, 3000);
        EXPECT_EQ(night, 2000);
    }
}

// A result of -1 means no change and 1 means night. The countdown is overwritten after the first
// call because that call sets up the starting day with a length of its own.
TEST(DayNight, NormalAlternation) {
    Seeded e = BlankSchedule(1);
    int first = e->ProcBGChange();
    EXPECT_EQ(first, -1);
    EXPECT_EQ(e->m_nCurBG, 0);
    // A day segment of 5: the fifth call brings night.
    e->m_nLastBGTurn = 5;
    std::vector<int> calls;
    for (int i = 0; i < 5; ++i) calls.push_back(e->ProcBGChange());
    EXPECT_EQ(calls, (std::vector<int>{-1, -1, -1, -1, 1}));
    // Frozen: four calls change nothing and count nothing down.
    const int left = e->m_nLastBGTurn;
    e->m_nForceNotChangeBGTurn = 4;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(e->ProcBGChange(), -1);
    EXPECT_EQ(e->m_nLastBGTurn, left);
    // A teaser list running after a win freezes it too.
    e->m_listRepeatTurn = {0, 2};
    EXPECT_EQ(e->ProcBGChange(), -1);
    EXPECT_EQ(e->m_nLastBGTurn, left);
}

// One seed gives one roll, so the share is measured over 200 engines, with wide bounds around the
// expected 100. The countdown of 100 keeps an ordinary change of segment from being mistaken for
// the darkening.
TEST(DayNight, FakePreviewAheadDarkensHalfTheTime) {
    int dark = 0;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Seeded e = BlankSchedule(1, seed);
        e->ProcBGChange();
        e->m_nLastBGTurn = 100;
        e->m_nIndex = 10;
        e->Entry(12).nFakePrev = 1;
        const int r = e->ProcBGChange();
        EXPECT_TRUE(r == 100 || r == -1);
        EXPECT_EQ(e->m_nRecentFakePrev, 12);
        dark += r == 100;
        // Rolled again while it is still ahead, never for one behind.
        e->m_nIndex = 13;
        EXPECT_EQ(e->ProcBGChange(), -1);
    }
    EXPECT_GT(dark, 60);
    EXPECT_LT(dark, 140);
}

// How far the look-ahead reaches is drawn on each call, so the same mark is found for some seeds
// and missed for others. A miss must leave the freeze counter at 0.
TEST(DayNight, SurpriseAheadBringsDayAndFreezes) {
    int seen = 0, missed = 0;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Seeded e = BlankSchedule(1, seed);
        e->m_nIndex = 40;
        e->Entry(42).nSurp = 1;  // the third entry ahead: seen when k is 3 or 4
        if (e->IsSurpClose()) {
            ++seen;
            EXPECT_TRUE(e->m_nForceNotChangeBGTurn == 6 || e->m_nForceNotChangeBGTurn == 7);
        } else {
            ++missed;
            EXPECT_EQ(e->m_nForceNotChangeBGTurn, 0);
        }
    }
    EXPECT_GT(seen, 40);
    EXPECT_GT(missed, 10);
    Seeded end = BlankSchedule(1);
    // Index 99 is the last of 100 entries, so a look-ahead from here would run past the end; the
    // answer has to be no.
    end->m_nIndex = 99;
    EXPECT_FALSE(end->IsSurpClose());
}

TEST(DayNight, DuringAWin) {
    Seeded e = BlankSchedule(1);
    // In a pause with two waits left, night falls for the next hit.
    e->m_bEvent = true;
    e->m_bRepeat = true;
    e->m_bBeginBingo = false;
    e->m_nBingoTurn = 2;
    EXPECT_EQ(e->GetBingoNight(0), 101);
    EXPECT_GE(e->m_nBingoNightTurn, 4);
    EXPECT_LE(e->m_nBingoNightTurn, 5);
    EXPECT_TRUE(e->IsBingoClose());

    // While a big creature is on screen the toggle countdown stands still.
    e->m_bRepeat = false;
    e->m_bBeginBingo = true;
    // A countdown of 1 is due at the next poll. Passing 1 holds it there, and the following poll
    // with 0 lets it run out and toggle.
    e->m_nBingoNightTurn = 1;
    e->m_PrevInBingo.nPrev = 0;
    EXPECT_EQ(e->GetBingoNight(1), 0);
    EXPECT_EQ(e->m_nBingoNightTurn, 1);
    EXPECT_EQ(e->GetBingoNight(0), 1);
    EXPECT_FALSE(e->IsBingoClose());

    // Outside a win, its pause and its teasers: nothing.
    e->m_bEvent = false;
    e->m_bBeginBingo = false;
    EXPECT_EQ(e->GetBingoNight(0), 0);
}

}  // namespace
}  // namespace coral
