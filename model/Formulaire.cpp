// The form model: readers of the boxes' texts, with their verdicts.
#include "model/Formulaire.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Cibles.h"
#include "model/Conversions.h"
#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// The six blanks of isspace in the C locale, spelled out so that the answer depends neither on the
// current locale nor on the sign of char.
bool EstBlanc(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool EstChiffre(char c) { return c >= '0' && c <= '9'; }

// How a text reads as one number: where the number the scanner takes starts and ends in
// the whole text, and whether it is the whole text (blanks aside) within the 19 characters
// read. `exact`: an integer's value, none beyond the 64-bit range.
struct Forme {
    // Offsets into the whole text, fin just past the last character taken. They are equal when no
    // digit was found, which makes the quoted part empty.
    std::size_t debut = 0, fin = 0;
    bool entiere = false;
    // It can hold a value while `entiere` is false: "12abc" gives 12, and a text without a digit
    // gives 0. Callers test `entiere` first. It stays empty for a real.
    std::optional<std::int64_t> exact;
};

// Follows the path of a number scanner without computing a real's value: blanks, one sign, digits,
// then for `reel` a fraction and an exponent. The value that is stored comes from LitEntier or
// LitReel; this result only serves to judge the text.
Forme FormeDe(std::string_view t, bool reel) {
    Forme f;
    std::size_t i = 0;
    while (i < t.size() && EstBlanc(t[i]))
        ++i;
    // Taken after the blanks but before the sign, so a quoted beginning shows its sign.
    f.debut = i;
    bool negatif = false;
    // The comparison reads the sign and the increment then steps past it, for '+' as for '-'.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negatif = t[i++] == '-';
    std::uint64_t v = 0;
    bool deborde = false;
    std::size_t chiffres = 0;
    for (; i < t.size() && EstChiffre(t[i]); ++i, ++chiffres) {
        // Tested before the multiplication: up to 1844674407370955160, v * 10 + 9 still fits in 64
        // bits. Past that v may wrap, but the loop goes on because the end of the digits is still
        // needed, and `deborde` keeps the wrapped value out of `exact`.
        if (v > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) deborde = true;
        v = v * 10 + static_cast<std::uint64_t>(t[i] - '0');
    }
    if (reel) {
        if (i < t.size() && t[i] == '.')
            for (++i; i < t.size() && EstChiffre(t[i]); ++i)
                ++chiffres;
        // An exponent counts only after a digit, and only when it has a digit of its own. In "2e+"
        // the number therefore ends after the 2, and the text is not whole.
        if (chiffres > 0 && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
            std::size_t j = i + 1;
            if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
            if (j < t.size() && EstChiffre(t[j])) {
                while (j < t.size() && EstChiffre(t[j]))
                    ++j;
                i = j;
            }
        }
    }
    // A lone sign or point is no number: the end falls back to the start.
    f.fin = chiffres == 0 ? f.debut : i;
    std::size_t k = f.fin;
    while (k < t.size() && EstBlanc(t[k]))
        ++k;
    // The limit applies to the end of the number, leading blanks included, while trailing blanks
    // may run past it. Twenty blanks before "5" make the text not whole.
    f.entiere = chiffres > 0 && k == t.size() && f.fin <= LongueurLue;
    constexpr std::uint64_t Max = std::numeric_limits<std::int64_t>::max();
    // v is checked against the signed maximum before the casts, so neither the conversion nor the
    // negation can overflow. The magnitude 2^63 is left out, even with a minus sign.
    if (!reel && !deborde && v <= Max)
        f.exact = negatif ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    return f;
}

Verdict Tenu() { return {}; }

Verdict NonTenu(const std::string& cause, const std::string& lu) {
    return {false, Imprime(Traduit("%s : le contrôleur lit %s"), cause, lu)};
}

// Quotes what was taken of the number, cut at the characters read: "12abc" quotes "12", and a
// number of 25 digits typed without blanks quotes its first 19.
std::string CauseDebut(std::string_view texte, const Forme& f) {
    // After many blanks the number may start past the limit, so fin can be below f.debut. The test
    // below then gives length 0 instead of letting the unsigned subtraction wrap.
    const std::size_t fin = std::min(f.fin, LongueurLue);
    return Imprime(Traduit("seul le début « %s » du texte est lu"),
                   std::string(texte.substr(f.debut, fin > f.debut ? fin - f.debut : 0)));
}

// `plafond`: the caption's limit, or for a field whose caption shows none, 2 to the power of
// its width.
std::string CauseAuDela(std::uint64_t plafond, int bits) {
    return Imprime(Traduit("au-delà de la limite <%s, seuls les %d bits de poids faible restent"),
                   Imprime("%llu", static_cast<unsigned long long>(plafond)), bits);
}

const char* CauseNegatif() { return Traduit("négatif, gardé en complément à deux"); }

Verdict SansNombre(const std::string& garde) {
    return {false, Imprime(Traduit("aucun nombre : l'image garde %s"), garde)};
}

// The verdict of a whole number read for a field of `l.bits` bits whose caption shows
// `l.limite`: what is not the number typed, or beyond the caption, is said with `lu`.
Verdict VerdictEntier(std::string_view texte, Limite l, const std::string& lu) {
    const Forme f = FormeDe(texte, false);
    // The order of the tests matters: `exact` describes the typed number only once the text is
    // known to be whole.
    if (!f.entiere) return NonTenu(CauseDebut(texte, f), lu);
    // Before the ceiling, because the cast to unsigned below would turn -1 into a huge value and
    // blame the limit instead of the sign.
    if (f.exact && *f.exact < 0) return NonTenu(CauseNegatif(), lu);
    // The one shifted has 64 bits, so a width of 32 gives 4294967296 rather than an undefined
    // shift.
    const std::uint64_t plafond = l.limite ? l.limite : std::uint64_t{1} << l.bits;
    // An empty `exact` here means a number too large for 64 bits, hence beyond the ceiling too.
    // With LimiteOctet, "300" is at or above 256 and is refused, the caller giving "44" as what is
    // read.
    if (!f.exact || static_cast<std::uint64_t>(*f.exact) >= plafond)
        return NonTenu(CauseAuDela(plafond, l.bits), lu);
    return Tenu();
}

// The low `bits` bits of v in two's complement: -1 on 8 bits gives 255, 70000 on 16 bits gives
// 4464. A width of 32 returns early because shifting a 32-bit one by 32 is undefined.
std::uint32_t Garde(std::int32_t v, int bits) {
    const auto u = static_cast<std::uint32_t>(v);
    return bits >= 32 ? u : u & ((std::uint32_t{1} << bits) - 1);
}

// The byte as the controller takes it, the flag separated from the count: 161 reads as 33 with the
// half step.
std::string LuAxe(std::uint8_t octet) {
    return octet & DemiPas ? Imprime(Traduit("%d avec le demi-pas"), octet & 0x7F)
                           : Imprime("%d", octet);
}

} // namespace

