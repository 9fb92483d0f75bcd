// A guide to every parameter: what it is, its unit and limits, what the controller does
// with it, how to choose it and its usual value, one text per field, in the catalogues.
// The companion's explain, the window's What's This and docs/guide*.md all read it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

struct Fiche {
    const char* noms;  // the names it covers, as show prints them, space-separated
    const char* titre; // source text, translated by Titre()
    const char* texte; // source text, translated by Texte()
    std::string Titre() const;
    std::string Texte() const;
    std::vector<std::string> Noms() const;
};

// Every text in show's order (the block, the settings, the sky's units), then the window's
// own values and buttons.
std::span<const Fiche> Fiches();

// The text for a name of show ("VitessesAD[2]", "Pwm[4]", "CielDe[7]"), of a table as a whole
// ("VitessesAD", "Pwm") or of the window's own values ("PeriodePas", "Liste"). None when
// unknown.
const Fiche* TrouveFiche(std::string_view nom);
// The table a speed row belongs to ("VitessesAD" for "VitessesAD[2]"): its rules, which
// the row's text does not repeat. None for a name outside the speed tables.
const Fiche* FicheTable(std::string_view nom);

// A name's whole guide in the user's language: its title, its text, and the table's text
// for a speed row, paragraphs separated by a blank line. Empty when unknown.
std::string Explication(std::string_view nom);

// `texte` wrapped at `largeur` columns (counted in characters, not bytes), paragraphs kept.
std::string Replie(std::string_view texte, std::size_t largeur, std::string_view marge = {});

} // namespace q7
