// Start-up of the tool to its activated, refreshed window, beside an empty Qt window and a
// window with one line of text (the floor): wall time per process and its peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Runs one start-up; returns the child's peak resident memory in KiB.
long Lance(const char* mode) {
    char* argv[] = {const_cast<char*>(DEMARRAGE), const_cast<char*>(mode), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, DEMARRAGE, nullptr, nullptr, argv, environ) != 0) return -1;
    int statut = 0;
    rusage usage{};
    if (wait4(pid, &statut, 0, &usage) != pid || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Demarrage(benchmark::State& state, const char* mode) {
    long pic = 0;
    for (auto _ : state) {
        const long kio = Lance(mode);
        if (kio < 0) {
            state.SkipWithError("start-up failed");
            return;
        }
        pic = std::max(pic, kio);
    }
    state.counters["pic_KiB"] = static_cast<double>(pic);
}

// The floor and the tool in turns, so that the machine's drift falls on both alike; the
// counters give each one's median and their ratios.
void Alterne(benchmark::State& state) {
    std::vector<double> ligne, fenetre;
    long picLigne = 0, picFenetre = 0;
    auto chrono = [](const char* mode, std::vector<double>& temps, long& pic) {
        const auto debut = std::chrono::steady_clock::now();
        const long kio = Lance(mode);
        temps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
                .count());
        pic = std::max(pic, kio);
        return kio >= 0;
    };
    for (auto _ : state) {
        if (!chrono("ligne", ligne, picLigne) || !chrono("fenetre", fenetre, picFenetre)) {
            state.SkipWithError("start-up failed");
            return;
        }
    }
    auto mediane = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    const double l = mediane(ligne), f = mediane(fenetre);
    state.counters["ligne_ms"] = l;
    state.counters["fenetre_ms"] = f;
    state.counters["temps_x"] = f / l;
    state.counters["memoire_x"] = static_cast<double>(picFenetre) / static_cast<double>(picLigne);
}

} // namespace

BENCHMARK(Alterne)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK_CAPTURE(Demarrage, vide, "vide")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, ligne, "ligne")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, fenetre, "fenetre")->Unit(benchmark::kMillisecond)->Iterations(20);
