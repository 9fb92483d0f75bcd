// Two-file save with a common commit point.
#include "files/Sauvegarde.h"

#include "files/FichierHex.h"
#include "files/FichierProjet.h"

namespace q7 {

Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo) {
    const std::string nomHex = ChangeExtension(nom, ".hex");
    const auto octets = EncodeProjet(bloc, reglages);
    const auto enregistrements = EnregistrementsBloc(bloc);

    auto echec = [](const std::string& fichier, Resultat r) {
        r.raison = fichier + " : " + r.raison;
        return r;
    };
    EcritureAtomique projet, image;
    if (Resultat r = projet.prepare(nom, std::string(octets.begin(), octets.end())); !r)
        return echec(nom, r);
    if (Resultat r = image.prepare(nomHex, TexteHex(enregistrements)); !r) return echec(nomHex, r);
    if (Resultat r = projet.valide(); !r) return echec(nom, r);
    if (Resultat r = image.valide(); !r) return echec(nomHex, r);
    EchoEnregistrements(enregistrements, echo);
    return Resultat::Succes();
}

} // namespace q7
