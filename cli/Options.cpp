// Options read strictly: what the user gave twice or left empty is refused, not settled.
#include "cli/Options.h"

#include <algorithm>

#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

// Sorts arguments into named options and the rest, in one pass. A known option takes the next
// argument as its value, whatever it looks like, so "--from --quartz" reads "--quartz" as a value.
// The first fault ends the pass, and `lus` keeps what was stored before it.
Resultat LitArguments(const std::vector<std::string>& arguments,
                      std::initializer_list<const char*> connues, bool autresPermis,
                      Arguments& lus) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        const bool connue =
            std::any_of(connues.begin(), connues.end(), [&a](const char* c) { return a == c; });
        if (!connue) {
            // A lone "-" is not an option and goes on to the other arguments.
            if (a.size() > 1 && a[0] == '-')
                return Resultat::Echec(Imprime(Traduit("option inconnue %s"), a));
            if (!autresPermis)
                return Resultat::Echec(Imprime(Traduit("argument inattendu « %s »"), a));
            lus.autres.push_back(a);
            continue;
        }
        if (i + 1 >= arguments.size())
            return Resultat::Echec(Imprime(Traduit("%s attend une valeur"), a));
        const std::string& valeur = arguments[++i];
        if (valeur.empty()) return Resultat::Echec(Precise(a, Traduit("valeur vide")));
        // Looked up before storing, so that the message can quote both values.
        if (const auto deja = lus.options.find(a); deja != lus.options.end())
            return Resultat::Echec(Imprime(Traduit("%s et %s : option donnée deux fois"),
                                           a + " " + deja->second, a + " " + valeur));
        lus.options[a] = valeur;
    }
    return Resultat::Succes();
}

} // namespace q7
