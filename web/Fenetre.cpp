// The window's controls in the page, kept here and given to the window's own handlers
// (model/Fenetre.h); the page's script only shows what these answer.
#include <algorithm>
#include <array>
#include <cerrno>
#include <map>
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
#include "model/Catalogue.h"
#include "model/Cibles.h"
#include "model/Conversions.h"
#include "model/Fenetre.h"
#include "model/Formulaire.h"
#include "model/Guide.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"
#include "timing/Plan.h"
#include "timing/RechercheTimer.h"
#include <utility>

using namespace q7;
using Json = nlohmann::json;

namespace {

// What the window holds behind these controls: the block, the mechanics, and every box's
// text and check state, which its handlers read as the window's read theirs.
struct Fenetre {
    BlocParametres bloc = BlocParametres::ParDefaut();
    ReglagesMecaniques reglages = ReglagesMecaniques::ParDefaut();
    float periodePas = 0;
    std::vector<std::string> lignes;
    std::map<std::string, std::string> textes;
    std::map<std::string, bool> coches;
    std::array<bool, 2> suiviAVerifier{};
    Verdict verdictLigneDe;
    bool rafraichit = false;
    // Each box's reason, empty when it is not marked.
    std::map<std::string, std::string> marques;
};
Fenetre fenetre;
Json* reponse = nullptr; // what the handlers running now change
// What a user's edit changed that a screen reader is told, once the typing pauses; none
// while the program writes on its own.
std::vector<std::string>* changements = nullptr;
std::string NomAnnonce(const std::string& id);
std::string Rogne(const std::string& t) {
    const auto debut = t.find_first_not_of(' ');
    if (debut == std::string::npos) return {};
    return t.substr(debut, t.find_last_not_of(' ') - debut + 1);
}
bool EstAffichage(const std::string& id) {
    return id == "EditPerPas" || id == "EditErreur" || id == "EditVmax" || id == "EditPeriodeMax" ||
           id.rfind("EditX", 0) == 0 || id.rfind("EditMsFoc", 0) == 0;
}

// Each control, by the window's name, with the guide's entry that explains it.
std::vector<std::pair<std::string, std::string>> Controles() {
    std::vector<std::pair<std::string, std::string>> c = {
        {"EditFrequenceQuartz", "FrequenceQuartz"},
        {"EditDureeTour", "DureeTour"},
        {"EditPasParTour", "PasParTour"},
        {"EditPerPas", "PeriodePas"},
        {"EditDureeTourDe", "DureeTourDe"},
        {"EditPasParTourDe", "PasParTourDe"},
        {"EditTranchePec", "TranchesPec"},
        {"EditPasParTranche", "PasParTranche"},
        {"EditPeriodeTimer", "PeriodeTimer"},
        {"ListBoxValeurTimer", "Liste"},
        {"EditErreur", "Erreur"},
        {"EditVmax", "VitMax"},
        {"EditPeriodeMax", "PeriodeMax"},
        {"EditJeuAD", "JeuAD"},
        {"EditJeuDe", "JeuDe"},
        {"EditMaintienFoc", "MaintienFoc"},
        {"EditV3De", "VitessesDe[3]"},
    };
    for (int n = 1; n <= 7; ++n) {
        for (Axe axe : {Axe::AD, Axe::De}) {
            const std::string fiche = Imprime("Vitesses%s[%d]", NomAxe(axe), n);
            if (EstVitesseAxe(axe, n)) {
                c.push_back({EditV(axe, n), fiche});
                c.push_back({CaseDemiPas(axe, n), fiche});
            }
        }
        c.push_back({EditVFoc(n), Imprime("VitessesFoc[%d]", n)});
    }
    for (int n = 0; n <= 8; ++n)
        c.push_back({EditPwm(n), Imprime("Pwm[%d]", n)});
    return c;
}

void Marque(const std::string& id, const Verdict& v) {
    const std::string raison = v ? "" : v.raison;
    (*reponse)["marques"][id] = raison;
    std::string& avant = fenetre.marques[id];
    if (raison == avant) return;
    avant = raison;
    if (!raison.empty() && changements && !NomAnnonce(id).empty())
        changements->push_back(Imprime(Traduit("%s : %s"), NomAnnonce(id), raison));
}
// A display's or a box's new text, as the program writes it.
void Affiche(const std::string& id, const std::string& texte) {
    // An unchanged value is no news for a screen reader.
    if (changements && EstAffichage(id) && texte != fenetre.textes[id] && !NomAnnonce(id).empty()) {
        changements->push_back(Imprime(Traduit("%s : %s"), NomAnnonce(id), Rogne(texte)));
    }
    fenetre.textes[id] = texte;
    (*reponse)["cases"][id] = texte;
}

const std::string& Texte(const std::string& id) { return fenetre.textes[id]; }

// The page's controls as the window's handlers see them; each assignment runs the
// control's handler as the window's coupling does.
class CasesPage : public CasesFenetre {
  public:
    std::string Texte(const std::string& id) const override { return fenetre.textes[id]; }
    bool Cochee(const std::string& id) const override { return fenetre.coches[id]; }
    void Notifie(const std::string& id, const std::string& texte) override;
    void Compare(const std::string& id, const std::string& texte) override {
        if (fenetre.textes[id] != texte) Notifie(id, texte);
    }
    void Coche(const std::string& id, bool etat) override;
    void Affiche(const std::string& id, const std::string& texte) override {
        ::Affiche(id, texte);
    }
    void Marque(const std::string& id, const Verdict& verdict) override { ::Marque(id, verdict); }
};
CasesPage cases;
GestionnairesFenetre gestionnaires{{fenetre.bloc, fenetre.reglages.FrequenceQuartz,
                                    fenetre.reglages.PasParTour, fenetre.reglages.DureeTour,
                                    fenetre.periodePas, fenetre.reglages.De,
                                    fenetre.suiviAVerifier, fenetre.verdictLigneDe,
                                    fenetre.rafraichit},
                                   cases};

void CasesPage::Coche(const std::string& id, bool etat) {
    if (fenetre.coches[id] == etat) return;
    fenetre.coches[id] = etat;
    (*reponse)["coches"][id] = etat;
    gestionnaires.Change(id);
}

// The window's text of Qt context `contexte`, its %1, %2... replaced as Qt's arg does.
std::string TexteFenetre(const char* contexte, const char* texte,
                         std::initializer_list<std::string> args = {}) {
    const std::string t = TraduitFenetre(contexte, texte);
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 1 < t.size() && t[i + 1] >= '1' && t[i + 1] <= '9' &&
            static_cast<std::size_t>(t[i + 1] - '1') < args.size()) {
            r += *(args.begin() + (t[i + 1] - '1'));
            ++i;
        } else {
            r += t[i];
        }
    }
    return r;
}
std::string TexteTForm1(const char* texte, std::initializer_list<std::string> args = {}) {
    return TexteFenetre("TForm1", texte, args);
}
// A window's text with a count, in the form the language gives `n`, its %n replaced as Qt's
// tr does.
std::string TexteTForm1Compte(const char* texte, unsigned long n) {
    std::string t = TraduitFenetrePluriel("TForm1", texte, n);
    for (std::size_t i = t.find("%n"); i != std::string::npos; i = t.find("%n", i))
        t.replace(i, 2, std::to_string(n));
    return t;
}

