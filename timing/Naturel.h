// Natural numbers of any size, for the mechanics' exact fractions: the same results on every
// target, with nothing but 32-bit limbs and 64-bit products.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace q7 {

class Naturel {
  public:
    Naturel() = default;
    Naturel(std::uint64_t v); // NOLINT: a number is a natural

    // Decimal digits only (at least one); none otherwise.
    static std::optional<Naturel> DepuisChiffres(std::string_view chiffres);

    bool zero() const { return membres_.empty(); }
    bool pair() const { return zero() || (membres_[0] & 1) == 0; }
    // How many bits it takes (0 for zero).
    int bits() const;
    // The low 64 bits.
    std::uint64_t bas64() const;
    bool tientSur64() const { return membres_.size() <= 2; }
    std::string decimal() const;

    friend bool operator==(const Naturel&, const Naturel&) = default;
    friend int Compare(const Naturel& a, const Naturel& b);
    friend bool operator<(const Naturel& a, const Naturel& b) { return Compare(a, b) < 0; }
    friend bool operator<=(const Naturel& a, const Naturel& b) { return Compare(a, b) <= 0; }
    friend bool operator>(const Naturel& a, const Naturel& b) { return Compare(a, b) > 0; }

    friend Naturel operator+(const Naturel& a, const Naturel& b);
    friend Naturel operator-(const Naturel& a, const Naturel& b); // a >= b
    friend Naturel operator*(const Naturel& a, const Naturel& b);
    friend Naturel operator<<(const Naturel& a, int decalage);
    friend Naturel operator>>(const Naturel& a, int decalage);

    // Quotient and remainder; the divisor is not zero. Quick when the quotient is short.
    struct Division;
    friend Division Divise(const Naturel& n, const Naturel& d);

  private:
    void normalise();
    std::vector<std::uint32_t> membres_; // least significant first, no leading zero
};

struct Naturel::Division {
    Naturel quotient, reste;
};

Naturel::Division Divise(const Naturel& n, const Naturel& d);
Naturel Pgcd(Naturel a, Naturel b);
Naturel Puissance10(int exposant);

} // namespace q7
