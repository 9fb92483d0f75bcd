// Schoolbook arithmetic on 32-bit limbs.
#include "timing/Naturel.h"

#include <algorithm>
#include <utility>

namespace q7 {

// Limbs are stored least significant first, so 2^32 + 5 becomes {5, 1}. Zero is the empty list.
Naturel::Naturel(std::uint64_t v) {
    while (v != 0) {
        membres_.push_back(static_cast<std::uint32_t>(v));
        v >>= 32;
    }
}

// No number may keep a zero limb at the top: Compare trusts the limb count, and bits() reads the
// last limb as the highest one in use.
void Naturel::normalise() {
    while (!membres_.empty() && membres_.back() == 0)
        membres_.pop_back();
}

std::optional<Naturel> Naturel::DepuisChiffres(std::string_view chiffres) {
    if (chiffres.empty()) return std::nullopt;
    Naturel n;
    // Nine digits at a time: multiply by 10^k and add them.
    for (std::size_t i = 0; i < chiffres.size();) {
        // Nine is the most digits that fit, since 10^9 is below 2^32 and 10^10 is not. The last
        // group may be shorter: "1234567890" is read as 123456789, then multiplied by 10 with 0
        // added.
        const std::size_t k = std::min<std::size_t>(9, chiffres.size() - i);
        std::uint32_t morceau = 0, facteur = 1;
        for (std::size_t j = 0; j < k; ++j, ++i) {
            const char c = chiffres[i];
            if (c < '0' || c > '9') return std::nullopt;
            morceau = morceau * 10 + static_cast<std::uint32_t>(c - '0');
            facteur *= 10;
        }
        std::uint64_t retenue = morceau;
        for (auto& m : n.membres_) {
            const std::uint64_t v = std::uint64_t{m} * facteur + retenue;
            m = static_cast<std::uint32_t>(v);
            retenue = v >> 32;
        }
        // Leading zeros add no limb, so "000" gives the same empty list as zero.
        if (retenue != 0) n.membres_.push_back(static_cast<std::uint32_t>(retenue));
    }
    n.normalise();
    return n;
}

// Zero has 0 bits; otherwise the result is the position of the highest set bit, counted from 1.
int Naturel::bits() const {
    if (membres_.empty()) return 0;
    int b = static_cast<int>(membres_.size() - 1) * 32;
    for (std::uint32_t haut = membres_.back(); haut != 0; haut >>= 1)
        ++b;
    return b;
}

// Limbs beyond the second are ignored, so a caller must bound the number first, as Entier does
// with its maximum.
std::uint64_t Naturel::bas64() const {
    std::uint64_t v = 0;
    if (!membres_.empty()) v = membres_[0];
    if (membres_.size() > 1) v |= std::uint64_t{membres_[1]} << 32;
    return v;
}

std::string Naturel::decimal() const {
    if (zero()) return "0";
    std::vector<std::uint32_t> reste = membres_;
    std::string chiffres; // least significant first
    while (!reste.empty()) {
        std::uint64_t r = 0;
        for (auto it = reste.rbegin(); it != reste.rend(); ++it) {
            // r is below 10^9, so v fits 64 bits and its quotient fits back into one limb.
            const std::uint64_t v = (r << 32) | *it;
            *it = static_cast<std::uint32_t>(v / 1000000000u);
            r = v % 1000000000u;
        }
        while (!reste.empty() && reste.back() == 0)
            reste.pop_back();
        // While higher limbs remain, all nine digits are written, zeros included; the last group
        // stops when r runs out. 5000000007 gives 7 and eight zeros, then 5, and the reversal puts
        // them in order.
        for (int k = 0; k < 9 && (!reste.empty() || r != 0); ++k, r /= 10)
            chiffres.push_back(static_cast<char>('0' + r % 10));
    }
    std::reverse(chiffres.begin(), chiffres.end());
    return chiffres;
}

int Compare(const Naturel& a, const Naturel& b) {
    // With no zero limb at the top, the longer number is the larger one.
    if (a.membres_.size() != b.membres_.size()) return a.membres_.size() < b.membres_.size() ? -1 : 1;
    for (std::size_t i = a.membres_.size(); i-- > 0;)
        if (a.membres_[i] != b.membres_[i]) return a.membres_[i] < b.membres_[i] ? -1 : 1;
    return 0;
}

Naturel operator+(const Naturel& a, const Naturel& b) {
    Naturel s;
    const std::size_t n = std::max(a.membres_.size(), b.membres_.size());
    // The extra limb receives the final carry, and normalise removes it when that carry is 0.
    s.membres_.resize(n + 1);
    std::uint64_t retenue = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t v = retenue + (i < a.membres_.size() ? a.membres_[i] : 0) +
                                (i < b.membres_.size() ? b.membres_[i] : 0);
        s.membres_[i] = static_cast<std::uint32_t>(v);
        retenue = v >> 32;
    }
    s.membres_[n] = static_cast<std::uint32_t>(retenue);
    s.normalise();
    return s;
}