// A handler's fault, as the window's error box says it (a sentence, with its full stop);
// nothing escapes to the page.
// The error box's text: the message followed by a full stop unless it has one.
std::string Phrase(const std::string& m) { return m.empty() || m.back() != '.' ? m + "." : m; }

template <class F> void Garde(Json& r, F&& f) {
    reponse = &r;
    try {
        f();
    } catch (const std::exception& e) {
        r["erreur"] = Phrase(e.what());
    } catch (...) {
        r["erreur"] = Phrase(TexteFenetre("Couplage", "Erreur inattendue"));
    }
    reponse = nullptr;
}

// The boxes the window's layout hides, which the page has none of either.
constexpr const char* Caches[] = {
    "EditV2Foc",   "EditV3AD",    "EditV4AD",    "EditV5AD",    "EditV6AD",
    "EditV4De",    "EditV5De",    "EditV6De",    "EditV3Foc",   "EditV4Foc",
    "EditV5Foc",   "EditV6Foc",   "CheckBoxAD3", "CheckBoxAD4", "CheckBoxAD5",
    "CheckBoxAD6", "CheckBoxDe3", "CheckBoxDe4", "CheckBoxDe5", "CheckBoxDe6",
};
bool Cachee(const std::string& id) {
    for (const char* c : Caches)
        if (id == c) return true;
    return false;
}

// As the window's coupling: a fault in a shown box's handler is that box's error box, and
// what wrote the box goes on; a hidden box's fault stops what wrote it.
void CasesPage::Notifie(const std::string& id, const std::string& texte) {
    ::Affiche(id, texte);
    if (Cachee(id)) return gestionnaires.Change(id);
    std::string message;
    try {
        gestionnaires.Change(id);
        return;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = TexteFenetre("Couplage", "Erreur inattendue");
    }
    Json erreur{{"texte", Phrase(message)}};
    if (!NomAnnonce(id).empty())
        erreur["sujet"] = TexteTForm1("Case concernée : %1", {NomAnnonce(id)});
    (*reponse)["erreurs"].push_back(erreur);
}

// A start as the window's: the layout's texts, then the default project shown.
void Demarre() {
    fenetre = Fenetre{};
    for (const auto& [id, fiche] : Controles())
        if (id.rfind("CheckBox", 0) != 0) fenetre.textes[id] = "1";
    // The layout's own texts where they are not "1".
    for (const auto& [id, texte] : std::initializer_list<std::pair<const char*, const char*>>{
             {"EditFrequenceQuartz", "14745600"},
             {"EditDureeTour", "598.361816"},
             {"EditPasParTour", "11520"},
             {"EditDureeTourDe", "598.361816"},
             {"EditPasParTourDe", "25600"},
             {"EditTranchePec", "0"},
             {"EditPasParTranche", "45"},
             {"EditPeriodeTimer", "1403809"}})
        fenetre.textes[id] = texte;
    for (int n = 0; n <= 8; ++n)
        fenetre.textes[EditPwm(n)] = "0";
    for (const char* id : {"CheckBoxAD7", "CheckBoxDe7", "CheckBoxAD6", "CheckBoxDe6"})
        fenetre.coches[id] = true;
    fenetre.bloc = BlocParametres::ParDefaut();
    fenetre.reglages = ReglagesMecaniques::ParDefaut();
}

