// The database game record decoder on any bytes: a record either decodes or fails with a reason, never reads
// past its bytes, and a decoded game encodes again into a record that decodes to the same moves.
#include "database/GameRecord.h"
#include "game/GameFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    CGameFile file;
    std::string error;
    if (!DecodeGameRecord(std::span(data, size), file, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (file.moveCount < 0 || file.moveCount > GAME_FILE_MAX_MOVES) std::abort();
    EncodedGame encoded;
    if (!EncodeGameFile(file, encoded, error)) return 0;
    CGameFile again;
    if (!DecodeGameRecord(encoded.bytes, again, error) || again.moveCount != file.moveCount) std::abort();
    for (int i = 0; i < file.moveCount; ++i) {
        if (again.moves[i] != file.moves[i] || again.remarks[i] != file.remarks[i] ||
            again.comments[i] != file.comments[i])
            std::abort();
    }
    return 0;
}
