// Scanning and printing with C semantics, whatever the process locale.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>

#include "model/Nombres.h"
#include "model/VirguleFlottante.h"

using q7::Imprime;
using q7::LitEntier;
using q7::LitReel;

namespace {

struct CasEntier {
    const char* texte;
    std::optional<std::int32_t> attendu;
};

const CasEntier casEntiers[] = {
    {"25600", 25600},
    {"  25600xyz", 25600},
    {"\t-12ab", -12},
    {"+7", 7},
    {"3.9", 3},
    {"12 34", 12},
    {"-1", -1},
    {"4294967295", -1}, // the low 32 bits of an unsigned 32-bit value
    {"4294967296", 0},
    {"9999999999999999999", -1},   // saturates at 2^63 - 1, whose low 32 bits are all ones
    {"0000000000000000000123", 0}, // only 19 characters are read
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"+-5", std::nullopt},
    {"abc", std::nullopt},
    {"- 5", std::nullopt},
    {"                   7", std::nullopt}, // the digit is the 20th character
};

struct CasReel {
    const char* texte;
    std::optional<float> attendu;
};

const CasReel casReels[] = {
    {"598.361816", 598.36181640625f},
    {"3.5", 3.5f},
    {"3,5", 3.0f}, // a comma ends the number
    {"-3.54", -3.54f},
    {".5", 0.5f},
    {"7.", 7.0f},
    {"1e3", 1000.0f},
    {"2.5E-1x", 0.25f},
    {"100ergs", 100.0f}, // an "e" without digits is not part of the number
    {"1e+", 1.0f},
    {"  +0.1", 0.1f},
    {"1e39", std::numeric_limits<float>::infinity()},
    {"-1e39", -std::numeric_limits<float>::infinity()},
    {"1e-50", 0.0f},
    {"0x10", 0.0f}, // decimal only: the x ends it
    {"", std::nullopt},
    {".", std::nullopt},
    {"-", std::nullopt},
    {"inf", std::nullopt},
    {"e5", std::nullopt},
};

struct CasFormat {
    std::string obtenu;
    const char* attendu;
};

std::vector<CasFormat> CasFormats() {
    return {
        {Imprime("%ld", std::int32_t{-1294967296}), "-1294967296"},
        {Imprime("%d", 708279), "708279"},
        {Imprime("%f", static_cast<double>(598.36181640625f)), "598.361816"},
        {Imprime("% 6.2f", 1.0), "  1.00"},
        {Imprime("% 6.2f", 264.0), " 264.00"},
        {Imprime("% 6.2f", 33.0 / 200.0), "  0.17"},
        {Imprime("%6.2f", 0.71), "  0.71"},
        {Imprime("%6.2f", 0.125), "  0.12"}, // exact binary tie rounds to even, as C does
        {Imprime("%6.3f", 23.3735088), "23.374"},
        {Imprime("%6.3f", 0.0), " 0.000"},
        {Imprime("%4.2e", 1.2752575e-05), "1.28e-05"},
        {Imprime("%4.2e", 4.98e-04), "4.98e-04"},
        {Imprime("% 8d", 449490), "  449490"},
        {Imprime("% 6d", 1657), "  1657"},
        {Imprime("% 3d", 88), " 88"},
    };
}

// French locale: Qt sets the C library locale from the environment, so the readers and
// writers must not follow it.
class LocaleFrancaise : public ::testing::Test {
  protected:
    void SetUp() override {
        ancienne_ = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, "fr_FR.UTF-8"), nullptr)
            << "the fr_FR.UTF-8 locale must be installed for this test";
    }
    void TearDown() override { std::setlocale(LC_ALL, ancienne_.c_str()); }

  private:
    std::string ancienne_;
};

void VerifieTout() {
    for (const auto& c : casEntiers) {
        EXPECT_EQ(LitEntier(c.texte), c.attendu) << '"' << c.texte << '"';
    }
    for (const auto& c : casReels) {
        const auto v = LitReel(c.texte);
        ASSERT_EQ(v.has_value(), c.attendu.has_value()) << '"' << c.texte << '"';
        if (v) {
            EXPECT_EQ(*v, *c.attendu) << '"' << c.texte << '"';
        }
    }
    for (const auto& c : CasFormats())
        EXPECT_EQ(c.obtenu, c.attendu);
}

} // namespace

TEST(Nombres, ScanAndPrintLikeC) { VerifieTout(); }

TEST_F(LocaleFrancaise, PointStaysTheDecimalSeparator) {
    char c_printf[32];
    std::snprintf(c_printf, sizeof c_printf, "%.1f", 3.5);
    ASSERT_STREQ(c_printf, "3,5") << "the French locale is not in force";
    VerifieTout();
}

TEST(Nombres, NegativeZeroAndSignOfFloat) {
    const auto v = LitReel("-0");
    ASSERT_TRUE(v);
    EXPECT_TRUE(std::signbit(*v));
}

