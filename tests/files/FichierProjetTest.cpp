// The 61-byte project file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Dossier.h"
#include "files/FichierProjet.h"
#include "files/Sauvegarde.h"

#include <sstream>

using namespace q7;

namespace {
// Pins the project file's layout and checks reading and saving against it. These bytes are the
// 49-byte block followed by three 4-byte settings, low byte first: 00 00 E1 00 at offset 49 is
// 14745600, and 00 64 00 00 at offset 53 is 25600. The tests compare the encoder with them, then
// decode prefixes of them to see which settings a shorter file yields. The remaining tests use the
// scratch folder to check failures, a read-only file and the joint save of project and image.
const std::array<std::uint8_t, 61> ProjetDefaut = {
    0x45, 0x23, 0xB7, 0xCE, 0x0A, 0x00, 0x00, 0x21, 0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x00, 0x21,
    0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x00, 0x21, 0x10, 0x08, 0x06, 0x04, 0x02, 0x01, 0x64, 0x00,
    0x64, 0x00, 0x05, 0x2D, 0x00, 0x00, 0x86, 0x93, 0x9D, 0xA7, 0xB3, 0xA1, 0xCD, 0xE0, 0xF7, 0xDE,
    0xBC, 0x00, 0x00, 0xE1, 0x00, 0x00, 0x64, 0x00, 0x00, 0x28, 0x97, 0x15, 0x44};
}

using FichierProjet = DossierTemporaire;

TEST_F(FichierProjet, DefaultProjectBytesAndRoundTrip) {
    EXPECT_EQ(EncodeProjet(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut()),
              ProjetDefaut);

    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetVitessesAD(2, 0xC8);
    const ReglagesMecaniques reglages{20000000u, 11520u, 0.1f};
    ASSERT_TRUE(EcritProjet(chemin("m.tm2"), bloc, reglages));
    EXPECT_EQ(Contenu(chemin("m.tm2")).size(), 61u);
    ProjetLu lu;
    ASSERT_TRUE(LitProjet(chemin("m.tm2"), lu));
    EXPECT_EQ(lu.bloc, bloc);
    // Complete is handed an empty set, not reglages, so the match has to come from the settings
    // read. 0.1f has no exact binary form, so a detour through short decimal text could show here.
    EXPECT_EQ(lu.Complete({}), reglages); // the float bit for bit
}

TEST(DecodeProjet, FileSizes) {
    // None of these values is a default, so a setting kept from avant can be told from one read in
    // the file.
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
    // Filler after byte 61 makes the 80-byte case prove that trailing bytes are ignored.
    octets.resize(80, 0xEE);
    for (const auto& c : cas) {
        ProjetLu lu;
        // Each case decodes a prefix of the same buffer. A setting counts only when its four bytes
        // are all there: 52 stops one short of the first, 60 one short of the third.
        const auto r = DecodeProjet(std::span(octets).first(c.taille), lu);
        EXPECT_EQ(r.ok, c.accepte) << c.taille;
        if (!r) {
            EXPECT_NE(r.raison.find("trop court"), std::string::npos) << r.raison;
            continue;
        }
        EXPECT_EQ(lu.bloc, BlocParametres::ParDefaut()) << c.taille;
        EXPECT_EQ(lu.Complete(avant), c.attendus) << c.taille;
    }
}

TEST_F(FichierProjet, ReadFailuresNameTheFile) {
    ProjetLu lu;
    const auto absent = LitProjet(chemin("absent.tm2"), lu);
    EXPECT_FALSE(absent);
    EXPECT_NE(absent.raison.find("absent.tm2"), std::string::npos);
    EXPECT_NE(absent.raison.find("introuvable"), std::string::npos);

    // 10 bytes cannot hold the 49-byte block, the least a project needs.
    Ecrit(chemin("court.tm2"), std::string(10, 'x'));
    const auto court = LitProjet(chemin("court.tm2"), lu);
    EXPECT_FALSE(court);
    EXPECT_NE(court.raison.find("trop court"), std::string::npos);
}

TEST_F(FichierProjet, WriteProtectedProjectOpens) {
    ASSERT_TRUE(
        EcritProjet(chemin("p.tm2"), BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut()));
    // Without write permission, an ordinary user could not open the file for both reading and
    // writing, so LitProjet has to ask for reading only.
    ASSERT_EQ(::chmod(chemin("p.tm2").c_str(), 0444), 0);
    ProjetLu lu;
    EXPECT_TRUE(LitProjet(chemin("p.tm2"), lu));
    EXPECT_EQ(lu.bloc, BlocParametres::ParDefaut());
}

TEST_F(FichierProjet, SaveWritesBothFilesAndEchoesOnlyOnSuccess) {
    Ecrit(chemin("m.tm2"), "ancien projet");
    // The old image is longer than the 214 bytes of the new one, so the size check below also
    // shows that no tail remains.
    Ecrit(chemin("m.hex"), "ancienne image plus longue que la nouvelle" + std::string(400, 'x'));
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("m.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    const auto attendu = EncodeProjet(BlocParametres::ParDefaut(), ReglagesMecaniques::ParDefaut());
    EXPECT_EQ(Contenu(chemin("m.tm2")), std::string(attendu.begin(), attendu.end()));
    EXPECT_EQ(Contenu(chemin("m.hex")).size(), 214u);
    EXPECT_EQ(echo.str().size(), 4u * 45);

    // A folder under the image's name makes the image impossible to write. The project must then
    // not appear either: the pair is saved together or not at all.
    std::filesystem::create_directory(chemin("n.hex"));
    // A fresh stream is needed, as echo already holds the 180 characters of the first save.
    std::ostringstream echo2;
    EXPECT_FALSE(SauvegardeProjet(chemin("n.tm2"), BlocParametres::ParDefaut(),
                                  ReglagesMecaniques::ParDefaut(), echo2));
    EXPECT_FALSE(std::filesystem::exists(chemin("n.tm2")));
    EXPECT_EQ(echo2.str(), "");
}
