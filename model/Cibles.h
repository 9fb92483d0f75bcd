// A builder's targets: what a field should give, in its own units ("VitessesDe[2]=0.5x",
// "VitessesAD[7]>=3deg/s", "MaintienFoc=2ms", "JeuDe=90arcsec"), and the byte that meets one
// with a given timer period and the mechanics.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/BlocParametres.h"
#include "model/Formulaire.h"

namespace q7 {

enum class GenreCible { VitesseAxe, VitesseFoc, Maintien, Jeu };
enum class Sens { Egal, AuMoins, AuPlus };
enum class Unite { Sideral, ArcsecS, DegS, Ms, Hz, Arcsec };

// The tolerance of "=" when the target gives none.
inline constexpr double ToleranceParDefaut = 0.01;

struct Cible {
    std::string texte; // as given
    std::string champ; // "VitessesDe[2]"
    GenreCible genre = GenreCible::VitesseAxe;
    Axe axe = Axe::AD;
    int n = 0; // the speed row, 1 to 7
    Sens sens = Sens::Egal;
    double valeur = 0;
    Unite unite = Unite::Sideral;
    double tolerance = ToleranceParDefaut;
    bool toleranceDonnee = false; // "~3%"
};

// "NAME=VALUE[~N%]", "NAME>=VALUE", "NAME<=VALUE", VALUE a decimal number (the point only)
// followed by one of the field's units: x, "/s, arcsec/s, deg/s, °/s on an axis speed; ms or
// Hz on a focus speed; ms on MaintienFoc; arcsec on JeuAD and JeuDe. None, with the reason in
// `raison`, for anything else.
std::optional<Cible> LitCible(std::string_view texte, std::string& raison);
// Whether the text after NAME= ends with a unit or holds a comparison: a target, not a byte.
bool EstCible(std::string_view texte);

// What a byte gives in the target's unit, with a timer period and the mechanics' summary:
// none when it gives nothing (a count of 0, an unknown microstep).
std::optional<double> ValeurCible(const Cible& cible, std::uint32_t octet, std::uint32_t periodeNs,
                                  const ResumeCiel& resume);

// The byte that comes nearest the target (for >= and <=, the nearest that meets it, else the
// nearest), what it gives, whether that meets the target and its relative error
// (obtained / wanted - 1). None when no byte gives anything.
struct Atteinte {
    std::uint32_t octet = 0;
    double valeur = 0;
    bool atteinte = false;
    double ecart = 0;
};
std::optional<Atteinte> AtteintCible(const Cible& cible, std::uint32_t periodeNs,
                                     const ResumeCiel& resume);

// What a target dialog's text for `champ` gives ("0.5", "7.5\"/s", "90"): a number alone
// is in the field's first unit (x on an axis speed, ms on a focus speed or MaintienFoc,
// arcsec on a backlash). None when it is no target or no byte gives anything.
struct CibleAtteinte {
    Cible cible;
    Atteinte atteinte;
};
std::optional<CibleAtteinte> AtteintTexte(std::string_view champ, std::string_view texte,
                                          std::uint32_t periodeNs, const ResumeCiel& resume);

// "0.50x", "7.52\"/s", "1.905 °/s", "2.00 ms", "50.0 Hz", "90.0\"": a value in its unit.
std::string TexteValeurCible(const Cible& cible, double valeur);
// A byte as set takes it: "16", "16/2" for a count with the half step.
std::string TexteOctetCible(const Cible& cible, std::uint32_t octet);
// "16/2 : 0.50x (écart +0.30%)", the error bounded in length whatever its size.
std::string TexteAtteinte(const Cible& cible, const Atteinte& a);

} // namespace q7
