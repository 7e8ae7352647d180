#pragma once
// Engines with a seeded random source and tables made in memory, for the schedule tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace coral::testing {

using Table = ProbManage::ProbInfo;

// About 1 % big wins and 25 % low wins over 100 000 entries, windows of 10 000, a return of
// 95 points per entry: what a designer ships.
inline Table RealisticTable(int scale = 1) {
    Table t;
    t.m_nTotal = 1000 * scale;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 40;
    t.m_nForceProb = 95;
    const int bigs[10] = {1, 1, 1, 1, 2, 6, 20, 50, 120, 800};
    for (int r = 0; r < 10; ++r) {
        t.m_nSetting[r][0] = 90;
        t.m_nSetting[r][1] = 7;
        t.m_nSetting[r][4] = 3;
        t.m_nSetting[r][5] = bigs[r] * scale;
    }
    t.m_nLowSetting[0][1] = 100 * scale;
    t.m_nLowSetting[1][1] = 100 * scale;
    t.m_nLowSetting[1][0] = 5 * scale;
    t.m_nLowSetting[6][3] = 700 * scale;
    t.m_nLowSetting[7][3] = 3000 * scale;
    t.m_nLowSetting[8][1] = 2000 * scale;
    t.m_nLowSetting[8][3] = 5000 * scale;
    t.m_nLowMung[0][2] = 1000 * scale;
    t.m_nLowMung[0][3] = 3000 * scale;
    t.m_nLowMung[1][2] = 2000 * scale;
    t.m_nLowMung[1][3] = 8000 * scale;
    return t;
}

// The shipped standard table's mix of wins at half its length, with windows of 5000 entries
// topped up to 60 % and a return of 90: most windows need a top-up, and the balancing that
// follows has little room outside them.
inline Table TopUpHeavyTable() {
    Table t;
    t.m_nTotal = 500;
    t.m_nForceMoney = 50;
    t.m_nForcePer = 60;
    t.m_nForceProb = 90;
    t.m_nThunderMoney = 50;
    t.m_nThunderCount = 40;
    t.m_nTurtleCount = 20;
    const int weights[10][3] = {{1, 0, 0}, {6, 3, 1}, {5, 3, 2}, {5, 3, 2}, {5, 3, 2},
                                {5, 3, 2}, {6, 3, 1}, {6, 3, 1}, {6, 3, 1}, {6, 3, 1}};
    const int wins[10] = {1, 1, 2, 3, 3, 5, 10, 15, 15, 30};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 3; ++c) t.m_nSetting[r][c] = weights[r][c];
        t.m_nSetting[r][5] = wins[r];
    }
    const int lows[9][4] = {{1, 10, 1, 20},  {1, 12, 1, 24},  {1, 15, 1, 30},   {1, 15, 2, 30},  {2, 20, 3, 40},
                            {2, 50, 4, 100}, {4, 150, 8, 300}, {6, 250, 12, 500}, {8, 350, 16, 700}};
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 4; ++c) t.m_nLowSetting[r][c] = lows[r][c];
    const int mung[2][4] = {{2, 20, 350, 500}, {3, 40, 600, 2500}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) t.m_nLowMung[r][c] = mung[r][c];
    return t;
}

// Too few big wins for its windows: every window needs a top-up.
inline Table LeanTable() {
    Table t;
    t.m_nTotal = 400;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 60;
    t.m_nForceProb = 80;
    t.m_nSetting[9][0] = 1;
    t.m_nSetting[9][5] = 160;  // 40 small target wins per window
    t.m_nSetting[6][0] = 1;
    t.m_nSetting[6][1] = 1;
    t.m_nSetting[6][5] = 12;
    t.m_nLowSetting[0][1] = 400;
    t.m_nLowSetting[8][3] = 8000;
    return t;
}

inline std::int64_t Value(const ProbManage::Allot& a) {
    return a.nType >= 1 && a.nType <= 99 ? std::int64_t{a.nPoint} * a.nAllot : a.nPoint;
}

// Movable: the engine and its random source live on the heap, so the engine's pointer to
// the source stays good.
struct Seeded {
    explicit Seeded(std::vector<Table> tables, int chosen = 0, std::uint64_t seed = 7)
        : random(std::make_unique<RandomSource>(seed)) {
        ProbManage::Services s;
        s.random = random.get();
        prob = std::make_unique<ProbManage>(s);
        for (const auto& t : tables) prob->m_Prob.push_back(std::make_unique<Table>(t));
        prob->m_bTableComplete = true;
        prob->m_Info.m_nFileIndex = chosen;
    }
    ProbManage& operator*() { return *prob; }
    ProbManage* operator->() { return prob.get(); }

    std::unique_ptr<RandomSource> random;
    std::unique_ptr<ProbManage> prob;
};

// A schedule of blanks to work the steps on by hand.
inline Seeded BlankSchedule(int total, std::uint64_t seed = 11) {
    Table t;
    t.m_nTotal = total;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 0;
    t.m_nForceProb = 0;
    t.m_nThunderCount = 0;
    t.m_nTurtleCount = 0;
    t.m_nJeelyfishCount = 0;
    Seeded e({t}, 0, seed);
    const bool was = Main::IsLogging();
    Main::SetLogging(false);
    e->Make();
    Main::SetLogging(was);
    return e;
}

// Window sums as the top-up counts them: a window ends with the first entry of the next one,
// and only blank and big entries count.
inline std::vector<std::int64_t> WindowSums(const ProbManage& p, int window) {
    std::vector<std::int64_t> sums;
    std::int64_t sum = 0;
    const int n = p.ScheduleLength();
    for (int i = 0; i < n; ++i) {
        const auto& e = p.Entry(i);
        if (e.nType < 100) sum += std::int64_t{e.nPoint} * e.nAllot;
        if (i > 0 && i % window == 0) {
            sums.push_back(sum);
            sum = 0;
        }
    }
    sums.push_back(sum);
    return sums;
}

inline std::int64_t ScheduleTotal(const ProbManage& p) {
    std::int64_t total = 0;
    for (int i = 0; i < p.ScheduleLength(); ++i) total += Value(p.Entry(i));
    return total;
}

// Turns the log panel on for one test and back off after it.
struct LogOn {
    LogOn() {
        Main::SetLogging(true);
        Main::ClearLog();
    }
    ~LogOn() { Main::SetLogging(false); }
};

}  // namespace coral::testing
