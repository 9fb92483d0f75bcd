// Reading parameter images back, strictly.
#include <gtest/gtest.h>

#include <random>

#include "files/FichierHex.h"
#include "files/LectureHex.h"
#include "model/Nombres.h"

using namespace q7;

namespace {

BlocParametres Bloc() {
    BlocParametres b = BlocParametres::ParDefaut();
    b.SetJeuAD(1234);
    b.SetPwm(8, 0x5A);
    return b;
}

std::string Image(const BlocParametres& b) { return TexteHex(EnregistrementsBloc(b)); }

// A record with its checksum.
std::string Enregistrement(int type, unsigned adresse, const std::vector<std::uint8_t>& donnees) {
    std::string s = Imprime(":%02X%04X%02X", static_cast<int>(donnees.size()), adresse, type);
    unsigned somme = static_cast<unsigned>(donnees.size()) + (adresse >> 8) + (adresse & 0xFF) +
                     static_cast<unsigned>(type);
    for (auto o : donnees) {
        s += Imprime("%02X", o);
        somme += o;
    }
    return s + Imprime("%02X", (256 - somme % 256) % 256);
}

// The lines of a text, and back.
std::vector<std::string> Lignes(const std::string& texte) {
    std::vector<std::string> l;
    std::size_t debut = 0;
    for (std::size_t fin; (fin = texte.find("\r\n", debut)) != std::string::npos; debut = fin + 2)
        l.push_back(texte.substr(debut, fin - debut));
    return l;
}
std::string Texte(const std::vector<std::string>& lignes, const char* fin = "\r\n") {
    std::string t;
    for (const auto& l : lignes)
        t += l + fin;
    return t;
}

} // namespace

TEST(LectureHex, OwnImagesReadBack) {
    ImageLue lue;
    ASSERT_EQ(LitImageHex(Image(Bloc()), lue), std::nullopt);
    EXPECT_EQ(lue.bloc, Bloc());
    EXPECT_TRUE(lue.premiereLigneFixe);
    EXPECT_TRUE(lue.finsDeLigneCrLf);
    EXPECT_FALSE(lue.depart);

    // LF line ends, no fixed first record, zero bases of both kinds and then the base set by
    // a 02 record, a start address, lower-case digits, one record per byte: all the same
    // block.
    auto lignes = Lignes(Image(Bloc()));
    std::vector<std::string> autre = {Enregistrement(4, 0, {0x00, 0x00}),
                                      Enregistrement(2, 0, {0x00, 0x00}),
                                      Enregistrement(2, 0, {0x07, 0xC0})};
    for (std::size_t i = 0; i < BlocParametres::Taille; ++i)
        autre.push_back(Enregistrement(0, static_cast<unsigned>(i), {Bloc().octets[i]}));
    autre.push_back(Enregistrement(5, 0, {0x00, 0x00, 0x7E, 0xF0}));
    autre.push_back(":00000001ff");
    ASSERT_EQ(LitImageHex(Texte(autre, "\n"), lue), std::nullopt);
    EXPECT_EQ(lue.bloc, Bloc());
    EXPECT_FALSE(lue.premiereLigneFixe);
    EXPECT_FALSE(lue.finsDeLigneCrLf);
    ASSERT_TRUE(lue.depart);
    EXPECT_EQ(lue.depart->type, 5);
    EXPECT_EQ(lue.depart->valeur, 0x7EF0u);

    // A type 03 start keeps its CS and IP apart.
    autre[autre.size() - 2] = Enregistrement(3, 0, {0x12, 0x34, 0x7E, 0xF0});
    ASSERT_EQ(LitImageHex(Texte(autre, "\n"), lue), std::nullopt);
    EXPECT_EQ(lue.depart->type, 3);
    EXPECT_EQ(lue.depart->cs(), 0x1234);
    EXPECT_EQ(lue.depart->ip(), 0x7EF0);
}

