// The project and its image, replaced as one set, and compared.
#include "files/Sauvegarde.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/LectureHex.h"
#include "files/Remplacement.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Encodes a project and its hex image in memory, then hands both to RemplaceEnsemble as one set,
// echoing the records once the set is in place. The public saves first open a Paire for writing
// and keep it in a local until they return, so whatever they read, change and write stays under
// one lock. LitPartenaire writes nothing: through a pair its caller already holds, it reads the
// other file and compares the two blocks.
Resultat EcritPaire(const Paire& paire, const std::string& nom, const BlocParametres& bloc,
                    const ReglagesMecaniques& reglages, std::ostream& echo) {
    const auto octets = EncodeProjet(bloc, reglages);
    const auto enregistrements = EnregistrementsBloc(bloc);
    // Order matters: the set is put in place in this order, project first. For "a.tm2" the second
    // target is "a.hex", in the same folder.
    const FichierAEcrire fichiers[] = {
        {nom, std::string(octets.begin(), octets.end())},
        {ChangeExtension(nom, ".hex"), TexteHex(enregistrements)},
    };
    Resultat r = RemplaceEnsemble(paire, fichiers);
    if (r) EchoEnregistrements(enregistrements, echo);
    return r;
}

} // namespace

Resultat SauvegardeProjet(const std::string& nom, const BlocParametres& bloc,
                          const ReglagesMecaniques& reglages, std::ostream& echo,
                          const Attente& attente) {
    Paire paire;
    if (Resultat r = Paire::Ouvre(nom, Acces::Ecriture, paire, attente); !r)
        return Resultat::Echec(Precise(nom, r.raison));
    return EcritPaire(paire, nom, bloc, reglages, echo);
}

Resultat ModifieProjet(const std::string& projet,
                       const std::function<Resultat(ProjetLu& projet)>& modifie,
                       std::ostream& echo, const Attente& attente) {
    Paire paire;
    if (Resultat r = Paire::Ouvre(projet, Acces::Ecriture, paire, attente); !r)
        return Resultat::Echec(Precise(projet, r.raison));
    ProjetLu lu;
    // Read through the held pair, so another save that takes the lock cannot slip in between this
    // read and the write below.
    if (Resultat r = LitProjet(paire, projet, lu); !r) return r;
    if (Resultat r = modifie(lu); !r) return r;
    // Tested after `modifie`, which may therefore supply a setting the file lacked; Complete({})
    // then has no gap to fill among these three.
    if (!lu.FrequenceQuartz || !lu.PasParTour || !lu.DureeTour)
        return Resultat::Echec(Precise(projet, Traduit("réglages incomplets")));
    return EcritPaire(paire, projet, lu.bloc, lu.Complete({}), echo);
}

Resultat ExporteProjet(const std::string& projet, std::ostream& echo, const Attente& attente) {
    Paire paire;
    if (Resultat r = Paire::Ouvre(projet, Acces::Ecriture, paire, attente); !r)
        return Resultat::Echec(Precise(projet, r.raison));
    ProjetLu lu;
    if (Resultat r = LitProjet(paire, projet, lu); !r) return r;
    const auto enregistrements = EnregistrementsBloc(lu.bloc);
    // A set of one: the project file is read but never rewritten.
    const FichierAEcrire image{ChangeExtension(projet, ".hex"), TexteHex(enregistrements)};
    Resultat r = RemplaceEnsemble(paire, {&image, 1});
    if (r) EchoEnregistrements(enregistrements, echo);
    return r;
}

const char* NomEtat(EtatPartenaire etat) {
    switch (etat) {
    case EtatPartenaire::Identique:
        return "identique";
    case EtatPartenaire::Different:
        return "different";
    case EtatPartenaire::Absent:
        return "absent";
    case EtatPartenaire::Illisible:
        break;
    }
    return "illisible";
}

Partenaire LitPartenaire(const Paire& paire, const std::string& chemin, bool image,
                         const BlocParametres& bloc) {
    Partenaire p;
    p.fichier = ChangeExtension(chemin, image ? ".tm2" : ".hex");
    struct stat st {};
    // Only ENOENT means absent, which includes a link whose target is gone, since flags 0 follow
    // links. Other errors fall through to the read, which supplies the reason.
    if (::fstatat(paire.dossier(), SepareChemin(p.fichier).second.c_str(), &st, 0) != 0 &&
        errno == ENOENT) {
        p.etat = EtatPartenaire::Absent;
        return p;
    }
    BlocParametres autre;
    Resultat r;
    if (image) {
        ProjetLu lu;
        r = LitProjet(paire, p.fichier, lu);
        autre = lu.bloc;
    } else {
        ImageLue lue;
        r = LitFichierHex(paire, p.fichier, lue);
        autre = lue.bloc;
    }
    if (!r) {
        p.etat = EtatPartenaire::Illisible;
        p.raison = r.raison;
    } else {
        // Only the blocks count: a project's mechanical settings have no part in the result.
        p.etat = autre == bloc ? EtatPartenaire::Identique : EtatPartenaire::Different;
    }
    return p;
}

} // namespace q7
