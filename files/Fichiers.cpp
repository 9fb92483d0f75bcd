// POSIX file access behind the tool's file formats.
#include "files/Fichiers.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace q7 {

namespace {

std::string Raison(const std::string& action, int erreur) {
    const char* texte = nullptr;
    switch (erreur) {
    case ENOENT:
        texte = "fichier ou dossier introuvable";
        break;
    case EACCES:
    case EPERM:
        texte = "accès refusé";
        break;
    case ENOSPC:
        texte = "plus de place sur le disque";
        break;
    case EROFS:
        texte = "support en lecture seule";
        break;
    case EISDIR:
        texte = "c'est un dossier";
        break;
    case ENOTDIR:
        texte = "un élément du chemin n'est pas un dossier";
        break;
    case ENAMETOOLONG:
        texte = "nom trop long";
        break;
    case EDQUOT:
        texte = "quota disque dépassé";
        break;
    case EIO:
        texte = "erreur d'entrée-sortie";
        break;
    default:
        break;
    }
    std::string r = action + " : ";
    if (texte != nullptr)
        r += texte;
    else
        r += "erreur système " + std::to_string(erreur);
    return r;
}

} // namespace

std::string NomTemporaire(const std::string& chemin) { return chemin + ".tmp"; }

EcritureAtomique::~EcritureAtomique() {
    if (!temporaire_.empty()) ::unlink(temporaire_.c_str());
}

Resultat EcritureAtomique::prepare(const std::string& chemin, const std::string& contenu) {
    const std::string temporaire = NomTemporaire(chemin);
    const int fd =
        ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return Resultat::Echec(Raison("création impossible", errno));

    auto abandon = [&](const char* action, int erreur) {
        ::unlink(temporaire.c_str());
        return Resultat::Echec(Raison(action, erreur));
    };
    std::size_t ecrits = 0;
    while (ecrits < contenu.size()) {
        const ssize_t n = ::write(fd, contenu.data() + ecrits, contenu.size() - ecrits);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int e = n == 0 ? EIO : errno;
            ::close(fd);
            return abandon("écriture incomplète", e);
        }
        ecrits += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        return abandon("écriture sur disque impossible", e);
    }
    if (::close(fd) != 0) return abandon("fermeture impossible", errno);
    chemin_ = chemin;
    temporaire_ = temporaire;
    return Resultat::Succes();
}

Resultat EcritureAtomique::valide() {
    if (temporaire_.empty()) return Resultat::Echec("rien à écrire");
    if (::rename(temporaire_.c_str(), chemin_.c_str()) != 0)
        return Resultat::Echec(Raison("remplacement impossible", errno)); // destructor cleans up
    temporaire_.clear();
    return Resultat::Succes();
}

Resultat EcritAtomique(const std::string& chemin, const std::string& contenu) {
    EcritureAtomique ecriture;
    Resultat r = ecriture.prepare(chemin, contenu);
    return r ? ecriture.valide() : r;
}

Resultat LitDebut(const std::string& chemin, std::size_t maximum, std::vector<std::uint8_t>& lus) {
    lus.clear();
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Resultat::Echec(Raison("ouverture impossible", errno));
    lus.resize(maximum);
    std::size_t total = 0;
    while (total < maximum) {
        const ssize_t n = ::read(fd, lus.data() + total, maximum - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            lus.clear();
            return Resultat::Echec(Raison("lecture impossible", e));
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
    }
    ::close(fd);
    lus.resize(total);
    return Resultat::Succes();
}

std::string ChangeExtension(const std::string& nom, const std::string& extension) {
    const std::size_t separateur = nom.find_last_of("/\\:");
    const std::size_t debutNom = separateur == std::string::npos ? 0 : separateur + 1;
    const std::size_t point = nom.rfind('.');
    if (point != std::string::npos && point >= debutNom) return nom.substr(0, point) + extension;
    return nom + extension;
}

} // namespace q7
