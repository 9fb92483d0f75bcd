// The window's handlers without a toolkit: what a change of each control does to the block,
// the mechanics and the other controls. The Qt window and the page both run these, each on
// its own controls, so a rule of the window lives here once.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/BlocParametres.h"
#include "model/Cibles.h"
#include "model/Formulaire.h"
#include "timing/Mecanique.h"
#include "timing/RechercheTimer.h"

namespace q7 {

// A window's controls, by the names its layout gives them ("EditV2De", "CheckBoxAD7").
class CasesFenetre {
  public:
    virtual ~CasesFenetre() = default;
    virtual std::string Texte(const std::string& id) const = 0;
    virtual bool Cochee(const std::string& id) const = 0;
    // The event coupling's assignments: the text (or state), then the control's handler
    // as the window ties it. Notifie runs it even for an equal text, Compare not, Coche
    // only when the state changes.
    virtual void Notifie(const std::string& id, const std::string& texte) = 0;
    virtual void Compare(const std::string& id, const std::string& texte) = 0;
    virtual void Coche(const std::string& id, bool etat) = 0;
    // A display's new text, no handler behind it.
    virtual void Affiche(const std::string& id, const std::string& texte) = 0;
    // A box's verdict: marked with its reason, or not.
    virtual void Marque(const std::string& id, const Verdict& verdict) = 0;
};

// What the window holds behind its controls, where the window keeps it.
struct EtatFenetre {
    BlocParametres& ParamCourant;
    std::uint32_t& FrequenceQuartz;
    std::uint32_t& PasParTour;
    float& DureeTour;
    float& PeriodePas;
    // Dec's own gearing; none while Dec is geared like RA.
    std::optional<MecaniqueAxe>& MecaniqueDe;
    // By axis (RA, Dec): the gearing changed since the last line applied, so V1 is checked
    // against the sidereal rate.
    std::array<bool, 2>& suiviAVerifier;
    Verdict& verdictLigneDe; // Dec's count from the last line applied
    bool& rafraichit;        // within AfficheParametres
};

// The controls' names, as the layout gives them.
const char* NomAxe(Axe axe); // "AD", "De"
std::string EditV(Axe axe, int n);
std::string CaseDemiPas(Axe axe, int n);
std::string EditX(Axe axe, int n);
std::string EditVFoc(int n);
std::string EditMsFoc(int n);
std::string EditPwm(int n);

class GestionnairesFenetre {
  public:
    GestionnairesFenetre(EtatFenetre etat, CasesFenetre& cases) : e_(etat), c_(cases) {}

    // The handler of control `id`: a box's change, a check box's click.
    void Change(const std::string& id);

    // Every box written from `a` and the mechanics, each through its handler, in the
    // window's order.
    void AfficheParametres(BlocParametres a);
    // A list line applied: the period and both axes' V1 written into their boxes.
    void AppliqueLigneListe(const LigneChoisie& choisie);
    // The mechanics dialog's values typed into the four mechanics boxes (Dec's none while
    // geared like RA).
    void EcritMecanique(const MecaniquesCalculees& valeurs);
    // A target's byte typed into its boxes as a user would (the half step's box too).
    void EcritCible(const Cible& cible, std::uint32_t octet);

    void AffichePerPas();
    void VitesseV1(Axe axe);
    void LigneVitesse(Axe axe, int n);
    void VitesseFoc(int n);
    void Pwm(int n);
    void EditV3De();
    void MaintienFoc();
    ReglagesMecaniques Reglages() const {
        return {e_.FrequenceQuartz, e_.PasParTour, e_.DureeTour, e_.MecaniqueDe};
    }

  private:
    std::uint8_t Vitesse(Axe axe, int n) const;
    void SetVitesse(Axe axe, int n, std::uint8_t v);
    LectureVitesseAxe LitVitesse(Axe axe, int n) const;
    // V1's box marked with its own verdict, else with its tracking's once the mechanics
    // changed or a line gave Dec a count that does not track.
    Verdict VerdictV1(Axe axe) const;
    void MarqueV1(Axe axe);
    // After a user's change of an axis's gearing: its V1 is checked until a line is applied.
    void SuitMecanique(Axe axe);
    // Dec's boxes show RA's texts while Dec is geared like RA.
    void SuitAD();
    void MecaniqueDeChange();
    void MecaniqueADChange(const std::string& id);
    // After a new timer period: the focus times from their counts, and the focus pulse
    // width's count from the milliseconds its box shows.
    void SuitPeriode();
    template <class T>
    void EntierBloc(const std::string& id, Limite limite, T (BlocParametres::*lit)() const,
                    void (BlocParametres::*set)(T));

    EtatFenetre e_;
    CasesFenetre& c_;
};

} // namespace q7
