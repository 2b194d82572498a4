// The .hlv reader on arbitrary bytes: it never reads past them, keeps to the move limit, and a file it
// accepts leaves a valid start position with every played move taken back.
#include "engine/Position.h"
#include "game/GameFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CGameFile direct;
    if (direct.ReadHlv(std::span<const uint8_t>(data, size), false)) {
        if (direct.moveCount < 0 || direct.moveCount > GAME_FILE_MAX_MOVES) std::abort();
        if (direct.playedCount < 0 || direct.playedCount > direct.moveCount) std::abort();
        direct.TakeBackMoves();
        if (direct.playedCount != 0) std::abort();
    }
    CGameFile file;
    if (file.LoadBytes(std::span<const uint8_t>(data, size), 0, false)) {
        if (!IsValidSetup(file.board)) std::abort();
        if (file.moveCount < 0 || file.moveCount > GAME_FILE_MAX_MOVES) std::abort();
    }
    return 0;
}
