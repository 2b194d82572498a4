// The game object's game text: the document's file, the clipboard, the append and the print all write it.
#include "app/Settings.h"
#include "engine/GameClock.h"
#include "game/Game.h"
#include "game/GameText.h"
#include "game/Notation.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

int FileNotationKind() {
    return std::clamp(CurrentGameSettings().m_nNota, 0, 3);
}

} // namespace

std::string CGame::GetMovesText() const {
    // Saved texts are in the chosen notation kind, and in system 0 when the user's own symbols are chosen, so
    // that every saved game reads back; the move list keeps showing the user's symbols.
    const int kind = FileNotationKind();
    int plyCount = 0;
    while (plyCount < std::min(lastEntry, HISTORY_SIZE) && !IsResultMarker(history[plyCount].move))
        ++plyCount;
    const int system =
        ChooseWritableSymbolSystem(kind, GetFileSymbolSystem(&CurrentGameSettings()), plyCount, [this](int i) {
            return std::tuple(history[i].movingPiece, history[i].move, plyRecords[i].notationFlags);
        });
    std::vector<PlyText> plies;
    for (int entry = 0; entry < plyCount; ++entry) {
        const HistoryEntry &made = history[entry];
        if (IsResultMarker(made.move)) break;
        const PlyRecord &record = plyRecords[entry];
        plies.push_back(
            {CNotation::MoveToText(made.movingPiece, made.move, record.notationFlags, system, kind, nullptr),
             record.remark, record.comment});
    }
    return WriteMovesSection(plies);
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
    return WriteSetupBlock(start, side, 0, GetSetupSymbolSystem(&CurrentGameSettings()));
}

std::string CGame::GetBoardDiagram(const Board &diagramBoard, int side, int moveNumber) const {
    return ::GetBoardDiagram(diagramBoard, side, moveNumber, GetSetupSymbolSystem(&CurrentGameSettings()));
}

std::string CGame::GetGameText() {
    header.clockTime[1] = static_cast<int>(g_nClockSide[1] / 2);
    header.clockTime[0] = static_cast<int>(g_nClockSide[0] / 2);
    std::string text = "FORMAT\t";
    text += NotationKindName(FileNotationKind());
    text += '\n';
    text += header.GetText();
    text += '\n';
    text += GetSetupText();
    text += "START{\n";
    text += GetMovesText();
    text += " }END\n";
    return text;
}
