// gettext's catalogues for the toolkit-free code and the companion.
#include "model/Traduction.h"

#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace q7 {

namespace {

constexpr const char* Domaine = "configq7";

bool EstDossier(const std::string& chemin) {
    struct stat st {};
    return ::stat(chemin.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string DossierCatalogues() {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        const std::string chemin(exe, static_cast<std::size_t>(n));
        const std::string dossier = chemin.substr(0, chemin.rfind('/'));
        for (const std::string& c : {dossier + "/../share/locale", dossier + "/share/locale"})
            if (EstDossier(c)) return c;
    }
    return CONFIGQ7_LOCALEDIR;
}

void Lie(const std::string& dossier) {
    ::bindtextdomain(Domaine, dossier.c_str());
    // The texts are UTF-8 whatever the locale's character set, as the French ones are.
    ::bind_textdomain_codeset(Domaine, "UTF-8");
}

void Prepare() {
    static const bool pret = (Lie(DossierCatalogues()), true);
    (void)pret;
}

} // namespace

const char* Traduit(const char* texte) {
    if (*texte == '\0') return texte; // gettext would give the catalogue's header
    Prepare();
    return ::dgettext(Domaine, texte);
}

const char* TraduitPluriel(const char* singulier, const char* pluriel, unsigned long n) {
    Prepare();
    return ::dngettext(Domaine, singulier, pluriel, n);
}

std::string LangueTraduction() {
    Prepare();
    // The header of the catalogue gettext chose, if any: its "Language:" field.
    const std::string entete = ::dgettext(Domaine, "");
    const std::string cle = "Language: ";
    std::size_t debut = entete.rfind(cle, 0) == 0 ? 0 : entete.find('\n' + cle);
    if (debut == std::string::npos) return {};
    debut += entete[debut] == '\n' ? cle.size() + 1 : cle.size();
    return entete.substr(debut, entete.find('\n', debut) - debut);
}

void UtiliseCatalogues(const std::string& dossier) {
    Prepare();
    Lie(dossier);
}

} // namespace q7
