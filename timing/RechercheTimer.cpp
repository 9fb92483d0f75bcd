// Timer period search in extended precision, rounded exactly where the tool rounds.
#include "timing/RechercheTimer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/VirguleFlottante.h"

namespace q7 {

namespace {

// "Rounded" integers: add 0.5, truncate through 64 bits, keep the low 32 bits.
std::int32_t Arrondi32(Etendu x) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Tronque64(Ajoute(x, 0.5L))));
}

// 8 x l with the 32-bit wrap-around of the texts, without signed overflow.
std::int32_t Huit(std::int32_t l) {
    return static_cast<std::int32_t>(8u * static_cast<std::uint32_t>(l));
}

// Code built for AVX elsewhere in the process can leave the upper halves of the vector
// registers in use: painting the candidate list does, on a processor with AVX-512. Plain SSE
// arithmetic then waits on them; the walk below measured three times slower right after a
// repaint. One vzeroupper before it clears that.
#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx"))) void LibereHautsAvx() { __builtin_ia32_vzeroupper(); }
void LibereHautsVecteurs() {
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) LibereHautsAvx();
}
#else
void LibereHautsVecteurs() {}
#endif

} // namespace

PreparationRecherche PrepareRecherche(std::uint32_t frequenceQuartz, float dureeTour,
                                      std::uint32_t pasParTour) {
    PreparationRecherche r;
    r.q = frequenceQuartz != 0 ? VersFloat(Divise(4e9L, frequenceQuartz)) : 1e10f;
    r.T = VersFloat(Divise(Multiplie(DepuisFloat(dureeTour), 1e9L), pasParTour));
    r.N = static_cast<std::uint32_t>(Arrondi32(Divise(r.T, r.q)));
    r.pmin = Arrondi32(Divise(300000, r.q));
    return r;
}

namespace {

// The list so far, in ascending error; the caller's list mirrors it line for line.
class Liste {
  public:
    explicit Liste(const InsereCandidat& insere) : insere_(insere) { erreurs_.reserve(512); }

    // Equal errors: the newcomer goes before them.
    void ajoute(const PreparationRecherche& prep, std::int32_t p, std::int32_t l, double E) {
        // p x q (at most 32000 x 1e10) cannot fault.
        const std::int32_t P = Arrondi32(Multiplie(p, static_cast<Etendu>(prep.q)));
        const auto it = std::lower_bound(erreurs_.begin(), erreurs_.end(), E);
        const auto position = static_cast<std::size_t>(it - erreurs_.begin());
        erreurs_.insert(it, E);
        insere_(position,
                Candidat{P, E, p, l, Imprime("% 8d %4.2e % 6d X% 4d % 3dX", P, E, p, l, Huit(l))});
        LibereHautsVecteurs(); // the caller's insertion may have used them again
    }

  private:
    const InsereCandidat& insere_;
    std::vector<double> erreurs_;
};

// One candidate as the tool computes it, in checked extended precision; listed when it
// is accepted.
void RetientExact(const PreparationRecherche& prep, std::int32_t p, BilanRecherche& bilan,
                  Liste& liste) {
    const Etendu q = prep.q;
    const Etendu T = prep.T;
    const double h = VersDouble(Divise(prep.N, p));
    const std::int32_t l = Arrondi32(h);
    const double R = VersDouble(Multiplie(Multiplie(l, p), q));
    const double E = std::fabs(VersDouble(Divise(Soustrait(T, R), T)));
    if (E > ErreurMax) return;
    if (l >= 128) {
        ++bilan.exclusParCompte;
        return;
    }
    // A count that wrapped below 1 (a negative worm period) would store garbage speeds.
    if (l < 1) return;
    liste.ajoute(prep, p, l, E);
    ++bilan.acceptes;
}

} // namespace

BilanRecherche ParcourtCandidatsExact(const PreparationRecherche& prep,
                                      const InsereCandidat& insere) {
    BilanRecherche bilan;
    Liste liste(insere);
    for (std::int32_t p = CandidatMax; p > prep.pmin; --p) {
        ++bilan.essayes;
        RetientExact(prep, p, bilan, liste);
    }
    return bilan;
}