Json FichesControles() {
    Json f = Json::object();
    for (const auto& [id, nom] : Controles())
        if (const Fiche* fiche = TrouveFiche(nom))
            f[id] = {{"titre", fiche->Titre()}, {"texte", fiche->Texte()}};
    // The window's two buttons explain themselves too.
    for (const char* bouton : {"Ouvrir", "Sauvegarder"})
        if (const Fiche* fiche = TrouveFiche(bouton))
            f[std::string("Button") + bouton] = {{"titre", fiche->Titre()}, {"texte", fiche->Texte()}};
    return f;
}

// What the window's controls and groups are called for a screen reader, the texts a
// sighted user reads around them: the page's labels.
struct Nom {
    const char* id;
    const char* nom;
};
constexpr Nom Noms[] = {
    {"GroupBox1", N_("Paramétrage des vitesses")},
    {"CheckBoxAD1", N_("Demi-pas, Suivi (1X), AD")},
    {"EditV1AD", N_("Vitesse Suivi (1X), AD, nombre d'IT, moins de 128")},
    {"EditXAD1", N_("Facteur, Suivi (1X), AD")},
    {"CheckBoxDe1", N_("Demi-pas, Suivi (1X), De")},
    {"EditV1De", N_("Vitesse Suivi (1X), De, nombre d'IT, moins de 128")},
    {"EditXDe1", N_("Facteur, Suivi (1X), De")},
    {"EditV1Foc", N_("Vitesse Suivi (1X), Foc, nombre d'IT, moins de 256")},
    {"EditMsFoc1", N_("Période (ms), Suivi (1X), Foc")},
    {"CheckBoxAD2", N_("Demi-pas, Autoguidage, AD")},
    {"EditV2AD", N_("Vitesse Autoguidage, AD, nombre d'IT, moins de 128")},
    {"EditXAD2", N_("Facteur, Autoguidage, AD")},
    {"CheckBoxDe2", N_("Demi-pas, Autoguidage, De")},
    {"EditV2De", N_("Vitesse Autoguidage, De, nombre d'IT, moins de 128")},
    {"EditXDe2", N_("Facteur, Autoguidage, De")},
    {"CheckBoxAD7", N_("Demi-pas, Maximale, AD")},
    {"EditV7AD", N_("Vitesse Maximale, AD, nombre d'IT, moins de 128")},
    {"EditXAD7", N_("Facteur, Maximale, AD")},
    {"CheckBoxDe7", N_("Demi-pas, Maximale, De")},
    {"EditV7De", N_("Vitesse Maximale, De, nombre d'IT, moins de 128")},
    {"EditXDe7", N_("Facteur, Maximale, De")},
    {"EditV7Foc", N_("Vitesse Maximale, Foc, nombre d'IT, moins de 256")},
    {"EditMsFoc7", N_("Période (ms), Maximale, Foc")},
    {"GroupBox2", N_("Rattrapage de jeux AD/DE")},
    {"EditJeuAD", N_("Rattrapage de jeux, nombre de µpas, AD, moins de 65536")},
    {"EditJeuDe", N_("Rattrapage de jeux, nombre de µpas, DE, moins de 65536")},
    {"GroupBox3", N_("Rattrapage de jeux Moteur Focus")},
    {"EditMaintienFoc", N_("Moteur focus, durée maintien (en ms)")},
    {"GroupBox4", "PWM"},
    {"EditPwm0", "PWM0"},
    {"EditPwm1", "PWM1"},
    {"EditPwm2", "PWM2"},
    {"EditPwm3", "PWM3"},
    {"EditPwm4", "PWM4"},
    {"EditPwm5", "PWM5"},
    {"EditPwm6", "PWM6"},
    {"EditPwm7", "PWM7"},
    {"EditPwm8", "PWM8"},
    {"GroupBox5", N_("Durée accélération/décélération")},
    {"EditV3De", N_("Durée accélération/décélération, temps en secondes entières, moins de 256")},
    {"GroupBox6", N_("Mécanique De (si elle diffère de AD)")},
    {"EditDureeTourDe", N_("Mécanique De, durée d'un tour (s)")},
    {"EditPasParTourDe", N_("Mécanique De, µpas par tour")},
    {"EditTranchePec", N_("Tranches PEC (-1), moins de 256")},
    {"EditPasParTranche", N_("µpas par Tranches, moins de 65536")},
};

// The names the window's other controls are read with.
constexpr Nom NomsLus[] = {
    {"EditFrequenceQuartz", N_("Fréquence du quartz (Hz)")},
    {"EditDureeTour", N_("Durée d'un tour de vis AD (s)")},
    {"EditPasParTour", N_("Nombre de µpas par tour")},
    {"EditPerPas", N_("Période d'un µpas (ms)")},
    {"EditPeriodeTimer", N_("Période IT (ns)")},
    {"EditErreur", N_("Erreur")},
    {"EditVmax", N_("Vit Max, vitesse la plus grande possible (X)")},
    {"EditPeriodeMax", N_("Pér. max (ms), période la plus longue pour le focus")},
};

