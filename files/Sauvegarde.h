// Saving a project: the .tm2 file and its .hex image beside it, both or neither.
#pragma once

#include <ostream>
#include <string>

#include "files/Fichiers.h"
#include "model/BlocParametres.h"

namespace q7 {

// `nom` is the project's path, its extension already ".tm2". Both files are prepared
// before either replaces what stands under its name, so a failure leaves both as they
// were. Once both are in place the image's data records are echoed on `echo`.
Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo);

} // namespace q7
