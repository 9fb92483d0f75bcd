// configq7-cli's commands: the project file and parameter image without a window, for
// scripts and headless machines. It speaks French, as the window and the reasons it shares
// with it do.
#include "cli/Compagnon.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "cli/Champs.h"
#include "cli/Json.h"
#include "cli/Lecture.h"
#include "cli/Options.h"
#include "timing/Plan.h"
#include "timing/Tenue.h"
#include "files/FichierHex.h"
#include "files/FichierProjet.h"
#include "files/Sauvegarde.h"
#include "files/Systeme.h"
#include "model/BlocParametres.h"
#include "model/Cibles.h"
#include "model/Conversions.h"
#include "model/Formulaire.h"
#include "model/Guide.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/Traduction.h"
#include "model/VirguleFlottante.h"
#include "timing/Mecanique.h"
#include "timing/RechercheTimer.h"

using namespace q7;

namespace {

// The help, in three parts for the translators.
constexpr const char* AideCommandes = N_(
    "Utilisation : configq7-cli COMMANDE ...\n"
    "Prépare le bloc de paramètres du contrôleur TALMIVO Q7 sans la fenêtre.\n"
    "\n"
    "Commandes :\n"
    "  new FICHIER         écrit le projet par défaut (FICHIER, extension .tm2) et son\n"
    "                      image .hex à côté, comme une sauvegarde juste après le démarrage ;\n"
    "                      les enregistrements de données de l'image sont aussi écrits sur\n"
    "                      la sortie, comme pour une sauvegarde de la fenêtre\n"
    "  new FICHIER --from JSON [--quartz HZ] [--worm SECONDES] [--steps N]\n"
    "                      écrit le projet que décrit le JSON de show (JSON : un fichier, ou\n"
    "                      - pour l'entrée standard) et son image ; les options donnent les\n"
    "                      réglages, obligatoires pour le JSON d'une image ; une clé donnée\n"
    "                      deux fois est refusée ; les enregistrements de données sur la\n"
    "                      sortie. Un bloc que set refuserait (un compte de 0...) est écrit\n"
    "                      tel quel, et chacun de ces champs est nommé sur la sortie d'erreur\n"
    "  set [--] FICHIER.tm2 NOM=VALEUR... [--timer-line N|auto] [--axis AD|De MÉCANIQUE]\n"
    "                      change des champs d'un projet, puis l'enregistre avec son image.\n"
    "                      Le premier argument est le fichier, même avec un = dans son nom ;\n"
    "                      après --, aucun argument n'est une option.\n"
    "                      NOM : un nom de show (JeuAD, Pwm[3], VitessesAD[2], PeriodeTimer,\n"
    "                      FrequenceQuartz, PasParTour, DureeTour, DureeTourBits,\n"
    "                      PasParTourDe, DureeTourDe, DureeTourDeBits...). La mécanique De\n"
    "                      suit celle d'AD tant qu'on ne lui en donne pas une autre ; lui\n"
    "                      redonner celle d'AD la fait suivre à nouveau.\n"
    "                      VALEUR : un entier décimal ou 0x hexadécimal dans la plage du\n"
    "                      champ ; pour une vitesse AD ou De, un compte N de 0 à 127, et\n"
    "                      N/2 met le demi-pas ; pour DureeTour, un décimal, nan, inf ou -inf.\n"
    "                      Ou une CIBLE, un nombre suivi d'une unité : pour une vitesse AD ou\n"
    "                      De, x (fois la vitesse sidérale), \"/s, arcsec/s, deg/s ou °/s ; pour\n"
    "                      une vitesse Foc, ms ou Hz ; ms pour MaintienFoc ; arcsec pour JeuAD\n"
    "                      et JeuDe. L'octet le plus proche avec les réglages du projet,\n"
    "                      refusé s'il manque la cible de plus de 1 (ou de N avec ~N%)\n"
    "                      pour cent ; MaintienFoc en ms sans ~ se lit comme dans sa case ;\n"
    "                      le choix est dit sur la sortie d'erreur.\n"
    "                      --timer-line N applique la ligne N (la première est 1) de la\n"
    "                      recherche pour les réglages du projet, comme un double clic dans\n"
    "                      la liste d'une fenêtre qui vient d'ouvrir le projet : PeriodeTimer,\n"
    "                      et le compte de V1 des deux axes (pour De, celui de sa mécanique,\n"
    "                      refusé s'il ne peut être sous 128 ou suivre à moins de 0,05 %) ;\n"
    "                      MaintienFoc garde les millisecondes que sa case montrait, comme\n"
    "                      après PeriodeTimer=.\n"
    "                      --timer-line auto applique la première ligne de plan pour les\n"
    "                      cibles données (NOM>=VALEUR et NOM<=VALEUR y sont permis), et\n"
    "                      leurs octets ; quand aucune ligne ne les tient, rien n'est écrit\n"
    "                      et l'explication de plan est dite sur la sortie d'erreur.\n"
    "                      --axis AD ou De avec la MÉCANIQUE de mechanics donne à cet axe\n"
    "                      PasParTour et DureeTour (ou PasParTourDe et DureeTourDe).\n"
    "                      Refusé, sans rien écrire : ce que la fenêtre refuserait, sur quoi\n"
    "                      elle échouerait ou qu'elle réécrirait en ouvrant le projet (un\n"
    "                      compte de 0 sur les lignes 2 à 7, PeriodeTimer 0, un DureeTour\n"
    "                      que son texte ne rend pas, les marques...), un champ donné deux\n"
    "                      fois ou que --timer-line change aussi. Les enregistrements de\n"
    "                      données sur la sortie\n"
    "  export FICHIER.tm2  récrit l'image .hex du projet à côté de lui ; les\n"
    "                      enregistrements de données sont aussi écrits sur la sortie\n"
    "  show [--json] FICHIER\n"
    "                      montre chaque champ du bloc d'un projet (.tm2) ou d'une image\n"
    "                      (.hex), et les réglages d'un projet (la mécanique des deux axes),\n"
    "                      puis pour un projet ses vitesses dans les unités du ciel\n"
    "                      (CielAD[n], CielDe[n] : fois la vitesse sidérale, \"/s, °/s, de la\n"
    "                      mécanique de chaque axe ; CielFoc[n] : ms et impulsions/s ;\n"
    "                      Micropas, MicropasDe : \" par µpas ; Pec : (TranchesPec + 1) x\n"
    "                      PasParTranche contre PasParTour ; TranchePec : la durée et l'angle\n"
    "                      d'une tranche) ; une image est lue\n"
    "                      strictement en Intel HEX, le bloc pris à 0x7C00. La dernière\n"
    "                      ligne dit si l'autre fichier de la paire a le même bloc ; avant\n"
    "                      elle, une ligne Conserve nomme les fichiers cachés qu'un\n"
    "                      enregistrement interrompu a laissés\n"
    "  diff [--json] A B   montre les champs qui diffèrent entre deux projets ou images,\n"
    "                      une ligne chacun : nom, valeur dans A, valeur dans B ; les\n"
    "                      réglages sont comparés quand les deux sont des projets. Deux\n"
    "                      champs sont égaux quand leurs bits le sont. Code de sortie : 0\n"
    "                      pareils, 1 différents, 2 erreur\n"
    "  search [--json] --quartz HZ --worm SECONDES --steps N\n"
    "  search [--json] --quartz HZ MÉCANIQUE\n"
    "                      liste les périodes de timer possibles, la meilleure d'abord,\n"
    "                      comme la liste de la fenêtre ; avec la MÉCANIQUE au lieu de\n"
    "                      --worm et --steps, exactement la liste qu'elles donneraient avec\n"
    "                      les valeurs que mechanics écrit\n"
    "  plan [--json] FICHIER.tm2 CIBLE...\n"
    "                      trouve les lignes de la recherche, pour le quartz et la mécanique\n"
    "                      des deux axes du projet, où chaque CIBLE est tenue : NOM=VALEUR\n"
    "                      (à 1 pour cent près, ou ~N%), NOM>=VALEUR ou NOM<=VALEUR, dans les\n"
    "                      unités de set ; V1 d'AD est le compte de la ligne, celui de De\n"
    "                      doit tenir sous 128 et suivre le sidéral. Les lignes qui tiennent\n"
    "                      tout, la meilleure d'abord (l'erreur d'AD, puis celle de De), avec\n"
    "                      les octets de chaque cible et ce qu'ils donnent. Sinon, la période\n"
    "                      que chaque cible demande et les meilleurs compromis, qui n'en\n"
    "                      manquent qu'une. Code de sortie : 0 des lignes, 1 aucune, 2 erreur\n"
    "  mechanics [--json] MÉCANIQUE\n"
    "                      calcule DureeTour (la durée d'un tour de vis, le jour divisé par\n"
    "                      les dents, arrondi une fois au float le plus proche) et PasParTour\n"
    "                      (pas du moteur x micropas x rapport, qui doit être entier).\n"
    "                      MÉCANIQUE : --teeth N (dents de la roue de vis, 1 à 100000)\n"
    "                      --motor-steps S (pas du moteur par tour, 1 à 100000)\n"
    "                      --microsteps M (micropas du driver, 1 à 1024) [--transfer R ou\n"
    "                      --transfer A:B (tours du moteur par tour de vis : un nombre, ou\n"
    "                      les dents A côté vis et B côté moteur ; 1 par défaut)]\n"
    "                      [--day SECONDES (le jour suivi ; par défaut le jour sidéral\n"
    "                      moyen, 86164.0905 ; 86400 pour le Soleil)]\n"
    "  explain [--json] [NOM]\n"
    "                      explique un champ : ce qu'il est, son unité et ses limites, ce\n"
    "                      que le contrôleur en fait, comment le choisir, sa valeur par\n"
    "                      défaut. NOM : un nom de show (VitessesAD[2], Pwm[4], CielDe[7],\n"
    "                      Pec...), d'une table (VitessesAD) ou d'une valeur de la fenêtre\n"
    "                      (PeriodePas, Liste...) ; sans NOM, tout le guide\n"
    "  --help              ce texte\n"
    "  --version           la version\n");
constexpr const char* AideErreurs = N_(
    "Une erreur est écrite sur la sortie d'erreur, en une ligne qui nomme le fichier (ou la\n"
    "clé) et la raison (pour une image FICHIER:LIGNE: raison), et le code de sortie est 1 (2\n"
    "pour diff et plan). Un projet et son image sont remplacés ensemble ou pas du tout ; une\n"
    "entrée refusée ne change rien sur le disque. Ce qu'un enregistrement interrompu a laissé\n"
    "est gardé par le suivant sous NOM.tm2.precedent et NOM.hex.precedent, ce qu'il dit sur la\n"
    "sortie d'erreur. Pendant qu'un autre enregistrement tient le dossier, la commande\n"
    "l'attend (10 s au plus) et le dit sur la sortie d'erreur.\n");
constexpr const char* AideJson = N_(
    "JSON (--json) : un objet sur la sortie standard.\n"
    "  show      \"fichier\" ; \"genre\" : \"projet\" ou \"image\" ; \"octets\" : les 49\n"
    "            octets du bloc en hexadécimal ; \"bloc\" : \"MarqueDebut\",\n"
    "            \"PeriodeTimer\" (ns), \"VitessesDe\", \"VitessesAD\", \"VitessesFoc\" (8\n"
    "            octets chacune, bruts : le bit 7 d'une vitesse AD ou De est le\n"
    "            demi-pas ; VitessesDe[3] est la durée d'accélération en secondes),\n"
    "            \"JeuAD\", \"JeuDe\" (µpas), \"MaintienFoc\" (IT), \"PasParTranche\",\n"
    "            \"TranchesPec\", \"Pwm\" (9 octets), \"MarqueFin\", tous entiers ;\n"
    "            \"reglages\" (null pour une image) : \"FrequenceQuartz\" (Hz) et\n"
    "            \"PasParTour\", entiers, \"DureeTour\" (s), un nombre ou \"nan\",\n"
    "            \"inf\", \"-inf\", et \"DureeTourBits\", ses 32 bits en texte\n"
    "            \"0x44159728\", puis \"PasParTourDe\", \"DureeTourDe\" et\n"
    "            \"DureeTourDeBits\" (ceux d'AD quand De est réglée comme AD) ; un\n"
    "            réglage absent du fichier est null ; \"image\"\n"
    "            (null pour un projet) : \"premiereLigneFixe\" (vrai quand la\n"
    "            première ligne est :0400000078EF3FF066), \"adresseDepart\" : null,\n"
    "            {\"type\": \"03\", \"cs\", \"ip\"} ou {\"type\": \"05\", \"adresse\"},\n"
    "            \"finsDeLigne\" : \"CRLF\" ou \"LF\" ; \"partenaire\" : {\"fichier\" :\n"
    "            l'autre fichier de la paire, \"etat\" : \"identique\" (même bloc),\n"
    "            \"different\", \"absent\" ou \"illisible\"} ; \"conserve\" : les\n"
    "            fichiers cachés qu'un enregistrement interrompu a laissés ([] sans) ;\n"
    "            \"resume\" (null pour une image) : \"AD\" et \"De\", sept vitesses\n"
    "            {\"facteur\" (fois la vitesse sidérale), \"arcsec_s\", \"deg_s\"} (null\n"
    "            pour un compte de 0, et pour VitessesDe[3]), \"Foc\", sept {\"ms\",\n"
    "            \"impulsions_s\"}, \"arcsec_par_micropas\" (AD) et\n"
    "            \"arcsec_par_micropas_De\", \"pec\" : {\"micropas\" :\n"
    "            (TranchesPec + 1) x PasParTranche, \"unTour\" : vrai s'il vaut\n"
    "            PasParTour} ; un tour de vis dure DureeTour secondes d'un jour sidéral\n"
    "            de 86164.0905 s, une impulsion en demi-pas compte 8 µpas\n"
    "  diff      \"a\", \"b\" (les fichiers), \"identiques\" (vrai ou faux),\n"
    "            \"differences\" : [{\"champ\" : un nom de show, \"a\", \"b\" : les\n"
    "            valeurs comme dans show}], avec \"aBits\" et \"bBits\" pour DureeTour\n"
    "  mechanics \"DureeTour\" (s), \"DureeTourBits\" (ses 32 bits, \"0x43EF583E\"),\n"
    "            \"PasParTour\"\n"
    "  search    \"lignes\" : [{\"P\" : la période d'interruption (ns), \"E\" : l'erreur\n"
    "            relative, \"p\" : la période en comptes de timer (4 périodes du\n"
    "            quartz), \"l\" : le nombre d'interruptions par µpas}], dans l'ordre de\n"
    "            la liste\n"
    "  plan      \"lignes\" : [{\"ligne\" (son numéro pour --timer-line), \"P\", \"E\",\n"
    "            \"p\", \"l\" comme search, \"champs\" : {NOM : l'octet de chaque cible,\n"
    "            et de VitessesAD[1] et VitessesDe[1]}, \"valeurs\" : {CIBLE : ce que\n"
    "            son octet donne, dans son unité}}], la meilleure d'abord ;\n"
    "            \"conflits\" : [{\"cible\" : telle que donnée, \"periode_min_ns\" ou\n"
    "            \"periode_max_ns\", ou \"jamais\" : vrai}] quand aucune ligne ne tient\n"
    "            tout ; \"compromis\" : les lignes qui n'en manquent qu'une, comme\n"
    "            \"lignes\", avec \"manque\" : la cible manquée\n"
    "  explain   \"champ\", \"titre\", \"texte\", et \"table\" : {\"titre\",\n"
    "            \"texte\"} pour une ligne d'une table de vitesses (ses règles), sinon\n"
    "            null ; sans NOM, \"fiches\" : [{\"noms\" : les noms qu'elle couvre,\n"
    "            \"titre\", \"texte\"}], dans l'ordre de show\n"
    "  --from    new lit ce JSON de show : \"bloc\" y fait foi, \"octets\" doit\n"
    "            s'accorder avec lui s'il est là, \"DureeTourBits\" et \"DureeTour\"\n"
    "            doivent désigner le même float quand les deux sont là (un nombre\n"
    "            JSON est arrondi au float le plus proche) ; une autre clé est\n"
    "            refusée\n");

std::string TexteAide() {
    // The three parts are translated one by one and joined here with a blank line between them,
    // since the first two already end with a newline.
    return std::string(Traduit(AideCommandes)) + '\n' + Traduit(AideErreurs) + '\n' +
           Traduit(AideJson);
}

// Set once `new`, `set` or `export` has put its files in place, for the standard output check.
bool fichiersEnregistres = false;

// Past this, a message is cut (a 10000-digit entry, a refused JSON value echoed back).
constexpr std::size_t LongueurMessage = 1000;

// One line on standard error; names and arguments in it shown whole, whatever their bytes,
// up to LongueurMessage bytes, and the cut said.
int Echec(const std::string& message) {
    // The view points into the caller's string, which outlives this call, so nothing is copied
    // until Lisible.
    std::string_view debut = message;
    if (debut.size() > LongueurMessage) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If byte 1000 is one, the cut
        // moves back to that character's first byte and the whole character is left out, so
        // Lisible is not handed half of it.
        std::size_t fin = LongueurMessage;
        // Never inside a character.
        while (fin > 0 && (static_cast<unsigned char>(message[fin]) & 0xC0) == 0x80)
            --fin;
        debut = debut.substr(0, fin);
    }
    std::cerr << "configq7-cli: " << Lisible(debut);
    // The count is what was really left out, after the cut was moved back: a plain ASCII message
    // of 1010 bytes shows 1000 and says 10.
    if (debut.size() < message.size())
        std::cerr << Imprime(TraduitPluriel("... (message coupé : %zu octets de plus)",
                                            "... (message coupé : %zu octets de plus)",
                                            message.size() - debut.size()),
                             message.size() - debut.size());
    std::cerr << '\n';
    // Returning 1 lets most commands write `return Echec(...)`. Where 1 is an answer rather than a
    // failure, as in plan and diff, the command calls this for the message and returns Erreur
    // itself.
    return 1;
}

