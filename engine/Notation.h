#pragma once

#include "engine/NotationOptions.h"
#include "engine/Position.h"
#include "engine/Types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Symbol systems (setting "NoSy"): 0-4 built in, 5 and above the user's own.
constexpr int SYMBOL_SYSTEM_COUNT = 5;
constexpr int USER_SYMBOL_SYSTEM = 5;

// Move tokens: pieces 0-6, position markers 7-9, movement markers 10-12, numbers 13-23 ("0".."10"),
// file letters 24-33 ("a".."j"), an empty text 34, the end of a list 35.
constexpr int TOKEN_FRONT = 7;
constexpr int TOKEN_MIDDLE = 8;
constexpr int TOKEN_REAR = 9;
constexpr int TOKEN_ADVANCE = 10;
constexpr int TOKEN_SIDEWAYS = 11;
constexpr int TOKEN_RETREAT = 12;
constexpr int TOKEN_NUMBER = 13;
constexpr int TOKEN_LETTER = 24;
constexpr int TOKEN_NONE = 34;
constexpr int TOKEN_END = 35;
constexpr int TOKEN_COUNT = 36;
constexpr int MAX_MOVE_TOKENS = 10;

// Notation flags of a move, kept per ply.
constexpr uint32_t NOTATION_FRONT = 1;
constexpr uint32_t NOTATION_MIDDLE = 2;
constexpr uint32_t NOTATION_REAR = 4;
constexpr uint32_t NOTATION_AMBIGUOUS = 8;  // another like piece can reach the target
constexpr uint32_t NOTATION_SAME_FILE = 16; // and it stands on the mover's file

// Turns moves into text in any notation kind and symbol system. Holds no data: the tables are constants.
class CNotation {
public:
    static std::string GetPieceSymbol(PieceCode piece, int system);
    static std::string GetPositionMarker(int index, int system);
    static std::string GetMovementMarker(int index, int system);
    static std::string GetSymbolLetters(int system);
    // The PieceType whose lower-cased symbol begins the (lower-case) text, the king tried first; -1 for none.
    static int FindPiece(std::string_view text, int system);
    // The standard notation's tokens, ended by TOKEN_END; answers their number without the end.
    static int StandardMoveParts(PieceCode piece, MoveCode move, uint32_t flags,
                                 std::array<int, MAX_MOVE_TOKENS> &tokens);
    // The text of a move, or of a result marker. The user's system (5 and above) takes its pieces and markers
    // from `user` (system 0's texts when null) and its numbers and letters from system 0.
    static std::string MoveToText(PieceCode piece, MoveCode move, uint32_t flags, int system, int kind,
                                  const NotationOptions *user);
};

// A move in the kind and symbol system of the options. Works on the options alone: the engine writes its report
// with its own copy.
std::string FormatMove(const NotationOptions &notation, PieceCode piece, MoveCode move, uint32_t flags = 0);

// The notation flags of a move in a position, computed before the move is made; 0 for squares off the board.
uint32_t GetNotationFlags(const CPosition &position, MoveCode move);
