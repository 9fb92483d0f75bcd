// The page's translations: the catalogue the page chose, read from its .po file.
#include <optional>
#include <string>

#include "model/Catalogue.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

std::optional<Catalogue> catalogue_;

} // namespace

const char* Traduit(const char* texte) {
    if (*texte == '\0' || !catalogue_) return texte;
    return catalogue_->Traduit(texte);
}

const char* TraduitPluriel(const char* singulier, const char* pluriel, unsigned long n) {
    if (!catalogue_) return n == 1 ? singulier : pluriel;
    return catalogue_->TraduitPluriel(singulier, pluriel, n);
}

std::string LangueTraduction() { return catalogue_ ? catalogue_->Langue() : std::string(); }

// The page has no folders of compiled catalogues: UtiliseCatalogue takes the texts.
void UtiliseCatalogues(const std::string&) {}

void UtiliseCatalogue(Catalogue catalogue) { catalogue_ = std::move(catalogue); }
void UtiliseSource() { catalogue_.reset(); }

const char* TraduitFenetre(const char* contexte, const char* texte) {
    if (*texte == '\0' || !catalogue_) return texte;
    // lupdate writes the context as "TForm1|".
    return catalogue_->Traduit((std::string(contexte) + '|').c_str(), texte);
}

const char* TraduitFenetrePluriel(const char* contexte, const char* texte, unsigned long n) {
    if (!catalogue_) return texte;
    return catalogue_->TraduitPluriel((std::string(contexte) + '|').c_str(), texte, texte, n);
}

} // namespace q7
