#include "viewers/ViewerNotation.h"

#include "viewers/ViewerGame.h"

#include <array>

namespace {

std::array<std::string, 36> MakeTokenSet(std::array<const char *, 13> letters) {
    std::array<std::string, 36> set;
    for (int code = 0; code < 13; ++code)
        set[code] = letters[code];
    for (int n = 0; n <= 10; ++n)
        set[13 + n] = std::to_string(n);
    for (int n = 0; n < 10; ++n)
        set[24 + n] = std::string(1, static_cast<char>('a' + n));
    return set;
}

// The standard notation's tokens of a move: piece, file (or position marker), movement, and the distance or
// the target's file; ended by 35.
std::array<int, 6> StandardMoveTokens(uint32_t piece, MoveCode move, int flags) {
    const int type = static_cast<int>(piece & 7);
    const bool red = (piece & SIDE_RED) != 0;
    const int from = MoveFrom(move), to = MoveTo(move);
    const int fromRow = from / 9, fromColumn = from % 9, toRow = to / 9, toColumn = to % 9;
    const auto file = [red](int column) { return 13 + (red ? 9 - column : column + 1); };
    std::array<int, 6> tokens{};
    tokens[0] = type;
    tokens[1] = (flags & 1) ? 7 : (flags & 2) ? 8 : (flags & 4) ? 9 : file(fromColumn);
    if (fromRow == toRow)
        tokens[2] = 11;
    else
        tokens[2] = (red ? toRow < fromRow : toRow > fromRow) ? 10 : 12;
    const bool straightMover = type == ROOK || type == CANNON || type == PAWN || type == KING;
    if (tokens[2] != 11 && straightMover)
        tokens[3] = 13 + (toRow > fromRow ? toRow - fromRow : fromRow - toRow);
    else
        tokens[3] = file(toColumn);
    tokens[4] = 35;
    tokens[5] = 35;
    return tokens;
}

} // namespace

const std::array<std::array<std::string, 36>, 2> VIEWER_TOKEN_TEXTS = {
    MakeTokenSet({"X", "P", "M", "B", "T", "S", "Tg", "t", "g", "s", ".", "-", "/"}),
    MakeTokenSet({"R", "C", "H", "P", "E", "A", "K", "+", ".", "-", "+", ".", "-"}),
};

std::string CViewerGame::MoveToText(uint32_t piece, MoveCode move, int flags) const {
    if (piece == EMPTY || (piece & 7) > KING || (move & 0x7F) > 89 || (move & ~0x7Fu) > (89u << 7)) return "(NA)";
    const auto &texts = VIEWER_TOKEN_TEXTS[notationFlag_ ? 1 : 0];
    const auto tokens = StandardMoveTokens(piece, move, flags);
    std::string text;
    for (int i = 0; i < static_cast<int>(tokens.size()) && i < 10 && tokens[i] != 35; ++i)
        if (tokens[i] != 34) text += texts[tokens[i]];
    return text;
}
