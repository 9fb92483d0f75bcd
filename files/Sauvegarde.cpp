// The project and its image, replaced as one set.
#include "files/Sauvegarde.h"

#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/Remplacement.h"

namespace q7 {

Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo) {
    const auto octets = EncodeProjet(bloc, reglages);
    const auto enregistrements = EnregistrementsBloc(bloc);
    const FichierAEcrire fichiers[] = {
        {nom, std::string(octets.begin(), octets.end())},
        {ChangeExtension(nom, ".hex"), TexteHex(enregistrements)},
    };
    Resultat r = RemplaceEnsemble(fichiers);
    if (r) EchoEnregistrements(enregistrements, echo);
    return r;
}

} // namespace q7
