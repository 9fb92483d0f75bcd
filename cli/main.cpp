// configq7-cli: the project file and parameter image without a window, for scripts and
// headless machines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>

#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/Sauvegarde.h"
#include "files/Systeme.h"
#include "model/BlocParametres.h"
#include "model/Nombres.h"
#include "model/VirguleFlottante.h"
#include "timing/RechercheTimer.h"

using namespace q7;

namespace {

constexpr const char* Aide =
    "Usage: configq7-cli COMMAND ...\n"
    "Prepares the TALMIVO Q7 parameter block without the window.\n"
    "\n"
    "Commands:\n"
    "  new FILE            write the default project (FILE with extension .tm2) and its\n"
    "                      .hex image beside it, as a save right after start-up does\n"
    "  export FILE.tm2     write the .hex image of the block stored in FILE.tm2 beside it;\n"
    "                      the data records are echoed on standard output\n"
    "  show FILE.tm2       print every field of the block and the three settings\n"
    "  search --quartz HZ --worm SECONDS --steps N\n"
    "                      print the timer period candidates, best first, as the list\n"
    "                      of the window shows them\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "\n"
    "Errors go to standard error, one line naming the file and the reason, and the exit\n"
    "status is 1. The project and its image are replaced together or not at all.\n";

// Set once `new` or `export` has put its files in place, for the standard output check.
bool fichiersEnregistres = false;

int Echec(const std::string& message) {
    std::cerr << "configq7-cli: " << message << '\n';
    return 1;
}

// "", "dir/", ".tm2" would all save hidden files named ".tm2" and ".hex".
bool SansNom(const std::string& fichier) {
    const std::size_t separateur = fichier.find_last_of('/');
    const std::string dernier =
        separateur == std::string::npos ? fichier : fichier.substr(separateur + 1);
    return ChangeExtension(dernier, "").empty();
}

int CommandeNew(const std::string& fichier) {
    if (SansNom(fichier)) return Echec("new: nom de fichier vide");
    const std::string projet = ChangeExtension(fichier, ".tm2");
    if (Resultat r = SauvegardeProjet(projet, BlocParametres::ParDefaut(),
                                      ReglagesMecaniques::ParDefaut(), std::cout);
        !r)
        return Echec(r.raison);
    fichiersEnregistres = true;
    return 0;
}

bool MemeFichier(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

int CommandeExport(const std::string& fichier) {
    // The image goes beside its project, never over it.
    const std::string image = ChangeExtension(fichier, ".hex");
    const std::string extension = fichier.substr(ChangeExtension(fichier, "").size());
    if (strcasecmp(extension.c_str(), ".hex") == 0)
        return Echec(fichier + " : c'est une image, pas un projet");
    if (MemeFichier(fichier, image))
        return Echec(image + " : désigne le même fichier que " + fichier);
    ProjetLu projet;
    if (Resultat r = LitProjet(fichier, projet); !r) return Echec(r.raison);
    if (Resultat r = ExporteHex(fichier, projet.bloc, std::cout); !r) return Echec(r.raison);
    fichiersEnregistres = true;
    return 0;
}

std::string Vitesse(std::uint8_t octet) {
    return Imprime("%3d%s", octet & 0x7F, (octet & 0x80) ? " demi-pas" : "");
}

int CommandeShow(const std::string& fichier) {
    ProjetLu projet;
    if (Resultat r = LitProjet(fichier, projet); !r) return Echec(r.raison);
    const BlocParametres& b = projet.bloc;
    auto marque = [](std::uint16_t v, std::uint16_t attendue) {
        return Imprime("0x%04X (%s)", v,
                       v == attendue ? "ok" : Imprime("attendu 0x%04X", attendue));
    };
    std::cout << "MarqueDebut      " << marque(b.MarqueDebut(), BlocParametres::MarqueDebutAttendue)
              << '\n'
              << "PeriodeTimer     " << b.PeriodeTimer() << " ns\n";
    for (int i = 1; i <= 7; ++i)
        std::cout << Imprime("VitessesAD[%d]    %s IT\n", i, Vitesse(b.VitessesAD(i)));
    for (int i = 1; i <= 7; ++i) {
        if (i == 3)
            std::cout << Imprime("VitessesDe[3]    %3d s (durée accélération/décélération)\n",
                                 b.VitessesDe(3));
        else
            std::cout << Imprime("VitessesDe[%d]    %s IT\n", i, Vitesse(b.VitessesDe(i)));
    }
    for (int i = 1; i <= 7; ++i)
        std::cout << Imprime("VitessesFoc[%d]   %3d IT\n", i, b.VitessesFoc(i));
    std::cout << Imprime("Entrées 0        De %d, AD %d, Foc %d\n", b.VitessesDe(0),
                         b.VitessesAD(0), b.VitessesFoc(0))
              << "JeuAD            " << b.JeuAD() << " µpas\n"
              << "JeuDe            " << b.JeuDe() << " µpas\n"
              << "MaintienFoc      " << int{b.MaintienFoc()} << " IT\n"
              << "PasParTranche    " << b.PasParTranche() << " µpas\n"
              << "TranchesPec      " << int{b.TranchesPec()} << " (nombre de tranches - 1)\n";
    for (int i = 0; i < 9; ++i)
        std::cout << Imprime("Pwm[%d]           %d\n", i, b.Pwm(i));
    std::cout << "MarqueFin        " << marque(b.MarqueFin(), BlocParametres::MarqueFinAttendue)
              << '\n';
    auto reglage = [](const char* nom, const auto& v, const char* unite) {
        std::cout << nom;
        if (v)
            std::cout << *v << unite << '\n';
        else
            std::cout << "absent du fichier\n";
    };
    reglage("FrequenceQuartz  ", projet.FrequenceQuartz, " Hz");
    reglage("PasParTour       ", projet.PasParTour, " µpas");
    if (projet.DureeTour)
        std::cout << "DureeTour        " << Imprime("%f", static_cast<double>(*projet.DureeTour))
                  << " s\n";
    else
        std::cout << "DureeTour        absent du fichier\n";
    return 0;
}

int CommandeSearch(int argc, char** argv) {
    std::optional<std::int32_t> quartz, pas;
    std::optional<float> duree;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) return Echec("search: " + std::string(option) + " needs a value");
        const std::string valeur = argv[++i];
        if (option == "--quartz")
            quartz = LitEntier(valeur);
        else if (option == "--worm")
            duree = LitReel(valeur);
        else if (option == "--steps")
            pas = LitEntier(valeur);
        else
            return Echec("search: unknown option " + std::string(option));
    }
    if (!quartz || !duree || !pas)
        return Echec("search: --quartz, --worm and --steps each need a number");
    try {
        for (const auto& ligne : LignesRecherche(static_cast<std::uint32_t>(*quartz), *duree,
                                                 static_cast<std::uint32_t>(*pas)))
            std::cout << ligne << '\n';
    } catch (const ErreurVirgule& e) {
        std::cerr << e.what() << ".\n";
        return 1;
    }
    return 0;
}

int Commande(int argc, char** argv) {
    const std::string_view commande = argv[1];
    if (commande == "--help" || commande == "-h" || commande == "help") {
        std::cout << Aide;
        return 0;
    }
    if (commande == "--version") {
        std::cout << "configq7-cli " CONFIGQ7_VERSION "\n";
        return 0;
    }
    if (commande == "search") return CommandeSearch(argc, argv);
    if (argc != 3) return Echec(std::string(commande) + ": needs exactly one FILE (see --help)");
    const std::string fichier = argv[2];
    if (commande == "new") return CommandeNew(fichier);
    if (commande == "export") return CommandeExport(fichier);
    if (commande == "show") return CommandeShow(fichier);
    return Echec("unknown command " + std::string(commande) + " (see --help)");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << Aide;
        return 2;
    }
    const int code = Commande(argc, argv);
    // Output lost on a full disk or a closed pipe is a failure, not a success.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int e = errno;
        std::cerr << "configq7-cli: sortie standard : écriture impossible"
                  << (e != 0 ? " : " + systeme::EnMots(e) : std::string())
                  << (fichiersEnregistres ? " (les fichiers sont enregistrés)" : "") << '\n';
        return code != 0 ? code : 1;
    }
    return code;
}
