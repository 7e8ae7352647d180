// The reel composition inside the spin start's frame: typical outcomes, the rare ones whose
// plain search runs long, and the fallbacks of outcomes no layout can show, for both searches.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Random.h"
#include "prob/ProbManage.h"
#include "reels/ReelCompose.h"
#include "shell/Main.h"

namespace {

using coral::ProbManage;
using coral::ReelCompose;
using Allot = ProbManage::Allot;

class BenchHost : public coral::ReelComposeHost {
public:
    bool IsNight() const override { return night; }
    void OnButton(int) override {}
    int ProcRepeatPrev() override { return repeat; }
    float GetPlayTime() const override { return 3.0F; }
    bool night = true;
    int repeat = 0;
};

struct Bench {
    explicit Bench(ReelCompose::Search search) : random(99), compose(prob, host, random) {
        coral::Main::SetLogging(false);
        ReelCompose::Prepare();
        compose.m_Search = search;
    }
    ProbManage prob;
    BenchHost host;
    coral::RandomSource random;
    ReelCompose compose;
};

void Run(benchmark::State& state, const Allot& outcome, ReelCompose::Search search, int repeat = 0) {
    Bench b(search);
    b.host.repeat = repeat;
    for (auto _ : state) {
        Allot a = outcome;
        b.compose.Compose(a);
        benchmark::DoNotOptimize(b.compose.m_nReelResult);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

constexpr auto FAST = ReelCompose::Search::FAST;
constexpr auto PLAIN = ReelCompose::Search::PLAIN;

// Typical outcomes: most spins are blanks; low hands and pieces of big wins follow.
void BM_Blank(benchmark::State& s) { Run(s, {0, 0, 0, 0, 0, 0}, FAST); }
void BM_BlankThunder(benchmark::State& s) { Run(s, {0, 0, 0, 0, 1, 0}, FAST); }
void BM_Piece2500(benchmark::State& s) { Run(s, {0, 2500, 0, 0, 0, 0}, FAST); }
void BM_LowThreeStars(benchmark::State& s) { Run(s, {104, 2000, 3, 0, 0, 0}, FAST); }
void BM_LowBarsThunder(benchmark::State& s) { Run(s, {100, 3000, 3, 0, 1, 0}, FAST); }
void BM_LowOneSeaSquirt(benchmark::State& s) { Run(s, {110, 200, 1, 0, 0, 0}, FAST); }
void BM_BigBarsAtNight(benchmark::State& s) { Run(s, {3, 20000, 0, 0, 0, 0}, FAST); }
void BM_Teaser(benchmark::State& s) { Run(s, {0, 0, 0, 0, 0, 0}, FAST, 2); }
BENCHMARK(BM_Blank);
BENCHMARK(BM_BlankThunder);
BENCHMARK(BM_Piece2500);
BENCHMARK(BM_LowThreeStars);
BENCHMARK(BM_LowBarsThunder);
BENCHMARK(BM_LowOneSeaSquirt);
BENCHMARK(BM_BigBarsAtNight);
BENCHMARK(BM_Teaser);

// Rare pieces: 7500 is paid by 4 layouts in 104976 and 20000 by 9, so a plain search
// evaluates tens of thousands of candidates and sometimes gives up.
void BM_Piece7500(benchmark::State& s) { Run(s, {0, 7500, 0, 0, 0, 0}, FAST); }
void BM_Piece20000(benchmark::State& s) { Run(s, {0, 20000, 0, 0, 0, 0}, FAST); }
void BM_Piece7500Plain(benchmark::State& s) { Run(s, {0, 7500, 0, 0, 0, 0}, PLAIN); }
void BM_Piece20000Plain(benchmark::State& s) { Run(s, {0, 20000, 0, 0, 0, 0}, PLAIN); }
BENCHMARK(BM_Piece7500);
BENCHMARK(BM_Piece20000);
BENCHMARK(BM_Piece7500Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Piece20000Plain)->Unit(benchmark::kMicrosecond);

// The worst case: outcomes no layout can show run into the 204,976-try fallbacks.
void BM_FallbackLow(benchmark::State& s) { Run(s, {105, 123, 3, 0, 1, 0}, FAST); }
void BM_FallbackPoint(benchmark::State& s) { Run(s, {0, 123, 0, 0, 1, 0}, FAST); }
void BM_FallbackLowPlain(benchmark::State& s) { Run(s, {105, 123, 3, 0, 1, 0}, PLAIN); }
void BM_FallbackPointPlain(benchmark::State& s) { Run(s, {0, 123, 0, 0, 1, 0}, PLAIN); }
BENCHMARK(BM_FallbackLow);
BENCHMARK(BM_FallbackPoint);
BENCHMARK(BM_FallbackLowPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FallbackPointPlain)->Unit(benchmark::kMillisecond);

// A mix in the proportions of a shipped table's play (blanks about 89 %, low hands 11 %).
void BM_Mix(benchmark::State& state) {
    Bench b(FAST);
    b.host.night = false;
    std::vector<Allot> mix;
    for (int i = 0; i < 89; ++i) mix.push_back({0, 0, 0, 0, i % 40 == 0 ? 1 : 0, 0});
    for (int type : {100, 102, 104, 106, 108, 110, 111, 113, 115, 117, 119}) mix.push_back({type, 0, 3, 0, 0, 0});
    for (auto& a : mix)
        if (a.nType >= 100) a.nPoint = ProbManage::GetLowPoint(a.nType - 100, 3);
    std::size_t i = 0;
    for (auto _ : state) {
        Allot a = mix[i++ % mix.size()];
        b.compose.Compose(a);
        benchmark::DoNotOptimize(b.compose.m_nReelResult);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Mix);

void BM_Prepare(benchmark::State& state) {
    for (auto _ : state) ReelCompose::Prepare();  // built once; later calls are free
}
BENCHMARK(BM_Prepare);

}  // namespace
