// Each field's rules, for the window and the companion alike: how its text becomes bytes,
// how bytes become the texts shown, the limit its caption shows, and whether what the box
// shows is what the controller will do with the saved bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/BlocParametres.h"

namespace q7 {

// Held as shown, or not, and why: one line in the user's language that ends with what
// the controller reads ("un compte de 128 à 255 met le demi-pas : le contrôleur lit 34
// avec le demi-pas").
struct Verdict {
    bool tenu = true;
    std::string raison;
    explicit operator bool() const { return tenu; }
};

// The limit a field's caption shows ("<128" over the axis counts): the values from 0 to
// limite - 1 are held as typed; 0 for a field whose caption shows none.
struct Limite {
    std::uint32_t limite;
    int bits; // width of the field: what a value beyond the limit keeps
};
inline constexpr Limite LimiteCompteAxe{128, 8};
inline constexpr Limite LimiteOctet{256, 8};
inline constexpr Limite LimiteMot{65536, 16};
inline constexpr Limite LimiteLong{0, 32};

// ---- Text to bytes. Every reader takes the box's text as typed (it reads the first 19
// characters, as the window's scanners do) and what the block holds now, which a text
// without a number leaves as it is. ----

// A speed box of an axis with its half-step box. `cn`: the byte before the box's flag (the
// low 8 bits of the count typed), which a row's factor divides by; `octet`: the byte saved.
struct LectureVitesseAxe {
    std::uint8_t cn;
    std::uint8_t octet;
    Verdict verdict;
};
LectureVitesseAxe LitVitesseAxe(std::string_view texte, bool demiPas, std::uint8_t stocke);

// A row's count of 0 stops the window at its factor, before the row's half step is stored:
// the verdict of what the byte then holds, the count alone.
Verdict VerdictFacteurArrete(std::string_view texte, bool demiPas, std::uint8_t stocke);

// A focus speed box: above 255 the window writes "255" back into the box (`bornee`).
struct LectureVitesseFoc {
    std::uint8_t octet;
    bool bornee = false;
    Verdict verdict;
};
LectureVitesseFoc LitVitesseFoc(std::string_view texte, std::uint8_t stocke);

// A whole number of the drive settings or of the mechanics ("%d"): the low `bits` of it.
struct LectureEntier {
    std::optional<std::uint32_t> valeur;
    Verdict verdict;
    bool bornee = false; // the acceleration time above 255: the box is to show "255"
};
LectureEntier LitEntierChamp(std::string_view texte, Limite limite, std::uint32_t stocke);

// The acceleration time: above 255 the window writes "255" back into the box.
LectureEntier LitAcceleration(std::string_view texte, std::uint8_t stocke);

// The focus pulse width typed in milliseconds, as a count of timer periods. Throws
// ErreurVirgule when the period is 0.
LectureEntier LitMaintien(std::string_view texte, std::uint32_t periodeNs, std::uint8_t stocke);

// The worm period ("%f" into a float): held when the text is one number, whole.
struct LectureReel {
    std::optional<float> valeur;
    Verdict verdict;
};
LectureReel LitReelChamp(std::string_view texte);

// ---- Derived values ----

// The focus pulse width once the timer period is 0: its milliseconds cannot be converted,
// and the count stays the one converted with the former period.
Verdict VerdictMaintienPeriodeNulle(std::uint8_t compte);

// The focus pulse width after a change of the timer period: the count that keeps the
// milliseconds its box showed with the former period, and its verdict (beyond 255 periods
// the low 8 bits stay). The count is unchanged when the new period is 0 (nothing can be
// converted, and that is its verdict).
LectureEntier MaintienApresPeriode(std::uint8_t compte, std::uint32_t ancienneNs,
                                   std::uint32_t nouvelleNs);

} // namespace q7

namespace q7 {

// ---- The project in the sky's units ----

// The mean sidereal day, in seconds: one worm turn is DureeTour seconds of it.
inline constexpr double JourSideralSecondes = 86164.0905;

// One axis speed as the controller runs it: the count (byte AND 0x7F) and the half step, a
// half-step pulse worth 8 microsteps, as the factor rule counts it. None for a count of 0.
struct VitesseCiel {
    double sideral;  // times the sidereal rate
    double arcsecS;  // arc-seconds per second
    double degresS;  // degrees per second
};
// A focus speed: the time between pulses and the pulses per second (none for a count of 0).
struct VitesseFocus {
    double ms;
    std::optional<double> impulsionsS;
};
struct ResumeCiel {
    // Each axis's microstep, from its own gearing, by Axe; none when a setting makes it
    // meaningless.
    std::optional<double> arcsecParMicropas[2];
    std::optional<VitesseCiel> AD[8], De[8]; // entries 1 to 7; De[3] is no speed
    VitesseFocus Foc[8];
    // PEC: (TranchesPec + 1) x PasParTranche against PasParTour.
    std::uint64_t microPasPec = 0;
    bool pecCouvreUnTour = false;

