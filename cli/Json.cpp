// show's JSON, both ways.
#include "cli/Json.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/Formulaire.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// The block's keys in order: a number, or an array of `nombre` entries, each `taille` bytes.
struct CleBloc {
    const char* cle;
    // position is the byte offset of the first entry and taille the size of one entry, not of the
    // whole array. A nombre of 1 means a bare JSON number, so an array of one entry can't be
    // described.
    std::size_t position, nombre, taille;
};
// JsonBloc and LitBloc both walk this table, so a row added here is written and read alike.
// LitBloc requires every row's key, so JSON saved before the addition would then be refused.
constexpr CleBloc ClesBloc[] = {
    {"MarqueDebut", BlocParametres::OffMarqueDebut, 1, 2},
    {"PeriodeTimer", BlocParametres::OffPeriodeTimer, 1, 4},
    {"VitessesDe", BlocParametres::OffVitessesDe, 8, 1},
    {"VitessesAD", BlocParametres::OffVitessesAD, 8, 1},
    {"VitessesFoc", BlocParametres::OffVitessesFoc, 8, 1},
    {"JeuAD", BlocParametres::OffJeuAD, 1, 2},
    {"JeuDe", BlocParametres::OffJeuDe, 1, 2},
    {"MaintienFoc", BlocParametres::OffMaintienFoc, 1, 1},
    {"PasParTranche", BlocParametres::OffPasParTranche, 1, 2},
    {"TranchesPec", BlocParametres::OffTranchesPec, 1, 1},
    {"Pwm", BlocParametres::OffPwm, 9, 1},
    {"MarqueFin", BlocParametres::OffMarqueFin, 1, 2},
};

// Little-endian: the bytes 34 12 read as 0x1234. taille must stay at 4 or below, since a fifth
// byte would shift by 32 bits or more, past the width of the result.
std::uint32_t Lit(const std::uint8_t* o, std::size_t taille) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < taille; ++k)
        v |= std::uint32_t{o[k]} << (8 * k);
    return v;
}

// Two uppercase digits per byte with no separator. ProjetDepuisJson compares this text exactly, so
// changing the case or spacing here would refuse JSON already saved.
std::string Hex(const BlocParametres& b) {
    std::string s;
    for (std::uint8_t o : b.octets)
        s += Imprime("%02X", o);
    return s;
}

Json JsonBloc(const BlocParametres& b) {
    Json j = Json::object();
    for (const auto& c : ClesBloc) {
        // LitBloc makes the same distinction on nombre, and the two must agree for a written block
        // to be read again.
        if (c.nombre == 1) {
            j[c.cle] = Lit(b.octets.data() + c.position, c.taille);
            continue;
        }
        Json t = Json::array();
        for (std::size_t i = 0; i < c.nombre; ++i)
            t.push_back(Lit(b.octets.data() + c.position + i * c.taille, c.taille));
        j[c.cle] = t;
    }
    return j;
}

Json JsonDepart(const ImageLue::Depart& d) {
    // Type 3 is split into cs and ip; any other type is written as "05" with its single value.
    if (d.type == 3) return Json{{"type", "03"}, {"cs", d.cs()}, {"ip", d.ip()}};
    return Json{{"type", "05"}, {"adresse", d.valeur}};
}

Resultat Refus(const std::string& cle, const std::string& raison) {
    return Resultat::Echec(Precise(cle, raison));
}

// A JSON integer within 0 .. maximum.
Resultat Entier(const Json& v, const std::string& cle, std::uint32_t maximum,
                std::uint32_t& sortie) {
    // The test is on the JSON type, not on the value: 3.0 is a float and is refused although it is
    // whole. An integer too big for 64 bits is parsed as a float, so it is refused here too.
    if (!v.is_number_integer())
        return Refus(cle, Imprime(Traduit("nombre entier attendu, trouvé %s"), v.dump()));
    // Signed and unsigned values are compared separately: read as unsigned, -1 would become a huge
    // number and the message would rest on luck. The signed branch tests for negatives before the
    // upper bound.
    const bool dedans = v.is_number_unsigned()
                            ? v.get<std::uint64_t>() <= maximum
                            : v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= maximum;
    if (!dedans) return Refus(cle, Imprime(Traduit("hors de la plage 0 à %u"), maximum));
    // sortie is written only once the range is checked, so the narrowing to 32 bits loses nothing
    // and a refusal leaves it as it was.
    sortie = v.get<std::uint32_t>();
    return Resultat::Succes();
}