// The value comes from LitEntier and the verdict from FormeDe, which sees the same text again.
// Each refusal ends with the byte really saved, so `octet` must be complete before any verdict is
// made.
LectureVitesseAxe LitVitesseAxe(std::string_view texte, bool demiPas, std::uint8_t stocke) {
    LectureVitesseAxe l{};
    const auto v = LitEntier(texte);
    // Without a number, the byte stays, less the flag its box added.
    l.cn = v ? Bas8(*v) : demiPas ? static_cast<std::uint8_t>(stocke & 0x7F) : stocke;
    // The box can only add the flag. Unticked, a count typed from 128 to 255 keeps the bit it
    // already carries: "200" saves 200, which reads as 72 with the half step.
    l.octet = static_cast<std::uint8_t>(demiPas ? l.cn | DemiPas : l.cn);
    if (!v) {
        l.verdict = SansNombre(LuAxe(l.octet));
        return l;
    }
    const Forme f = FormeDe(texte, false);
    // From the widest cause to the narrowest. The last case, 128 to 255, loses no bit, so it has a
    // reason of its own; "300" falls in the case before, and its low 8 bits leave 44.
    if (!f.entiere)
        l.verdict = NonTenu(CauseDebut(texte, f), LuAxe(l.octet));
    else if (f.exact && *f.exact < 0)
        l.verdict = NonTenu(CauseNegatif(), LuAxe(l.octet));
    else if (!f.exact || *f.exact > 255)
        l.verdict = NonTenu(CauseAuDela(LimiteCompteAxe.limite, 8), LuAxe(l.octet));
    else if (*f.exact >= LimiteCompteAxe.limite)
        l.verdict = NonTenu(Traduit("un compte de 128 à 255 met le demi-pas"), LuAxe(l.octet));
    return l;
}