// Said once when a command starts waiting for another save to finish.
const Attente AttenteDite{
    [](const std::string& verrou, const std::string& qui) {
        // The holder's name may be empty, in which case the shorter sentence is used. The notice
        // goes to standard error, which keeps standard output free for the data records or the
        // JSON.
        std::cerr << "configq7-cli: "
                  << Lisible(qui.empty()
                                 ? Imprime(Traduit("%s : un autre enregistrement tient le dossier, "
                                                   "attente..."),
                                           verrou)
                                 : Imprime(Traduit("%s : un autre enregistrement tient le dossier "
                                                   "(%s), attente..."),
                                           verrou, qui))
                  << std::endl;
    },
    {}};

// A success the user should know more about, on standard error too.
int Reussite(const Resultat& r) {
    // A remark does not change the exit status: the save stands and 0 is returned. The flag set
    // here lets the output check at the end of Compagnon tell the user that the files are saved
    // even when standard output failed.
    if (!r.remarque.empty()) std::cerr << "configq7-cli: " << Lisible(r.remarque) << '\n';
    fichiersEnregistres = true;
    return 0;
}

// "", "dir/", ".tm2" would all save hidden files named ".tm2" and ".hex".
bool SansNom(const std::string& fichier) {
    // Just the last path component counts: "dir/" leaves an empty one, while "a/b.tm2" leaves
    // "b.tm2", which still has a name once its extension is removed.
    const std::size_t separateur = fichier.find_last_of('/');
    const std::string dernier =
        separateur == std::string::npos ? fichier : fichier.substr(separateur + 1);
    return ChangeExtension(dernier, "").empty();
}

// A setting given as an option, read strictly like `set` reads it.
Resultat LitOption(const std::string& option, const char* champ, const std::string& texte,
                   std::optional<std::uint32_t>& sortie) {
    // `champ` must be a name of the field table, since the result of the lookup is used without a
    // test. The option and its text are put before the reason, so the message reads like the
    // command line.
    const ValeurLue v = LitTexteValeur(*TrouveEmplacement(champ), texte);
    if (!v.valeur) return Resultat::Echec(Precise(option + " " + texte, v.raison));
    // Set on success alone: an option that is absent or refused leaves the optional empty, which
    // later code reads as "not given".
    sortie = v.valeur;
    return Resultat::Succes();
}

