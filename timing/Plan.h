// From targets to a timer line: every line of the search for the project's quartz and both
// axes' mechanics, the bytes that meet each target on it, and, when no line meets them all,
// the limit each puts on the timer period and the lines that miss one only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/BlocParametres.h"
#include "model/Cibles.h"
#include "timing/RechercheTimer.h"

namespace q7 {

struct LignePlan {
    int numero = 0; // in the search's list, from 1: --timer-line's number
    Candidat candidat;
    LigneAppliquee appliquee;
    double ecartDe = 0;               // Dec's tracking error with its count
    std::vector<Atteinte> atteintes;  // one per target, in their order
    std::vector<std::size_t> manques; // the targets missed (the implicit Dec goal is index -1)
    bool deManque = false;            // Dec's V1 cannot track on this line
};

// What a target allows of the timer period, from the lines that meet it.
struct Conflit {
    std::string cible;                  // as given, or Dec's implicit goal
    std::optional<std::uint32_t> periodeMin; // met only from this period on
    std::optional<std::uint32_t> periodeMax; // met only up to this period
    bool jamais = false;                // met on no line
};

struct Plan {
    std::vector<LignePlan> lignes;    // every target met, the best first
    std::vector<LignePlan> compromis; // all but one met, the nearest miss first
    std::vector<Conflit> conflits;    // when no line meets them all
};

// Dec's implicit goal as plan names it.
std::string NomSuiviDe();

// A target on V1 is refused, the line decides it, and so is a field given twice: why, or none.
std::optional<std::string> VerifieCibles(const std::vector<Cible>& cibles);

// Why it failed when the search faults; none when it ran.
std::optional<std::string> Planifie(const BlocParametres& bloc, const ReglagesMecaniques& reglages,
                  const std::vector<Cible>& cibles, Plan& plan);

// The plan in words: the lines with each target's bytes, or the conflicts and compromises.
std::string TextePlan(const Plan& plan, const std::vector<Cible>& cibles);

} // namespace q7
