// What the companion reads: a project or an image, and the block's fields as the
// companion shows and compares them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/FichierProjet.h"
#include "files/LectureHex.h"
#include "files/Sauvegarde.h"

namespace q7 {

struct Source {
    std::string chemin;
    bool image = false; // a .hex; else a .tm2 project
    BlocParametres bloc;
    std::optional<ProjetLu> projet;       // a project's three settings
    std::optional<ImageLue> lectureImage; // what the image's records said
    Partenaire partenaire;                // the other file of the pair, read at the same time
    std::vector<std::string> conserves;   // hidden files that a killed save left (Conserves)
};

// By extension: ".hex" (any case) is an image, anything else a project.
bool EstImage(const std::string& chemin);
// The file and its partner under the pair's lock.
Resultat LitSource(const std::string& chemin, Source& source, const Attente& attente = {});
// Two files, each with its partner, read while both locks are held (one, in one folder).
Resultat LitSources(const std::string& a, Source& sourceA, const std::string& b, Source& sourceB,
                    const Attente& attente = {});

struct Champ {
    std::string nom; // "PeriodeTimer", "VitessesAD[7]"
    std::optional<std::uint32_t>
        brut;              // what is stored (a float's bits); none: absent from the file
    bool flottant = false; // brut holds a 32-bit float
    std::string texte;     // with its unit, half steps decoded
};

// The block's fields in block order.
std::vector<Champ> ChampsBloc(const BlocParametres& b);
// The three settings of a project (absent ones without value).
std::vector<Champ> ChampsReglages(const ProjetLu& projet);

} // namespace q7