// The whole of a file, or of standard input for "-", up to 1 MiB.
Resultat LitTout(const std::string& chemin, std::string& texte) {
    // 1 << 20 is 1048576 bytes. Both branches ask for one byte more: an input of exactly the limit
    // passes, and a larger one is recognised by that extra byte without being read to its end.
    constexpr std::size_t Maximum = 1 << 20;
    if (chemin == "-") {
        // Never more than the limit and one byte in memory, whatever comes; a read that
        // fails (a folder, a terminal that closes) is said as such, not as bad JSON.
        std::vector<std::uint8_t> octets;
        if (Resultat r = LitJusquAuBout(STDIN_FILENO, Maximum + 1, octets); !r)
            return Resultat::Echec(Precise(Traduit("entrée standard"), r.raison));
        if (octets.size() > Maximum)
            return Resultat::Echec(Precise(Traduit("entrée standard"),
                                           Imprime(Traduit("trop grande (plus de %zu octets)"),
                                                   Maximum)));
        texte.assign(octets.begin(), octets.end());
        return Resultat::Succes();
    }
    std::vector<std::uint8_t> octets;
    // AT_FDCWD makes a relative path start from the current folder, as an ordinary open would.
    if (Resultat r = LitDebut(AT_FDCWD, chemin, Maximum + 1, octets); !r)
        return Resultat::Echec(Precise(chemin, r.raison));
    if (octets.size() > Maximum) return Resultat::Echec(Precise(chemin, Traduit("trop grand")));
    texte.assign(octets.begin(), octets.end());
    return Resultat::Succes();
}

// Options and the JSON are read and checked in full before SauvegardeProjet is reached, so a
// refusal up to there has touched nothing on disk. Without --from, the default block and settings
// are saved.
int CommandeNew(const std::vector<std::string>& arguments) {
    Arguments lus;
    if (Resultat r = LitArguments(arguments, {"--from", "--quartz", "--worm", "--steps"}, true, lus);
        !r)
        return Echec(Precise("new", r.raison));
    if (lus.autres.size() > 1) return Echec(Precise("new", Traduit("un seul FICHIER (voir --help)")));
    if (lus.autres.empty())
        return Echec(Precise("new", Traduit("il faut un FICHIER (voir --help)")));
    const std::string& fichier = lus.autres.front();
    // Tested on the name as given, before the extension is changed: afterwards an empty name would
    // already have become ".tm2".
    if (SansNom(fichier)) return Echec(Precise("new", Traduit("nom de fichier vide")));
    ReglagesDonnes donnes;
    // Each row pairs an option with the field whose rules read it and the place that receives it.
    // --worm is read as DureeTour, a decimal, and lands in DureeTourBits because LitTexteValeur
    // returns a float as its bits.
    for (auto [option, champ, sortie] :
         {std::tuple{"--quartz", "FrequenceQuartz", &donnes.FrequenceQuartz},
          std::tuple{"--worm", "DureeTour", &donnes.DureeTourBits},
          std::tuple{"--steps", "PasParTour", &donnes.PasParTour}})
        if (const auto v = lus.options.find(option); v != lus.options.end())
            if (Resultat r = LitOption(option, champ, v->second, *sortie); !r)
                return Echec(Precise("new", r.raison));
    const auto from = lus.options.find("--from");
    // Without --from the defaults are saved as they are, so a setting given alone is refused
    // rather than silently ignored.
    if (from == lus.options.end() &&
        (donnes.FrequenceQuartz || donnes.PasParTour || donnes.DureeTourBits))
        return Echec(Precise("new", Traduit("--quartz, --worm et --steps vont avec --from")));
    BlocParametres bloc = BlocParametres::ParDefaut();
    ReglagesMecaniques reglages = ReglagesMecaniques::ParDefaut();
    if (from != lus.options.end()) {
        const std::string& source = from->second;
        const std::string nomSource =
            source == "-" ? std::string(Traduit("entrée standard")) : source;
        std::string texte;
        // LitTout has already put the source's name in its reason. The two steps after it have
        // not, which is why they add nomSource.
        if (Resultat r = LitTout(source, texte); !r) return Echec(r.raison);
        Json json;
        if (Resultat r = LitJson(texte, json); !r) return Echec(Precise(nomSource, r.raison));
        OctetsProjet octets{};
        if (Resultat r = ProjetDepuisJson(json, donnes, octets); !r)
            return Echec(Precise(nomSource, r.raison));
        // The JSON goes through the same byte form that `set` edits, so both commands decode a
        // project, and decide whether Dec follows RA, in one place.
        const ProjetLu lu = DepuisOctets(octets);
        bloc = lu.bloc;
        reglages = lu.Complete({});
    }
    // The result is saved as .tm2 whatever extension was given, and the messages below name this
    // path rather than the argument.
    const std::string projet = ChangeExtension(fichier, ".tm2");
    const Resultat r = SauvegardeProjet(projet, bloc, reglages, std::cout, AttenteDite);
    if (!r) return Echec(r.raison);
    // Written as given, since show's JSON of any project must come back whole; but said.
    for (const ChampNonTenu& n : ChampsNonTenus(bloc, reglages))
        std::cerr << "configq7-cli: "
                  << Lisible(Precise(projet, Precise(n.champ, n.raison + Traduit(" (écrit tel "
                                                                                 "quel)"))))
                  << '\n';
    return Reussite(r);
}

