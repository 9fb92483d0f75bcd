// Default contents of the parameter block.
#include "model/BlocParametres.h"

#include "model/VirguleFlottante.h"

namespace q7 {

BlocParametres BlocParametres::ParDefaut() {
    BlocParametres b;
    b.SetMarqueDebut(MarqueDebutAttendue);
    b.SetPeriodeTimer(708279);
    constexpr std::uint8_t vitesses[8] = {0, 33, 16, 8, 6, 4, 2, 1};
    for (int i = 0; i < 8; ++i) {
        // Entry 3 of the declination table is the acceleration time; its default is 8 s too.
        b.SetVitessesDe(i, vitesses[i]);
        b.SetVitessesAD(i, vitesses[i]);
        b.SetVitessesFoc(i, vitesses[i]);
    }
    b.SetJeuAD(100);
    b.SetJeuDe(100);
    b.SetMaintienFoc(5);
    b.SetPasParTranche(45);
    b.SetTranchesPec(0);
    constexpr std::uint8_t pwm[9] = {134, 147, 157, 167, 179, 161, 205, 224, 247};
    for (int i = 0; i < 9; ++i)
        b.SetPwm(i, pwm[i]);
    b.SetMarqueFin(MarqueFinAttendue);
    return b;
}

bool MecaniqueAxe::operator==(const MecaniqueAxe& o) const {
    return PasParTour == o.PasParTour && BitsDeFloat(DureeTour) == BitsDeFloat(o.DureeTour);
}

} // namespace q7
