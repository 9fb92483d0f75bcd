// Start-up of the tool to its activated, refreshed, painted window beside its floor, a window
// with one line of text in the same font built beside it (q7-plancher): wall time, peak
// memory and, when valgrind is installed, instructions. The goals: at most 1.4 times the
// floor's instructions and 1.15 times its peak memory. The same program also builds the
// window's controls bare, Qt's widgets alone from the layout table: what the toolkit pays to
// show them, which no work of the tool's can go under. What the README claims (README.md,
// "Start-up") is checked: a run beyond it ends in an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Programme {
    const char* chemin;
    const char* mode; // nullptr: none
};
const Programme Outil{DEMARRAGE, nullptr};
const Programme Ligne{PLANCHER, "ligne"};
const Programme Vide{PLANCHER, "vide"};
const Programme Nus{PLANCHER, "controles"};

// The README's claims, against the floor.
constexpr double InstructionsAuPlus = 2.1;           // a start after the first
constexpr double PremieresInstructionsAuPlus = 2.25; // the first, nothing kept yet
constexpr double MemoireAuPlus = 1.18;
// The tool's own work over the same controls built bare.
constexpr double SurNusAuPlus = 1.15;
constexpr double PremieresSurNusAuPlus = 1.25;

// The tool keeps the fits of its start-up in its cache folder: the runs share a scratch one,
// filled by a first start, as every start after the first finds it.
// Never destroyed: removed at exit, after the statics that name it.
char dossierCache[] = "/tmp/q7-demarrage-XXXXXX";

