// The project file: 61 bytes, and Dec's record after them when Dec has gearing of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Dossier.h"
#include "files/FichierProjet.h"
#include "files/Sauvegarde.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>

using namespace q7;

namespace {
// The reference bytes for the tests below: a 49-byte parameter block, then three four-byte
// settings, low byte first, 49 + 3 x 4 = 61. Bytes 49 to 52 are 00 00 E1 00, which read as
// 0x00E10000 = 14745600, the first setting.
const std::array<std::uint8_t, 61> ProjetDefaut = {
    0x45, 0x23, 0xB7, 0xCE, 0x0A, 0x00, 0x00, 0x21, 0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x00, 0x21,
    0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x00, 0x21, 0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x64, 0x00,
    0x64, 0x00, 0x05, 0x2D, 0x00, 0x00, 0x86, 0x93, 0x9D, 0xA7, 0xB3, 0xA1, 0xCD, 0xE0, 0xF7, 0xDE,
    0xBC, 0x00, 0x00, 0xE1, 0x00, 0x00, 0x64, 0x00, 0x00, 0x28, 0x97, 0x15, 0x44};
}

using FichierProjet = DossierTemporaire;

TEST_F(FichierProjet, DefaultProjectBytesAndRoundTrip) {
    const auto defaut = EncodeProjet(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut());
    // Comparing with literal bytes pins the format itself. The round trip below would still pass
    // if writer and reader changed together.
    EXPECT_EQ(std::vector<std::uint8_t>(ProjetDefaut.begin(), ProjetDefaut.end()), defaut);

    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetVitessesAD(2, 0xC8);
    const ReglagesMecaniques reglages{20000000u, 11520u, 0.1f};
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("m.tm2"), bloc, reglages, echo));
    EXPECT_EQ(Contenu(chemin("m.tm2")).size(), 61u);
    ProjetLu lu;
    ASSERT_TRUE(LitProjet(chemin("m.tm2"), lu));
    EXPECT_EQ(lu.bloc, bloc);
    // Complete takes from its argument what the file did not supply. All three settings are in the
    // 61 bytes, so an empty argument must not show through.
    EXPECT_EQ(lu.Complete({}), reglages); // the float bit for bit
    EXPECT_FALSE(lu.suiteIgnoree);
}

// The record test below computes its expected checksum with this same Crc32, so the published
// CRC-32 check value is what ties the function to the standard.
TEST(Crc32, StandardCheckValue) {
    const std::string neuf = "123456789";
    EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(neuf.data()), neuf.size()}),
              0xCBF43926u);
}

namespace {
// Dec geared differently: a 135-tooth wheel, 200 x 16 microsteps, no belt.
ReglagesMecaniques AvecDe() {
    ReglagesMecaniques r = ReglagesMecaniques::ParDefaut();
    r.DonneDe({3200u, 638.25f});
    return r;
}
} // namespace

TEST_F(FichierProjet, DecsOwnGearingIsARecordAfterThe61Bytes) {
    const auto o = EncodeProjet(BlocParametres::ParDefaut(), AvecDe());
    // 61 + 18: four bytes of magic, two of length, eight of payload and four of CRC.
    ASSERT_EQ(o.size(), 79u);
    // The 61 bytes as they are, then the record, written out here by hand.
    EXPECT_TRUE(std::equal(ProjetDefaut.begin(), ProjetDefaut.end(), o.begin()));
    // Numbers are low byte first: 8, 0 is the payload length and 0x80, 0x0C, 0, 0 is 0x0C80 =
    // 3200, the microsteps.
    const std::uint8_t tete[] = {'Q', '7', 'D', 'e', 8, 0, 0x80, 0x0C, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(tete), std::end(tete), o.begin() + 61));
    float duree = 638.25f;
    std::uint32_t bits = 0;
    // Copies the float's bits into an integer, so that the shifts below give its bytes low first
    // whatever the host's byte order.
    std::memcpy(&bits, &duree, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(o[71 + k], (bits >> (8 * k)) & 0xFF) << k;
    // The CRC covers bytes 61 to 74, that is magic, length and payload, but neither the 61 bytes
    // before them nor itself.
    const std::uint32_t crc = Crc32(std::span(o).subspan(61, 14));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(o[75 + k], (crc >> (8 * k)) & 0xFF) << k;

    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("d.tm2"), BlocParametres::ParDefaut(), AvecDe(), echo));
    ProjetLu lu;
    ASSERT_TRUE(LitProjet(chemin("d.tm2"), lu));
    EXPECT_FALSE(lu.suiteIgnoree);
    EXPECT_EQ(lu.Complete({}), AvecDe());
    // The image holds the block only, whatever the gearing.
    EXPECT_EQ(Contenu(chemin("d.hex")).size(), 214u);

    // Dec given RA's values is geared like RA again, and saved as 61 bytes.
    ReglagesMecaniques r = AvecDe();
    // DonneDe drops a gearing equal to RA's instead of storing a copy, so one mechanical setup has
    // one encoding.
    r.DonneDe(r.Mecanique(Axe::AD));
    EXPECT_FALSE(r.De);
    EXPECT_EQ(EncodeProjet(BlocParametres::ParDefaut(), r).size(), 61u);
}

