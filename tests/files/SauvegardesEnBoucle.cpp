// Saves a project back to back, two blocks in turn, until a file appears: the writer that a
// reader of the same folder must keep up with.
// Usage: sauvegardes_en_boucle PROJECT STOP_FILE
#include <cstdio>
#include <sstream>
#include <unistd.h>

#include "files/Sauvegarde.h"

using namespace q7;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROJECT STOP_FILE\n", argv[0]);
        return 2;
    }
    long sauvegardes = 0;
    for (; ::access(argv[2], F_OK) != 0; ++sauvegardes) {
        BlocParametres bloc = BlocParametres::ParDefaut();
        bloc.SetJeuAD(sauvegardes % 2 ? 111 : 222);
        std::ostringstream echo;
        if (Resultat r = SauvegardeProjet(argv[1], bloc, ReglagesMecaniques::ParDefaut(), echo); !r) {
            std::fprintf(stderr, "%s\n", r.raison.c_str());
            return 1;
        }
    }
    std::printf("%ld\n", sauvegardes);
    return 0;
}