// Compares device and inode, not names, so two paths joined by a symbolic or hard link count as
// one file. If either file does not exist the answer is false: an image that is still to be
// created never blocks an export.
bool MemeFichier(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Both refusals come before ExporteProjet, which writes. The first is for an image given as the
// project; the second is for a project whose .hex neighbour is a link to the project itself, where
// writing the image would destroy its own source.
int CommandeExport(const std::string& fichier) {
    // The image goes beside its project, never over it.
    const std::string image = ChangeExtension(fichier, ".hex");
    if (EstImage(fichier))
        return Echec(Precise(fichier, Traduit("c'est une image, pas un projet")));
    if (MemeFichier(fichier, image))
        return Echec(Precise(image, Imprime(Traduit("désigne le même fichier que %s"), fichier)));
    const Resultat r = ExporteProjet(fichier, std::cout, AttenteDite);
    return r ? Reussite(r) : Echec(r.raison);
}

// The search's list for these settings, best first; a floating-point fault is a failure.
Resultat Recherche(std::uint32_t quartz, float duree, std::uint32_t pas,
                   std::vector<Candidat>& liste) {
    // The walk gives each candidate with its rank among those found so far, and inserting it there
    // keeps the list sorted. Positions 0, 0, 1 for A, B, C give A, then B A, then B C A. `liste`
    // must therefore be empty on entry. After a fault it may hold part of the list, so callers use
    // it on success alone.
    try {
        ParcourtCandidats(
            PrepareRecherche(quartz, duree, pas), [&](std::size_t position, const Candidat& c) {
                liste.insert(liste.begin() + static_cast<std::ptrdiff_t>(position), c);
            });
    } catch (const ErreurVirgule& e) {
        return Resultat::Echec(std::string(e.what()) + ".");
    }
    return Resultat::Succes();
}

// `set` uses this table to recognise the options among its arguments, ParMecanique to see whether
// any was given. The lists handed to LitArguments spell the same names out again, so an option
// added here must be added there too.
constexpr const char* OptionsMecanique[] = {"--teeth", "--motor-steps", "--microsteps",
                                             "--transfer", "--day"};

// The mechanics' entries from the options read.
EntreesMecanique Mecanique(const Arguments& lus) {
    EntreesMecanique e;
    // An option that was not given leaves its entry as EntreesMecanique starts it. Nothing is
    // judged here: CalculeMecanique decides what is missing or out of range.
    for (auto [nom, champ] :
         {std::pair{"--teeth", &e.dents}, std::pair{"--motor-steps", &e.pasMoteur},
          std::pair{"--microsteps", &e.microPas}, std::pair{"--transfer", &e.transfert},
          std::pair{"--day", &e.jour}})
        if (const auto v = lus.options.find(nom); v != lus.options.end()) *champ = v->second;
    return e;
}

// One of these options is enough for `search` to take the mechanics route. An incomplete set is
// then reported by the calculation, not taken for a missing --worm or --steps.
bool ParMecanique(const Arguments& lus) {
    return std::any_of(std::begin(OptionsMecanique), std::end(OptionsMecanique),
                       [&lus](const char* o) { return lus.options.count(o) != 0; });
}

// The option that gives each entry, for messages.
const char* OptionDe(EntreeMecanique entree) {
    // Jour leaves the switch and takes the return after it, so the function returns a string on
    // every path and a compiler can still warn about an enumerator that is not listed.
    switch (entree) {
    case EntreeMecanique::Dents:
        return "--teeth";
    case EntreeMecanique::PasMoteur:
        return "--motor-steps";
    case EntreeMecanique::MicroPas:
        return "--microsteps";
    case EntreeMecanique::Transfert:
        return "--transfer";
    case EntreeMecanique::Jour:
        break;
    }
    return "--day";
}

Resultat Mecanique(const EntreesMecanique& e, MecaniqueCalculee& m) {
    // `m` is overwritten even when the calculation fails, so it may be used only after a success.
    // When the failure belongs to one entry, the message starts with that entry's option;
    // otherwise the reason stands alone.
    m = CalculeMecanique(e);
    if (m.ok) return Resultat::Succes();
    return Resultat::Echec(m.entree ? Precise(OptionDe(*m.entree), m.raison) : m.raison);
}

// The fields that applying a line of the list sets.
bool ChangeParLigne(const Emplacement& e) {
    // `set` uses this to refuse an assignment that --timer-line would overwrite. The comparison is
    // by name, so these spellings must match those of the field table exactly.
    return e.nom == "PeriodeTimer" || e.nom == "VitessesAD[1]" || e.nom == "VitessesDe[1]" ||
           e.nom == "MaintienFoc";
}

bool MemesOctets(const Emplacement& a, const Emplacement& b) {
    // Two half-open ranges overlap when each starts before the other ends. DureeTour and
    // DureeTourBits share one position and clash; fields that merely touch, the first ending where
    // the second begins, do not, because the comparisons are strict.
    return a.position < b.position + b.taille && b.position < a.position + a.taille;
}

// Works in three stages: read the arguments, check them against each other, then edit the project
// inside ModifieProjet's callback. What can be refused without the project is refused before the
// file is opened. A failure returned by the callback comes back as the command's own error.
int CommandeSet(const std::vector<std::string>& arguments) {
    struct Affectation {
        // Points into the static field table, so copies of an Affectation share it and nobody
        // frees it.
        const Emplacement* e;
        // What goes into the field's bytes, a float as its bits. It stays 0 while `cible` is set,
        // until the target has been turned into a byte inside the callback.
        std::uint32_t valeur;
        std::string texte; // as given: "JeuAD=120"
        // A builder's target, turned into the field's value once the project is read:
        // "0.5x" of the sidereal rate for an axis speed, "30arcsec" for a backlash...
        std::optional<Cible> cible;
    };
    std::optional<std::string> fichier;
    std::vector<Affectation> affectations;
    std::optional<std::string> ligneDonnee; // "--timer-line 4"
    // The number 0 can stand for "auto" because a typed 0 is refused below. It has this meaning
    // only when ligneDonnee is set; without it there is no line to apply.
    std::size_t ligne = 0;                  // 0: "--timer-line auto", plan's first line
    // One axis's gearing from its mechanics: "--axis De --teeth 100 ...".
    std::optional<std::string> axeDonne;
    std::vector<std::string> optionsMecanique;
    bool options = true; // until "--"
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (options && a == "--") {
            options = false;
            continue;
        }
        // The option must match a name exactly. Something like "--teeth=144" is not recognised
        // here and ends as an unknown option further down.
        const bool mecanique = std::find_if(std::begin(OptionsMecanique), std::end(OptionsMecanique),
                                            [&a](const char* o) { return a == o; }) !=
                               std::end(OptionsMecanique);
        if (options && (a == "--axis" || mecanique)) {
            // Checks that a value follows before either `arguments[++i]` below reads it, and
            // refuses an empty one at the same time.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty())
                return Echec(Precise("set", Precise(a, Traduit("valeur vide"))));
            if (a == "--axis") {
                if (axeDonne)
                    return Echec(Precise("set", Imprime(Traduit("%s et %s : option donnée deux fois"),
                                                        "--axis " + *axeDonne,
                                                        "--axis " + arguments[i + 1])));
                // The increment consumes the value, so the loop does not meet "AD" or "De" again
                // as the file name or as a NOM=VALEUR.
                axeDonne = arguments[++i];
                if (*axeDonne != "AD" && *axeDonne != "De")
                    return Echec(Precise("set", Precise("--axis " + *axeDonne,
                                                        Traduit("AD ou De attendu"))));
            } else {
                // Kept as raw name and value pairs, in the order given. They are parsed after the
                // loop by LitArguments, the reader that `mechanics` and `search` use, so the three
                // commands share its rules.
                optionsMecanique.push_back(a);
                optionsMecanique.push_back(arguments[++i]);
            }
            continue;
        }
        if (options && a == "--timer-line") {
            if (i + 1 >= arguments.size())
                return Echec(Precise("set", Traduit("--timer-line attend un numéro de ligne")));
            const std::string& v = arguments[++i];
            if (ligneDonnee)
                return Echec(Precise("set", Imprime(Traduit("%s et %s : option donnée deux fois"),
                                                    *ligneDonnee, a + " " + v)));
            if (v.empty()) return Echec(Precise("set", Precise(a, Traduit("valeur vide"))));
            // Leaves `ligne` at 0. ligneDonnee keeps the option with its value, both to refuse a
            // second --timer-line and to open later messages with what the user typed.
            if (v == "auto") {
                ligneDonnee = a + " " + v;
                continue;
            }
            // Decimal digits only: a line is counted, not coded.
            const bool chiffres = v.find_first_not_of("0123456789") == std::string::npos;
            // The digit test comes first because LitTexteValeur would also take "0x10". Borrowing
            // PeriodeTimer's entry, a four-byte field, bounds the number to 32 bits: 4294967296
            // gives no value and is refused just below.
            const auto n = chiffres ? LitTexteValeur(*TrouveEmplacement("PeriodeTimer"), v).valeur
                                    : std::nullopt;
            if (!n || *n == 0)
                return Echec(Precise("set", Precise(a + " " + v,
                                                    Traduit("numéro de ligne attendu (1, 2...) "
                                                            "ou auto"))));
            ligneDonnee = a + " " + v;
            ligne = *n;
            continue;
        }
        // A lone "-" is not an option and goes on to be the file or an assignment. After "--" this
        // test is skipped, so a name that begins with a dash can be given.
        if (options && a.size() > 1 && a[0] == '-')
            return Echec(Precise("set", Imprime(Traduit("option inconnue %s"), a)));
        // The first argument is the file, whatever its name holds ("gain=2.tm2").
        if (!fichier) {
            fichier = a;
            continue;
        }
        // The first '=' splits the argument, so the value may hold others. For
        // "VitessesAD[7]>=300x" the name part is "VitessesAD[7]>", and the lookup below drops that
        // last character.
        const std::size_t egal = a.find('=');
        if (egal == std::string::npos)
            return Echec(Precise("set", Precise(a, Traduit("NOM=VALEUR attendu"))));
        const std::string nom = a.substr(0, egal);
        const Emplacement* e = TrouveEmplacement(
            nom.ends_with('>') || nom.ends_with('<') ? nom.substr(0, nom.size() - 1) : nom);
        if (!e)
            return Echec(
                Precise("set", Precise(nom, Traduit("champ inconnu (les noms de show)"))));
        // Tested before the value is read, so "JeuAD=" gets this message rather than one about a
        // bad number.
        if (egal + 1 == a.size()) return Echec(Precise("set", Precise(a, Traduit("valeur vide"))));
        const std::string_view valeur = std::string_view(a).substr(egal + 1);
        Affectation affectation{e, 0, a, {}};
        // NAME>=VALUE and NAME<=VALUE end in the name's last character.
        if (nom.ends_with('>') || nom.ends_with('<') || EstCible(valeur)) {
            std::string raison;
            affectation.cible = LitCible(a, raison);
            if (!affectation.cible) return Echec(Precise("set", Precise(a, raison)));
            // The field is looked up again from the name LitCible read, so the assignment and its
            // target agree on where the byte goes.
            affectation.e = TrouveEmplacement(affectation.cible->champ);
        } else {
            // A plain value needs nothing from the project, so it is read now and a bad one fails
            // before any file is opened. A target has to wait for the project's settings and
            // period.
            const ValeurLue v = LitTexteValeur(*e, valeur);
            if (!v.valeur) return Echec(Precise("set", Precise(a, v.raison)));
            affectation.valeur = *v.valeur;
        }
        // The clash is judged on bytes, so both a repeated name and DureeTour given with
        // DureeTourBits are refused. Without this the later of the two would silently win.
        for (const Affectation& autre : affectations)
            if (MemesOctets(*autre.e, *e))
                return Echec(Precise("set", Imprime(Traduit("%s et %s changent le même champ"),
                                                    autre.texte, a)));
        affectations.push_back(affectation);
    }
    // --axis and the mechanics options need each other: either one alone is refused, since the
    // axis would have no values or the values no axis.
    if (!optionsMecanique.empty() || axeDonne) {
        if (!axeDonne)
            return Echec(Precise("set", Traduit("la mécanique va avec --axis AD ou --axis De")));
        if (optionsMecanique.empty())
            return Echec(Precise("set", Precise("--axis " + *axeDonne,
                                                Traduit("la mécanique manque (--teeth, "
                                                        "--motor-steps, --microsteps...)"))));
        Arguments lus;
        if (Resultat r = LitArguments(optionsMecanique,
                                      {"--teeth", "--motor-steps", "--microsteps", "--transfer",
                                       "--day"},
                                      false, lus);
            !r)
            return Echec(Precise("set", r.raison));
        MecaniqueCalculee m;
        if (Resultat r = Mecanique(Mecanique(lus), m); !r)
            return Echec(Precise("set", Precise("--axis " + *axeDonne, r.raison)));
        // The mechanics become two ordinary assignments, step count and worm period, for the
        // chosen axis. They are added after the loop and so miss its clash test, which is why it
        // is repeated here against both fields.
        const bool de = *axeDonne == "De";
        const std::string texte = "--axis " + *axeDonne;
        for (const Affectation& autre : affectations)
            for (const char* nom : {de ? "PasParTourDe" : "PasParTour",
                                    de ? "DureeTourDeBits" : "DureeTourBits"})
                if (MemesOctets(*autre.e, *TrouveEmplacement(nom)))
                    return Echec(Precise("set", Imprime(Traduit("%s et %s changent le même champ"),
                                                        autre.texte, texte)));
        affectations.push_back(
            {TrouveEmplacement(de ? "PasParTourDe" : "PasParTour"), m.PasParTour, texte, {}});
        // The period is passed as its bits, so the float that CalculeMecanique computed is the one
        // stored, with no decimal text to round it on the way. Both assignments carry "--axis ..."
        // as their text, which is how later messages name them.
        affectations.push_back({TrouveEmplacement(de ? "DureeTourDeBits" : "DureeTourBits"),
                                BitsDeFloat(m.DureeTour), texte, {}});
    }
    if (!fichier) return Echec(Precise("set", Traduit("il faut un FICHIER.tm2 (voir --help)")));
    if (EstImage(*fichier))
        return Echec(Precise(*fichier, Traduit("c'est une image, pas un projet")));
    // --timer-line auto: plan's first line for the targets, which may then bound a value.
    const bool automatique = ligneDonnee && ligne == 0;
    // The targets are collected in the order given, and the whole list goes to VerifieCibles and
    // Planifie. Plain assignments are left out: they are already in the block when the plan is
    // made.
    std::vector<Cible> cibles;
    for (const Affectation& a : affectations) {
        if (!a.cible) continue;
        // A bound does not say which byte to choose. Only the plan looks for a line where a bound
        // can hold, so without it a bound is refused before the file is read.
        if (!automatique && a.cible->sens != Sens::Egal)
            return Echec(Precise("set", Precise(a.texte, Traduit("NOM>=VALEUR et NOM<=VALEUR vont "
                                                                 "avec --timer-line auto"))));
        cibles.push_back(*a.cible);
    }
    if (automatique)
        if (const auto raison = VerifieCibles(cibles)) return Echec(Precise("set", *raison));
    if (affectations.empty() && !ligneDonnee)
        return Echec(Precise("set", Traduit("rien à changer (NOM=VALEUR ou --timer-line)")));
    // With a numbered line, an assignment to a field the line sets is refused whether it is a
    // plain value or a target. With auto, a target on such a field is let through and handed to
    // the plan; a plain value is still refused.
    if (ligneDonnee)
        for (const Affectation& a : affectations)
            // plan meets a target on the pulse width with the line's period.
            if (ChangeParLigne(*a.e) && !(automatique && a.cible))
                return Echec(Precise("set", Imprime(Traduit("%s et %s changent tous deux %s"),
                                                    a.texte, *ligneDonnee, a.e->nom)));

    // The callback edits a byte copy and gives `projet` its new value as its last step. Each
    // refusal returns before that, with `projet` as it was read. The order inside is fixed: plain
    // values, then the period's effect on MaintienFoc, then the timer line, then the targets, then
    // the final check.
    const Resultat r = ModifieProjet(
        *fichier,
        [&](ProjetLu& projet) {
            if (projet.suiteIgnoree)
                std::cerr << "configq7-cli: " << Lisible(Precise(*fichier, TexteSuiteIgnoree()))
                          << '\n';
            // A project can lack some of the three RA settings. These flags remember which ones
            // are real, because the completed settings used next no longer show the difference.
            bool present[3] = {projet.FrequenceQuartz.has_value(), projet.PasParTour.has_value(),
                               projet.DureeTour.has_value()};
            const std::size_t positions[3] = {OffFrequenceQuartz, OffPasParTour, OffDureeTour};
            const ReglagesMecaniques avantReglages = projet.Complete({});
            // From here the change is made on bytes, file layout plus Dec's two values, so one
            // EcritValeur serves for every kind of field.
            OctetsProjet o = VersOctets(projet.bloc, avantReglages);
            bool deDonne = false;
            for (const Affectation& a : affectations) {
                // A field with a target receives 0 here and its real byte only in the loop further
                // down, once the settings and the period are final.
                EcritValeur(o, *a.e, a.valeur);
                // Compares positions rather than names, so a missing worm period counts as
                // supplied whether it came as DureeTour, as DureeTourBits or from --axis AD.
                for (int k = 0; k < 3; ++k)
                    if (a.e->position == positions[k]) present[k] = true;
                // The positions from PositionPasParTourDe on hold nothing but Dec's gearing, so
                // this one comparison covers its step count and both forms of its period.
                if (a.e->position >= PositionPasParTourDe) deDonne = true;
            }
            const char* noms[3] = {"FrequenceQuartz", "PasParTour", "DureeTour"};
            // A missing setting must be given by the user: the value that stood in for it when the
            // settings were completed is not written to the file as if it had been read there.
            for (int k = 0; k < 3; ++k)
                if (!present[k])
                    return Resultat::Echec(Precise(
                        *fichier, Imprime(Traduit("%s absent du fichier : donnez-le (%s=...)"),
                                          noms[k], noms[k])));
            // Dec geared like RA follows RA's new gearing, unless it is given its own.
            if (!avantReglages.De && !deDonne) DeCommeAD(o);
            // Decoding also settles whether Dec follows RA: if its two values now equal RA's, its
            // own gearing is dropped, so giving Dec RA's mechanics makes it follow again.
            ProjetLu change = DepuisOctets(o);
            // A new period, as typed in the window: the pulse width keeps the milliseconds its
            // box shows, unless its count is given too.
            auto donne = [&](const char* nom) {
                // Matches the field's table name, so it is true for a target on that field as well
                // as for a plain value.
                return std::any_of(affectations.begin(), affectations.end(),
                                   [nom](const Affectation& a) { return a.e->nom == nom; });
            };
            // A period of 0 converts nothing: it is refused below, by its own name.
            if (donne("PeriodeTimer") && !donne("MaintienFoc") && change.bloc.PeriodeTimer() != 0 &&
                change.bloc.PeriodeTimer() != projet.bloc.PeriodeTimer()) {
                // Takes the old count with the old period, and the new period. The old pair has to
                // come from `projet`, since `change` already holds the new period.
                const LectureEntier m = MaintienApresPeriode(
                    projet.bloc.MaintienFoc(), projet.bloc.PeriodeTimer(), change.bloc.PeriodeTimer());
                if (!m.verdict)
                    return Resultat::Echec(Precise(
                        "set", Precise("MaintienFoc", m.verdict.raison +
                                                          Traduit(" (rien n'a changé sur le disque)"))));
                change.bloc.SetMaintienFoc(static_cast<std::uint8_t>(*m.valeur));
                std::string ms = TexteMaintienFoc(change.bloc.MaintienFoc(), change.bloc.PeriodeTimer());
                // Removes the padding in front of the number, so that the message shows the
                // milliseconds directly after the parenthesis.
                ms.erase(0, ms.find_first_not_of(' '));
                std::cerr << "configq7-cli: "
                          << Lisible(Precise(
                                 "MaintienFoc",
                                 Imprime(TraduitPluriel("%u IT (%s ms) : la durée que sa case "
                                                        "montrait, avec la nouvelle période",
                                                        "%u IT (%s ms) : la durée que sa case "
                                                        "montrait, avec la nouvelle période",
                                                        *m.valeur),
                                         *m.valeur, ms)))
                          << '\n';
            }
            // Both ways of choosing a line, by the plan or by number, end in one LigneAppliquee,
            // so the checks and the writing below are shared. The line is chosen from `change`, so
            // a quartz or gearing given in the same command already counts.
            if (ligneDonnee) {
                LigneAppliquee appliquee;
                if (automatique) {
                    Plan plan;
                    // Two different failures: a reason from Planifie means that no plan could be
                    // made, while an empty list of lines means that it was made and nothing holds
                    // the targets. In the second case the full explanation goes to standard error
                    // before the one-line message.
                    if (const auto raison = Planifie(change.bloc, change.Complete({}), cibles, plan))
                        return Resultat::Echec(Precise(*fichier, Precise(*ligneDonnee, *raison)));
                    if (plan.lignes.empty()) {
                        std::cerr << TextePlan(plan, cibles);
                        return Resultat::Echec(Precise(
                            "set", Precise(*ligneDonnee,
                                           Traduit("aucune ligne ne tient toutes les cibles (rien "
                                                   "n'a changé sur le disque)"))));
                    }
                    // The plan's lines are sorted best first, so the front one is taken. The
                    // number shown is its place in the search list, which is the number
                    // --timer-line would accept for the same settings.
                    appliquee = plan.lignes.front().appliquee;
                    std::cerr << "configq7-cli: "
                              << Lisible(Precise(*ligneDonnee,
                                                 Imprime(Traduit("la ligne %d : %s"),
                                                         plan.lignes.front().numero,
                                                         plan.lignes.front().candidat.ligne)))
                              << '\n';
                } else {
                    // The list is computed by the same function as in `search`, so line N here is
                    // line N of what that command prints for the same quartz, worm period and
                    // steps.
                    std::vector<Candidat> liste;
                    if (Resultat r = Recherche(*change.FrequenceQuartz, *change.DureeTour,
                                               *change.PasParTour, liste);
                        !r)
                        return Resultat::Echec(Precise(
                            *fichier, Precise(*ligneDonnee,
                                              Precise(Traduit("recherche impossible"), r.raison))));
                    // Lines are counted from 1. With a list of 10, the number 10 reads liste[9]
                    // and 11 is refused. An empty list refuses any number, so the index below
                    // stays in range.
                    if (ligne > liste.size())
                        return Resultat::Echec(Precise(
                            *fichier,
                            Precise(*ligneDonnee,
                                    Imprime(TraduitPluriel("la liste a %zu lignes",
                                                           "la liste a %zu lignes", liste.size()),
                                            liste.size()))));
                    // As a double click in a window that has just opened the project.
                    const Candidat& c = liste[ligne - 1];
                    appliquee = AppliqueLigne(c.P, c.l, change.Complete({}));
                }
                // Dec's verdict is tested before anything is applied to the block. Its count comes
                // from its own gearing, so a line that suits RA can still fail here.
                if (!appliquee.verdictDe)
                    return Resultat::Echec(Precise(
                        "set", Precise(*ligneDonnee,
                                       Precise("VitessesDe[1]",
                                               appliquee.verdictDe.raison +
                                                   Traduit(" (rien n'a changé sur le disque)")))));
                // This overload writes the line into the block and returns the verdict on
                // MaintienFoc, whose count must be converted to the new period. A refusal leaves
                // the callback at once, so a block changed halfway never reaches `projet`.
                if (const Verdict maintien = AppliqueLigne(change.bloc, appliquee); !maintien)
                    return Resultat::Echec(Precise(
                        "set", Precise(*ligneDonnee,
                                       Precise("MaintienFoc",
                                               maintien.raison +
                                                   Traduit(" (rien n'a changé sur le disque)")))));
            }
            // The builder's targets, with the project's final settings and period.
            for (const Affectation& a : affectations) {
                // Plain values were written at the start. What is left for this loop are the
                // targets, which can be converted only now that the gearing, the period and any
                // timer line are in place.
                if (!a.cible) continue;
                const Cible& c = *a.cible;
                // Computed again on each turn, because the previous turn may have replaced
                // `change`. The byte form below is taken from that same state, so bytes already
                // chosen for earlier targets are kept.
                const ResumeCiel ciel = CalculeResume(change.bloc, change.Complete({}));
                OctetsProjet o = VersOctets(change.bloc, change.Complete({}));
                std::optional<Atteinte> atteinte;
                // The number is cut out of the argument: in "MaintienFoc=12ms" the '=' is at index
                // 11 and the length is 16, so substr(12, 16 - 11 - 3) gives "12". The 3 stands for
                // the '=' and the two letters of the unit. A tolerance such as ~5% or the
                // automatic line goes to AtteintCible instead.
                if (c.genre == GenreCible::Maintien && !c.toleranceDonnee && !automatique) {
                    // As typed in its box, in ms: the nearest count, whatever it misses by.
                    const std::string ms = a.texte.substr(a.texte.find('=') + 1,
                                                          a.texte.size() - a.texte.find('=') - 3);
                    if (change.bloc.PeriodeTimer() == 0) break; // refused below, by its name
                    const LectureEntier l =
                        LitMaintien(ms, change.bloc.PeriodeTimer(), change.bloc.MaintienFoc());
                    if (!l.verdict)
                        return Resultat::Echec(Precise(
                            "set", Precise(a.texte, l.verdict.raison +
                                                        Traduit(" (rien n'a changé sur le disque)"))));
                    // Built by hand with its "reached" flag set to true, so the tolerance test
                    // below lets it pass however far the nearest count lies from the request.
                    atteinte = Atteinte{*l.valeur,
                                        *ValeurCible(c, *l.valeur, change.bloc.PeriodeTimer(), ciel),
                                        true, 0};
                    // The miss is relative: 12.3 ms for 12 asked gives 12.3 / 12 - 1 = 0.025. The
                    // test keeps a target of 0 from dividing by zero.
                    atteinte->ecart = c.valeur > 0 ? atteinte->valeur / c.valeur - 1 : 0;
                } else {
                    atteinte = AtteintCible(c, change.bloc.PeriodeTimer(), ciel);
                }
                // No value at all is reported apart from a value too far off: here no byte means
                // anything with these settings, so there is no nearest one to show.
                if (!atteinte)
                    return Resultat::Echec(Precise(
                        "set", Precise(a.texte, Traduit("aucun octet ne donne de valeur avec ces "
                                                        "réglages (rien n'a changé sur le "
                                                        "disque)"))));
                // The limit is shown in the target's own terms: a tolerance of 0.01 prints as
                // "1%", while a bound prints as the value given with its unit.
                if (!atteinte->atteinte)
                    return Resultat::Echec(Precise(
                        "set",
                        Precise(a.texte,
                                Imprime(Traduit("le plus proche est %s, au-delà de %s (rien n'a "
                                                "changé sur le disque)"),
                                        TexteAtteinte(c, *atteinte),
                                        c.sens == Sens::Egal ? Imprime("%g%%", 100 * c.tolerance)
                                                             : TexteValeurCible(c, c.valeur)))));
                // The byte goes into the copy made at the top of this turn, and the copy then
                // becomes `change` again, so the next target and the final check see it.
                EcritValeur(o, *a.e, atteinte->octet);
                std::cerr << "configq7-cli: " << Lisible(Precise(a.texte, TexteAtteinte(c, *atteinte)))
                          << '\n';
                change = DepuisOctets(o);
            }
            // Only what the window can open and hold: each field that this change makes
            // something the window would refuse, fault on or rewrite is refused.
            const auto avant = ChampsNonTenus(projet.bloc, avantReglages);
            // Compares the problems after the change with those before it. One that was already
            // there with the same reason is let through, so a project with an old fault can still
            // have another field edited. The same field with a new reason is refused.
            for (const ChampNonTenu& n : ChampsNonTenus(change.bloc, change.Complete({}))) {
                const bool deja = std::any_of(avant.begin(), avant.end(), [&n](const auto& a) {
                    return a.champ == n.champ && a.raison == n.raison;
                });
                if (deja) continue;
                // The field as the user named it: the worm period may come as its bits.
                std::string champ = n.champ;
                // ChampsNonTenus names the period "DureeTour" or "DureeTourDe". If the user gave
                // the Bits form, that name is shown instead, so the message matches the command
                // line.
                for (const Affectation& a : affectations)
                    if (a.e->nom == n.champ + "Bits") champ = a.e->nom;
                return Resultat::Echec(Precise(
                    "set", Precise(champ, n.raison + Traduit(" (rien n'a changé sur le disque)"))));
            }
            // The one assignment to `projet` in the callback, made when nothing is left that can
            // refuse.
            projet = change;
            return Resultat::Succes();
        },
        std::cout, AttenteDite);
    return r ? Reussite(r) : Echec(r.raison);
}

