// Intel HEX records: lower-case address, upper-case data and checksum.
#include "files/FichierHex.h"

#include <array>

#include "model/Nombres.h"
#include "model/Traduction.h"

namespace q7 {

// Turns the parameter block into Intel HEX text. The block is laid into a zeroed image, cut into
// 16-byte records with address and checksum, and the resulting lines are either framed by the
// fixed first and end records or echoed as they are. Records are kept without line ends, so both
// consumers add CR LF themselves. The length is rounded up to whole records: 52 bytes give offsets
// 0, 16, 32 and 48, so 64 bytes are written.
std::vector<std::string> EnregistrementsHex(std::span<const std::uint8_t> donnees,
                                            std::int32_t longueur, std::uint32_t adresse) {
    std::vector<std::string> lignes;
    for (std::int32_t offset = 0; offset < longueur; offset += 16) {
        const std::uint32_t a = adresse + static_cast<std::uint32_t>(offset);
        std::string ligne = Imprime(":%02x%04x00", 16, a);
        std::uint8_t somme = static_cast<std::uint8_t>(16 + (a & 0xFF) + ((a >> 8) & 0xFF));
        for (std::int32_t k = 0; k < 16; ++k) {
            const auto i = static_cast<std::size_t>(offset + k);
            const std::uint8_t octet = i < donnees.size() ? donnees[i] : 0;
            ligne += Imprime("%02X", octet);
            somme = static_cast<std::uint8_t>(somme + octet);
        }
        // Two's complement, so that the record's bytes add up to 0 modulo 256: sixteen zero bytes
        // at 0x7C00 sum to 0x8C and give 74.
        ligne += Imprime("%02X", static_cast<std::uint8_t>(256 - somme));
        lignes.push_back(std::move(ligne));
    }
    return lignes;
}

std::string TexteHex(const std::vector<std::string>& enregistrements) {
    std::string texte = std::string(PremiereLigneHex) + "\r\n";
    for (const auto& e : enregistrements)
        texte += e + "\r\n";
    return texte + DerniereLigneHex + "\r\n";
}

void EchoEnregistrements(const std::vector<std::string>& enregistrements, std::ostream& echo) {
    for (const auto& e : enregistrements)
        echo << e << "\r\n";
    echo.flush();
}

namespace {
// 512 zero bytes with the block at their start.
std::array<std::uint8_t, 512> ImageBloc(const BlocParametres& bloc) {
    std::array<std::uint8_t, 512> image{};
    std::copy(bloc.octets.begin(), bloc.octets.end(), image.begin());
    return image;
}
} // namespace

std::vector<std::string> EnregistrementsBloc(const BlocParametres& bloc) {
    return EnregistrementsHex(ImageBloc(bloc), LongueurImage, AdresseBloc);
}

} // namespace q7
