// The companion's command line: options with their values, each given once and not empty,
// and the other arguments.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "files/Fichiers.h"

namespace q7 {

struct Arguments {
    std::map<std::string, std::string> options; // "--teeth" -> "144"
    std::vector<std::string> autres;             // in their order
};

// Reads `arguments` against the options `connues` (each followed by its value). Refuses, in
// one line: an option without a value or with an empty one, an option given twice (naming
// both), an unknown option, and another argument where `autresPermis` is false.
Resultat LitArguments(const std::vector<std::string>& arguments,
                      std::initializer_list<const char*> connues, bool autresPermis,
                      Arguments& lus);

} // namespace q7
