// Texts from outside shown whole: valid UTF-8 kept, everything else escaped, never raw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/Texte.h"

using q7::Lisible;

namespace {

// An independent check: every byte belongs to a well-formed UTF-8 sequence, no controls.
bool Utf8SansControle(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto o = static_cast<unsigned char>(s[i]);
        if (o < 0x20 || o == 0x7F) return false;
        const std::size_t n = o < 0x80 ? 1 : o < 0xE0 ? 2 : o < 0xF0 ? 3 : 4;
        if (o >= 0x80 && (o < 0xC2 || o > 0xF4)) return false;
        if (i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? o : o & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        const std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ||
            (cp >= 0x80 && cp < 0xA0))
            return false;
        i += n;
    }
    return true;
}

} // namespace

TEST(Texte, EscapesWhatIsNotValidUtf8OrAControl) {
    const struct {
        std::string brut, lisible;
    } cas[] = {
        {"monture.tm2", "monture.tm2"},
        {"g\xe9.tm2", "g\\xE9.tm2"},
        {"\xc3\xa9t\xc3\xa9.tm2", "\xc3\xa9t\xc3\xa9.tm2"},     // été, valid
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"\x1b[2J", "\\x1B[2J"},                                  // an escape sequence
        {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},                      // C1 CSI, valid UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},                               // overlong '/'
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                      // a surrogate
        {"\xe2\x82", "\\xE2\\x82"},                               // cut short
        {"\xf0\x9f\x94\xad", "\xf0\x9f\x94\xad"},                 // a telescope, 4 bytes
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},             // above U+10FFFF
        {"a\\xE9", "a\\\\xE9"},                                   // a backslash doubled
        {"\xe2\x80\xa8|\xe2\x80\xa9", "\\xE2\\x80\\xA8|\\xE2\\x80\\xA9"}, // U+2028, U+2029
        {std::string("nul\0z", 5), "nul\\x00z"},
        {"\x7f", "\\x7F"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(Lisible(c.brut), c.lisible) << c.lisible;
        EXPECT_TRUE(Utf8SansControle(Lisible(c.brut))) << c.lisible;
    }
}

// What the escapes stand for, to show that no two texts are shown alike.
std::string Relit(const std::string& l) {
    std::string brut;
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (l[i] != '\\') {
            brut += l[i];
            continue;
        }
        const char c = l[++i];
        if (c == 'x') {
            brut += static_cast<char>(std::stoi(l.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            brut += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
    }
    return brut;
}

TEST(Texte, AnyBytesGiveValidUtf8AndTheirEscapeReadsBackToThem) {
    std::uint64_t etat = 42;
    for (int essai = 0; essai < 20000; ++essai) {
        std::string s;
        const int longueur = static_cast<int>(etat % 12);
        for (int i = 0; i < longueur; ++i) {
            etat = etat * 6364136223846793005ULL + 1442695040888963407ULL;
            // Backslashes and "x" often, so that texts that look like escapes are tried.
            const auto octet = static_cast<unsigned char>(etat >> 56);
            s += octet < 0x30 ? '\\' : octet < 0x40 ? 'x' : static_cast<char>(octet);
        }
        const std::string l = Lisible(s);
        ASSERT_TRUE(Utf8SansControle(l)) << l;
        ASSERT_EQ(Relit(l), s) << l;
    }
    // The two names that looked alike.
    EXPECT_NE(Lisible("g\\xE9.tm2"), Lisible("g\xe9.tm2"));
}
