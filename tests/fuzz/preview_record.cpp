// The database preview's record walk on any bytes: a record loads or fails with a reason and an empty board,
// never replays past the history, and stepping to the start and back to the end gives the same position,
// whose key always agrees with its board.
#include "database/PreviewPosition.h"
#include "engine/PositionKeys.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static auto preview = std::make_unique<CPreviewPosition>();
    if (!preview->LoadRecord(std::span(data, size))) {
        if (preview->LoadError().empty() || preview->PlyCount() != 0) std::abort();
        for (PieceCode cell : preview->board)
            if (cell != EMPTY) std::abort();
        return 0;
    }
    if (preview->PlyCount() < 0 || preview->PlyCount() > HISTORY_SIZE || !preview->AtEnd()) std::abort();
    const Board end = preview->board;
    const PositionKey endKey = preview->positionKey;
    if (endKey != ComputeBoardKey(preview->board)) std::abort();
    preview->ToStart();
    if (!preview->AtStart() || preview->positionKey != ComputeBoardKey(preview->board)) std::abort();
    preview->ToEnd();
    if (preview->board != end || preview->positionKey != endKey) std::abort();
    return 0;
}
