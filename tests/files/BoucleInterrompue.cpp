// Kill loop: a child saves two different projects in turn under one name until it is killed
// (SIGKILL) at a random moment; after each kill the files left are inspected.
// Usage: kill_loop FOLDER ROUNDS MAX_MIXED_PERCENT
// Prints the counts; fails on any partial or unknown file, or on more mixed pairs than allowed.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/Sauvegarde.h"

using namespace q7;

namespace {

struct Version {
    BlocParametres bloc;
    std::string projet, image;
};

Version Fait(std::uint16_t jeu) {
    Version v{BlocParametres::ParDefaut(), {}, {}};
    v.bloc.SetJeuAD(jeu);
    const auto o = EncodeProjet(v.bloc, ReglagesMecaniques::ParDefaut());
    v.projet.assign(o.begin(), o.end());
    v.image = TexteHex(EnregistrementsBloc(v.bloc));
    return v;
}

std::string Lit(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER ROUNDS MAX_MIXED_PERCENT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dossier = argv[1];
    const int tours = std::atoi(argv[2]);
    const double maxMelanges = std::atof(argv[3]);
    const Version versions[2] = {Fait(111), Fait(222)};
    const std::string projet = (dossier / "m.tm2").string();

    std::mt19937 alea(std::random_device{}());
    std::uniform_int_distribution<int> attente(0, 20000); // µs
    int sauvegardes = 0, melanges = 0, abimes = 0, restes = 0, absents = 0;
    for (int t = 0; t < tours; ++t) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::ostringstream echo;
            for (unsigned i = static_cast<unsigned>(t);; ++i) {
                const Version& v = versions[i % 2];
                echo.str({});
                SauvegardeProjet(projet, v.bloc, ReglagesMecaniques::ParDefaut(), echo);
            }
        }
        ::usleep(static_cast<useconds_t>(attente(alea)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        if (!std::filesystem::exists(projet)) {
            ++absents;
            continue;
        }
        const std::string p = Lit(projet), h = Lit(dossier / "m.hex");
        int vp = -1, vh = -1;
        for (int k = 0; k < 2; ++k) {
            if (p == versions[k].projet) vp = k;
            if (h == versions[k].image) vh = k;
        }
        if (vp < 0 || vh < 0)
            ++abimes;
        else if (vp != vh)
            ++melanges;
        else
            ++sauvegardes;
        for (const auto& e : std::filesystem::directory_iterator(dossier))
            if (e.path().filename().string().rfind(".cq7-", 0) == 0) {
                ++restes;
                std::filesystem::remove(e.path());
            }
    }
    const double pourcent = tours > 0 ? 100.0 * melanges / tours : 0;
    std::printf(
        "%d kills: %d matching pairs, %d mixed pairs (%.2f %%), %d partial or unknown files, "
        "%d before the first save, %d temporaries left\n",
        tours, sauvegardes, melanges, pourcent, abimes, absents, restes);
    return abimes == 0 && pourcent <= maxMelanges ? 0 : 1;
}
