// Escaping of bytes that would act on a terminal or break UTF-8.
#include "model/Texte.h"

#include "model/Nombres.h"

namespace q7 {

std::string EchappeOctet(unsigned char o) {
    switch (o) {
    case '\r':
        return "\\r";
    case '\n':
        return "\\n";
    case '\t':
        return "\\t";
    case '\\':
        return "\\\\";
    default:
        break;
    }
    if (o < 0x20 || o >= 0x7F) return Imprime("\\x%02X", o);
    return std::string(1, static_cast<char>(o));
}

namespace {

// The length of the valid UTF-8 sequence at the start of `t` (overlong forms, surrogates and
// code points above U+10FFFF are not valid), 0 when there is none; its code point in `cp`.
std::size_t SequenceUtf8(std::string_view t, char32_t& cp) {
    const auto o = [&t](std::size_t i) { return static_cast<unsigned char>(t[i]); };
    const unsigned char tete = o(0);
    std::size_t n;
    char32_t min;
    if (tete >= 0xC2 && tete <= 0xDF) {
        n = 2, min = 0x80, cp = tete & 0x1F;
    } else if (tete >= 0xE0 && tete <= 0xEF) {
        n = 3, min = 0x800, cp = tete & 0x0F;
    } else if (tete >= 0xF0 && tete <= 0xF4) {
        n = 4, min = 0x10000, cp = tete & 0x07;
    } else {
        return 0;
    }
    if (t.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((o(i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (o(i) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

} // namespace

std::string Lisible(std::string_view texte) {
    std::string sortie;
    sortie.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size();) {
        const auto o = static_cast<unsigned char>(texte[i]);
        if (o >= 0x20 && o < 0x7F) {
            sortie += EchappeOctet(o); // itself, or "\\" for a backslash
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t n = o >= 0x80 ? SequenceUtf8(texte.substr(i), cp) : 0;
        // C1 controls act on terminals too; the line and paragraph separators end a line in
        // JavaScript and in some terminals.
        if (n != 0 && cp >= 0xA0 && cp != 0x2028 && cp != 0x2029) {
            sortie.append(texte.substr(i, n));
            i += n;
            continue;
        }
        // A lone byte, or each byte of a C1 control.
        const std::size_t fin = n != 0 ? i + n : i + 1;
        for (; i < fin; ++i)
            sortie += EchappeOctet(static_cast<unsigned char>(texte[i]));
    }
    return sortie;
}

} // namespace q7