TEST(DecodeProjet, ForeignOrDamagedTrailingBytesAreIgnoredNeverTakenForDec) {
    const auto valide = EncodeProjet(BlocParametres::ParDefaut(), AvecDe());
    // Decodes a file that must be accepted, with its block intact whatever follows the 61 bytes.
    // It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    auto lit = [](const std::vector<std::uint8_t>& o) {
        ProjetLu lu;
        EXPECT_TRUE(DecodeProjet(o, lu));
        EXPECT_EQ(lu.bloc, BlocParametres::ParDefaut());
        return lu;
    };
    // The control case: without it, a decoder that refused every record would pass all the checks
    // below.
    EXPECT_TRUE(lit(valide).De);
    // Every truncation, every single flipped bit, a byte more.
    for (std::size_t n = 62; n < valide.size(); ++n) {
        // From n = 62, one byte of tail, to n = 78, a record lacking only its last CRC byte. At 61
        // there is no tail, hence nothing to ignore.
        const auto lu = lit({valide.begin(), valide.begin() + static_cast<std::ptrdiff_t>(n)});
        EXPECT_FALSE(lu.De) << n;
        EXPECT_TRUE(lu.suiteIgnoree) << n;
    }
    // Starts at 61 because a flip in the first 49 bytes would change the block that lit compares.
    // The 18 bytes give 144 flips.
    for (std::size_t i = 61; i < valide.size(); ++i)
        for (int b = 0; b < 8; ++b) {
            auto o = valide;
            o[i] ^= static_cast<std::uint8_t>(1 << b);
            const auto lu = lit(o);
            EXPECT_FALSE(lu.De) << i << ":" << b;
            EXPECT_TRUE(lu.suiteIgnoree) << i << ":" << b;
        }
    auto plus = valide;
    // The record must fill the tail exactly: a valid one followed by a single zero byte is refused
    // too.
    plus.push_back(0);
    EXPECT_FALSE(lit(plus).De);
    // Random tails of any length, some starting with the magic: RA's gearing, always.
    std::mt19937 hasard(61);
    for (int essai = 0; essai < 20000; ++essai) {
        std::vector<std::uint8_t> o(ProjetDefaut.begin(), ProjetDefaut.end());
        const std::size_t longueur = 1 + hasard() % 40;
        for (std::size_t k = 0; k < longueur; ++k)
            o.push_back(static_cast<std::uint8_t>(hasard()));
        if (essai % 2) std::copy(MagiqueDe.begin(), MagiqueDe.end(), o.begin() + 61);
        // One trial in four also gets the right length field, so a tail of exactly 18 bytes can be
        // turned down only by its CRC. The size test keeps indexes 65 and 66 inside the vector.
        if (essai % 4 == 1 && o.size() > 66) o[65] = 8, o[66] = 0;
        const auto lu = lit(o);
        EXPECT_FALSE(lu.De) << essai;
        EXPECT_EQ(lu.Complete({}), ReglagesMecaniques::ParDefaut()) << essai;
    }
}