// Foreign bytes after a project's 61 are ignored, and said on standard error.
void DitSuiteIgnoree(const Source& s) {
    // An image has no `projet`, so the test comes before the access and nothing is said for one.
    if (s.projet && s.projet->suiteIgnoree)
        std::cerr << "configq7-cli: " << Lisible(Precise(s.chemin, TexteSuiteIgnoree())) << '\n';
}

// One line: the other file of the pair, and whether it holds the same block.
std::string TextePartenaire(const Source& s) {
    const Partenaire& p = s.partenaire;
    // The state is turned into words first, then joined to the partner's file name. Just the
    // unreadable case carries a reason from the reading.
    std::string etat;
    switch (p.etat) {
    case EtatPartenaire::Identique:
        etat = Traduit("identique (même bloc)");
        break;
    case EtatPartenaire::Different:
        // The wording depends on which file of the pair the user named: seen from an image the
        // project is the stranger, and the other way round.
        etat = Traduit(s.image ? N_("différent : ce projet n'est pas celui de cette image")
                               : N_("différent : cette image n'est pas celle de ce projet"));
        break;
    case EtatPartenaire::Absent:
        etat = Traduit("absent");
        break;
    case EtatPartenaire::Illisible:
        etat = Imprime(Traduit("illisible (%s)"), p.raison);
        break;
    }
    // The 17-character label column is the one the other lines of `show` use, so the values stay
    // aligned. Change the width everywhere together.
    return Imprime("%-17s", "Partenaire") + Lisible(Precise(p.fichier, etat)) + '\n';
}

