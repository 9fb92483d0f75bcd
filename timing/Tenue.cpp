// What the window holds of a project: the refresh's text of each field, read back by the
// field's own reader of the form model, as the window's handlers read it.
#include "timing/Tenue.h"

#include "model/Conversions.h"
#include "model/Formulaire.h"
#include "model/Nombres.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"

namespace q7 {

std::vector<ChampNonTenu> ChampsNonTenus(const BlocParametres& b, const ReglagesMecaniques& r) {
    std::vector<ChampNonTenu> non;
    auto ajoute = [&non](std::string champ, std::string raison) {
        non.push_back({std::move(champ), std::move(raison)});
    };

    // The markers and entry 0 of each table come from the activation, never from a file.
    if (b.MarqueDebut() != BlocParametres::MarqueDebutAttendue)
        ajoute("MarqueDebut", Imprime(Traduit("la fenêtre écrit toujours %s ici"),
                                      Imprime("0x%04X", BlocParametres::MarqueDebutAttendue)));
    if (b.MarqueFin() != BlocParametres::MarqueFinAttendue)
        ajoute("MarqueFin", Imprime(Traduit("la fenêtre écrit toujours %s ici"),
                                    Imprime("0x%04X", BlocParametres::MarqueFinAttendue)));
    for (auto [nom, octet] :
         {std::pair{"VitessesDe[0]", b.VitessesDe(0)}, std::pair{"VitessesAD[0]", b.VitessesAD(0)},
          std::pair{"VitessesFoc[0]", b.VitessesFoc(0)}})
        if (octet != 0) ajoute(nom, Imprime(Traduit("la fenêtre écrit toujours %s ici"), "0"));

    // A row's factor divides by its count: 0 stops the refresh with a division box.
    for (const char* axe : {"AD", "De"}) {
        const bool ad = axe[0] == 'A';
        auto octet = [&b, ad](int n) { return ad ? b.VitessesAD(n) : b.VitessesDe(n); };
        for (int n = 2; n <= 7; ++n) {
            if (!EstVitesseAxe(ad ? Axe::AD : Axe::De, n)) continue;
            const LectureVitesseAxe l =
                LitVitesseAxe(Imprime("%d", octet(n) & 0x7F), octet(n) & DemiPas, octet(n));
            try {
                (void)TexteFacteur(octet(1), l.cn, l.octet & DemiPas, octet(1) & DemiPas);
            } catch (const ErreurVirgule&) {
                ajoute(Imprime("Vitesses%s[%d]", axe, n),
                       Traduit("un compte de 0 : la fenêtre diviserait par zéro pour le facteur"));
            }
        }
    }

    // The worm period through its "%f" text, and the microstep period it gives. A text with
    // no number ("nan", "inf") leaves the value as the file gave it.
    const std::string duree = Imprime("%f", static_cast<double>(r.DureeTour));
    const LectureReel relue = LitReelChamp(duree);
    if (relue.valeur && BitsDeFloat(*relue.valeur) != BitsDeFloat(r.DureeTour))
        ajoute("DureeTour", Imprime(Traduit("la fenêtre le montre « %s » et ne relit pas la même "
                                            "valeur"),
                                    duree));
    try {
        (void)TextePerPas(CalculePeriodePas(r.DureeTour, r.PasParTour));
    } catch (const ErreurVirgule& e) {
        ajoute("DureeTour", Precise(Traduit("la période d'un µpas en ms"), e.what()));
    }

    // The focus pulse width: milliseconds in the text, a count again when read back.
    if (b.PeriodeTimer() == 0) {
        ajoute("PeriodeTimer", Traduit("0 : la fenêtre diviserait par zéro pour la durée de "
                                       "maintien"));
    } else {
        const std::string ms = TexteMaintienFoc(b.MaintienFoc(), b.PeriodeTimer());
        const auto relu = LitMaintien(ms, b.PeriodeTimer(), b.MaintienFoc()).valeur;
        if (relu && *relu != b.MaintienFoc())
            ajoute("MaintienFoc",
                   Imprime(Traduit("la fenêtre le montre « %s » ms et le relit %u avec "
                                   "PeriodeTimer %u"),
                           ms, *relu, b.PeriodeTimer()));
    }
    return non;
}

} // namespace q7