// Most candidates are far from the error bound: plain doubles tell them apart. The double
// results differ from the extended ones by a few units in the last place (double rounding
// of N / p and of R, 1 / T instead of a division): for l, less than 2^-20 near 2^32; for
// E, less than 1e-15 x (1 + E). So a candidate is left out here only when the exact
// arithmetic certainly leaves it out; the rest, accepted or near a bound, is computed
// exactly. With T = 0 the exact arithmetic faults on the first candidate (0 / 0); with
// T != 0 nothing in the walk can fault; so faults stay where they were.
BilanRecherche ParcourtCandidats(const PreparationRecherche& prep, const InsereCandidat& insere) {
    if (prep.T == 0) return ParcourtCandidatsExact(prep, insere);
    LibereHautsVecteurs();
    constexpr double MargeL = 1e-4, Haut = ErreurMax + 1e-9, Bas = ErreurMax - 1e-9;
    BilanRecherche bilan;
    Liste liste(insere);
    const double N = prep.N, q = prep.q, T = prep.T, inverseT = 1 / T;
    for (std::int32_t p = CandidatMax; p > prep.pmin; --p) {
        ++bilan.essayes;
        const double arrondi = N / p + 0.5; // at least 0.5: truncation is the floor
        const auto entier = static_cast<std::int64_t>(arrondi);
        const double fraction = arrondi - static_cast<double>(entier);
        if (fraction > MargeL && fraction < 1 - MargeL) { // l is certain
            const auto l = static_cast<std::int32_t>(static_cast<std::uint32_t>(entier));
            const double E = std::fabs((T - static_cast<double>(l) * p * q) * inverseT);
            if (E > Haut) continue;
            if (E < Bas && (l >= 128 || l < 1)) {
                if (l >= 128) ++bilan.exclusParCompte;
                continue;
            }
        }
        RetientExact(prep, p, bilan, liste);
    }
    return bilan;
}

std::vector<std::string> LignesRecherche(std::uint32_t frequenceQuartz, float dureeTour,
                                         std::uint32_t pasParTour) {
    std::vector<std::string> lignes;
    ParcourtCandidats(PrepareRecherche(frequenceQuartz, dureeTour, pasParTour),
                      [&](std::size_t pos, const Candidat& c) {
                          lignes.insert(lignes.begin() + static_cast<std::ptrdiff_t>(pos), c.ligne);
                      });
    return lignes;
}

namespace {

// Pieces of the "%d   %f  %d X %d " scan: blanks in the format match any run of blanks.
struct Lecteur {
    std::string_view s;
    std::size_t i = 0;

    void blancs() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    }
    template <class T> bool nombre(T& v) {
        blancs();
        std::from_chars_result r;
        if constexpr (std::is_floating_point_v<T>)
            r = LitFlottant(s.data() + i, s.data() + s.size(), v);
        else
            r = std::from_chars(s.data() + i, s.data() + s.size(), v);
        if (r.ec != std::errc{}) return false;
        i = static_cast<std::size_t>(r.ptr - s.data());
        return true;
    }
    bool litteral(char c) {
        blancs();
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        return true;
    }
};

} // namespace

std::optional<LigneChoisie> AnalyseLigne(std::string_view ligne) {
    Lecteur lecteur{ligne};
    LigneChoisie c;
    std::int32_t compte = 0;
    if (!lecteur.nombre(c.P) || !lecteur.nombre(c.E) || !lecteur.nombre(compte) ||
        !lecteur.litteral('X') || !lecteur.nombre(c.l))
        return std::nullopt;
    return c;
}

std::string TexteErreur(float E) { return Imprime("%4.2e", static_cast<double>(E)); }

std::string TexteVmax(std::int32_t l) { return Imprime("%d", Huit(l)); }

std::string TextePeriodeMax(std::uint32_t periodeNs) {
    return Imprime("%6.2f", VersDouble(Multiplie(periodeNs, static_cast<Etendu>(0.000255))));
}

LigneAppliquee AppliqueLigne(std::int32_t P, std::int32_t l, const ReglagesMecaniques& reglages) {
    LigneAppliquee a;
    a.P = static_cast<std::uint32_t>(P);
    a.v1AD = a.v1De = Bas8(l);
    if (reglages.De) {
        const CompteSuivi de = CompteSuiviAxe(reglages, Axe::De, a.P);
        a.v1De = de.compte;
        a.verdictDe = de.verdict;
    }
    return a;
}

Verdict AppliqueLigne(BlocParametres& b, const LigneAppliquee& ligne) {
    const std::uint32_t ancienne = b.PeriodeTimer();
    b.SetPeriodeTimer(ligne.P);
    // The pulse width's box keeps its text, read again with the new period.
    const LectureEntier maintien = MaintienApresPeriode(b.MaintienFoc(), ancienne, ligne.P);
    if (maintien.valeur) b.SetMaintienFoc(static_cast<std::uint8_t>(*maintien.valeur));
    b.SetVitessesAD(1, static_cast<std::uint8_t>(ligne.v1AD | (b.VitessesAD(1) & DemiPas)));
    b.SetVitessesDe(1, static_cast<std::uint8_t>(ligne.v1De | (b.VitessesDe(1) & DemiPas)));
    return maintien.verdict;
}

} // namespace q7
