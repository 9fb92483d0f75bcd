// Saving a project: the .tm2 file and its .hex image beside it, both or neither.
#pragma once

#include <ostream>
#include <string>

#include "files/Fichiers.h"
#include "model/BlocParametres.h"

namespace q7 {

// `nom` is the project's path, its extension already ".tm2". The project and its image
// are replaced together (RemplaceEnsemble): a reported failure leaves both as they were,
// unless its message says otherwise. Once both are in place the image's data records are
// echoed on `echo`.
Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo);

} // namespace q7