// A fault of the text itself comes first. Only a text that is held gets the half-step reason, and
// only with the box ticked. `stocke` is quoted as what the controller reads, so it must be the
// byte as it stands after the window stopped.
Verdict VerdictFacteurArrete(std::string_view texte, bool demiPas, std::uint8_t stocke) {
    // Read as if unticked: the flag never reached the byte.
    const Verdict v = LitVitesseAxe(texte, false, stocke).verdict;
    if (!v || !demiPas) return v;
    return NonTenu(Traduit("un compte de 0 arrête la fenêtre avant le demi-pas de sa case"),
                   LuAxe(stocke));
}

LectureVitesseFoc LitVitesseFoc(std::string_view texte, std::uint8_t stocke) {
    // Starts from the stored byte, so a text without a number leaves it unchanged.
    LectureVitesseFoc l{stocke, false, {}};
    const auto v = LitEntier(texte);
    if (!v) {
        l.verdict = SansNombre(Imprime("%d", stocke));
    } else if (*v > 255) {
        // The box then shows "255", which is what is stored.
        l.octet = 255;
        // The verdict stays the default, held, because the rewritten box and the byte agree.
        l.bornee = true;
    } else {
        // Only values up to 255 reach this line. A negative one keeps its low 8 bits, -1 giving
        // 255, and VerdictEntier names the sign as the cause.
        l.octet = Bas8(*v);
        l.verdict = VerdictEntier(texte, LimiteOctet, Imprime("%d", l.octet));
    }
    return l;
}

LectureEntier LitEntierChamp(std::string_view texte, Limite limite, std::uint32_t stocke) {
    const auto v = LitEntier(texte);
    // An empty value tells the caller to leave the block alone; `stocke` serves only for the
    // message.
    if (!v) return {std::nullopt, SansNombre(Imprime("%u", stocke))};
    const std::uint32_t garde = Garde(*v, limite.bits);
    // The value is returned even when it is not held: "70000" with LimiteMot gives 4464 and a
    // verdict that says so.
    return {garde, VerdictEntier(texte, limite, Imprime("%u", garde))};
}

LectureEntier LitAcceleration(std::string_view texte, std::uint8_t stocke) {
    const auto v = LitEntier(texte);
    if (!v) return {std::nullopt, SansNombre(Imprime("%d", stocke))};
    const std::uint8_t garde = Bas8(*v);
    // Above 255 the box is rewritten "255" and 255 stored: held once rewritten.
    if (*v > 255) return {255, Tenu(), true};
    // Here the value is at most 255, so what remains to refuse is a negative number or a text that
    // is not one whole number.
    return {garde, VerdictEntier(texte, LimiteOctet, Imprime("%d", garde))};
}

