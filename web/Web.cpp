// The page's entry points: the companion run on the in-memory folder, in the page's
// language, and the page's own texts, translated from the same catalogues.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

#include <emscripten/emscripten.h>

#include "cli/Compagnon.h"
#include "model/Catalogue.h"
#include "model/Traduction.h"

namespace {

// The catalogues the build put in the page, /catalogues/LANG.po, each read once; French is
// the source, and so is a language the page has no catalogue for.
void ChoisitLangue(const std::string& langue) {
    static std::map<std::string, std::optional<q7::Catalogue>> lus;
    auto i = lus.find(langue);
    if (i == lus.end()) {
        std::optional<q7::Catalogue> c;
        if (std::ifstream f("/catalogues/" + langue + ".po", std::ios::binary); f) {
            std::stringstream po;
            po << f.rdbuf();
            c = q7::Catalogue::Lit(po.str());
        }
        i = lus.emplace(langue, std::move(c)).first;
    }
    if (i->second)
        q7::UtiliseCatalogue(*i->second);
    else
        q7::UtiliseSource();
}

// Puts the file at `chemin` under descriptor `fd` (0, 1 or 2), whatever a former run left
// there (a command may have closed it). The streams stay on their files between runs: the
// page prints nothing of its own.
void Redirige(int fd, const char* chemin, int options) {
    const int f = ::open(chemin, options, 0644);
    if (f >= 0 && f != fd) {
        ::dup2(f, fd);
        ::close(f);
    }
}

// The page's own texts, by the key the page's script asks with.
struct TextePage {
    const char* cle;
    const char* texte;
};
constexpr TextePage TextesPage[] = {
    // Translators: the page's heading and title.
    {"titre", N_("configQ7 dans le navigateur")},
    {"intro",
     N_("Le compagnon configq7-cli, dans cette page : ses commandes lisent et écrivent "
        "les fichiers du dossier ci-dessous, qui reste dans la page (rien n'est envoyé).")},
    {"langue", N_("Langue")},
    {"arguments", N_("Arguments de configq7-cli")},
    {"executer", N_("Exécuter")},
    {"dossier", N_("Dossier de la page")},
    {"ajouter", N_("Ajouter des fichiers…")},
    {"vide", N_("Le dossier est vide.")},
    {"telecharger", N_("Télécharger")},
    {"retirer", N_("Retirer")},
    {"sortie", N_("Sortie standard")},
    {"erreurs", N_("Sortie d'erreur")},
    // Translators: %s is the exit status, a number.
    {"statut", N_("Terminé, statut de sortie %s.")},
    {"enCours", N_("En cours…")},
    {"pret", N_("Prêt.")},
    {"guillemet", N_("guillemet non fermé dans les arguments")},
    // Translators: the heading of the page's part that holds the window's first controls.
    {"fenetre", N_("La fenêtre : la mécanique et la période IT")},
    {"console", N_("La console : configq7-cli")},
    // Translators: the name the page's Save gives the project and its image, without
    // extension.
    {"nomProjet", N_("Nom du projet")},
    {"sauvegarder", N_("Sauvegarder")},
    {"ouvrir", N_("Ouvrir (.tm2, .hex)")},
    // Translators: the button that shows the window's summary.
    {"resume", N_("Résumé")},
};

} // namespace

extern "C" {

// argv as a program gets it (argv[0] the program's name); langue "fr", "en", ...
EMSCRIPTEN_KEEPALIVE int configq7_execute(int argc, char** argv, const char* langue) {
    ChoisitLangue(langue);
    std::cout.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    Redirige(0, "/flux/entree", O_RDONLY);
    Redirige(1, "/flux/sortie", O_WRONLY | O_CREAT | O_TRUNC);
    Redirige(2, "/flux/erreurs", O_WRONLY | O_CREAT | O_TRUNC);
    std::clearerr(stdin);
    std::clearerr(stdout);
    std::clearerr(stderr);
    std::cin.clear();
    std::cout.clear();
    std::cerr.clear();
    const int code = q7::Compagnon(argc, argv);
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}

// The page's text for `cle` in `langue`; an unknown key gives itself.
EMSCRIPTEN_KEEPALIVE const char* configq7_texte(const char* cle, const char* langue) {
    ChoisitLangue(langue);
    for (const TextePage& t : TextesPage)
        if (std::strcmp(t.cle, cle) == 0) return q7::Traduit(t.texte);
    return cle;
}

// The language of what the core says next (the window's marks and captions).
EMSCRIPTEN_KEEPALIVE void configq7_langue(const char* langue) { ChoisitLangue(langue); }

// The languages the page can speak, "fr" first, separated by spaces.
EMSCRIPTEN_KEEPALIVE const char* configq7_langues() {
    static std::string langues = "fr" CONFIGQ7_LANGUES_PAGE;
    return langues.c_str();
}

} // extern "C"
