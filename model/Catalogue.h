// A gettext catalogue read from its .po text, for where the C library's gettext cannot be
// used (the page): the same entries msgfmt would compile, looked up the same way.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace q7 {

class Catalogue {
  public:
    // The entries of a .po file: fuzzy, obsolete and untranslated ones are left out, as msgfmt
    // leaves them out.
    static Catalogue Lit(std::string_view po);

    // The translation of `texte` (of `contexte`'s entry, for the window's texts), or `texte`.
    const char* Traduit(const char* texte) const;
    const char* Traduit(const char* contexte, const char* texte) const;
    // The header's "Language:" field.
    const std::string& Langue() const { return langue_; }
    // Every entry, by "contexte\4texte" or "texte".
    const std::map<std::string, std::string, std::less<>>& Entrees() const { return entrees_; }

  private:
    std::map<std::string, std::string, std::less<>> entrees_; // "contexte\4texte" or "texte"
    std::string langue_;
};

// The page's choice: the texts of `catalogue`, or the French source after UtiliseSource.
void UtiliseCatalogue(Catalogue catalogue);
void UtiliseSource();
// A text of the window's, by its Qt context ("TForm1"), in the page's choice: the page shows
// the window's own entry, not a copy that could drift from it.
const char* TraduitFenetre(const char* contexte, const char* texte);

} // namespace q7
