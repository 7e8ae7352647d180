// Building the schedule, and walking it spin by spin the way the simulator will.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Random.h"
#include "prob/ProbManage.h"
#include "shell/Main.h"

namespace {

using coral::ProbManage;

// A table as a designer would write one: about 1 % big wins, 25 % low wins, windows of
// 10 000 entries, a return of 95 points per entry. `scale` multiplies length and counts.
ProbManage::ProbInfo RealisticTable(int scale) {
    ProbManage::ProbInfo t;
    t.m_nTotal = 1000 * scale;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 40;
    t.m_nForceProb = 95;
    const int bigs[10] = {0, 0, 1, 1, 2, 6, 20, 50, 120, 800};
    for (int r = 0; r < 10; ++r) {
        t.m_nSetting[r][0] = 95;
        t.m_nSetting[r][1] = 5;
        t.m_nSetting[r][5] = bigs[r] * scale;
    }
    t.m_nLowSetting[0][1] = 100 * scale;   // bar, middle, three
    t.m_nLowSetting[1][1] = 100 * scale;   // seven, middle, three
    t.m_nLowSetting[6][3] = 700 * scale;   // sky-blue fish, top/bottom, three
    t.m_nLowSetting[7][3] = 3000 * scale;  // octopus, top/bottom, three
    t.m_nLowSetting[8][1] = 2000 * scale;  // pufferfish, middle, three
    t.m_nLowSetting[8][3] = 5000 * scale;  // pufferfish, top/bottom, three
    t.m_nLowMung[0][2] = 1000 * scale;
    t.m_nLowMung[0][3] = 3000 * scale;
    t.m_nLowMung[1][2] = 2000 * scale;
    t.m_nLowMung[1][3] = 8000 * scale;
    return t;
}

// Nothing but blank spins: no wins, no thunder, no fake previews.
ProbManage::ProbInfo BlankTable() {
    ProbManage::ProbInfo t;
    t.m_nTotal = 1000;
    t.m_nForceMoney = 100;
    t.m_nForcePer = 0;
    t.m_nForceProb = 0;
    t.m_nThunderCount = 0;
    t.m_nTurtleCount = 0;
    t.m_nJeelyfishCount = 0;
    return t;
}

struct Engine {
    explicit Engine(const ProbManage::ProbInfo& t, std::uint64_t seed = 1) : random(seed) {
        ProbManage::Services s;
        s.random = &random;
        prob = std::make_unique<ProbManage>(s);
        prob->m_Prob.push_back(std::make_unique<ProbManage::ProbInfo>(t));
        prob->m_bTableComplete = true;
        prob->m_Info.m_nFileIndex = 0;
        coral::Main::SetLogging(false);
        prob->Make();
    }
    coral::RandomSource random;
    std::unique_ptr<ProbManage> prob;
};

// The record store reserves a record per slot so that it never moves, but only the records
// in use are ever written: the pages past them are address space, not memory. Both are shown.
double BytesPerEntry(const ProbManage& p, bool reserved) {
    const std::size_t records = reserved ? p.m_Records.capacity() : p.m_Records.size();
    const double bytes = static_cast<double>(p.m_listAllot.capacity() * sizeof(std::uint32_t) +
                                             records * sizeof(ProbManage::Allot) +
                                             p.m_listBigBingo.capacity() * sizeof(std::uint32_t) +
                                             p.m_bForcePattern.capacity() / 8);
    return bytes / p.ScheduleLength();
}

void BM_Make(benchmark::State& state) {
    Engine e(RealisticTable(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        e.prob->Make();
        benchmark::DoNotOptimize(e.prob->m_listAllot.data());
    }
    state.counters["entries"] = e.prob->ScheduleLength();
    state.counters["bytes_per_entry"] = BytesPerEntry(*e.prob, false);
    state.counters["reserved_per_entry"] = BytesPerEntry(*e.prob, true);
    state.counters["records"] = static_cast<double>(e.prob->m_Records.size());
}
BENCHMARK(BM_Make)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->ComputeStatistics("median", [](const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
})->Repetitions(9)->ReportAggregatesOnly(true);

// One spin's worth of play time per call, as the simulator drives it; the schedule is
// rebuilt whenever the walk passes its end, and that cost is part of the figure. The lead-in
// of a win is played by polling ProcPrev, as the spin controller does every spin.
void Walk(benchmark::State& state, const ProbManage::ProbInfo& table) {
    Engine e(table);
    int count = 0;
    std::int64_t rebuilds = 0, inWin = 0;
    for (auto _ : state) {
        const int before = e.prob->m_nIndex;
        const ProbManage::Allot& a = e.prob->GetAllot(0, 6.0F, count);
        benchmark::DoNotOptimize(&a);
        if (e.prob->m_bEvent) benchmark::DoNotOptimize(e.prob->ProcPrev());
        rebuilds += e.prob->m_nIndex < before;
        inWin += count == 0;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["rebuilds"] = static_cast<double>(rebuilds);
    state.counters["win_spin_share"] = static_cast<double>(inWin) / static_cast<double>(state.iterations());
}

// The spin itself, without the rebuild: the walk turns back before the schedule's end.
void BM_GetAllotBlankSpinOnly(benchmark::State& state) {
    Engine e(BlankTable());
    int count = 0;
    const int turn = e.prob->ScheduleLength() - 10;
    for (auto _ : state) {
        if (e.prob->m_nIndex >= turn) e.prob->m_nIndex = 0;
        const ProbManage::Allot& a = e.prob->GetAllot(0, 6.0F, count);
        benchmark::DoNotOptimize(&a);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_GetAllotBlankSpinOnly);

void BM_MakeBlank(benchmark::State& state) {
    Engine e(BlankTable());
    for (auto _ : state) e.prob->Make();
}
BENCHMARK(BM_MakeBlank)->Unit(benchmark::kMillisecond);

void BM_GetAllotBlank(benchmark::State& state) { Walk(state, BlankTable()); }
BENCHMARK(BM_GetAllotBlank);

void BM_GetAllotRealistic(benchmark::State& state) { Walk(state, RealisticTable(1)); }
BENCHMARK(BM_GetAllotRealistic);

// The realistic table without its big wins: every spin is outside a win sequence, a quarter
// of them low wins and thunder, and the rebuild is paid every 100 000 spins.
void BM_GetAllotOutsideWins(benchmark::State& state) {
    ProbManage::ProbInfo t = RealisticTable(1);
    for (auto& row : t.m_nSetting) row[5] = 0;
    t.m_nForcePer = 0;
    t.m_nForceProb = 50;
    Walk(state, t);
}
BENCHMARK(BM_GetAllotOutsideWins);

}  // namespace
