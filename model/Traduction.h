// The translations of the texts people read. French is the source: the texts in the code
// are French, and a catalogue per language (po/LANG.po, compiled to LANG/LC_MESSAGES/
// configq7.mo) gives the others. The language is gettext's choice from LANGUAGE, LC_ALL,
// LC_MESSAGES and LANG, once the program has called setlocale; the C and POSIX locales, and
// any language without a catalogue, keep the French.
#pragma once

#include <string>

#include "model/Nombres.h"

// Marks a text for extraction where it is only named, in a table; Traduit translates it
// where it is used.
#define N_(texte) texte

namespace q7 {

// The text in the user's language; the text itself where no catalogue has it. The
// catalogues are looked for beside the program (../share/locale from its folder, or
// share/locale in a build tree), else where they are installed.
const char* Traduit(const char* texte);

// The text for a count of `n`: the form the catalogue's language uses for that number, or
// without a catalogue, `singulier` for 1 and `pluriel` otherwise. The French texts often
// have one form for both ("%d IT"); other languages do not.
const char* TraduitPluriel(const char* singulier, const char* pluriel, unsigned long n);

// "sujet : detail", the way messages name what they speak of ("monture.hex : c'est un
// dossier"); each language punctuates it its own way.
inline std::string Precise(const std::string& sujet, const std::string& detail) {
    // Translators: what a message is about, then what is said of it.
    return Imprime(Traduit("%s : %s"), sujet, detail);
}

// The language of the catalogue in use ("en"), empty while the French source is shown.
std::string LangueTraduction();

// Takes the catalogues from `dossier` instead (a test's build tree).
void UtiliseCatalogues(const std::string& dossier);

} // namespace q7