std::string NomAnnonce(const std::string& id) {
    for (const Nom& c : Noms)
        if (id == c.id) return Traduit(c.nom);
    for (const Nom& c : NomsLus)
        if (id == c.id) return Traduit(c.nom);
    return {};
}

// A user's edit: the handlers run, and what they changed is told in one line.
template <class F> void Saisie(Json& r, F&& f) {
    std::vector<std::string> dits;
    changements = &dits;
    Garde(r, f);
    changements = nullptr;
    std::string texte;
    for (const std::string& d : dits)
        texte += (texte.empty() ? "" : Traduit(" ; ")) + d;
    if (!texte.empty()) r["annonce"] = texte;
}

Json NomsControles() {
    Json n = Json::object();
    for (const Nom& c : Noms)
        n[c.id] = Traduit(c.nom);
    return n;
}

Json Vide() {
    return {{"cases", Json::object()}, {"marques", Json::object()}, {"coches", Json::object()}};
}

// What the title's "*" and leaving the page compare with: the project last opened or saved
// (an opened file's own bytes), and its file's name; none before.
struct Reference {
    std::vector<std::uint8_t> octets;
    std::string nom;
};
Reference reference;

std::vector<std::uint8_t> Etat() { return EncodeProjet(fenetre.bloc, fenetre.reglages); }
void PrendReference(const std::string& nom, const std::vector<std::uint8_t>* fichier = nullptr) {
    reference = {fichier ? *fichier : Etat(), nom};
}

// Every answer says whether the project has changes not saved, and the window's title for it,
// in the language chosen last.
const std::string& Reponse(const Json& r) {
    static std::string texte;
    Json j = r;
    const bool modifie = Etat() != reference.octets;
    std::string titre = TexteTForm1("Programme de configuration de TALMIVO Q7");
    if (!reference.nom.empty()) {
        // Qt's modified mark: "[*]" is a "*" while there are changes, else nothing.
        titre = TexteTForm1("%1[*] - %2", {reference.nom, titre});
        if (const auto marque = titre.find("[*]"); marque != std::string::npos)
            titre.replace(marque, 3, modifie ? "*" : "");
    }
    j["titreFenetre"] = titre;
    j["modifie"] = modifie;
    texte = j.dump();
    return texte;
}

// ---- The mechanics dialog ----

std::string Rogne(const Json& j, const char* cle) {
    return j.contains(cle) ? Rogne(j[cle].get<std::string>()) : std::string();
}

// One axis's entries as the dialog reads them (trimmed), and what it says of them.
std::string CalculeAxe(const Json& a, const std::string& jour, MecaniqueCalculee& calcul) {
    const EntreesMecanique e{Rogne(a, "dents"), Rogne(a, "pasMoteur"), Rogne(a, "microPas"),
                             Rogne(a, "transfert"), jour};
    if (e.dents.empty() || e.pasMoteur.empty() || e.microPas.empty()) {
        calcul = {};
        return Traduit("Saisissez les dents de la roue, les pas du moteur et les micropas.");
    }
    calcul = CalculeMecanique(e);
    return calcul.ok ? Imprime(Traduit("durée d'un tour de vis : %s s ; µpas par tour : %u"),
                               TexteDureeTour(calcul.DureeTour), calcul.PasParTour)
                     : calcul.raison;
}

// The window's part once the dialog's OK is pressed: its boxes rewritten through their
// handlers, each rewritten box told.
void AppliqueMecanique(const MecaniquesCalculees& valeurs) {
    const char* const boites[] = {"EditDureeTour", "EditPasParTour", "EditDureeTourDe",
                                  "EditPasParTourDe"};
    std::vector<std::string> avant;
    for (const char* b : boites)
        avant.push_back(Texte(b));
    const std::vector<std::string> suites = std::exchange(*changements, {});
    gestionnaires.EcritMecanique(valeurs);
    std::vector<std::string> dits;
    for (std::size_t i = 0; i < std::size(boites); ++i)
        if (Texte(boites[i]) != avant[i])
            dits.push_back(Imprime(Traduit("%s : %s"), NomAnnonce(boites[i]), Texte(boites[i])));
    dits.insert(dits.begin(), suites.begin(), suites.end());
    changements->insert(changements->begin(), dits.begin(), dits.end());
}

// ---- The context menus and the target dialogs, in the window's own texts ----

// What the window's menu offers for a control: the mechanics for its four mechanical boxes, a
// target for a speed or a backlash, the targets for the period box and its list.
enum class GenreMenu { Aucun, Mecanique, Facteur, Duree, Arcsec };
GenreMenu Genre(const std::string& id) {
    if (id == "EditDureeTour" || id == "EditPasParTour" || id == "EditDureeTourDe" ||
        id == "EditPasParTourDe")
        return GenreMenu::Mecanique;
    if (id == "EditJeuAD" || id == "EditJeuDe") return GenreMenu::Arcsec;
    for (int n = 1; n <= 7; ++n) {
        if (id == EditVFoc(n)) return GenreMenu::Duree;
        for (Axe axe : {Axe::AD, Axe::De})
            if (EstVitesseAxe(axe, n) && id == EditV(axe, n)) return GenreMenu::Facteur;
    }
    return GenreMenu::Aucun;
}

