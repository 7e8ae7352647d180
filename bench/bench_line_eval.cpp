// CalcPoint against the rule walk it is built from, on the same random layouts.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Random.h"
#include "rules/LineEval.h"

namespace {
// Must stay one less than the number of layouts, itself a power of two: with 1 << 12 = 4096
// layouts, index 4095 is followed by 4096 & 0xFFF = 0, so the loops wrap without a division or an
// overrun.
constexpr std::size_t MASK = 0xFFF;

std::vector<coral::Layout> RandomLayouts() {
    // The fixed seed gives both benchmarks that call this the same layouts in the same order, so
    // their times can be compared.
    coral::Rng rng(42);
    std::vector<coral::Layout> layouts(1 << 12);
    for (auto& l : layouts) l = {rng.Next(18), rng.Next(18), rng.Next(18), rng.Next(18)};
    return layouts;
}

void BM_CalcPointTable(benchmark::State& state) {
    auto layouts = RandomLayouts();
    coral::LineEval eval;
    eval.CalcPoint(layouts[0], false);  // build the table outside the timing
    std::size_t i = 0;
    for (auto _ : state) {
        // DoNotOptimize keeps the compiler from dropping a call whose result is otherwise unused.
        benchmark::DoNotOptimize(eval.CalcPoint(layouts[i++ & MASK], false));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CalcPointTable);

void BM_CalcPointByRules(benchmark::State& state) {
    auto layouts = RandomLayouts();
    coral::LineEval eval;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(eval.CalcPointByRules(layouts[i++ & MASK], false));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_CalcPointByRules);

}  // namespace

namespace {
// Repeats one layout instead of cycling through 4096, so the gap to BM_CalcPointTable shows what
// changing inputs cost.
void BM_CalcPointSameLayout(benchmark::State& state) {
    coral::LineEval eval;
    coral::Layout l{3, 4, 5, 6};
    for (auto _ : state) {
        benchmark::DoNotOptimize(eval.CalcPoint(l, false));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalcPointSameLayout);
}  // namespace
