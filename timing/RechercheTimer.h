// Search of the timer periods whose whole number of interrupts reproduces the microstep
// period, best first, and the texts of an applied candidate line.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/BlocParametres.h"
#include "model/Formulaire.h"

namespace q7 {

// Values computed before the list is touched; a fault here leaves the list alone.
struct PreparationRecherche {
    float q = 0;           // ns per timer count (four quartz periods)
    float T = 0;           // ns per microstep
    std::uint32_t N = 0;   // microstep period in timer counts
    std::int32_t pmin = 0; // every candidate count is above it
};

struct Candidat {
    std::int32_t P = 0; // interrupt period, ns
    double E = 0;       // relative error
    std::int32_t p = 0; // timer counts
    std::int32_t l = 0; // interrupts per microstep
    std::string ligne;  // the list's text for it
};

inline constexpr int CandidatMax = 32000;
inline constexpr double ErreurMax = 0.0005;

PreparationRecherche PrepareRecherche(std::uint32_t frequenceQuartz, float dureeTour,
                                      std::uint32_t pasParTour);

// Visits p = 32000 down to pmin + 1 and reports each accepted candidate with the position
// it takes in the list so far (ascending error, ties before equal errors). A fault stops
// the walk with the candidates reported so far left in place.
using InsereCandidat = std::function<void(std::size_t position, const Candidat&)>;
struct BilanRecherche {
    int essayes = 0;
    int acceptes = 0;
    int exclusParCompte = 0; // within the error bound but with 128 interrupts or more
};
BilanRecherche ParcourtCandidats(const PreparationRecherche& prep, const InsereCandidat& insere);

// The same walk with every candidate in checked extended precision: slower, and the
// reference the fast walk is tested against.
BilanRecherche ParcourtCandidatsExact(const PreparationRecherche& prep,
                                      const InsereCandidat& insere);

// The whole list, best first.
std::vector<std::string> LignesRecherche(std::uint32_t frequenceQuartz, float dureeTour,
                                         std::uint32_t pasParTour);

// What a list line gives when it is applied: period P, error E (as a float) and l.
struct LigneChoisie {
    std::int32_t P = 0;
    float E = 0;
    std::int32_t l = 0;
};
std::optional<LigneChoisie> AnalyseLigne(std::string_view ligne);

// What applying a line sets, for the window's double click and the companion alike: the
// period, RA's V1 the line's count, and Dec's V1 the line's count too while Dec is geared
// like RA, else the count nearest Dec's own microstep period, with its verdict.
struct LigneAppliquee {
    std::uint32_t P = 0;
    std::uint8_t v1AD = 0, v1De = 0;
    Verdict verdictDe;
};
LigneAppliquee AppliqueLigne(std::int32_t P, std::int32_t l, const ReglagesMecaniques& reglages);
// Into the bytes, as the window's boxes then hold them: the period, the focus pulse width
// that keeps its milliseconds, V1 of both axes with their half steps. Returns the pulse
// width's verdict: a count beyond 255 keeps its low 8 bits.
Verdict AppliqueLigne(BlocParametres& bloc, const LigneAppliquee& ligne);

std::string TexteErreur(float E);
std::string TexteVmax(std::int32_t l);
// 255 timer periods in ms: "%6.2f" of the period x the double nearest 0.000255.
std::string TextePeriodeMax(std::uint32_t periodeNs);

} // namespace q7
