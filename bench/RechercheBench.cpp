// The timer period search with the default settings, list lines included, against its
// floor: the same walk in plain doubles with no fault checks.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Nombres.h"
#include "timing/RechercheTimer.h"

namespace {

constexpr std::uint32_t Quartz = 14745600;
constexpr float Duree = 598.36181640625f;
constexpr std::uint32_t Pas = 25600;

// The floor: same candidates, acceptance test, ordering and line text, plain doubles.
std::vector<std::string> Plancher(std::uint32_t quartz, float duree, std::uint32_t pas) {
    const float q = quartz != 0 ? static_cast<float>(4e9 / quartz) : 1e10f;
    const float T = static_cast<float>(duree * 1e9 / pas);
    const auto N = static_cast<std::uint32_t>(static_cast<std::int64_t>(T / q + 0.5));
    const auto pmin = static_cast<std::int32_t>(static_cast<std::int64_t>(300000 / q + 0.5));
    std::vector<double> erreurs;
    std::vector<std::string> lignes;
    for (std::int32_t p = 32000; p > pmin; --p) {
        const auto l = static_cast<std::int32_t>(static_cast<std::int64_t>(double(N) / p + 0.5));
        const double E = std::fabs((T - double(l) * p * q) / T);
        if (E > 0.0005 || l >= 128 || l < 1) continue;
        const auto P = static_cast<std::int32_t>(static_cast<std::int64_t>(p * double(q) + 0.5));
        const auto it = std::lower_bound(erreurs.begin(), erreurs.end(), E);
        const auto pos = it - erreurs.begin();
        erreurs.insert(it, E);
        lignes.insert(lignes.begin() + pos,
                      q7::Imprime("% 8d %4.2e % 6d X% 4d % 3dX", P, E, p, l, 8 * l));
    }
    return lignes;
}

} // namespace

static void BM_RechercheDefaut(benchmark::State& state) {
    for (auto _ : state) {
        auto lignes = q7::LignesRecherche(Quartz, Duree, Pas);
        benchmark::DoNotOptimize(lignes.data());
    }
}
BENCHMARK(BM_RechercheDefaut)->Unit(benchmark::kMicrosecond);

static void BM_PlancherDouble(benchmark::State& state) {
    if (Plancher(Quartz, Duree, Pas) != q7::LignesRecherche(Quartz, Duree, Pas))
        state.SkipWithError("the floor does not give the same list");
    for (auto _ : state) {
        auto lignes = Plancher(Quartz, Duree, Pas);
        benchmark::DoNotOptimize(lignes.data());
    }
}
BENCHMARK(BM_PlancherDouble)->Unit(benchmark::kMicrosecond);

static void BM_RechercheExacteSeule(benchmark::State& state) {
    // Every candidate in checked extended precision: what the fast walk saves.
    const auto prep = q7::PrepareRecherche(Quartz, Duree, Pas);
    for (auto _ : state) {
        std::vector<std::string> lignes;
        q7::ParcourtCandidatsExact(prep, [&](std::size_t pos, const q7::Candidat& c) {
            lignes.insert(lignes.begin() + static_cast<std::ptrdiff_t>(pos), c.ligne);
        });
        benchmark::DoNotOptimize(lignes.data());
    }
}
BENCHMARK(BM_RechercheExacteSeule)->Unit(benchmark::kMicrosecond);

static void BM_RechercheSansCandidat(benchmark::State& state) {
    // Every candidate tried, none accepted: the cost of the walk alone.
    for (auto _ : state)
        benchmark::DoNotOptimize(q7::LignesRecherche(0, Duree, Pas));
}
BENCHMARK(BM_RechercheSansCandidat)->Unit(benchmark::kMicrosecond);