// ou is the path put before the key in the message, with its final dot ("reglages."), or empty at
// the root. The first unknown key ends the check.
Resultat ClesConnues(const Json& objet, const std::string& ou,
                     std::initializer_list<const char*> connues) {
    for (const auto& [cle, valeur] : objet.items()) {
        bool trouvee = false;
        for (const char* c : connues)
            trouvee |= cle == c;
        if (!trouvee) return Refus(ou + cle, Traduit("clé inconnue"));
    }
    return Resultat::Succes();
}

// Unknown keys are looked for first, so a misspelt key is reported as unknown and not as the
// absence of the right one. After a refusal b may already hold some of the values, so the caller
// must drop it.
Resultat LitBloc(const Json& bloc, BlocParametres& b) {
    if (!bloc.is_object()) return Refus("bloc", Traduit("objet attendu"));
    for (const auto& [cle, valeur] : bloc.items()) {
        bool connue = false;
        for (const auto& c : ClesBloc)
            connue |= cle == c.cle;
        if (!connue) return Refus("bloc." + cle, Traduit("clé inconnue"));
    }
    for (const auto& c : ClesBloc) {
        const std::string cle = std::string("bloc.") + c.cle;
        if (!bloc.contains(c.cle)) return Refus(cle, Traduit("absente"));
        // One byte gives 255 and two give 65535. Four bytes are set apart because shifting a
        // 32-bit 1 by 32 is undefined.
        const std::uint32_t maximum = c.taille == 4 ? 0xFFFFFFFFu : (1u << (8 * c.taille)) - 1;
        // The inverse of Lit: 0x1234 on two bytes is stored as 34 then 12. Entier has already held
        // v to maximum, so no high bits are dropped.
        auto ecrit = [&](std::size_t i, std::uint32_t v) {
            for (std::size_t k = 0; k < c.taille; ++k)
                b.octets[c.position + i * c.taille + k] = static_cast<std::uint8_t>(v >> (8 * k));
        };
        const Json& v = bloc[c.cle];
        std::uint32_t lu = 0;
        if (c.nombre == 1) {
            if (Resultat r = Entier(v, cle, maximum, lu); !r) return r;
            ecrit(0, lu);
            continue;
        }
        // The length must match exactly: Pwm takes nine entries, and eight or ten are refused
        // rather than padded or cut.
        if (!v.is_array() || v.size() != c.nombre)
            return Refus(
                cle, Imprime(Traduit("tableau de %d entiers attendu"), static_cast<int>(c.nombre)));
        for (std::size_t i = 0; i < c.nombre; ++i) {
            // The index goes into the path, so a bad fourth entry of Pwm is reported as
            // bloc.Pwm[3].
            if (Resultat r =
                    Entier(v[i], Imprime("%s[%d]", cle.c_str(), static_cast<int>(i)), maximum, lu);
                !r)
                return r;
            ecrit(i, lu);
        }
    }
    return Resultat::Succes();
}

// A worm period (NOM: "DureeTour" or "DureeTourDe") from its bits when given (exact), else
// from its number or "nan", "inf", "-inf".
Resultat LitDuree(const Json& reglages, const std::string& nom, std::optional<std::uint32_t>& bits) {
    const std::string nomBits = nom + "Bits";
    // Both pointers look into reglages, which must outlive them. An absent key and a JSON null are
    // treated alike below: no value given.
    const Json* nombre = reglages.contains(nom) ? &reglages[nom] : nullptr;
    const Json* brut = reglages.contains(nomBits) ? &reglages[nomBits] : nullptr;
    std::optional<std::uint32_t> deBits, deNombre;
    if (brut && !brut->is_null()) {
        // The result is dereferenced without a test, so nom and nom + "Bits" must both be names
        // that TrouveEmplacement knows.
        const Emplacement* e = TrouveEmplacement(nomBits);
        if (!brut->is_string())
            return Refus("reglages." + nomBits, Traduit("texte attendu, comme \"0x44159728\""));
        const ValeurLue v = LitTexteValeur(*e, brut->get<std::string>());
        if (!v.valeur) return Refus("reglages." + nomBits, v.raison);
        deBits = v.valeur;
    }
    if (nombre && !nombre->is_null()) {
        if (nombre->is_string()) {
            const std::string t = nombre->get<std::string>();
            // Only these three words pass as text; a quoted number such as "598.36" is refused
            // before it reaches LitTexteValeur.
            if (t != "nan" && t != "inf" && t != "-inf")
                return Refus("reglages." + nom,
                             Traduit("nombre, ou \"nan\", \"inf\", \"-inf\" attendu"));
            deNombre = LitTexteValeur(*TrouveEmplacement(nom), t).valeur;
        } else if (nombre->is_number()) {
            // A JSON number is a double: the nearest float to it (DureeTourBits is exact).
            const double d = nombre->get<double>();
            // For example 598.3618 rounds to the float 598.36181640625, whose bits are 0x44159728.
            const float f = static_cast<float>(d);
            // JSON has no number for infinity, so one here means the value overflowed, as 1e39
            // does. A wanted infinity is given as the text "inf".
            if (std::isinf(f))
                return Refus("reglages." + nom,
                             Traduit("au-delà de la plage d'un float 32 bits"));
            deNombre = BitsDeFloat(f);
        } else {
            return Refus("reglages." + nom,
                         Imprime(Traduit("nombre attendu, trouvé %s"), nombre->dump()));
        }
    }
    if (deBits && deNombre) {
        const float a = FloatDeBits(*deBits), b = FloatDeBits(*deNombre);
        // Bits are compared, not values, so 0 and -0 disagree. Two NaNs agree whatever their
        // payloads, because the word "nan" can't carry one.
        const bool accord = *deBits == *deNombre || (std::isnan(a) && std::isnan(b));
        if (!accord)
            return Refus("reglages." + nom,
                         Imprime(Traduit("ne s'accorde pas avec %s (changez l'un et retirez l'autre)"), nomBits));
    }
    // The bits win, which matters for a NaN's payload. With neither given the result is empty and
    // still a success: the caller decides whether to fill the gap or refuse.
    bits = deBits ? deBits : deNombre;
    return Resultat::Succes();
}

} // namespace

