// Saving a project: the .tm2 file and its .hex image beside it, both or neither; and how a
// file of a pair agrees with the other one.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "files/FichierProjet.h"
#include "files/Fichiers.h"
#include "files/Paire.h"
#include "model/BlocParametres.h"

namespace q7 {

// `nom` is the project's path, its extension already ".tm2". Under the folder's lock, the
// project and its image are replaced together (RemplaceEnsemble): a reported failure leaves
// both as they were, unless its message says otherwise. Once both are in place the image's
// data records are echoed on `echo`. While another holds the lock, `attente` is told and
// may give up, and then nothing is written.
Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo,
                          const Attente& attente = {});

// Rewrites the image of the project `projet` beside it, the project read under the same lock
// as the image is written. The data records are echoed on `echo`.
Resultat ExporteProjet(const std::string& projet, std::ostream& echo, const Attente& attente = {});

// Reads the project `projet`, lets `modifie` change it (every setting must then be there),
// and saves it with its image, all under one exclusive lock. Nothing is written when
// `modifie` fails.
Resultat ModifieProjet(const std::string& projet,
                       const std::function<Resultat(ProjetLu& projet)>& modifie,
                       std::ostream& echo, const Attente& attente = {});

// The other file of a pair: the image beside a project, or the project beside an image.
enum class EtatPartenaire { Identique, Different, Absent, Illisible };
struct Partenaire {
    std::string fichier;
    EtatPartenaire etat = EtatPartenaire::Absent;
    std::string raison; // why it is unreadable
};
// "identique", "different", "absent", "illisible".
const char* NomEtat(EtatPartenaire etat);

// Reads the partner of `chemin` (an image when `image` is false) in the held pair and
// compares its block with `bloc`, the one read from `chemin`.
Partenaire LitPartenaire(const Paire& paire, const std::string& chemin, bool image,
                         const BlocParametres& bloc);

} // namespace q7