// The text is turned into a count of periods, and the verdict is made on that count before it is
// cut to a byte. At 708279 ns, "3.54" is 4.998 periods, stored as 5.
LectureEntier LitMaintien(std::string_view texte, std::uint32_t periodeNs, std::uint8_t stocke) {
    auto lu = [periodeNs](std::uint8_t compte) {
        std::string ms = TexteMaintienFoc(compte, periodeNs);
        // Removes leading blanks so that the duration sits right after the parenthesis in the
        // message.
        ms.erase(0, ms.find_first_not_of(' '));
        return Imprime(TraduitPluriel("%d IT (%s ms)", "%d IT (%s ms)", compte), compte, ms);
    };
    const auto ms = LitReel(texte);
    // Returns before CompteDepuisMs, so a text without a number is not converted into a count.
    if (!ms) return {std::nullopt, SansNombre(lu(stocke))};
    const std::int64_t compte = CompteDepuisMs(*ms, periodeNs);
    // Keeps the low 8 bits, while `compte` stays whole for the tests below: 300 periods store 44
    // and are reported as beyond 256.
    const auto garde = static_cast<std::uint8_t>(compte);
    LectureEntier l{garde, Tenu()};
    const Forme f = FormeDe(texte, true);
    if (!f.entiere)
        l.verdict = NonTenu(CauseDebut(texte, f), lu(garde));
    else if (compte < 0)
        l.verdict = NonTenu(CauseNegatif(), lu(garde));
    else if (compte > 255)
        l.verdict = NonTenu(CauseAuDela(256, 8), lu(garde));
    return l;
}

// Unlike a missing number, a number followed by other text, or one too large, still gives its
// value to the project. The verdict shows that value as the float holds it, not as it was typed.
LectureReel LitReelChamp(std::string_view texte) {
    const auto v = LitReel(texte);
    if (!v)
        return {std::nullopt,
                {false, Traduit("aucun nombre : le projet garde la valeur "
                                "précédente")}};
    const Forme f = FormeDe(texte, true);
    if (!f.entiere)
        return {v,
                {false, Imprime(Traduit("%s : le projet garde %s"), CauseDebut(texte, f),
                                Imprime("%f", static_cast<double>(*v)))}};
    // A finite number typed beyond the float's range becomes infinite.
    if (std::isinf(*v))
        return {v, {false, Imprime(Traduit("au-delà de la plage d'un float 32 bits : le projet "
                                           "garde %s"),
                                   Imprime("%f", static_cast<double>(*v)))}};
    return {v, Tenu()};
}

Verdict VerdictMaintienPeriodeNulle(std::uint8_t compte) {
    return NonTenu(Traduit("la période d'IT est 0 : la durée ne peut être convertie"),
                   Imprime(TraduitPluriel("%d IT, converti avec l'ancienne période",
                                          "%d IT, converti avec l'ancienne période", compte),
                           compte));
}

LectureEntier MaintienApresPeriode(std::uint8_t compte, std::uint32_t ancienneNs,
                                   std::uint32_t nouvelleNs) {
    // Tested first because LitMaintien throws on a period of 0.
    if (nouvelleNs == 0) return {compte, VerdictMaintienPeriodeNulle(compte)};
    // Goes through the text the box showed, so the rounding is that of a user typing it again.
    // With 5 periods of 708279 ns the box shows 3.54 ms; at 354139 ns that text gives 9.996, hence
    // 10.
    return LitMaintien(TexteMaintienFoc(compte, ancienneNs), nouvelleNs, compte);
}

} // namespace q7

