// The window's first controls in the page: the mechanics and the timer period with their
// marks, the candidate list and what applying a line sets. The rules are the core's, called
// as the window's handlers call them; the page's script only shows what these answer.
#include <cerrno>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "files/FichierProjet.h"
#include "files/LectureHex.h"
#include "files/Paire.h"
#include "files/Remplacement.h"
#include "files/Sauvegarde.h"
#include "model/BlocParametres.h"
#include "model/Conversions.h"
#include "model/Formulaire.h"
#include "model/Guide.h"
#include "model/Nombres.h"
#include "model/Texte.h"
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
    // The focus hold box's text, in milliseconds: a new period reads it again.
    std::string texteMaintien;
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
    {"EditMaintienFoc", "MaintienFoc"},
};

std::string TextePeriodePas() {
    return TextePerPas(CalculePeriodePas(fenetre.reglages.DureeTour, fenetre.reglages.PasParTour));
}

void Marque(Json& r, const char* id, const Verdict& v) { r["marques"][id] = v ? "" : v.raison; }

void LitMaintienFoc(Json& r) {
    const auto l =
        LitMaintien(fenetre.texteMaintien, fenetre.bloc.PeriodeTimer(), fenetre.bloc.MaintienFoc());
    if (l.valeur) fenetre.bloc.SetMaintienFoc(static_cast<std::uint8_t>(*l.valeur));
    Marque(r, "EditMaintienFoc", l.verdict);
}

// The period box read as its change handler reads it; a new period keeps the focus hold's
// milliseconds, so its count follows.
void LitPeriode(Json& r, const std::string& texte) {
    const std::uint32_t ancienne = fenetre.bloc.PeriodeTimer();
    const auto l = LitEntierChamp(texte, LimiteLong, ancienne);
    if (l.valeur) fenetre.bloc.SetPeriodeTimer(*l.valeur);
    Marque(r, "EditPeriodeTimer", l.verdict);
    if (fenetre.bloc.PeriodeTimer() == ancienne) return;
    if (fenetre.bloc.PeriodeTimer() == 0)
        Marque(r, "EditMaintienFoc", VerdictMaintienPeriodeNulle(fenetre.bloc.MaintienFoc()));
    else
        LitMaintienFoc(r);
}

// Every box's text as the window's refresh writes it, and the marks they then have.
void AfficheTout(Json& r) {
    const ReglagesMecaniques& m = fenetre.reglages;
    // "%ld" prints the unsigned 32-bit values as signed ones, as the window does.
    r["cases"]["EditFrequenceQuartz"] =
        Imprime("%ld", static_cast<std::int32_t>(m.FrequenceQuartz));
    r["cases"]["EditDureeTour"] = Imprime("%f", static_cast<double>(m.DureeTour));
    r["cases"]["EditPasParTour"] = Imprime("%ld", static_cast<std::int32_t>(m.PasParTour));
    r["cases"]["EditPerPas"] = TextePeriodePas();
    const std::string periode =
        Imprime("%ld", static_cast<std::int32_t>(fenetre.bloc.PeriodeTimer()));
    r["cases"]["EditPeriodeTimer"] = periode;
    for (const char* id : {"EditFrequenceQuartz", "EditDureeTour", "EditPasParTour"})
        r["marques"][id] = "";
    Marque(r, "EditPeriodeTimer",
           LitEntierChamp(periode, LimiteLong, fenetre.bloc.PeriodeTimer()).verdict);
    // Last: it uses the period above.
    fenetre.texteMaintien =
        TexteMaintienFoc(fenetre.bloc.MaintienFoc(), fenetre.bloc.PeriodeTimer());
    r["cases"]["EditMaintienFoc"] = fenetre.texteMaintien;
    Marque(
        r, "EditMaintienFoc",
        LitMaintien(fenetre.texteMaintien, fenetre.bloc.PeriodeTimer(), fenetre.bloc.MaintienFoc())
            .verdict);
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
    Json r{{"cases", Json::object()}, {"marques", Json::object()}};
    AfficheTout(r);
    r["cases"]["EditErreur"] = "";
    r["cases"]["EditVmax"] = "";
    r["cases"]["EditPeriodeMax"] = "";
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
    } else if (c == "EditMaintienFoc") {
        fenetre.texteMaintien = t;
        LitMaintienFoc(r);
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

// The question Save asks when boxes are marked: `marques` is [[name, reason], ...] in the
// Tab order, as the window lists them.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_question(const char* marques) {
    std::string lignes;
    for (const Json& m : Json::parse(marques)) {
        if (!lignes.empty()) lignes += "\n";
        lignes +=
            Imprime(Traduit("%s : %s"), m.at(0).get<std::string>(), m.at(1).get<std::string>());
    }
    return Reponse({{"texte", Imprime(Traduit("Ces cases ne montrent pas ce que le contrôleur "
                                              "lira dans l'image :\n\n%s"),
                                      lignes)},
                    {"enregistrer", Traduit("Enregistrer quand même")},
                    {"annuler", Traduit("Annuler")},
                    {"rien", Traduit("Rien n'a été enregistré.")}})
        .c_str();
}