// The guide's field of a speed or backlash box ("VitessesAD[2]", "JeuDe").
std::string ChampCible(const std::string& id) {
    if (id == "EditJeuAD" || id == "EditJeuDe") return id.substr(4);
    // EditV2AD, EditV7Foc: the digit after "EditV".
    return "Vitesses" + id.substr(6) + "[" + id.substr(5, 1) + "]";
}

// The targets dialog's fields, in the window's order, and its names for their rows.
struct ChampObjectif {
    const char* champ;
    const char* nom;
};
constexpr ChampObjectif ChampsObjectifs[] = {
    {"VitessesAD[2]", "Autoguidage, AD"},       {"VitessesAD[7]", "Maximale, AD"},
    {"VitessesDe[2]", "Autoguidage, De"},       {"VitessesDe[7]", "Maximale, De"},
    {"VitessesFoc[1]", "Suivi (1X), Foc"},      {"VitessesFoc[7]", "Maximale, Foc"},
    {"JeuAD", "Rattrapage de jeu, AD"},         {"JeuDe", "Rattrapage de jeu, De"},
    {"MaintienFoc", "Durée maintien, Foc"},
};
std::string TexteObjectifs(const char* texte, std::initializer_list<std::string> args = {}) {
    return TexteFenetre("q7::DialogueObjectifs", texte, args);
}

std::string RogneBlancs(const std::string& t) {
    const char* const blancs = " \t\n\r\f\v";
    const auto debut = t.find_first_not_of(blancs);
    if (debut == std::string::npos) return {};
    return t.substr(debut, t.find_last_not_of(blancs) - debut + 1);
}

// The targets as typed, read as the dialog reads them: the lines that meet them all, or what
// conflicts. `cibles` and `plan` get what was read.
struct EtatObjectifs {
    std::string resultat;
    bool ok = false;
    std::vector<Cible> cibles;
    Plan plan;
};
EtatObjectifs CalculeObjectifs(const Json& entrees) {
    EtatObjectifs e;
    std::string texte;
    std::size_t i = 0;
    for (const ChampObjectif& c : ChampsObjectifs) {
        const std::string t =
            i < entrees.size() ? RogneBlancs(entrees[i].get<std::string>()) : std::string();
        ++i;
        if (t.empty()) continue;
        const bool borne = t.rfind(">=", 0) == 0 || t.rfind("<=", 0) == 0;
        std::string raison;
        if (const auto cible = LitCible(c.champ + std::string(borne ? "" : "=") + t, raison))
            e.cibles.push_back(*cible);
        else if (texte.empty())
            texte = TexteObjectifs("%1 : %2", {TexteObjectifs(c.nom), raison});
    }
    if (texte.empty()) {
        if (const auto raison = Planifie(fenetre.bloc, fenetre.reglages, e.cibles, e.plan)) {
            texte = *raison;
        } else if (!e.plan.lignes.empty()) {
            const LignePlan& l = e.plan.lignes.front();
            std::string octets;
            for (std::size_t k = 0; k < e.cibles.size(); ++k)
                octets += (k ? TexteObjectifs(" ; ") : std::string()) +
                          Precise(e.cibles[k].champ, TexteAtteinte(e.cibles[k], l.atteintes[k]));
            texte = TexteObjectifs("Lignes qui tiennent tout : %1 ; la meilleure, ligne %2 : %3",
                                   {std::to_string(e.plan.lignes.size()),
                                    std::to_string(l.numero),
                                    octets.empty() ? TexteObjectifs("aucun objectif") : octets});
            e.ok = true;
        } else {
            // The conflict in words, each target's limit, then the nearest compromise.
            texte = RogneBlancs(TextePlan(e.plan, e.cibles));
        }
    }
    e.resultat = texte;
    return e;
}

} // namespace

extern "C" {

// The window as it starts: every control's text and its caption and What's This.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_depart() {
    Demarre();
    Json r = Vide();
    Garde(r, [] { gestionnaires.AfficheParametres(fenetre.bloc); });
    PrendReference({});
    for (const auto& [id, texte] : fenetre.textes)
        r["cases"][id] = texte;
    for (const auto& [id, coche] : fenetre.coches)
        r["coches"][id] = coche;
    r["cases"]["EditErreur"] = "";
    r["cases"]["EditVmax"] = "";
    r["cases"]["EditPeriodeMax"] = "";
    r["fiches"] = FichesControles();
    r["noms"] = NomsControles();
    return Reponse(r).c_str();
}

// The captions and What's This texts alone, in the language chosen last.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_fiches() {
    return Reponse({{"fiches", FichesControles()}, {"noms", NomsControles()}}).c_str();
}