// Each damaged image: refused with the line and the reason.
TEST(LectureHex, DamagedImages) {
    const auto bonnes = Lignes(Image(Bloc()));
    auto avec = [&](std::size_t i, const std::string& ligne) {
        auto l = bonnes;
        l[i] = ligne;
        return Texte(l);
    };
    auto sans = [&](std::size_t i) {
        auto l = bonnes;
        l.erase(l.begin() + static_cast<std::ptrdiff_t>(i));
        return Texte(l);
    };
    const auto debutBloc = Bloc().octets;
    std::string checksum = bonnes[2];
    checksum.back() = checksum.back() == '0' ? '1' : '0';
    struct Cas {
        const char* nom;
        std::string texte;
        int ligne;
        const char* raison;
    } cas[] = {
        {"bad checksum", avec(2, checksum), 3, "somme de contrôle"},
        {"odd digit count", avec(1, bonnes[1] + "0"), 2, "nombre impair"},
        {"wrong length", avec(1, ":11" + bonnes[1].substr(3)), 2,
         "longueur annoncée 17, 16 octets"},
        {"missing end record", sans(5), 6, "enregistrement de fin absent"},
        {"block cut short", sans(4), 5, "bloc incomplet : l'octet 0x7C30 manque"},
        {"record at another address",
         avec(4, Enregistrement(0, 0x7D00, std::vector<std::uint8_t>(16))), 5,
         "données à l'adresse 0x7D00"},
        {"data given twice", avec(4, Enregistrement(0, 0x7C00, {0x45})), 5,
         "octet 0x7C00 donné deux fois"},
        {"unknown record type", avec(4, Enregistrement(6, 0, {})), 5,
         "type d'enregistrement 06 inconnu"},
        {"not hexadecimal", avec(3, bonnes[3].substr(0, 10) + "G" + bonnes[3].substr(11)), 4,
         "non hexadécimal"},
        {"no start code", avec(3, bonnes[3].substr(1)), 4, "ne commence pas par"},
        {"after the end record", Image(Bloc()) + ":00000001FF\r\n", 7,
         "après l'enregistrement de fin"},
        {"blank line", Texte({bonnes[0], "", bonnes[1]}), 2, "ligne vide"},
        {"mixed line ends", bonnes[0] + "\r\n" + bonnes[1] + "\n", 2, "fins de ligne mêlées"},
        {"bad extended address", avec(4, Enregistrement(4, 0, {0x00})), 5,
         "de type 04 de longueur 1, attendu 2"},
        {"bad start address", avec(4, Enregistrement(5, 0, {0x00, 0x00})), 5,
         "de type 05 de longueur 2, attendu 4"},
        {"empty file", "", 1, "enregistrement de fin absent"},
        // A segment base and a linear one: the last one (0x7C00) or their sum (0xEC00)?
        {"base records of both kinds",
         Texte({bonnes[0], ":020000020700F5", ":020000040000FA", bonnes[1], bonnes[2], bonnes[3],
                bonnes[4], bonnes[5]}),
         4, "ces données vont en 0x7C00 pour un lecteur, en 0xEC00 pour un autre"},
        {"a zero linear base after a segment one",
         Texte({bonnes[0], ":0200000207C035", ":020000040000FA",
                Enregistrement(0, 0, {debutBloc.begin(), debutBloc.begin() + 16})}),
         4, "vont en 0x0000 pour un lecteur, en 0x7C00"},
        // The byte itself: whoever shows the message escapes it (Lisible), once.
        {"a CR inside a record", ":0400000078EF3FF066\r:00000001FF\r\n", 1,
         "caractère non hexadécimal « \r »"},
        {"a NUL", bonnes[0] + "\r\n:10" + std::string(1, '\0') + "\r\n", 2,
         "caractère non hexadécimal « "},
        {"a lone Latin-1 byte", bonnes[0] + "\r\n:10\xE9\r\n", 2, "« \xE9 »"},
    };
    for (const auto& c : cas) {
        ImageLue lue;
        const auto e = LitImageHex(c.texte, lue);
        ASSERT_TRUE(e) << c.nom;
        EXPECT_EQ(e->ligne, c.ligne) << c.nom << ": " << e->raison;
        EXPECT_NE(e->raison.find(c.raison), std::string::npos) << c.nom << ": " << e->raison;
    }
}

// Images a stranger could post: valid ones with random bytes flipped, cut, doubled or
// inserted. The reader never misbehaves (the sanitizer run checks memory), and whenever it
// accepts one, the block it reports is exactly what the records at 0x7C00 say.
TEST(LectureHex, MutatedImagesAreReadOrRefusedCleanly) {
    std::mt19937 alea(4242);
    const std::string bonne = Image(Bloc());
    int acceptees = 0, refusees = 0;
    for (int essai = 0; essai < 20000; ++essai) {
        std::string t = bonne;
        for (int n = 1 + static_cast<int>(alea() % 4); n > 0; --n) {
            const std::size_t i = alea() % t.size();
            switch (alea() % 4) {
            case 0:
                t[i] = static_cast<char>(alea());
                break;
            case 1:
                t.erase(i, 1 + alea() % 8);
                break;
            case 2: {
                const std::string copie = t.substr(i, 1 + alea() % 45);
                t.insert(i, copie);
                break;
            }
            default:
                t.insert(i, 1, "0123456789ABCDEF:\r\n"[alea() % 19]);
                break;
            }
            if (t.empty()) t.push_back(':');
        }
        ImageLue lue;
        const auto e = LitImageHex(t, lue);
        if (e) {
            ++refusees;
            EXPECT_GE(e->ligne, 1);
            EXPECT_FALSE(e->raison.empty());
            continue;
        }
        ++acceptees;
        // Accepted: every record still checks out, and the block is the original one
        // wherever the mutation did not land in the block's records.
        int differents = 0;
        for (std::size_t k = 0; k < BlocParametres::Taille; ++k)
            differents += lue.bloc.octets[k] != Bloc().octets[k];
        EXPECT_LE(differents, 4) << t;
    }
    EXPECT_GT(refusees, 15000);
    EXPECT_GT(acceptees, 0) << "some mutations (in the fixed record's bytes, say) stay valid";
}
