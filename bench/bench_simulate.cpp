// Schedule-level simulation speed: spins of the real engine per second, on one core and on
// several. The table is the shipped standard one, written out here so that the figures do
// not move when the shipped sources are retuned.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/Main.h"
#include "tool/Simulator.h"
#include "tool/TableSource.h"

namespace coral {
namespace {

ProbManage::ProbInfo StandardTable() {
    const char* text = R"({"tables": [{
      "m_nTotal": 1000, "m_nForceMoney": 200, "m_nForcePer": 25, "m_nForceProb": 95,
      "m_nThunderMoney": 50, "m_nThunderCount": 40, "m_nNightMoney": 50, "m_nNightPer": 40,
      "m_nTurtleMoney": 50, "m_nTurtleCount": 20, "m_nJellyfishMoney": 50, "m_nJeelyfishCount": 10,
      "m_nSetting": [[6,3,1,0,0,1],[6,3,1,0,0,2],[5,3,2,0,0,4],[5,3,2,0,0,6],[5,3,2,0,0,6],
                     [5,3,2,0,0,10],[6,3,1,0,0,20],[6,3,1,0,0,30],[6,3,1,0,0,30],[6,3,1,0,0,60]],
      "m_nLowSetting": [[1,20,2,40],[1,24,2,48],[1,30,2,60],[2,30,4,60],[3,40,6,80],[4,100,8,200],
                        [8,300,16,600],[12,500,24,1000],[16,700,32,1400]],
      "m_nLowMung": [[3,40,700,2000],[6,80,1200,5000]]}]})";
    return TableSource::ParseJson(text, "bench").tables.at(0).info;
}

SimulateConfig Config(int bet, double seconds, std::int64_t spins, int threads) {
    SimulateConfig c;
    c.table = StandardTable();
    c.bet = bet;
    c.spins = spins;
    c.seed = 1;
    c.threads = threads;
    c.secondsPerSpin = seconds;
    return c;
}

// One stream on one core: the figure per core.
void BM_SimulateOneCore(benchmark::State& state) {
    Main::SetLogging(false);
    const auto bet = static_cast<int>(state.range(0));
    const double seconds = static_cast<double>(state.range(1)) / 10.0;
    constexpr std::int64_t kSpins = std::int64_t{1} << 24;
    Simulator sim(Config(bet, seconds, kSpins, 1));
    std::int64_t stream = 0;
    for (auto _ : state) {
        SimulateStats st = sim.RunStream(stream++, kSpins);
        benchmark::DoNotOptimize(st.paid);
    }
    state.SetItemsProcessed(state.iterations() * kSpins);
    state.counters["spins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * kSpins), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateOneCore)
    ->ArgsProduct({{100}, {45, 60}})
    ->Args({300, 45})
    ->Args({50, 45})
    // Ten spins per schedule entry: the walk itself, with the schedule rebuilds mostly out of
    // the figure.
    ->Args({100, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole run as `simulate` does it, streams spread over threads and merged.
void BM_SimulateThreads(benchmark::State& state) {
    Main::SetLogging(false);
    const auto threads = static_cast<int>(state.range(0));
    const std::int64_t spins = Simulator::STREAM_SPINS * 4 * threads;
    for (auto _ : state) {
        Simulator sim(Config(100, 4.5, spins, threads));
        SimulateStats st = sim.Run();
        benchmark::DoNotOptimize(st.paid);
    }
    state.SetItemsProcessed(state.iterations() * spins);
    state.counters["spins_per_s"] = benchmark::Counter(static_cast<double>(state.iterations() * spins), benchmark::Counter::kIsRate);
    state.counters["per_thread"] =
        benchmark::Counter(static_cast<double>(state.iterations() * spins) / threads, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tables we ship, in name order, as the build compiles them.
const std::vector<ProbManage::ProbInfo>& ShippedTables() {
    static const std::vector<ProbManage::ProbInfo> tables = [] {
        std::vector<std::filesystem::path> files;
        for (const auto& e : std::filesystem::directory_iterator(CORAL_TABLE_SOURCE_DIR))
            if (e.path().extension() == ".json") files.push_back(e.path());
        std::sort(files.begin(), files.end());
        std::vector<ProbManage::ProbInfo> out;
        for (const auto& f : files)
            for (const auto& t : TableSource::ReadAny(f.string()).tables) out.push_back(t.info);
        return out;
    }();
    return tables;
}

// Every shipped table at every bet on one core, plain (a fixed 4.5 s a spin) and in game
// time. Targets per core: 120 million spins a second plain, 40 million in game time.
void BM_ShippedTableOneCore(benchmark::State& state) {
    Main::SetLogging(false);
    const auto table = static_cast<std::size_t>(state.range(0));
    const auto bet = static_cast<int>(state.range(1));
    const bool game = state.range(2) != 0;
    if (table >= ShippedTables().size()) {
        state.SkipWithError("no such shipped table");
        return;
    }
    constexpr std::int64_t kSpins = std::int64_t{1} << 24;
    SimulateConfig c = Config(bet, 4.5, kSpins, 1);
    c.table = ShippedTables()[table];
    c.gameTime = game;
    Simulator sim(c);
    std::int64_t stream = 0;
    for (auto _ : state) {
        SimulateStats st = sim.RunStream(stream++, kSpins);
        benchmark::DoNotOptimize(st.paid);
    }
    state.counters["Mspins_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kSpins) / 1e6, benchmark::Counter::kIsRate);
    state.counters["target"] = game ? 40 : 120;
}
BENCHMARK(BM_ShippedTableOneCore)
    ->ArgsProduct({{0, 1, 2, 3}, {50, 100, 200, 300}, {0, 1}})
    ->ArgNames({"table", "bet", "game"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One schedule build of each shipped table, as the simulator makes one every time its walk
// passes the end of the last: at the 300 bet that is every few thousand spins.
void BM_MakeShippedTable(benchmark::State& state) {
    Main::SetLogging(false);
    const auto table = static_cast<std::size_t>(state.range(0));
    if (table >= ShippedTables().size()) {
        state.SkipWithError("no such shipped table");
        return;
    }
    RandomSource random(1);
    ProbManage::Services services;
    services.random = &random;
    ProbManage prob(services);
    prob.m_Prob.push_back(std::make_unique<ProbManage::ProbInfo>(ShippedTables()[table]));
    prob.m_bTableComplete = true;
    prob.m_Info.m_nFileIndex = 0;
    for (auto _ : state) {
        prob.Make();
        benchmark::DoNotOptimize(prob.ScheduleLength());
    }
    state.counters["entries"] = prob.ScheduleLength();
}
BENCHMARK(BM_MakeShippedTable)->DenseRange(0, 3)->ArgName("table")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace coral
