// The block's byte image: defaults and field placement.
#include <gtest/gtest.h>

#include "model/BlocParametres.h"

using q7::BlocParametres;

TEST(BlocParametres, DefaultBlockIsTheControllersImage) {
    // The array type fixes the length at 49, but a value dropped from this list would still
    // compile, because the missing tail is filled with zeros. The comparison would then fail.
    const std::array<std::uint8_t, 49> attendu = {
        69, 35, 183, 206, 10,  0,   0,   33,  16,  8,   6,   4,   2,   1,   0,  33,  16,
        8,  6,  4,   2,   1,   0,   33,  16,  8,   6,   4,   2,   1,   100, 0,  100, 0,
        5,  45, 0,   0,   134, 147, 157, 167, 179, 161, 205, 224, 247, 222, 188};
    EXPECT_EQ(BlocParametres::ParDefaut().octets, attendu);
}

TEST(BlocParametres, FieldsLandAtTheirOffsetsLittleEndian) {
    BlocParametres b;
    // Multi-byte samples use a different value in each byte, so a swapped order shows: 0x11223344
    // must put 0x44 at offset 2 and 0x11 at offset 5.
    b.SetPeriodeTimer(0x11223344);
    b.SetPasParTranche(0xA1B2);
    b.SetMarqueFin(0xBCDE);
    b.SetVitessesDe(3, 200);
    b.SetVitessesAD(7, 129);
    b.SetVitessesFoc(1, 255);
    b.SetJeuDe(0x0102);
    b.SetPwm(8, 9);
    EXPECT_EQ(b.octets[2], 0x44);
    EXPECT_EQ(b.octets[5], 0x11);
    EXPECT_EQ(b.octets[35], 0xB2); // odd offset: the block is packed
    EXPECT_EQ(b.octets[36], 0xA1);
    EXPECT_EQ(b.octets[47], 0xDE);
    EXPECT_EQ(b.octets[48], 0xBC);
    EXPECT_EQ(b.octets[9], 200);
    EXPECT_EQ(b.octets[21], 129);
    EXPECT_EQ(b.octets[23], 255);
    EXPECT_EQ(b.octets[32], 0x02);
    EXPECT_EQ(b.octets[46], 9);
    // Reading back after every setter has run also shows that no later write overlapped these
    // fields.
    EXPECT_EQ(b.PeriodeTimer(), 0x11223344u);
    EXPECT_EQ(b.PasParTranche(), 0xA1B2u);
    EXPECT_EQ(b.JeuDe(), 0x0102u);
}