// A box's text as typed, or a check box's state ("1" checked): what its handler does, the
// marks and texts it changes.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_case(const char* id, const char* texte) {
    const std::string c = id, t = texte;
    Json r = Vide();
    Saisie(r, [&] {
        if (c.rfind("CheckBox", 0) == 0)
            fenetre.coches[c] = t == "1";
        else
            fenetre.textes[c] = t;
        gestionnaires.Change(c);
    });
    // The error box says which box it is about, as the window's tells a screen reader.
    if (r.contains("erreur") && !NomAnnonce(c).empty())
        r["sujet"] = TexteTForm1("Case concernée : %1", {NomAnnonce(c)});
    return Reponse(r).c_str();
}

// The candidate list for the settings typed, best first, or the search's fault.
// Each line with what a screen reader says of it, as the window names its lines: its place
// and its columns' meaning.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_liste() {
    Json r;
    try {
        const ReglagesMecaniques& m = fenetre.reglages;
        std::vector<Candidat> candidats;
        ParcourtCandidats(PrepareRecherche(m.FrequenceQuartz, m.DureeTour, m.PasParTour),
                          [&](std::size_t position, const Candidat& c) {
                              candidats.insert(
                                  candidats.begin() + static_cast<std::ptrdiff_t>(position), c);
                          });
        fenetre.lignes.clear();
        r["lignes"] = Json::array();
        r["noms"] = Json::array();
        const std::string total = std::to_string(candidats.size());
        for (std::size_t i = 0; i < candidats.size(); ++i) {
            const Candidat& c = candidats[i];
            fenetre.lignes.push_back(c.ligne);
            r["lignes"].push_back(c.ligne);
            r["noms"].push_back(TexteTForm1(
                "%1 sur %2 : période %3 ns, erreur %4, %5, %6, vitesse maximale %7X",
                {std::to_string(i + 1), total, std::to_string(c.P), Imprime("%4.2e", c.E),
                 TexteTForm1Compte("%n comptes de timer", static_cast<unsigned long>(c.p)),
                 TexteTForm1Compte("%n IT par µpas", static_cast<unsigned long>(c.l)),
                 TexteVmax(c.l)}));
        }
    } catch (const std::exception& e) {
        fenetre.lignes.clear();
        r["erreur"] = e.what();
    }
    r["colonnes"] = TexteTForm1("Colonnes : période (ns), erreur relative, comptes de timer, IT "
                                "par µpas, vitesse maximale (fois V1)");
    return Reponse(r).c_str();
}

// The window's own words the page says of itself: an Open dismissed.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_textes() {
    return Reponse({{"ouvertureAnnulee", TexteTForm1("Ouverture annulée.")}}).c_str();
}

// Line `indice` (from 0) applied, as a double click applies it: the period and both axes'
// V1 written into their boxes, through their handlers.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_applique(int indice) {
    Json r = Vide();
    if (indice < 0 || static_cast<std::size_t>(indice) >= fenetre.lignes.size())
        return Reponse(r).c_str();
    const auto choisie = AnalyseLigne(fenetre.lignes[static_cast<std::size_t>(indice)]);
    if (!choisie) return Reponse(r).c_str();
    Saisie(r, [&] {
        gestionnaires.AppliqueLigneListe(*choisie);
        // One short announcement of what the line set, in place of every factor it moved.
        changements->assign(1, Imprime(Traduit("Période %s ns, suivi %s, erreur %s"),
                                       Texte("EditPeriodeTimer"), Texte(EditV(Axe::AD, 1)),
                                       Rogne(TexteErreur(choisie->E))));
    });
    return Reponse(r).c_str();
}

// The context menu of control `id`, as the window makes it: [{action, texte, raccourci,
// touches}],
// action one of "mecanique", "cible", "objectifs", "resume", "quEstCe".
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_menu(const char* controle) {
    const std::string id = controle;
    const GenreMenu genre = Genre(id);
    Json entrees = Json::array();
    const auto ajoute = [&entrees](const char* action, const std::string& texte,
                                   const char* raccourci) {
        // Written as the window's menu writes it, named as aria-keyshortcuts names it.
        const std::string ecrit = std::string(raccourci) == "Shift+F1"
                                      ? std::string(Traduit("Maj+F1"))
                                      : std::string(raccourci).replace(0, 7, "Ctrl");
        entrees.push_back({{"action", action},
                           {"texte", texte},
                           {"raccourci", raccourci},
                           {"touches", *raccourci ? ecrit : std::string()}});
    };
    if (genre == GenreMenu::Mecanique)
        ajoute("mecanique", TexteTForm1("Calculer depuis la mécanique…"), "");
    else if (genre != GenreMenu::Aucun)
        ajoute("cible",
               TexteTForm1(genre == GenreMenu::Arcsec    ? "Calculer depuis des secondes d'arc…"
                           : genre == GenreMenu::Facteur ? "Calculer depuis un facteur…"
                                                         : "Calculer depuis une durée ou une "
                                                           "fréquence…"),
               "");
    if (id == "EditPeriodeTimer" || id == "ListBoxValeurTimer")
        ajoute("objectifs", TexteTForm1("Objectifs…"), "Control+J");
    if (genre == GenreMenu::Facteur || genre == GenreMenu::Duree || genre == GenreMenu::Arcsec)
        ajoute("resume", TexteTForm1("Résumé de la monture…"), "Control+R");
    ajoute("quEstCe", TexteTForm1("Qu'est-ce que c'est ?"), "Shift+F1");
    return Reponse({{"entrees", entrees}}).c_str();
}

