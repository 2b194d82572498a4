// The move readers on arbitrary tokens and boards: every square they take stays on the board, they keep to
// the move limit, and the movement test answers for any pair of numbers.
#include "engine/Position.h"
#include "game/GameFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) return 0;
    CGameFile file;
    const int kind = data[0] % 4;
    file.symbolSystem = data[1] % 5;
    file.sideToMove = data[2] % 2 ? SIDE_BLACK : SIDE_RED;
    std::size_t at = 4;
    if (data[3] % 2 && size >= at + BOARD_SIZE) {
        // Any board, valid or not: each byte a piece of either side or an empty cell.
        for (int square = 0; square < BOARD_SIZE; ++square) {
            const uint8_t b = data[at + square];
            const int type = b % 8;
            file.board[square] = type == 7 ? PieceCode(EMPTY) : MakePieceCode(b & 8 ? SIDE_RED : SIDE_BLACK, type);
        }
        at += BOARD_SIZE;
    }
    std::string token;
    for (; at <= size; ++at) {
        if (at == size || data[at] == ' ') {
            if (!token.empty()) file.tokens.push_back(token);
            token.clear();
        } else {
            token += static_cast<char>(data[at]);
        }
    }
    if (kind == 0)
        file.ReadStandardMoves();
    else if (kind == 1)
        file.ReadAlgebraicMoves();
    else
        file.ReadCoordinateMoves();
    if (file.moveCount < 0 || file.moveCount > GAME_FILE_MAX_MOVES) std::abort();
    for (int i = 0; i < file.moveCount; ++i)
        if (MoveFrom(file.moves[i]) >= BOARD_SIZE || MoveTo(file.moves[i]) >= BOARD_SIZE) std::abort();
    for (std::size_t i = 0; i + 1 < size; i += 2)
        file.IsPieceMove(static_cast<int8_t>(data[i]), static_cast<int8_t>(data[i + 1]));
    return 0;
}
