// What the window holds of a project: a window just started that opens it and saves it at
// once shows no error box and writes the same 61 bytes, except in the fields listed here.
#pragma once

#include <string>
#include <vector>

#include "model/BlocParametres.h"

namespace q7 {

struct ChampNonTenu {
    std::string champ;  // a name of show ("VitessesDe[7]", "MaintienFoc")
    std::string raison; // what the window does with it, in one line
};

std::vector<ChampNonTenu> ChampsNonTenus(const BlocParametres& bloc,
                                         const ReglagesMecaniques& reglages);

} // namespace q7
