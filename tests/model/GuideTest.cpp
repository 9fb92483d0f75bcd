// The guide: one text per name, a speed row with its table's rules, and text wrapped for a
// terminal without splitting a character or a French quotation.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/Guide.h"

using q7::Explication;
using q7::Replie;

TEST(Guide, EveryNameHasOneTextOnly) {
    std::map<std::string, int> fois;
    for (const q7::Fiche& f : q7::Fiches())
        for (const std::string& nom : f.Noms())
            ++fois[nom];
    for (const auto& [nom, n] : fois)
        EXPECT_EQ(n, 1) << nom << " is in " << n << " texts: the later ones would never be read";
    // The block's names as show prints them, the settings and the sky's units.
    for (int n = 0; n <= 7; ++n)
        for (const char* table : {"VitessesDe", "VitessesAD", "VitessesFoc"})
            EXPECT_TRUE(fois.count(std::string(table) + "[" + std::to_string(n) + "]"))
                << table << n;
    for (const char* nom :
         {"MarqueDebut", "PeriodeTimer", "JeuAD", "JeuDe", "MaintienFoc", "PasParTranche",
          "TranchesPec", "Pwm[8]", "MarqueFin", "FrequenceQuartz", "PasParTour", "DureeTour",
          "DureeTourBits", "PasParTourDe", "DureeTourDe", "DureeTourDeBits", "Micropas",
          "MicropasDe", "Pec"})
        EXPECT_TRUE(fois.count(nom)) << nom;
}

TEST(Guide, ASpeedRowCarriesItsTablesRules) {
    const std::string table = q7::TrouveFiche("VitessesAD")->Texte();
    const std::string ligne = Explication("VitessesAD[2]");
    EXPECT_EQ(ligne.rfind(q7::TrouveFiche("VitessesAD[2]")->Titre() + "\n\n", 0), 0u) << ligne;
    EXPECT_NE(ligne.find("\n\n" + table), std::string::npos) << ligne;
    // Entry 0 and the acceleration time are no speeds: the speed rules would mislead.
    for (const char* nom : {"VitessesAD[0]", "VitessesDe[3]", "JeuAD", "CielAD[2]"})
        EXPECT_EQ(q7::FicheTable(nom), nullptr) << nom;
    EXPECT_EQ(Explication("VitessesAD[8]"), "");
    EXPECT_EQ(Explication(""), "");
}

TEST(Guide, WrapsByCharactersKeepingQuotationsWhole) {
    const struct {
        const char* texte;
        std::size_t largeur;
        const char* marge;
        const char* attendu;
    } cas[] = {
        {"un deux trois", 7, "", "un deux\ntrois\n"},
        // é and µ are two bytes each, one column.
        {"éé µµ éé", 5, "", "éé µµ\néé\n"},
        // « and » stay with the words they quote, a colon with the word before it.
        {"aaaa « bb » cc", 8, "", "aaaa\n« bb »\ncc\n"},
        {"aaaa bbbb : c", 10, "", "aaaa\nbbbb : c\n"},
        {"un deux", 6, "  ", "  un\n  deux\n"},
        // Paragraphs stay apart, the empty line unindented.
        {"a\n\nb", 10, "  ", "  a\n\n  b\n"},
        // A word longer than the line stands alone, whole.
        {"abcdefghij k", 4, "", "abcdefghij\nk\n"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Replie(c.texte, c.largeur, c.marge), c.attendu) << c.texte;
}