// An absent value gives null, and a NaN or infinity gives text, as JSON has no number for them.
// Widening a float to double is exact, so LitDuree gets the same float back from the number.
Json ValeurJson(const Champ& c) {
    if (!c.brut) return nullptr;
    if (!c.flottant) return *c.brut;
    const float f = FloatDeBits(*c.brut);
    if (const auto texte = TexteNonFini(f)) return *texte;
    return static_cast<double>(f);
}

namespace {

// The project in the sky's units; none for an image, which has no mechanics.
Json JsonResume(const Source& s) {
    if (!s.projet) return nullptr;
    const ReglagesMecaniques r = s.projet->Complete({});
    const ResumeCiel c = CalculeResume(s.bloc, r);
    // v is indexed by speed number, 1 to 7, and entry 0 is not used. The JSON array starts at 0,
    // so speed n lands at index n - 1.
    auto axe = [](const std::optional<VitesseCiel>(&v)[8], bool declinaison) {
        Json t = Json::array();
        for (int n = 1; n <= 7; ++n) {
            // A null holds the place of a speed the axis lacks; skipping it would shift the later
            // speeds to the wrong index.
            if (!EstVitesseAxe(declinaison ? Axe::De : Axe::AD, n) || !v[n]) {
                t.push_back(nullptr);
                continue;
            }
            t.push_back({{"facteur", v[n]->sideral}, {"arcsec_s", v[n]->arcsecS},
                         {"deg_s", v[n]->degresS}});
        }
        return t;
    };
    Json foc = Json::array();
    // Every speed gets its ms here; only the pulse rate can be null.
    for (int n = 1; n <= 7; ++n)
        foc.push_back({{"ms", c.Foc[n].ms},
                       {"impulsions_s", c.Foc[n].impulsionsS ? Json(*c.Foc[n].impulsionsS)
                                                             : Json(nullptr)}});
    return {{"AD", axe(c.AD, false)},
            {"De", axe(c.De, true)},
            {"Foc", foc},
            {"arcsec_par_micropas",
             c.Micropas(Axe::AD) ? Json(*c.Micropas(Axe::AD)) : Json(nullptr)},
            {"arcsec_par_micropas_De",
             c.Micropas(Axe::De) ? Json(*c.Micropas(Axe::De)) : Json(nullptr)},
            {"pec", {{"micropas", c.microPasPec}, {"unTour", c.pecCouvreUnTour}}}};
}

} // namespace

