/*
 * Builds two token text tables and turns a move into text. The notation splits the move into token
 * codes, and each code is looked up in the table that the game's notation flag selects. In each
 * table, codes 0 to 12 are the given letters, 13 to 23 are the numbers 0 to 10, and 24 to 33 are
 * the letters a to j.
 */
#include "viewers/ViewerNotation.h"

#include "engine/Notation.h"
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

} // namespace

const std::array<std::array<std::string, 36>, 2> VIEWER_TOKEN_TEXTS = {
    MakeTokenSet({"X", "P", "M", "B", "T", "S", "Tg", "t", "g", "s", ".", "-", "/"}),
    MakeTokenSet({"R", "C", "H", "P", "E", "A", "K", "+", ".", "-", "+", ".", "-"}),
};

std::string CViewerGame::MoveToText(uint32_t piece, MoveCode move, int flags) const {
    // A piece or move out of range gives "(NA)" before the notation is asked, for example a move
    // whose low seven bits are 90.
    if (piece == EMPTY || (piece & 7) > KING || (move & 0x7F) > 89 || (move & ~0x7Fu) > (89u << 7)) return "(NA)";
    const auto &texts = VIEWER_TOKEN_TEXTS[notationFlag_ ? 1 : 0];
    std::array<int, MAX_MOVE_TOKENS> tokens{};
    CNotation::StandardMoveParts(piece, move, static_cast<uint32_t>(flags), tokens);
    std::string text;
    // Tokens are read up to TOKEN_END or the array's end, and TOKEN_NONE entries add no text.
    for (int i = 0; i < MAX_MOVE_TOKENS && tokens[i] != TOKEN_END; ++i)
        if (tokens[i] != TOKEN_NONE) text += texts[tokens[i]];
    return text;
}