    const std::optional<double>& Micropas(Axe axe) const {
        return arcsecParMicropas[axe == Axe::De ? 1 : 0];
    }
};
ResumeCiel CalculeResume(const BlocParametres& bloc, const ReglagesMecaniques& reglages);
// One axis speed byte in the sky's units, with a timer period in seconds and the axis's
// microstep in arc-seconds: none for a count of 0 or a period of 0 or less.
std::optional<VitesseCiel> VitesseAxeCiel(std::uint8_t octet, double periodeS,
                                          double arcsecParMicropas);

// The texts of the summary, in the user's language: one speed ("0.50 x sidéral, 7.52"/s,
// 0.0021 °/s"), one focus speed, the PEC check.
std::string TexteVitesseCiel(const std::optional<VitesseCiel>& v);
std::string TexteVitesseFocus(const VitesseFocus& v);
std::string TexteMicropas(const ResumeCiel& r, Axe axe);
std::string TextePec(const ResumeCiel& r, std::uint32_t pasParTour);
// The whole summary, one line a value: named as show names it ("CielAD[2]", "Micropas",
// "Pec"), or in the window's words ("Autoguidage, AD"). Hidden rows say their role and that
// they are hidden; a V1 that does not track the sidereal rate says so.
enum class NomsResume { Show, Fenetre };
std::string TexteResume(const BlocParametres& bloc, const ReglagesMecaniques& reglages,
                        NomsResume noms = NomsResume::Show);
// The same, a row a line: what TexteResume joins as "nom : valeur" (in the window's words;
// the PEC check counts slices there, not fields).
struct LigneResume {
    std::string nom, valeur;
};
std::vector<LigneResume> LignesResume(const BlocParametres& bloc, const ReglagesMecaniques& reglages,
                                      NomsResume noms = NomsResume::Show);
// A PEC slice at the tracking rate: its duration in seconds and its angle in arc-seconds.
std::string TexteTranchePec(const BlocParametres& bloc, const ReglagesMecaniques& reglages);

// ---- Tracking: V1 of an axis against the microstep period of its own gearing ----

// The search's bound: V1 x PeriodeTimer within 0.05 % of the microstep period.
inline constexpr double EcartSuiviMax = 0.0005;

// The microstep period of an axis in ns, in extended precision; none when its gearing
// gives none (no microsteps, a worm period that is not a positive finite number).
std::optional<long double> PeriodeMicropasNs(const ReglagesMecaniques& reglages, Axe axe);

// The count of V1 for a timer period: the nearest whole number of periods to the axis's
// microstep period, and whether it is held: below 128 and within 0.05 % of it, else why
// not, with the limit.
struct CompteSuivi {
    std::uint8_t compte = 0; // low 8 bits of the nearest count (0 when none)
    Verdict verdict;
};
CompteSuivi CompteSuiviAxe(const ReglagesMecaniques& reglages, Axe axe, std::uint32_t periodeNs);

// Whether V1's stored byte still tracks the sidereal rate with these mechanics and period:
// held within 0.05 %, else the reason, with the error and the limit.
Verdict VerdictSuivi(const BlocParametres& bloc, const ReglagesMecaniques& reglages, Axe axe);

} // namespace q7

namespace q7 {

// ---- From a builder's targets ----

// The count and half step whose speed is nearest a wanted factor of the sidereal rate, as
// the controller runs it (a half-step pulse worth 8 microsteps), with the factor it gives and
// its relative error. None when no count from 1 to 127 can be computed (a factor of 0 or
// less, a period or a microstep of 0).
struct ChoixVitesse {
    std::uint8_t compte;
    bool demiPas;
    double facteur;
    double erreur; // obtained / wanted - 1
};
std::optional<ChoixVitesse> VitesseDepuisFacteur(double facteur, std::uint32_t periodeNs,
                                                 const ResumeCiel& resume, Axe axe);

// The backlash take-up in microsteps nearest an angle in arc-seconds: none beyond 65535 or
// when a microstep's size is unknown.
std::optional<std::uint16_t> JeuDepuisArcsec(double arcsec, const ResumeCiel& resume, Axe axe);

} // namespace q7
