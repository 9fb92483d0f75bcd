// Targets against every line of the search.
#include "timing/Plan.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "model/Nombres.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"

namespace q7 {

namespace {

// Applied after the sort, so the nearest misses are the ones kept. The conflicts are worked out
// from the full set of lines and don't feel this cut.
constexpr std::size_t CompromisMax = 5;

// Dec's tracking error with the count a line gives it.
double EcartDe(const LigneAppliquee& a, const ReglagesMecaniques& r) {
    // The error is a fraction, not a percentage: a count of 50 at 20010 ns gives 1000500 ns, and
    // against a microstep of 1000000 ns that is 0.0005, or 0.05%. Without a Dec period it is 0, so
    // the tie-break in Planifie has no effect.
    const auto t = PeriodeMicropasNs(r, Axe::De);
    if (!t) return 0;
    return std::fabs(static_cast<double>(a.v1De * static_cast<long double>(a.P) / *t - 1));
}

// Needs a conflict with jamais or at least one bound set, since the last return reads periodeMax
// unchecked. Planifie stores no others.
std::string TexteLimite(const Conflit& c) {
    if (c.jamais) return Traduit("aucune ligne ne la tient");
    if (c.periodeMin && c.periodeMax)
        return Imprime(Traduit("demande une période de %u à %u ns"), *c.periodeMin, *c.periodeMax);
    if (c.periodeMin) return Imprime(Traduit("demande une période d'au moins %u ns"), *c.periodeMin);
    return Imprime(Traduit("demande une période d'au plus %u ns"), *c.periodeMax);
}

} // namespace

std::string NomSuiviDe() { return Traduit("VitessesDe[1] (suivi De sous 128 et à moins de 0,05 %)"); }

std::optional<std::string> VerifieCibles(const std::vector<Cible>& cibles) {
    for (std::size_t i = 0; i < cibles.size(); ++i) {
        const Cible& c = cibles[i];
        if (c.genre == GenreCible::VitesseAxe && c.n == 1)
            return Precise(c.texte, Traduit("V1 est le compte de la ligne"));
        // Looking only at earlier targets finds each pair once and names the first given first.
        for (std::size_t j = 0; j < i; ++j)
            if (cibles[j].champ == c.champ)
                return Imprime(Traduit("%s et %s changent le même champ"), cibles[j].texte, c.texte);
    }
    return std::nullopt;
}

std::optional<std::string> Planifie(const BlocParametres& bloc, const ReglagesMecaniques& r,
                  const std::vector<Cible>& cibles, Plan& plan) {
    // Cleared before the search, so a failure leaves an empty plan rather than an earlier one.
    plan = {};
    std::vector<Candidat> liste;
    try {
        ParcourtCandidats(PrepareRecherche(r.FrequenceQuartz, r.DureeTour, r.PasParTour),
                          [&](std::size_t position, const Candidat& c) {
                              // The position is where the candidate belongs in the list so far, by
                              // ascending error. Later ones may still push it down, so lines are
                              // numbered only once the walk is over.
                              liste.insert(liste.begin() + static_cast<std::ptrdiff_t>(position), c);
                          });
    } catch (const ErreurVirgule& e) {
        return Precise(Traduit("recherche impossible"), std::string(e.what()) + ".");
    }
    std::vector<LignePlan> toutes;
    for (std::size_t i = 0; i < liste.size(); ++i) {
        LignePlan l;
        l.numero = static_cast<int>(i + 1);
        l.candidat = liste[i];
        l.appliquee = AppliqueLigne(liste[i].P, liste[i].l, r);
        l.ecartDe = EcartDe(l.appliquee, r);
        l.deManque = !l.appliquee.verdictDe;
        // Each line starts from a fresh copy: applying one rewrites the period, the pulse width
        // and both V1, and the next line must not inherit them.
        BlocParametres b = bloc;
        AppliqueLigne(b, l.appliquee);
        const ResumeCiel ciel = CalculeResume(b, r);
        for (std::size_t k = 0; k < cibles.size(); ++k) {
            const auto a = AtteintCible(cibles[k], l.appliquee.P, ciel);
            // A target without a result still gets an empty entry, which keeps atteintes[k] paired
            // with cibles[k]; it counts as missed.
            l.atteintes.push_back(a.value_or(Atteinte{}));
            if (!a || !a->atteinte) l.manques.push_back(k);
        }
        toutes.push_back(std::move(l));
    }
    auto manques = [](const LignePlan& l) { return l.manques.size() + (l.deManque ? 1 : 0); };
    // Lines that miss two goals or more go in neither list, but they still count when the
    // conflicts' period range is measured.
    for (const LignePlan& l : toutes) {
        if (manques(l) == 0) plan.lignes.push_back(l);
        if (manques(l) == 1) plan.compromis.push_back(l);
    }
    // The smallest RA error first, Dec's tracking error breaking ties; equal ones keep the
    // list's order.
    std::stable_sort(plan.lignes.begin(), plan.lignes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.candidat.E, a.ecartDe) < std::tie(b.candidat.E, b.ecartDe);
    });
    if (!plan.lignes.empty()) {
        plan.compromis.clear();
        return std::nullopt;
    }
    // The nearest miss first; Dec's own goal, which a byte cannot mend, last.
    auto miss = [&](const LignePlan& l) {
        // A compromise misses exactly one goal, so without deManque there is one index in manques
        // and front() is valid; with it manques is empty and must not be read.
        return l.deManque ? INFINITY : std::fabs(l.atteintes[l.manques.front()].ecart);
    };
    std::stable_sort(plan.compromis.begin(), plan.compromis.end(),
                     [&](const auto& a, const auto& b) { return miss(a) < miss(b); });
    if (plan.compromis.size() > CompromisMax) plan.compromis.resize(CompromisMax);
    // Each goal's lines: the periods it allows.
    auto conflit = [&](const std::string& nom, auto tenue) {
        Conflit c{nom, std::nullopt, std::nullopt, false};
        std::optional<std::uint32_t> bas, haut;
        std::uint32_t tousBas = UINT32_MAX, tousHaut = 0;
        for (const LignePlan& l : toutes) {
            const std::uint32_t p = l.appliquee.P;
            tousBas = std::min(tousBas, p);
            tousHaut = std::max(tousHaut, p);
            if (!tenue(l)) continue;
            bas = std::min(bas.value_or(p), p);
            haut = std::max(haut.value_or(p), p);
        }
        // With no candidates at all, every goal ends up here too.
        if (!bas) {
            c.jamais = true;
        } else {
            // A bound is kept only if it rules out some line. With lines from 10000 to 50000 ns
            // and a goal met from 20000 to 50000, only periodeMin = 20000 is set. Gaps between the
            // two ends are not reported.
            if (*bas > tousBas) c.periodeMin = bas;
            if (*haut < tousHaut) c.periodeMax = haut;
        }
        if (c.jamais || c.periodeMin || c.periodeMax) plan.conflits.push_back(c);
    };
    if (r.De) conflit(NomSuiviDe(), [](const LignePlan& l) { return !l.deManque; });
    for (std::size_t k = 0; k < cibles.size(); ++k)
        conflit(cibles[k].texte, [k](const LignePlan& l) {
            return std::find(l.manques.begin(), l.manques.end(), k) == l.manques.end();
        });
    return std::nullopt;
}