// The hidden files a killed save left beside the pair, when there are some.
std::string TexteConserves(const Source& s) {
    // With no such file the result is empty and `show` prints no Conserve line at all, so the
    // caller can stream this without a test.
    if (s.conserves.empty()) return {};
    std::string liste;
    for (const std::string& c : s.conserves)
        liste += (liste.empty() ? "" : ", ") + Lisible(c);
    return Imprime("%-17s", "Conserve") +
           Imprime(Traduit("%s (laissés par un enregistrement interrompu : le projet et l'image "
                           "d'avant, ou ceux de l'enregistrement interrompu ; le prochain "
                           "enregistrement les garde sous "
                           "NOM.tm2.precedent et NOM.hex.precedent)"),
                   liste) +
           '\n';
}

// A single LitSource call gives the block, the settings or image details, and the partner's state;
// the rest is output. A partner that differs or is missing is information, so the status stays 0.
int CommandeShow(const std::string& fichier, bool json) {
    Source s;
    if (Resultat r = LitSource(fichier, s, AttenteDite); !r) return Echec(r.raison);
    DitSuiteIgnoree(s);
    // The JSON branch returns before any text is written, so standard output holds one object and
    // nothing else. The notice about ignored bytes went to standard error above.
    if (json) {
        std::cout << JsonSource(s).dump(2) << '\n';
        return 0;
    }
    for (const Champ& c : ChampsBloc(s.bloc))
        std::cout << Imprime("%-17s", c.nom) << c.texte << '\n';
    if (s.projet) {
        for (const Champ& c : ChampsReglages(*s.projet))
            std::cout << Imprime("%-17s", c.nom) << c.texte << '\n';
        // The summary is computed with the completed settings, while the lines above come from the
        // settings as read, where one can be absent. Conserve comes before Partenaire, which stays
        // the last line.
        std::cout << TexteResume(s.bloc, s.projet->Complete({})) << TexteConserves(s)
                  << TextePartenaire(s);
        return 0;
    }
    // Used without a test: this point is reached when there is no project, and a Source then has
    // to hold the image's reading.
    const ImageLue& i = *s.lectureImage;
    // An image carries none of these settings. Their names are still printed, so that the output
    // says they are absent rather than leaving the reader to notice.
    for (const char* nom : {"FrequenceQuartz", "PasParTour", "DureeTour", "PasParTourDe", "DureeTourDe"})
        std::cout << Imprime("%-17s", nom) << Traduit("non enregistré dans une image") << '\n';
    std::cout << Imprime("%-17s", "PremiereLigne")
              << Traduit(i.premiereLigneFixe ? N_(":0400000078EF3FF066 (saut vers 0x7EF0)")
                                             : N_("autre que la ligne fixe"))
              << '\n';
    // The start address is an optional record in Intel HEX. Type 3 holds a segment and an offset,
    // shown as CS:IP; otherwise the whole 32-bit value is shown as a type 05 address. Without the
    // record there is no line.
    if (i.depart)
        std::cout << Imprime("%-17s", "AdresseDepart")
                  << (i.depart->type == 3
                          ? Imprime(Traduit("%04X:%04X (CS:IP, enregistrement 03)"),
                                    i.depart->cs(), i.depart->ip())
                          : Imprime(Traduit("0x%08X (enregistrement 05)"), i.depart->valeur))
                  << '\n';
    std::cout << Imprime("%-17s", "FinsDeLigne") << (i.finsDeLigneCrLf ? "CR LF" : "LF") << '\n';
    std::cout << TexteConserves(s) << TextePartenaire(s);
    return 0;
}

// diff's own exit statuses, as cmp and diff use them.
constexpr int Pareils = 0, Differents = 1, Erreur = 2;

// A plan's line as JSON: search's keys, its number, and the bytes of every target and of V1.
Json JsonLignePlan(const LignePlan& l, const std::vector<Cible>& cibles) {
    Json champs = Json::object();
    // The V1 counts go in first. If a target names one of these two fields, the loop below writes
    // the same key again with the byte found for that target.
    champs["VitessesAD[1]"] = l.appliquee.v1AD;
    champs["VitessesDe[1]"] = l.appliquee.v1De;
    Json valeurs = Json::object();
    // l.atteintes runs parallel to `cibles`: entry k is the result for target k, so the list must
    // be the one given to Planifie, in the same order. `champs` is keyed by field name and
    // `valeurs` by the target as typed.
    for (std::size_t k = 0; k < cibles.size(); ++k) {
        champs[cibles[k].champ] = l.atteintes[k].octet;
        valeurs[cibles[k].texte] = l.atteintes[k].valeur;
    }
    return {{"ligne", l.numero}, {"P", l.candidat.P}, {"E", l.candidat.E}, {"p", l.candidat.p},
            {"l", l.candidat.l}, {"champs", champs}, {"valeurs", valeurs}};
}

