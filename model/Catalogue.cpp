// Reading a .po file: entries of keywords and quoted strings, continued on the next lines;
// and the header's choice of a plural form, evaluated as gettext evaluates it.
#include "model/Catalogue.h"

#include <cctype>
#include <cstdlib>

namespace q7 {

// Recursive descent over C's precedence, lowest first: ?: (right to left), ||, &&, == !=,
// < <= > >=, + -, * / %, then ! and the operands.
class LecteurFormule {
  public:
    explicit LecteurFormule(std::string_view e) : e_(e) {}

    std::optional<FormulePluriel> Lit() {
        const int racine = Condition(0);
        Blancs();
        if (racine < 0 || !Fin()) return std::nullopt;
        return std::move(f_);
    }

  private:
    using Noeud = FormulePluriel::Noeud;

    // Deeper than any catalogue's formula: a malformed header cannot exhaust the stack.
    static constexpr int ProfondeurMax = 100;

    void Blancs() {
        while (i_ < e_.size() && (e_[i_] == ' ' || e_[i_] == '\t'))
            ++i_;
    }
    bool Fin() const { return i_ >= e_.size() || e_[i_] == ';' || e_[i_] == '\n'; }
    // Takes `jeton` if it comes next (and is not the start of a longer one, as "<" of "<=").
    bool Prend(std::string_view jeton) {
        Blancs();
        if (e_.substr(i_, jeton.size()) != jeton) return false;
        const char suite = i_ + jeton.size() < e_.size() ? e_[i_ + jeton.size()] : '\0';
        if (jeton.size() == 1 && (jeton[0] == '<' || jeton[0] == '>') && suite == '=') return false;
        if (jeton == "!" && suite == '=') return false;
        i_ += jeton.size();
        return true;
    }
    int Ajoute(Noeud n) {
        f_.noeuds_.push_back(n);
        return static_cast<int>(f_.noeuds_.size()) - 1;
    }

    int Condition(int p) {
        if (p > ProfondeurMax) return -1;
        const int a = Binaire(0, p);
        if (a < 0 || !Prend("?")) return a;
        const int b = Condition(p + 1);
        if (b < 0 || !Prend(":")) return -1;
        const int c = Condition(p + 1);
        return c < 0 ? -1 : Ajoute({'?', 0, a, b, c});
    }

    // The binary operators by level, each with its code in a Noeud.
    struct Operateur {
        std::string_view jeton;
        char op;
    };
    static constexpr int Niveaux = 6;
    static constexpr Operateur Operateurs[Niveaux][4] = {
        {{"||", '|'}},
        {{"&&", '&'}},
        {{"==", '='}, {"!=", 'd'}},
        {{"<=", 'l'}, {">=", 'g'}, {"<", '<'}, {">", '>'}},
        {{"+", '+'}, {"-", '-'}},
        {{"*", '*'}, {"/", '/'}, {"%", '%'}},
    };

    int Binaire(int niveau, int p) {
        if (niveau == Niveaux) return Unaire(p);
        int a = Binaire(niveau + 1, p);
        while (a >= 0) {
            char op = 0;
            for (const Operateur& o : Operateurs[niveau])
                if (!o.jeton.empty() && Prend(o.jeton)) {
                    op = o.op;
                    break;
                }
            if (op == 0) break;
            const int b = Binaire(niveau + 1, p);
            a = b < 0 ? -1 : Ajoute({op, 0, a, b});
        }
        return a;
    }

    int Unaire(int p) {
        if (p > ProfondeurMax) return -1;
        if (Prend("!")) {
            const int a = Unaire(p + 1);
            return a < 0 ? -1 : Ajoute({'!', 0, a});
        }
        Blancs();
        if (Prend("n")) return Ajoute({'n'});
        if (i_ < e_.size() && e_[i_] >= '0' && e_[i_] <= '9') {
            unsigned long v = 0;
            for (; i_ < e_.size() && e_[i_] >= '0' && e_[i_] <= '9'; ++i_)
                v = v * 10 + static_cast<unsigned long>(e_[i_] - '0');
            return Ajoute({'#', v});
        }
        if (!Prend("(")) return -1;
        const int a = Condition(p + 1);
        return a < 0 || !Prend(")") ? -1 : a;
    }