// Takes the same targets, in the same order, as the Planifie call that filled the plan: results
// are looked up by index.
std::string TextePlan(const Plan& plan, const std::vector<Cible>& cibles) {
    std::string t;
    auto ligne = [&](const LignePlan& l) {
        t += Imprime(Traduit("ligne %d : %s"), l.numero, l.candidat.ligne) + '\n';
        for (std::size_t k = 0; k < cibles.size(); ++k)
            t += "  " + Imprime("%-24s", cibles[k].texte) + ' ' +
                 TexteAtteinte(cibles[k], l.atteintes[k]) + '\n';
        // Dec's count is shown only when it differs from RA's or cannot track.
        if (l.appliquee.v1De != l.appliquee.v1AD || l.deManque)
            t += "  " + Imprime("%-24s", "VitessesDe[1]") + ' ' +
                 Imprime(Traduit("%u : suivi De à %.3f%%"), l.appliquee.v1De, 100 * l.ecartDe) + '\n';
    };
    if (!plan.lignes.empty()) {
        for (const LignePlan& l : plan.lignes)
            ligne(l);
        return t;
    }
    t += Traduit("Aucune ligne ne tient toutes les cibles :") + std::string("\n");
    for (const Conflit& c : plan.conflits)
        t += "  " + Precise(c.cible, TexteLimite(c)) + '\n';
    if (plan.compromis.empty()) return t;
    t += Traduit("Les meilleurs compromis, qui n'en manquent qu'une :") + std::string("\n");
    for (const LignePlan& l : plan.compromis) {
        const std::string manque =
            l.deManque ? NomSuiviDe()
                       : Precise(cibles[l.manques.front()].texte,
                                 TexteAtteinte(cibles[l.manques.front()],
                                               l.atteintes[l.manques.front()]));
        t += Imprime(Traduit("manque %s"), manque) + '\n';
        ligne(l);
    }
    return t;
}

} // namespace q7