namespace q7 {

std::optional<long double> PeriodeMicropasNs(const ReglagesMecaniques& reglages, Axe axe) {
    const MecaniqueAxe m = reglages.Mecanique(axe);
    const long double duree = m.DureeTour;
    // Guards the division and keeps an infinite, NaN, zero or negative duration from reaching the
    // tracking functions.
    if (m.PasParTour == 0 || !std::isfinite(duree) || !(duree > 0)) return std::nullopt;
    // With 598.361816 s and 25600 microsteps a turn, the result is about 23373508.4 ns.
    return duree * 1e9L / m.PasParTour;
}

// Fills both axes' microsteps first, because the speeds are computed from them. What cannot be
// computed stays empty, and the text functions choose their wording from that.
ResumeCiel CalculeResume(const BlocParametres& b, const ReglagesMecaniques& r) {
    ResumeCiel c;
    // Plain doubles: a summary for reading, not a value stored anywhere.
    const double periodeS = static_cast<double>(b.PeriodeTimer()) * 1e-9;
    // The index De = 1, AD = 0 must match ResumeCiel::Micropas. A worm turn moves the axis by
    // duree / JourSideralSecondes of a turn of 1296000 arc-seconds; 598.361816 s over 25600
    // microsteps gives about 0.3516 arc-second.
    for (const Axe a : {Axe::AD, Axe::De}) {
        const MecaniqueAxe m = r.Mecanique(a);
        const double duree = static_cast<double>(m.DureeTour);
        if (m.PasParTour != 0 && std::isfinite(duree) && duree > 0)
            c.arcsecParMicropas[a == Axe::De] = 1296000.0 * duree / JourSideralSecondes / m.PasParTour;
    }
    auto axe = [&](std::uint8_t octet, Axe a) -> std::optional<VitesseCiel> {
        if (!c.Micropas(a)) return std::nullopt;
        return VitesseAxeCiel(octet, periodeS, *c.Micropas(a));
    };
    for (int n = 1; n <= 7; ++n) {
        c.AD[n] = axe(b.VitessesAD(n), Axe::AD);
        if (EstVitesseAxe(Axe::De, n)) c.De[n] = axe(b.VitessesDe(n), Axe::De);
        // A count or a period of 0 gives 0 ms, and then no rate, which avoids the division. A
        // count of 33 at 708279 ns gives 23.37 ms and 42.8 pulses a second.
        const double ms = b.VitessesFoc(n) * periodeS * 1e3;
        c.Foc[n] = {ms, ms > 0 ? std::optional<double>(1000.0 / ms) : std::nullopt};
    }
    // Adding 1u widens the byte first, so 255 gives 256 slices instead of wrapping to 0. With 100
    // microsteps a slice that makes 25600.
    c.microPasPec = std::uint64_t{b.TranchesPec() + 1u} * b.PasParTranche();
    // An exact comparison with AD's gearing; De's plays no part.
    c.pecCouvreUnTour = c.microPasPec == r.PasParTour;
    return c;
}

std::optional<VitesseCiel> VitesseAxeCiel(std::uint8_t octet, double periodeS,
                                          double arcsecParMicropas) {
    constexpr double ArcsecSiderales = 1296000.0 / JourSideralSecondes;
    const int compte = octet & 0x7F;
    // Both values divide below, so this test must come first.
    if (compte == 0 || !(periodeS > 0)) return std::nullopt;
    // One pulse every `compte` periods, worth 8 microsteps with the flag. A count of 33 at 708279
    // ns gives 42.78 microsteps a second; at 0.3516 arc-second each, that is 15.04 arc-seconds a
    // second, 1.00 times sidereal.
    const double micropasS = ((octet & DemiPas) ? 8.0 : 1.0) / (compte * periodeS);
    const double arcsec = micropasS * arcsecParMicropas;
    return VitesseCiel{arcsec / ArcsecSiderales, arcsec, arcsec / 3600.0};
}

namespace {

// Not translated: it builds the row names of the show form, such as CielDe[2].
const char* NomAxe(Axe axe) { return axe == Axe::De ? "De" : "AD"; }
// The axis as a sentence names it: "RA" and "Dec" in English.
const char* AxeDit(Axe axe) { return Traduit(axe == Axe::De ? N_("De") : N_("AD")); }

} // namespace

CompteSuivi CompteSuiviAxe(const ReglagesMecaniques& reglages, Axe axe, std::uint32_t periodeNs) {
    CompteSuivi c;
    const auto t = PeriodeMicropasNs(reglages, axe);
    // The count stays 0 here, which cannot be mistaken for a real one since the results below are
    // at least 1.
    if (!t || periodeNs == 0) {
        c.verdict = {false, Imprime(Traduit("la mécanique %s ne donne pas de période de µpas : "
                                            "aucun compte ne suit le sidéral"),
                                    AxeDit(axe))};
        return c;
    }
    const long double ideal = *t / periodeNs;
    const long double plusProche = std::floor(ideal + 0.5L);
    // Compared while still a long double, before the value is narrowed to a byte. From 128 up the
    // count given is 127, the largest below the limit, with a verdict that is not held.
    if (plusProche >= LimiteCompteAxe.limite) {
        c.compte = LimiteCompteAxe.limite - 1;
        c.verdict = {false, Imprime(Traduit("la mécanique %s demande %s IT par µpas à cette "
                                            "période, au-delà de la limite <128 : la case garde "
                                            "%d"),
                                    AxeDit(axe), Imprime("%.0Lf", plusProche), c.compte)};
        return c;
    }
    // A period more than twice the microstep's rounds to 0, which would mean a stop. The count
    // becomes 1 instead, and the error computed below then refuses it.
    c.compte = static_cast<std::uint8_t>(std::max(plusProche, 1.0L));
    // Relative error of the whole count: 33 x 708279 ns against 23373508.4 ns is about -0.0013 %,
    // well within the bound.
    const long double ecart = c.compte * static_cast<long double>(periodeNs) / *t - 1;
    if (std::fabs(ecart) > EcartSuiviMax)
        c.verdict = {false, Imprime(TraduitPluriel("%d IT par µpas suivent la mécanique %s à "
                                                   "%+.3f%% du sidéral, au-delà de 0.05%%",
                                                   "%d IT par µpas suivent la mécanique %s à "
                                                   "%+.3f%% du sidéral, au-delà de 0.05%%",
                                                   c.compte),
                                    c.compte, AxeDit(axe), static_cast<double>(100 * ecart))};
    return c;
}

Verdict VerdictSuivi(const BlocParametres& b, const ReglagesMecaniques& r, Axe axe) {
    const std::uint8_t octet = axe == Axe::De ? b.VitessesDe(1) : b.VitessesAD(1);
    const int compte = octet & 0x7F;
    const auto t = PeriodeMicropasNs(r, axe);
    // A count or a period of 0 has marks of its own.
    if (!t || compte == 0 || b.PeriodeTimer() == 0) return {};
    // The time a single microstep takes: a half-step pulse covers 8, so its interval is divided by
    // 8.
    const long double micropas = compte * static_cast<long double>(b.PeriodeTimer()) /
                                 ((octet & DemiPas) ? 8 : 1);
    // Positive when the microstep lasts too long, so the axis runs slow: a count of 34 at 708279
    // ns gives about +3.029 %.
    const long double ecart = micropas / *t - 1;
    if (std::fabs(ecart) <= EcartSuiviMax) return {};
    return {false, Imprime(Traduit("ne suit plus le sidéral avec la mécanique %s : écart "
                                   "%+.3f%%, au-delà de 0.05%% ; appliquez une ligne de la liste"),
                           AxeDit(axe), static_cast<double>(100 * ecart))};
}

std::string TexteVitesseCiel(const std::optional<VitesseCiel>& v) {
    if (!v) return Traduit("arrêt (compte 0)");
    return Imprime(Traduit("%.2f x sidéral, %.2f\"/s, %.4f °/s"), v->sideral, v->arcsecS,
                   v->degresS);
}

std::string TexteVitesseFocus(const VitesseFocus& v) {
    if (!v.impulsionsS) return Traduit("arrêt (compte 0)");
    return Imprime(Traduit("%.2f ms entre deux impulsions, %.1f impulsions/s"), v.ms,
                   *v.impulsionsS);
}

std::string TexteMicropas(const ResumeCiel& r, Axe axe) {
    // The two literals are marked with N_ because Traduit receives the result of a choice, not a
    // literal that can be extracted.
    if (!r.Micropas(axe))
        return Traduit(axe == Axe::De ? N_("inconnu (DureeTourDe ou PasParTourDe)")
                                      : N_("inconnu (DureeTour ou PasParTour)"));
    return Imprime(Traduit("%.4f\" par µpas"), *r.Micropas(axe));
}

std::string TextePec(const ResumeCiel& r, std::uint32_t pasParTour) {
    // 256 x 65535 at most: a count within unsigned long even where it has 32 bits.
    const auto total = static_cast<unsigned long long>(r.microPasPec);
    if (r.pecCouvreUnTour)
        return Imprime(
            TraduitPluriel("(TranchesPec + 1) x PasParTranche = %llu µpas, un tour de vis",
                           "(TranchesPec + 1) x PasParTranche = %llu µpas, un tour de vis",
                           static_cast<unsigned long>(total)),
            total);
    return Imprime(TraduitPluriel("(TranchesPec + 1) x PasParTranche = %llu µpas, mais un tour de "
                                  "vis en compte %u",
                                  "(TranchesPec + 1) x PasParTranche = %llu µpas, mais un tour de "
                                  "vis en compte %u",
                                  static_cast<unsigned long>(total)),
                   total, pasParTour);
}

namespace {

// The window's caption of a speed row; hidden rows show none.
const char* NomLigne(int n) {
    // Source strings only, translated at each call. n is an index from 1 to 7, so the empty entry
    // 0 just keeps the numbering of the speeds.
    static const char* const noms[8] = {"",          N_("Suivi (1X)"), N_("Autoguidage"),
                                        N_("V3"),     N_("V4 (Find)"), N_("V5 (Slew/Backslash)"),
                                        N_("V6"),     N_("Maximale")};
    return Traduit(noms[n]);
}
// For the rows of AD and De. Focus hides row 2 as well and has its own test in LignesResume.
bool LigneCachee(int n) { return n >= 3 && n <= 6; }

} // namespace

std::string TexteTranchePec(const BlocParametres& b, const ReglagesMecaniques& r) {
    const ResumeCiel c = CalculeResume(b, r);
    const auto t = PeriodeMicropasNs(r, Axe::AD);
    if (!t || !c.Micropas(Axe::AD)) return Traduit("inconnue (DureeTour ou PasParTour)");
    // The default 45 microsteps last 45 x 23373508.4 ns, shown as 1.05 s, and cover 15.8
    // arc-seconds.
    return Imprime(TraduitPluriel("%u µpas : %.2f s de suivi, %.1f\"",
                                  "%u µpas : %.2f s de suivi, %.1f\"", b.PasParTranche()),
                   b.PasParTranche(), static_cast<double>(b.PasParTranche() * *t * 1e-9L),
                   b.PasParTranche() * *c.Micropas(Axe::AD));
}

namespace {

// The PEC check in the window's words: its slices, not its fields' names.
std::string TextePecFenetre(const BlocParametres& b, const ResumeCiel& c, std::uint32_t pasParTour) {
    const unsigned tranches = b.TranchesPec() + 1u;
    const unsigned pas = b.PasParTranche();
    const auto total = static_cast<unsigned long long>(c.microPasPec);
    // Two counts, each with its own form: the sentence is made of its two halves.
    const std::string tranche =
        Imprime(TraduitPluriel("%u µpas par tranche", "%u µpas par tranche", pas), pas);
    const std::string somme =
        Imprime(TraduitPluriel("%llu µpas", "%llu µpas", static_cast<unsigned long>(total)), total);
    if (c.pecCouvreUnTour)
        // Translators: slices x "16 microsteps a slice" = "64 microsteps".
        return Imprime(Traduit("%u x %s = %s, un tour de vis"), tranches, tranche, somme);
    // Translators: slices x "16 microsteps a slice" = "64 microsteps", then a worm turn's.
    return Imprime(Traduit("%u x %s = %s, mais un tour de vis en compte %u"), tranches, tranche,
                   somme, pasParTour);
}

} // namespace

std::vector<LigneResume> LignesResume(const BlocParametres& b, const ReglagesMecaniques& r,
                                      NomsResume noms) {
    const ResumeCiel c = CalculeResume(b, r);
    const bool show = noms == NomsResume::Show;
    // The window's words name the row already.
    auto Cachee = [show](int n) {
        return show ? Imprime(Traduit(" (%s, ligne cachée dans la fenêtre)"), NomLigne(n))
                    : std::string(Traduit(" (ligne cachée)"));
    };
    std::vector<LigneResume> lignes;
    for (const Axe axe : {Axe::AD, Axe::De})
        for (int n = 1; n <= 7; ++n) {
            // De[3] holds the acceleration time and gets no row.
            if (!EstVitesseAxe(axe, n)) continue;
            std::string valeur = TexteVitesseCiel(axe == Axe::AD ? c.AD[n] : c.De[n]);
            if (LigneCachee(n)) valeur += Cachee(n);
            // The X displays are multiples of V1: said when V1 itself is off.
            if (n == 1)
                if (const Verdict v = VerdictSuivi(b, r, axe); !v) valeur += Traduit(" ; ") + v.raison;
            lignes.push_back({show ? Imprime("Ciel%s[%d]", NomAxe(axe), n)
                                   : Imprime(Traduit("%s, %s"), NomLigne(n), AxeDit(axe)),
                              valeur});
        }
    for (int n = 1; n <= 7; ++n) {
        std::string valeur = TexteVitesseFocus(c.Foc[n]);
        // A wider range than LigneCachee: focus shows only rows 1 and 7.
        if (n >= 2 && n <= 6) valeur += Cachee(n);
        lignes.push_back(
            {show ? Imprime("CielFoc[%d]", n) : Imprime(Traduit("%s, Foc"), NomLigne(n)), valeur});
    }
    lignes.push_back({show ? "Micropas" : Traduit("Taille d'un µpas, AD"), TexteMicropas(c, Axe::AD)});
    lignes.push_back({show ? "MicropasDe" : Traduit("Taille d'un µpas, De"), TexteMicropas(c, Axe::De)});
    lignes.push_back({show ? "Pec" : Traduit("Découpage PEC"),
                      show ? TextePec(c, r.PasParTour) : TextePecFenetre(b, c, r.PasParTour)});
    lignes.push_back({show ? "TranchePec" : Traduit("Une tranche PEC"), TexteTranchePec(b, r)});
    return lignes;
}

std::string TexteResume(const BlocParametres& b, const ReglagesMecaniques& r, NomsResume noms) {
    std::string t;
    // The show form pads names to a fixed column and is not translated; the window form takes its
    // separator from the translation.
    for (const LigneResume& l : LignesResume(b, r, noms))
        t += (noms == NomsResume::Show ? Imprime("%-17s", l.nom) + l.valeur
                                       : Imprime(Traduit("%s : %s"), l.nom, l.valeur)) +
             '\n';
    return t;
}

std::optional<ChoixVitesse> VitesseDepuisFacteur(double facteur, std::uint32_t periodeNs,
                                                 const ResumeCiel& resume, Axe axe) {
    // Written as a negation so that NaN is refused too.
    if (!(facteur > 0) || !std::isfinite(facteur)) return std::nullopt;
    Cible c;
    c.genre = GenreCible::VitesseAxe;
    c.axe = axe;
    c.valeur = facteur;
    const auto a = AtteintCible(c, periodeNs, resume);
    if (!a) return std::nullopt;
    // The byte reached is split into count and flag; the factor and its error are those of this
    // rounded speed, not of the one asked for.
    return ChoixVitesse{static_cast<std::uint8_t>(a->octet & 0x7F), (a->octet & DemiPas) != 0,
                        a->valeur, a->ecart};
}

std::optional<std::uint16_t> JeuDepuisArcsec(double arcsec, const ResumeCiel& resume, Axe axe) {
    const auto& taille = resume.Micropas(axe);
    // An angle of 0 is accepted and gives 0 microsteps; negative and NaN are refused.
    if (!taille || !(arcsec >= 0) || !std::isfinite(arcsec)) return std::nullopt;
    const double micropas = std::round(arcsec / *taille);
    // Checked before the cast, since converting a double out of range to 16 bits is undefined.
    // With microsteps of 0.3516 arc-second, 30 arc-seconds give 85.3, hence 85.
    if (micropas > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(micropas);
}


} // namespace q7