// Needs a >= b, because a borrow out of the top limb is dropped. Divise compares before it
// subtracts.
Naturel operator-(const Naturel& a, const Naturel& b) {
    Naturel d = a;
    std::int64_t emprunt = 0;
    for (std::size_t i = 0; i < d.membres_.size(); ++i) {
        std::int64_t v = std::int64_t{d.membres_[i]} - emprunt -
                         (i < b.membres_.size() ? std::int64_t{b.membres_[i]} : 0);
        emprunt = v < 0 ? 1 : 0;
        if (v < 0) v += std::int64_t{1} << 32;
        d.membres_[i] = static_cast<std::uint32_t>(v);
    }
    d.normalise();
    return d;
}

Naturel operator*(const Naturel& a, const Naturel& b) {
    Naturel p;
    if (a.zero() || b.zero()) return p;
    p.membres_.assign(a.membres_.size() + b.membres_.size(), 0);
    for (std::size_t i = 0; i < a.membres_.size(); ++i) {
        std::uint64_t retenue = 0;
        for (std::size_t j = 0; j < b.membres_.size(); ++j) {
            // The sum cannot overflow: (2^32 - 1)^2 plus twice (2^32 - 1) is exactly 2^64 - 1.
            const std::uint64_t v =
                std::uint64_t{a.membres_[i]} * b.membres_[j] + p.membres_[i + j] + retenue;
            p.membres_[i + j] = static_cast<std::uint32_t>(v);
            retenue = v >> 32;
        }
        // Earlier rows have not reached this limb, so the carry is stored rather than added.
        p.membres_[i + b.membres_.size()] = static_cast<std::uint32_t>(retenue);
    }
    p.normalise();
    return p;
}

// The shift must not be negative, and callers choose the direction from its sign. Zero returns
// early, as it would otherwise gain zero limbs.
Naturel operator<<(const Naturel& a, int decalage) {
    if (a.zero() || decalage == 0) return a;
    Naturel r;
    const std::size_t membres = static_cast<std::size_t>(decalage / 32);
    const int bits = decalage % 32;
    r.membres_.assign(membres, 0);
    std::uint32_t report = 0;
    for (std::uint32_t m : a.membres_) {
        // Whole limbs are tested apart because shifting a 32-bit value by 32 is undefined.
        r.membres_.push_back(bits == 0 ? m : (m << bits) | report);
        report = bits == 0 ? 0 : m >> (32 - bits);
    }
    if (report != 0) r.membres_.push_back(report);
    return r;
}

Naturel operator>>(const Naturel& a, int decalage) {
    const std::size_t membres = static_cast<std::size_t>(decalage / 32);
    // Shifting out every limb gives zero, and the test also keeps the iterator below within range.
    if (membres >= a.membres_.size()) return {};
    const int bits = decalage % 32;
    Naturel r;
    r.membres_.assign(a.membres_.begin() + static_cast<std::ptrdiff_t>(membres), a.membres_.end());
    if (bits != 0) {
        for (std::size_t i = 0; i < r.membres_.size(); ++i) {
            const std::uint32_t suivant = i + 1 < r.membres_.size() ? r.membres_[i + 1] : 0;
            r.membres_[i] = (r.membres_[i] >> bits) | (suivant << (32 - bits));
        }
    }
    r.normalise();
    return r;
}

// The divisor must not be zero. For 13 / 3 the shift is 2: 12 is taken from 13 and sets bit 2,
// then 6 and 3 no longer fit in the remaining 1, so the quotient is 4 and the remainder 1.
Naturel::Division Divise(const Naturel& n, const Naturel& d) {
    Naturel::Division r{{}, n};
    if (n < d) return r;
    // The divisor aligned under the dividend, then one bit of quotient per step.
    const int decalage = n.bits() - d.bits();
    Naturel aligne = d << decalage;
    r.quotient.membres_.assign(static_cast<std::size_t>(decalage / 32 + 1), 0);
    for (int i = decalage; i >= 0; --i) {
        // The remainder stays below twice the aligned divisor, so one subtraction per bit is
        // enough.
        if (aligne <= r.reste) {
            r.reste = r.reste - aligne;
            r.quotient.membres_[static_cast<std::size_t>(i / 32)] |= std::uint32_t{1} << (i % 32);
        }
        aligne = aligne >> 1;
    }
    r.quotient.normalise();
    return r;
}

// Euclid's method: for 32000 and 6 the remainders are 2 and then 0, so the result is 2. When a < b
// the first step merely swaps them, and a zero b returns a.
Naturel Pgcd(Naturel a, Naturel b) {
    while (!b.zero()) {
        Naturel r = Divise(a, b).reste;
        a = std::move(b);
        b = std::move(r);
    }
    return a;
}

Naturel Puissance10(int exposant) {
    Naturel p = 1;
    // 10^9 is the largest power of ten in one limb, so an exponent of 12 takes one such product,
    // then 1000. An exponent of 0 gives 1.
    for (; exposant >= 9; exposant -= 9)
        p = p * Naturel(1000000000u);
    std::uint32_t reste = 1;
    for (; exposant > 0; --exposant)
        reste *= 10;
    return p * Naturel(reste);
}

} // namespace q7
