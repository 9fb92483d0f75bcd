// The companion's JSON: what show and diff print, and a project read back from show's JSON.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "cli/Champs.h"
#include "cli/Lecture.h"

namespace q7 {

using Json = nlohmann::ordered_json;

// show --json of a source.
Json JsonSource(const Source& source);

// A field's stored value: an integer, a float (a string for "nan", "inf", "-inf"), or null
// when the file lacks it.
Json ValeurJson(const Champ& champ);

// Settings given beside the JSON (--quartz, --worm, --steps); they win over the JSON's.
struct ReglagesDonnes {
    std::optional<std::uint32_t> FrequenceQuartz, PasParTour, DureeTourBits;
};

// A JSON text read strictly: malformed, or an object that gives a key twice, is refused,
// naming the key ("bloc.JeuAD").
Resultat LitJson(const std::string& texte, Json& json);

// The 61 bytes of a project from show's JSON, or the first thing wrong, naming its key.
Resultat ProjetDepuisJson(const Json& json, const ReglagesDonnes& donnes, OctetsProjet& octets);

} // namespace q7
