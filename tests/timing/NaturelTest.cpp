// Natural numbers of any size against 64-bit arithmetic where it suffices, and against
// identities where it does not.
#include <gtest/gtest.h>

#include <cstdint>

#include "timing/Naturel.h"

using q7::Naturel;

namespace {

// A reproducible stream of 64-bit values.
std::uint64_t Suivant(std::uint64_t& etat) {
    // A linear congruential step modulo 2^64, relying on the defined wrap of unsigned arithmetic.
    // The low bits of such a state repeat after short periods, so the high bits are folded into
    // them; callers reduce the result with % 64 or % 8, which would expose this.
    etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
    return etat ^ (etat >> 29);
}

// Builds a number of at most 64 x membres bits, most significant chunk first: each turn shifts
// what is there by 64 bits and adds a fresh chunk below it.
Naturel Grand(std::uint64_t& etat, int membres) {
    Naturel n;
    for (int i = 0; i < membres; ++i)
        n = (n << 64) + Naturel(Suivant(etat));
    return n;
}

} // namespace

TEST(Naturel, AgreesWith64BitArithmetic) {
    std::uint64_t etat = 20261216;
    for (int i = 0; i < 2000; ++i) {
        // The random shift of 0 to 63 bits varies the magnitude, so that short and long operands
        // meet. Setting the low bit of b keeps the divisor from being zero.
        const std::uint64_t a = Suivant(etat) >> (Suivant(etat) % 64);
        const std::uint64_t b = (Suivant(etat) >> (Suivant(etat) % 64)) | 1;
        const auto d = q7::Divise(a, b);
        ASSERT_EQ(d.quotient.bas64(), a / b) << a << " / " << b;
        ASSERT_EQ(d.reste.bas64(), a % b) << a << " % " << b;
        ASSERT_EQ(Naturel(a).decimal(), std::to_string(a));
        // Each operand is halved so that the native sum stays below 2^64 and can serve as the
        // reference.
        ASSERT_EQ((Naturel(a >> 1) + Naturel(b >> 1)).bas64(), (a >> 1) + (b >> 1));
        // The product can take 128 bits, more than the native type holds, so it is checked by
        // dividing it back by b.
        const auto produit = Divise(Naturel(a) * Naturel(b), b);
        ASSERT_EQ(produit.quotient.bas64(), a);
        ASSERT_TRUE(produit.reste.zero());
        ASSERT_EQ((Naturel(a & 0xFFFFFFFF) * Naturel(b & 0xFFFFFFFF)).bas64(),
                  (a & 0xFFFFFFFF) * (b & 0xFFFFFFFF));
        ASSERT_EQ(Compare(Naturel(a), Naturel(b)), a < b ? -1 : a > b ? 1 : 0);
    }
}

TEST(Naturel, DivisionOfLargeNumbersRebuildsTheDividend) {
    std::uint64_t etat = 7;
    for (int i = 0; i < 200; ++i) {
        const Naturel n = Grand(etat, 1 + static_cast<int>(Suivant(etat) % 8));
        // Adding 1 keeps the divisor from being zero. With 1 to 8 chunks against 1 to 4, the
        // divisor can also be longer than the dividend, which gives a quotient of 0.
        const Naturel d = Grand(etat, 1 + static_cast<int>(Suivant(etat) % 4)) + Naturel(1);
        const auto r = Divise(n, d);
        // A remainder below d, together with q x d + r = n, leaves just one possible quotient and
        // remainder, so no reference division is needed.
        ASSERT_TRUE(r.reste < d);
        ASSERT_EQ(r.quotient * d + r.reste, n);
        ASSERT_EQ(Naturel::DepuisChiffres(n.decimal()), n);
    }
}

TEST(Naturel, DecimalDigitsAndPowersOfTen) {
    const auto n = Naturel::DepuisChiffres("000340282366920938463463374607431768211456");
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, Naturel(1) << 128);
    EXPECT_EQ(n->decimal(), "340282366920938463463374607431768211456");
    EXPECT_EQ(q7::Puissance10(30).decimal(), "1" + std::string(30, '0'));
    EXPECT_EQ(Naturel().decimal(), "0");
    EXPECT_EQ((Naturel(1) << 200 >> 199).bas64(), 2u);
    // 10^40 is 2^40 x 5^40, so its greatest common divisor with 2^45 is 2^40.
    EXPECT_EQ(q7::Pgcd(q7::Puissance10(40), Naturel(1) << 45).decimal(),
              (Naturel(1) << 40).decimal());
    for (const char* mauvais : {"", "12a", "-1", "1.5", " 1"})
        EXPECT_FALSE(Naturel::DepuisChiffres(mauvais)) << mauvais;
}
