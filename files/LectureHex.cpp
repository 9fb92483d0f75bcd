// Strict Intel HEX reader for the controller's parameter image.
#include "files/LectureHex.h"

#include <array>
#include <vector>

#include "files/FichierHex.h"
#include "model/Nombres.h"
#include "model/Texte.h"
#include "model/Traduction.h"

namespace q7 {

namespace {

// Reads Intel HEX text back into the parameter block, strictly. The file variants fetch a bounded
// number of bytes under the pair's lock and pass the text to LitImageHex, which takes it line by
// line: form, checksum, then the effect of the record type. Data bytes in the block's range land
// in a 64-byte window, base records move where the next data go, and at the end the window must
// cover the block. The result is built in a local, so a refused text leaves the caller's image as
// it was.
constexpr std::uint32_t FinFenetre = AdresseBloc + 0x40; // the four records the writer emits
constexpr std::uint8_t PremierEnregistrement[] = {0x78, 0xEF, 0x3F, 0xF0};

int Chiffre(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<ErreurHex> LitImageHex(std::string_view texte, ImageLue& image) {
    ImageLue lue;
    std::array<bool, 0x40> vus{}; // bytes of 0x7C00..0x7C3F already given
    // Zero is a valid data byte, so a gap can't be seen here; vus tells given bytes from missing
    // ones.
    std::array<std::uint8_t, 0x40> fenetre{};
    std::array<bool, 4> vusDebut{};
    std::array<std::uint8_t, 4> debut{};
    // Readers disagree on base records of both kinds: objcopy adds the segment base (02) to
    // the linear one (04), others keep the last one given. Data are refused where the two
    // readings differ, placed where both agree.
    std::uint32_t segment = 0, lineaire = 0, derniere = 0;
    bool fin = false;
    std::optional<bool> crlf;
    int numero = 0;
    std::size_t position = 0;
    while (position < texte.size()) {
        ++numero;
        auto erreur = [&](std::string raison) { return ErreurHex{numero, std::move(raison)}; };
        // Tested at the start of the next line, so even a blank one after the end record is
        // refused. The end record's own line feed is not: it leaves position at the text's end and
        // the loop stops.
        if (fin) return erreur(Traduit("contenu après l'enregistrement de fin"));
        const std::size_t lf = texte.find('\n', position);
        std::string_view ligne = texte.substr(
            position, lf == std::string_view::npos ? std::string_view::npos : lf - position);
        position = lf == std::string_view::npos ? texte.size() : lf + 1;
        const bool cr = !ligne.empty() && ligne.back() == '\r';
        if (cr) ligne.remove_suffix(1);
        if (lf != std::string_view::npos) {
            if (crlf && *crlf != cr) return erreur(Traduit("fins de ligne mêlées (CR LF et LF)"));
            crlf = cr;
        } else if (cr) {
            return erreur(Traduit("ligne terminée par un CR seul"));
        }
        if (ligne.empty()) return erreur(Traduit("ligne vide"));
        if (ligne.front() != ':') return erreur(Traduit("la ligne ne commence pas par « : »"));
        const std::string_view chiffres = ligne.substr(1);
        for (char c : chiffres)
            if (Chiffre(c) < 0) return erreur(Imprime(Traduit("caractère non hexadécimal « %s »"), std::string(1, c)));
        if (chiffres.size() % 2 != 0) return erreur(Traduit("nombre impair de chiffres hexadécimaux"));
        // Ten digits are five bytes: length, two of address, type and checksum. This guards the
        // fixed indexes read below.
        if (chiffres.size() < 10) return erreur(Traduit("enregistrement trop court"));
        std::vector<std::uint8_t> o(chiffres.size() / 2);
        for (std::size_t i = 0; i < o.size(); ++i)
            o[i] = static_cast<std::uint8_t>(Chiffre(chiffres[2 * i]) * 16 +
                                             Chiffre(chiffres[2 * i + 1]));
        const std::size_t longueur = o[0];
        if (o.size() != longueur + 5)
            return erreur(Imprime(
                // Translators: the form follows the first number, the record's length.
                TraduitPluriel("longueur annoncée %d, %d octets de données présents",
                               "longueur annoncée %d, %d octets de données présents", longueur),
                static_cast<int>(longueur), static_cast<int>(o.size()) - 5));
        std::uint8_t somme = 0;
        for (std::uint8_t b : o)
            somme = static_cast<std::uint8_t>(somme + b);
        if (somme != 0) {
            // Takes the surplus off the byte given: :00000001FE sums to FF, and FE - FF leaves FF,
            // the checksum that fits.
            const auto attendue = static_cast<std::uint8_t>(o.back() - somme);
            return erreur(Imprime(Traduit("somme de contrôle %02X, attendue %02X"), o.back(), attendue));
        }
        const std::uint32_t adresse16 = std::uint32_t{o[1]} << 8 | o[2];
        const std::uint8_t type = o[3];
        const std::uint8_t* donnees = o.data() + 4;
        auto valeur = [&] {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < longueur; ++i)
                v = v << 8 | donnees[i];
            return v;
        };
        auto mauvaiseLongueur = [&](int attendue) {
            return erreur(Imprime(Traduit("enregistrement de type %02X de longueur %d, attendu %d"), type,
                                  static_cast<int>(longueur), attendue));
        };
        switch (type) {
        case 0x00:
            // Compared when data arrive, not at the base record, so a clash that a later base
            // record resolves does no harm. With 04 giving 0x10000 and then 02 giving 0x10000, the
            // last base is 0x10000 but the sum 0x20000, and data are refused.
            if (derniere != segment + lineaire)
                return erreur(Imprime(Traduit("adresses de base des deux sortes (02 et 04) : ces "
                                              "données vont en 0x%04X pour un lecteur, en "
                                              "0x%04X pour un autre"),
                                      derniere + adresse16, segment + lineaire + adresse16));
            // Judged byte by byte: with no base set, a 16-byte record starting at 0x7C38 is
            // refused at its ninth byte, 0x7C40.
            for (std::size_t i = 0; i < longueur; ++i) {
                const std::uint32_t a = derniere + adresse16 + static_cast<std::uint32_t>(i);
                if (a < 4) {
                    if (vusDebut[a]) return erreur(Imprime(Traduit("octet 0x%04X donné deux fois"), a));
                    vusDebut[a] = true;
                    debut[a] = donnees[i];
                } else if (a >= AdresseBloc && a < FinFenetre) {
                    if (vus[a - AdresseBloc])
                        return erreur(Imprime(Traduit("octet 0x%04X donné deux fois"), a));
                    vus[a - AdresseBloc] = true;
                    fenetre[a - AdresseBloc] = donnees[i];
                } else {
                    return erreur(
                        Imprime(Traduit("données à l'adresse 0x%04X, hors du premier "
                                        "enregistrement et du bloc (0x7C00 à 0x7C3F)"),
                                a));
                }
            }
            break;
        case 0x01:
            if (longueur != 0) return erreur(Traduit("enregistrement de fin avec des données"));
            fin = true;
            break;
        case 0x02:
        case 0x04:
            if (longueur != 2) return mauvaiseLongueur(2);
            // A segment counts in units of 16 bytes, a linear base gives the upper 16 bits: 02
            // with 07C0 puts the base at 0x7C00. It replaces the earlier base of its own kind,
            // while the other kind's stays remembered.
            derniere = type == 0x02 ? valeur() << 4 : valeur() << 16;
            (type == 0x02 ? segment : lineaire) = derniere;
            break;
        case 0x03:
        case 0x05:
            if (longueur != 4) return mauvaiseLongueur(4);
            lue.depart = ImageLue::Depart{type, valeur()};
            break;
        default:
            return erreur(Imprime(Traduit("type d'enregistrement %02X inconnu"), type));
        }
        // A note for the caller, not a condition for success; the length test has to precede the
        // comparison, which reads four bytes.
        if (numero == 1)
            lue.premiereLigneFixe = type == 0x00 && longueur == 4 && adresse16 == 0 &&
                                    std::equal(donnees, donnees + 4, PremierEnregistrement);
    }
    if (!fin) return ErreurHex{numero + 1, Traduit("enregistrement de fin absent")};
    // The window is wider than the block: 0x7C00 to 0x7C30 are required, while 0x7C31 to 0x7C3F
    // may be absent.
    for (std::size_t i = 0; i < BlocParametres::Taille; ++i)
        if (!vus[i])
            return ErreurHex{numero, Imprime(Traduit("bloc incomplet : l'octet 0x%04X manque"),
                                             static_cast<unsigned>(AdresseBloc + i))};
    std::copy_n(fenetre.begin(), BlocParametres::Taille, lue.bloc.octets.begin());
    lue.finsDeLigneCrLf = crlf.value_or(false);
    image = lue;
    return std::nullopt;
}

// As a read is repeated when the pair changed during it, image may hold a discarded attempt when
// this fails.
Resultat LitFichierHex(const std::string& chemin, ImageLue& image) {
    return LitSousVerrou(chemin,
                         [&](const Paire& paire) { return LitFichierHex(paire, chemin, image); });
}

Resultat LitFichierHex(const Paire& paire, const std::string& chemin, ImageLue& image) {
    constexpr std::size_t Maximum = TailleImageMax;
    std::vector<std::uint8_t> octets;
    // One byte over the limit is asked for, so that a file of exactly 65536 bytes passes and a
    // longer one shows itself without being read whole.
    if (Resultat r = LitDebut(paire.dossier(), SepareChemin(chemin).second, Maximum + 1, octets);
        !r) {
        r.raison = Precise(chemin, r.raison);
        return r;
    }
    if (octets.size() > Maximum)
        return Resultat::Echec(Precise(chemin, Traduit("trop grand pour une image du bloc")));
    const std::string texte(octets.begin(), octets.end());
    if (const auto e = LitImageHex(texte, image))
        return Resultat::Echec(Imprime("%s:%d: ", chemin.c_str(), e->ligne) + e->raison);
    return Resultat::Succes();
}

} // namespace q7