// The window's save of what the boxes hold, as `chemin` (its folder the page's own): the
// project and its image, by the same function, so the same bytes.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_sauve(const char* chemin) {
    const std::string projet = ChangeExtension(chemin, ".tm2");
    const std::string image = ChangeExtension(projet, ".hex");
    std::ostringstream echo;
    const Resultat r = SauvegardeProjet(projet, fenetre.bloc, fenetre.reglages, echo);
    if (!r)
        return Reponse({{"erreur", Imprime(Traduit("Sauvegarde impossible : %s"), r.raison)}})
            .c_str();
    const auto nom = [](const std::string& c) { return SepareChemin(c).second; };
    Json j{{"projet", projet},
           {"image", image},
           {"annonce", Imprime(Traduit("%s et %s enregistrés"), nom(projet), nom(image))}};
    if (!r.remarque.empty())
        j["avertissement"] = Imprime(Traduit("Sauvegarde faite ; %s."), r.remarque);
    return Reponse(j).c_str();
}

// The window's Ouvrir on `chemin` (a project, or an image alone: it gives the block and the
// mechanics stay): the state read, every box rewritten, and what the window warns of.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_ouvre(const char* chemin) {
    const std::string local = chemin;
    const bool estImage = ChangeExtension(local, ".hex") == local;
    ProjetLu projet;
    Partenaire partenaire;
    std::vector<std::string> conserves;
    const Resultat lu = LitSousVerrou(local, [&](const Paire& paire) {
        Resultat r;
        if (estImage) {
            ImageLue lue;
            r = LitFichierHex(paire, local, lue);
            projet.bloc = lue.bloc;
        } else {
            r = LitProjet(paire, local, projet);
        }
        if (r) {
            partenaire = LitPartenaire(paire, local, estImage, projet.bloc);
            conserves = Conserves(paire, local);
        }
        return r;
    });
    if (!lu)
        return Reponse(
                   {{"erreur", Imprime(Traduit("Ouverture du projet impossible : %s"), lu.raison)}})
            .c_str();
    fenetre.bloc = projet.bloc;
    fenetre.reglages = projet.Complete(fenetre.reglages);
    fenetre.lignes.clear();
    Json r{{"cases", Json::object()}, {"marques", Json::object()}};
    AfficheTout(r);
    std::string texte;
    const auto ajoute = [&texte](const std::string& t) {
        texte += (texte.empty() ? "" : "\n\n") + t;
    };
    const std::string nom = SepareChemin(local).second;
    const std::string autre = SepareChemin(partenaire.fichier).second;
    if (projet.suiteIgnoree) ajoute(Imprime(Traduit("%s : %s."), nom, TexteSuiteIgnoree()));
    if (partenaire.etat == EtatPartenaire::Different)
        ajoute(Imprime(Traduit("L'image %s, à côté de ce projet, ne contient pas le même bloc : "
                               "elle vient d'un autre enregistrement. Sauvegardez le projet pour "
                               "la refaire avant de programmer le contrôleur."),
                       autre));
    else if (partenaire.etat == EtatPartenaire::Illisible)
        ajoute(Imprime(Traduit("L'image à côté de ce projet est illisible (%s). Sauvegardez le "
                               "projet pour la refaire avant de programmer le contrôleur."),
                       Lisible(partenaire.raison)));
    if (!conserves.empty()) {
        std::string noms;
        for (const std::string& c : conserves)
            noms += (noms.empty() ? "" : ", ") + c;
        ajoute(Imprime(Traduit("Un enregistrement interrompu a laissé des fichiers cachés qui "
                               "gardent le projet et l'image d'avant, ou ceux de l'enregistrement "
                               "interrompu : %s. Le prochain enregistrement les gardera, visibles, "
                               "sous le nom de leur fichier suivi de .precedent."),
                       noms));
    }
    if (!texte.empty()) r["avertissement"] = texte;
    return Reponse(r).c_str();
}

} // extern "C"
