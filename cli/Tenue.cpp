// The window's refresh, field by field, as far as it can fail or change a value: the same
// conversions, the same texts read back.
#include "cli/Tenue.h"

#include "model/Conversions.h"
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
        ajoute("MarqueDebut", Imprime(Traduit("la fenêtre écrit toujours %s ici"), "0x2345"));
    if (b.MarqueFin() != BlocParametres::MarqueFinAttendue)
        ajoute("MarqueFin", Imprime(Traduit("la fenêtre écrit toujours %s ici"), "0xBCDE"));
    for (auto [nom, octet] : {std::pair{"VitessesDe[0]", b.VitessesDe(0)},
                              std::pair{"VitessesAD[0]", b.VitessesAD(0)},
                              std::pair{"VitessesFoc[0]", b.VitessesFoc(0)}})
        if (octet != 0) ajoute(nom, Imprime(Traduit("la fenêtre écrit toujours %s ici"), "0"));

    // A row's factor divides by its count: 0 stops the refresh with a division box.
    for (int n = 2; n <= 7; ++n) {
        if ((b.VitessesAD(n) & 0x7F) == 0)
            ajoute(Imprime("VitessesAD[%d]", n),
                   Traduit("un compte de 0 : la fenêtre diviserait par zéro pour le facteur"));
        if (n != 3 && (b.VitessesDe(n) & 0x7F) == 0)
            ajoute(Imprime("VitessesDe[%d]", n),
                   Traduit("un compte de 0 : la fenêtre diviserait par zéro pour le facteur"));
    }

    // The worm period through its "%f" text, and the microstep period it gives.
    const std::string duree = Imprime("%f", static_cast<double>(r.DureeTour));
    const auto relue = LitReel(std::string_view(duree).substr(0, LongueurLue));
    if (!relue || BitsDeFloat(*relue) != BitsDeFloat(r.DureeTour))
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
        const auto lu = LitReel(std::string_view(ms).substr(0, LongueurLue));
        const std::uint8_t relu = lu ? MaintienDepuisMs(*lu, b.PeriodeTimer()) : b.MaintienFoc();
        if (relu != b.MaintienFoc())
            ajoute("MaintienFoc",
                   Imprime(Traduit("la fenêtre le montre « %s » ms et le relit %u avec "
                                   "PeriodeTimer %u"),
                           ms, relu, b.PeriodeTimer()));
    }
    return non;
}

} // namespace q7
