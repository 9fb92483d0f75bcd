// Reading a .po file: entries of keywords and quoted strings, continued on the next lines.
#include "model/Catalogue.h"

namespace q7 {

namespace {

// One quoted C string from `ligne`'s `i`-th character on, its escapes undone.
std::string Chaine(std::string_view ligne, std::size_t i) {
    std::string s;
    i = ligne.find('"', i);
    if (i == std::string_view::npos) return s;
    for (++i; i < ligne.size() && ligne[i] != '"'; ++i) {
        char c = ligne[i];
        if (c == '\\' && i + 1 < ligne.size()) {
            switch (c = ligne[++i]) {
            case 'n':
                c = '\n';
                break;
            case 't':
                c = '\t';
                break;
            case 'r':
                c = '\r';
                break;
            case 'a':
                c = '\a';
                break;
            case 'b':
                c = '\b';
                break;
            case 'f':
                c = '\f';
                break;
            case 'v':
                c = '\v';
                break;
            default:
                break; // \" \\ and others stand for themselves
            }
        }
        s += c;
    }
    return s;
}

struct Entree {
    std::string contexte, texte, traduction;
    bool aContexte = false, aTexte = false, aTraduction = false, floue = false;
};

} // namespace

Catalogue Catalogue::Lit(std::string_view po) {
    Catalogue c;
    Entree e;
    std::string* suite = nullptr; // the string that "..." lines continue
    auto termine = [&] {
        if (e.aTexte && e.aTraduction && !e.floue) {
            if (e.texte.empty() && !e.aContexte) {
                // The header: its Language field names the catalogue's language.
                const std::string cle = "Language: ";
                const std::string& t = e.traduction;
                std::size_t d = t.rfind(cle, 0) == 0 ? 0 : t.find('\n' + cle);
                if (d != std::string::npos) {
                    d += t[d] == '\n' ? cle.size() + 1 : cle.size();
                    c.langue_ = t.substr(d, t.find('\n', d) - d);
                }
            } else if (!e.traduction.empty()) {
                c.entrees_[e.aContexte ? e.contexte + '\4' + e.texte : e.texte] = e.traduction;
            }
        }
        e = Entree{};
        suite = nullptr;
    };
    std::size_t debut = 0;
    while (debut < po.size()) {
        std::size_t fin = po.find('\n', debut);
        if (fin == std::string_view::npos) fin = po.size();
        std::string_view ligne = po.substr(debut, fin - debut);
        debut = fin + 1;
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        // What follows a translation starts the next entry, blank line or not.
        const bool debutEntree = ligne.starts_with("#") || ligne.starts_with("msgctxt") ||
                                 (ligne.starts_with("msgid") && !ligne.starts_with("msgid_plural"));
        if (ligne.find_first_not_of(" \t") == std::string_view::npos ||
            (debutEntree && e.aTraduction))
            termine();
        if (ligne.starts_with("#~")) {
            suite = nullptr; // obsolete: msgfmt drops it
        } else if (ligne.starts_with("#,")) {
            if (ligne.find("fuzzy") != std::string_view::npos) e.floue = true;
        } else if (ligne.starts_with("msgctxt")) {
            e.aContexte = true;
            e.contexte = Chaine(ligne, 7);
            suite = &e.contexte;
        } else if (ligne.starts_with("msgid_plural") ||
                   ligne.starts_with("msgstr[") && !ligne.starts_with("msgstr[0]")) {
            suite = nullptr; // the singular's text and translation are what dgettext gives
        } else if (ligne.starts_with("msgid")) {
            e.aTexte = true;
            e.texte = Chaine(ligne, 5);
            suite = &e.texte;
        } else if (ligne.starts_with("msgstr")) {
            e.aTraduction = true;
            e.traduction = Chaine(ligne, ligne.find('"'));
            suite = &e.traduction;
        } else if (ligne.starts_with("\"") && suite != nullptr) {
            *suite += Chaine(ligne, 0);
        }
    }
    termine();
    return c;
}

const char* Catalogue::Traduit(const char* texte) const {
    const auto i = entrees_.find(std::string_view(texte));
    return i == entrees_.end() ? texte : i->second.c_str();
}

const char* Catalogue::Traduit(const char* contexte, const char* texte) const {
    const auto i = entrees_.find(std::string(contexte) + '\4' + texte);
    return i == entrees_.end() ? texte : i->second.c_str();
}

} // namespace q7
