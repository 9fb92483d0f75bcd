// configq7-cli: the project file and parameter image without a window, for scripts and
// headless machines.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/Lecture.h"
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
    "  show [--json] FILE  print every field of the block of a project (.tm2) or of an\n"
    "                      image (.hex), and a project's three settings; an image is read\n"
    "                      strictly as Intel HEX, the block taken from 0x7C00. The last\n"
    "                      line says whether the other file of the pair holds the same\n"
    "                      block\n"
    "  diff [--json] A B   print the fields that differ between two projects or images,\n"
    "                      one line each: name, value in A, value in B; the settings are\n"
    "                      compared when both are projects. Exit status 0 when the same,\n"
    "                      1 when different, 2 on error\n"
    "  search [--json] --quartz HZ --worm SECONDS --steps N\n"
    "                      print the timer period candidates, best first, as the list\n"
    "                      of the window shows them\n"
    "  --help              this text\n"
    "  --version           the version\n"
    "\n"
    "Errors go to standard error, one line naming the file and the reason (and for an\n"
    "image the line, as FILE:LINE: reason), and the exit status is 1 (2 for diff). The\n"
    "project and its image are replaced together or not at all.\n"
    "\n"
    "JSON (--json), one object on standard output:\n"
    "  show    {\"fichier\", \"genre\": \"projet\"|\"image\", \"octets\": the 49 bytes as hex,\n"
    "          \"bloc\": {\"MarqueDebut\", \"PeriodeTimer\", \"VitessesDe\": [8], \"VitessesAD\": "
    "[8],\n"
    "          \"VitessesFoc\": [8], \"JeuAD\", \"JeuDe\", \"MaintienFoc\", \"PasParTranche\",\n"
    "          \"TranchesPec\", \"Pwm\": [9], \"MarqueFin\"} (speed bytes raw: bit 7 is the\n"
    "          half step), \"reglages\": {\"FrequenceQuartz\", \"PasParTour\", \"DureeTour\"}\n"
    "          or null for an image (a setting absent from the file is null),\n"
    "          \"image\": {\"premiereLigneFixe\", \"adresseDepart\", \"finsDeLigne\"} or null,\n"
    "          \"partenaire\": {\"fichier\": the other file of the pair, \"etat\":\n"
    "          \"identique\" | \"different\" | \"absent\" | \"illisible\"}}\n"
    "  diff    {\"a\", \"b\", \"identiques\", \"differences\": [{\"champ\", \"a\", \"b\"}]}, with\n"
    "          the field names of show (\"Pwm[3]\", \"DureeTour\") and the stored numbers\n"
    "  search  {\"lignes\": [{\"P\", \"E\", \"p\", \"l\"}]} in list order\n";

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
    if (EstImage(fichier)) return Echec(fichier + " : c'est une image, pas un projet");
    if (MemeFichier(fichier, image))
        return Echec(image + " : désigne le même fichier que " + fichier);
    if (Resultat r = ExporteProjet(fichier, std::cout); !r) return Echec(r.raison);
    fichiersEnregistres = true;
    return 0;
}

using Json = nlohmann::ordered_json;

std::string Hex(const BlocParametres& b) {
    std::string s;
    for (std::uint8_t o : b.octets)
        s += Imprime("%02X", o);
    return s;
}

Json JsonBloc(const BlocParametres& b) {
    auto table = [](auto lit, int n) {
        Json t = Json::array();
        for (int i = 0; i < n; ++i)
            t.push_back(lit(i));
        return t;
    };
    return Json{{"MarqueDebut", b.MarqueDebut()},
                {"PeriodeTimer", b.PeriodeTimer()},
                {"VitessesDe", table([&](int i) { return b.VitessesDe(i); }, 8)},
                {"VitessesAD", table([&](int i) { return b.VitessesAD(i); }, 8)},
                {"VitessesFoc", table([&](int i) { return b.VitessesFoc(i); }, 8)},
                {"JeuAD", b.JeuAD()},
                {"JeuDe", b.JeuDe()},
                {"MaintienFoc", b.MaintienFoc()},
                {"PasParTranche", b.PasParTranche()},
                {"TranchesPec", b.TranchesPec()},
                {"Pwm", table([&](int i) { return b.Pwm(i); }, 9)},
                {"MarqueFin", b.MarqueFin()}};
}

