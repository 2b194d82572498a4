#pragma once

#include <cstdint>

// The board settings the drawer reads, each with Kes's profile key; handed in by the program that owns the
// settings. The defaults have no texture: the viewers, which have no settings, draw so.
struct BoardLook {
    int texture = 0;                       // "AbMat"
    std::uint32_t background = 0x789535;   // "AbBk"
    std::uint32_t grid = 0x000000;         // "AbGC"
    std::uint32_t gridShadow = 0x777777;   // "AbSGC"
    int coordinates = 1;                   // "AbCoo"
    int notation = 0;                      // "Nota": 1-3 letter the files and number the ranks
    int material = 1;                      // "APMa"
    int face = 0;                          // "APTy"
    std::uint32_t redColour = 0x0000F0;    // "APCR"
    std::uint32_t blackColour = 0xAA0000;  // "APCB"
    std::uint32_t shadowColour = 0xCACACA; // "APCS"
    int autoResize = 1;                    // "AbRsz"

    bool operator==(const BoardLook &) const = default;
};
