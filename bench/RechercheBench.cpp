// The whole timer period search with the default settings, list lines included.
#include <benchmark/benchmark.h>

#include "timing/RechercheTimer.h"

static void BM_RechercheDefaut(benchmark::State& state) {
    for (auto _ : state) {
        auto lignes = q7::LignesRecherche(14745600, 598.36181640625f, 25600);
        benchmark::DoNotOptimize(lignes.data());
    }
}
BENCHMARK(BM_RechercheDefaut)->Unit(benchmark::kMicrosecond);

static void BM_RechercheSansCandidat(benchmark::State& state) {
    // Every candidate tried, none accepted: the cost of the walk alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(q7::LignesRecherche(0, 598.36181640625f, 25600));
}
BENCHMARK(BM_RechercheSansCandidat)->Unit(benchmark::kMicrosecond);
