/*
 * Turns a change of one control into updates of the parameter block, the gearing values and the
 * controls that depend on it. Change picks the handler by control name; a handler reads the text
 * through the form model, stores a value if one was read, marks the box with the verdict, then
 * refreshes what derives from it. The state lives in the references of e_, and controls are
 * reached through c_. Notifie, Compare and Coche can run Change again before they return, so
 * handlers nest and the order of writes matters. The bulk writers at the end go through these same
 * handlers, so typed and loaded values follow one path.
 */
#include "model/Fenetre.h"

#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/VirguleFlottante.h"

namespace q7 {

namespace {

// The position matches suiviAVerifier, which holds RA first and Dec second.
std::size_t Indice(Axe axe) { return axe == Axe::AD ? 0 : 1; }

// Strips blanks at both ends; a text of blanks alone becomes empty. EcritCible needs it because
// "%6.2f" pads short numbers.
std::string Rogne(const std::string& t) {
    constexpr const char* blancs = " \t\n\r\f\v";
    const auto debut = t.find_first_not_of(blancs);
    if (debut == std::string::npos) return {};
    return t.substr(debut, t.find_last_not_of(blancs) - debut + 1);
}

} // namespace

const char* NomAxe(Axe axe) { return axe == Axe::AD ? "AD" : "De"; }
std::string EditV(Axe axe, int n) { return "EditV" + std::to_string(n) + NomAxe(axe); }
// The axis comes before the row number here, the reverse of EditV: row 2 of Dec is "CheckBoxDe2"
// but "EditV2De".
std::string CaseDemiPas(Axe axe, int n) {
    return "CheckBox" + std::string(NomAxe(axe)) + std::to_string(n);
}
std::string EditX(Axe axe, int n) { return "EditX" + std::string(NomAxe(axe)) + std::to_string(n); }
std::string EditVFoc(int n) { return "EditV" + std::to_string(n) + "Foc"; }
std::string EditMsFoc(int n) { return "EditMsFoc" + std::to_string(n); }
std::string EditPwm(int n) { return "EditPwm" + std::to_string(n); }

void GestionnairesFenetre::Change(const std::string& id) {
    if (id == "EditFrequenceQuartz") {
        const auto l = LitEntierChamp(c_.Texte(id), LimiteLong, e_.FrequenceQuartz);
        if (l.valeur) e_.FrequenceQuartz = *l.valeur;
        c_.Marque(id, l.verdict);
        // The period chosen for the former quartz no longer applies; the block keeps it.
        c_.Notifie("EditPeriodeTimer", "");
        AffichePerPas();
    } else if (id == "EditDureeTour" || id == "EditPasParTour") {
        MecaniqueADChange(id);
    } else if (id == "EditDureeTourDe" || id == "EditPasParTourDe") {
        MecaniqueDeChange();
    } else if (id == "EditPeriodeTimer") {
        // The former period is kept so that the dependent displays are redone only when the stored
        // value really changes, not at each keystroke that reads back to the same number.
        const std::uint32_t ancienne = e_.ParamCourant.PeriodeTimer();
        const auto l = LitEntierChamp(c_.Texte(id), LimiteLong, ancienne);
        if (l.valeur) e_.ParamCourant.SetPeriodeTimer(*l.valeur);
        c_.Marque(id, l.verdict);
        if (e_.ParamCourant.PeriodeTimer() != ancienne) SuitPeriode();
    } else if (id == "EditMaintienFoc") {
        MaintienFoc();
    } else if (id == "EditTranchePec") {
        // The limit has to go with the width of the field named by the two accessors, because
        // EntierBloc casts the value down to that type.
        EntierBloc(id, LimiteOctet, &BlocParametres::TranchesPec, &BlocParametres::SetTranchesPec);
    } else if (id == "EditPasParTranche") {
        EntierBloc(id, LimiteMot, &BlocParametres::PasParTranche,
                   &BlocParametres::SetPasParTranche);
    } else if (id == "EditJeuAD") {
        EntierBloc(id, LimiteMot, &BlocParametres::JeuAD, &BlocParametres::SetJeuAD);
    } else if (id == "EditJeuDe") {
        EntierBloc(id, LimiteMot, &BlocParametres::JeuDe, &BlocParametres::SetJeuDe);
    } else if (id == "EditV3De" || id == "CheckBoxDe3") {
        // Row 3 of Dec is not a speed, so its text and its check box both lead to the acceleration
        // handler and skip the factor computation.
        EditV3De();
    } else {
        // The numbered controls are found by rebuilding their names; an id that matches none of
        // them changes nothing.
        for (int n = 0; n <= 8; ++n)
            if (id == EditPwm(n)) return Pwm(n);
        for (int n = 1; n <= 7; ++n) {
            if (id == EditVFoc(n)) return VitesseFoc(n);
            // V1 goes to its own handler because the other rows of the axis are expressed relative
            // to it and have to be recomputed.
            for (Axe axe : {Axe::AD, Axe::De})
                if (EstVitesseAxe(axe, n) && (id == EditV(axe, n) || id == CaseDemiPas(axe, n)))
                    return n == 1 ? VitesseV1(axe) : LigneVitesse(axe, n);
        }
    }
}

void GestionnairesFenetre::AffichePerPas() { c_.Affiche("EditPerPas", TextePerPas(e_.PeriodePas)); }

void GestionnairesFenetre::MecaniqueADChange(const std::string& id) {
    if (id == "EditDureeTour") {
        const auto l = LitReelChamp(c_.Texte(id));
        if (l.valeur) e_.DureeTour = *l.valeur;
        c_.Marque(id, l.verdict);
    } else {
        const auto l = LitEntierChamp(c_.Texte(id), LimiteLong, e_.PasParTour);
        if (l.valeur) e_.PasParTour = *l.valeur;
        c_.Marque(id, l.verdict);
    }
    // Runs even when the text gave no value, in which case the stored values give the same period
    // again. It comes before SuitAD and SuitMecanique, so they work on the new gearing.
    e_.PeriodePas = CalculePeriodePas(e_.DureeTour, e_.PasParTour);
    AffichePerPas();
    SuitAD();
    SuitMecanique(Axe::AD);
}

void GestionnairesFenetre::SuitAD() {
    // Tested once, before both copies. If the step boxes still differ, the first copy makes
    // MecaniqueDeChange record a separate Dec gearing for a moment; the second makes the texts
    // equal and that handler clears it again.
    if (e_.MecaniqueDe) return;
    c_.Compare("EditDureeTourDe", c_.Texte("EditDureeTour"));
    c_.Compare("EditPasParTourDe", c_.Texte("EditPasParTour"));
}

// Dec's two boxes read together: the same texts or values as RA's make Dec geared like RA
// again (a worm period that "%f" does not give back exactly stays RA's through its text).
void GestionnairesFenetre::MecaniqueDeChange() {
    // The gearing in force, whether Dec's own or RA's, is the reference for the comparison at the
    // end and supplies the value kept for a box that cannot be read.
    const MecaniqueAxe avant = Reglages().Mecanique(Axe::De);
    MecaniqueAxe m = avant;
    const auto duree = LitReelChamp(c_.Texte("EditDureeTourDe"));
    if (duree.valeur) m.DureeTour = *duree.valeur;
    c_.Marque("EditDureeTourDe", duree.verdict);
    const auto pas = LitEntierChamp(c_.Texte("EditPasParTourDe"), LimiteLong, m.PasParTour);
    if (pas.valeur) m.PasParTour = *pas.valeur;
    c_.Marque("EditPasParTourDe", pas.verdict);
    const bool commeAD = (c_.Texte("EditDureeTourDe") == c_.Texte("EditDureeTour") &&
                          c_.Texte("EditPasParTourDe") == c_.Texte("EditPasParTour")) ||
                         m == MecaniqueAxe{e_.PasParTour, e_.DureeTour};
    if (commeAD)
        e_.MecaniqueDe.reset();
    else
        e_.MecaniqueDe = m;
    // Compares gearings in force, so passing from "own values" to "like RA" with equal numbers
    // does not start a tracking check. When SuitAD brought us here RA's values are already stored,
    // so Dec's check comes from SuitMecanique(AD) instead.
    if (Reglages().Mecanique(Axe::De) != avant) SuitMecanique(Axe::De);
}

void GestionnairesFenetre::SuitMecanique(Axe axe) {
    // A refresh writes values that belong together, so the intermediate states its handlers go
    // through must not flag V1 for checking.
    if (e_.rafraichit) return;
    e_.suiviAVerifier[Indice(axe)] = true;
    // The verdict from the last applied line was reached with the former gearing; left in place,
    // it would hide the new tracking verdict in VerdictV1.
    if (axe == Axe::De) e_.verdictLigneDe = {};
    // Dec geared like RA has just followed it.
    if (axe == Axe::AD && !e_.MecaniqueDe) SuitMecanique(Axe::De);
    MarqueV1(axe);
}

Verdict GestionnairesFenetre::VerdictV1(Axe axe) const {
    // A Verdict that tests false is a complaint. The one left by an applied line comes first and
    // is returned even when no tracking check is pending.
    if (axe == Axe::De && !e_.verdictLigneDe) return e_.verdictLigneDe;
    if (!e_.suiviAVerifier[Indice(axe)]) return {};
    return VerdictSuivi(e_.ParamCourant, Reglages(), axe);
}

void GestionnairesFenetre::MarqueV1(Axe axe) {
    // Reads the box again without storing anything. A complaint about the text itself wins over
    // one about tracking.
    const LectureVitesseAxe l = LitVitesse(axe, 1);
    c_.Marque(EditV(axe, 1), l.verdict ? VerdictV1(axe) : l.verdict);
}

void GestionnairesFenetre::SuitPeriode() {
    // Focus speeds keep their counts and get new times: a count of 10 shows 2.00 ms at 200000 ns
    // and 1.00 ms at 100000 ns. The pulse width does the opposite, keeping its milliseconds and
    // getting a new count, so 2 ms goes from 10 to 20.
    const std::uint32_t periode = e_.ParamCourant.PeriodeTimer();
    MarqueV1(Axe::AD);
    MarqueV1(Axe::De);
    for (int n = 1; n <= 7; ++n)
        c_.Affiche(EditMsFoc(n), TexteMsFoc(e_.ParamCourant.VitessesFoc(n), periode));
    // Milliseconds cannot be turned into a count with a period of 0, so the stored count is left
    // alone and the box is only marked.
    if (periode == 0)
        c_.Marque("EditMaintienFoc", VerdictMaintienPeriodeNulle(e_.ParamCourant.MaintienFoc()));
    else
        MaintienFoc();
}

void GestionnairesFenetre::MaintienFoc() {
    BlocParametres& b = e_.ParamCourant;
    const auto l = LitMaintien(c_.Texte("EditMaintienFoc"), b.PeriodeTimer(), b.MaintienFoc());
    if (l.valeur) b.SetMaintienFoc(static_cast<std::uint8_t>(*l.valeur));
    c_.Marque("EditMaintienFoc", l.verdict);
}

// A text with no number leaves the field as it is; it occurs while the user retypes.
template <class T>
void GestionnairesFenetre::EntierBloc(const std::string& id, Limite limite,
                                      T (BlocParametres::*lit)() const,
                                      void (BlocParametres::*set)(T)) {
    const auto l = LitEntierChamp(c_.Texte(id), limite, (e_.ParamCourant.*lit)());
    // The cast narrows silently, so the limit given by the caller must keep the value within T.
    // Both accessors share T, which makes a getter and setter of different widths fail to compile.
    if (l.valeur) (e_.ParamCourant.*set)(static_cast<T>(*l.valeur));
    c_.Marque(id, l.verdict);
}

void GestionnairesFenetre::Pwm(int n) {
    const std::string id = EditPwm(n);
    const auto l = LitEntierChamp(c_.Texte(id), LimiteOctet, e_.ParamCourant.Pwm(n));
    if (l.valeur) e_.ParamCourant.SetPwm(n, static_cast<std::uint8_t>(*l.valeur));
    c_.Marque(id, l.verdict);
}

// Dec's third row holds the acceleration time, in whole seconds.
void GestionnairesFenetre::EditV3De() {
    const std::string id = EditV(Axe::De, 3);
    const auto l = LitAcceleration(c_.Texte(id), e_.ParamCourant.VitessesDe(3));
    c_.Marque(id, l.verdict);
    // Without a number the box keeps its mark and the byte its former value.
    if (!l.valeur) return;
    e_.ParamCourant.SetVitessesDe(3, static_cast<std::uint8_t>(*l.valeur));
    // Writing the bounded value runs this handler again, with the byte already stored; the verdict
    // that stays on the box is the one for "255".
    if (l.bornee) c_.Notifie(id, "255");
}

std::uint8_t GestionnairesFenetre::Vitesse(Axe axe, int n) const {
    return axe == Axe::AD ? e_.ParamCourant.VitessesAD(n) : e_.ParamCourant.VitessesDe(n);
}

void GestionnairesFenetre::SetVitesse(Axe axe, int n, std::uint8_t v) {
    if (axe == Axe::AD)
        e_.ParamCourant.SetVitessesAD(n, v);
    else
        e_.ParamCourant.SetVitessesDe(n, v);
}

// The box's count and half step, as the form model reads them.
LectureVitesseAxe GestionnairesFenetre::LitVitesse(Axe axe, int n) const {
    return LitVitesseAxe(c_.Texte(EditV(axe, n)), c_.Cochee(CaseDemiPas(axe, n)), Vitesse(axe, n));
}

void GestionnairesFenetre::LigneVitesse(Axe axe, int n) {
    const LectureVitesseAxe l = LitVitesse(axe, n);
    // The count is stored without its half-step flag first, and the complete byte only once the
    // factor is known. If the factor cannot be computed, the block therefore holds the bare count,
    // which is what the verdict below reports.
    SetVitesse(axe, n, l.cn);
    c_.Marque(EditV(axe, n), l.verdict);
    // The flag goes in after the factor, so the divisor never holds the box's flag.
    const bool demiPas = c_.Cochee(CaseDemiPas(axe, n));
    std::string facteur;
    try {
        // With neither row in half step, a V1 of 16 and a row of 32 give 0.50. V1's half step
        // comes from its check box, since the flag in its byte is ignored. A count of 0 throws.
        facteur = TexteFacteur(Vitesse(axe, 1), l.cn, demiPas, c_.Cochee(CaseDemiPas(axe, 1)));
    } catch (const ErreurVirgule&) {
        // Stopped before the flag: the box says what the byte holds.
        c_.Marque(EditV(axe, n), VerdictFacteurArrete(c_.Texte(EditV(axe, n)), demiPas, l.cn));
        // The factor display keeps its former text, and when VitesseV1 made the call, the rows
        // after this one are not recomputed.
        throw;
    }
    SetVitesse(axe, n, l.octet);
    c_.Affiche(EditX(axe, n), facteur);
}

void GestionnairesFenetre::VitesseV1(Axe axe) {
    const LectureVitesseAxe l = LitVitesse(axe, 1);
    // Stored before the loop, because LigneVitesse reads V1 back from the block for each factor.
    SetVitesse(axe, 1, l.octet);
    c_.Marque(EditV(axe, 1), l.verdict ? VerdictV1(axe) : l.verdict);
    // V1 relative to itself is 1 whatever its count, so nothing is divided here. The RA text is
    // padded to six characters, the Dec text is not.
    c_.Affiche(EditX(axe, 1), axe == Axe::AD ? Imprime("% 6.2f", 1.0) : std::string("1.00"));
    for (int n = 2; n <= 7; ++n) {
        if (!EstVitesseAxe(axe, n))
            EditV3De(); // the acceleration time sits in the declination table
        else
            LigneVitesse(axe, n);
    }
}

void GestionnairesFenetre::VitesseFoc(int n) {
    const std::string id = EditVFoc(n);
    BlocParametres& b = e_.ParamCourant;
    const LectureVitesseFoc l = LitVitesseFoc(c_.Texte(id), b.VitessesFoc(n));
    // The bounded text runs this handler a second time, nested. This pass then stores the same
    // byte and marks last, so the box keeps the verdict on what was typed.
    if (l.bornee) c_.Notifie(id, Imprime("%d", l.octet));
    b.SetVitessesFoc(n, l.octet);
    c_.Marque(id, l.verdict);
    c_.Affiche(EditMsFoc(n), TexteMsFoc(b.VitessesFoc(n), b.PeriodeTimer()));
}

// The block is taken by value because the handlers write to ParamCourant during the refresh; a
// reference to that same block would change under the later lines.
void GestionnairesFenetre::AfficheParametres(const BlocParametres a) {
    // The values are the project's own: nothing of them is stale.
    e_.rafraichit = true;
    e_.suiviAVerifier = {};
    e_.verdictLigneDe = {};
    // Clears the flag on every way out, including the ErreurVirgule that LigneVitesse rethrows. A
    // flag left set would silence SuitMecanique from then on.
    struct Fin {
        bool& drapeau;
        ~Fin() { drapeau = false; }
    } fin{e_.rafraichit};
    // Copied because the handler of Dec's first box reads the second one while it still shows its
    // former text, and may overwrite or clear the stored gearing before both are written.
    const std::optional<MecaniqueAxe> de = e_.MecaniqueDe;
    // "%ld" prints the unsigned 32-bit values as signed ones.
    c_.Notifie("EditFrequenceQuartz", Imprime("%ld", static_cast<std::int32_t>(e_.FrequenceQuartz)));
    c_.Notifie("EditDureeTour", Imprime("%f", static_cast<double>(e_.DureeTour)));
    c_.Notifie("EditPasParTour", Imprime("%ld", static_cast<std::int32_t>(e_.PasParTour)));
    // Dec's own gearing, its worm period in a text that reads back to the same float; geared
    // like RA, RA's boxes gave it their texts.
    if (de) {
        e_.MecaniqueDe = de;
        c_.Notifie("EditDureeTourDe", TexteDureeTour(de->DureeTour));
        c_.Notifie("EditPasParTourDe", Imprime("%u", de->PasParTour));
    }
    // Has to follow the quartz, whose handler empties this box.
    c_.Notifie("EditPeriodeTimer", Imprime("%ld", static_cast<std::int32_t>(a.PeriodeTimer())));
    c_.Notifie("EditJeuAD", Imprime("%d", a.JeuAD()));
    c_.Notifie("EditJeuDe", Imprime("%d", a.JeuDe()));
    c_.Notifie("EditPasParTranche", Imprime("%d", a.PasParTranche()));
    c_.Notifie("EditTranchePec", Imprime("%d", a.TranchesPec()));
    // V1 last in each column: its cascade recomputes the other rows with the final V1.
    constexpr int ordre[7] = {2, 3, 4, 5, 6, 7, 1};
    // Right ascension: boxes before texts; declination: texts before boxes.
    for (int n : ordre)
        c_.Coche(CaseDemiPas(Axe::AD, n), a.VitessesAD(n) & DemiPas);
    // The byte is split between two controls: 0x90 checks the box and shows 16.
    for (int n : ordre)
        c_.Notifie(EditV(Axe::AD, n), Imprime("%d", a.VitessesAD(n) & 0x7F));
    // Row 3 is shown whole, since an acceleration time may use all eight bits; masking would turn
    // 200 into 72.
    for (int n : ordre)
        c_.Compare(EditV(Axe::De, n), Imprime("%d", EstVitesseAxe(Axe::De, n)
                                                        ? a.VitessesDe(n) & 0x7F
                                                        : a.VitessesDe(n)));
    // Row 3's box receives the top bit of the acceleration time too, but its handler reads just
    // the text, so the byte is unaffected.
    for (int n : ordre)
        c_.Coche(CaseDemiPas(Axe::De, n), a.VitessesDe(n) & DemiPas);
    for (int n : ordre)
        c_.Notifie(EditVFoc(n), Imprime("%d", a.VitessesFoc(n)));
    for (int n = 0; n <= 8; ++n)
        c_.Notifie(EditPwm(n), Imprime("%d", a.Pwm(n)));
    // Last: it uses the period that the working copy received above.
    c_.Notifie("EditMaintienFoc", TexteMaintienFoc(a.MaintienFoc(), e_.ParamCourant.PeriodeTimer()));
}

void GestionnairesFenetre::AppliqueLigneListe(const LigneChoisie& choisie) {
    const LigneAppliquee ligne = AppliqueLigne(choisie.P, choisie.l, Reglages());
    // The line's counts track, or Dec's is marked: nothing of the former gearing is stale.
    e_.suiviAVerifier = {};
    // Set before the boxes are written, because the V1 handlers started below consult it through
    // VerdictV1.
    e_.verdictLigneDe = ligne.verdictDe;
    c_.Notifie("EditPeriodeTimer", Imprime("%d", choisie.P));
    c_.Notifie(EditV(Axe::AD, 1), Imprime("%d", ligne.v1AD));
    c_.Notifie(EditV(Axe::De, 1), Imprime("%d", ligne.v1De));
    c_.Affiche("EditErreur", TexteErreur(choisie.E));
    c_.Affiche("EditVmax", TexteVmax(choisie.l));
    // Reads the period back from the block, so it must come after the period box has been written.
    c_.Affiche("EditPeriodeMax", TextePeriodeMax(e_.ParamCourant.PeriodeTimer()));
}

void GestionnairesFenetre::EcritMecanique(const MecaniquesCalculees& valeurs) {
    // Geared like RA, Dec's boxes follow RA's; its own values are judged against RA's new ones.
    if (!valeurs.De) e_.MecaniqueDe.reset();
    c_.Notifie("EditDureeTour", TexteDureeTour(valeurs.AD.DureeTour));
    c_.Notifie("EditPasParTour", Imprime("%u", valeurs.AD.PasParTour));
    if (valeurs.De) {
        // When Dec was geared like RA, the writes above copied RA's texts here; these two replace
        // them. The gearing is settled after the second, since the handler reads both boxes.
        c_.Notifie("EditDureeTourDe", TexteDureeTour(valeurs.De->DureeTour));
        c_.Notifie("EditPasParTourDe", Imprime("%u", valeurs.De->PasParTour));
    }
}

void GestionnairesFenetre::EcritCible(const Cible& cible, std::uint32_t octet) {
    switch (cible.genre) {
    case GenreCible::VitesseAxe:
        // The check box goes first so that the handler run by the text sees the final half step:
        // 0x90 checks the box, then types "16".
        c_.Coche(CaseDemiPas(cible.axe, cible.n), (octet & DemiPas) != 0);
        c_.Notifie(EditV(cible.axe, cible.n), Imprime("%u", octet & 0x7F));
        break;
    case GenreCible::VitesseFoc:
        c_.Notifie(EditVFoc(cible.n), Imprime("%u", octet));
        break;
    case GenreCible::Jeu:
        c_.Notifie(cible.axe == Axe::De ? "EditJeuDe" : "EditJeuAD", Imprime("%u", octet));
        break;
    case GenreCible::Maintien:
        // The box shows milliseconds: the count's, as the refresh writes them.
        c_.Notifie("EditMaintienFoc",
                   Rogne(TexteMaintienFoc(static_cast<std::uint8_t>(octet),
                                          e_.ParamCourant.PeriodeTimer())));
        break;
    }
}

} // namespace q7
