#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "ScheduleFixture.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral {
namespace {

using namespace coral::testing;
using Allot = ProbManage::Allot;

TEST(SchedulePoints, BigAndLowHandsPayTheirLineValues) {
    EXPECT_EQ(ProbManage::GetPoint(-1), 0);
    EXPECT_EQ(ProbManage::GetPoint(0), 500000);
    EXPECT_EQ(ProbManage::GetPoint(9), 5000);
    EXPECT_EQ(ProbManage::GetPoint(10), 0);
    struct Case {
        int index, count, point;
    };
    for (Case c : {Case{13, 3, 500}, {10, 1, 200}, {11, 2, 250}, {0, 4, 20000}, {19, 4, 500}, {4, 5, 0}, {-1, 4, 0},
                   {18, 3, 300}, {9, 4, 3750}, {20, 4, 0}, {3, 0, 0}}) {
        EXPECT_EQ(ProbManage::GetLowPoint(c.index, c.count), c.point) << c.index << "/" << c.count;
    }
    const Allot blank = ProbManage::GetAllot(0, 0, 0);
    EXPECT_EQ(blank, Allot{});
    const Allot bar = ProbManage::GetAllot(3, 2, 1);
    EXPECT_EQ(bar, (Allot{3, 100000, 2, 1, 0, 0}));
}

TEST(RandomPack, DrawsHitCountsFromTheWeightedBag) {
    RandomSource random(3);
    ProbManage::RandomPack pack(random);
    EXPECT_EQ(pack.Init(0, 0, 5, 0, 0, 4), (std::vector<int>{3, 3, 3, 3}));
    auto hits = pack.Init(2, 3, 0, 1, 4, 2000);
    ASSERT_EQ(hits.size(), 2000U);
    std::vector<int> bag = pack.m_Pack;
    std::sort(bag.begin(), bag.end());
    EXPECT_EQ(bag, (std::vector<int>{1, 1, 2, 2, 2, 4, 5, 5, 5, 5}));
    std::map<int, int> seen;
    for (int h : hits) ++seen[h];
    EXPECT_EQ(seen.count(3), 0U);
    EXPECT_NEAR(seen[5] / 2000.0, 0.4, 0.05);  // drawn with replacement, by weight
    EXPECT_TRUE(pack.Init(0, 0, 0, 0, 0, 3).empty());
}

// The bag of hit counts is filled for every big-win row in turn, a row without wins too: the
// hits of every later row are the ones that order of draws gives.
TEST(RandomPack, EveryRowFillsTheBagAlsoOneWithoutWins) {
    const Seeded blank = BlankSchedule(10);
    Table t = *blank.prob->m_Prob[0];
    t.m_nSetting[0][0] = 2;  // weights but no wins
    t.m_nSetting[0][1] = 3;
    t.m_nSetting[0][4] = 1;
    t.m_nSetting[3][5] = 0;  // no weights, no wins
    for (int r : {6, 9}) {
        for (int c = 0; c < 5; ++c) t.m_nSetting[r][c] = c + 1;
        t.m_nSetting[r][5] = 40;
    }
    Seeded e({t}, 0, 17);
    e->Make();

    RandomSource replay(17);
    ProbManage::RandomPack pack(replay);
    std::vector<int> hits;
    for (const auto& row : t.m_nSetting) {
        const auto drawn = pack.Init(row[0], row[1], row[2], row[3], row[4], row[5]);
        hits.insert(hits.end(), drawn.begin(), drawn.end());
    }
    std::vector<int> pool;
    for (std::uint32_t r : e->m_listBigBingo) pool.push_back(e->m_Records[r].nAllot);
    EXPECT_EQ(pool, hits);
}

TEST(ScheduleLow, EachGridCellMakesItsHandSpreadOverTheSchedule) {
    Seeded e = BlankSchedule(10);
    Table& t = *e->m_Prob[0];
    t.m_nLowSetting[6][3] = 2;  // sky-blue fish, top/bottom, three: type 115
    t.m_nLowSetting[0][0] = 1;  // bar, middle, four
    t.m_nLowSetting[5][2] = 1;  // seahorse, top/bottom, four
    t.m_nLowMung[1][0] = 1;     // four sea squirts, top/bottom
    t.m_nLowMung[0][3] = 1;     // one sea squirt, middle
    e->ProcLow(0);
    std::multiset<std::tuple<int, int, int>> lows;
    std::vector<int> at;
    for (int i = 0; i < e->ScheduleLength(); ++i) {
        const Allot& a = e->Entry(i);
        if (a.nType == 0) continue;
        lows.insert({a.nType, a.nPoint, a.nAllot});
        at.push_back(i);
    }
    std::multiset<std::tuple<int, int, int>> want = {
        {115, 250, 3}, {115, 250, 3}, {100, 20000, 4}, {113, 2500, 4}, {111, 2500, 4}, {110, 200, 1}};
    EXPECT_EQ(lows, want);
    // Six wins over 1 000 entries: one in each segment of 166.
    ASSERT_EQ(at.size(), 6U);
    for (std::size_t k = 0; k < at.size(); ++k) EXPECT_EQ(at[k] / 166, static_cast<int>(k)) << at[k];
}

// Each low win is element i of what is left of the list, i drawn over what is left, at a
// slot drawn in its segment; on a blank schedule no draw misses, so the draws alone say where
// every win goes. The list is walked here as plain counts per hand, for a short list and for
// one longer than 32 766 wins.
TEST(ScheduleLow, EveryWinIsTheDrawnElementOfWhatIsLeft) {
    for (const bool longList : {false, true}) {
        SCOPED_TRACE(longList);
        Seeded e = BlankSchedule(longList ? 500 : 40);
        Table& t = *e->m_Prob[0];
        t.m_nLowSetting[0][1] = 3;
        t.m_nLowSetting[4][0] = longList ? 9000 : 40;
        t.m_nLowSetting[8][3] = longList ? 20000 : 300;
        t.m_nLowMung[1][0] = 2;
        t.m_nLowMung[1][3] = longList ? 4000 : 900;
        // The list in order: the grid row by row, then the sea squirts.
        std::vector<std::pair<Allot, int>> runs;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 4; ++c) {
                const int n = c % 2 == 1 ? 3 : 4;
                const int low = 2 * r + (c >= 2 ? 1 : 0) + (r >= 5 ? 2 : 0);
                runs.push_back({Allot{100 + low, ProbManage::GetLowPoint(low, n), n, 0, 0, 0}, t.m_nLowSetting[r][c]});
            }
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                runs.push_back({Allot{110 + r, ProbManage::GetLowPoint(10 + r, 4 - c), 4 - c, 0, 0, 0}, t.m_nLowMung[r][c]});
        int left = 0;
        for (const auto& run : runs) left += run.second;
        ASSERT_EQ(left > 32766, longList);

        Rng draws = e.random->Shared();
        e->ProcLow(0);
        const int n = e->ScheduleLength();
        const int segment = n / left;
        int start = 0;
        int wrong = 0;
        while (left > 0) {
            int i = draws.Range(0, left);
            const int o = draws.Range(0, segment);
            std::size_t r = 0;
            while (i >= runs[r].second) i -= runs[r++].second;
            --runs[r].second;
            --left;
            wrong += e->Entry(start + o) == runs[r].first ? 0 : 1;
            start += segment;
            if (start + segment >= n) start = 0;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The whole schedule of real tables, checked against what the table asks for.
TEST(ScheduleMake, RealTablesHoldWhatTheyPromise) {
    struct Case {
        Table table;
        std::uint64_t seed;
        bool balanced;  // every window pays its cut by itself, so the return can be met
    };
    for (const Case& c : {Case{RealisticTable(), 1, true}, Case{RealisticTable(), 99, true}, Case{LeanTable(), 5, false}}) {
        SCOPED_TRACE(c.seed);
        Seeded e({c.table}, 0, c.seed);
        e->Make();
        const Table& t = c.table;
        const int n = t.m_nTotal * 100;
        ASSERT_EQ(e->ScheduleLength(), n);

        // With no window short of its cut the balancing has the last word: the schedule pays
        // the table's return within a point per entry.
        const std::int64_t total = ScheduleTotal(*e);
        if (c.balanced) {
            EXPECT_EQ(std::count(e->m_bForcePattern.begin(), e->m_bForcePattern.end(), true), 0);
            EXPECT_LE(std::llabs(total - std::int64_t{t.m_nForceProb} * n), n);
        }

        // Every window pays at least its cut; the ones that did not by themselves are flagged.
        const int window = t.m_nForceMoney * 100;
        const int cut = t.m_nForceMoney * 10000 * t.m_nForcePer / 100;
        auto sums = WindowSums(*e, window);
        ASSERT_EQ(e->m_bForcePattern.size(), static_cast<std::size_t>(n / window));
        for (std::size_t w = 0; w < e->m_bForcePattern.size(); ++w) {
            EXPECT_GE(sums[w], cut) << "window " << w;
            if (!c.balanced) {
                EXPECT_TRUE(e->m_bForcePattern[w]) << "window " << w;
            }
        }

        // Thunder: exactly the count in every whole thunder window, on bar/seven lows or blanks.
        const int thunderWindow = t.m_nThunderMoney * 100;
        for (int s = 0; s + thunderWindow <= n; s += thunderWindow) {
            int marks = 0;
            for (int i = s; i < s + thunderWindow; ++i) {
                const Allot& a = e->Entry(i);
                if (a.nThunder != 1) continue;
                ++marks;
                EXPECT_TRUE(a.nType == 100 || a.nType == 102 || (a.nType == 0 && a.nPoint == 0)) << i;
            }
            EXPECT_EQ(marks, t.m_nThunderCount) << "thunder window at " << s;
        }

        // Fake previews: one mark laid per segment (a shared record carries it further).
        for (auto [type, turn, count] : {std::tuple{2, t.m_nTurtleMoney * 100, t.m_nTurtleCount},
                                         std::tuple{1, t.m_nJellyfishMoney * 100, t.m_nJeelyfishCount}}) {
            const int g = turn / count;
            std::set<std::uint32_t> marked;
            for (int s = 0; s + g <= n; s += g) {
                int inSegment = 0;
                for (int i = s; i < s + g; ++i) {
                    if (e->Entry(i).nFakePrev == type) {
                        ++inSegment;
                        marked.insert(e->m_listAllot[static_cast<std::size_t>(i)]);
                    }
                }
                EXPECT_GE(inSegment, 1) << "kind " << type << " segment at " << s;
            }
            EXPECT_EQ(marked.size(), static_cast<std::size_t>(n / g)) << "kind " << type;
        }

        // Day and night lists of one block.
        const int block = t.m_nNightMoney * 100;
        const int night = block * t.m_nNightPer / 100;
        int day = 0, dark = 0;
        for (int v : e->m_listBGTurn[0]) day += v;
        for (int v : e->m_listBGTurn[1]) {
            dark += v;
            EXPECT_GE(v, 5);
            EXPECT_LE(v, 30);
        }
        EXPECT_EQ(e->m_listBGTurn[0].size(), e->m_listBGTurn[1].size());
        EXPECT_EQ(day, block - night);
        EXPECT_EQ(dark, night);

        // The pool is the big wins Make created, type 1 first; big slots that are no top-up
        // stand for pool records, not copies.
        std::set<std::uint32_t> pool(e->m_listBigBingo.begin(), e->m_listBigBingo.end());
        int lastType = 0;
        for (std::uint32_t r : e->m_listBigBingo) {
            const Allot& a = e->m_Records[r];
            EXPECT_GE(a.nType, lastType);
            lastType = a.nType;
            EXPECT_EQ(a.nSurp, 0);
        }
        for (int i = 0; i < n; ++i) {
            const Allot& a = e->Entry(i);
            if (a.nType >= 1 && a.nType <= 10 && a.nSurp == 0) {
                EXPECT_EQ(pool.count(e->m_listAllot[static_cast<std::size_t>(i)]), 1U) << i;
            }
        }
        // One record per slot at most, plus the pool and the blank that blank slots share.
        EXPECT_LE(e->m_Records.size(), static_cast<std::size_t>(n) + e->m_listBigBingo.size() + 1);
    }
}

// A damaged table file can carry any number: a night share far below zero once made the day
// turns wrap round in the middle of the build.
TEST(ScheduleMake, ANightShareFarBelowZeroBuildsWithoutWrappingRound) {
    for (const int per : {-2000000000, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(per);
        Table t = RealisticTable();
        t.m_nNightPer = per;
        Seeded e({t}, 0, 3);
        const bool was = Main::IsLogging();
        Main::SetLogging(false);
        e->Make();
        Main::SetLogging(was);
        EXPECT_EQ(e->ScheduleLength(), t.m_nTotal * 100);
    }
}

TEST(ScheduleMake, TheSameSeedBuildsTheSameScheduleAndRebuildsReuseTheStore) {
    Seeded a({RealisticTable()}, 0, 42);
    Seeded b({RealisticTable()}, 0, 42);
    a->Make();
    b->Make();
    ASSERT_EQ(a->ScheduleLength(), b->ScheduleLength());
    for (int i = 0; i < a->ScheduleLength(); ++i) ASSERT_EQ(a->Entry(i), b->Entry(i)) << i;

    const auto records = a->m_Records.capacity();
    const auto slots = a->m_listAllot.capacity();
    for (int i = 0; i < 3; ++i) a->Make();
    EXPECT_EQ(a->m_Records.capacity(), records);
    EXPECT_EQ(a->m_listAllot.capacity(), slots);
}

// A rebuild puts back only the slots written to since the last one, by the engine or by hand:
// the next schedule is the one a fresh store would have given.
TEST(ScheduleMake, ARebuildIsTheSameWhateverTheStoreHeld) {
    Seeded clean({RealisticTable()}, 0, 9);
    Seeded handWritten({RealisticTable()}, 0, 9);
    clean->Make();
    handWritten->Make();
    handWritten->Entry(17) = Allot{118, 300, 3, 0, 0, 0};
    handWritten->Entry(4000).nThunder = 1;
    handWritten->Entry(99999).nFakePrev = 2;
    for (int build = 0; build < 3; ++build) {
        clean->Make();
        handWritten->Make();
        const ProbManage& a = *clean.prob;
        const ProbManage& b = *handWritten.prob;
        ASSERT_EQ(a.ScheduleLength(), b.ScheduleLength());
        for (int i = 0; i < a.ScheduleLength(); ++i) ASSERT_EQ(a.Entry(i), b.Entry(i)) << "build " << build << ", slot " << i;
        // Only the records that differ from a blank are stored (a quarter of this table's
        // entries are wins), not one per slot.
        EXPECT_LT(a.m_Records.size(), static_cast<std::size_t>(a.ScheduleLength()) / 2);
    }
}

TEST(ScheduleThunder, WindowsCountBarAndSevenLowsFirst) {
    {
        // 10 000 entries in windows of 3 000: three windows, the last 1 000 entries get none.
        Seeded e = BlankSchedule(100);
        e->m_Prob[0]->m_nThunderMoney = 30;
        e->m_Prob[0]->m_nThunderCount = 4;
        e->SetThunder(0);
        int marks[4] = {};
        for (int i = 0; i < 10000; ++i) marks[i / 3000] += e->Entry(i).nThunder;
        EXPECT_EQ(marks[0], 4);
        EXPECT_EQ(marks[1], 4);
        EXPECT_EQ(marks[2], 4);
        EXPECT_EQ(marks[3], 0);
    }
    {
        // A count of 0 still marks the first bar or seven low a 70 % draw accepts, and no blank.
        Seeded e = BlankSchedule(100);
        e->m_Prob[0]->m_nThunderMoney = 100;
        e->m_Prob[0]->m_nThunderCount = 0;
        for (int i : {10, 20, 30, 40, 50, 60, 70, 80}) e->Entry(i) = Allot{i % 20 == 0 ? 100 : 102, 3000, 3, 0, 0, 0};
        e->SetThunder(0);
        int marked = 0, first = -1;
        for (int i = 0; i < 10000; ++i)
            if (e->Entry(i).nThunder == 1) {
                ++marked;
                first = i;
            }
        EXPECT_EQ(marked, 1);
        EXPECT_NE(e->Entry(first).nType, 0);
    }
}

TEST(ScheduleTopUp, GetCloseAllotFindsTheNextReachableValue) {
    Seeded e = BlankSchedule(1);
    struct Case {
        int point, cut, type, hits;
    };
    for (Case c : {Case{60000, 600000, 7, 3}, {150000, 600000, 5, 3}, {50000, 600000, 7, 3}, {5000, 600000, 7, 1},
                   {400000, 600000, 3, 4}, {250000, 600000, 5, 5}, {12000, 20000, 7, 1}}) {
        const Allot a = e->GetCloseAllot(c.point, c.cut, 1);
        EXPECT_EQ(a.nType, c.type) << c.point;
        EXPECT_EQ(a.nAllot, c.hits) << c.point;
        EXPECT_EQ(a.nSurp, 1);
    }
    // 100 000 is a bar of one hit or a seven of two: either will do.
    EXPECT_EQ(Value(e->GetCloseAllot(90000, 600000, 1)), 100000);
}

TEST(ScheduleTopUp, ShortWindowsGetASurpriseWinAfterThem) {
    // 20 000 entries, windows of 10 000 with a cut of 400 000.
    Seeded e = BlankSchedule(200);
    e->m_Prob[0]->m_nForcePer = 40;
    e->Entry(5) = Allot{3, 100000, 3, 0, 0, 0};   // window 0 pays 300 000
    e->Entry(10001) = Allot{9, 10000, 1, 0, 0, 0};  // window 1 pays 10 000
    e->Entry(10002) = Allot{119, 20000, 4, 0, 0, 0};  // a low win counts for nothing here
    e->m_bForcePattern.assign(2, false);
    e->ProcForce(0);
    EXPECT_EQ(e->m_bForcePattern, (std::vector<bool>{true, true}));
    EXPECT_EQ(e->Entry(10000), (Allot{3, 100000, 1, 1, 0, 0}));  // 100 000 short
    EXPECT_EQ(e->Entry(19999).nSurp, 1);
    EXPECT_EQ(Value(e->Entry(19999)), 400000);  // 390 000 short, raised to the next value
    EXPECT_TRUE(e->IsExistForceProb(0, 0));
    EXPECT_TRUE(e->IsExistForceProb(19999, 0));
    EXPECT_FALSE(e->IsExistForceProb(20000, 0));

    // Exactly the cut needs nothing; 5 000 short gets the smallest win there is.
    Seeded f = BlankSchedule(100);
    f->m_Prob[0]->m_nForcePer = 60;
    f->Entry(1) = Allot{1, 500000, 1, 0, 0, 0};
    f->Entry(2) = Allot{3, 100000, 1, 0, 0, 0};
    f->m_bForcePattern.assign(1, false);
    f->ProcForce(0);
    EXPECT_FALSE(f->m_bForcePattern[0]);
    f->Entry(2) = Allot{10, 5000, 19, 0, 0, 0};
    f->ProcForce(0);
    EXPECT_TRUE(f->m_bForcePattern[0]);
    EXPECT_EQ(f->Entry(9999), (Allot{7, 20000, 1, 1, 0, 0}));
}

TEST(ScheduleBalance, RemovesAndAddsOnlyOutsideFlaggedWindows) {
    Seeded e = BlankSchedule(200);
    Table& t = *e->m_Prob[0];
    // Within tolerance: nothing changes.
    t.m_nForceProb = 5;
    for (int i = 0; i < 20; ++i) e->Entry(i * 997) = Allot{118, 5000, 3, 0, 0, 0};
    auto before = e->m_listAllot;
    e->ProcForceProb(0);
    EXPECT_EQ(e->m_listAllot, before);
    EXPECT_EQ(ScheduleTotal(*e), 100000);  // low wins count toward the total here

    // Too much: wins come out of window 1 only, window 0 is protected.
    t.m_nForceProb = 0;
    e->m_bForcePattern.assign(2, false);
    e->m_bForcePattern[0] = true;
    e->ProcForceProb(0);
    for (int i = 0; i < 20000; ++i) {
        if (i < 10000) {
            EXPECT_EQ(e->Entry(i).nPoint, i % 997 == 0 ? 5000 : 0) << i;
        } else {
            EXPECT_EQ(e->Entry(i).nPoint, 0) << i;
        }
    }
}

// The last top-up pass refills the windows that the balancing emptied; the schedule is then
// balanced once more, without taking any window below its cut, and meets its return.
TEST(ScheduleBalance, TopUpsAfterBalancingAreBalancedAgain) {
    Table lean20 = RealisticTable();
    lean20.m_nForcePer = 20;
    lean20.m_nForceProb = 90;
    struct Case {
        const char* name;
        Table table;
    };
    for (const Case& c : {Case{"top-up heavy", TopUpHeavyTable()}, Case{"windows at 20 %", lean20}}) {
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
            Seeded e({c.table}, 0, seed);
            LogOn log;
            e->Make();
            const int n = e->ScheduleLength();
            EXPECT_LE(std::llabs(ScheduleTotal(*e) - std::int64_t{c.table.m_nForceProb} * n), n);
            const int window = c.table.m_nForceMoney * 100;
            const int cut = c.table.m_nForceMoney * 10000 * c.table.m_nForcePer / 100;
            const auto sums = WindowSums(*e, window);
            for (std::size_t w = 0; w < sums.size(); ++w) EXPECT_GE(sums[w], cut) << "window " << w;
            EXPECT_EQ(Main::LogText().find("cannot be balanced"), std::string::npos);
        }
    }
}

// Tables that break a limit end with a line naming the table and the limit, and the machine
// goes on: Make returns, and spins are drawn from whatever it built.
TEST(ScheduleGuards, BrokenTablesAreLoggedAndSurvived) {
    struct Case {
        const char* name;
        void (*edit)(Table&);
        const char* line;
    };
    const Case cases[] = {
        {"no entries", [](Table& t) { t.m_nTotal = 0; }, "table 0 m_nTotal 0 is outside"},
        {"no window", [](Table& t) { t.m_nForceMoney = 0; }, "m_nForceMoney 0 makes no top-up window"},
        {"weights", [](Table& t) { t.m_nSetting[2][0] = 0; t.m_nSetting[2][1] = 0; t.m_nSetting[2][4] = 0; }, "m_nSetting[2] has"},
        {"more big wins than entries", [](Table& t) { t.m_nTotal = 10; t.m_nForceMoney = 10; }, "more big wins than its 1000 entries"},
        {"low wins without a blank", [](Table& t) { t.m_nTotal = 100; t.m_nForceMoney = 100; t.m_nSetting[9][5] = 100; }, "low wins"},
        {"thunder without blanks", [](Table& t) { t.m_nThunderMoney = 1; t.m_nThunderCount = 500; }, "m_nThunderCount 500"},
        {"no thunder window", [](Table& t) { t.m_nThunderMoney = 0; }, "m_nThunderMoney 0 is below 1"},
        {"night share", [](Table& t) { t.m_nNightPer = 95; }, "m_nNightPer 95"},
        {"no fake turtles", [](Table& t) { t.m_nTurtleCount = 0; }, "m_nTurtleCount 0 is below 1"},
        {"fake segments of nothing", [](Table& t) { t.m_nJellyfishMoney = 0; }, "m_nJeelyfishCount 10 over 0 entries"},
        {"unreachable top-up", [](Table& t) { for (auto& row : t.m_nSetting) row[5] = 0; t.m_nSetting[9][5] = 30; t.m_nForcePer = 60; }, "cannot be reached under the window cut 600000"},
        {"empty pool", [](Table& t) { for (auto& row : t.m_nSetting) row[5] = 0; t.m_nForcePer = 0; t.m_nForceProb = 200; }, "has no big win to add"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = RealisticTable();
        c.edit(t);
        Seeded e({t}, 0, 3);
        LogOn log;
        e->Make();
        EXPECT_NE(Main::LogText().find(c.line), std::string::npos) << Main::LogText().substr(0, 600);
        Main::SetLogging(false);
        int count = 0;
        for (int i = 0; i < 2000; ++i) e->GetAllot(0, 6.0F, count);
    }
}

TEST(ScheduleGuards, NoUsableTableLeavesAnEmptyScheduleThatStillAnswers) {
    Seeded e({}, 0, 1);
    LogOn log;
    e->Make();
    EXPECT_NE(Main::LogText().find("make prob : 0"), std::string::npos);
    EXPECT_NE(Main::LogText().find("no usable table 0 (0 in the file)"), std::string::npos);
    EXPECT_EQ(e->ScheduleLength(), 0);
    int count = -1;
    EXPECT_EQ(e->GetAllot(0, 3.0F, count), (Allot{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(e->GetAllot(0, 30.0F, count), Allot{});
    EXPECT_EQ(count, 1);
    EXPECT_EQ(e->ProcBGChange(), -1);
    EXPECT_EQ(e->ProcBGChange(), -1);
    EXPECT_FALSE(e->IsSurpClose());
    EXPECT_EQ(e->GetNextBingo(), "");
    e->LogProb();
    EXPECT_NE(Main::LogText().find("남은 총당첨(0) 확률(0)"), std::string::npos);
    e->ProcMove(5);
    e->MoveToBingo(1);
    EXPECT_EQ(e->m_nIndex, 0);
}

}  // namespace
}  // namespace coral