Json JsonSource(const Source& s) {
    // reglages stays null without a project, and image stays null without a parsed image, so both
    // keys are present in either case.
    Json reglages = nullptr, image = nullptr, conserves = Json::array();
    for (const std::string& c : s.conserves)
        conserves.push_back(Lisible(c));
    if (s.projet) {
        reglages = Json::object();
        for (const Champ& c : ChampsReglages(*s.projet)) {
            reglages[c.nom] = ValeurJson(c);
            // A float is written twice: as a readable number and as its exact bits in hexadecimal
            // text. LitDuree reads the pair back and refuses it if only one was edited.
            if (c.flottant)
                reglages[c.nom + "Bits"] =
                    c.brut ? Json(Imprime("0x%08X", *c.brut)) : Json(nullptr);
        }
    }
    if (s.lectureImage) {
        const ImageLue& i = *s.lectureImage;
        image = {{"premiereLigneFixe", i.premiereLigneFixe},
                 {"adresseDepart", i.depart ? JsonDepart(*i.depart) : Json(nullptr)},
                 {"finsDeLigne", i.finsDeLigneCrLf ? "CRLF" : "LF"}};
    }
    return Json{
        {"fichier", Lisible(s.chemin)},
        {"genre", s.image ? "image" : "projet"},
        {"octets", Hex(s.bloc)},
        {"bloc", JsonBloc(s.bloc)},
        {"reglages", reglages},
        {"image", image},
        {"partenaire",
         {{"fichier", Lisible(s.partenaire.fichier)}, {"etat", NomEtat(s.partenaire.etat)}}},
        {"conserve", conserves},
        {"resume", JsonResume(s)}};
}

namespace {

// Deeper than show's JSON will ever be, far below what recursion in a reader could bear.
constexpr int ProfondeurMax = 32;

// What the parser would take badly: a NUL byte (it ends its input there), or nesting deep
// enough to exhaust the stack of whatever walks the value.
Resultat VerifieTexte(std::string_view texte) {
    if (const std::size_t nul = texte.find('\0'); nul != std::string_view::npos)
        return Resultat::Echec(
            Imprime(Traduit("JSON malformé : octet nul à la position %zu"), nul));
    // A single pass with a counter, so the check itself uses no stack however deep the text goes.
    int profondeur = 0;
    bool chaine = false, echappe = false;
    for (std::size_t i = 0; i < texte.size(); ++i) {
        const char c = texte[i];
        // Brackets inside a string don't count, and the character after a backslash is skipped, so
        // an escaped quote doesn't end the string.
        if (chaine) {
            if (echappe)
                echappe = false;
            else if (c == '\\')
                echappe = true;
            else if (c == '"')
                chaine = false;
        } else if (c == '"') {
            chaine = true;
        } else if (c == '[' || c == '{') {
            // The 32nd level passes and the 33rd opening bracket is refused.
            if (++profondeur > ProfondeurMax)
                return Resultat::Echec(Imprime(Traduit("JSON imbriqué sur plus de %d niveaux "
                                                       "(position %zu)"),
                                               ProfondeurMax, i));
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the count below zero; balance is left to the parser,
            // which refuses such text.
            --profondeur;
        }
    }
    return Resultat::Succes();
}

} // namespace

Resultat LitJson(const std::string& texte, Json& json) {
    // This must come before the parse, which it protects from deep nesting and from a NUL that
    // would cut the text short.
    if (Resultat r = VerifieTexte(texte); !r) return r;
    // The keys seen in each object being read, and the path of keys down to it.
    std::vector<std::vector<std::string>> cles;
    std::vector<std::string> chemin;
    // The path of the first repeated key. The parser alone would keep one of the two values
    // without a word.
    std::optional<std::string> double_;
    auto rappel = [&](int, Json::parse_event_t evenement, Json& valeur) {
        switch (evenement) {
        case Json::parse_event_t::object_start:
            // Both stacks grow and shrink together, one entry per open object. Arrays add none, so
            // a path holds keys but no indexes.
            cles.emplace_back();
            chemin.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            cles.pop_back();
            chemin.pop_back();
            break;
        case Json::parse_event_t::key: {
            const std::string cle = valeur.get<std::string>();
            auto& vues = cles.back();
            if (!double_ && std::find(vues.begin(), vues.end(), cle) != vues.end()) {
                // The keys of the enclosing objects, then this one.
                std::string complet;
                // The last entry of chemin is the current object's previous key, so it is left
                // out. In {"bloc":{"JeuAD":1,"JeuAD":2}} the path is bloc, JeuAD at the second
                // key, which gives "bloc." and then bloc.JeuAD.
                for (std::size_t i = 0; i + 1 < chemin.size(); ++i)
                    complet += chemin[i] + ".";
                double_ = complet + cle;
            }
            vues.push_back(cle);
            chemin.back() = cle;
            break;
        }
        default:
            break;
        }
        return true;
    };
    // The false turns exceptions off: a syntax error gives a discarded value, tested next. That
    // test comes first, so malformed text is reported as such even if a key was repeated before
    // the error.
    json = Json::parse(texte, rappel, false);
    if (json.is_discarded()) return Resultat::Echec(Traduit("JSON malformé"));
    if (double_) return Refus(*double_, Traduit("clé donnée deux fois"));
    return Resultat::Succes();
}

