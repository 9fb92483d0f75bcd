// The companion's search commands called in this process, as the page calls them: each
// benchmark is one search, output included (sent to /dev/null). bench/page_recherche.py
// times the same commands in the page and gives the ratios.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "cli/Compagnon.h"

namespace {

const std::vector<std::vector<std::string>> Recherches = {
    {"search", "--quartz", "14745600", "--worm", "598.361816", "--steps", "25600"},
    {"search", "--quartz", "14745600", "--teeth", "144", "--motor-steps", "200", "--microsteps",
     "128"},
    {"search", "--quartz", "20000000", "--worm", "598.0", "--steps", "11520"},
    {"search", "--quartz", "3686400", "--worm", "86164.0905", "--steps", "1600"},
};

void Compagnon(benchmark::State& state) {
    std::vector<std::string> mots = {"configq7-cli"};
    for (const std::string& m : Recherches[static_cast<std::size_t>(state.range(0))])
        mots.push_back(m);
    std::vector<char*> argv;
    for (std::string& m : mots)
        argv.push_back(m.data());
    argv.push_back(nullptr);
    std::cout.flush();
    const int sortie = ::dup(STDOUT_FILENO);
    const int nul = ::open("/dev/null", O_WRONLY);
    ::dup2(nul, STDOUT_FILENO);
    for (auto _ : state)
        if (q7::Compagnon(static_cast<int>(mots.size()), argv.data()) != 0)
            state.SkipWithError("the search failed");
    std::cout.flush();
    std::fflush(stdout);
    ::dup2(sortie, STDOUT_FILENO);
    ::close(nul);
    ::close(sortie);
}

} // namespace

BENCHMARK(Compagnon)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