namespace {

// Where the C++ library has no floating from_chars (the page's), strtod in the C locale
// stands in: same syntax, same ends, same values and the same out-of-range verdicts.
const char* const textesFlottants[] = {
    "0", "-0", "3.5", "449490", ".5", "-.5", "1.", "1.e5", "1e", "1e+", "1e-3x", "2.5E-3",
    "598.361816", "0.1", "3.4028235e38", "3.40282357e38", "1e39", "1e-40", "1e-46", "7e-46",
    "1e-50", "1e308", "1e309", "2.2250738585072011e-308", "4.9e-324", "2e-324", "1e-4000",
    "1e5000", "0e9999", "0.000", "123456789012345678901234567890", "inf", "-INF", "infinity",
    "infinit", "nan", "-nan", "NaN(abc_9)", "nan(", "nan(a b)", "0x1p3", " 1", "+1", "-",
    "", ".", "e5", "-e5", "9,5", "1.5.5", "3,5e2",
};

template <class T> void CompareAFromChars() {
    for (const char* texte : textesFlottants) {
        const std::string_view t(texte);
        T attendu = 42, obtenu = 42;
        const auto a = std::from_chars(t.data(), t.data() + t.size(), attendu);
        const auto b = q7::LitFlottantParStrtod(t.data(), t.data() + t.size(), obtenu);
        EXPECT_EQ(b.ptr - t.data(), a.ptr - t.data()) << texte;
        EXPECT_EQ(b.ec, a.ec) << texte;
        if (std::isnan(attendu)) {
            EXPECT_TRUE(std::isnan(obtenu)) << texte;
            EXPECT_EQ(std::signbit(obtenu), std::signbit(attendu)) << texte;
        } else {
            EXPECT_EQ(obtenu, attendu) << texte;
            EXPECT_EQ(std::signbit(obtenu), std::signbit(attendu)) << texte;
        }
    }
}

TEST(LitFlottant, StrtodDitCommeFromChars) {
    CompareAFromChars<float>();
    CompareAFromChars<double>();
    CompareAFromChars<long double>();
}

TEST(LitFlottant, StrtodSousUneLocaleAVirgule) {
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "no fr_FR.UTF-8 locale";
    CompareAFromChars<double>();
    std::setlocale(LC_ALL, "C");
}

} // namespace

// A float typed whole, as the companion's DureeTour reads it: the decimal of LitNombre (a
// '+' allowed too) to its nearest float, rounded once (through a double, the first text
// would give 1); nan, inf and infinity with their signs; the side a float cannot hold.
TEST(LitFloat, AWholeTextToItsNearestFloat) {
    using q7::HorsFloat;
    const float inf = std::numeric_limits<float>::infinity();
    struct Cas {
        const char* texte;
        std::optional<std::uint32_t> bits; // none: refused
        HorsFloat hors = HorsFloat::Non;
    };
    const Cas cas[] = {
        {"1.00000005960464477539062500001", 0x3F800001u},
        {"598.361816", 0x44159728u},
        {"+1.5", 0x3FC00000u},
        {"-0", 0x80000000u},
        {"1.", 0x3F800000u},
        {".5", 0x3F000000u},
        {"2.5E-3", 0x3B23D70Au},
        {"3.40282356e38", 0x7F7FFFFFu},
        {"3.40282357e38", std::nullopt, HorsFloat::TropGrand},
        {"1e-45", 0x00000001u},
        {"0e9999", 0x00000000u},
        {"nan", 0x7FC00000u},
        {"-nan", 0xFFC00000u},
        {"NaN", 0x7FC00000u},
        {"inf", 0x7F800000u},
        {"+inf", 0x7F800000u},
        {"-Infinity", 0xFF800000u},
        {"1e39", std::nullopt, HorsFloat::TropGrand},
        {"-1e5000", std::nullopt, HorsFloat::TropGrand},
        {"1e-50", std::nullopt, HorsFloat::TropPetit},
        {"-1e-5000", std::nullopt, HorsFloat::TropPetit},
        {"", std::nullopt},
        {"x", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1e", std::nullopt},
        {"+-1", std::nullopt},
        {"9,5", std::nullopt},
        {"0x1p3", std::nullopt},
        {"nan(abc)", std::nullopt},
        {"infinit", std::nullopt},
    };
    for (const Cas& c : cas) {
        const q7::FloatLu lu = q7::LitFloat(c.texte);
        EXPECT_EQ(lu.hors, c.hors) << c.texte;
        ASSERT_EQ(lu.valeur.has_value(), c.bits.has_value()) << c.texte;
        if (c.bits) EXPECT_EQ(q7::BitsDeFloat(*lu.valeur), *c.bits) << c.texte;
    }
    // Every decimal LitNombre takes is read to the float from_chars gives it.
    for (const char* texte : textesFlottants) {
        const std::string_view t(texte);
        float attendu = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), attendu);
        if (!q7::LitNombre(t) || r.ec != std::errc()) continue;
        ASSERT_TRUE(q7::LitFloat(t).valeur) << texte;
        EXPECT_EQ(q7::BitsDeFloat(*q7::LitFloat(t).valeur), q7::BitsDeFloat(attendu)) << texte;
    }
    EXPECT_EQ(*q7::LitFloat("-inf").valeur, -inf);
}
