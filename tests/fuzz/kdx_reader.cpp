// The endgame database reader on arbitrary bytes; an accepted file is scanned, and its first positions are
// selected and solved, whatever values it holds.
#include "viewers/EndgameDatabase.h"
#include "viewers/ViewerGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const EndgameDbReadResult result = ReadEndgameDatabase({data, size});
    if (!result.ok) return 0;
    static auto game = std::make_unique<CViewerGame>();
    game->SetDatabase(result.entries);
    game->SetRange(0, UINT32_MAX);
    game->ScanDatabase();
    for (int n = 0; n < 3; ++n)
        game->SelectPosition(n);
    return 0;
}