// Status 1 means that no line holds the targets, so the errors found in this function print
// through Echec, drop its 1 and return Erreur.
int CommandePlan(const std::vector<std::string>& arguments, bool json) {
    if (arguments.empty()) {
        Echec(Precise("plan", Traduit("il faut un FICHIER.tm2 et des cibles (voir --help)")));
        return Erreur;
    }
    std::vector<Cible> cibles;
    // Starts at 1 because the first argument is the project. The targets are read and checked
    // together before the file is opened, so a mistyped one is reported even when the file is
    // missing.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string raison;
        const auto c = LitCible(arguments[i], raison);
        if (!c) {
            Echec(Precise("plan", Precise(arguments[i], raison)));
            return Erreur;
        }
        cibles.push_back(*c);
    }
    if (const auto raison = VerifieCibles(cibles)) {
        Echec(Precise("plan", *raison));
        return Erreur;
    }
    Source s;
    if (Resultat r = LitSource(arguments[0], s, AttenteDite); !r) {
        Echec(r.raison);
        return Erreur;
    }
    DitSuiteIgnoree(s);
    // The order of the tests matters: an image has no `projet`, and the first test stops before
    // the others would read through it. A project that lacks one of the three settings is refused
    // as well, since its gearing or quartz would have to be invented.
    if (!s.projet || !s.projet->FrequenceQuartz || !s.projet->PasParTour || !s.projet->DureeTour) {
        Echec(Precise(arguments[0], Traduit("il faut un projet et ses réglages : une image n'a pas "
                                            "de mécanique")));
        return Erreur;
    }
    Plan plan;
    // A reason here means that the plan could not be worked out, which is an error (2). An empty
    // plan is a valid answer, goes through the output below and ends in 1.
    if (const auto raison = Planifie(s.bloc, s.projet->Complete({}), cibles, plan)) {
        Echec(Precise(arguments[0], *raison));
        return Erreur;
    }
    if (json) {
        Json lignes = Json::array(), conflits = Json::array(), compromis = Json::array();
        for (const LignePlan& l : plan.lignes)
            lignes.push_back(JsonLignePlan(l, cibles));
        for (const Conflit& c : plan.conflits) {
            // A conflict always has its target's name; the other keys appear only when they apply,
            // so a reader must test for a key rather than expect null.
            Json j = {{"cible", Lisible(c.cible)}};
            if (c.jamais) j["jamais"] = true;
            if (c.periodeMin) j["periode_min_ns"] = *c.periodeMin;
            if (c.periodeMax) j["periode_max_ns"] = *c.periodeMax;
            conflits.push_back(j);
        }
        for (const LignePlan& l : plan.compromis) {
            Json j = JsonLignePlan(l, cibles);
            // `manques` holds indexes into `cibles`. A compromise misses one condition: either
            // Dec's following of the sky, which has a name of its own because the user did not
            // type it, or the single target at the front.
            j["manque"] = l.deManque ? NomSuiviDe() : cibles[l.manques.front()].texte;
            compromis.push_back(j);
        }
        std::cout << Json{{"lignes", lignes}, {"conflits", conflits}, {"compromis", compromis}}
                         .dump(2)
                  << '\n';
    } else {
        // Lines of the tool's own making from targets it has read whole: nothing to escape.
        std::cout << TextePlan(plan, cibles);
    }
    // The status reflects the lines that hold everything. A plan with just conflicts and
    // compromises prints them and returns 1.
    return plan.lignes.empty() ? Differents : Pareils;
}

// Prints each differing field as it is met, or gathers them for one JSON object. Its status is 0
// for alike and 1 for different, so a failure to read either file has to return 2.
int CommandeDiff(const std::string& fichierA, const std::string& fichierB, bool json) {
    Source a, b;
    if (Resultat r = LitSources(fichierA, a, fichierB, b, AttenteDite); !r) {
        Echec(r.raison);
        return Erreur;
    }
    DitSuiteIgnoree(a);
    DitSuiteIgnoree(b);
    // The two lists are compared by index below, so they must have the same fields in the same
    // order.
    std::vector<Champ> champsA = ChampsBloc(a.bloc), champsB = ChampsBloc(b.bloc);
    // Settings are added to both lists or to neither. For a project against an image the blocks
    // alone are compared, and adding one side's settings would make the loop read past the end of
    // the other list.
    if (a.projet && b.projet) {
        for (Champ& c : ChampsReglages(*a.projet))
            champsA.push_back(std::move(c));
        for (Champ& c : ChampsReglages(*b.projet))
            champsB.push_back(std::move(c));
    }
    Json differences = Json::array();
    int nombre = 0;
    for (std::size_t i = 0; i < champsA.size(); ++i) {
        const Champ &ca = champsA[i], &cb = champsB[i];
        // Equal only when the same bits are stored (two NaNs alike included).
        if (ca.brut == cb.brut) continue;
        // Counted in both output modes, since the text mode leaves `differences` empty and the
        // exit status needs the number. `brut` is optional: a setting absent on one side differs
        // from any value on the other, and absent on both sides is equal.
        ++nombre;
        if (json) {
            Json d = {{"champ", ca.nom}, {"a", ValeurJson(ca)}, {"b", ValeurJson(cb)}};
            // Different floats can look alike once rounded, or both be NaN, so the bit patterns
            // are given beside the values. A setting missing from the file has no bits and gives
            // null.
            if (ca.flottant) {
                d["aBits"] = ca.brut ? Json(Imprime("0x%08X", *ca.brut)) : Json(nullptr);
                d["bBits"] = cb.brut ? Json(Imprime("0x%08X", *cb.brut)) : Json(nullptr);
            }
            differences.push_back(d);
            continue;
        }
        // Texts that print alike are told apart by the shortest exact form and the bits.
        auto texte = [&](const Champ& c) {
            // The detail is added only when both texts are the same and this side holds a float.
            // Otherwise the texts already show the difference, or there are no bits to print.
            if (ca.texte != cb.texte || !c.brut || !c.flottant) return c.texte;
            return c.texte + fmt::format(" [{}, 0x{:08X}]", FloatDeBits(*c.brut), *c.brut);
        };
        std::cout << Imprime("%-17s", ca.nom) << texte(ca) << "  |  " << texte(cb) << '\n';
    }
    if (json)
        std::cout << Json{{"a", Lisible(fichierA)},
                          {"b", Lisible(fichierB)},
                          {"identiques", differences.empty()},
                          {"differences", differences}}
                         .dump(2)
                  << '\n';
    return nombre == 0 ? Pareils : Differents;
}

// A thin layer over CalculeMecanique, the same calculation that `search` and `set --axis` use, so
// the values printed here are the ones those commands work with.
int CommandeMechanics(const std::vector<std::string>& arguments, bool json) {
    Arguments lus;
    if (Resultat r = LitArguments(arguments, {"--teeth", "--motor-steps", "--microsteps",
                                              "--transfer", "--day"},
                                  false, lus);
        !r)
        return Echec(Precise("mechanics", r.raison));
    MecaniqueCalculee m;
    // Two overloads are nested: the inner one collects the options as entries, the outer one
    // computes and turns a failure into a Resultat that names the option.
    if (Resultat r = Mecanique(Mecanique(lus), m); !r) return Echec(Precise("mechanics", r.raison));
    if (json) {
        // Widening a float to double is exact, so the JSON number is the float's own value. The
        // bits beside it let a script compare without parsing decimals.
        std::cout << Json{{"DureeTour", static_cast<double>(m.DureeTour)},
                          {"DureeTourBits", Imprime("0x%08X", BitsDeFloat(m.DureeTour))},
                          {"PasParTour", m.PasParTour}}
                         .dump(2)
                  << '\n';
        return 0;
    }
    std::cout << Imprime("%-17s", "DureeTour") << TexteDureeTour(m.DureeTour) << " s\n"
              << Imprime("%-17s", "PasParTour")
              << Imprime(TraduitPluriel("%u µpas", "%u µpas", m.PasParTour), m.PasParTour) << '\n';
    return 0;
}