// octets is assigned only after the last possible refusal, so a failure leaves the caller's bytes
// untouched.
Resultat ProjetDepuisJson(const Json& j, const ReglagesDonnes& donnes, OctetsProjet& octets) {
    if (!j.is_object()) return Refus(Traduit("(racine)"), Traduit("objet attendu"));
    // The whole of show's output is accepted, so it can be fed back unedited, but fichier, image,
    // partenaire, conserve and resume are then ignored.
    if (Resultat r = ClesConnues(
            j, "",
            {"fichier", "genre", "octets", "bloc", "reglages", "image", "partenaire", "conserve", "resume"});
        !r)
        return r;
    if (!j.contains("genre") || !j["genre"].is_string() ||
        (j["genre"] != "projet" && j["genre"] != "image"))
        return Refus("genre", Traduit("\"projet\" ou \"image\" attendu"));
    const bool image = j["genre"] == "image";
    if (!j.contains("bloc")) return Refus("bloc", Traduit("absente"));
    BlocParametres b;
    if (Resultat r = LitBloc(j["bloc"], b); !r) return r;
    // octets is only a cross-check on bloc and may be left out; the project is built from bloc.
    if (j.contains("octets")) {
        if (!j["octets"].is_string()) return Refus("octets", Traduit("texte hexadécimal attendu"));
        if (j["octets"].get<std::string>() != Hex(b))
            return Refus("octets", Traduit("ne s'accorde pas avec bloc (retirez-la si vous avez "
                                           "changé bloc)"));
    }

    std::optional<std::uint32_t> frequence, pas, duree, pasDe, dureeDe;
    // An absent reglages counts as null: right for an image, refused for a project.
    const Json reglages = j.contains("reglages") ? j["reglages"] : Json(nullptr);
    if (image && !reglages.is_null())
        return Refus("reglages", Traduit("null attendu pour une image"));
    if (!image) {
        if (!reglages.is_object()) return Refus("reglages", Traduit("objet attendu"));
        if (Resultat r =
                ClesConnues(reglages, "reglages.",
                            {"FrequenceQuartz", "PasParTour", "DureeTour", "DureeTourBits",
                             "PasParTourDe", "DureeTourDe", "DureeTourDeBits"});
            !r)
            return r;
        for (auto [cle, sortie] :
             {std::pair{"FrequenceQuartz", &frequence}, std::pair{"PasParTour", &pas},
              std::pair{"PasParTourDe", &pasDe}}) {
            // A null counts as absent here, so show's output for a project lacking a value gets
            // past this point and the gap can be filled from donnes.
            if (!reglages.contains(cle) || reglages[cle].is_null()) continue;
            std::uint32_t v = 0;
            if (Resultat r = Entier(reglages[cle], std::string("reglages.") + cle, 0xFFFFFFFFu, v);
                !r)
                return r;
            *sortie = v;
        }
        if (Resultat r = LitDuree(reglages, "DureeTour", duree); !r) return r;
        if (Resultat r = LitDuree(reglages, "DureeTourDe", dureeDe); !r) return r;
    }
    // Values given by the caller override the file's, and for an image they are the only source.
    // They touch RA alone: a Dec value in the file stays, while a missing one follows the
    // overridden RA value.
    if (donnes.FrequenceQuartz) frequence = donnes.FrequenceQuartz;
    if (donnes.PasParTour) pas = donnes.PasParTour;
    if (donnes.DureeTourBits) duree = donnes.DureeTourBits;
    // Only the first gap is named, in this order. The Dec values are never required, since they
    // fall back on RA's.
    const char* manque = !frequence ? "FrequenceQuartz"
                         : !pas     ? "PasParTour"
                         : !duree   ? "DureeTour"
                                    : nullptr;
    if (manque)
        return Refus(std::string("reglages.") + manque,
                     Traduit(image ? N_("une image n'en a pas : donnez --quartz, --worm et --steps")
                                   : N_("absent du fichier d'origine : donnez-le (--quartz, "
                                        "--worm, --steps)")));
    // The 0.0f only fills the place of the worm period, whose bits are written over it below.
    octets = VersOctets(b, {*frequence, *pas, 0.0f});
    // The bits themselves: a NaN's payload must not pass through float arithmetic. Dec's
    // gearing, where not given, is RA's.
    EcritValeur(octets, *TrouveEmplacement("DureeTourBits"), *duree);
    EcritValeur(octets, *TrouveEmplacement("PasParTourDe"), pasDe ? *pasDe : *pas);
    EcritValeur(octets, *TrouveEmplacement("DureeTourDeBits"), dureeDe ? *dureeDe : *duree);
    return Resultat::Succes();
}

} // namespace q7