Json Nombre(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }

// One line: the other file of the pair, and whether it holds the same block.
std::string TextePartenaire(const Source& s) {
    const Partenaire& p = s.partenaire;
    std::string etat;
    switch (p.etat) {
    case EtatPartenaire::Identique:
        etat = "identique (même bloc)";
        break;
    case EtatPartenaire::Different:
        etat = s.image ? "différent : ce projet n'est pas celui de cette image"
                       : "différent : cette image n'est pas celle de ce projet";
        break;
    case EtatPartenaire::Absent:
        etat = "absent";
        break;
    case EtatPartenaire::Illisible:
        etat = "illisible (" + p.raison + ")";
        break;
    }
    return Imprime("%-17s", "Partenaire") + p.fichier + " : " + etat + '\n';
}

int CommandeShow(const std::string& fichier, bool json) {
    Source s;
    if (Resultat r = LitSource(fichier, s); !r) return Echec(r.raison);
    if (json) {
        Json reglages = nullptr, image = nullptr;
        if (s.projet) {
            reglages = Json::object();
            for (const Champ& c : ChampsReglages(*s.projet))
                reglages[c.nom] = Nombre(c.valeur);
        }
        if (s.lectureImage) {
            const ImageLue& i = *s.lectureImage;
            image = {{"premiereLigneFixe", i.premiereLigneFixe},
                     {"adresseDepart", i.adresseDepart ? Json(*i.adresseDepart) : Json(nullptr)},
                     {"finsDeLigne", i.finsDeLigneCrLf ? "CRLF" : "LF"}};
        }
        std::cout << Json{{"fichier", fichier},
                          {"genre", s.image ? "image" : "projet"},
                          {"octets", Hex(s.bloc)},
                          {"bloc", JsonBloc(s.bloc)},
                          {"reglages", reglages},
                          {"image", image},
                          {"partenaire",
                           {{"fichier", s.partenaire.fichier},
                            {"etat", NomEtat(s.partenaire.etat)}}}}
                         .dump(2)
                  << '\n';
        return 0;
    }
    const std::string partenaire = TextePartenaire(s);
    for (const Champ& c : ChampsBloc(s.bloc))
        std::cout << Imprime("%-17s", c.nom) << c.texte << '\n';
    if (s.projet) {
        for (const Champ& c : ChampsReglages(*s.projet))
            std::cout << Imprime("%-17s", c.nom) << c.texte << '\n';
        std::cout << partenaire;
        return 0;
    }
    const ImageLue& i = *s.lectureImage;
    for (const char* nom : {"FrequenceQuartz", "PasParTour", "DureeTour"})
        std::cout << Imprime("%-17s", nom) << "non enregistré dans une image\n";
    std::cout << Imprime("%-17s", "PremiereLigne")
              << (i.premiereLigneFixe ? ":0400000078EF3FF066 (saut vers 0x7EF0)"
                                      : "autre que la ligne fixe")
              << '\n';
    if (i.adresseDepart) std::cout << Imprime("%-17s0x%08X\n", "AdresseDepart", *i.adresseDepart);
    std::cout << Imprime("%-17s", "FinsDeLigne") << (i.finsDeLigneCrLf ? "CR LF" : "LF") << '\n';
    std::cout << partenaire;
    return 0;
}

// diff's own exit statuses, as cmp and diff use them.
constexpr int Pareils = 0, Differents = 1, Erreur = 2;

