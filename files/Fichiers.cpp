// Reading files for the tool's formats; the extension rule.
#include "files/Fichiers.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/Systeme.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Why a file that is not a regular one is refused.
const char* PasUnFichier(mode_t mode) {
    return Traduit(S_ISDIR(mode) ? N_("c'est un dossier") : N_("ce n'est pas un fichier ordinaire"));
}

} // namespace

Resultat LitDebut(int dossier, const std::string& chemin, std::size_t maximum,
                  std::vector<std::uint8_t>& lus) {
    using namespace systeme;
    lus.clear();
    // Checked before opening: opening a FIFO would wait for a writer, a device might act.
    struct stat st {};
    if (::fstatat(dossier, chemin.c_str(), &st, 0) != 0)
        return Resultat::Echec(Raison(Traduit("ouverture impossible"), errno));
    if (!S_ISREG(st.st_mode))
        return Resultat::Echec(Precise(Traduit("ouverture impossible"), PasUnFichier(st.st_mode)));
    // Non-blocking, and checked again, in case the name changed in between.
    const int fd = Ouvre(dossier, chemin.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Resultat::Echec(Raison(Traduit("ouverture impossible"), errno));
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return Resultat::Echec(Raison(Traduit("ouverture impossible"), e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return Resultat::Echec(Precise(Traduit("ouverture impossible"), PasUnFichier(st.st_mode)));
    }
    const Resultat r = LitJusquAuBout(fd, maximum, lus);
    ::close(fd);
    return r;
}

Resultat LitJusquAuBout(int fd, std::size_t maximum, std::vector<std::uint8_t>& lus) {
    lus.resize(maximum);
    std::size_t total = 0;
    while (total < maximum) {
        const ssize_t n = systeme::Lit(fd, lus.data() + total, maximum - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            lus.clear();
            return Resultat::Echec(systeme::Raison(Traduit("lecture impossible"), errno));
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    lus.resize(total);
    return Resultat::Succes();
}

std::string ChangeExtension(const std::string& nom, const std::string& extension) {
    const std::size_t separateur = nom.rfind('/');
    const std::size_t debutNom = separateur == std::string::npos ? 0 : separateur + 1;
    const std::size_t point = nom.rfind('.');
    if (point != std::string::npos && point >= debutNom) return nom.substr(0, point) + extension;
    return nom + extension;
}

} // namespace q7
