// The page's reading of the .po files: what msgfmt keeps, looked up as gettext looks it up.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/Catalogue.h"
#include "model/Traduction.h"

namespace {

// One row of the reading test: the .po text that follows a common header, the lookup to make in
// it, and the string that must come back. Where an entry must be left out, the expected string is
// the source text itself, since a lookup that finds nothing gives back what it was asked.
struct CasPo {
    const char* nom;
    const char* po;
    const char* contexte; // null: none
    const char* texte;
    const char* attendu;
};

// The entry with an empty msgid is the catalogue's header. The blank line at its end closes it, so
// that a row's first comment or keyword starts an entry of its own.
constexpr const char* Entete = "msgid \"\"\nmsgstr \"\"\n\"Language: en\\n\"\n\n";

// The row after a fuzzy entry checks that the flag falls on one entry alone: "un" is dropped,
// "deux" is kept. The two context rows read the same entry, once with its context and once
// without, and only the first may find it.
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

// The language is checked for each row too, so an entry that upset the reading of the header
// before it would show here.
TEST_P(LecturePo, TrouveCeQueMsgfmtGarde) {
    const CasPo& c = GetParam();
    const q7::Catalogue cat = q7::Catalogue::Lit(std::string(Entete) + c.po);
    EXPECT_EQ(cat.Langue(), "en");
    // A null context must go through the overload that takes none: that is the lookup of the bare
    // text, under another key than a text with its context.
    const char* obtenu = c.contexte ? cat.Traduit(c.contexte, c.texte) : cat.Traduit(c.texte);
    EXPECT_STREQ(obtenu, c.attendu);
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so each other
// character becomes an underscore: "CR LF lines" gives "CR_LF_lines". Names must also stay unique
// within a suite, so two rows may not differ by punctuation alone.
std::string NomDeCas(const char* nom) {
    std::string n;
    // The cast is needed because isalnum is undefined for a negative char, which a byte beyond
    // ASCII can be.
    for (const char* p = nom; *p; ++p)
        n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, LecturePo, testing::ValuesIn(casPo),
                         [](const auto& info) { return NomDeCas(info.param.nom); });

// The header's plural formula, evaluated: the form of a three-form entry ("f0", "f1", "f2")
// that each count gets, as gettext chooses it.
struct CasPluriel {
    const char* nom;
    const char* formes; // the header's Plural-Forms field, or null for none
    unsigned long n;
    const char* attendu;
};

// The comparison's own value, 0 or 1, is the index of the form.
constexpr const char* Anglais = "nplurals=2; plural=(n != 1);";
constexpr const char* Francais = "nplurals=2; plural=(n > 1);";
// 22 ends in 2 and 22 % 100 is at least 20, so it takes form 1. 12 and 112 also end in 2, but both
// leave 12 modulo 100, which is neither under 10 nor from 20 up, so they take form 2.
constexpr const char* Polonais =
    "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

// A formula that cannot be read falls back to form 0 for 1 and form 1 for other counts, hence "f1"
// for 5 in the rows with an unknown name or an open parenthesis. In the "&& before ||" row, 3
// gives 1; grouping the || first would give (1 || 0) && 0, so "f0". In the last row the formula
// gives 2 with nplurals=2: the index is out of range although the entry does have a msgstr[2].
const CasPluriel casPluriel[] = {
    {"English 0", Anglais, 0, "f1"},
    {"English 1", Anglais, 1, "f0"},
    {"English 2", Anglais, 2, "f1"},
    {"English 21", Anglais, 21, "f1"},
    {"French 0 is singular", Francais, 0, "f0"},
    {"French 1", Francais, 1, "f0"},
    {"French 2", Francais, 2, "f1"},
    {"Polish 1", Polonais, 1, "f0"},
    {"Polish 2", Polonais, 2, "f1"},
    {"Polish 4", Polonais, 4, "f1"},
    {"Polish 5", Polonais, 5, "f2"},
    {"Polish 12", Polonais, 12, "f2"},
    {"Polish 22", Polonais, 22, "f1"},
    {"Polish 0", Polonais, 0, "f2"},
    {"Polish 112", Polonais, 112, "f2"},
    {"Polish 1000004", Polonais, 1000004, "f1"},
    // ?: binds from the right, without parentheses or spaces.
    {"chained conditions, first", "nplurals=3;plural=n==1?0:n==2?1:2;", 1, "f0"},
    {"chained conditions", "nplurals=3;plural=n==1?0:n==2?1:2;", 2, "f1"},
    {"chained conditions, last", "nplurals=3;plural=n==1?0:n==2?1:2;", 7, "f2"},
    // * before -, - before >, and unsigned: 0 * 2 - 1 is the largest number, not -1.
    {"arithmetic before comparison", "nplurals=3; plural=n*2-1 > 2 ? 2 : !(n-1);", 1, "f1"},
    {"unsigned like gettext", "nplurals=3; plural=n*2-1 > 2 ? 2 : !(n-1);", 0, "f2"},
    {"&& before ||", "nplurals=2; plural=n == 3 || n == 0 && n == 4;", 3, "f1"},
    {"<= and >= are operators of their own", "nplurals=3; plural=(n<=1) + (n>=3) * 2;", 4, "f2"},
    {"division and remainder", "nplurals=3; plural=n / 10 % 3;", 25, "f2"},
    {"no Plural-Forms: one form for 1", nullptr, 1, "f0"},
    {"no Plural-Forms: the other for 0", nullptr, 0, "f1"},
    {"a malformed formula is not taken", "nplurals=3; plural=n != ;", 1, "f0"},
    {"nor one with an unknown name", "nplurals=3; plural=m > 1 ? 2 : 0;", 5, "f1"},
    {"nor one left open", "nplurals=3; plural=(n > 1 ? 2 : 0;", 5, "f1"},
    {"a form beyond nplurals gives the first", "nplurals=2; plural=n;", 2, "f0"},
};

class FormulePluriel : public testing::TestWithParam<CasPluriel> {};

TEST_P(FormulePluriel, ChoisitLaFormeDeGettext) {
    const CasPluriel& c = GetParam();
    // The doubled backslash leaves the two characters \n inside the .po string, where the
    // catalogue's reader has to turn them into the line end that closes a header field.
    std::string po = "msgid \"\"\nmsgstr \"\"\n\"Language: xx\\n\"\n";
    // With a null field the line is left out altogether, which is not the same case as a formula
    // that cannot be read.
    if (c.formes) po += std::string("\"Plural-Forms: ") + c.formes + "\\n\"\n";
    // Three forms are written whatever nplurals says, so the string returned names the index that
    // was chosen.
    po += "\nmsgid \"%d s\"\nmsgid_plural \"%d p\"\nmsgstr[0] \"f0\"\nmsgstr[1] \"f1\"\n"
          "msgstr[2] \"f2\"\n";
    const q7::Catalogue cat = q7::Catalogue::Lit(po);
    EXPECT_STREQ(cat.TraduitPluriel("%d s", "%d p", c.n), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, FormulePluriel, testing::ValuesIn(casPluriel),
                         [](const auto& info) { return NomDeCas(info.param.nom); });

// Where the catalogue has no forms to give, the source's: its singular for 1 alone.
struct CasSansForme {
    const char* nom;
    const char* po;
    unsigned long n;
    const char* attendu;
};

// The first rows must give the source's forms, the last two a translation. The entry without
// msgid_plural is asked for 1, where the source would give "%d fichier": "%d files" can only come
// from its single msgstr.
const CasSansForme casSansForme[] = {
    {"no entry, 1", "", 1, "%d fichier"},
    {"no entry, 0", "", 0, "%d fichiers"},
    {"no entry, 2", "", 2, "%d fichiers"},
    {"untranslated",
     "msgid \"%d fichier\"\nmsgid_plural \"%d fichiers\"\nmsgstr[0] \"\"\n"
     "msgstr[1] \"\"\n",
     5, "%d fichiers"},
    {"fuzzy",
     "#, fuzzy\nmsgid \"%d fichier\"\nmsgid_plural \"%d fichiers\"\nmsgstr[0] \"%d file\"\n"
     "msgstr[1] \"%d files\"\n",
     1, "%d fichier"},
    {"an entry of one form has it for every count", "msgid \"%d fichier\"\nmsgstr \"%d files\"\n",
     1, "%d files"},
    {"forms on continued lines",
     "msgid \"%d fichier\"\nmsgid_plural \"%d fichiers\"\n"
     "msgstr[0] \"\"\n\"%d \"\n\"file\"\nmsgstr[1] \"\"\n\"%d \"\n\"files\"\n",
     2, "%d files"},
};

class SansForme : public testing::TestWithParam<CasSansForme> {};

TEST_P(SansForme, DonneLaSource) {
    const CasSansForme& c = GetParam();
    // The header has a valid formula in each row, so falling back to the source can only be due to
    // the entry.
    const q7::Catalogue cat = q7::Catalogue::Lit(
        std::string("msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: ") + Anglais + "\\n\"\n\n" + c.po);
    EXPECT_STREQ(cat.TraduitPluriel("%d fichier", "%d fichiers", c.n), c.attendu);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SansForme, testing::ValuesIn(casSansForme),
                         [](const auto& info) { return NomDeCas(info.param.nom); });

// The window's texts with a count: Qt's one source text, its forms under its context alone.
TEST(Catalogue, FormesDUnTexteDeLaFenetre) {
    const q7::Catalogue cat =
        q7::Catalogue::Lit(std::string("msgid \"\"\nmsgstr \"\"\n\"Plural-Forms: ") + Anglais +
                           "\\n\"\n\nmsgctxt \"TForm1|\"\nmsgid \"%n IT\"\nmsgid_plural \"%n IT\"\n"
                           "msgstr[0] \"%n IRQ\"\nmsgstr[1] \"%n IRQs\"\n");
    // The formula n != 1 gives index 0 for 1, and index 1 for 2 and for 0.
    EXPECT_STREQ(cat.TraduitPluriel("TForm1|", "%n IT", "%n IT", 1), "%n IRQ");
    EXPECT_STREQ(cat.TraduitPluriel("TForm1|", "%n IT", "%n IT", 2), "%n IRQs");
    EXPECT_STREQ(cat.TraduitPluriel("TForm1|", "%n IT", "%n IT", 0), "%n IRQs");
    // Without the context, or under another one, the entry must not be found, and the source text
    // comes back.
    EXPECT_STREQ(cat.TraduitPluriel("%n IT", "%n IT", 1), "%n IT");
    EXPECT_STREQ(cat.TraduitPluriel("Disposition|", "%n IT", "%n IT", 1), "%n IT");
}

TEST(Catalogue, SansEntetePasDeLangue) {
    EXPECT_EQ(q7::Catalogue::Lit("msgid \"oui\"\nmsgstr \"yes\"\n").Langue(), "");
}

// Every entry of the real English catalogue, against gettext reading msgfmt's compilation of
// the same file: the page says what the companion says.
TEST(Catalogue, CommeGettextSurLeCatalogueAnglais) {
    // gettext translates nothing in the "C" locale, whatever LANGUAGE says, so a real locale has
    // to be set first. Where it is not installed there is nothing to compare with, and the test is
    // skipped.
    if (!std::setlocale(LC_ALL, "en_US.UTF-8")) GTEST_SKIP() << "no en_US.UTF-8 locale";
    ::setenv("LANGUAGE", "en", 1);
    q7::UtiliseCatalogues(CONFIGQ7_CATALOGUES);
    std::ifstream f(CONFIGQ7_PO_EN, std::ios::binary);
    std::stringstream po;
    po << f.rdbuf();
    const q7::Catalogue cat = q7::Catalogue::Lit(po.str());
    // Stops here if the two sides are not in the same language, since each comparison below would
    // then fail for that one reason.
    ASSERT_EQ(cat.Langue(), q7::LangueTraduction());
    // Counts the entries really compared: without it, an empty catalogue would pass the loop with
    // nothing checked.
    std::size_t sansContexte = 0;
    for (const auto& [cle, traduction] : cat.Entrees()) {
        // Byte 4 is what gettext puts between a context and its msgid in a key.
        if (cle.find('\4') != std::string::npos) continue; // the window's, through Qt
        ++sansContexte;
        EXPECT_STREQ(cat.Traduit(cle.c_str()), q7::Traduit(cle.c_str())) << cle;
    }
    EXPECT_GT(sansContexte, 0u);
    // And every plural entry, for counts that English, and the formula, tell apart.
    std::size_t pluriels = 0;
    for (const auto& [cle, formes] : cat.Pluriels()) {
        if (cle.find('\4') != std::string::npos) continue;
        ++pluriels;
        // The key stands for both singular and plural: the entry is found by its singular, and the
        // plural would serve only if there were no entry.
        for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 21ul})
            EXPECT_STREQ(cat.TraduitPluriel(cle.c_str(), cle.c_str(), n),
                         q7::TraduitPluriel(cle.c_str(), cle.c_str(), n))
                << cle << " for " << n;
    }
    EXPECT_GT(pluriels, 0u);
    EXPECT_STREQ(q7::TraduitPluriel("%3d IT", "%3d IT", 1), "%3d IRQ");
    EXPECT_STREQ(cat.TraduitPluriel("%3d IT", "%3d IT", 21), "%3d IRQs");
    // The locale belongs to the whole process, so the tests that run after this one get "C" back.
    std::setlocale(LC_ALL, "C");
}

} // namespace
