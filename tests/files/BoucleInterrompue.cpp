// Kill loop: a child saves two different projects in turn under one name until it is killed
// (SIGKILL) at a random moment, the clock started once its first save is complete; after each
// kill the files left are inspected, read as the companion's show reads them, and saved once
// more.
// Usage: kill_loop FOLDER ROUNDS MAX_MIXED_PERCENT
// Prints the counts; fails on any partial or unknown file, on a mixed pair that the reader
// does not report (or a whole one it reports), on anything left after the next save, or on
// more mixed pairs than allowed.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "Contenu.h"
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

std::string Lit(const std::filesystem::path& p) { return essais::Contenu(p.string()); }

bool Sauve(const std::string& projet, const Version& v) {
    std::ostringstream echo;
    return static_cast<bool>(
        SauvegardeProjet(projet, v.bloc, ReglagesMecaniques::ParDefaut(), echo));
}

// What the companion's show says of the pair's image.
EtatPartenaire EtatVu(const std::string& projet) {
    EtatPartenaire etat = EtatPartenaire::Illisible;
    LitSousVerrou(projet, [&](const Paire& paire) {
        ProjetLu lu;
        Resultat r = LitProjet(paire, projet, lu);
        if (r) etat = LitPartenaire(paire, projet, false, lu.bloc).etat;
        return r;
    });
    return etat;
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

    // The kills land anywhere within three saves' time.
    const auto debut = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        Sauve(projet, versions[i % 2]);
    const auto duree = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - debut) /
                       20;
    std::mt19937 alea(std::random_device{}());
    std::uniform_int_distribution<long> attente(0, 3 * duree.count());

    int entieres = 0, melanges = 0, signales = 0, faussesAlertes = 0, abimes = 0, restes = 0;
    for (int t = 0; t < tours; ++t) {
        int pret[2];
        if (::pipe(pret) != 0) return 2;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pret[0]);
            for (unsigned i = static_cast<unsigned>(t);; ++i) {
                Sauve(projet, versions[i % 2]);
                if (i == static_cast<unsigned>(t)) {
                    [[maybe_unused]] const ssize_t n = ::write(pret[1], "x", 1);
                    ::close(pret[1]);
                }
            }
        }
        ::close(pret[1]);
        char c;
        const bool premiere = ::read(pret[0], &c, 1) == 1;
        ::close(pret[0]);
        if (premiere) ::usleep(static_cast<useconds_t>(attente(alea)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);

        const std::string p = Lit(projet), h = Lit(dossier / "m.hex");
        int vp = -1, vh = -1;
        for (int k = 0; k < 2; ++k) {
            if (p == versions[k].projet) vp = k;
            if (h == versions[k].image) vh = k;
        }
        const EtatPartenaire vu = EtatVu(projet);
        if (vp < 0 || vh < 0) {
            ++abimes;
        } else if (vp != vh) {
            ++melanges;
            signales += vu == EtatPartenaire::Different;
        } else {
            ++entieres;
            faussesAlertes += vu != EtatPartenaire::Identique;
        }
        // The next save leaves the pair, and what the killed one left kept as a whole
        // project or image under the .precedent names; nothing else.
        Sauve(projet, versions[t % 2]);
        for (const auto& e : std::filesystem::directory_iterator(dossier)) {
            const std::string nom = e.path().filename().string();
            const bool garde =
                (nom == "m.tm2.precedent" &&
                 (Lit(e.path()) == versions[0].projet || Lit(e.path()) == versions[1].projet)) ||
                (nom == "m.hex.precedent" &&
                 (Lit(e.path()) == versions[0].image || Lit(e.path()) == versions[1].image));
            if (nom != "m.tm2" && nom != "m.hex" && !garde) {
                ++restes;
                std::fprintf(stderr, "left after the next save: %s\n", nom.c_str());
                std::filesystem::remove(e.path());
            }
        }
    }
    const double pourcent = tours > 0 ? 100.0 * melanges / tours : 0;
    std::printf("%d kills (a save takes %lld us): %d whole pairs, %d mixed pairs (%.2f %%), "
                "%d of them reported, %d whole pairs reported as mixed, %d partial or unknown "
                "files, %d names left after the next save\n",
                tours, static_cast<long long>(duree.count()), entieres, melanges, pourcent,
                signales, faussesAlertes, abimes, restes);
    return abimes == 0 && signales == melanges && faussesAlertes == 0 && restes == 0 &&
                   pourcent <= maxMelanges
               ? 0
               : 1;
}
