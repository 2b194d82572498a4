// The text game reader on arbitrary bytes, as a file and as a batch: it never reads past the text, keeps to
// the move limit, leaves a valid start position, and what it read writes a WXF text that reads back.
#include "engine/Position.h"
#include "game/GameFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

void Check(const CGameFile &file) {
    if (file.moveCount < 0 || file.moveCount > GAME_FILE_MAX_MOVES) std::abort();
    if (file.playedCount != 0) std::abort();
    if (!IsValidSetup(file.board)) std::abort();
    if (file.startSide != SIDE_RED && file.startSide != SIDE_BLACK) std::abort();
    if (file.comments.size() > static_cast<std::size_t>(GAME_FILE_MAX_MOVES)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    CGameFile file;
    file.ui.selectGame = [size](int count) { return static_cast<int>(size % (count + 2)) - 1; };
    if (file.LoadBytes(bytes, ASK_GAME_INDEX, size % 3 == 0)) {
        if (size % 3 != 0) Check(file);
        const std::string text = file.GetWxfText();
        CGameFile again;
        if (again.ParseText(text, 0, false) != 1) std::abort();
        Check(again);
    }

    CGameFile batch;
    if (batch.OpenBatchText(std::string_view(reinterpret_cast<const char *>(data), size))) {
        for (int games = 0; games < 10000 && batch.ParseNextGame(); ++games)
            Check(batch);
    }
    return 0;
}
