// The guide's texts. Each says only what the tool knows of the controller: what it reads
// from the block, in which unit and within which limits, and how the tool derives it.
#include "model/Guide.h"

#include <algorithm>

#include "model/Traduction.h"

namespace q7 {

namespace {

// One entry a subject: the names it answers to, its title, its text. Names are separated by one
// space, and where the list spans two literals the first must end with that space or two names
// merge. The search takes the first entry holding the name, so a name belongs in one entry only.
// Titles and texts are source strings marked with N_ and translated when they are asked for. The
// entries VitessesAD, VitessesDe and VitessesFoc have a second use: Explication adds their text
// after that of a single speed, so they carry the rules common to their table.
constexpr Fiche Table[] = {
    {"MarqueDebut MarqueFin", N_("Marques de début et de fin du bloc"),
     N_("Les constantes 0x2345 (les deux premiers octets, 45 23) et 0xBCDE (les deux derniers, "
        "DE BC) qui encadrent le bloc de 49 octets. Aucune case ne les montre : la fenêtre les "
        "écrit toujours elle-même, quoi qu'un projet ouvert contienne, et configq7-cli set "
        "refuse de les changer ; show dit « ok » quand elles sont à leur valeur.")},
    {"PeriodeTimer", N_("Période IT (ns)"),
     // xgettext:no-c-format
     N_("La période de l'interruption du timer du contrôleur, en nanosecondes (32 bits). Le "
        "contrôleur fait tourner ses moteurs à partir de cette interruption : chaque vitesse "
        "est un nombre d'interruptions (IT) entre deux impulsions, et la durée d'impulsion du "
        "moteur de focus aussi. Ne la tapez pas au hasard : un clic dans la case verte (ou "
        "Alt+Bas, F4, Entrée) calcule les périodes dont un nombre entier d'IT reproduit la "
        "période d'un µpas à 0,05 % près, et appliquer une ligne (double clic ou Entrée) écrit "
        "ensemble la période, la vitesse de suivi des deux axes et l'erreur. configq7-cli set "
        "--timer-line N fait de même. Une période de 0 ne convertit aucune durée. Par défaut "
        "708279 ns.")},

    {"VitessesDe[0] VitessesAD[0] VitessesFoc[0]", N_("Entrée 0 des tables de vitesses"),
     N_("Le premier octet de chaque table de vitesses n'a pas de sens propre. Aucune case ne "
        "le montre : la fenêtre y écrit toujours 0, quoi qu'un projet ouvert contienne, et "
        "configq7-cli set refuse d'y écrire autre chose.")},
    {"VitessesDe", N_("Vitesses De (déclinaison)"),
     N_("Les vitesses V1 à V7 du moteur de déclinaison, un octet chacune : les bits 0 à 6 "
        "comptent les IT du timer entre deux impulsions (1 à 127, « It<128 »), le bit 7 est le "
        "demi-pas (case « 1/2 »). Un compte plus grand est une vitesse plus lente. Le facteur "
        "« X » est la vitesse divisée par celle de V1 ; une impulsion en demi-pas compte pour 8 "
        "impulsions sans demi-pas. Un compte de 128 à 255 met le demi-pas quelle que soit la "
        "case, un compte négatif est gardé en complément à deux, et un compte de 0 ne donne "
        "aucune vitesse (division par zéro). VitessesDe[3] n'est pas une vitesse : c'est la "
        "durée d'accélération. Les lignes V4 à V6 sont cachées dans la fenêtre, mais "
        "enregistrées comme les autres.")},
    {"VitessesDe[1]", N_("Suivi (1X), De"),
     N_("La vitesse de suivi de la déclinaison, l'unité de ses facteurs. Identique à celle "
        "d'AD si les deux axes ont le même rapport : appliquer une ligne de la liste des "
        "périodes écrit le même compte dans les deux ; avec une mécanique De propre, le compte "
        "le plus proche de la période d'un µpas De. Par défaut 33.")},
    {"VitessesDe[2]", N_("Autoguidage, De"),
     N_("La vitesse d'autoguidage de la déclinaison : choisissez le compte qui donne environ "
        "0.5X. Le menu contextuel de la case, « Calculer depuis un facteur… », ou "
        "VitessesDe[2]=0.5x avec configq7-cli set, trouve le compte et le demi-pas les plus "
        "proches. Sans demi-pas sur V1, 0.5X demande un compte double de celui de V1 : il faut "
        "alors un suivi de 63 IT par µpas au plus. Par défaut 16.")},
    {"VitessesDe[3]", N_("Durée accélération/décélération"),
     N_("Pas une vitesse : la durée des phases d'accélération et de décélération, en secondes "
        "entières (0 à 255, un octet). Au-delà de 255 la case revient à 255 ; une valeur "
        "négative garde ses 8 bits de poids faible. Par défaut 8 s.")},
    {"VitessesDe[4] VitessesDe[5] VitessesDe[6]", N_("V4 (Find), V5 (Slew/Backslash), V6, De"),
     N_("Trois vitesses de la déclinaison dont les lignes sont cachées dans la fenêtre : elles "
        "sont enregistrées et exportées comme les autres, et la fenêtre garde celles d'un projet "
        "ouvert. configq7-cli set les change. Par défaut 6, 4 et 2.")},
    {"VitessesDe[7]", N_("Maximale, De"),
     N_("La vitesse maximale de la déclinaison, à choisir selon la vitesse voulue. Le compte 1 "
        "avec le demi-pas est la plus rapide que l'octet puisse dire : son facteur est "
        "« Vit Max », 8 fois le compte de V1. Par défaut 1, sans demi-pas.")},

    {"VitessesAD", N_("Vitesses AD (ascension droite)"),
     N_("Les vitesses V1 à V7 du moteur d'ascension droite, un octet chacune : les bits 0 à 6 "
        "comptent les IT du timer entre deux impulsions (1 à 127, « It<128 »), le bit 7 est le "
        "demi-pas (case « 1/2 »). Un compte plus grand est une vitesse plus lente. Le facteur "
        "« X » est la vitesse divisée par celle de V1 ; une impulsion en demi-pas compte pour 8 "
        "impulsions sans demi-pas. Un compte de 128 à 255 met le demi-pas quelle que soit la "
        "case, un compte négatif est gardé en complément à deux, et un compte de 0 ne donne "
        "aucune vitesse (division par zéro). Les lignes V3 à V6 sont cachées dans la fenêtre, "
        "mais enregistrées comme les autres.")},
    {"VitessesAD[1]", N_("Suivi (1X), AD"),
     N_("La vitesse de suivi : le nombre d'IT entre deux µpas au rythme sidéral, l'unité des "
        "facteurs des autres lignes. Ne la tapez pas : appliquer une ligne de la liste des "
        "périodes l'écrit (sa colonne « IT par µpas ») pour AD et De ensemble. Par défaut 33.")},
    {"VitessesAD[2]", N_("Autoguidage, AD"),
     N_("La vitesse d'autoguidage de l'ascension droite : choisissez le compte qui donne "
        "environ 1.5X. Le menu contextuel de la case, « Calculer depuis un facteur… », ou "
        "VitessesAD[2]=1.5x avec configq7-cli set, trouve le compte et le demi-pas les plus "
        "proches. Par défaut 16.")},
    {"VitessesAD[3] VitessesAD[4] VitessesAD[5] VitessesAD[6]",
     N_("V3, V4 (Find), V5 (Slew/Backslash), V6, AD"),
     N_("Quatre vitesses de l'ascension droite dont les lignes sont cachées dans la fenêtre : "
        "elles sont enregistrées et exportées comme les autres, et la fenêtre garde celles d'un "
        "projet ouvert. configq7-cli set les change. Par défaut 8, 6, 4 et 2.")},
    {"VitessesAD[7]", N_("Maximale, AD"),
     N_("La vitesse maximale de l'ascension droite, à choisir selon la vitesse voulue. Le "
        "compte 1 avec le demi-pas est la plus rapide que l'octet puisse dire : son facteur est "
        "« Vit Max », 8 fois le compte de V1. Par défaut 1, sans demi-pas.")},

    {"VitessesFoc", N_("Vitesses Foc (moteur de focus)"),
     N_("Les vitesses V1 à V7 du moteur de focus, un octet chacune : le nombre d'IT du timer "
        "entre deux impulsions, sur les 8 bits (0 à 255, « It<256 ») ; le focus n'a pas de "
        "demi-pas. L'affichage « ms » donne la période entre deux impulsions, compte x période "
        "IT ; il suit la période. Au-delà de 255 la case revient à 255 ; une valeur négative "
        "garde ses 8 bits de poids faible. Seules V1 et V7 se montrent dans la fenêtre ; les "
        "autres sont enregistrées comme elles. Par défaut 33, 16, 8, 6, 4, 2 et 1.")},
    {"VitessesFoc[1]", N_("Suivi (1X), Foc"),
     N_("La vitesse V1 du moteur de focus, un nombre d'IT entre deux impulsions. Par défaut "
        "33.")},
    {"VitessesFoc[2] VitessesFoc[3] VitessesFoc[4] VitessesFoc[5] VitessesFoc[6]",
     N_("V2 à V6, Foc"),
     N_("Cinq vitesses du moteur de focus dont les lignes sont cachées dans la fenêtre : elles "
        "sont enregistrées et exportées comme les autres. configq7-cli set les change. Par "
        "défaut 16, 8, 6, 4 et 2.")},
    {"VitessesFoc[7]", N_("Maximale, Foc"),
     N_("La vitesse maximale du moteur de focus, un nombre d'IT entre deux impulsions : 1 est "
        "la plus rapide. Par défaut 1.")},

    {"JeuAD JeuDe", N_("Rattrapage de jeu, AD et De"),
     N_("Le nombre de µpas que le contrôleur fait pour rattraper le jeu de l'axe (16 bits, 0 à "
        "65535). Le jeu se mesure d'ordinaire en secondes d'arc : « Calculer depuis des "
        "secondes d'arc… » dans le menu contextuel de la case, ou JeuAD=30arcsec avec "
        "configq7-cli set, le convertit avec la taille d'un µpas du projet (Micropas). Au-delà "
        "de 65535 seuls les 16 bits de poids faible restent. Par défaut 100.")},
    {"MaintienFoc", N_("Durée maintien (ms), moteur de focus"),
     N_("La largeur des impulsions envoyées au moteur de focus, gardée en nombre de périodes du "
        "timer (un octet). La case la montre et la lit en millisecondes : compte = ms / période "
        "IT, arrondi au plus proche ; une virgule arrête le nombre. Une nouvelle période "
        "convertit le compte à nouveau pour garder les millisecondes affichées. Plus de 255 "
        "périodes ne gardent que leurs 8 bits de poids faible : « Pér. max (ms) » dit la plus "
        "longue durée possible avec la période choisie. Par défaut 5 périodes, 3.54 ms.")},
    {"PasParTranche", N_("µpas par tranche (PEC)"),
     N_("Le nombre de µpas d'une tranche de la correction d'erreur périodique (PEC), 16 bits "
        "(0 à 65535). Avec TranchesPec, il découpe un tour de vis sans fin : (TranchesPec + 1) "
        "x PasParTranche µpas couvrent un tour quand ils font PasParTour, ce que le résumé "
        "(Pec) vérifie. Par défaut 45.")},
    {"TranchesPec", N_("Tranches PEC (-1)"),
     N_("Le nombre de tranches de PEC sur un tour de vis sans fin, moins un, un octet : 0 pour "
        "une tranche, 255 pour 256. Au-delà de 255 seuls les 8 bits de poids faible restent. "
        "Par défaut 0.")},
    {"Pwm Pwm[0] Pwm[1] Pwm[2] Pwm[3] Pwm[4] Pwm[5] Pwm[6] Pwm[7] Pwm[8]", N_("PWM0 à PWM8"),
     N_("Les neuf niveaux de PWM que lit le contrôleur, un octet chacun (0 à 255). configQ7 les "
        "enregistre tels quels et n'en déduit rien. Au-delà de 255 seuls les 8 bits de poids "
        "faible restent. Par défaut 134, 147, 157, 167, 179, 161, 205, 224 et 247 : la table "
        "n'est pas croissante, PWM5 est plus bas que PWM4.")},

    {"FrequenceQuartz", N_("Fréquence du quartz (Hz)"),
     N_("La fréquence du quartz du contrôleur, en hertz (32 bits), enregistrée dans le projet "
        "mais pas dans le bloc. La recherche des périodes compte en périodes de timer de 4 "
        "périodes du quartz. La changer vide la case de la période sans changer la période "
        "du bloc : refaites la recherche. Par défaut 14745600 Hz.")},
    {"PasParTour", N_("Nombre de µpas par tour"),
     N_("Le nombre de µpas d'un tour de vis sans fin (32 bits) : pas du moteur par tour x "
        "micropas du driver x tours du moteur par tour de vis. Enregistré dans le projet, pas "
        "dans le bloc. Avec DureeTour il donne la période d'un µpas, que la liste des périodes "
        "reproduit. « Calculer depuis la mécanique… » dans le menu contextuel de la case, ou "
        "configq7-cli mechanics, le calcule. 0 rend la recherche impossible. Par défaut "
        "25600.")},
    {"DureeTour DureeTourBits", N_("Durée d'un tour de vis AD (s)"),
     N_("La période d'un tour de la vis sans fin d'ascension droite au rythme de suivi, en "
        "secondes (un float de 32 bits) : le jour suivi (le jour sidéral moyen, 86164.0905 s) "
        "divisé par les dents de la roue. « Calculer depuis la mécanique… » dans le menu "
        "contextuel de la case, ou configq7-cli mechanics, la calcule et l'arrondit une fois au "
        "float le plus proche. Enregistrée dans le projet, pas dans le bloc. DureeTourBits "
        "donne ses 32 bits en hexadécimal, pour la garder exacte. Par défaut 598.361816 s "
        "(0x44159728).")},
    {"PasParTourDe", N_("Mécanique De, µpas par tour"),
     N_("Le nombre de µpas d'un tour de la vis sans fin de déclinaison (32 bits), comme "
        "PasParTour pour l'ascension droite. Tant que la déclinaison a le même rapport qu'AD, "
        "il vaut PasParTour et le suit ; lui donner une autre valeur donne à la déclinaison sa "
        "mécanique propre, lui redonner celle d'AD la rend comme AD. Il sert à tous les "
        "chiffres de De : le compte de suivi qu'écrit une ligne de la liste, les vitesses de De "
        "dans les unités du ciel, le jeu De en secondes d'arc. Enregistré dans le projet, après "
        "ses 61 octets, seulement quand il diffère d'AD ; pas dans le bloc.")},
    {"DureeTourDe DureeTourDeBits", N_("Mécanique De, durée d'un tour (s)"),
     // xgettext:no-c-format
     N_("La période d'un tour de la vis sans fin de déclinaison au rythme de suivi, en "
        "secondes (un float de 32 bits), comme DureeTour pour l'ascension droite, et comme "
        "PasParTourDe : celle d'AD tant que la déclinaison a le même rapport. Appliquer une "
        "ligne donne au suivi de De le compte le plus proche de sa période de µpas, marqué "
        "quand il ne peut être sous 128 ou suivre le sidéral à 0,05 % près. DureeTourDeBits "
        "donne ses 32 bits en hexadécimal.")},

    {"CielAD CielDe CielAD[1] CielAD[2] CielAD[3] CielAD[4] CielAD[5] CielAD[6] CielAD[7] "
     "CielDe[1] CielDe[2] CielDe[4] CielDe[5] CielDe[6] CielDe[7]",
     N_("Vitesse dans les unités du ciel"),
     // xgettext:no-c-format
     N_("Une vitesse d'AD ou de De telle que le contrôleur la fait : en fois la vitesse "
        "sidérale, en secondes d'arc par seconde et en degrés par seconde, calculée de son "
        "compte, de son demi-pas, de la période IT, et de la mécanique de son axe (PasParTour "
        "et DureeTour, ou PasParTourDe et DureeTourDe ; un tour de vis dure DureeTour secondes "
        "d'un jour sidéral de 86164.0905 s ; une impulsion en demi-pas compte 8 µpas, comme "
        "pour les facteurs). Dans la fenêtre, dans l'infobulle des facteurs et dans le résumé "
        "(Ctrl+R). Quand V1 ne suit pas le sidéral à 0,05 % près, le résumé le dit sur sa "
        "ligne.")},
    {"CielFoc CielFoc[1] CielFoc[2] CielFoc[3] CielFoc[4] CielFoc[5] CielFoc[6] CielFoc[7]",
     N_("Vitesse du focus en ms et impulsions par seconde"),
     N_("Une vitesse du moteur de focus : la période entre deux impulsions (compte x période "
        "IT, en ms) et le nombre d'impulsions par seconde.")},
    {"Micropas", N_("Taille d'un µpas sur le ciel"),
     N_("L'angle d'un µpas sur l'axe, en secondes d'arc : un tour de vis fait tourner l'axe de "
        "DureeTour / 86164.0905 tour, partagé en PasParTour µpas. Il convertit le rattrapage de "
        "jeu des secondes d'arc en µpas.")},
    {"MicropasDe", N_("Taille d'un µpas De sur le ciel"),
     N_("La même chose pour la déclinaison, de DureeTourDe et PasParTourDe : celle d'AD tant "
        "que la déclinaison a le même rapport.")},
    {"Pec", N_("Vérification du découpage PEC"),
     N_("(TranchesPec + 1) x PasParTranche comparé à PasParTour : le résumé dit quand les "
        "tranches ne font pas exactement un tour de vis sans fin.")},
    {"TranchePec", N_("Une tranche PEC"),
     N_("Ce que couvre une tranche de PEC au rythme de suivi d'AD : PasParTranche µpas, leur "
        "durée en secondes (PasParTranche x DureeTour / PasParTour) et leur angle en secondes "
        "d'arc sur le ciel (PasParTranche x Micropas).")},
    {"PremiereLigne", N_("Première ligne d'une image"),
     N_("La ligne fixe :0400000078EF3FF066 que configQ7 écrit en tête de chaque image, quel que "
        "soit le bloc : les quatre octets 78 EF 3F F0 à l'adresse 0, une instruction qui saute à "
        "l'adresse 0x7EF0 ; ou une autre ligne, dans une image que configQ7 n'a pas écrite.")},
    {"AdresseDepart", N_("Adresse de départ d'une image"),
     N_("Un enregistrement d'adresse de départ (type 03, CS:IP, ou 05) trouvé dans l'image. "
        "configQ7 n'en écrit pas.")},
    {"FinsDeLigne", N_("Fins de ligne d'une image"),
     N_("Les fins de ligne de l'image : CR LF, celles que configQ7 écrit, ou LF.")},
    {"Partenaire", N_("L'autre fichier de la paire"),
     N_("Pour un projet son image .hex, pour une image son projet .tm2, et s'il a le même bloc "
        "(identique), un autre (différent : un enregistrement interrompu, ou un fichier changé "
        "ailleurs), ou s'il est absent ou illisible.")},
    {"Conserve", N_("Fichiers laissés par un enregistrement interrompu"),
     N_("Les fichiers cachés qu'un enregistrement interrompu a laissés dans le dossier : le "
        "projet et l'image d'avant, ou les nouveaux de l'enregistrement interrompu. Le prochain "
        "enregistrement réussi garde le projet entier le plus récent et son image sous "
        "NOM.tm2.precedent et NOM.hex.precedent, et retire les autres.")},

    {"PeriodePas", N_("Période d'un µpas (ms)"),
     N_("La période d'un µpas au rythme de suivi, DureeTour / PasParTour, en millisecondes. "
        "Calculée, jamais enregistrée : la liste des périodes cherche celles dont un nombre "
        "entier d'IT la reproduit.")},
    {"Liste", N_("Liste des périodes IT"),
     // xgettext:no-c-format
     N_("Les périodes du timer dont un nombre entier d'IT reproduit la période d'un µpas à "
        "0,05 % près, la plus petite erreur en haut. Les colonnes : la période (ns) ; l'erreur "
        "relative ; la période en comptes de timer (4 périodes du quartz) ; le nombre d'IT par "
        "µpas, moins de 128, qui devient la vitesse de suivi V1 ; la vitesse maximale, 8 fois ce "
        "nombre, le facteur d'une vitesse d'une IT en demi-pas. Pour choisir : la plus petite "
        "erreur suit le plus juste ; plus d'IT par µpas donne une vitesse maximale plus grande "
        "et des pas de vitesse plus fins, mais une vitesse lente en facteur de V1 demande un "
        "compte plus grand, 127 au plus (0.5X demande 2 fois le compte de V1) ; une période plus "
        "longue donne au focus des durées plus longues. Double clic ou Entrée applique une "
        "ligne, Échap referme la liste.")},
    {"Erreur", N_("Erreur"),
     N_("L'erreur relative de la ligne appliquée : l'écart entre la période d'un µpas obtenue "
        "(IT par µpas x période IT) et celle que demande la mécanique, divisé par celle-ci. "
        "La case est écrite quand une ligne est appliquée, et pas autrement.")},
    {"VitMax", N_("Vit Max"),
     N_("Le facteur de la vitesse la plus rapide possible, une IT par impulsion en demi-pas : "
        "8 fois les IT par µpas de la ligne appliquée. La case est écrite quand une ligne est "
        "appliquée.")},
    {"PeriodeMax", N_("Pér. max (ms)"),
     N_("255 périodes IT en millisecondes : la plus longue durée qu'un compte d'un octet puisse "
        "dire, pour le focus. La case est écrite quand une ligne est appliquée.")},
    {"Ouvrir", N_("Ouvrir"),
     N_("Lit un projet .tm2 (61 octets : le bloc et les trois réglages, puis la mécanique De "
        "quand elle diffère de celle d'AD) et le montre. La fenêtre "
        "écrit elle-même les marques du bloc et ses entrées 0, et dit quand l'image à côté n'a "
        "pas le même bloc.")},
    {"Sauvegarder", N_("Sauvegarder"),
     N_("Écrit le projet NOM.tm2 et, à côté, l'image NOM.hex à programmer dans le contrôleur "
        "(le bloc à l'adresse 0x7C00), ensemble ou pas du tout. Une case marquée est d'abord "
        "nommée, avec ce que le contrôleur lira.")},
};

// Without building the list: the window asks for each of its controls at start-up.
bool Couvre(const Fiche& f, std::string_view nom) {
    // A view that shrinks from the front as names are passed; the entry's own list is untouched
    // and nothing is allocated.
    std::string_view reste = f.noms;
    while (!reste.empty()) {
        // The last name has no space after it: find then gives npos, and the minimum turns it into
        // the end of the view.
        const std::size_t fin = std::min(reste.find(' '), reste.size());
        // Compares the whole name, not a prefix: "Pwm" does not answer for "Pwm[1]", which is why
        // the list spells out each element.
        if (reste.substr(0, fin) == nom) return true;
        // Steps over the name and its space. After the last name there is no space, and removing
        // more than the view holds is undefined, hence the minimum. With "JeuAD JeuDe" the first
        // pass removes 6 characters and the second 5, not 6, which empties the view and ends the
        // loop.
        reste.remove_prefix(std::min(fin + 1, reste.size()));
    }
    return false;
}

} // namespace

// Translated at each call, so the constant table never holds the text of a particular language.
std::string Fiche::Titre() const { return Traduit(titre); }
std::string Fiche::Texte() const { return Traduit(texte); }

// Splits the list by the same steps as Couvre, in the order written. A change of separator has to
// be made in both.
std::vector<std::string> Fiche::Noms() const {
    std::vector<std::string> liste;
    std::string_view reste = noms;
    while (!reste.empty()) {
        const std::size_t fin = std::min(reste.find(' '), reste.size());
        // Copies each name into a string of its own, so the result does not depend on the view
        // being cut up.
        liste.emplace_back(reste.substr(0, fin));
        reste.remove_prefix(std::min(fin + 1, reste.size()));
    }
    return liste;
}

// A view of the constant table in its written order, not a copy. It stays valid for the whole run
// of the program.
std::span<const Fiche> Fiches() { return Table; }

// Reads the table from the top and returns the first entry that lists the name. The pointer leads
// into the constant table, so the caller neither frees it nor has to worry about its lifetime. It
// is null for an unknown name, and both callers here either test it or pass it on.
const Fiche* TrouveFiche(std::string_view nom) {
    for (const Fiche& f : Table)
        if (Couvre(f, nom)) return &f;
    return nullptr;
}

// Finds the general entry behind one element of a speed table, "VitessesAD[2]" leading to that of
// "VitessesAD". The index itself is not checked, so "VitessesAD[9]" gets the same entry;
// Explication has already refused such a name by then.
const Fiche* FicheTable(std::string_view nom) {
    const std::size_t crochet = nom.find('[');
    // A name without a bracket is already a table or a plain field. Returning null here keeps
    // Explication("VitessesAD") from printing the same text twice.
    if (crochet == std::string_view::npos) return nullptr;
    const std::string_view table = nom.substr(0, crochet);
    // Only the speed tables have rules shared by their elements. Other bracketed names, such as
    // Pwm[3] or CielAD[1], stop here, their single entry saying everything.
    if (table != "VitessesAD" && table != "VitessesDe" && table != "VitessesFoc") return nullptr;
    // Entry 0 and the acceleration time are no speeds: the table's rules are not theirs.
    if (nom.substr(crochet) == "[0]" || nom == "VitessesDe[3]") return nullptr;
    // The three names accepted above each have an entry of their own in the table, so this search
    // succeeds as long as those entries keep their names.
    return TrouveFiche(table);
}

// Joins the title, the entry's own text and, for one speed of a table, the rules of the whole
// table, with an empty line between them. For "VitessesDe[2]" the autoguiding text comes first,
// then that of VitessesDe. The result is a single string without line wrapping, the form Replie
// accepts.
std::string Explication(std::string_view nom) {
    const Fiche* f = TrouveFiche(nom);
    // An unknown name gives an empty string rather than an error, and the caller can tell it from
    // a real answer because every entry has a title.
    if (!f) return {};
    std::string t = f->Titre() + "\n\n" + f->Texte();
    if (const Fiche* table = FicheTable(nom)) t += "\n\n" + table->Texte();
    return t;
}

// Wraps each paragraph, a stretch between newlines, by filling lines word by word up to `largeur`
// columns, margin included. Existing newlines are kept, and every line written ends with one, the
// last included. A word longer than the room available is not cut: it stands alone on a line that
// runs over.
std::string Replie(std::string_view texte, std::size_t largeur, std::string_view marge) {
    // Counts UTF-8 characters rather than bytes, so accented French text is not wrapped too early.
    auto caracteres = [](std::string_view s) {
        std::size_t n = 0;
        for (const char c : s)
            n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return n;
    };
    std::string sortie;
    std::size_t debut = 0;
    // The bound is inclusive so that an empty last paragraph is still written: "a" followed by a
    // newline gives the line and then an empty one, and an empty text gives a single newline.
    while (debut <= texte.size()) {
        std::size_t fin = texte.find('\n', debut);
        // The last paragraph has no newline after it and runs to the end of the text.
        if (fin == std::string_view::npos) fin = texte.size();
        std::string_view paragraphe = texte.substr(debut, fin - debut);
        std::string ligne;
        std::size_t colonnes = 0;
        // Writes the current line and starts a new one. It captures by reference, so it sees
        // `paragraphe` as it stands at the moment of the call, and the two counters of the line,
        // its text and its width, are always reset together.
        auto termine = [&] {
            // An empty paragraph is written without the margin, so a blank line carries no
            // trailing spaces.
            sortie += std::string(paragraphe.empty() && ligne.empty() ? "" : marge) + ligne + '\n';
            ligne.clear();
            colonnes = 0;
        };
        while (!paragraphe.empty()) {
            // French punctuation stays with its word: « and » hug what they quote, and a
            // line never starts with : ; ! ?
            std::size_t espace = paragraphe.find(' ');
            // Says whether the space at position e must not become a line break. It looks at the
            // text on both sides, so the paragraph must still begin at the current word.
            auto colle = [&](std::size_t e) {
                // Without a space, or with one at the very end, nothing follows to be held
                // together. This test also comes before the substr below, for which npos + 1 would
                // wrap to 0.
                if (e == std::string_view::npos || e + 1 >= paragraphe.size()) return false;
                const std::string_view apres = paragraphe.substr(e + 1);
                const std::string_view avant = paragraphe.substr(0, e);
                // Punctuation counts only when a space or the end of the paragraph follows it. The
                // fixed line ":0400000078EF3FF066" quoted in one of the texts begins with a colon
                // but is an ordinary word and may start a line.
                return avant.ends_with("«") || apres.starts_with("»") || apres.starts_with(": ") ||
                       apres.starts_with("; ") || apres.starts_with("! ") ||
                       apres.starts_with("? ") || apres == ":" || apres == ";" || apres == "!" ||
                       apres == "?";
            };
            // Moves on to the next space for as long as the current one is held, so a whole group
            // becomes one word: in "« 1/2 »" both inner spaces are passed.
            while (colle(espace))
                espace = paragraphe.find(' ', espace + 1);
            // When no space is left, npos makes this the whole rest of the paragraph.
            const std::string_view mot = paragraphe.substr(0, espace);
            // Includes the spaces inside a held group, since they take up columns as well.
            const std::size_t n = caracteres(mot);
            // The 1 is the space that would precede the word. With a width of 10 and a margin of
            // 2, a line of 4 characters still takes a word of 3, since 2 + 4 + 1 + 3 = 10, but not
            // one of 4. The margin is measured in bytes, which equals its columns for plain
            // spaces. An empty line is never closed here, otherwise an overlong word would leave a
            // blank line before it.
            if (!ligne.empty() && marge.size() + colonnes + 1 + n > largeur) termine();
            // Tested again because the line may just have been closed: a new line starts with its
            // word, not with a space.
            if (!ligne.empty()) {
                ligne += ' ';
                // Kept in step with the space added, as `colonnes` is not recomputed from the
                // line.
                ++colonnes;
            }
            ligne += mot;
            colonnes += n;
            // Must come before the removal below: npos + 1 wraps to 0, nothing would be removed,
            // and the same word would be added without end.
            if (espace == std::string_view::npos) break;
            // Drops the word and the space after it. A double space then leaves an empty word,
            // which adds one more space to a line already begun.
            paragraphe.remove_prefix(espace + 1);
        }
        // Writes what is left of the paragraph. For an empty one this is the only call, and it is
        // what keeps the blank line.
        termine();
        // Steps past the newline. After the last paragraph this gives size + 1, which ends the
        // outer loop.
        debut = fin + 1;
    }
    return sortie;
}

} // namespace q7