// Takes the settings either as --quartz, --worm and --steps or as --quartz with the mechanics.
// Both end in the same three numbers and the same search, so the list does not depend on how they
// were given.
int CommandeSearch(const std::vector<std::string>& arguments, bool json) {
    Arguments lus;
    if (Resultat r = LitArguments(arguments, {"--quartz", "--worm", "--steps", "--teeth",
                                              "--motor-steps", "--microsteps", "--transfer",
                                              "--day"},
                                  false, lus);
        !r)
        return Echec(Precise("search", r.raison));
    // `duree` holds the float's bits, not seconds. An empty optional means that the option is
    // missing or could not be read; both cases get one message below.
    std::optional<std::uint32_t> quartz, pas, duree;
    // Read as the window reads its boxes: what scanf would take from the text.
    auto option = [&lus](const char* nom) -> const std::string* {
        const auto v = lus.options.find(nom);
        return v == lus.options.end() ? nullptr : &v->second;
    };
    if (const std::string* v = option("--quartz"))
        if (const auto n = LitEntier(*v)) quartz = static_cast<std::uint32_t>(*n);
    if (const std::string* v = option("--worm"))
        if (const auto n = LitReel(*v)) duree = BitsDeFloat(*n);
    if (const std::string* v = option("--steps"))
        if (const auto n = LitEntier(*v)) pas = static_cast<std::uint32_t>(*n);
    // The values the search runs with, as the user gave them: named when it faults.
    std::string valeurs;
    // Walks the names in a fixed order, so the message lists them as quartz, worm, steps however
    // they were typed, and skips those not given.
    for (const char* nom : {"--quartz", "--worm", "--steps"})
        if (const std::string* v = option(nom))
            valeurs += (valeurs.empty() ? "" : " ") + std::string(nom) + " " + *v;
    if (ParMecanique(lus)) {
        // The two forms cannot be mixed, not even partly: --teeth with --steps is refused, because
        // the mechanics computes the step count itself.
        if (option("--worm") || option("--steps"))
            return Echec(
                Precise("search", Traduit("--worm et --steps, ou la mécanique, pas les deux")));
        MecaniqueCalculee m;
        if (Resultat r = Mecanique(Mecanique(lus), m); !r) return Echec(Precise("search", r.raison));
        duree = BitsDeFloat(m.DureeTour);
        pas = m.PasParTour;
        // The user did not type these two values, so they go in parentheses after the quartz. They
        // can be copied into a command of the first form.
        valeurs += Imprime(" (--worm %s --steps %u)", TexteDureeTour(m.DureeTour), m.PasParTour);
    }
    if (!quartz || !duree || !pas)
        return Echec(Precise("search", Traduit("--quartz, --worm et --steps (ou la mécanique) "
                                               "attendent chacun un nombre")));
    std::vector<Candidat> liste;
    // The period goes from bits back to a float just for the call. If the search faults, the
    // message starts with the values that caused it.
    if (Resultat r = Recherche(*quartz, FloatDeBits(*duree), *pas, liste); !r)
        return Echec(Precise("search", Precise(valeurs, r.raison)));
    if (json) {
        Json lignes = Json::array();
        for (const Candidat& c : liste)
            lignes.push_back({{"P", c.P}, {"E", c.E}, {"p", c.p}, {"l", c.l}});
        std::cout << Json{{"lignes", lignes}}.dump(2) << '\n';
    } else {
        // A heading for a person; a pipe gets the lines alone, as it always did.
        if (::isatty(STDOUT_FILENO))
            std::cout << Traduit("  période    erreur  comptes   IT/µpas  vitesse max\n"
                                 "    (ns)  relative  de timer            (x V1)\n");
        // The line text was made with the candidate, so it is printed as it stands, best first. An
        // empty list prints no line and is still a success.
        for (const Candidat& c : liste)
            std::cout << c.ligne << '\n';
    }
    return 0;
}

// One name's guide, or every text of the guide when no name is given.
int CommandeExplain(const std::vector<std::string>& arguments, bool json) {
    // Unknown options are looked for before the arguments are counted, so a mistyped one is named
    // instead of being reported as a second NOM. --json has already been taken out by Commande.
    for (const std::string& a : arguments)
        if (a.size() > 1 && a[0] == '-')
            return Echec(Precise("explain", Imprime(Traduit("option inconnue %s"), a)));
    if (arguments.size() > 1)
        return Echec(Precise("explain", Traduit("un seul NOM à la fois (voir --help)")));
    constexpr std::size_t Largeur = 78;
    if (arguments.empty()) {
        // Filled only in JSON mode and printed after the loop as one object. In text mode the loop
        // prints each entry itself and this stays empty.
        Json fiches = Json::array();
        for (const Fiche& f : Fiches()) {
            if (json) {
                fiches.push_back({{"noms", f.Noms()}, {"titre", f.Titre()}, {"texte", f.Texte()}});
                continue;
            }
            // An entry can cover several names, and they are joined with commas as its heading.
            // Heading and text are wrapped to the same width, the text indented by two spaces.
            std::string noms;
            for (const std::string& n : f.Noms())
                noms += (noms.empty() ? "" : ", ") + n;
            std::cout << Replie(Precise(noms, f.Titre()), Largeur)
                      << Replie(f.Texte(), Largeur, "  ") << '\n';
        }
        if (json) std::cout << Json{{"fiches", fiches}}.dump(2) << '\n';
        return 0;
    }
    const std::string& nom = arguments[0];
    const Fiche* f = TrouveFiche(nom);
    if (!f)
        return Echec(Precise("explain", Precise(Lisible(nom), Traduit("champ inconnu (explain sans "
                                                                      "NOM les montre tous)"))));
    // Null when the name is not a row of a table. The JSON then has "table": null, and the text
    // form leaves out the table's rules.
    const Fiche* table = FicheTable(nom);
    if (json) {
        std::cout << Json{{"champ", nom},
                          {"titre", f->Titre()},
                          {"texte", f->Texte()},
                          {"table", table
                                        ? Json{{"titre", table->Titre()}, {"texte", table->Texte()}}
                                        : Json(nullptr)}}
                         .dump(2)
                  << '\n';
        return 0;
    }
    std::cout << Precise(nom, f->Titre()) << '\n' << Replie(f->Texte(), Largeur, "  ");
    if (table) std::cout << '\n' << Replie(table->Texte(), Largeur, "  ");
    return 0;
}

// Reads the command word, takes out --json, then dispatches. Compagnon has made sure that argv[1]
// exists, and it handles what is thrown here.
int Commande(int argc, char** argv) {
    const std::string_view commande = argv[1];
    if (commande == "--help" || commande == "-h" || commande == "help") {
        std::cout << TexteAide();
        return 0;
    }
    if (commande == "--version") {
        std::cout << "configq7-cli " CONFIGQ7_VERSION "\n";
        return 0;
    }
    // With argc at least 2 the range is valid, and it is empty when the command has no argument.
    std::vector<std::string> arguments(argv + 2, argv + argc);
    // Looked for anywhere among the arguments, so it may come before or after the file names. The
    // commands receive the list without it and the answer as a bool.
    const auto json = std::find(arguments.begin(), arguments.end(), "--json");
    const bool enJson = json != arguments.end();
    if (enJson) {
        if (commande != "show" && commande != "diff" && commande != "search" &&
            commande != "mechanics" && commande != "explain" && commande != "plan")
            return Echec(Precise(std::string(commande), Traduit("pas de --json (voir --help)")));
        // Erasing makes the iterator `json` invalid, which is why the answer was saved in enJson
        // first. The search after it starts afresh from the beginning and finds a second --json.
        arguments.erase(json);
        if (std::find(arguments.begin(), arguments.end(), "--json") != arguments.end())
            return Echec(Precise(std::string(commande),
                                 Imprime(Traduit("%s et %s : option donnée deux fois"), "--json",
                                         "--json")));
    }
    // These commands read their own options, so they receive the arguments as they are. The ones
    // further down take nothing but file names and have their options and counts checked here.
    if (commande == "search") return CommandeSearch(arguments, enJson);
    if (commande == "plan") return CommandePlan(arguments, enJson);
    if (commande == "mechanics") return CommandeMechanics(arguments, enJson);
    if (commande == "explain") return CommandeExplain(arguments, enJson);
    if (commande == "new") return CommandeNew(arguments);
    if (commande == "set") return CommandeSet(arguments);
    if (commande == "diff") {
        // diff's 1 means that the files differ, so each of these refusals prints through Echec and
        // then returns Erreur in place of its 1.
        for (const std::string& a : arguments)
            if (a.size() > 1 && a[0] == '-') {
                Echec(Precise("diff", Imprime(Traduit("option inconnue %s"), a)));
                return Erreur;
            }
        if (arguments.size() != 2) {
            Echec(Precise("diff", Traduit("il faut deux fichiers, A et B (voir --help)")));
            return Erreur;
        }
        if (arguments[0].empty() || arguments[1].empty()) {
            Echec(Precise("diff", Traduit("nom de fichier vide")));
            return Erreur;
        }
        return CommandeDiff(arguments[0], arguments[1], enJson);
    }
    // An unknown command is recognised after the known ones have been tried and before its
    // arguments are looked at, so the user reads about the command and not about an option it
    // might have had.
    if (commande != "export" && commande != "show")
        return Echec(Imprime(Traduit("commande inconnue %s (voir --help)"), commande));
    // A single "-" passes this test and is treated as a file name.
    for (const std::string& a : arguments)
        if (a.size() > 1 && a[0] == '-')
            return Echec(Precise(std::string(commande), Imprime(Traduit("option inconnue %s"), a)));
    if (arguments.size() != 1)
        return Echec(
            Precise(std::string(commande), Traduit("il faut un seul FICHIER (voir --help)")));
    if (arguments[0].empty())
        return Echec(Precise(std::string(commande), Traduit("nom de fichier vide")));
    if (commande == "export") return CommandeExport(arguments[0]);
    return CommandeShow(arguments[0], enJson);
}

} // namespace

// The entry point, which can be called several times in one process: it resets the flag of saved
// files, runs the command, turns exceptions into a message and a status, then checks that the
// output really got out.
int q7::Compagnon(int argc, char** argv) {
    fichiersEnregistres = false; // the page runs it more than once
    if (argc < 2) return Echec(Traduit("commande manquante (voir --help)"));
    // diff's 1 means "different": its errors are 2.
    const int erreur = std::string_view(argv[1]) == "diff" ? Erreur : 1;
    int code;
    try {
        // Nothing thrown by a command leaves this function, so a caller in the same process always
        // gets a status back. The second handler is for what does not derive from std::exception.
        code = Commande(argc, argv);
    } catch (const std::exception& e) {
        Echec(e.what());
        code = erreur;
    } catch (...) {
        Echec(Traduit("erreur inattendue"));
        code = erreur;
    }
    // Output lost on a full disk or a closed pipe is a failure, not a success.
    std::cout.flush();
    // Three places can hold the failure: the C++ stream's state, the flush of C's buffer, and C's
    // error flag left by an earlier write. The flush of std::cout comes first so that its text is
    // counted in the test.
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // Saved at once, because the calls that build the message may change errno. If it is 0 the
        // message goes without a system reason.
        const int e = errno;
        std::string message = Precise(Traduit("sortie standard"), Traduit("écriture impossible"));
        if (e != 0) message = Precise(message, systeme::EnMots(e));
        // Losing the output does not undo a save. Without this note, a script that sees the
        // failure could believe that its project was not written.
        if (fichiersEnregistres) message += Traduit(" (les fichiers sont enregistrés)");
        Echec(message);
        // Both 0 and 1 are replaced: a diff that found differences but could not print them
        // returns 2, not 1. A code already above 1 is kept.
        return code == 0 || code == 1 ? erreur : code;
    }
    return code;
}
