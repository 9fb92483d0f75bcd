// Start-up of the tool to its activated, refreshed window, beside an empty Qt window and a
// window with one line of text (the floor): wall time per process and its peak memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// Runs one start-up; returns the child's peak resident memory in KiB. With `pret`, also the
// time from the spawn to the window shown, activated and painted, before its tear-down.
long Lance(const char* mode, double* pret = nullptr) {
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 3);
    char* argv[] = {const_cast<char*>(DEMARRAGE), const_cast<char*>(mode),
                    const_cast<char*>("--pret"), nullptr};
    if (!pret) argv[2] = nullptr;
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid;
    const int lance = posix_spawn(&pid, DEMARRAGE, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(tube[1]);
    char octet = 0;
    if (lance == 0 && pret && read(tube[0], &octet, 1) == 1)
        *pret = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
                    .count();
    close(tube[0]);
    if (lance != 0) return -1;
    int statut = 0;
    rusage usage{};
    if (wait4(pid, &statut, 0, &usage) != pid || !WIFEXITED(statut) || WEXITSTATUS(statut) != 0 ||
        (pret && octet != 'p'))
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
// counters give each one's median and their ratios, for the whole process and up to the
// window ready.
void Alterne(benchmark::State& state) {
    std::vector<double> ligne, fenetre, ligneJusquaPret, fenetreJusquaPret;
    long picLigne = 0, picFenetre = 0;
    auto chrono = [](const char* mode, std::vector<double>& temps, std::vector<double>& pret,
                     long& pic) {
        const auto debut = std::chrono::steady_clock::now();
        double jusquaPret = 0;
        const long kio = Lance(mode, &jusquaPret);
        temps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
                .count());
        pret.push_back(jusquaPret);
        pic = std::max(pic, kio);
        return kio >= 0;
    };
    for (auto _ : state) {
        if (!chrono("ligne", ligne, ligneJusquaPret, picLigne) ||
            !chrono("fenetre", fenetre, fenetreJusquaPret, picFenetre)) {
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
    // Up to the window ready, the tear-down left out: start-up proper.
    state.counters["pret_x"] = mediane(fenetreJusquaPret) / mediane(ligneJusquaPret);
    state.counters["memoire_x"] = static_cast<double>(picFenetre) / static_cast<double>(picLigne);
}

} // namespace

BENCHMARK(Alterne)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(Demarrage, vide, "vide")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, ligne, "ligne")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, fenetre, "fenetre")->Unit(benchmark::kMillisecond)->Iterations(20);