TEST(DecodeProjet, FileSizes) {
    // Values that differ from those in the file, so each expected result shows which settings were
    // read and which were kept. With 53 bytes only the first is whole (49 + 4); with 60 the float
    // lacks one byte and stays 3.0.
    const ReglagesMecaniques avant{1u, 2u, 3.0f};
    struct Cas {
        std::size_t taille;
        bool accepte;
        ReglagesMecaniques attendus;
    } cas[] = {
        {0, false, avant},
        {48, false, avant},
        {49, true, avant},
        {52, true, avant}, // a partial setting is not taken
        {53, true, {14745600u, 2u, 3.0f}},
        {60, true, {14745600u, 25600u, 3.0f}},
        {61, true, ReglagesMecaniques::ParDefaut()},
        {80, true, ReglagesMecaniques::ParDefaut()},
    };
    std::vector<std::uint8_t> octets(ProjetDefaut.begin(), ProjetDefaut.end());
    // Only bytes 61 to 79 get the filler, a 19-byte tail that does not begin with the magic.
    octets.resize(80, 0xEE);
    for (const auto& c : cas) {
        ProjetLu lu;
        const auto r = DecodeProjet(std::span(octets).first(c.taille), lu);
        EXPECT_EQ(r.ok, c.accepte) << c.taille;
        if (!r) {
            EXPECT_NE(r.raison.find("trop court"), std::string::npos) << r.raison;
            // After a refusal there is no decoded project to compare.
            continue;
        }
        EXPECT_EQ(lu.bloc, BlocParametres::ParDefaut()) << c.taille;
        EXPECT_EQ(lu.Complete(avant), c.attendus) << c.taille;
        // A file cut inside the settings is not reported as having an ignored tail; only bytes
        // past the 61st count.
        EXPECT_EQ(lu.suiteIgnoree, c.taille > 61) << c.taille;
    }
}

TEST_F(FichierProjet, ReadFailuresNameTheFile) {
    ProjetLu lu;
    const auto absent = LitProjet(chemin("absent.tm2"), lu);
    EXPECT_FALSE(absent);
    EXPECT_NE(absent.raison.find("absent.tm2"), std::string::npos);
    EXPECT_NE(absent.raison.find("introuvable"), std::string::npos);

    // Ten bytes are fewer than the 49 of the block, the least a project can have.
    Ecrit(chemin("court.tm2"), std::string(10, 'x'));
    const auto court = LitProjet(chemin("court.tm2"), lu);
    EXPECT_FALSE(court);
    EXPECT_NE(court.raison.find("trop court"), std::string::npos);
}

TEST_F(FichierProjet, WriteProtectedProjectOpens) {
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("p.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    // Reading must not ask for write access. Run as root this proves little, since mode bits do
    // not stop root from writing.
    ASSERT_EQ(::chmod(chemin("p.tm2").c_str(), 0444), 0);
    ProjetLu lu;
    EXPECT_TRUE(LitProjet(chemin("p.tm2"), lu));
    EXPECT_EQ(lu.bloc, BlocParametres::ParDefaut());
}

TEST_F(FichierProjet, SaveWritesBothFilesAndEchoesOnlyOnSuccess) {
    Ecrit(chemin("m.tm2"), "ancien projet");
    // Longer than the 214 bytes of the new image, so the size check below would reveal any old
    // bytes left at the end.
    Ecrit(chemin("m.hex"), "ancienne image plus longue que la nouvelle" + std::string(400, 'x'));
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("m.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    const auto attendu = EncodeProjet(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut());
    EXPECT_EQ(Contenu(chemin("m.tm2")), std::string(attendu.begin(), attendu.end()));
    EXPECT_EQ(Contenu(chemin("m.hex")).size(), 214u);
    // Four lines of 45 characters, the length of a 16-byte Intel HEX record: colon, 8 header
    // digits, 32 data digits, 2 checksum digits and CRLF.
    EXPECT_EQ(echo.str().size(), 4u * 45);

    // A folder under the image's name makes that half of the save impossible. The project must
    // then not appear alone, and nothing may be echoed.
    std::filesystem::create_directory(chemin("n.hex"));
    std::ostringstream echo2;
    EXPECT_FALSE(SauvegardeProjet(chemin("n.tm2"), BlocParametres::ParDefaut(),
                                  ReglagesMecaniques::ParDefaut(), echo2));
    EXPECT_FALSE(std::filesystem::exists(chemin("n.tm2")));
    EXPECT_EQ(echo2.str(), "");
}