// The target dialog of box `id` (a speed or a backlash) on `texte`: its texts, what the text
// gives and whether OK may apply it; with `applique`, OK pressed: the byte typed into the
// boxes through their handlers.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_cible(const char* controle, const char* texte,
                                                       int applique) {
    const std::string id = controle;
    const GenreMenu genre = Genre(id);
    Json r = Vide();
    if (genre != GenreMenu::Facteur && genre != GenreMenu::Duree && genre != GenreMenu::Arcsec)
        return Reponse(r).c_str();
    const bool jeu = genre == GenreMenu::Arcsec, foc = genre == GenreMenu::Duree;
    r["titre"] = TexteTForm1(jeu   ? "Calculer depuis des secondes d'arc"
                             : foc ? "Calculer depuis une durée ou une fréquence"
                                   : "Calculer depuis un facteur");
    r["libelle"] = TexteTForm1(
        jeu   ? "Jeu en secondes d'arc :"
        : foc ? "Période entre deux impulsions en ms, ou impulsions par seconde (50Hz) :"
              : "Facteur de la vitesse sidérale (0.5 pour la moitié), ou 7.5\"/s, 0.1deg/s :");
    r["ok"] = Traduit("OK");
    r["annuler"] = Traduit("Annuler");
    const std::string t = RogneBlancs(texte);
    std::optional<CibleAtteinte> l;
    Garde(r, [&] {
        if (!t.empty())
            l = AtteintTexte(ChampCible(id), t, fenetre.bloc.PeriodeTimer(),
                             CalculeResume(fenetre.bloc, fenetre.reglages));
    });
    // The point is the decimal separator, as everywhere in the tool.
    r["resultat"] = l ? TexteAtteinte(l->cible, l->atteinte)
                      : TexteFenetre("q7::DialogueCible",
                                     "Saisissez un nombre (le point sépare les décimales).");
    r["applicable"] = l && l->atteinte.atteinte;
    if (applique && l && l->atteinte.atteinte)
        Saisie(r, [&] { gestionnaires.EcritCible(l->cible, l->atteinte.octet); });
    return Reponse(r).c_str();
}

// The targets dialog on `entrees` (a text per field, in its order): its texts, rows and
// result, the lines that meet every target; with `ligne` (a line's number), OK on it: the
// line applied as a double click does, then each target's bytes typed into its boxes.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_objectifs(const char* entrees, int ligne) {
    Json r = Vide();
    r["titre"] = TexteObjectifs("Objectifs");
    r["aide"] = TexteObjectifs("Pour chaque ligne, ce qu'elle doit donner : 0.5x, >=3deg/s, "
                               "<=20\"/s, 2ms, 50Hz, 90arcsec ; ~3% pour une autre tolérance que "
                               "1 %. Vide : pas d'objectif.");
    r["nomListe"] = TexteObjectifs("Lignes qui tiennent les objectifs");
    r["ok"] = Traduit("OK");
    r["annuler"] = Traduit("Annuler");
    r["champs"] = Json::array();
    for (const ChampObjectif& c : ChampsObjectifs) {
        const std::string nom = TexteObjectifs(c.nom);
        r["champs"].push_back({{"champ", c.champ},
                               {"etiquette", TexteObjectifs("%1 :", {nom})},
                               {"nom", TexteObjectifs("%1, objectif", {nom})}});
    }
    EtatObjectifs e;
    Garde(r, [&] { e = CalculeObjectifs(Json::parse(entrees)); });
    r["resultat"] = e.resultat;
    r["applicable"] = e.ok;
    r["lignes"] = Json::array();
    if (e.ok)
        for (const LignePlan& l : e.plan.lignes)
            r["lignes"].push_back({{"numero", l.numero},
                                   {"texte", Imprime(Traduit("ligne %d : %s"), l.numero,
                                                     l.candidat.ligne)}});
    if (ligne <= 0 || !e.ok) return Reponse(r).c_str();
    const auto choisie = std::find_if(e.plan.lignes.begin(), e.plan.lignes.end(),
                                      [&](const LignePlan& l) { return l.numero == ligne; });
    if (choisie == e.plan.lignes.end()) return Reponse(r).c_str();
    Saisie(r, [&] {
        // The line from the list the search fills, as a double click applies it.
        const ReglagesMecaniques& m = fenetre.reglages;
        fenetre.lignes = LignesRecherche(m.FrequenceQuartz, m.DureeTour, m.PasParTour);
        const auto lue = AnalyseLigne(fenetre.lignes.at(static_cast<std::size_t>(ligne - 1)));
        if (!lue) return;
        gestionnaires.AppliqueLigneListe(*lue);
        changements->assign(1, Imprime(Traduit("Période %s ns, suivi %s, erreur %s"),
                                       Texte("EditPeriodeTimer"), Texte(EditV(Axe::AD, 1)),
                                       Rogne(TexteErreur(lue->E))));
        // Then each target's bytes, typed into its boxes as a user would.
        for (std::size_t k = 0; k < e.cibles.size(); ++k)
            gestionnaires.EcritCible(e.cibles[k], choisie->atteintes[k].octet);
    });
    return Reponse(r).c_str();
}

