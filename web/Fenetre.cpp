// The window's first controls in the page: the mechanics and the timer period with their
// marks, the candidate list and what applying a line sets. The rules are the core's, called
// as the window's handlers call them; the page's script only shows what these answer.
#include <optional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "model/BlocParametres.h"
#include "model/Formulaire.h"
#include "model/Guide.h"
#include "model/Nombres.h"
#include "model/Traduction.h"
#include "timing/Mecanique.h"
#include "timing/RechercheTimer.h"

using namespace q7;
using Json = nlohmann::json;

namespace {

// What the window holds behind these controls.
struct Fenetre {
    BlocParametres bloc = BlocParametres::ParDefaut();
    ReglagesMecaniques reglages = ReglagesMecaniques::ParDefaut();
    std::vector<std::string> lignes;
};
Fenetre fenetre;

// Each control, by the window's name, with the guide's entry that explains it.
struct Controle {
    const char* id;
    const char* fiche;
};
constexpr Controle Controles[] = {
    {"EditFrequenceQuartz", "FrequenceQuartz"},
    {"EditDureeTour", "DureeTour"},
    {"EditPasParTour", "PasParTour"},
    {"EditPerPas", "PeriodePas"},
    {"EditPeriodeTimer", "PeriodeTimer"},
    {"ListBoxValeurTimer", "Liste"},
    {"EditErreur", "Erreur"},
    {"EditVmax", "VitMax"},
    {"EditPeriodeMax", "PeriodeMax"},
};

std::string TextePeriodePas() {
    return TextePerPas(CalculePeriodePas(fenetre.reglages.DureeTour, fenetre.reglages.PasParTour));
}

void Marque(Json& r, const char* id, const Verdict& v) { r["marques"][id] = v ? "" : v.raison; }

// The period box read as its change handler reads it.
void LitPeriode(Json& r, const std::string& texte) {
    const auto l = LitEntierChamp(texte, LimiteLong, fenetre.bloc.PeriodeTimer());
    if (l.valeur) fenetre.bloc.SetPeriodeTimer(*l.valeur);
    Marque(r, "EditPeriodeTimer", l.verdict);
}

Json FichesControles() {
    Json f = Json::object();
    for (const Controle& c : Controles)
        if (const Fiche* fiche = TrouveFiche(c.fiche))
            f[c.id] = {{"titre", fiche->Titre()}, {"texte", fiche->Texte()}};
    return f;
}

const std::string& Reponse(const Json& r) {
    static std::string texte;
    texte = r.dump();
    return texte;
}

} // namespace

extern "C" {

// The window as it starts: every control's text and its caption and What's This.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_depart() {
    fenetre = Fenetre{};
    const ReglagesMecaniques& m = fenetre.reglages;
    Json r;
    // "%ld" prints the unsigned 32-bit values as signed ones, as the window does.
    r["cases"] = {
        {"EditFrequenceQuartz", Imprime("%ld", static_cast<std::int32_t>(m.FrequenceQuartz))},
        {"EditDureeTour", Imprime("%f", static_cast<double>(m.DureeTour))},
        {"EditPasParTour", Imprime("%ld", static_cast<std::int32_t>(m.PasParTour))},
        {"EditPerPas", TextePeriodePas()},
        {"EditPeriodeTimer",
         Imprime("%ld", static_cast<std::int32_t>(fenetre.bloc.PeriodeTimer()))},
        {"EditErreur", ""},
        {"EditVmax", ""},
        {"EditPeriodeMax", ""},
    };
    r["fiches"] = FichesControles();
    r["marques"] = Json::object();
    return Reponse(r).c_str();
}

// The captions and What's This texts alone, in the language chosen last.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_fiches() {
    return Reponse({{"fiches", FichesControles()}}).c_str();
}

// A box's text as typed: what its change handler does, the marks and texts it changes.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_case(const char* id, const char* texte) {
    const std::string c = id, t = texte;
    ReglagesMecaniques& m = fenetre.reglages;
    Json r{{"cases", Json::object()}, {"marques", Json::object()}};
    if (c == "EditFrequenceQuartz") {
        const auto l = LitEntierChamp(t, LimiteLong, m.FrequenceQuartz);
        if (l.valeur) m.FrequenceQuartz = *l.valeur;
        Marque(r, "EditFrequenceQuartz", l.verdict);
        // The period chosen for the former quartz no longer applies; the block keeps it.
        r["cases"]["EditPeriodeTimer"] = "";
        LitPeriode(r, "");
    } else if (c == "EditDureeTour") {
        const auto l = LitReelChamp(t);
        if (l.valeur) m.DureeTour = *l.valeur;
        Marque(r, "EditDureeTour", l.verdict);
        r["cases"]["EditPerPas"] = TextePeriodePas();
    } else if (c == "EditPasParTour") {
        const auto l = LitEntierChamp(t, LimiteLong, m.PasParTour);
        if (l.valeur) m.PasParTour = *l.valeur;
        Marque(r, "EditPasParTour", l.verdict);
        r["cases"]["EditPerPas"] = TextePeriodePas();
    } else if (c == "EditPeriodeTimer") {
        LitPeriode(r, t);
    }
    return Reponse(r).c_str();
}

// The candidate list for the settings typed, best first, or the search's fault.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_liste() {
    Json r;
    try {
        const ReglagesMecaniques& m = fenetre.reglages;
        fenetre.lignes = LignesRecherche(m.FrequenceQuartz, m.DureeTour, m.PasParTour);
        r["lignes"] = fenetre.lignes;
    } catch (const std::exception& e) {
        fenetre.lignes.clear();
        r["erreur"] = e.what();
    }
    return Reponse(r).c_str();
}

// Line `indice` (from 0) applied, as a double click applies it.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_applique(int indice) {
    Json r{{"cases", Json::object()}, {"marques", Json::object()}};
    if (indice < 0 || static_cast<std::size_t>(indice) >= fenetre.lignes.size())
        return Reponse(r).c_str();
    const auto choisie = AnalyseLigne(fenetre.lignes[static_cast<std::size_t>(indice)]);
    if (!choisie) return Reponse(r).c_str();
    const LigneAppliquee ligne = AppliqueLigne(choisie->P, choisie->l, fenetre.reglages);
    const std::string periode = Imprime("%d", choisie->P);
    r["cases"]["EditPeriodeTimer"] = periode;
    LitPeriode(r, periode);
    AppliqueLigne(fenetre.bloc, ligne);
    r["cases"]["EditErreur"] = TexteErreur(choisie->E);
    r["cases"]["EditVmax"] = TexteVmax(choisie->l);
    r["cases"]["EditPeriodeMax"] = TextePeriodeMax(fenetre.bloc.PeriodeTimer());
    return Reponse(r).c_str();
}

} // extern "C"
