#include "game/Game.h"
#include "game/GameFile.h"

#include <algorithm>
#include <istream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// The reader's questions go to the game's window layer.
void ConnectUi(CGameFile &file, IGameUi &ui) {
    file.ui.selectGame = [&ui](int gameCount) { return ui.SelectGame(gameCount); };
    file.ui.showMessage = [&ui](const std::string &text) { ui.ShowMessage(text); };
    file.ui.continueAfterErrors = [&ui] { return ui.ContinueAfterParseErrors(); };
}

// How many of the file's moves the game can make one after the other from its start, with the movement rules
// and the own king's safety (a result marker may close the list); the move count when all of them can.
int LegalMovePrefix(const CGameFile &file) {
    auto position = std::make_unique<CPosition>();
    if (!position->SetupFromBoard(file.board)) return 0;
    int side = file.startSide == SIDE_BLACK ? SIDE_BLACK : SIDE_RED;
    for (int i = 0; i < file.moveCount; ++i) {
        const MoveCode move = file.moves[i] & MOVE_MASK;
        if (IsResultMarker(move)) return i == file.moveCount - 1 ? file.moveCount : i;
        const int end = position->GenerateSafeMoves(side, 1);
        const auto begin = position->moveList.begin() + position->listBounds[1];
        if (!std::any_of(begin, position->moveList.begin() + std::max(end, position->listBounds[1]),
                         [move](MoveListEntry listed) { return (listed & MOVE_MASK) == move; }))
            return i;
        position->MakeMove(move);
        side = OtherSide(side);
    }
    return file.moveCount;
}

} // namespace

// Something to load: a header field, a set-up start, or a first move that the game can make. Plain prose
// read as a bare move list gives only moves that no position allows.
bool HoldsLoadableGame(const CGameFile &file) {
    if (file.moveSectionFound || file.header.HasContent() || !IsInitialBoard(file.board) ||
        file.startSide != SIDE_RED)
        return true;
    return file.moveCount > 0 && !IsResultMarker(file.moves[0] & MOVE_MASK) && LegalMovePrefix(file) > 0;
}

namespace {

// A game that would be taken only in part, because it was read with errors or stops at a move the game cannot
// make, is taken only when the user says so through the "Error parsing game" question.
bool AcceptWholeOrPart(const CGameFile &file) {
    if (LegalMovePrefix(file) == file.moveCount) return AcceptGameFile(file);
    return !file.ui.continueAfterErrors || file.ui.continueAfterErrors();
}

} // namespace

int CGame::LoadGameText(std::string_view text, int gameIndex, std::string &error) {
    error.clear();
    auto file = std::make_unique<CGameFile>();
    ConnectUi(*file, Ui());
    if (!file->ParseText(text, gameIndex, false)) return 0;
    if (!HoldsLoadableGame(*file)) {
        // Pasted prose: the game stays as it was.
        error = MSG_NO_GAME_IN_TEXT;
        return 0;
    }
    if (!AcceptWholeOrPart(*file)) return 0;
    // An illegal move leaves the game replaced up to it (with the reason in error); a refused game is not.
    bool replaced = false;
    ReplaceWithGameFile(*file, error, replaced);
    return replaced ? 1 : 0;
}

bool CGame::Serialize(std::istream &in, std::string &error) {
    error.clear();
    std::vector<uint8_t> bytes;
    char chunk[65536];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (bytes.size() > GAME_FILE_MAX_BYTES) {
            error = "The file is too large to be a game file.";
            return false;
        }
    }
    auto file = std::make_unique<CGameFile>();
    ConnectUi(*file, Ui());
    const GameFileResult read = bytes.empty() ? GameFileResult{} : file->LoadBytes(bytes, ASK_GAME_INDEX, false);
    if (!read.ok && !read.error.empty()) {
        error = read.error;
        return false;
    }
    if (!read.ok) {
        // An empty file or a cancelled choice: the initial position without moves.
        file->Reset();
    } else if (!HoldsLoadableGame(*file)) {
        // A file of prose: the game in hand stays, and so does the user's file.
        error = MSG_NO_GAME_IN_TEXT;
        return false;
    } else if (!AcceptWholeOrPart(*file)) {
        return false;
    }
    bool replaced = false;
    ReplaceWithGameFile(*file, error, replaced);
    return replaced;
}