// The marks said again in the language chosen last: each marked box's own handler run again
// on the same state, which it leaves as it was.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_remarque() {
    Json r = Vide();
    std::vector<std::string> marquees;
    for (const auto& [id, raison] : fenetre.marques)
        if (!raison.empty()) marquees.push_back(id);
    for (const std::string& id : marquees) {
        const Fenetre avant = fenetre;
        Json essai = Vide();
        Garde(essai, [&] { gestionnaires.Change(id); });
        fenetre = avant;
        if (essai["marques"].contains(id) && !essai["marques"][id].get<std::string>().empty()) {
            r["marques"][id] = essai["marques"][id];
            fenetre.marques[id] = essai["marques"][id].get<std::string>();
        }
    }
    return Reponse(r).c_str();
}

// The dialog's texts, in the language chosen last.
EMSCRIPTEN_KEEPALIVE const char* configq7_mecanique_textes() {
    Json r{{"titre", Traduit("Calculer depuis la mécanique")},
           {"ouvrir", Traduit("Calculer depuis la mécanique…")},
           {"commeAD", Traduit("De réglée comme AD (même rapport)")},
           {"ok", Traduit("OK")},
           {"annuler", Traduit("Annuler")}};
    r["entrees"] = Json::object();
    const char* noms[] = {"EditDents", "EditPasMoteur", "EditMicroPas", "EditTransfert"};
    for (int i = 0; i < 4; ++i) {
        const char* libelle = NomEntree(static_cast<EntreeMecanique>(i));
        r["entrees"][noms[i]] = Imprime(Traduit("%s, %s"), libelle, Traduit("AD"));
        r["entrees"][std::string(noms[i]) + "De"] =
            Imprime(Traduit("%s, %s"), libelle, Traduit("De"));
    }
    r["entrees"]["EditJour"] = NomEntree(EntreeMecanique::Jour);
    return Reponse(r).c_str();
}

// The dialog's entries ({"ad": {dents, pasMoteur, microPas, transfert}, "de": {...}, "jour",
// "commeAD"}): its result line and whether OK may be pressed; with `applique`, OK pressed.
EMSCRIPTEN_KEEPALIVE const char* configq7_mecanique(const char* entrees, int applique) {
    const Json e = Json::parse(entrees);
    const std::string jour = Rogne(e, "jour");
    const bool commeAD = e.value("commeAD", true);
    MecaniqueCalculee ad, de;
    const std::string texteAD = CalculeAxe(e.value("ad", Json::object()), jour, ad);
    bool ok = ad.ok;
    // Geared like RA, Dec's values are RA's, said again.
    std::string texteDe = ad.ok ? Imprime(Traduit("réglée comme AD, %s"), texteAD)
                                : std::string(Traduit("réglée comme AD"));
    if (!commeAD) {
        texteDe = CalculeAxe(e.value("de", Json::object()), jour, de);
        ok = ok && de.ok;
    }
    Json r = Vide();
    // Translators: each axis's result, RA's then Dec's.
    r["resultat"] = Imprime(Traduit("AD : %s\nDe : %s"), texteAD, texteDe);
    r["ok"] = ok;
    if (applique && ok) {
        MecaniquesCalculees m{ad, std::nullopt};
        if (!commeAD) m.De = de;
        Saisie(r, [&] { AppliqueMecanique(m); });
    }
    return Reponse(r).c_str();
}

// The window's summary of what the boxes hold, a row a value, in the window's words.
EMSCRIPTEN_KEEPALIVE const char* configq7_fenetre_resume() {
    Json r{{"titre", Traduit("Résumé de la monture")},
           {"colonnes", {Traduit("Nom"), Traduit("Valeur")}},
           {"fermer", Traduit("Fermer")},
           {"copier", TexteTForm1("Copier le résumé")},
           {"lignes", Json::array()}};
    try {
        for (const LigneResume& l :
             LignesResume(fenetre.bloc, fenetre.reglages, NomsResume::Fenetre))
            r["lignes"].push_back({l.nom, l.valeur});
        // What the window's button copies: the summary's text, a line a row.
        std::string texte;
        std::istringstream lignes(TexteResume(fenetre.bloc, fenetre.reglages, NomsResume::Fenetre));
        for (std::string ligne; std::getline(lignes, ligne);)
            if (!ligne.empty()) texte += ligne + "\n";
        r["texte"] = texte;
    } catch (const std::exception& e) {
        r["erreur"] = e.what();
    }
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
    PrendReference(nom(projet));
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
    // The boxes get the project's values; its handlers put them into the block.
    fenetre.reglages = projet.Complete(fenetre.reglages);
    Json r = Vide();
    Garde(r, [&] { gestionnaires.AfficheParametres(projet.bloc); });
    // The file's own bytes, as far as a save would write the same: ignored trailing bytes or
    // missing settings are not.
    const std::vector<std::uint8_t> fichier =
        projet.suiteIgnoree || !projet.DureeTour ? std::vector<std::uint8_t>{}
                                                 : EncodeProjet(projet.bloc, projet.Complete({}));
    PrendReference(SepareChemin(local).second, &fichier);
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
