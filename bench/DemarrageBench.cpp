// Start-up of the tool to its activated, refreshed window, beside an empty Qt window and a
// window with one line of text (the floor): wall time per process and its peak memory.
#include <benchmark/benchmark.h>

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

} // namespace

BENCHMARK_CAPTURE(Demarrage, vide, "vide")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, ligne, "ligne")->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, fenetre, "fenetre")->Unit(benchmark::kMillisecond)->Iterations(20);