const std::string& Cache() {
    static const std::string dossier = [] {
        const char* d = mkdtemp(dossierCache);
        if (d)
            std::atexit([] {
                std::error_code erreur;
                std::filesystem::remove_all(dossierCache, erreur);
            });
        setenv("XDG_CACHE_HOME", d ? d : "/tmp", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return std::string(d ? d : "/tmp");
    }();
    return dossier;
}

// Spawns `argv` with descriptor 3 on a pipe; returns the child's peak resident memory in
// KiB, -1 on failure. With `pret`, also the time from the spawn to the window shown,
// activated and painted, before its tear-down.
long Execute(std::vector<const char*> argv, double* pret = nullptr) {
    (void)Cache();
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, tube[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0); // Qt's notices
    argv.push_back(nullptr);
    const auto debut = std::chrono::steady_clock::now();
    pid_t pid;
    const int lance = posix_spawnp(&pid, argv[0], &actions, nullptr,
                                   const_cast<char* const*>(argv.data()), environ);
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

long Lance(const Programme& p, double* pret = nullptr) {
    std::vector<const char*> argv{p.chemin};
    if (p.mode) argv.push_back(p.mode);
    if (pret) argv.push_back("--pret");
    return Execute(argv, pret);
}

double Mediane(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void Demarrage(benchmark::State& state, const Programme& p) {
    std::vector<double> pics;
    for (auto _ : state) {
        const long kio = Lance(p);
        if (kio < 0) {
            state.SkipWithError("start-up failed");
            return;
        }
        pics.push_back(static_cast<double>(kio));
    }
    state.counters["pic_KiB"] = Mediane(pics);
}

// The floor and the tool in turns, so that the machine's drift falls on both alike; the
// counters give each one's median and their ratios, for the whole process and up to the
// window ready, and for the peak memory.
void Alterne(benchmark::State& state) {
    std::vector<double> ligne, fenetre, ligneJusquaPret, fenetreJusquaPret, picLigne, picFenetre;
    auto chrono = [](const Programme& p, std::vector<double>& temps, std::vector<double>& pret,
                     std::vector<double>& pic) {
        const auto debut = std::chrono::steady_clock::now();
        double jusquaPret = 0;
        const long kio = Lance(p, &jusquaPret);
        temps.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut)
                .count());
        pret.push_back(jusquaPret);
        pic.push_back(static_cast<double>(kio));
        return kio >= 0;
    };
    for (auto _ : state) {
        if (!chrono(Ligne, ligne, ligneJusquaPret, picLigne) ||
            !chrono(Outil, fenetre, fenetreJusquaPret, picFenetre)) {
            state.SkipWithError("start-up failed");
            return;
        }
    }
    const double l = Mediane(ligne), f = Mediane(fenetre);
    state.counters["ligne_ms"] = l;
    state.counters["fenetre_ms"] = f;
    state.counters["temps_x"] = f / l;
    // Up to the window ready, the tear-down left out: start-up proper.
    state.counters["pret_x"] = Mediane(fenetreJusquaPret) / Mediane(ligneJusquaPret);
    state.counters["ligne_KiB"] = Mediane(picLigne);
    state.counters["fenetre_KiB"] = Mediane(picFenetre);
    const double memoire = Mediane(picFenetre) / Mediane(picLigne);
    state.counters["memoire_x"] = memoire;
    state.counters["memoire_but"] = 1.15;
    if (memoire > MemoireAuPlus) state.SkipWithError("peak memory beyond the README's claim");
}

// Instructions of one start-up, every thread counted (callgrind); -1 without valgrind.
double Instructions(const Programme& p) {
#ifdef VALGRIND
    const std::string sortie = Cache() + "/callgrind.out";
    const std::string option = "--callgrind-out-file=" + sortie;
    std::vector<const char*> argv{VALGRIND, "--tool=callgrind", "-q", option.c_str(), p.chemin};
    if (p.mode) argv.push_back(p.mode);
    if (Execute(argv) < 0) return -1;
    std::ifstream fichier(sortie);
    std::string ligne;
    while (std::getline(fichier, ligne))
        if (ligne.rfind("summary: ", 0) == 0 || ligne.rfind("totals: ", 0) == 0)
            return std::strtod(ligne.c_str() + ligne.find(' ') + 1, nullptr);
#else
    (void)p;
#endif
    return -1;
}

// Instructions are repeatable where wall times drift: a few runs of each give the ratio.
// The first start of the tool, with no fits kept yet, is counted apart (premier_x).
void Instructions(benchmark::State& state) {
    std::vector<double> outil, plancher, nus;
    const std::string premierCache = Cache() + "/premier" + std::to_string(getpid());
    double premier = -1;
    for (auto _ : state) {
        if (premier < 0) {
            // A cache folder of its own, empty: the start after an installation.
            setenv("XDG_CACHE_HOME", premierCache.c_str(), 1);
            premier = Instructions(Outil);
            setenv("XDG_CACHE_HOME", Cache().c_str(), 1);
        }
        const double o = Instructions(Outil), l = Instructions(Ligne), n = Instructions(Nus);
        if (o < 0 || l < 0 || n < 0 || premier < 0) {
            state.SkipWithError("valgrind is not installed, or a start-up failed");
            return;
        }
        outil.push_back(o);
        plancher.push_back(l);
        nus.push_back(n);
    }
    const double o = Mediane(outil), l = Mediane(plancher), n = Mediane(nus);
    state.counters["outil_Minstr"] = o / 1e6;
    state.counters["premier_Minstr"] = premier / 1e6;
    state.counters["ligne_Minstr"] = l / 1e6;
    state.counters["instructions_x"] = o / l;
    state.counters["premier_x"] = premier / l;
    state.counters["instructions_but"] = 1.4;
    state.counters["controles_Minstr"] = n / 1e6;
    state.counters["controles_x"] = n / l;     // Qt alone, for the same controls
    state.counters["sur_controles_x"] = o / n; // the tool's own work on them
    state.counters["premier_sur_controles_x"] = premier / n;
    if (o / l > InstructionsAuPlus || premier / l > PremieresInstructionsAuPlus ||
        o / n > SurNusAuPlus || premier / n > PremieresSurNusAuPlus)
        state.SkipWithError("instructions beyond the README's claim");
}

} // namespace

BENCHMARK(Instructions)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Alterne)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK_CAPTURE(Demarrage, vide, Vide)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, ligne, Ligne)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, controles, Nus)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK_CAPTURE(Demarrage, fenetre, Outil)->Unit(benchmark::kMillisecond)->Iterations(20);
