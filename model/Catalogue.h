// A gettext catalogue read from its .po text, for where the C library's gettext cannot be
// used (the page): the same entries msgfmt would compile, looked up the same way.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

// The choice of a plural form: the C-like expression over the count n that a catalogue's
// header gives after "plural=" (n, integers, ! * / % + - < <= > >= == != && || ?: and
// parentheses), evaluated in unsigned long as gettext evaluates it.
class FormulePluriel {
  public:
    // The expression up to its end, a ';' or a line's end; nothing when it is not one.
    static std::optional<FormulePluriel> Lit(std::string_view expression);
    // gettext's own when a catalogue gives none: one form for 1, the other for the rest.
    static FormulePluriel Germanique();

    unsigned long Forme(unsigned long n) const;

  private:
    struct Noeud {
        char op; // 'n', '#' (a number), '!', '?' or a binary operator's code
        unsigned long valeur = 0;
        int a = -1, b = -1, c = -1; // operands, in noeuds_
    };
    unsigned long Evalue(int i, unsigned long n) const;

    std::vector<Noeud> noeuds_; // the root last
    friend class LecteurFormule;
};

class Catalogue {
  public:
    // The entries of a .po file: fuzzy, obsolete and untranslated ones are left out, as msgfmt
    // leaves them out.
    static Catalogue Lit(std::string_view po);

    // The translation of `texte` (of `contexte`'s entry, for the window's texts), or `texte`.
    const char* Traduit(const char* texte) const;
    const char* Traduit(const char* contexte, const char* texte) const;
    // The form of `singulier`'s entry that the header's Plural-Forms chooses for `n`; without
    // the entry, `singulier` for 1 and `pluriel` for any other count, as the source says it.
    const char* TraduitPluriel(const char* singulier, const char* pluriel, unsigned long n) const;
    const char* TraduitPluriel(const char* contexte, const char* singulier, const char* pluriel,
                               unsigned long n) const;
    // The header's "Language:" field.
    const std::string& Langue() const { return langue_; }
    // Every entry, by "contexte\4texte" or "texte".
    const std::map<std::string, std::string, std::less<>>& Entrees() const { return entrees_; }
    // The entries with plural forms, by the same keys, with every form (Entrees has the
    // first, as dgettext gives it).
    const std::map<std::string, std::vector<std::string>, std::less<>>& Pluriels() const {
        return pluriels_;
    }

  private:
    // The form of the entry `cle` for `n`; null without the entry.
    const char* Forme(std::string_view cle, unsigned long n) const;

    std::map<std::string, std::string, std::less<>> entrees_; // "contexte\4texte" or "texte"
    std::map<std::string, std::vector<std::string>, std::less<>> pluriels_;
    std::string langue_;
    unsigned long nombreFormes_ = 2;
    FormulePluriel formule_ = FormulePluriel::Germanique();
};

// The page's choice: the texts of `catalogue`, or the French source after UtiliseSource.
void UtiliseCatalogue(Catalogue catalogue);
void UtiliseSource();
// A text of the window's, by its Qt context ("TForm1"), in the page's choice: the page shows
// the window's own entry, not a copy that could drift from it.
const char* TraduitFenetre(const char* contexte, const char* texte);
// The same for a text with Qt's count (%n), which Qt gives one source text for every count.
const char* TraduitFenetrePluriel(const char* contexte, const char* texte, unsigned long n);

} // namespace q7