int CommandeDiff(const std::string& fichierA, const std::string& fichierB, bool json) {
    Source a, b;
    if (Resultat r = LitSources(fichierA, a, fichierB, b); !r) {
        Echec(r.raison);
        return Erreur;
    }
    std::vector<Champ> champsA = ChampsBloc(a.bloc), champsB = ChampsBloc(b.bloc);
    if (a.projet && b.projet) {
        for (Champ& c : ChampsReglages(*a.projet))
            champsA.push_back(std::move(c));
        for (Champ& c : ChampsReglages(*b.projet))
            champsB.push_back(std::move(c));
    }
    Json differences = Json::array();
    int nombre = 0;
    for (std::size_t i = 0; i < champsA.size(); ++i) {
        const Champ &ca = champsA[i], &cb = champsB[i];
        // NaN against NaN is no difference: compare the texts as well as the numbers.
        if (ca.valeur == cb.valeur || ca.texte == cb.texte) continue;
        ++nombre;
        if (json)
            differences.push_back(
                {{"champ", ca.nom}, {"a", Nombre(ca.valeur)}, {"b", Nombre(cb.valeur)}});
        else
            std::cout << Imprime("%-17s", ca.nom) << ca.texte << "  |  " << cb.texte << '\n';
    }
    if (json)
        std::cout << Json{{"a", fichierA},
                          {"b", fichierB},
                          {"identiques", differences.empty()},
                          {"differences", differences}}
                         .dump(2)
                  << '\n';
    return nombre == 0 ? Pareils : Differents;
}

int CommandeSearch(const std::vector<std::string>& arguments, bool json) {
    std::optional<std::int32_t> quartz, pas;
    std::optional<float> duree;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (i + 1 >= arguments.size()) return Echec("search: " + option + " needs a value");
        const std::string& valeur = arguments[++i];
        if (option == "--quartz")
            quartz = LitEntier(valeur);
        else if (option == "--worm")
            duree = LitReel(valeur);
        else if (option == "--steps")
            pas = LitEntier(valeur);
        else
            return Echec("search: unknown option " + option);
    }
    if (!quartz || !duree || !pas)
        return Echec("search: --quartz, --worm and --steps each need a number");
    std::vector<Candidat> liste;
    try {
        ParcourtCandidats(PrepareRecherche(static_cast<std::uint32_t>(*quartz), *duree,
                                           static_cast<std::uint32_t>(*pas)),
                          [&](std::size_t position, const Candidat& c) {
                              liste.insert(liste.begin() + static_cast<std::ptrdiff_t>(position),
                                           c);
                          });
    } catch (const ErreurVirgule& e) {
        std::cerr << e.what() << ".\n";
        return 1;
    }
    if (json) {
        Json lignes = Json::array();
        for (const Candidat& c : liste)
            lignes.push_back({{"P", c.P}, {"E", c.E}, {"p", c.p}, {"l", c.l}});
        std::cout << Json{{"lignes", lignes}}.dump(2) << '\n';
    } else {
        for (const Candidat& c : liste)
            std::cout << c.ligne << '\n';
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
    std::vector<std::string> arguments(argv + 2, argv + argc);
    const auto json = std::find(arguments.begin(), arguments.end(), "--json");
    const bool enJson = json != arguments.end();
    if (enJson) {
        if (commande != "show" && commande != "diff" && commande != "search")
            return Echec(std::string(commande) + ": no --json (see --help)");
        arguments.erase(json);
    }
    if (commande == "search") return CommandeSearch(arguments, enJson);
    if (commande == "diff") {
        if (arguments.size() != 2) {
            Echec("diff: needs two files, A and B (see --help)");
            return Erreur;
        }
        return CommandeDiff(arguments[0], arguments[1], enJson);
    }
    if (arguments.size() != 1)
        return Echec(std::string(commande) + ": needs exactly one FILE (see --help)");
    const std::string& fichier = arguments[0];
    if (commande == "new") return CommandeNew(fichier);
    if (commande == "export") return CommandeExport(fichier);
    if (commande == "show") return CommandeShow(fichier, enJson);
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
        // diff's 1 means "different": its errors are 2.
        const int erreur = std::string_view(argv[1]) == "diff" ? 2 : 1;
        return code == 0 || code == 1 ? erreur : code;
    }
    return code;
}
