// A file's bytes as a string, and a string as a file's bytes: for the tests and the harnesses
// that compare what is on disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace q7::essais {

inline std::string Contenu(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

inline void Ecrit(const std::string& chemin, const std::string& contenu) {
    std::ofstream(chemin, std::ios::binary) << contenu;
}

} // namespace q7::essais