    std::string_view e_;
    std::size_t i_ = 0;
    FormulePluriel f_;
};

std::optional<FormulePluriel> FormulePluriel::Lit(std::string_view expression) {
    return LecteurFormule(expression).Lit();
}

FormulePluriel FormulePluriel::Germanique() { return *Lit("n != 1"); }

unsigned long FormulePluriel::Forme(unsigned long n) const {
    return noeuds_.empty() ? 0 : Evalue(static_cast<int>(noeuds_.size()) - 1, n);
}

unsigned long FormulePluriel::Evalue(int i, unsigned long n) const {
    const Noeud& x = noeuds_[static_cast<std::size_t>(i)];
    switch (x.op) {
    case 'n':
        return n;
    case '#':
        return x.valeur;
    case '!':
        return Evalue(x.a, n) == 0;
    case '?':
        return Evalue(x.a, n) != 0 ? Evalue(x.b, n) : Evalue(x.c, n);
    case '&':
        return Evalue(x.a, n) != 0 && Evalue(x.b, n) != 0;
    case '|':
        return Evalue(x.a, n) != 0 || Evalue(x.b, n) != 0;
    default:
        break;
    }
    const unsigned long a = Evalue(x.a, n), b = Evalue(x.b, n);
    switch (x.op) {
    case '*':
        return a * b;
    // gettext would stop on a division by zero; a page has no better answer than 0.
    case '/':
        return b == 0 ? 0 : a / b;
    case '%':
        return b == 0 ? 0 : a % b;
    case '+':
        return a + b;
    case '-':
        return a - b;
    case '<':
        return a < b;
    case '>':
        return a > b;
    case 'l':
        return a <= b;
    case 'g':
        return a >= b;
    case '=':
        return a == b;
    default: // 'd'
        return a != b;
    }
}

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

constexpr std::size_t FormesMax = 64;

struct Entree {
    std::string contexte, texte, traduction;
    std::vector<std::string> formes; // msgstr[N], when the entry has msgid_plural
    bool aContexte = false, aTexte = false, aTraduction = false, floue = false, aPluriel = false;
};

// The header's number of forms and its formula, found where gettext looks for them:
// "nplurals=" and "plural=" anywhere in the header. gettext's default when either is wrong.
void LitFormesPlurielles(const std::string& entete, unsigned long& nombre,
                         FormulePluriel& formule) {
    const std::size_t p = entete.find("plural=");
    std::size_t np = entete.find("nplurals=");
    if (p == std::string::npos || np == std::string::npos) return;
    np += 9;
    while (np < entete.size() && std::isspace(static_cast<unsigned char>(entete[np])))
        ++np;
    if (np >= entete.size() || entete[np] < '0' || entete[np] > '9') return;
    const unsigned long n = std::strtoul(entete.c_str() + np, nullptr, 10);
    std::optional<FormulePluriel> f = FormulePluriel::Lit(std::string_view(entete).substr(p + 7));
    if (!f) return;
    nombre = n;
    formule = std::move(*f);
}

} // namespace

Catalogue Catalogue::Lit(std::string_view po) {
    Catalogue c;
    Entree e;
    std::string* suite = nullptr; // the string that "..." lines continue
    auto termine = [&] {
        if (e.aPluriel && !e.formes.empty()) e.traduction = e.formes[0];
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
                LitFormesPlurielles(t, c.nombreFormes_, c.formule_);
            } else if (!e.traduction.empty()) {
                // msgfmt keeps a plural entry whose first form is translated, with its forms
                // as they are, empty ones too.
                const std::string cle = e.aContexte ? e.contexte + '\4' + e.texte : e.texte;
                c.entrees_[cle] = e.traduction;
                if (e.aPluriel) c.pluriels_[cle] = std::move(e.formes);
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
        } else if (ligne.starts_with("msgid_plural")) {
            e.aPluriel = true;
            suite = nullptr; // gettext finds an entry by its singular alone
        } else if (ligne.starts_with("msgstr[")) {
            const std::size_t n = std::strtoul(std::string(ligne.substr(7)).c_str(), nullptr, 10);
            // No language has more than a handful of forms: a damaged index is not a size.
            if (n >= FormesMax) {
                suite = nullptr;
                continue;
            }
            if (n >= e.formes.size()) e.formes.resize(n + 1);
            e.formes[n] = Chaine(ligne, ligne.find('"'));
            suite = &e.formes[n];
            if (n == 0) e.aTraduction = true;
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

const char* Catalogue::Forme(std::string_view cle, unsigned long n) const {
    if (const auto i = pluriels_.find(cle); i != pluriels_.end()) {
        unsigned long f = formule_.Forme(n);
        // A formula that names a form the entry lacks gets the first, as from gettext.
        if (f >= nombreFormes_ || f >= i->second.size()) f = 0;
        return i->second[f].c_str();
    }
    // An entry with one form has it for every count.
    if (const auto i = entrees_.find(cle); i != entrees_.end()) return i->second.c_str();
    return nullptr;
}

const char* Catalogue::TraduitPluriel(const char* singulier, const char* pluriel,
                                      unsigned long n) const {
    const char* t = Forme(singulier, n);
    return t ? t : n == 1 ? singulier : pluriel;
}

const char* Catalogue::TraduitPluriel(const char* contexte, const char* singulier,
                                      const char* pluriel, unsigned long n) const {
    const char* t = Forme(std::string(contexte) + '\4' + singulier, n);
    return t ? t : n == 1 ? singulier : pluriel;
}

const char* Catalogue::Traduit(const char* contexte, const char* texte) const {
    const auto i = entrees_.find(std::string(contexte) + '\4' + texte);
    return i == entrees_.end() ? texte : i->second.c_str();
}

} // namespace q7
