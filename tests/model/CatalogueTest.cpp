// The page's reading of the .po files: what msgfmt keeps, looked up as gettext looks it up.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/Catalogue.h"
#include "model/Traduction.h"

namespace {

struct CasPo {
    const char* nom;
    const char* po;
    const char* contexte; // null: none
    const char* texte;
    const char* attendu;
};

constexpr const char* Entete = "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\n";

const CasPo casPo[] = {
    {"simple", "msgid \"oui\"\nmsgstr \"yes\"\n", nullptr, "oui", "yes"},
    {"continued lines", "msgid \"\"\n\"a \"\n\"b\"\nmsgstr \"\"\n\"A \"\n\"B\"\n", nullptr, "a b",
     "A B"},
    {"escapes", "msgid \"l\\\\1\\n\\t\\\"q\\\"\"\nmsgstr \"L\\\\1\\n\\t\\\"Q\\\"\"\n", nullptr,
     "l\\1\n\t\"q\"", "L\\1\n\t\"Q\""},
    {"comments and references",
     "# a translator's note\n#. extracted\n#: cli/main.cpp:12\n#, c-format\nmsgid \"%d pas\"\n"
     "msgstr \"%d steps\"\n",
     nullptr, "%d pas", "%d steps"},
    {"fuzzy is left out", "#, fuzzy\nmsgid \"chat\"\nmsgstr \"dog\"\n", nullptr, "chat", "chat"},
    {"fuzzy among flags", "#, c-format, fuzzy\nmsgid \"%s chat\"\nmsgstr \"%s dog\"\n", nullptr,
     "%s chat", "%s chat"},
    {"untranslated keeps the source", "msgid \"rien\"\nmsgstr \"\"\n", nullptr, "rien", "rien"},
    {"obsolete is left out", "#~ msgid \"vieux\"\n#~ msgstr \"old\"\n", nullptr, "vieux", "vieux"},
    {"a context is its own entry", "msgctxt \"TForm1\"\nmsgid \"Ouvrir\"\nmsgstr \"Open\"\n",
     "TForm1", "Ouvrir", "Open"},
    {"a context's entry is not the bare text's",
     "msgctxt \"TForm1\"\nmsgid \"Ouvrir\"\nmsgstr \"Open\"\n", nullptr, "Ouvrir", "Ouvrir"},
    {"no blank line between entries",
     "msgid \"un\"\nmsgstr \"one\"\nmsgid \"deux\"\nmsgstr \"two\"\n", nullptr, "deux", "two"},
    {"the entry after a fuzzy one",
     "#, fuzzy\nmsgid \"un\"\nmsgstr \"x\"\n\nmsgid \"deux\"\nmsgstr \"two\"\n", nullptr, "deux",
     "two"},
    {"plural forms give the singular, as dgettext does",
     "msgid \"%d fichier\"\nmsgid_plural \"%d fichiers\"\nmsgstr[0] \"%d file\"\nmsgstr[1] \"%d "
     "files\"\n",
     nullptr, "%d fichier", "%d file"},
    {"CR LF lines", "msgid \"oui\"\r\nmsgstr \"yes\"\r\n", nullptr, "oui", "yes"},
};

class LecturePo : public testing::TestWithParam<CasPo> {};

TEST_P(LecturePo, TrouveCeQueMsgfmtGarde) {
    const CasPo& c = GetParam();
    const q7::Catalogue cat = q7::Catalogue::Lit(std::string(Entete) + c.po);
    EXPECT_EQ(cat.Langue(), "en");
    const char* obtenu = c.contexte ? cat.Traduit(c.contexte, c.texte) : cat.Traduit(c.texte);
    EXPECT_STREQ(obtenu, c.attendu);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LecturePo, testing::ValuesIn(casPo), [](const auto& info) {
    std::string n;
    for (const char* p = info.param.nom; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

TEST(Catalogue, SansEntetePasDeLangue) {
    EXPECT_EQ(q7::Catalogue::Lit("msgid \"oui\"\nmsgstr \"yes\"\n").Langue(), "");
}

// Every entry of the real English catalogue, against gettext reading msgfmt's compilation of
// the same file: the page says what the companion says.
TEST(Catalogue, CommeGettextSurLeCatalogueAnglais) {
    if (!std::setlocale(LC_ALL, "en_US.UTF-8")) GTEST_SKIP() << "no en_US.UTF-8 locale";
    ::setenv("LANGUAGE", "en", 1);
    q7::UtiliseCatalogues(CONFIGQ7_CATALOGUES);
    std::ifstream f(CONFIGQ7_PO_EN, std::ios::binary);
    std::stringstream po;
    po << f.rdbuf();
    const q7::Catalogue cat = q7::Catalogue::Lit(po.str());
    ASSERT_EQ(cat.Langue(), q7::LangueTraduction());
    std::size_t sansContexte = 0;
    for (const auto& [cle, traduction] : cat.Entrees()) {
        if (cle.find('\4') != std::string::npos) continue; // the window's, through Qt
        ++sansContexte;
        EXPECT_STREQ(cat.Traduit(cle.c_str()), q7::Traduit(cle.c_str())) << cle;
    }
    EXPECT_GT(sansContexte, 0u);
    std::setlocale(LC_ALL, "C");
}

} // namespace
