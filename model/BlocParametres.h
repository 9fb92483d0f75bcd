// The controller's 49-byte parameter block, held as its exact little-endian byte image.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace q7 {

// Kept as raw bytes so that what is saved and exported is the image itself, with no
// packing or endianness question left to the compiler.
struct BlocParametres {
    // The end mark sits in bytes 47 and 48, so 47 + 2 gives this size. Inserting or widening a
    // field means moving the offsets after it and this total together.
    static constexpr std::size_t Taille = 49;

    // Offsets of the fields; the three speed tables are in the order De, AD, Foc.
    static constexpr std::size_t OffMarqueDebut = 0;
    // A four-byte field at an offset that is not a multiple of 4, which is why it is read and
    // written byte by byte rather than through a pointer to a wider type.
    static constexpr std::size_t OffPeriodeTimer = 2;
    // The tables hold 8 bytes each and follow one another without a gap: 6 + 8 = 14, 14 + 8 = 22,
    // 22 + 8 = 30.
    static constexpr std::size_t OffVitessesDe = 6;
    static constexpr std::size_t OffVitessesAD = 14;
    static constexpr std::size_t OffVitessesFoc = 22;
    static constexpr std::size_t OffJeuAD = 30;
    static constexpr std::size_t OffJeuDe = 32;
    static constexpr std::size_t OffMaintienFoc = 34;
    static constexpr std::size_t OffPasParTranche = 35;
    static constexpr std::size_t OffTranchesPec = 37;
    // Nine one-byte entries, bytes 38 to 46, so the index runs from 0 to 8.
    static constexpr std::size_t OffPwm = 38;
    static constexpr std::size_t OffMarqueFin = 47;

    // Stored low byte first, this mark appears in the image as 0x45 then 0x23.
    static constexpr std::uint16_t MarqueDebutAttendue = 0x2345;
    static constexpr std::uint16_t MarqueFinAttendue = 0xBCDE;

    // A new block is all zeros, marks included: it carries the expected marks only once ParDefaut,
    // the mark setters or a copied image has put them there.
    std::array<std::uint8_t, Taille> octets{};

    static BlocParametres ParDefaut();

    std::uint16_t MarqueDebut() const { return lit16(OffMarqueDebut); }
    std::uint32_t PeriodeTimer() const { return lit32(OffPeriodeTimer); }
    // The index must be 0 to 7 in the speed tables and is not checked: 8 would give offset 14,
    // which is entry 0 of the next table.
    std::uint8_t VitessesDe(int i) const { return octets[OffVitessesDe + i]; }
    std::uint8_t VitessesAD(int i) const { return octets[OffVitessesAD + i]; }
    std::uint8_t VitessesFoc(int i) const { return octets[OffVitessesFoc + i]; }
    std::uint16_t JeuAD() const { return lit16(OffJeuAD); }
    std::uint16_t JeuDe() const { return lit16(OffJeuDe); }
    std::uint8_t MaintienFoc() const { return octets[OffMaintienFoc]; }
    std::uint16_t PasParTranche() const { return lit16(OffPasParTranche); }
    std::uint8_t TranchesPec() const { return octets[OffTranchesPec]; }
    std::uint8_t Pwm(int i) const { return octets[OffPwm + i]; }
    std::uint16_t MarqueFin() const { return lit16(OffMarqueFin); }

    void SetPeriodeTimer(std::uint32_t v) { ecrit32(OffPeriodeTimer, v); }
    void SetVitessesDe(int i, std::uint8_t v) { octets[OffVitessesDe + i] = v; }
    void SetVitessesAD(int i, std::uint8_t v) { octets[OffVitessesAD + i] = v; }
    void SetVitessesFoc(int i, std::uint8_t v) { octets[OffVitessesFoc + i] = v; }
    void SetJeuAD(std::uint16_t v) { ecrit16(OffJeuAD, v); }
    void SetJeuDe(std::uint16_t v) { ecrit16(OffJeuDe, v); }
    void SetMaintienFoc(std::uint8_t v) { octets[OffMaintienFoc] = v; }
    void SetPasParTranche(std::uint16_t v) { ecrit16(OffPasParTranche, v); }
    void SetTranchesPec(std::uint8_t v) { octets[OffTranchesPec] = v; }
    void SetPwm(int i, std::uint8_t v) { octets[OffPwm + i] = v; }
    void SetMarqueDebut(std::uint16_t v) { ecrit16(OffMarqueDebut, v); }
    void SetMarqueFin(std::uint16_t v) { ecrit16(OffMarqueFin, v); }

    // Compares the 49 bytes, so two blocks with the same settings but different marks are unequal.
    bool operator==(const BlocParametres&) const = default;

  private:
    std::uint16_t lit16(std::size_t o) const {
        return static_cast<std::uint16_t>(octets[o] | (octets[o + 1] << 8));
    }
    // Each byte is widened to unsigned 32 bits before its shift: as a plain int, a top byte of
    // 0x80 or more shifted by 24 would run into the sign bit.
    std::uint32_t lit32(std::size_t o) const {
        return std::uint32_t{octets[o]} | (std::uint32_t{octets[o + 1]} << 8) |
               (std::uint32_t{octets[o + 2]} << 16) | (std::uint32_t{octets[o + 3]} << 24);
    }
    void ecrit16(std::size_t o, std::uint16_t v) {
        octets[o] = static_cast<std::uint8_t>(v);
        octets[o + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    // Writes the low byte first, the order lit32 expects: 708279 is 0x000ACEB7 and is stored as B7
    // CE 0A 00.
    void ecrit32(std::size_t o, std::uint32_t v) {
        for (int k = 0; k < 4; ++k)
            octets[o + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
};

// One axis's gearing: the microsteps of one worm turn and that turn's period.
struct MecaniqueAxe {
    std::uint32_t PasParTour = 0;
    float DureeTour = 0.0f;
    // By bits: the worm period is kept as its 32-bit pattern, a NaN included.
    bool operator==(const MecaniqueAxe& o) const;
};

enum class Axe { AD, De };

// Entries 1 to 7 of an axis's table are its speeds, but for entry 3 of Dec's, which holds the
// acceleration time; entry 0 of every table is the controller's own.
inline constexpr int IndiceAcceleration = 3;
inline constexpr bool EstVitesseAxe(Axe axe, int n) {
    return n >= 1 && n <= 7 && !(axe == Axe::De && n == IndiceAcceleration);
}

// The mechanical settings kept beside the block, with their start-up values. RA's gearing
// keeps its own names; Dec's is none while Dec is geared like RA, and then follows it.
struct ReglagesMecaniques {
    std::uint32_t FrequenceQuartz = 0;
    std::uint32_t PasParTour = 0;
    float DureeTour = 0.0f;
    std::optional<MecaniqueAxe> De = std::nullopt;

    // The values are given by position, so reordering the fields above would silently change what
    // each receives.
    static ReglagesMecaniques ParDefaut() { return {14745600u, 25600u, 598.36181640625f}; }
    // DureeTour is compared as a float, exactly; a NaN there makes the settings unequal even to
    // themselves.
    bool operator==(const ReglagesMecaniques&) const = default;

    MecaniqueAxe Mecanique(Axe axe) const {
        return axe == Axe::De && De ? *De : MecaniqueAxe{PasParTour, DureeTour};
    }
    // Dec given values of its own; RA's values make it geared like RA again.
    void DonneDe(const MecaniqueAxe& m) {
        De = m == Mecanique(Axe::AD) ? std::nullopt : std::optional<MecaniqueAxe>(m);
    }
};

} // namespace q7
