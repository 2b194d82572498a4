#pragma once

#include <array>
#include <string>

// Notation kinds (setting "Nota").
enum NotationKind : int {
    NOTATION_STANDARD = 0,        // C2=5
    NOTATION_SHORT_ALGEBRAIC = 1, // Che2
    NOTATION_LONG_ALGEBRAIC = 2,  // Ch2e2
    NOTATION_ICCS = 3,            // h2e2
};

// How moves are written: the notation kind, the symbol system and the user's own symbols. Defaults are those
// of a fresh profile.
struct NotationOptions {
    int kind = NOTATION_STANDARD; // "Nota"
    int system = 0;               // "NoSy": 0-4 built in, 5 and above the user's own symbols below
    int setupSystem = 0;          // "Lang": the built-in system of start positions and diagrams
    std::array<std::string, 7> pieceSymbols{"R", "C", "K", "S", "B", "E", "G"}; // "S0".."S6", by PieceType
    std::array<std::string, 3> positionMarkers{"+", ".", "-"};                  // "P0".."P2": front, middle, rear
    std::array<std::string, 3> movementMarkers{"+", "=", "-"}; // "D0".."D2": forward, sideways, backward
};
