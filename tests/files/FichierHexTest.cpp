// The Intel HEX image: golden text, an independent reader, lengths and failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <sstream>

#include "Attendus.h"
#include "Dossier.h"
#include "files/FichierHex.h"
#include "files/Sauvegarde.h"
#include "files/Fichiers.h"
#include "files/Systeme.h"

using namespace q7;

using FichierHex = DossierTemporaire;

// The image as every save writes it: the project's own path with ".hex".
TEST_F(FichierHex, DefaultImageAndItsEcho) {
    EXPECT_EQ(TexteHex(EnregistrementsBloc(BlocParametres::ParDefaut())), ImageDefaut);
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("monture.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    const std::string texte = Contenu(chemin("monture.hex"));
    // 21 characters for the record at address 0, four data records of 45 and 13 for the end
    // record, each with its CR LF: 21 + 180 + 13 = 214.
    EXPECT_EQ(texte.size(), 214u);
    EXPECT_EQ(texte, ImageDefaut);
    // Only the data records reach standard output.
    EXPECT_EQ(echo.str(), EchoDefaut);
}

TEST_F(FichierHex, IndependentReaderFindsTheBlockAt0x7C00) {
    BlocParametres bloc = BlocParametres::ParDefaut();
    bloc.SetPeriodeTimer(0xDEADBEEF);
    bloc.SetVitessesAD(7, 0x81);
    Ecrit(chemin("m.hex"), TexteHex(EnregistrementsBloc(bloc)));
    const std::string commande =
        "objcopy -I ihex -O binary '" + chemin("m.hex") + "' '" + chemin("m.bin") + "'";
    ASSERT_EQ(std::system(commande.c_str()), 0);
    const std::string binaire = Contenu(chemin("m.bin"));
    // The record at address 0 makes the binary start there, so an offset in it is an address. The
    // four records of 16 bytes end it at 0x7C00 + 64 = 0x7C40.
    ASSERT_EQ(binaire.size(), 0x7C40u);
    EXPECT_EQ(binaire.substr(0, 4), std::string("\x78\xEF\x3F\xF0"));
    EXPECT_EQ(binaire.substr(0x7C00, 49), std::string(bloc.octets.begin(), bloc.octets.end()));
    // The block takes 49 bytes of the 64, so zeros fill the last 15, from 0x7C00 + 49 = 0x7C31.
    EXPECT_EQ(binaire.substr(0x7C31), std::string(15, '\0'));
}

TEST_F(FichierHex, LengthsGiveWholeRecords) {
    std::vector<std::uint8_t> donnees(32);
    for (std::size_t i = 0; i < donnees.size(); ++i)
        donnees[i] = static_cast<std::uint8_t>(i + 1);
    EXPECT_TRUE(EnregistrementsHex(donnees, 0, 0x7C00).empty());
    // 17 bytes round up to two records, and the second is filled from donnees itself, 0x11 to
    // 0x20, not with zeros: the buffer must reach the end of the last whole record.
    const auto deux = EnregistrementsHex(donnees, 17, 0x7C00);
    ASSERT_EQ(deux.size(), 2u);
    EXPECT_EQ(deux[1], ":107c10001112131415161718191A1B1C1D1E1F20DC");
    // With no data records, the one at address 0 and the end record are still written.
    EXPECT_EQ(TexteHex({}), ":0400000078EF3FF066\r\n:00000001FF\r\n");
}

// export rewrites the image of the project beside it, whatever stood there.
TEST_F(FichierHex, RewritingReplacesALongerFile) {
    std::ostringstream echo;
    ASSERT_TRUE(SauvegardeProjet(chemin("m.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    // Longer than the 214 bytes of the image, so a rewrite that did not shorten the file would
    // leave x's at its end.
    Ecrit(chemin("m.hex"), std::string(1000, 'x'));
    ASSERT_TRUE(ExporteProjet(chemin("m.tm2"), echo));
    EXPECT_EQ(Contenu(chemin("m.hex")), ImageDefaut);
}

TEST_F(FichierHex, FailuresAreReportedAndLeaveThePreviousImage) {
    std::ostringstream echo;
    // A missing folder.
    const auto absent = ExporteProjet(chemin("absent/m.tm2"), echo);
    EXPECT_FALSE(absent);
    // The match is on the French wording, so the test counts on no translation being in use.
    EXPECT_NE(absent.raison.find("introuvable"), std::string::npos) << absent.raison;

    // A folder standing under the image's name is refused, and nothing is echoed.
    ASSERT_TRUE(SauvegardeProjet(chemin("d.tm2"), BlocParametres::ParDefaut(),
                                 ReglagesMecaniques::ParDefaut(), echo));
    // The save has just made this file, which must go before a folder can take its name; d.tm2
    // stays readable, so only the image can fail.
    std::filesystem::remove(chemin("d.hex"));
    std::filesystem::create_directory(chemin("d.hex"));
    // A new stream, since echo already holds the records of the save above.
    std::ostringstream echo2;
    const auto bloque = ExporteProjet(chemin("d.tm2"), echo2);
    EXPECT_FALSE(bloque);
    EXPECT_NE(bloque.raison.find("d.hex : c'est un dossier"), std::string::npos) << bloque.raison;
    EXPECT_TRUE(std::filesystem::is_empty(chemin("d.hex")));
    EXPECT_EQ(echo2.str(), "") << "nothing is echoed for an image that was not written";
}

TEST(Extension, LastDotAfterLastSeparator) {
    // The last dot of the name and what follows it are replaced: "a.b/c.d.e" keeps its folder's
    // dot and loses ".e", and "mount." loses its bare dot, so none is doubled.
    struct Cas {
        const char *nom, *attendu;
    } cas[] = {
        {"mount", "mount.tm2"},
        {"mount.txt", "mount.tm2"},
        {"mount.tm2", "mount.tm2"},
        {"/home/a/old.projects/mount", "/home/a/old.projects/mount.tm2"},
        // Only "/" separates on Linux: a backslash or a colon is part of the name.
        {"C:\\old.projects\\mount", "C:\\old.tm2"},
        {"x.a\\b", "x.tm2"},
        {"C:mount", "C:mount.tm2"},
        {"d:e.f", "d:e.tm2"},
        {"a.b/c.d.e", "a.b/c.d.tm2"},
        {"mount.", "mount.tm2"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ChangeExtension(c.nom, ".tm2"), c.attendu) << c.nom;
    EXPECT_EQ(ChangeExtension("/x/old.projects/mount.tm2", ".hex"), "/x/old.projects/mount.hex");
}

// A pipe read to its end: interrupted reads are tried again, a failed one is said with its
// reason, never taken for the end.
TEST(LitJusquAuBout, RetriesInterruptionsAndSaysFailures) {
    // Static, so that the lambda below can change them without capturing anything.
    static int interruptions = 0, echecs = 0;
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    // Six bytes fit in the pipe's buffer, so this write does not wait for a reader; closing the
    // end then lets the reader meet the end of the data.
    ASSERT_EQ(::write(tube[1], "abcdef", 6), 6);
    ::close(tube[1]);
    interruptions = 3;
    // The lambda gives 0 for no failure or the errno to simulate; the comma operator counts one
    // failure down before giving its code.
    systeme::DefinitPanne([](systeme::Appel appel, const char*) {
        if (appel != systeme::Appel::Lecture) return 0;
        if (interruptions > 0) return --interruptions, EINTR;
        if (echecs > 0) return --echecs, EIO;
        return 0;
    });
    std::vector<std::uint8_t> lus;
    const Resultat r = LitJusquAuBout(tube[0], 100, lus);
    EXPECT_TRUE(r) << r.raison;
    EXPECT_EQ(std::string(lus.begin(), lus.end()), "abcdef");
    // Zero shows that all three interruptions were really met on the way.
    EXPECT_EQ(interruptions, 0);
    ::close(tube[0]);

    ASSERT_EQ(::pipe(tube), 0);
    ::close(tube[1]);
    // This pipe is empty and closed, so without the EIO the read would simply find the end and
    // succeed.
    echecs = 1;
    const Resultat e = LitJusquAuBout(tube[0], 100, lus);
    systeme::DefinitPanne(nullptr);
    ::close(tube[0]);
    EXPECT_FALSE(e);
    EXPECT_NE(e.raison.find("lecture impossible"), std::string::npos) << e.raison;
    // lus still held "abcdef" from the first read, so a failure must also clear what the caller
    // passed in.
    EXPECT_TRUE(lus.empty());
}
