// The game object's game text: the document's file, the clipboard, the append and the print all write it.
#include "game/Game.h"
#include "game/GameText.h"
#include "engine/Notation.h"

#include <algorithm>
#include <vector>

namespace {

// The notation asked for in the options: the user's own symbols save as system 0, which every reader knows;
// the move list keeps showing them.
TextNotation FileNotation(const NotationOptions &notation) {
    return {std::clamp(notation.kind, 0, 3), GetFileSymbolSystem(notation)};
}

} // namespace

std::vector<GamePly> CGame::GetWrittenPlies() const {
    std::vector<GamePly> plies;
    for (int entry = 0; entry < std::min(lastEntry, HISTORY_SIZE); ++entry) {
        const HistoryEntry &made = history[entry];
        if (IsResultMarker(made.move)) break;
        const PlyRecord &record = plyRecords[entry];
        plies.push_back({made.movingPiece, made.move, record.notationFlags, record.remark, record.comment});
    }
    return plies;
}

std::string CGame::GetMovesText() const {
    const std::vector<GamePly> plies = GetWrittenPlies();
    return WriteMovesSection(
        GamePlyTexts(plies, ChooseWritableNotation(FileNotation(options.engine.notation), GetSetupText(), plies)));
}

std::string CGame::GetSetupText() const {
    if (standardStart) return {};
    // The start position: the made moves taken back from the board, the most recent first.
    Board start = board;
    int side = sideToMove;
    for (int entry = std::min(currentEntry, HISTORY_SIZE) - 1; entry >= 0; --entry) {
        const HistoryEntry &made = history[entry];
        if (IsResultMarker(made.move)) continue;
        start[MoveFrom(made.move)] = made.movingPiece;
        start[MoveTo(made.move)] = made.capturedPiece;
        side = OtherSide(side);
    }
    return WriteSetupBlock(start, side, 0, GetSetupSymbolSystem(options.engine.notation));
}

std::string CGame::GetBoardDiagram(const Board &diagramBoard, int side, int moveNumber) const {
    return ::GetBoardDiagram(diagramBoard, side, moveNumber, GetSetupSymbolSystem(options.engine.notation));
}

std::string CGame::GetGameText() const {
    // The TIME line holds the clocks' times used; writing the game leaves the game, its header included, alone.
    CGameHeader written = header;
    written.clockTime[1] = gameClock.SideSeconds(1);
    written.clockTime[0] = gameClock.SideSeconds(0);
    return WriteGameText(FileNotation(options.engine.notation), written, GetSetupText(), GetWrittenPlies());
}
