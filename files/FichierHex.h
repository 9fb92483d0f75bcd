// The controller's parameter image as Intel HEX text.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "files/Fichiers.h"
#include "model/BlocParametres.h"

namespace q7 {

inline constexpr std::uint32_t AdresseBloc = 0x7C00;
inline constexpr std::int32_t LongueurImage = 52;
inline constexpr const char* PremiereLigneHex = ":0400000078EF3FF066";
inline constexpr const char* DerniereLigneHex = ":00000001FF";

// The data records for `longueur` bytes loaded at `adresse`: one 16-byte record per started
// 16 bytes. Bytes beyond `donnees` count as zero. No line end.
std::vector<std::string> EnregistrementsHex(std::span<const std::uint8_t> donnees,
                                            std::int32_t longueur, std::uint32_t adresse);

// The whole file: fixed first record, data records, end record, each line ending in CR LF.
std::string TexteHex(const std::vector<std::string>& enregistrements);

// The data records of a block's image: 512 zero bytes with the block at their start, 52 of
// them written at 0x7C00.
std::vector<std::string> EnregistrementsBloc(const BlocParametres& bloc);

// Prints the data records, each with its line end, as every export does.
void EchoEnregistrements(const std::vector<std::string>& enregistrements, std::ostream& echo);

} // namespace q7
